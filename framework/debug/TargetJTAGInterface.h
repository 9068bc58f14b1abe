#pragma once

#include <cstdint>

// Access to a JTAG test access port: TMS, TDI, TCK and TDO, with instruction- and data-register
// scans through a bit buffer of the implementation's. The STAPL player walks the TAP with
// setTMS and clock.
class TargetJTAGInterface
{
public:
    virtual ~TargetJTAGInterface();

    virtual bool isAvailable();
    // resetTap, then goToIdle.
    virtual void resetToIdle();
    virtual void operation2() = 0;
    // The longest scan, in bits, the buffer holds.
    virtual std::uint32_t maxScanLength();
    virtual void operation4() = 0;
    virtual std::uint64_t unpackBits(std::uint32_t lsb, std::uint32_t msb) = 0;
    virtual void fillBits(bool value, std::uint32_t lsb, std::uint32_t msb) = 0;
    virtual void scanIR(std::uint32_t length, std::uint32_t count) = 0;
    virtual void scanDR(std::uint32_t length, std::uint32_t count) = 0;
    virtual void setTMS(bool level) = 0;
    virtual void operation10() = 0;
    virtual void operation11() = 0;
    // One TCK cycle; answers TDO.
    virtual bool clock() = 0;
    virtual void clockCycles(std::uint32_t count);
    virtual void spareTapHookA();
    // TMS high for six clocks: Test-Logic-Reset from any state.
    virtual void resetTap();
    // TMS low for one clock: from Test-Logic-Reset to Run-Test/Idle.
    virtual bool goToIdle();
    virtual void spareTapHookB();
    virtual void spareTapHookC();
    virtual void operation19() = 0;
};

#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct JTAGChainDevice;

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
    // An interface that queues its scans sends them at the end of a sequence; nothing here.
    virtual void beginScanSequence();
    virtual void endScanSequence();
    // Stores data into buffer bits lsb..msb (bit lsb from bit 0 of data); by default one bit
    // at a time through fillBits.
    virtual void packBits(std::uint64_t data, std::uint32_t lsb, std::uint32_t msb);

    // From Run-Test/Idle back to it: the total instruction-register length, or, with every
    // instruction register holding BYPASS, the number of devices; 0 for a broken chain.
    std::uint32_t measureChain(bool instructionRegisters);

    // Device identification from the installation's targets/devices.xml, read anew each call.
    // The name keeps its value when the IDCODE is not in the table.
    static bool identifyDevice(std::uint32_t idcode, int &type, QString &name, QString &manufacturer,
                               int &irLength);
    // Counts the devices (at most 256), reads their IDCODEs and places their instruction
    // registers in the chain. Answers the number of devices.
    int scanChain(std::vector<JTAGChainDevice> &devices, int &totalIrLength);
    static bool checkDeviceId(std::uint32_t idcode, const QString &expectedType, QString &message);
    static QString devicesFilePath();
};

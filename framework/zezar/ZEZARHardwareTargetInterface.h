#pragma once

#include "zezar/ZEZARTargetInterface.h"

// The common base of the RISC-V interfaces that drive real hardware (a GDB server, the probe):
// the reset flow through the project's reset script, the script method resetAndStop, the
// memory segments refreshed before a connect, and the step over a compiled-in breakpoint
// instruction after a stop.
class ZEZARHardwareTargetInterface : public ZEZARTargetInterface
{
public:
    static constexpr int resetAndStopMethod = 45;

    ZEZARHardwareTargetInterface(std::uint32_t capabilities, const QString &name,
                                 ProjectTargetInterfaceHelperFunctions *callbacks);
    ~ZEZARHardwareTargetInterface() override;

    // Runs the reset script (by default resetAndStop, which is hardwareReset); a stopped
    // target then has valid registers and runs on unless stayStopped.
    void reset(bool stayStopped, bool forDownload) override;
    virtual void hardwareReset() = 0;

    // The memory side's segments come from the project again.
    void loadMemoryMap() override;
    void invalidateCaches() override;
    bool eraseAllBeforeDownload() override;
    void addPrototypeMethods(TargetScriptPrototype &prototype) override;
    void call(int method, std::vector<TargetScriptValue> &values) override;

    // The register copy (pc, x0-x31) holds the halted target's values.
    bool registersValid() const { return m_registersValid; }

protected:
    void setRegistersValid(bool valid) { m_registersValid = valid; }
    // A stop at EBREAK or C.EBREAK moves the copy's pc past it, so that the next run does not
    // stop there again.
    void skipBreakpointInstruction();

private:
    bool m_registersValid = false;
};

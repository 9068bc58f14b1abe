#pragma once

#include "debug/TargetInterface.h"
#include "debug/TargetMemoryInterface.h"
#include "zezar/ZEZARTargetState.h"
#include "zezar/ZEZARTerminalChannel.h"

// The common base of the RISC-V target interfaces (the simulator, and the hardware
// interfaces): a target interface that is its own memory side and keeps the target state,
// the breakpoint table and the terminal channel. Little-endian, 4-byte words.
class ZEZARTargetInterface : public TargetInterface, public TargetMemoryInterface, public ZEZARTargetState
{
public:
    ZEZARTargetInterface(std::uint32_t capabilities, const QString &name,
                         ProjectTargetInterfaceHelperFunctions *callbacks);
    ~ZEZARTargetInterface() override;

    // A load file's verify and a block's verify by their arguments.
    using TargetInterface::verify;
    using TargetMemoryInterface::verify;

    // The part every RISC-V connect does first: the state is cleared (the pc and the
    // terminal stay).
    void connect(const QString &connection, bool flag) override;
    TargetMemoryInterface *programMemory() override;
    TargetMemoryInterface *dataMemory() override;
    // Empties the breakpoint table without clearing the placements.
    void removeAllBreakpoints();

    // One exchange over the terminal channel; nothing while it is off.
    virtual void terminalTransfer(int channel);

private:
    class TerminalLink;

    ZEZARTerminalChannel terminal;
};

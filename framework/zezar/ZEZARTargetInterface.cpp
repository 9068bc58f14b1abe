/*
 * Joins the generic target interface, the memory access and the register state into one object, so
 * that the concrete RISC-V targets share this setup. Construction withdraws script properties
 * through the helper functions when there are any. For terminal traffic a short-lived link routes
 * the channel's memory reads and writes back to this object and its text to the helpers, while
 * input not yet delivered stays in the channel between calls.
 */
#include "zezar/ZEZARTargetInterface.h"

#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "properties/PropertyClass.h"

namespace {

// The script properties a RISC-V target does not offer: target_script_file and the debug
// interface reset, attach, go, stop, connect, disconnect, debug begin, debug end and extras
// scripts. The reset script stays.
const TargetInterface::TargetProperty withdrawnKinds[] = {
    TargetInterface::ScriptFile,       TargetInterface::DebugInterfaceResetScript, TargetInterface::AttachScript,
    TargetInterface::GoScript,         TargetInterface::StopScript,                TargetInterface::ConnectScript,
    TargetInterface::DisconnectScript, TargetInterface::DebugBeginScript,          TargetInterface::DebugEndScript,
    TargetInterface::ExtrasScript,
};

} // namespace

// The terminal channel's view of this interface: its own memory side and the terminal of the
// helper functions.
class ZEZARTargetInterface::TerminalLink final : public ZEZARTerminalChannel::Link
{
public:
    explicit TerminalLink(ZEZARTargetInterface &target)
        : owner(target)
    {
    }

    bool readWords(std::uint32_t address, int count, std::uint32_t *words) override
    {
        return owner.readUint32s(address, static_cast<std::uint32_t>(count), words);
    }
    bool writeWord(std::uint32_t address, std::uint32_t value) override { return owner.writeUint32(address, value); }
    bool readBlock(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override
    {
        return owner.readMemory(address, length, buffer);
    }
    bool writeBlock(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) override
    {
        return owner.writeMemory(address, length, data);
    }
    char *exchangeTerminalText(char *buffer) override
    {
        ProjectTargetInterfaceHelperFunctions *helpers = owner.callbacks();
        // Returning the start of the buffer reports an end at offset 0, which transfer takes as no
        // typed input.
        if (!helpers)
            return buffer;
        return helpers->readTerminalInput(buffer, static_cast<int>(ZEZARTerminalChannel::bufferSize));
    }

private:
    ZEZARTargetInterface &owner;
};

ZEZARTargetInterface::ZEZARTargetInterface(std::uint32_t capabilities, const QString &name,
                                           ProjectTargetInterfaceHelperFunctions *callbacks)
    : TargetInterface(capabilities, name, callbacks)
    , TargetMemoryInterface(false, 4, true)
{
    if (!callbacks)
        return;
    // The lookup relies on the TargetInterface base, which is already constructed here; kinds
    // without a property are skipped.
    for (TargetProperty kind : withdrawnKinds) {
        if (PropertyClass *propertyClass = targetProperty(kind))
            callbacks->undeclareProperty(propertyClass);
    }
}

ZEZARTargetInterface::~ZEZARTargetInterface() = default;

void ZEZARTargetInterface::connect(const QString &, bool)
{
    clearState();
}

// Code and data accesses share one memory side, as dataMemory returns the same object.
TargetMemoryInterface *ZEZARTargetInterface::programMemory()
{
    return this;
}

TargetMemoryInterface *ZEZARTargetInterface::dataMemory()
{
    return this;
}

// The table loses the old handles, so a later addBreakpoint at the same address calls
// setBreakpoint again.
void ZEZARTargetInterface::removeAllBreakpoints()
{
    forgetBreakpoints();
}

void ZEZARTargetInterface::terminalTransfer(int)
{
    // The link just holds a reference, so it can be made anew for each call. A control block of 0,
    // which the base terminalControl stores when disabling, makes transfer return at once.
    TerminalLink link(*this);
    terminal.transfer(link, terminalControlBlock());
}

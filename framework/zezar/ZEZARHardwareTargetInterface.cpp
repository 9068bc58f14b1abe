/*
 * Shared behaviour for hardware targets, built on what a derived class supplies: hardwareReset(),
 * isStopped(), go() and memory reads. reset() runs the project's script, which can come back
 * through call() to hardwareReset(), and then asks the target what state it is in. The valid flag
 * is set here after a reset and by derived classes as the target halts and runs.
 */
#include "zezar/ZEZARHardwareTargetInterface.h"

#include "base/HException.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/TargetScriptPrototype.h"
#include "debug/TargetScriptValue.h"

namespace {

constexpr std::uint32_t ebreak = 0x00100073;
constexpr std::uint16_t compressedEbreak = 0x9002;

} // namespace

ZEZARHardwareTargetInterface::ZEZARHardwareTargetInterface(std::uint32_t capabilities, const QString &name,
                                                           ProjectTargetInterfaceHelperFunctions *callbacks)
    : ZEZARTargetInterface(capabilities, name, callbacks)
{
}

ZEZARHardwareTargetInterface::~ZEZARHardwareTargetInterface() = default;

void ZEZARHardwareTargetInterface::reset(bool stayStopped, bool forDownload)
{
    if (!runResetScript(forDownload))
        throw HException("Reset script error");
    if (isStopped()) {
        // Set before go(), because go() may clear it again, as the GDB server interface does.
        m_registersValid = true;
        if (!stayStopped)
            go();
    } else {
        m_registersValid = false;
    }
}

void ZEZARHardwareTargetInterface::loadMemoryMap()
{
    TargetInterface::loadMemoryMap();
    if (ProjectTargetInterfaceHelperFunctions *helpers = callbacks())
        helpers->memorySegments(memoryMapList());
}

void ZEZARHardwareTargetInterface::invalidateCaches()
{
}

bool ZEZARHardwareTargetInterface::eraseAllBeforeDownload()
{
    return false;
}

void ZEZARHardwareTargetInterface::addPrototypeMethods(TargetScriptPrototype &prototype)
{
    TargetInterface::addPrototypeMethods(prototype);
    TargetScriptMethod method;
    method.name = QStringLiteral("resetAndStop");
    method.qualifiedName = QStringLiteral("ZEZARTargetInterface.prototype.resetAndStop");
    method.argumentCount = 0;
    method.flags = 0;
    method.number = resetAndStopMethod;
    method.help = QStringLiteral("<b>TargetInterface.resetAndStop()</b> resets and stops the target.");
    prototype.defineMethod(method);
}

void ZEZARHardwareTargetInterface::call(int method, std::vector<TargetScriptValue> &values)
{
    if (method != resetAndStopMethod) {
        TargetInterface::call(method, values);
        return;
    }
    hardwareReset();
    // The result goes into the first slot, so an empty list is grown to hold it.
    if (values.empty())
        values.resize(1);
    values[0] = TargetScriptValue();
}

void ZEZARHardwareTargetInterface::skipBreakpointInstruction()
{
    std::uint8_t bytes[4] = {};
    // A four-byte read can fail where only two bytes remain readable, and a C.EBREAK may sit
    // there, hence the second, shorter read.
    if (readMemory(pc(), 4, bytes)) {
        const std::uint32_t word = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
                                   | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
        if (word == ebreak) {
            setPc(pc() + 4);
            return;
        }
    } else if (!readMemory(pc(), 2, bytes)) {
        return;
    }
    // The next instruction fills the upper half of the word, so the lower half is compared alone:
    // bytes 02 90 at 0x1000 move the pc to 0x1002.
    const std::uint16_t half = std::uint16_t(bytes[0] | bytes[1] << 8);
    if (half == compressedEbreak)
        setPc(pc() + 2);
}

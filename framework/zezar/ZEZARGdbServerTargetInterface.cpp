/*
 * Drives a RISC-V target through a GDB server link owned by m_impl, with the base class's register
 * copy standing in for the target's registers while it is halted. go() and step() send the copy
 * out and mark it invalid; isStopped() is polled afterwards and, on a fresh halt, reads the
 * registers back and takes the breakpoints out. Breakpoint changes on a running target are
 * therefore wrapped in a halt and a new go(), which sends the changed list. Memory and flash
 * requests pass straight to m_impl.
 */
#include "zezar/ZEZARGdbServerTargetInterface.h"

#include "base/HException.h"
#include "debug/GdbServerBreakpoint.h"
#include "debug/GdbServerClientLink.h"
#include "debug/GdbServerTargetInterfaceImpl.h"
#include "zezar/ZEZARDisassembler.h"

#include <QThread>

namespace {

// Least significant byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void putWord(std::uint8_t *bytes, std::uint32_t value)
{
    bytes[0] = std::uint8_t(value);
    bytes[1] = std::uint8_t(value >> 8);
    bytes[2] = std::uint8_t(value >> 16);
    bytes[3] = std::uint8_t(value >> 24);
}

std::uint32_t getWord(const std::uint8_t *bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
           | std::uint32_t(bytes[3]) << 24;
}

} // namespace

ZEZARGdbServerTargetInterface::ZEZARGdbServerTargetInterface(ProjectTargetInterfaceHelperFunctions *callbacks)
    : ZEZARHardwareTargetInterface(gdbServerCapabilities, QStringLiteral("GDB Server"), callbacks)
    , m_impl(std::make_unique<GdbServerTargetInterfaceImpl>(this, callbacks))
{
}

ZEZARGdbServerTargetInterface::~ZEZARGdbServerTargetInterface() = default;

// Throws when there is no link, so callers need no null check; the CSR accessors ask m_impl
// themselves because they answer quietly instead.
GdbServerClientLink &ZEZARGdbServerTargetInterface::link() const
{
    GdbServerClientLink *client = m_impl->clientLink();
    if (!client)
        throw HException("not connected to the GDB server");
    return *client;
}

QString ZEZARGdbServerTargetInterface::connectionText()
{
    return m_impl->connectionText();
}

void ZEZARGdbServerTargetInterface::connect(const QString &connection, bool flag)
{
    ZEZARTargetInterface::connect(connection, flag);
    // Handles and halt nesting from an earlier session are dropped, so numbering starts again at
    // 1.
    m_handles.clear();
    m_haltNesting = 0;
    m_impl->connect(32);
    // The link starts halted; the copy must hold the target's registers before anything
    // writes them back.
    readGeneralRegisters();
    setRegistersValid(true);
}

void ZEZARGdbServerTargetInterface::disconnect()
{
    m_impl->disconnect();
    m_handles.clear();
    setRegistersValid(false);
}

bool ZEZARGdbServerTargetInterface::isConnected()
{
    return m_impl->isConnected();
}

// Word i carries xi, with x0 forced to 0; the pc follows at byte 128 and the last word goes out as
// zero.
void ZEZARGdbServerTargetInterface::writeGeneralRegisters()
{
    std::uint8_t block[generalRegisterBytes] = {};
    for (int i = 0; i < 32; ++i)
        putWord(block + 4 * i, i == 0 ? 0 : readX(i));
    putWord(block + 4 * 32, pc());
    link().writeGeneralRegisters(block, generalRegisterBytes);
}

// A short reply updates only the registers it covers in full: 64 bytes set x1 to x15 and leave the
// others as they were, and the pc needs at least 132 bytes.
void ZEZARGdbServerTargetInterface::readGeneralRegisters()
{
    std::uint8_t block[generalRegisterBytes] = {};
    const int size = link().readGeneralRegisters(block, generalRegisterBytes);
    if (size < 0)
        throw HException("GDB server refused to read the registers");
    // x0 stays 0 whatever the server says.
    for (int i = 1; i < 32 && 4 * i + 4 <= size; ++i)
        writeX(i, getWord(block + 4 * i));
    if (4 * 33 <= size)
        setPc(getWord(block + 4 * 32));
}

void ZEZARGdbServerTargetInterface::sendBreakpoints(bool insert)
{
    // The replies are not examined: a server that refuses one still runs with the others.
    GdbServerClientLink &client = link();
    for (const auto &breakpoint : m_impl->breakpoints())
        client.sendBreakpoint(*breakpoint, insert);
}

bool ZEZARGdbServerTargetInterface::isStopped()
{
    bool justStopped = false;
    if (!m_impl->isStopped(justStopped))
        return false;
    // Done once per halt, since reading again on later polls would overwrite changes made to the
    // copy in the meantime.
    if (justStopped) {
        readGeneralRegisters();
        // Has to follow the register read, as it works from the copy's pc; the moved pc reaches
        // the target with the next writeGeneralRegisters().
        skipBreakpointInstruction();
        sendBreakpoints(false);
        setRegistersValid(true);
    }
    return true;
}

void ZEZARGdbServerTargetInterface::go()
{
    GdbServerClientLink &client = link();
    // One step off a breakpoint at the pc. Only the used entries of the table are compared; a
    // loop here would never end on an instruction that jumps to itself.
    if (hasBreakpointAt(pc())) {
        // The copy goes out before the step and is read back after it; without the read, the write
        // below would send the old pc and undo the step. The breakpoints go in only afterwards, so
        // the one at the old pc is not in the way.
        writeGeneralRegisters();
        client.singleStep(true);
        readGeneralRegisters();
    }
    sendBreakpoints(true);
    writeGeneralRegisters();
    client.resume();
    setRegistersValid(false);
}

// The run starts at the pc in the register copy; neither argument is used.
void ZEZARGdbServerTargetInterface::goFrom(bool, std::uint32_t)
{
    go();
}

// Breakpoints are not sent for a step. The copy stays invalid until isStopped() sees the new halt
// and reads it back.
void ZEZARGdbServerTargetInterface::step()
{
    writeGeneralRegisters();
    link().singleStep(false);
    setRegistersValid(false);
}

void ZEZARGdbServerTargetInterface::stop()
{
    link().interrupt(false);
}

void ZEZARGdbServerTargetInterface::removeAllBreakpoints()
{
    ZEZARTargetInterface::removeAllBreakpoints();
    m_impl->clearBreakpoints();
    // The entries are bare pointers to records obtained from m_impl, so they are dropped together
    // with those records.
    m_handles.clear();
}

void ZEZARGdbServerTargetInterface::beginAccessHook()
{
    m_impl->beginAccess();
}

void ZEZARGdbServerTargetInterface::endAccessHook()
{
    // With the connection gone there is no download left to complete, so this is not an error.
    if (!m_impl->isConnected())
        return;
    // Flash written through the server is only complete once it accepted vFlashDone.
    if (!m_impl->endAccess())
        throw HException("GDB server failed to complete the flash download");
}

void ZEZARGdbServerTargetInterface::hardwareReset()
{
    m_impl->reset();
}

// The register is found by its CSR name, because its number is whatever the server's description
// assigns. A missing link, description or register, or a failed read, gives 0, which looks the
// same as a register holding 0; writeRegisters() drops the write when the lookup fails.
std::uint32_t ZEZARGdbServerTargetInterface::readRegisters(std::uint32_t number)
{
    GdbServerClientLink *client = m_impl->clientLink();
    if (!client || !client->hasTargetDescription())
        return 0;
    const GdbServerRegister *reg = client->registers.findRegister(QString::fromLatin1(zezarCsrName(number)));
    if (!reg || reg->regnum < 0)
        return 0;
    std::uint8_t bytes[4] = {};
    if (!client->readRegister(reg->regnum, bytes, 4))
        return 0;
    return getWord(bytes);
}

void ZEZARGdbServerTargetInterface::writeRegisters(std::uint32_t number, std::uint32_t value)
{
    GdbServerClientLink *client = m_impl->clientLink();
    if (!client || !client->hasTargetDescription())
        return;
    const GdbServerRegister *reg = client->registers.findRegister(QString::fromLatin1(zezarCsrName(number)));
    if (!reg || reg->regnum < 0)
        return;
    std::uint8_t bytes[4];
    putWord(bytes, value);
    client->writeRegister(reg->regnum, bytes, 4);
}

// Only the outermost call halts the target and notes whether it was already stopped. After the
// stop request it polls up to 11 times, 100 ms apart, so it gives up after a little over a second.
void ZEZARGdbServerTargetInterface::enterBreakpointChange()
{
    if (m_haltNesting++ > 0)
        return;
    m_wasStopped = isStopped();
    if (m_wasStopped)
        return;
    stop();
    for (int poll = 0; poll < haltPolls; ++poll) {
        if (isStopped())
            return;
        QThread::msleep(100);
    }
    // The caller does not reach leaveBreakpointChange() after this throw; a count left at 1 would
    // make later changes skip the halt.
    m_haltNesting = 0;
    throw HException("cannot stop processor");
}

void ZEZARGdbServerTargetInterface::leaveBreakpointChange()
{
    // A target that was already halted on entry stays halted.
    if (--m_haltNesting == 0 && !m_wasStopped)
        go();
}

std::uint32_t ZEZARGdbServerTargetInterface::setBreakpoint(std::uint32_t address, int kind)
{
    enterBreakpointChange();
    GdbServerBreakpoint *record = nullptr;
    try {
        record = kind != 0 ? m_impl->acquireBreakpoint(GdbServerBreakpoint::AccessWatchpoint, address, 1)
                           : m_impl->acquireBreakpoint(GdbServerBreakpoint::Hardware, address, 2);
    } catch (...) {
        // Ends the halt before passing the failure on, or a target that had been running would
        // stay stopped.
        leaveBreakpointChange();
        throw;
    }
    leaveBreakpointChange();
    // The first empty entry is reused: with entries A, empty, C the new record gets handle 2.
    // Handle 0 is never given out.
    for (std::size_t i = 0; i < m_handles.size(); ++i) {
        if (!m_handles[i]) {
            m_handles[i] = record;
            return std::uint32_t(i + 1);
        }
    }
    m_handles.push_back(record);
    return std::uint32_t(m_handles.size());
}

void ZEZARGdbServerTargetInterface::clearBreakpoint(std::uint32_t handle, int)
{
    // Zero, out-of-range and already cleared handles are ignored before the target is disturbed.
    if (handle == 0 || handle > m_handles.size() || !m_handles[handle - 1])
        return;
    enterBreakpointChange();
    m_impl->releaseBreakpoint(m_handles[handle - 1]);
    // Emptied, not erased, because erasing would shift the handles that follow.
    m_handles[handle - 1] = nullptr;
    leaveBreakpointChange();
}

bool ZEZARGdbServerTargetInterface::writeMemory(std::uint32_t address, std::uint32_t length,
                                                const std::uint8_t *bytes)
{
    return m_impl->writeMemory(address, length, bytes);
}

bool ZEZARGdbServerTargetInterface::readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    return m_impl->readMemory(address, length, buffer);
}

void ZEZARGdbServerTargetInterface::eraseRange(std::uint32_t address, std::uint32_t length,
                                               std::uint32_t *erasedStart, std::uint32_t *erasedLength)
{
    // Preset to the requested range, which is what the caller gets if eraseFlashBlocks() leaves
    // them alone; either output pointer may be null.
    std::uint32_t start = address;
    std::uint32_t erased = length;
    m_impl->eraseFlashBlocks(address, length, start, erased);
    if (erasedStart)
        *erasedStart = start;
    if (erasedLength)
        *erasedLength = erased;
}

// Runs twice within one erase: the outer call sets the flag and enters the base class, whose call
// back into this override then takes the branch to m_impl.
void ZEZARGdbServerTargetInterface::eraseAll()
{
    if (m_erasingAll) {
        m_impl->eraseAll();
        return;
    }
    m_erasingAll = true;
    try {
        TargetInterface::eraseAll();
    } catch (...) {
        // Cleared on failure as well, or the next erase would skip the base class.
        m_erasingAll = false;
        throw;
    }
    m_erasingAll = false;
}

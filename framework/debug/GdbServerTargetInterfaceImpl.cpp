/*
 * Implements the target operations on top of a GdbServerClientLink and owns the project properties
 * that configure it. connect reads those properties, starts the server process if asked to and
 * opens the link; later operations go through link(), which throws when there is none. Between
 * beginAccess and endAccess, m_downloading turns writes to flash regions into flash packets and
 * enables erasing. Breakpoints are kept as counted records, separate from the packets that plant
 * or remove them. A change of the server type rewrites the dependent properties from a preset
 * table.
 */
#include "debug/GdbServerTargetInterfaceImpl.h"

#include "base/HException.h"
#include "base/TextFormatting.h"
#include "debug/GdbServerBreakpoint.h"
#include "debug/GdbServerClientLink.h"
#include "debug/GdbServerMemoryRegion.h"
#include "debug/GdbServerProcess.h"
#include "debug/GdbServerRegisters.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/TargetInterface.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyClass.h"

#include <algorithm>

namespace {

const QString page = QStringLiteral("Debugging");
const QString group = QStringLiteral("GDB Server Options");
const QString torvikCommandLine =
    QStringLiteral("\"$(TorvikDir)/TorvikGDBServerCLExe\" -device \"$(DeviceName)\" -silent");

std::unique_ptr<PropertyClass> textProperty(const char *name, int type, const char *title, const char *defaultValue,
                                            const char *description, int order)
{
    return std::make_unique<PropertyClass>(QLatin1String(name), type, page, group, QLatin1String(title),
                                           QLatin1String(description), QLatin1String(defaultValue), order);
}

std::unique_ptr<PropertyClass> booleanProperty(const char *name, const char *title, bool defaultValue,
                                               const char *description, int order)
{
    return std::make_unique<PropertyClass>(QLatin1String(name), page, group, QLatin1String(title),
                                           QLatin1String(description), defaultValue, order);
}

// Option values for one server type, held as the text the properties store. The Yes and No texts
// and the register access names must match what connect compares against.
struct Preset
{
    const char *type;
    const char *commandLine; // null: the Torvik command line
    const char *port;
    const char *resetCommand;
    const char *ignoreChecksumErrors;
    const char *allowMemoryAccess;
    const char *registerAccess;
};

// The type names must equal the enumeration values of the Type property. "Custom" has no row
// because choosing it leaves the other options as they are.
const Preset presets[] = {
    {"Torvik", nullptr, "2331", "reset", "No", "Yes", "Individual Only"},
    {"OpenOCD", "", "3333", "reset halt", "No", "Yes", "General and Individual"},
    {"ST-LINK", "", "61234", "reset", "Yes", "Yes", "General and Individual"},
    {"pyOCD", "", "3333", "reset", "No", "No", "General and Individual"},
};

} // namespace

// Creates the property classes, declares them to the callbacks and subscribes to project changes.
// The defaults repeat the Torvik row of the presets, so untouched options agree with the default
// type; a change to one needs the same change in the other.
GdbServerTargetInterfaceImpl::GdbServerTargetInterfaceImpl(TargetInterface *owner,
                                                           ProjectTargetInterfaceHelperFunctions *callbacks)
    : m_owner(owner)
    , m_callbacks(callbacks)
{
    m_properties[Hostname] = textProperty("gdb_server_hostname", PropertyClass::String, "Host", "localhost",
                                          "The hostname of the GDB server to connect to.", 1);
    m_properties[Type] = std::make_unique<PropertyClass>(
        QStringLiteral("gdb_server_type"), PropertyClass::Enumeration,
        QStringList{QStringLiteral("Torvik"), QStringLiteral("OpenOCD"), QStringLiteral("ST-LINK"),
                    QStringLiteral("pyOCD"), QStringLiteral("Custom")},
        page, group, QStringLiteral("Type"),
        QStringLiteral("Specifies the type of GDB server being connected to. Torvik, OpenOCD, ST-LINK and pyOCD gdb "
                       "server implementations are currently supported."),
        QStringLiteral("Torvik"), 2);
    m_properties[CommandLine] = std::make_unique<PropertyClass>(
        QStringLiteral("gdb_server_command_line"), PropertyClass::CommandLine, page, group,
        QStringLiteral("GDB Server Command Line"), QStringLiteral("The command line to start the gdb server"),
        torvikCommandLine, 3);
    m_properties[AutoStartServer] =
        booleanProperty("gdb_server_autostart_server", "Auto Start GDB Server", true,
                        "Specifies whether a GDB server should be started on connect.", 4);
    // TCP ports are 1 to 65535.
    m_properties[Port] = std::make_unique<PropertyClass>(
        QStringLiteral("gdb_server_port"), PropertyClass::Integer, 1, 65535, page, group, QStringLiteral("Port"),
        QStringLiteral("The port number to use to connect to the GDB server."), 2331, 5);
    m_properties[ResetCommand] =
        textProperty("gdb_server_reset_command", PropertyClass::String, "Reset and Stop Command", "reset",
                     "The remote GDB server command to use to reset and stop the target.", 6);
    m_properties[IgnoreChecksumErrors] =
        booleanProperty("gdb_server_ignore_checksum_errors", "Ignore Checksum Errors", false,
                        "Specifies whether an incorrect GDB server checksum causes and error.", 7);
    m_properties[AllowMemoryAccessDuringExecution] = booleanProperty(
        "gdb_server_allow_memory_access_during_execution", "Allow Memory Access During Execution", true,
        "Specifies whether memory can be access while target is running. If set to <i>No</i>, target will be "
        "stopped each time memory is accessed.",
        8);
    m_properties[RegisterAccess] = std::make_unique<PropertyClass>(
        QStringLiteral("gdb_server_register_access"), PropertyClass::Enumeration,
        QStringList{QStringLiteral("General and Individual"), QStringLiteral("General Only"),
                    QStringLiteral("Individual Only")},
        page, group, QStringLiteral("Register Access"), QStringLiteral("Specifies how registers are accessed"),
        QStringLiteral("Individual Only"), 9);
    m_properties[LogFile] = textProperty("gdb_server_log_file", PropertyClass::FileName, "Log File", "",
                                         "Specifies a file to output a log of GDB server transactions to.", 10);
    m_properties[TargetXmlFile] =
        textProperty("gdb_server_target_xml_file", PropertyClass::FileName, "Target XML File", "",
                     "If specified, points to a target.xml file to use in place of file returned by the GDB server.",
                     11);
    m_properties[ConnectTimeout] = std::make_unique<PropertyClass>(
        QStringLiteral("gdb_server_connect_timeout"), PropertyClass::Integer, 1, 999, page, group,
        QStringLiteral("Connect Timeout"),
        QStringLiteral("The length of time in seconds to attempt to connect to server before failing."), 5, 12);
    m_properties[ConnectTimeout]->setSuffix(QStringLiteral("seconds"));
    if (m_callbacks) {
        // Only raw pointers are handed over; ownership stays in m_properties, which is why the
        // destructor has to withdraw them.
        for (const auto &propertyClass : m_properties)
            m_callbacks->declareProperty(propertyClass.get());
    }
    // The qualified name is needed because this class has its own connect, which hides the QObject
    // one.
    if (projectSystem)
        QObject::connect(projectSystem, &ProjectSystem::propertyChanged, this,
                         &GdbServerTargetInterfaceImpl::propertyChanged);
}

GdbServerTargetInterfaceImpl::~GdbServerTargetInterfaceImpl()
{
    // The project must not keep classes that go with this object.
    if (m_callbacks) {
        // The classes still exist here, since members are destroyed only after the destructor body
        // has run.
        for (const auto &propertyClass : m_properties)
            m_callbacks->undeclareProperty(propertyClass.get());
    }
}

// Without an owner each property reads as empty. connect then starts no server, and the empty port
// becomes 0.
QString GdbServerTargetInterfaceImpl::text(Property which, bool expand) const
{
    return m_owner ? m_owner->propertyText(m_properties[which].get(), expand) : QString();
}

// The single gate to the connection: an operation that needs the server before connect, or after
// disconnect, ends in an exception instead of a null dereference.
GdbServerClientLink &GdbServerTargetInterfaceImpl::link() const
{
    if (!m_link)
        throw HException("not connected to the GDB server");
    return *m_link;
}

// Order matters here: the old session ends first, then the server is started, then the link is
// opened against it. On failure an exception is thrown and no link is left behind.
void GdbServerTargetInterfaceImpl::connect(int defaultRegisterBits, bool bigEndian)
{
    // Also stops a server started earlier, which could otherwise still hold the port the new one
    // needs.
    disconnect();
    const QString commandLine = text(CommandLine, true);
    if (!commandLine.isEmpty() && text(AutoStartServer) == QLatin1String("Yes")) {
        auto process = std::make_unique<GdbServerProcess>(m_callbacks);
        QStringList words = splitCommandLine(commandLine);
        const QString program = words.isEmpty() ? QString() : words.takeFirst();
        process->start(program, words, QIODevice::ReadWrite);
        // The process is still held locally, so throwing destroys it and m_serverProcess stays
        // empty.
        if (!process->waitForStarted(30000))
            throw HException(QStringLiteral("Failed to start ") + commandLine);
        m_serverProcess = std::move(process);
    }
    const QString access = text(RegisterAccess);
    // Any text other than the two named ones selects general and individual access.
    const int accessMode = access == QLatin1String("General Only")      ? GdbServerRegisters::GeneralOnly
                           : access == QLatin1String("Individual Only") ? GdbServerRegisters::IndividualOnly
                                                                        : GdbServerRegisters::GeneralAndIndividual;
    bool ok = false;
    // Base 0 accepts prefixed numbers, so "0x91B" reads as 2331, while a leading zero means octal.
    // Text that is no number becomes 0, which the link refuses. The upper limit keeps the
    // conversion to int from turning negative.
    const uint port = text(Port).trimmed().toUInt(&ok, 0);
    // The link refuses a port outside 1 to 65535 with its number in the message.
    const int checkedPort = ok ? int(std::min(port, 0x7FFFFFFFu)) : 0;
    // Unreadable text falls back to 5 seconds, the property's default, and large values are cut,
    // so 5000 becomes 999.
    const uint timeout = text(ConnectTimeout).trimmed().toUInt(&ok, 0);
    // 0 (below the property's range) makes one attempt only.
    const int connectTimeout = !ok ? 5 : timeout == 0 ? -1 : int(std::min(timeout, 999u));
    try {
        // m_link is assigned only once the constructor has returned, so an exception from it
        // leaves the pointer null.
        m_link = std::make_unique<GdbServerClientLink>(
            this, defaultRegisterBits, checkedPort, QString::fromLatin1(text(Hostname).toLatin1()), connectTimeout,
            text(IgnoreChecksumErrors) == QLatin1String("Yes"), accessMode, text(LogFile), text(TargetXmlFile));
    } catch (const HException &e) {
        QString message = e.text() + QStringLiteral(".\nCheck GDB Server settings and target connection.");
        // Index 0 always exists, because the text appended above makes the message non-empty even
        // if the exception carried none.
        message[0] = message[0].toUpper();
        if (m_serverProcess) {
            // A server started for this attempt is stopped with it, so that a retry begins from
            // nothing.
            m_serverProcess.reset();
            message += QStringLiteral("\nSee Output Window for GDB Server messages.");
        }
        throw HException(message);
    }
    // Both values are set after construction, so nothing that runs inside the link's constructor
    // can depend on them.
    m_link->bigEndian = bigEndian;
    m_link->allowMemoryAccessWhileRunning = text(AllowMemoryAccessDuringExecution) == QLatin1String("Yes");
}

// Closes the link before its server is killed. It may be called when nothing is connected. The
// breakpoint records are kept, so they can be inserted again after the next connect.
void GdbServerTargetInterfaceImpl::disconnect()
{
    m_link.reset();
    m_serverProcess.reset();
    m_downloading = false;
}

QString GdbServerTargetInterfaceImpl::connectionText() const
{
    return text(Hostname) + QLatin1Char(':') + text(Port);
}

void GdbServerTargetInterfaceImpl::go()
{
    link().resume();
}

// Returns without waiting for the step to finish; isStopped has to be polled to learn that it has.
void GdbServerTargetInterfaceImpl::step()
{
    link().singleStep(false);
}

void GdbServerTargetInterfaceImpl::stop(bool wait)
{
    link().interrupt(wait);
}

bool GdbServerTargetInterfaceImpl::isStopped(bool &justStopped)
{
    return link().pollStopped(justStopped);
}

bool GdbServerTargetInterfaceImpl::readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    return link().readMemory(address, length, buffer);
}

// The region at the first address decides for the whole range, so a caller should not pass a range
// that runs from flash into RAM or the reverse. Outside a download even flash addresses go out as
// plain memory writes.
bool GdbServerTargetInterfaceImpl::writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data)
{
    GdbServerClientLink &client = link();
    if (m_downloading && client.memoryMapSupported && client.regionKind(address) == GdbServerMemoryRegion::Flash)
        return client.flashWrite(address, length, data);
    return client.writeMemory(address, length, data);
}

// Widens the range to whole erase blocks and reports what it covered. With 0x400-byte blocks,
// address 0x08000450 and length 0x800 become start 0x08000400 and length 0xC00. When no erase
// applies, the outputs repeat the requested range.
void GdbServerTargetInterfaceImpl::eraseFlashBlocks(std::uint32_t address, std::uint32_t length,
                                                    std::uint32_t &erasedAddress, std::uint32_t &erasedLength)
{
    erasedAddress = address;
    erasedLength = length;
    GdbServerClientLink &client = link();
    const GdbServerMemoryRegion *region = client.findRegion(address);
    if (!m_downloading || !client.memoryMapSupported || length == 0 || !region
        || region->kind != GdbServerMemoryRegion::Flash)
        return;
    // 64-bit ends, so that a range reaching the top of the address space does not wrap.
    std::uint64_t start = address;
    // Blocks are counted from address 0, not from the region's start, so the result is right only
    // for regions that begin on a multiple of their block size.
    if (region->blockSize)
        start -= start % region->blockSize;
    // Rounding works from the last byte, not from the end: a range of 0x08000000 to 0x080003FF
    // with 0x400-byte blocks ends at 0x08000400 and does not take in the next block.
    const std::uint64_t last = std::uint64_t(address) + length - 1;
    std::uint64_t end = std::uint64_t(address) + length;
    const GdbServerMemoryRegion *lastRegion = last <= 0xFFFFFFFFu ? client.findRegion(std::uint32_t(last)) : nullptr;
    if (lastRegion && lastRegion->blockSize)
        end = last - last % lastRegion->blockSize + lastRegion->blockSize;
    // Cuts a range at the top of the 32-bit space: address 0xFFFFFC00 with length 0x800 is erased
    // for 0x400 bytes.
    end = std::min<std::uint64_t>(end, 0x100000000ull);
    client.flashErase(std::uint32_t(start), std::uint32_t(end - start));
    erasedAddress = std::uint32_t(start);
    erasedLength = std::uint32_t(end - start);
}

// Sends one erase per flash region of the memory map. Outside a download it returns before asking
// for the link, so it does not throw when unconnected.
void GdbServerTargetInterfaceImpl::eraseAll()
{
    if (!m_downloading)
        return;
    GdbServerClientLink &client = link();
    for (const GdbServerMemoryRegion &region : client.memoryRegions) {
        if (region.kind == GdbServerMemoryRegion::Flash)
            client.flashErase(region.start, region.length);
    }
}

// Opens the download bracket. Erases and flash writes have to come between this and endAccess,
// which tells the server that the flash work is complete.
void GdbServerTargetInterfaceImpl::beginAccess()
{
    m_downloading = true;
}

bool GdbServerTargetInterfaceImpl::endAccess()
{
    // Cleared before link() is called, so the download state ends even if that throws.
    m_downloading = false;
    GdbServerClientLink &client = link();
    // Without a memory map there is no flash bracket to close, which is no failure.
    return client.memoryMapSupported ? client.flashDone() : true;
}

// Returns the existing record, with one more use, when type, address and kind all match; otherwise
// it adds one. Nothing is sent to the server, which is left to insertBreakpoints. The records are
// allocated singly, so the returned pointer stays valid while others are added.
GdbServerBreakpoint *GdbServerTargetInterfaceImpl::acquireBreakpoint(int type, std::uint64_t address,
                                                                     std::uint64_t kind)
{
    for (const auto &breakpoint : m_breakpoints) {
        if (breakpoint->type == type && breakpoint->address == address && breakpoint->kind == kind) {
            breakpoint->addUses(1);
            return breakpoint.get();
        }
    }
    auto breakpoint = std::make_unique<GdbServerBreakpoint>();
    breakpoint->type = type;
    breakpoint->address = address;
    breakpoint->kind = kind;
    m_breakpoints.push_back(std::move(breakpoint));
    return m_breakpoints.back().get();
}

// Returns the uses that remain, or 0 once the record is gone and the pointer is dead. The search
// compares pointers without following them, so an unknown or already released one simply gives 0.
int GdbServerTargetInterfaceImpl::releaseBreakpoint(GdbServerBreakpoint *breakpoint)
{
    const auto found = std::find_if(m_breakpoints.begin(), m_breakpoints.end(),
                                    [breakpoint](const auto &record) { return record.get() == breakpoint; });
    if (found == m_breakpoints.end())
        return 0;
    const int uses = breakpoint->addUses(-1);
    if (uses > 0)
        return uses;
    m_breakpoints.erase(found);
    return 0;
}

// Drops all records whatever their use counts, without telling the server. removeBreakpoints has
// to run first if they are planted, since it works from these records.
void GdbServerTargetInterfaceImpl::clearBreakpoints()
{
    m_breakpoints.clear();
}

// Carries on after a refusal so that the other breakpoints still get planted, and returns false if
// any was refused. With no records it returns true.
bool GdbServerTargetInterfaceImpl::insertBreakpoints()
{
    GdbServerClientLink &client = link();
    bool all = true;
    for (const auto &breakpoint : m_breakpoints) {
        if (!client.sendBreakpoint(*breakpoint, true)) {
            all = false;
            // The address is padded to eight hex digits, so 0x8000 is reported as 0x00008000.
            if (m_callbacks)
                m_callbacks->error(QStringLiteral("GDB server refused breakpoint at 0x%1")
                                       .arg(breakpoint->address, 8, 16, QLatin1Char('0')));
        }
    }
    return all;
}

// Takes the breakpoints out of the target but keeps their records, so that insertBreakpoints can
// plant the same set again.
bool GdbServerTargetInterfaceImpl::removeBreakpoints()
{
    GdbServerClientLink &client = link();
    bool all = true;
    for (const auto &breakpoint : m_breakpoints) {
        if (!client.sendBreakpoint(*breakpoint, false)) {
            all = false;
            if (m_callbacks)
                m_callbacks->error(QStringLiteral("GDB server refused to remove breakpoint at 0x%1")
                                       .arg(breakpoint->address, 8, 16, QLatin1Char('0')));
        }
    }
    return all;
}

// Sends the configured text as a monitor command, for instance "reset halt" with the OpenOCD
// preset. Text too long for one packet makes monitorCommand throw.
void GdbServerTargetInterfaceImpl::reset()
{
    link().monitorCommand(text(ResetCommand).toLatin1());
}

// Flags of 0 set this text apart from the server program's own output, which carries
// GdbServerProcess::outputFlags.
void GdbServerTargetInterfaceImpl::consoleOutput(const char *text)
{
    if (m_callbacks)
        m_callbacks->output(QString::fromLatin1(text), 0);
}

// Names four of the options a preset fills in. The command line, auto start and port are also set
// by propertyChanged but are not counted here.
bool GdbServerTargetInterfaceImpl::isPresetOption(const QString &propertyName)
{
    return propertyName == QLatin1String("gdb_server_reset_command")
           || propertyName == QLatin1String("gdb_server_ignore_checksum_errors")
           || propertyName == QLatin1String("gdb_server_allow_memory_access_during_execution")
           || propertyName == QLatin1String("gdb_server_register_access");
}

void GdbServerTargetInterfaceImpl::propertyChanged(ProjectElement *node, const QString &configuration,
                                                   const PropertyClass *propertyClass)
{
    // Only the type property is acted on. This also ends any nested call caused by the values set
    // below, as they belong to other properties.
    if (propertyClass != m_properties[Type].get() || !projectSystem)
        return;
    const QString type = projectSystem->propertyValue(node, propertyClass, configuration);
    if (type == QLatin1String("Custom"))
        return;
    // A type that no preset knows (a project file may hold one) empties the dependent options.
    Preset values{nullptr, "", "", "", "", "", ""};
    for (const Preset &preset : presets) {
        if (type == QLatin1String(preset.type))
            values = preset;
    }
    // Null and empty differ here: null picks the Torvik command line, while an empty string clears
    // it and so turns auto start off. Choosing OpenOCD, for example, gives no command line, auto
    // start No and port 3333.
    const QString commandLine = values.commandLine ? QString::fromLatin1(values.commandLine) : torvikCommandLine;
    const auto set = [&](Property which, const QString &value) {
        projectSystem->setPropertyValue(node, m_properties[which].get(), configuration, value);
    };
    set(CommandLine, commandLine);
    set(AutoStartServer, commandLine.isEmpty() ? QStringLiteral("No") : QStringLiteral("Yes"));
    set(Port, QLatin1String(values.port));
    set(ResetCommand, QLatin1String(values.resetCommand));
    set(IgnoreChecksumErrors, QLatin1String(values.ignoreChecksumErrors));
    set(AllowMemoryAccessDuringExecution, QLatin1String(values.allowMemoryAccess));
    set(RegisterAccess, QLatin1String(values.registerAccess));
}

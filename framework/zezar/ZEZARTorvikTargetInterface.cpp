/*
 * Drives a RISC-V core through the Torvik probe library. The constructor creates the user settings
 * and the read-only readings; connect loads the library, opens the probe, sends the settings as
 * commands and attaches to the core. Later operations reach the probe through library(), which
 * throws while disconnected. Run control works on a register copy: isStopped fills it after a
 * halt, while go and step write it back before the core moves and then mark it invalid. A download
 * begins with a reset for that purpose, followed by program calls up to the last block.
 */
#include "zezar/ZEZARTorvikTargetInterface.h"

#include "base/HException.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/TargetInterfacePropertyValue.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueList.h"
#include "zezar/TorvikLibrary.h"

#include <QThread>

#include <climits>
#include <vector>

namespace {

// The interface the library's callbacks report to: the most recently constructed one.
ZEZARTorvikTargetInterface *callbackTarget = nullptr;

const QString page = QStringLiteral("Debugging");
const QString group = QStringLiteral("Torvik");
const char *const libraryMacroPath = "$(AtriumDir)/bin/libtorvikarm.so";
// Informational lines of the connect sequence are cut to this many bytes, terminator included.
constexpr int logLineBytes = 1024;
constexpr std::uint32_t codeBreakpointMode = 0xFFFFFFF0u;
// Results of setDataEvent that count as failure. setBreakpoint turns a match into the return value
// 0 and otherwise returns the handle the library filled in.
constexpr std::uint32_t eventErrors[] = {0x80000000u, 0x80000001u, 0x80000002u, 0x80000004u,
                                         0x80000020u, 0x80000040u, 0x80000080u};

// Builds one text or file-name setting on the shared page. Only the target device passes a
// groupName of its own; the other settings fall back to the group above.
std::unique_ptr<PropertyClass> textClass(const char *name, int type, const char *title, const char *defaultValue,
                                         const QString &description, int order,
                                         const QString &groupName = group)
{
    return std::make_unique<PropertyClass>(QLatin1String(name), type, page, groupName, QLatin1String(title),
                                           description, QLatin1String(defaultValue), order);
}

// Builds the class of a value that is shown but not edited. These classes have an empty name and
// are not passed to declareProperty, unlike the settings.
std::unique_ptr<PropertyClass> readingClass(const char *title, const char *description)
{
    auto propertyClass = std::make_unique<PropertyClass>(QString(), PropertyClass::String, page, group,
                                                         QLatin1String(title), QLatin1String(description),
                                                         QString(), 0);
    propertyClass->setReadOnly(true);
    return propertyClass;
}

} // namespace

ZEZARTorvikTargetInterface::ZEZARTorvikTargetInterface(ProjectTargetInterfaceHelperFunctions *callbacks)
    : ZEZARHardwareTargetInterface(torvikCapabilities, QStringLiteral("Torvik"), callbacks)
{
    // The library takes plain function pointers as callbacks, so they find their object through
    // this pointer. Constructing a second interface redirects them to it, even if the first one is
    // still connected.
    callbackTarget = this;

    auto speed = std::make_unique<PropertyClass>(
        QStringLiteral("speed"), PropertyClass::IntegerRange, INT_MIN, INT_MAX, page, group, QStringLiteral("Speed"),
        QStringLiteral("The required JTAG clock frequency in kHz (0 to auto-detect best possible)."), 4000, -85);
    speed->setSuffix(QStringLiteral("kHz"));
    m_properties[Speed] = std::move(speed);
    m_properties[ScriptFileName] =
        textClass("TorvikScriptFileName", PropertyClass::FileName, "Script File", "",
                  QStringLiteral("The file path of the optional Torvik script file to use."), -50);
    m_properties[ProjectFileName] =
        textClass("TorvikProjectFileName", PropertyClass::FileName, "Settings File",
                  "$(ProjectDir)/$(ProjectName)_$(Configuration).torvik",
                  QStringLiteral("The file path of the automatically generated Torvik settings file to use."), -55);
    m_properties[LogFileName] = textClass("TorvikLogFileName", PropertyClass::FileName, "Log File", "",
                                          QStringLiteral("The file to output the Torvik log to."), -60);
    m_properties[TargetDeviceName] = textClass(
        "target_device_name", PropertyClass::String, "Target Device", "$(Target:FE310)",
        QStringLiteral("The name of the device to connect to. The macro $(Target) is substituted with the Target "
                       "Processor project property value."),
        0, QStringLiteral("Debugger Options"));
    m_properties[ShowLog] = std::make_unique<PropertyClass>(
        QStringLiteral("TorvikShowLog"), page, group, QStringLiteral("Show Log Messages In Output Window"),
        QStringLiteral("Display the Torvik log messages to the output window."), true, -70);
    m_properties[ExecuteCommand] = textClass(
        "TorvikExecuteCommand", PropertyClass::String, "Additional Torvik Options", "",
        QStringLiteral("Specify additional Torvik options to allow enabling or disabling advanced features and fine "
                       "tuning.<br/><a href=\"https://www.torvik.example/docs/commandstrings\">Torvik command "
                       "strings</a>"),
        -30);
    m_properties[SupplyPower] = std::make_unique<PropertyClass>(
        QStringLiteral("supplyPower"), page, group, QStringLiteral("Supply Power"),
        QStringLiteral("The Torvik supplies power to the target."), false, -80);
    m_properties[ExcludeFlashCacheRange] = textClass(
        "TorvikExcludeFlashCacheRange", PropertyClass::String, "Exclude Flash Cache Range", "",
        QStringLiteral("Address range to exclude from flash cache.<br/>This can be specified by either "
                       "'start_address-end_address' or 'address,size'.<br/>For example: 0x08000000,0x10000."),
        -40);
    // The helper receives raw pointers while m_properties keeps ownership, which is why the
    // destructor undeclares them. Without callbacks the settings still exist and can be read.
    if (callbacks) {
        for (const auto &propertyClass : m_properties)
            callbacks->declareProperty(propertyClass.get());
    }

    m_readingClasses[DllVersion] = readingClass("DLL Version", "The Torvik DLL version.");
    m_readingClasses[FirmwareVersion] = readingClass("Firmware Version", "The Torvik firmware version.");
    m_readingClasses[HardwareVersion] = readingClass("Hardware Version", "The Torvik hardware version.");
    m_readingClasses[TargetVoltage] = readingClass("Target Voltage", "The target reference voltage.");
    auto current = std::make_unique<PropertyClass>(
        QString(), PropertyClass::IntegerRange, INT_MIN, INT_MAX, page, group, QStringLiteral("Current Speed"),
        QStringLiteral("The JTAG clock frequency the Torvik is currently using."), 0, 0);
    current->setSuffix(QStringLiteral("kHz"));
    current->setReadOnly(true);
    m_readingClasses[CurrentSpeed] = std::move(current);
    // Each value refers to its class by raw pointer, so all the classes have to exist before this
    // loop runs.
    for (int i = 0; i < ReadingCount; ++i)
        m_readings[i] = std::make_unique<TargetInterfacePropertyValue>(m_readingClasses[i].get());
}

ZEZARTorvikTargetInterface::~ZEZARTorvikTargetInterface()
{
    // Only the interface the callbacks currently point to may clear the pointer. If A is built
    // before B, destroying A leaves B receiving messages, while destroying B first leaves no
    // receiver although A still exists.
    if (callbackTarget == this)
        callbackTarget = nullptr;
    // This must happen in the destructor body: the property objects are members and are destroyed
    // only after it ends.
    if (ProjectTargetInterfaceHelperFunctions *helpers = callbacks()) {
        for (const auto &propertyClass : m_properties)
            helpers->undeclareProperty(propertyClass.get());
    }
}

// Turns a probe operation attempted while disconnected into an exception instead of a null
// dereference. It already works inside connect, because m_library is set before the first command
// is sent.
TorvikLibrary &ZEZARTorvikTargetInterface::library() const
{
    if (!m_library)
        throw HException("Target is not connected");
    return *m_library;
}

QString ZEZARTorvikTargetInterface::libraryPath() const
{
    const QString path = QLatin1String(libraryMacroPath);
    ProjectTargetInterfaceHelperFunctions *helpers = callbacks();
    return helpers ? helpers->expandMacros(path) : path;
}

// Reads a setting as text, the form in which connect also takes numbers and switches. The
// const_cast lets const helpers such as showLog call propertyText.
QString ZEZARTorvikTargetInterface::text(Property which, bool expand) const
{
    return const_cast<ZEZARTorvikTargetInterface *>(this)->propertyText(m_properties[which].get(), expand);
}

bool ZEZARTorvikTargetInterface::showLog() const
{
    // A switch that is on reads as the text Yes; any other text, an empty one included, counts as
    // off.
    return text(ShowLog, false) == QLatin1String("Yes");
}

void ZEZARTorvikTargetInterface::logLine(const QString &line)
{
    if (!showLog())
        return;
    // The limit counts encoded bytes, not characters: a line of 1500 bytes keeps its first 1023,
    // and one of exactly 1023 passes whole.
    QByteArray bytes = line.toLocal8Bit();
    if (bytes.size() > logLineBytes - 1)
        bytes.truncate(logLineBytes - 1);
    if (ProjectTargetInterfaceHelperFunctions *helpers = callbacks())
        helpers->output(QString::fromLocal8Bit(bytes), 0);
}

void ZEZARTorvikTargetInterface::logCallback(const char *text)
{
    ZEZARTorvikTargetInterface *target = callbackTarget;
    if (!target || !text || !target->showLog())
        return;
    // Nothing may unwind through the library's frames.
    try {
        if (ProjectTargetInterfaceHelperFunctions *helpers = target->callbacks())
            helpers->output(QString::fromLocal8Bit(text), 0);
    } catch (...) {
    }
}

// Errors are passed on whatever the show-log setting says, and they go to the helper's error
// method rather than to its output.
void ZEZARTorvikTargetInterface::errorCallback(const char *text)
{
    ZEZARTorvikTargetInterface *target = callbackTarget;
    if (!target || !text)
        return;
    try {
        if (ProjectTargetInterfaceHelperFunctions *helpers = target->callbacks())
            helpers->error(QString::fromLocal8Bit(text));
    } catch (...) {
    }
}

// Sends one command string to the library. An error text it returns is shown regardless of the
// show-log setting but does not throw, so connect carries on with the remaining settings.
void ZEZARTorvikTargetInterface::command(const QByteArray &text)
{
    const QByteArray error = library().executeCommand(text);
    if (!error.isEmpty()) {
        if (ProjectTargetInterfaceHelperFunctions *helpers = callbacks())
            helpers->output(QString::fromLocal8Bit(error), 0);
    }
}

bool ZEZARTorvikTargetInterface::canChangeConnection()
{
    return !m_library;
}

QString ZEZARTorvikTargetInterface::connectionHelpText()
{
    return QStringLiteral(
        "Defines how to connect the host to the Torvik:<ul>"
        "<li><b>USB</b> - the first Torvik found on USB, e.g. <i>USB</i></li>"
        "<li><b>USB S/N</b> - the Torvik with that serial number on USB, e.g. <i>USB 174300001</i></li>"
        "<li><b>IP S/N</b> - the Torvik with that serial number on the network, e.g. <i>IP 174300001</i></li>"
        "<li><b>IP n.n.n.n</b> - the Torvik at that network address, e.g. <i>IP 192.168.0.20</i></li></ul>");
}

// Lists the probes through a library object of its own, so m_library stays as it is. The entries
// have the form that connect parses, such as USB 174300001. A library that cannot be loaded gives
// an empty list, and so does a listing that throws.
QStringList ZEZARTorvikTargetInterface::connectionChoices()
{
    QStringList choices;
    TorvikLibrary lister;
    if (!lister.load(libraryPath()))
        return choices;
    std::vector<TorvikLibrary::ProbeInfo> records(TorvikLibrary::maximumProbes);
    try {
        const int count = lister.probeList(records.data(), TorvikLibrary::maximumProbes);
        // The second bound keeps the index inside records if the count is larger than the array; a
        // negative count lists nothing.
        for (int i = 0; i < count && i < TorvikLibrary::maximumProbes; ++i)
            choices.append(QStringLiteral("USB %1").arg(records[std::size_t(i)].serialNumber));
    } catch (const HException &) {
    }
    return choices;
}

// Sets up the session in a fixed order: load the library, choose the probe, open it, read its
// versions, send the settings, set the clock and finally attach to the core. isConnected only
// tests m_library, so a failure has to reset that pointer before the exception leaves.
void ZEZARTorvikTargetInterface::connect(const QString &connection, bool flag)
{
    ZEZARTargetInterface::connect(connection, flag);
    m_library = std::make_unique<TorvikLibrary>();
    const QString path = libraryPath();
    if (!m_library->load(path)) {
        m_library.reset();
        throw HException(QStringLiteral("failed to load ") + QLatin1String(libraryMacroPath));
    }
    // A connect that fails part-way leaves the interface disconnected, the library unloaded.
    try {
        TorvikLibrary &probe = *m_library;
        logLine(QStringLiteral("Loaded %1").arg(path));
        // The log file and the choice of probe are given ahead of open, which itself takes only
        // the two callbacks.
        const QString logFile = text(LogFileName, true);
        if (!logFile.isEmpty())
            probe.setLogFile(QFile::encodeName(logFile));
        bool ok = false;
        // Skips the four characters of the prefix: USB 174300001 leaves 174300001, while plain USB
        // leaves nothing, so the conversion fails and 0 is passed as the serial number.
        const std::uint32_t serial = connection.mid(4).trimmed().toUInt(&ok, 10);
        probe.selectByUsbSerialNumber(ok ? serial : 0);
        command("EnableAutoUpdateFW");
        // A null result means success; otherwise the returned text becomes the exception's
        // message.
        if (const char *error = probe.open(&logCallback, &errorCallback))
            throw HException(QString::fromLocal8Bit(error));

        const QString firmware = QString::fromLocal8Bit(probe.firmwareString());
        logLine(QStringLiteral("Firmware Version: %1").arg(firmware));
        m_readings[FirmwareVersion]->setValue(firmware);
        // Major, minor and revision are packed into one decimal number: 70205 splits into 7, 2 and
        // 5, and 5 + 96 is the character code of e, so the text ends in 7.02e.
        const std::uint32_t v = probe.dllVersion();
        const QString dll = QString::asprintf("DLL Version: %d.%.2d%c", int(v / 10000), int(v / 100 % 100),
                                              char(v % 100 + 96));
        m_readings[DllVersion]->setValue(dll);
        logLine(dll);
        // The packing is similar but has no letter. The last two digits are dropped, as is
        // anything above two digits of major number: 110300 reads as V11.03.
        const int h = probe.hardwareVersion();
        const QString hardware = QString::asprintf("Hardware Version: V%d.%.2d", h / 10000 % 100, h / 100 % 100);
        m_readings[HardwareVersion]->setValue(hardware);
        logLine(hardware);
        if (text(SupplyPower, true) == QLatin1String("Yes")) {
            command("SupplyPower = 1");
            // The pause lets the supply come up before the voltage is read just below; without it
            // the reading could still show the unpowered state.
            QThread::msleep(50);
        }
        // The status gives millivolts. Padding the remainder to three digits matters: 3050 has to
        // print as 3.050, not 3.50.
        const std::uint16_t millivolts = probe.hardwareStatus().targetVoltage;
        const QString voltage = QString::asprintf("Target Voltage: %d.%.3d", millivolts / 1000, millivolts % 1000);
        m_readings[TargetVoltage]->setValue(voltage);
        logLine(voltage);

        // Here and for the next three settings the test for empty is made on the expanded text, so
        // a macro that expands to nothing sends no command at all.
        const QString settingsFile = text(ProjectFileName, true);
        if (!settingsFile.isEmpty())
            command("ProjectFile =" + settingsFile.toLocal8Bit());
        const QString exclude = text(ExcludeFlashCacheRange, true);
        if (!exclude.isEmpty())
            command("ExcludeFlashCacheRange " + exclude.toLocal8Bit());
        const QString device = text(TargetDeviceName, true);
        if (!device.isEmpty())
            command("device =" + device.toLocal8Bit());
        const QString script = text(ScriptFileName, true);
        if (!script.isEmpty())
            command("ScriptFile =" + script.toLocal8Bit());
        // Goes out as one string after the dedicated settings, whether or not it is empty.
        command(text(ExecuteCommand, true).toLocal8Bit());

        const int irBits = propertyText(targetProperty(JtagPadPostIr), true).toInt();
        const int devices = propertyText(targetProperty(JtagPadPostDr), true).toInt();
        // toInt gives 0 for text that is not a number, so a missing value skips the call just as
        // an explicit 0 does. Both values have to be non-zero.
        if (irBits != 0 && devices != 0)
            probe.configureJtag(irBits, devices);
        probe.setSpeed(text(Speed, true).toUInt());
        // The speed is read back because the actual rate can differ from the request, for instance
        // when 0 leaves the choice to the probe.
        const std::uint32_t kHz = probe.speed();
        m_readings[CurrentSpeed]->setValue(QString::number(kHz));
        logLine(QStringLiteral("Current Speed: %1 kHz").arg(kHz));
        if (probe.connectCore() < 0)
            throw HException("Failed to connect to target.");
    } catch (...) {
        // An HException from close must not replace the error that ended the connect. Once this
        // inner handler has finished, the bare throw below passes on the original exception.
        try {
            m_library->close();
        } catch (const HException &) {
        }
        m_library.reset();
        throw;
    }
    // Register values left from an earlier session must not be taken for this core's, and no
    // download has been announced yet.
    setRegistersValid(false);
    m_downloadPending = false;
}

// Does nothing while disconnected. The library object is released even when close throws, so the
// interface ends up disconnected either way, and the caller still sees the exception.
void ZEZARTorvikTargetInterface::disconnect()
{
    if (!m_library)
        return;
    try {
        m_library->close();
    } catch (...) {
        m_library.reset();
        throw;
    }
    m_library.reset();
    m_terminalStarted = false;
    setRegistersValid(false);
}

bool ZEZARTorvikTargetInterface::isConnected()
{
    return m_library != nullptr;
}

void ZEZARTorvikTargetInterface::appendProperties(PropertyValueList &list)
{
    TargetInterface::appendProperties(list);
    // The list gets raw pointers and m_readings remains the owner. Looking up the class first
    // keeps a repeated call on the same list from adding duplicates. disconnect does not clear the
    // readings, so they keep the values of the last connect.
    for (const auto &value : m_readings) {
        if (!list.findByClass(value->propertyClass()))
            list.append(value.get());
    }
}

// x0 is left out because it always reads as zero on RISC-V. The pc is fetched separately under its
// own library register number.
void ZEZARTorvikTargetInterface::readRegisterCopy()
{
    TorvikLibrary &probe = library();
    for (int i = 1; i < 32; ++i)
        writeX(i, probe.readRegister(TorvikLibrary::firstGeneralRegister + std::uint32_t(i)));
    setPc(probe.readRegister(TorvikLibrary::pcRegister));
}

// Writes the whole copy, changed or not. It does not test registersValid, so the copy must have
// been filled since the core halted; otherwise old values would overwrite the core's registers.
void ZEZARTorvikTargetInterface::writeRegisterCopy()
{
    TorvikLibrary &probe = library();
    for (int i = 0; i < 32; ++i)
        probe.writeRegister(TorvikLibrary::firstGeneralRegister + std::uint32_t(i), i == 0 ? 0 : readX(i));
    probe.writeRegister(TorvikLibrary::pcRegister, pc());
}

// Answers from the copy while it is valid, so repeated calls on a stopped core need no probe
// access. When a halt is first seen it loads the registers. The valid mark comes last, so an
// exception on the way leaves the copy invalid and the next call tries again.
bool ZEZARTorvikTargetInterface::isStopped()
{
    if (registersValid())
        return true;
    if (!library().isHalted())
        return false;
    readRegisterCopy();
    skipBreakpointInstruction();
    setRegistersValid(true);
    return true;
}

void ZEZARTorvikTargetInterface::reset(bool stayStopped, bool forDownload)
{
    ZEZARHardwareTargetInterface::reset(stayStopped, forDownload);
    // The first program call consumes this mark. A reset for any other purpose clears it.
    m_downloadPending = forDownload;
}

void ZEZARTorvikTargetInterface::go()
{
    // Edits to the copy reach the core only through this write, so it has to come before the
    // start. Marking the copy invalid afterwards makes the next isStopped ask the probe again.
    writeRegisterCopy();
    library().go(0xFFFFFFFFu, 1);
    setRegistersValid(false);
}

void ZEZARTorvikTargetInterface::goFrom(bool useAddress, std::uint32_t address)
{
    // The address only changes the pc in the copy; go then writes it to the core along with the
    // other registers.
    if (useAddress)
        setPc(address);
    go();
}

void ZEZARTorvikTargetInterface::step()
{
    // The order is the same as in go. The registers after the step are fetched by the next
    // isStopped call.
    writeRegisterCopy();
    library().step();
    setRegistersValid(false);
}

void ZEZARTorvikTargetInterface::stop()
{
    if (!library().halt())
        return;
    // Called for its side effect of loading the register copy; the result is not needed.
    isStopped();
}

void ZEZARTorvikTargetInterface::hardwareReset()
{
    library().reset();
}

std::uint32_t ZEZARTorvikTargetInterface::readRegisters(std::uint32_t number)
{
    return library().readRegister(number);
}

void ZEZARTorvikTargetInterface::writeRegisters(std::uint32_t number, std::uint32_t value)
{
    library().writeRegister(number, value);
}

// Kind 0 sets a code breakpoint and returns the library's result unchanged; any other kind sets a
// data event and returns its handle, or 0 on a listed error.
std::uint32_t ZEZARTorvikTargetInterface::setBreakpoint(std::uint32_t address, int kind)
{
    TorvikLibrary &probe = library();
    if (kind == 0)
        return std::uint32_t(probe.setBreakpoint(address, codeBreakpointMode));
    // The braces zero the structure first, so a field that is not assigned below does not reach
    // the library with a random value.
    TorvikLibrary::DataEvent event{};
    event.size = sizeof event;
    event.type = 1;
    event.address = address;
    event.access = 5;
    std::uint32_t handle = 0;
    const std::uint32_t result = std::uint32_t(probe.setDataEvent(event, handle));
    for (std::uint32_t error : eventErrors) {
        if (result == error)
            return 0;
    }
    return handle;
}

void ZEZARTorvikTargetInterface::clearBreakpoint(std::uint32_t handle, int)
{
    library().clearBreakpoint(handle);
}

void ZEZARTorvikTargetInterface::terminalControl(bool enable, std::uint32_t address)
{
    // The flag is raised only after terminalStart has returned. A request to stop while it is down
    // does not touch library(), so it cannot throw for want of a connection.
    if (enable) {
        library().terminalStart(address);
        m_terminalStarted = true;
    } else if (m_terminalStarted) {
        library().terminalStop();
        m_terminalStarted = false;
    }
}

void ZEZARTorvikTargetInterface::terminalTransfer(int channel)
{
    constexpr std::uint32_t size = TorvikLibrary::terminalBufferSize;
    // Holds one byte more than is requested from the probe, which leaves room for the terminator
    // when a read fills it.
    std::vector<char> buffer(size + 1);
    const int count = library().terminalRead(std::uint32_t(channel), buffer.data(), size);
    if (count < 0)
        return;
    // A count of 5 puts the terminator at index 5; the clamp keeps the index in range for larger
    // counts.
    buffer[std::size_t(std::min<std::uint32_t>(std::uint32_t(count), size))] = '\0';
    ProjectTargetInterfaceHelperFunctions *helpers = callbacks();
    if (!helpers)
        return;
    // One buffer serves both directions: the helper is given the target's text in it and returns
    // the end of the typed input. An end 3 bytes past the start sends 3 bytes, while null or the
    // start itself sends nothing.
    const char *end = helpers->readTerminalInput(buffer.data(), int(buffer.size()));
    const std::ptrdiff_t typed = end ? end - buffer.data() : 0;
    if (typed > 0)
        library().terminalWrite(std::uint32_t(channel), buffer.data(), std::uint32_t(typed));
}

bool ZEZARTorvikTargetInterface::writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes)
{
    library().writeMemory(address, length, bytes);
    return true;
}

bool ZEZARTorvikTargetInterface::readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    return library().readMemory(address, length, buffer);
}

// Called once for each block of a download, with last set on the final one. For three blocks after
// a reset for download, beginDownload runs before the first and endDownload after the third.
bool ZEZARTorvikTargetInterface::program(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes,
                                         bool last)
{
    TorvikLibrary &probe = library();
    // Clearing the mark makes the later blocks join the download already begun instead of starting
    // another.
    if (m_downloadPending) {
        probe.beginDownload();
        m_downloadPending = false;
    }
    probe.writeMemory(address, length, bytes);
    // Blocks before the last complete nothing yet; the download's end tells its outcome.
    if (!last)
        return true;
    return probe.endDownload() >= 0;
}

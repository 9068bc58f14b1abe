/*
 * Drives the GDB-server target interface through its properties, its connection and its debug
 * operations, mostly against a fake server. A test writes settings into the recording helpers,
 * connects, and then judges the result from three places: return values and exception texts, the
 * log lines kept in the helpers, and the raw packets the fake server recorded. Settings have to be
 * in place before the connect that should use them, because each attempt works from the values
 * present at that time. The last test replaces the helpers' plain name-to-value map with a project
 * system, to see how the chosen server type changes the other options.
 */
#include "debug/GdbServerTargetInterfaceImpl.h"

#include "GdbFakeServer.h"
#include "QemuGdbTarget.h"
#include "TargetTestSupport.h"
#include "base/HException.h"
#include "debug/GdbServerBreakpoint.h"
#include "debug/GdbServerClientLink.h"
#include "debug/GdbServerProcess.h"
#include "project/ProjectElement.h"
#include "project/StandardProjectSystem.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The order is part of the check: the first test compares this array element by element with the
// order in which the interface declares its properties. The order numbers in that test follow it
// too, for example 5 for the port and 12 for the timeout.
const char *const propertyNames[] = {
    "gdb_server_hostname",         "gdb_server_type",
    "gdb_server_command_line",     "gdb_server_autostart_server",
    "gdb_server_port",             "gdb_server_reset_command",
    "gdb_server_ignore_checksum_errors", "gdb_server_allow_memory_access_during_execution",
    "gdb_server_register_access",  "gdb_server_log_file",
    "gdb_server_target_xml_file",  "gdb_server_connect_timeout",
};

// A GDB-server target over the test helpers, whose properties a test sets by name.
class GdbServerTargetTest : public ::testing::Test
{
protected:
    // The value is only stored here. A connection that already exists isn't told about it, so call
    // this before connectError().
    void setProperty(const char *name, const QString &value) { helpers.properties[QString::fromLatin1(name)] = value; }
    // The empty command line leaves connect() with no server to start, so it goes straight to the
    // port of the given scenario. Tests that need other settings change them after this call,
    // since it overwrites host, port and command line.
    void useServer(const char *scenario)
    {
        setProperty("gdb_server_hostname", QStringLiteral("127.0.0.1"));
        setProperty("gdb_server_port", QString::number(server.port(scenario)));
        setProperty("gdb_server_command_line", QString());
    }
    // An empty result means that connect() succeeded. Only an HException is turned into text;
    // another exception type would escape and fail the test.
    std::string connectError()
    {
        try {
            impl.connect(32);
        } catch (const HException &e) {
            return e.message;
        }
        return std::string();
    }
    // Picks the error entries out of the mixed log and cuts the six characters of the prefix, so
    // "error GDB server refused ..." comes back as "GDB server refused ...". The log isn't
    // cleared, so later calls return earlier errors as well.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> found;
        for (const std::string &line : helpers.log) {
            if (line.rfind("error ", 0) == 0)
                found.push_back(line.substr(6));
        }
        return found;
    }

    // The declaration order of these members matters. The target takes the helpers' address and
    // the interface takes both, so they are built in that order and destroyed in reverse, with the
    // interface going first.
    GdbFakeServer server;
    RecordingHelpers helpers;
    TestTarget target{&helpers};
    GdbServerTargetInterfaceImpl impl{&target, &helpers};
};

// Installs itself as the current project system while it lives. The destructor sets the pointer to
// null and doesn't bring back an earlier value, so two of these must not overlap. The two
// overridden hooks supply no file type and no macros, as the preset test needs neither.
class PresetProjectSystem : public StandardProjectSystem
{
public:
    PresetProjectSystem()
        : StandardProjectSystem(QStringLiteral("templates.xml"), {QStringLiteral("bin")}, QString())
    {
        projectSystem = this;
    }
    ~PresetProjectSystem() override { projectSystem = nullptr; }
    QString fileType(ProjectElement *, const QString &) override { return QString(); }
    void addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &) override {}
};

} // namespace

TEST_F(GdbServerTargetTest, DeclaresItsTwelvePropertiesAndWithdrawsThem)
{
    std::vector<std::string> expected(std::begin(propertyNames), std::end(propertyNames));
    // The target interface's own declarations come first.
    ASSERT_GE(helpers.declared.size(), expected.size());
    // Comparing only the last twelve entries keeps the test independent of how many properties the
    // target interface declares itself.
    EXPECT_EQ(std::vector<std::string>(helpers.declared.end() - std::ptrdiff_t(expected.size()), helpers.declared.end()),
              expected);
    const struct
    {
        GdbServerTargetInterfaceImpl::Property which;
        const char *defaultValue;
        int type;
        int order;
    } cases[] = {
        {GdbServerTargetInterfaceImpl::Hostname, "localhost", PropertyClass::String, 1},
        {GdbServerTargetInterfaceImpl::Type, "Torvik", PropertyClass::Enumeration, 2},
        {GdbServerTargetInterfaceImpl::CommandLine, "\"$(TorvikDir)/TorvikGDBServerCLExe\" -device \"$(DeviceName)\" -silent",
         PropertyClass::CommandLine, 3},
        {GdbServerTargetInterfaceImpl::AutoStartServer, "Yes", PropertyClass::Boolean, 4},
        {GdbServerTargetInterfaceImpl::Port, "2331", PropertyClass::Integer, 5},
        {GdbServerTargetInterfaceImpl::RegisterAccess, "Individual Only", PropertyClass::Enumeration, 9},
        {GdbServerTargetInterfaceImpl::ConnectTimeout, "5", PropertyClass::Integer, 12},
    };
    // The trace names the property, so a failure in this shared loop can be told from the others.
    for (const auto &c : cases) {
        const PropertyClass *propertyClass = impl.property(c.which);
        SCOPED_TRACE(propertyClass->name().toStdString());
        EXPECT_EQ(propertyClass->defaultValue(), QString::fromLatin1(c.defaultValue));
        EXPECT_EQ(propertyClass->type(), c.type);
        EXPECT_EQ(propertyClass->order(), c.order);
        EXPECT_EQ(propertyClass->page(), QStringLiteral("Debug")); // the property system shortens both
        EXPECT_EQ(propertyClass->group(), QStringLiteral("GDB Server"));
    }
    EXPECT_EQ(impl.property(GdbServerTargetInterfaceImpl::Port)->minimum(), 1);
    EXPECT_EQ(impl.property(GdbServerTargetInterfaceImpl::Port)->maximum(), 65535);
    EXPECT_EQ(impl.property(GdbServerTargetInterfaceImpl::ConnectTimeout)->suffix(), QStringLiteral("seconds"));
    EXPECT_EQ(impl.property(GdbServerTargetInterfaceImpl::Type)->enumerates(),
              (QStringList{"Torvik", "OpenOCD", "ST-LINK", "pyOCD", "Custom"}));

    {
        // Clearing the list after the target is built leaves only what the temporary interface
        // adds. Its constructor declares twelve names and its destructor withdraws twelve, which
        // makes 24, and index 12 is the first withdrawal, marked with a minus sign. The target
        // outlives the inner block, so nothing it might withdraw is counted.
        RecordingHelpers other;
        TestTarget otherTarget(&other);
        other.declared.clear();
        { GdbServerTargetInterfaceImpl temporary(&otherTarget, &other); }
        ASSERT_EQ(other.declared.size(), 24u);
        EXPECT_EQ(other.declared[12], "-gdb_server_hostname");
    }
    // The port isn't reported as a preset option, although its value does follow the server type
    // in the preset test at the end.
    for (const char *name : {"gdb_server_reset_command", "gdb_server_register_access"})
        EXPECT_TRUE(GdbServerTargetInterfaceImpl::isPresetOption(QString::fromLatin1(name)));
    EXPECT_FALSE(GdbServerTargetInterfaceImpl::isPresetOption(QStringLiteral("gdb_server_port")));
}

TEST_F(GdbServerTargetTest, ConnectsWithTheProjectsSettings)
{
    useServer("default");
    // Replaces the decimal port with the same number in hexadecimal, so that 2331 would be written
    // as 0x91b. The connection text below is expected to show the port as it was typed, not
    // converted to decimal.
    setProperty("gdb_server_port", QStringLiteral("0x%1").arg(server.port("default"), 0, 16));
    setProperty("gdb_server_allow_memory_access_during_execution", QStringLiteral("No"));
    setProperty("gdb_server_register_access", QStringLiteral("General Only"));
    ASSERT_EQ(connectError(), "");
    ASSERT_TRUE(impl.isConnected());
    EXPECT_FALSE(impl.clientLink()->allowMemoryAccessWhileRunning);
    EXPECT_EQ(impl.clientLink()->registers.accessMode, GdbServerRegisters::GeneralOnly);
    EXPECT_EQ(impl.connectionText(), QStringLiteral("127.0.0.1:0x%1").arg(server.port("default"), 0, 16));
    impl.disconnect();
    EXPECT_FALSE(impl.isConnected());
    // The link goes away with the connection, so a pointer taken from clientLink() earlier must
    // not be used after disconnect().
    EXPECT_EQ(impl.clientLink(), nullptr);
}

// All cases run on one interface object, so a failed attempt also has to leave it disconnected and
// ready for the next one.
TEST_F(GdbServerTargetTest, ConnectFailuresSayWhatToCheck)
{
    const int refused = unusedLoopbackPort();
    const QString missing = QStringLiteral("/no/such/gdbserver -port 1");
    // The two cases with the missing program differ only in autostart: with "Yes" the failed start
    // is reported, with "No" the program is never tried and the refused port is reported instead.
    // The "sleep" command does start but opens no port, and only that message points to the Output
    // Window, because only there has a server process been running. Port 65536 is one past the
    // highest valid number and is rejected by value.
    const struct
    {
        const char *name;
        QString commandLine;
        const char *autoStart;
        QString port;
        std::string error;
    } cases[] = {
        {"refused", QString(), "Yes", QString::number(refused),
         "Unable to connect to 127.0.0.1:" + std::to_string(refused) +
             ".\nCheck GDB Server settings and target connection."},
        {"port out of range", QString(), "Yes", QStringLiteral("65536"),
         "Invalid port number 65536.\nCheck GDB Server settings and target connection."},
        {"server missing", missing, "Yes", QString::number(refused), "Failed to start " + missing.toStdString()},
        {"no auto start", missing, "No", QString::number(refused),
         "Unable to connect to 127.0.0.1:" + std::to_string(refused) +
             ".\nCheck GDB Server settings and target connection."},
        {"server without a port", QStringLiteral("sleep 20"), "Yes", QString::number(refused),
         "Unable to connect to 127.0.0.1:" + std::to_string(refused) +
             ".\nCheck GDB Server settings and target connection.\nSee Output Window for GDB Server messages."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setProperty("gdb_server_hostname", QStringLiteral("127.0.0.1"));
        setProperty("gdb_server_command_line", c.commandLine);
        setProperty("gdb_server_autostart_server", QString::fromLatin1(c.autoStart));
        setProperty("gdb_server_port", c.port);
        // A timeout of zero keeps the refused cases short, since nothing will ever listen on that
        // port.
        setProperty("gdb_server_connect_timeout", QStringLiteral("0"));
        EXPECT_EQ(connectError(), c.error);
        EXPECT_FALSE(impl.isConnected());
    }
}

TEST_F(GdbServerTargetTest, StartsTheServerAndStopsItOnDisconnect)
{
    QTemporaryDir folder;
    const int port = unusedLoopbackPort();
    setProperty("gdb_server_hostname", QStringLiteral("127.0.0.1"));
    setProperty("gdb_server_port", QString::number(port));
    // The interpreter needs time to start and open its port, so the connection must be retried for
    // a while instead of failing on the first refusal.
    setProperty("gdb_server_connect_timeout", QStringLiteral("20"));
    // The inner quotes keep paths with spaces together as one argument. The script receives the
    // temporary folder, the scenario name and the port, the last being the same number as in the
    // port property.
    setProperty("gdb_server_command_line",
                QStringLiteral("python3 \"" ATRIUM_SOURCE_DIR "/framework/debug/tests/gdb_fake_server.py\" \"%1\" default %2")
                    .arg(folder.path())
                    .arg(port));
    ASSERT_EQ(connectError(), "");
    // Starting from 0 shows that the 3 was really read from the fake server's memory.
    std::uint8_t byte = 0;
    EXPECT_TRUE(impl.readMemory(0x20000000, 1, &byte));
    EXPECT_EQ(byte, 3);
    impl.disconnect();
    // The server has gone with the connection.
    bool connectedAgain = false;
    try {
        // Opens a link to the same port directly, without the interface, which could start the
        // server again. It has to throw; a server left running after disconnect() would accept it.
        GdbServerClientLink again(nullptr, 32, port, QStringLiteral("127.0.0.1"), -1, false, 0, QString(), QString());
        connectedAgain = true;
    } catch (const HException &) {
    }
    EXPECT_FALSE(connectedAgain);
}

TEST(GdbServerProcessTest, OutputGoesToTheLogCutAtANul)
{
    RecordingHelpers helpers;
    GdbServerProcess process(&helpers);
    // The doubled backslash reaches the shell as \000, so printf emits a real NUL between "up" and
    // "hidden". Text after the NUL is expected to be dropped, and standard error is expected under
    // the same "out" prefix as standard output.
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf 'up\\000hidden'; printf 'warn' >&2")});
    ASSERT_TRUE(process.waitForFinished(10000));
    std::vector<std::string> lines = helpers.log;
    // The two streams are separate pipes and may be delivered in either order, so the lines are
    // sorted before they are compared.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"out up", "out warn"}));
}

TEST_F(GdbServerTargetTest, BreakpointRecordsShareUsesAndReportRefusals)
{
    useServer("default");
    ASSERT_EQ(connectError(), "");
    GdbServerBreakpoint *first = impl.acquireBreakpoint(GdbServerBreakpoint::Hardware, 0x1000, 2);
    // Kind, address and size together identify a record. Asking again with the same three returns
    // the existing record and raises its use count, while size 4 at the same address below makes a
    // second record.
    EXPECT_EQ(impl.acquireBreakpoint(GdbServerBreakpoint::Hardware, 0x1000, 2), first);
    EXPECT_EQ(first->useCount, 2);
    GdbServerBreakpoint *other = impl.acquireBreakpoint(GdbServerBreakpoint::Hardware, 0x1000, 4);
    EXPECT_NE(other, first);
    ASSERT_EQ(impl.breakpoints().size(), 2u);

    EXPECT_TRUE(impl.insertBreakpoints());
    EXPECT_TRUE(impl.removeBreakpoints());
    // In these packets Z inserts and z removes, 1 stands for a hardware breakpoint, and the
    // address is hexadecimal without a prefix. The expected text stops at the hash sign because a
    // checksum follows it.
    const QByteArray sent = server.recorded("default");
    EXPECT_TRUE(sent.contains("$Z1,1000,2#") && sent.contains("$Z1,1000,4#"));
    EXPECT_TRUE(sent.contains("$z1,1000,2#") && sent.contains("$z1,1000,4#"));

    // The return value is the number of uses left. At 0 the record is removed from the list that
    // owns it, so the pointer in "first" must not be used after the second release.
    EXPECT_EQ(impl.releaseBreakpoint(first), 1);
    EXPECT_EQ(impl.breakpoints().size(), 2u);
    EXPECT_EQ(impl.releaseBreakpoint(first), 0);
    ASSERT_EQ(impl.breakpoints().size(), 1u);
    EXPECT_EQ(impl.breakpoints().front().get(), other);

    // The fake server has no watchpoints: their Z packets get an empty reply.
    impl.acquireBreakpoint(GdbServerBreakpoint::WriteWatchpoint, 0x20000010, 4);
    // One refusal makes the whole call return false. The hardware breakpoint still in the list
    // causes no error, so exactly one message is expected, naming the watchpoint's address.
    EXPECT_FALSE(impl.insertBreakpoints());
    EXPECT_EQ(errors(), (std::vector<std::string>{"GDB server refused breakpoint at 0x20000010"}));
    EXPECT_FALSE(impl.removeBreakpoints());
    // The insertion error is still in the log, so only the newest entry is checked here.
    EXPECT_EQ(errors().back(), "GDB server refused to remove breakpoint at 0x20000010");
    // Drops both remaining records at once, although neither was released.
    impl.clearBreakpoints();
    EXPECT_TRUE(impl.breakpoints().empty());
}

TEST_F(GdbServerTargetTest, RunControlResetAndConsoleOutput)
{
    useServer("default");
    setProperty("gdb_server_reset_command", QStringLiteral("reset halt"));
    ASSERT_EQ(connectError(), "");
    // Removes what connecting may have logged, so the exact comparison below sees only the output
    // of the reset.
    helpers.log.clear();
    impl.reset();
    // The echoed text shows that the configured reset command reached the server, and the second
    // line shows that its further console output is passed on too. Both entries keep their line
    // ends.
    EXPECT_EQ(helpers.log, (std::vector<std::string>{"out echo: reset halt\n", "out done\n"}));
    impl.acquireBreakpoint(GdbServerBreakpoint::Software, 0x1040, 2);
    ASSERT_TRUE(impl.insertBreakpoints());
    impl.go();
    bool justStopped = false;
    // Waits for the stop for at most 500 rounds of 20 ms, about ten seconds. isStopped() is asked
    // before each wait, and poll() returns early when data arrives on the link. If the limit is
    // reached, justStopped is still false and the check after the loop fails.
    for (int i = 0; i < 500 && !impl.isStopped(justStopped); ++i) {
        pollfd wait{impl.clientLink()->descriptor, POLLIN, 0};
        ::poll(&wait, 1, 20);
    }
    EXPECT_TRUE(justStopped);
    impl.step();
    // Stopping right after a step must end in the halted state, whichever of the two halts the
    // target.
    impl.stop(true);
    EXPECT_TRUE(impl.clientLink()->isHalted());
}

// The same calls are made first outside and then inside a beginAccess()/endAccess() pair. Outside
// it, writes travel as ordinary memory packets and erase requests send nothing; inside it, the
// address decides whether a flash packet is used.
TEST_F(GdbServerTargetTest, FlashGoesThroughTheFlashPacketsOnlyInsideADownload)
{
    useServer("default");
    ASSERT_EQ(connectError(), "");
    const std::uint8_t data[4] = {1, 2, 3, 4};
    std::uint32_t start = 0;
    std::uint32_t length = 0;

    ASSERT_TRUE(impl.writeMemory(0x10, 4, data));
    // Without a download the range comes back unchanged, not widened to block boundaries, so the
    // caller still gets usable values.
    impl.eraseFlashBlocks(0x1004, 0x10, start, length);
    EXPECT_EQ(start, 0x1004u);
    EXPECT_EQ(length, 0x10u);
    impl.eraseAll();
    EXPECT_FALSE(server.recorded("default").contains("vFlash"));
    EXPECT_TRUE(server.recorded("default").contains("$M10,4:01020304#"));

    impl.beginAccess();
    EXPECT_TRUE(impl.isDownloading());
    // Inside a download the range is widened to whole blocks of 0x1000. For 0x1ff0 with length
    // 0x20 the end is 0x2010, so the start rounds down to 0x1000 and the end up to 0x3000, giving
    // 0x2000 bytes. Flash without a block size, RAM and an empty range are returned as given.
    const struct
    {
        std::uint32_t address;
        std::uint32_t length;
        std::uint32_t start;
        std::uint32_t erased;
    } cases[] = {
        {0x1004, 0x10, 0x1000, 0x1000},         // inside one block
        {0x1ff0, 0x20, 0x1000, 0x2000},         // across a block boundary
        {0x08000010, 0x10, 0x08000010, 0x10},   // flash without a block size
        {0x20000000, 0x10, 0x20000000, 0x10},   // RAM: nothing erased
        {0x1000, 0, 0x1000, 0},                 // an empty range
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        impl.eraseFlashBlocks(c.address, c.length, start, length);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, c.erased);
    }
    impl.eraseAll();
    ASSERT_TRUE(impl.writeMemory(0x1000, 4, data));
    ASSERT_TRUE(impl.writeMemory(0x20000000, 4, data));
    EXPECT_TRUE(impl.endAccess());
    EXPECT_FALSE(impl.isDownloading());
    const QByteArray sent = server.recorded("default");
    // Three of the table's ranges lie in flash and are not empty, and eraseAll() adds one packet
    // for each of the two flash regions, which makes five. The RAM range and the empty range must
    // send none.
    EXPECT_EQ(sent.count("$vFlashErase:"), 5);
    EXPECT_TRUE(sent.contains("$vFlashErase:00001000,00002000#"));
    EXPECT_TRUE(sent.contains("$vFlashErase:08000010,00000010#"));
    // These two come from eraseAll() and cover each flash region from its start over its full
    // length.
    EXPECT_TRUE(sent.contains("$vFlashErase:00000000,00010000#") && sent.contains("$vFlashErase:08000000,00000100#"));
    // Flash data travels as raw bytes, while the memory packet for RAM below carries the same four
    // values as hexadecimal digits.
    EXPECT_TRUE(sent.contains(QByteArray("$vFlashWrite:1000:\x01\x02\x03\x04#")));
    EXPECT_TRUE(sent.contains("$M20000000,4:01020304#"));
    EXPECT_TRUE(sent.contains("$vFlashDone#"));
    // Reading the flash back after endAccess() shows that the written data took effect and wasn't
    // merely sent.
    std::uint8_t back[4] = {};
    ASSERT_TRUE(impl.readMemory(0x1000, 4, back));
    EXPECT_EQ(back[3], 4);
}

TEST_F(GdbServerTargetTest, DownloadBracketWithoutAMemoryMapEndsWell)
{
    useServer("no-features");
    ASSERT_EQ(connectError(), "");
    // With no flash regions known, the download bracket must still open and close successfully.
    // The write falls back to the ordinary path and not even a closing flash packet is sent.
    impl.beginAccess();
    const std::uint8_t data[2] = {5, 6};
    EXPECT_TRUE(impl.writeMemory(0x20000000, 2, data));
    EXPECT_TRUE(impl.endAccess());
    EXPECT_FALSE(server.recorded("no-features").contains("vFlash"));
}

TEST_F(GdbServerTargetTest, OperationsNeedAConnection)
{
    std::uint8_t byte = 0;
    bool stopped = false;
    // The fixture never connects here, so each operation must throw before it touches a link.
    // ADD_FAILURE() only records the failure, so the remaining operations still run.
    for (const auto &operation : std::vector<std::function<void()>>{
             [&] { impl.go(); }, [&] { impl.readMemory(0, 1, &byte); }, [&] { impl.isStopped(stopped); },
             [&] { impl.reset(); }, [&] { impl.insertBreakpoints(); }}) {
        try {
            operation();
            ADD_FAILURE() << "ran without a connection";
        } catch (const HException &e) {
            EXPECT_EQ(e.message, "not connected to the GDB server");
        }
    }
}

TEST(GdbServerPresetTest, ServerTypesSetTheirOptions)
{
    PropertyClassList classList;
    PropertyClassList *previous = PropertyClassList::global();
    // Gives the interface a class list of its own while the test runs. The inner block ends before
    // the old list is restored, so the project system and the interface are destroyed while this
    // one is still installed. Use EXPECT and not ASSERT in this test: an ASSERT would leave the
    // function early, with the global pointer still aimed at a dead local.
    PropertyClassList::setGlobal(&classList);
    {
        PresetProjectSystem system;
        auto solution = std::make_unique<ProjectElement>(QStringLiteral("solution"));
        ProjectElement *top = solution.get();
        system.setSolution(std::move(solution));
        auto *project = new ProjectElement(QStringLiteral("project"));
        project->setName(QStringLiteral("app"));
        system.appendChild(top, project);
        RecordingHelpers helpers;
        TestTarget target(&helpers);
        GdbServerTargetInterfaceImpl impl(&target, &helpers);
        const QString configuration = QStringLiteral("Debug");
        // Reads a property through the project system, so the result includes whatever the server
        // type has changed. Apart from the type, no property is set by the test itself.
        const auto value = [&](GdbServerTargetInterfaceImpl::Property which) {
            return system.propertyValue(project, impl.property(which), configuration).toStdString();
        };
        const auto choose = [&](const char *type) {
            system.setPropertyValue(project, impl.property(GdbServerTargetInterfaceImpl::Type), configuration,
                                    QString::fromLatin1(type));
        };
        // The rows run in order on one project, so each starts from the state the previous row
        // left. Custom expects the same options as the OpenOCD row before it. Homebrew isn't among
        // the declared types and expects empty texts with autostart off.
        const struct
        {
            const char *type;
            const char *commandLine;
            const char *autoStart;
            const char *port;
            const char *reset;
            const char *ignore;
            const char *allow;
            const char *access;
        } cases[] = {
            {"Torvik", "\"$(TorvikDir)/TorvikGDBServerCLExe\" -device \"$(DeviceName)\" -silent", "Yes", "2331",
             "reset", "No", "Yes", "Individual Only"},
            {"OpenOCD", "", "No", "3333", "reset halt", "No", "Yes", "General and Individual"},
            {"Custom", "", "No", "3333", "reset halt", "No", "Yes", "General and Individual"},
            {"ST-LINK", "", "No", "61234", "reset", "Yes", "Yes", "General and Individual"},
            {"pyOCD", "", "No", "3333", "reset", "No", "No", "General and Individual"},
            {"Homebrew", "", "No", "", "", "", "", ""},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.type);
            choose(c.type);
            EXPECT_EQ(value(GdbServerTargetInterfaceImpl::CommandLine), c.commandLine);
            EXPECT_EQ(value(GdbServerTargetInterfaceImpl::AutoStartServer), c.autoStart);
            EXPECT_EQ(value(GdbServerTargetInterfaceImpl::Port), c.port);
            EXPECT_EQ(value(GdbServerTargetInterfaceImpl::ResetCommand), c.reset);
            EXPECT_EQ(value(GdbServerTargetInterfaceImpl::IgnoreChecksumErrors), c.ignore);
            EXPECT_EQ(value(GdbServerTargetInterfaceImpl::AllowMemoryAccessDuringExecution), c.allow);
            EXPECT_EQ(value(GdbServerTargetInterfaceImpl::RegisterAccess), c.access);
        }
    }
    PropertyClassList::setGlobal(previous);
}

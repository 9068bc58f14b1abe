/*
 * Tests the loading of source-control providers and the running of their commands with real shared
 * libraries and real child processes. The fixture builds an installation in a temporary folder,
 * and SetUp turns its list into six provider entries that the tests address by index. Options
 * travel from the list through the loader into the fake provider, which hands them back as extras,
 * where the tests read them. Failures to load are checked through the trace log. The command tests
 * need no installation and use a SourceCodeControlSystem of their own.
 */
#include "base/TraceLog.h"
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/SourceControlProvider.h"
#include "properties/UserDirectories.h"
#include "scc/SourceCodeControlSystem.h"
#include "scc/SourceCodeControlSystemProviderInterface.h"
#include "scc/SourceControl.h"
#include "widgets/AtriumListView.h"
#include "widgets/qt3/Q3ListView.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The trace log of this test program: its name is read at the first write, so every test
// shares one file and looks only at what it added.
const QString &traceFileName()
{
    // The statics are set up once, in this order, at the first call. The encoded name is static as
    // well, so the pointer given to the trace log stays valid for the rest of the program.
    static QTemporaryDir folder;
    static const QString name = folder.path() + QStringLiteral("/trace.txt");
    static const QByteArray bytes = QFile::encodeName(name);
    static const bool set = [] {
        setTraceLogFile(bytes.constData());
        setTraceMask(2);
        return true;
    }();
    Q_UNUSED(set)
    return name;
}

QByteArray traceText()
{
    // Before the first trace is written there is no file, and the empty result gives a starting
    // size of 0.
    QFile file(traceFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyFile(const char *from, const QString &to)
{
    // QFile::copy does not overwrite, so an older copy has to go first.
    QFile::remove(to);
    return QFile::copy(QString::fromLocal8Bit(from), to);
}

// The texts of the log's rows, depth first, each group's children after its own text.
void collectRows(Q3ListViewItem *row, QStringList &texts)
{
    for (; row; row = row->nextSibling()) {
        if (auto *item = dynamic_cast<BuildLogItem *>(row))
            texts << item->message();
        collectRows(row->firstChild(), texts);
    }
}

QStringList logRows(BuildLog *log)
{
    QStringList texts;
    collectRows(log->listView()->firstChild(), texts);
    return texts;
}

// The tests use the positions in this list: Fake is 0, Missing 1, NoEntry 2, Null 3, Outside 4 and
// Second 5. Adding or moving an entry changes those indexes and the count that SetUp checks. Fake
// and Second name the same library file, the first one through a macro.
constexpr const char providerList[] = R"xml(<?xml version="1.0"?>
<providers>
  <provider name="Fake" dll="$(FakeLibrary)" repositoryname="repository" browse="Browse">
    <property name="Fake/Tool" type="FileName" default="$(AtriumDir)/bin/tool"/>
    <property name="Fake/Mode" type="String" default="$(AtriumDir)"/>
  </provider>
  <provider name="Missing" dll="libmissingprovider.so"/>
  <provider name="NoEntry" dll="libnoentryprovider.so"/>
  <provider name="Null" dll="libnullprovider.so"/>
  <provider name="Outside" dll="../outside/libfakeprovider.so"/>
  <provider name="Second" dll="libfakeprovider.so">
    <property name="Fake/Probe" type="String" default="yes"/>
  </provider>
</providers>
)xml";

// An installation folder with the test's provider libraries in its "bin" folder (and one
// beside it, which must not be loaded), listed by its provider list.
class ProviderLoadingTest : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown still runs, possibly with system
    // and settings still null.
    void SetUp() override
    {
        // Called for its side effect: the trace file must be set before anything writes a trace.
        traceFileName();
        ASSERT_TRUE(folder.isValid());
        setRootUserDirectory(folder.path() + QStringLiteral("/user"));
        installation = folder.path() + QStringLiteral("/install");
        const QString bin = installation + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(installation + QStringLiteral("/outside")));
        ASSERT_TRUE(copyFile(FAKE_PROVIDER_LIBRARY, bin + QStringLiteral("/libfakeprovider.so")));
        ASSERT_TRUE(copyFile(FAKE_PROVIDER_LIBRARY, installation + QStringLiteral("/outside/libfakeprovider.so")));
        ASSERT_TRUE(copyFile(NULL_PROVIDER_LIBRARY, bin + QStringLiteral("/libnullprovider.so")));
        ASSERT_TRUE(copyFile(NO_ENTRY_PROVIDER_LIBRARY, bin + QStringLiteral("/libnoentryprovider.so")));
        QFile list(bin + QStringLiteral("/scproviders.xml"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // The array's size counts the closing null character, which does not belong in the file.
        ASSERT_EQ(list.write(providerList), qint64(sizeof providerList - 1));
        list.close();

        macros.defineSystemMacro(QStringLiteral("AtriumDir"), installation, QString());
        macros.defineSystemMacro(QStringLiteral("FakeLibrary"), QStringLiteral("libfakeprovider.so"), QString());
        // The macros must be in place before the providers load, because the library name and the
        // default of "Fake/Tool" are expanded from them.
        PropertyClassList::setGlobal(&macros);
        settings = std::make_unique<EnvironmentSettings>(false);
        system = std::make_unique<SourceCodeControlSystem>();
        loadSourceControlProviders(system->providers(), *settings, installation);
        ASSERT_EQ(system->providers().size(), 6);
    }
    void TearDown() override
    {
        // The system goes before the settings that its provider entries were loaded with, and the
        // global pointer is cleared while the macros it points to still exist.
        system.reset();
        settings.reset();
        PropertyClassList::setGlobal(nullptr);
        setRootUserDirectory(QString());
    }

    // Not checked: the index must be 0 to 5.
    SourceControlProvider &entry(int index) { return system->providers()[index]; }
    // Loads the list and makes the first provider current.
    void loadFake()
    {
        // A failed assertion in this helper leaves only the helper, and the calling test goes on
        // without a current provider.
        system->loadProviders(installation);
        ASSERT_NE(SourceCodeControlSystem::provider(entry(0)), nullptr);
        system->setCurrentProvider(&entry(0));
    }

    // Declared first and so destroyed last, after the objects that use files in it.
    QTemporaryDir folder;
    QString installation;
    PropertyClassList macros;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<SourceCodeControlSystem> system;
};

TEST_F(ProviderLoadingTest, LoadsTheProviderAndListsItsExtras)
{
    // Loading alone makes no provider current, so there is no interface and there are no extras
    // until setCurrentProvider is called.
    system->loadProviders(installation);
    EXPECT_EQ(system->currentProvider(), nullptr);
    EXPECT_EQ(SourceCodeControlSystem::currentProviderInterface(), nullptr);
    EXPECT_TRUE(system->extras().isEmpty());
    ASSERT_NE(SourceCodeControlSystem::provider(entry(0)), nullptr);

    system->setCurrentProvider(&entry(0));
    EXPECT_EQ(system->currentProvider(), &entry(0));
    EXPECT_EQ(SourceCodeControlSystem::currentProviderInterface(), SourceCodeControlSystem::provider(entry(0)));
    // The options in declaration order; only the file name has its macros expanded.
    EXPECT_EQ(system->extras(), (QStringList{QStringLiteral("Pull"), QStringLiteral("Broken"),
                                             QStringLiteral("Fake/Tool=") + installation + QStringLiteral("/bin/tool"),
                                             QStringLiteral("Fake/Mode=$(AtriumDir)")}));
    // The interface is reached through a static function, so it has to be taken back when no
    // provider is current.
    system->setCurrentProvider(nullptr);
    EXPECT_EQ(SourceCodeControlSystem::currentProviderInterface(), nullptr);
}

TEST_F(ProviderLoadingTest, LibrariesThatGiveNoProviderAreSkippedAndTraced)
{
    // Earlier tests may have written to the same file, so only the text after this size is
    // examined.
    const QByteArray before = traceText();
    system->loadProviders(installation);
    const QByteArray added = traceText().mid(before.size());
    struct Case
    {
        int index;
        // Whether the entry still holds its library object after the failure. Of these four only
        // NoEntry does; the others are left with null.
        bool libraryKept;
        const char *trace;
    } cases[] = {
        {1, false, "source-control provider Missing: cannot open "},
        {2, true, "source-control provider NoEntry: "},
        {3, false, "source-control provider Null: "},
        {4, false, "source-control provider Outside: library \"../outside/libfakeprovider.so\" is not in the "
                   "installation's bin folder"},
    };
    // The traces are searched for as parts of the text, since what follows "cannot open " depends
    // on the system.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trace);
        EXPECT_EQ(SourceCodeControlSystem::provider(entry(c.index)), nullptr);
        EXPECT_EQ(entry(c.index).library != nullptr, c.libraryKept);
        EXPECT_TRUE(added.contains(c.trace)) << added.constData();
    }
    EXPECT_TRUE(added.contains("libnoentryprovider.so has no AllocateSourceCodeControlSystemInterface"));
    EXPECT_TRUE(added.contains("libnullprovider.so made no provider"));
    // The entries after the failures still load.
    EXPECT_NE(SourceCodeControlSystem::provider(entry(0)), nullptr);
    EXPECT_NE(SourceCodeControlSystem::provider(entry(5)), nullptr);
}

// Entries 1 to 4 have no provider and are passed over. Entries 0 and 5 come from the same library,
// yet each has its own object, so the "Fake/Probe" option given to Second does not make Fake
// accept.
TEST_F(ProviderLoadingTest, FindProviderTakesTheFirstThatHandlesTheDirectory)
{
    system->loadProviders(installation);
    SourceControlRepository repository;
    // The first provider declines; the second was told to accept.
    EXPECT_EQ(system->findProvider(QStringLiteral("/work/project"), repository), &entry(5));
    EXPECT_EQ(repository.repositoryDirectory, "/work/project");
    // Finding a provider does not make it current.
    EXPECT_EQ(system->currentProvider(), nullptr);
}

TEST_F(ProviderLoadingTest, ChangedSettingReachesTheProviderAsTyped)
{
    loadFake();
    EnvironmentPropertyValue *tool = entry(0).options.at(0);
    ASSERT_NE(tool, nullptr);
    tool->setValue(QStringLiteral("$(AtriumDir)/other"));
    // A name that belongs to none of the options must send nothing; a stray call would show in the
    // size checked below.
    system->settingChanged(QStringLiteral("Fake/Unknown"));
    system->settingChanged(QStringLiteral("Fake/Tool"));
    const QStringList extras = system->extras();
    // Unlike the default at load time, the changed value arrives with its macro unexpanded.
    EXPECT_EQ(extras.count(QStringLiteral("Fake/Tool=$(AtriumDir)/other")), 1) << extras.join(u'|').toStdString();
    // "Pull", "Broken", the two options from loading and the one change make five.
    EXPECT_EQ(extras.size(), 5);

    // The service passes the program's setting changes on.
    EnvironmentSettings::setInstance(settings.get());
    {
        // The service lives only in this block, so it is gone before the settings instance is
        // cleared. Here nobody calls settingChanged by hand; setting the value is enough, and a
        // count of one shows that it was sent just once.
        SourceControl service(system.get());
        tool->setValue(QStringLiteral("/opt/tool"));
    }
    EnvironmentSettings::setInstance(nullptr);
    EXPECT_EQ(system->extras().count(QStringLiteral("Fake/Tool=/opt/tool")), 1) << system->extras().join(u'|').toStdString();
}

TEST(SourceCodeControlSystemCommands, RunsCommandsAndKeepsEachChannelsLines)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SourceCodeControlSystem system;
    EXPECT_TRUE(system.getOutput().empty());
    EXPECT_TRUE(system.getErrorOutput().empty());

    const QByteArray directory = QFile::encodeName(folder.path());
    // The exit status comes back as the result, and each channel keeps its own lines without their
    // line ends.
    EXPECT_EQ(system.runCommand({"sh", "-c", "pwd; echo two; echo oops >&2; exit 2"}, directory.constData()), 2);
    std::list<const char *> output = system.getOutput();
    ASSERT_EQ(output.size(), 2u);
    // Both paths are made canonical, because the temporary folder may be reached through a
    // symbolic link and pwd may print the other spelling.
    EXPECT_EQ(QFile::encodeName(QDir(QString::fromLocal8Bit(output.front())).canonicalPath()),
              QFile::encodeName(QDir(folder.path()).canonicalPath()));
    EXPECT_STREQ(output.back(), "two");
    ASSERT_EQ(system.getErrorOutput().size(), 1u);
    EXPECT_STREQ(system.getErrorOutput().front(), "oops");

    // A command that prints nothing leaves no lines of the one before.
    EXPECT_EQ(system.runCommand({"true"}, nullptr), 0);
    EXPECT_TRUE(system.getOutput().empty());
    EXPECT_TRUE(system.getErrorOutput().empty());

    // An empty command and a program that cannot be found both give a status other than 0, so a
    // caller can test for 0 alone.
    EXPECT_NE(system.runCommand({}, nullptr), 0);
    EXPECT_NE(system.runCommand({"no-such-program-for-the-provider-tests"}, ""), 0);
    // Without a log to echo into nothing was queued.
    EXPECT_TRUE(system.takeMessages().isEmpty());
}

TEST(SourceCodeControlSystemCommands, EchoesCommandsOnlyWhileTheLogHasAGroup)
{
    SourceCodeControlSystem system;
    bool groupOpen = false;
    // The test captures the flag by reference, so each case below switches the echo by assigning
    // groupOpen.
    system.setEchoTest([&groupOpen] { return groupOpen; });
    struct Case
    {
        bool open;
        const char *directory;
        QStringList echo;
    } cases[] = {
        {false, "/tmp", {}},
        {true, "/tmp", {QStringLiteral("cd /tmp"), QStringLiteral("echo a b")}},
        {true, "", {QStringLiteral("echo a b")}},
        {true, nullptr, {QStringLiteral("echo a b")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directory ? c.directory : "(null)");
        groupOpen = c.open;
        EXPECT_EQ(system.runCommand({"echo", "a", "b"}, c.directory), 0);
        // Taking the messages also empties the queue; otherwise the third case would still see the
        // two lines of the second.
        EXPECT_EQ(system.takeMessages(), c.echo);
    }
}

// The service with its failure box answered by the test.
class RecordingSourceControl : public SourceControl
{
public:
    using SourceControl::SourceControl;
    // Two entries for each failure, the heading and then the text.
    QStringList failures;

protected:
    void reportFailure(const QString &heading, const QString &text) override { failures << heading << text; }
};

// Follows an extra from the service through the provider and back into the log. The provider's
// commands are echoed because the service has a group open while the extra runs, and hasOpenGroup
// shows that it is closed afterwards.
TEST_F(ProviderLoadingTest, ExtraCommandsLogTheirLinesAndReportFailures)
{
    loadFake();
    RecordingSourceControl service(system.get());
    EXPECT_EQ(SourceControl::instance(), &service);

    EXPECT_TRUE(service.runExtra(QStringLiteral("Pull")));
    EXPECT_TRUE(service.failures.isEmpty());
    EXPECT_FALSE(service.hasOpenGroup());

    EXPECT_FALSE(service.runExtra(QStringLiteral("Broken")));
    // The report joins the provider's last error command and its last error. The exit status 3
    // does not appear.
    EXPECT_EQ(service.failures, (QStringList{QStringLiteral("Broken failed"),
                                             QStringLiteral("Command:\n\nsh -c exit\n\nReturned:\n\nno remote")}));
    // "Pull" ran in a folder and so has a "cd" row, while "Broken" passed null and has none. The
    // line "no remote" is missing here because the provider kept it as its error text and did not
    // log it.
    EXPECT_EQ(logRows(service.log()),
              (QStringList{QStringLiteral("Running Pull command "), QStringLiteral("cd /tmp"),
                           QStringLiteral("echo pulled main"), QStringLiteral("pulled main"),
                           QStringLiteral("Running Broken command "),
                           QStringLiteral("sh -c echo no remote >&2; exit 3")}));
    // The service has moved all queued echo lines into the log.
    EXPECT_TRUE(system->takeMessages().isEmpty());

    // Without a current provider the extra fails with empty texts.
    system->setCurrentProvider(nullptr);
    // The list keeps growing over the test, so the entries of "Broken" are dropped before the next
    // comparison.
    service.failures.clear();
    EXPECT_FALSE(service.runExtra(QStringLiteral("Pull")));
    EXPECT_EQ(service.failures, (QStringList{QStringLiteral("Pull failed"),
                                             QStringLiteral("Command:\n\n\n\nReturned:\n\n")}));
}

} // namespace

// The support report: the installation's manifest and the packages checked against their
// CRC-32 records, the options that differ from their defaults, and the report as Help >
// Support Report shows it (or, cancelled, does not).
#include "editor/CodeEdit.h"
#include "packages/PackageSystem.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumStringProvider.h"
#include "shell/AtriumWindow.h"
#include "shell/StringProvider.h"
#include "shell/SupportReport.h"
#include "shell/tests/InstalledEnvironment.h"
#include "shell/tests/ShellTestSupport.h"
#include "testsupport/ReferenceCrc32.h"
#include "widgets/AtriumProgressDialog.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// Creates the folders on the way and reports success only when the whole array was written. The
// flush belongs to the result, because a full disk may show up only when the buffer is emptied.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Lower-case hexadecimal without padding or a 0x prefix. The manifests below add the prefix or
// leave it out, as the case needs.
QString crcText(const QByteArray &bytes)
{
    return QString::number(bitwiseCrc(bytes), 16);
}

// The first line that starts with the prefix; "(none)" when no line does.
QString lineStartingWith(const QString &report, const QString &prefix)
{
    // The match is on the start of the line, so "System Files:" does not pick up the heading
    // "Modified System Files".
    for (const QString &line : report.split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line;
    return QStringLiteral("(none)");
}

// The lines of a section between its underline and the blank line that ends it.
QStringList sectionLines(const QString &report, const QString &title)
{
    // The title must be a whole line. With the title at index 4, the underline is at 5 and the
    // body starts at 6, running to the next empty line or the end of the text.
    const QStringList lines = report.split(QLatin1Char('\n'));
    const int at = lines.indexOf(title);
    // A missing section gives a marker instead of an empty list, so a test can tell it from a
    // section without lines.
    if (at < 0)
        return {QStringLiteral("(no section)")};
    QStringList body;
    for (int i = at + 2; i < lines.size() && !lines[i].isEmpty(); ++i)
        body.append(lines[i]);
    return body;
}

// Gives each test a temporary folder with its own user directory and an opened environment. A test
// writes files or options, calls gathered() to run the checks, and passes the result to written()
// to get the text. The report keeps what it gathered, so a later change shows up only in a new
// report.
class SupportReportTest : public ::testing::Test
{
protected:
    // The user directory is redirected before the environment opens, so that settings read or
    // written while opening stay in the temporary folder. The ASSERTs end the set-up at the first
    // failure, and the test body is then not run.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setRootUserDirectory(folder.filePath(QStringLiteral("user")));
        ASSERT_TRUE(installed.open());
    }
    void TearDown() override
    {
        // Take-down goes in the reverse order of use: the window first, while the environment it
        // works with is still open, then the environment, and the user directory last.
        window.reset();
        installed.close();
        setRootUserDirectory(QString());
    }

    void set(const char *key, const QString &value) { installed.set(key, value); }

    // Only the path is made here. The folder itself appears when a test writes a file below it, so
    // by default a report finds no manifest.
    QString installation() const { return folder.filePath(QStringLiteral("install")); }

    // The report of the checks alone, gathered without cancelling.
    std::unique_ptr<SupportReport> gathered(QList<PackageSystemPackageInfo> packages = {})
    {
        // The callback answers true at each step, which lets gathering run to its end. A failure
        // is recorded but the report is still returned, so callers need no null check.
        auto report = std::make_unique<SupportReport>(installation(), settings.get(), std::move(packages));
        EXPECT_TRUE(report->gather([](int) { return true; }));
        return report;
    }

    // Solution and dump files are arguments of writing, not of gathering, so one gathered report
    // can be written several times with different ones. The stream buffers its output, and without
    // the flush the returned text could be cut short.
    QString written(const SupportReport &report, const SupportReportSolution &solution = {},
                    const QStringList &dumps = {})
    {
        QString text;
        QTextStream stream(&text, QIODevice::WriteOnly);
        report.write(stream, solution, dumps);
        stream.flush();
        return text;
    }

    // Members are destroyed in reverse order, so the folder is removed after the rest. The two
    // references must follow installed, which they point into. The one to settings refers to the
    // smart pointer itself, so it sees whatever pointer is held at the time of use.
    QTemporaryDir folder;
    InstalledEnvironment installed;
    GUIBuilder &builder = installed.builder;
    std::unique_ptr<EnvironmentSettings> &settings = installed.settings;
    std::unique_ptr<AtriumWindow> window;
};

} // namespace

TEST_F(SupportReportTest, HexadecimalValuesHaveEightUpperCaseDigits)
{
    // Short values are padded with zeros on the left: 0x1F has two digits and gets six zeros.
    EXPECT_EQ(SupportReport::hex8(0x1F), QStringLiteral("0000001F"));
    EXPECT_EQ(SupportReport::hex8(0xDEADBEEF), QStringLiteral("DEADBEEF"));
    EXPECT_EQ(SupportReport::hex8(0), QStringLiteral("00000000"));
}

TEST_F(SupportReportTest, ManifestStatusNamesWhatIsWrongWithTheManifest)
{
    // The last two cases are well-formed XML without a usable entry. Their status is empty,
    // neither "OK" nor an error, since no file was compared.
    struct Case {
        const char *name;
        const char *manifest; // null: no file
        const char *status;
    } cases[] = {
        {"no manifest", nullptr, "NO MANIFEST FILE"},
        {"not XML", "<files><file file_name=", "ERROR IN MANIFEST"},
        {"no file elements", "<Tessaly_Manifest><other/></Tessaly_Manifest>", ""},
        {"only nameless entries", "<m><file crc32=\"0x1\"/><file file_name=\"\"/></m>", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote, so each case sees its own manifest or none.
        QDir(installation()).removeRecursively();
        if (c.manifest) {
            ASSERT_TRUE(writeBytes(installation() + "/bin/manifest.xml", c.manifest));
        }
        const auto report = gathered();
        EXPECT_EQ(report->systemFilesStatus(), QString::fromLatin1(c.status));
        EXPECT_TRUE(report->systemFileLines().isEmpty());
        const QString text = written(*report);
        // The label is written even for an empty status, and the line then ends in the blank after
        // the colon.
        EXPECT_EQ(lineStartingWith(text, "System Files:"), QStringLiteral("System Files: ") + c.status);
        EXPECT_FALSE(text.contains(QStringLiteral("Modified System Files")));
    }
}

TEST_F(SupportReportTest, ManifestEntriesReportEveryFileThatDoesNotMatch)
{
    const QByteArray same = "unchanged contents\n";
    const QByteArray edited = "edited contents\n";
    ASSERT_TRUE(writeBytes(installation() + "/bin/same.txt", same));
    ASSERT_TRUE(writeBytes(installation() + "/lib/edited.txt", edited));
    ASSERT_TRUE(writeBytes(installation() + "/lib/locked.txt", same));
    ASSERT_TRUE(QFile::setPermissions(installation() + "/lib/locked.txt", QFileDevice::Permissions()));
    // Tries the lock instead of trusting it, because a process run as root can open the file
    // despite the missing permissions.
    const bool lockHolds = !QFile(installation() + "/lib/locked.txt").open(QIODevice::ReadOnly);
    // The first entry is nested in a group and the others are not, so entries must be found at
    // different depths. A single arg() call fills both %1 places, giving same.txt and locked.txt
    // the same checksum.
    const QString manifest = QStringLiteral("<Tessaly_Manifest><group>"
                                            "<file file_name=\"bin/same.txt\" crc32=\"0x%1\"/></group>"
                                            "<file file_name=\"lib/edited.txt\" crc32=\"0x1f\"/>"
                                            "<file file_name=\"lib/none.txt\" crc32=\"0x1\"/>"
                                            "<file file_name=\"lib/nocrc.txt\" crc32=\"\"/>"
                                            "<file file_name=\"lib/bad.txt\" crc32=\"xyz\"/>"
                                            "<file file_name=\"lib/locked.txt\" crc32=\"0x%1\"/>"
                                            "</Tessaly_Manifest>")
                                 .arg(crcText(same));
    ASSERT_TRUE(writeBytes(installation() + "/bin/manifest.xml", manifest.toUtf8()));

    const auto report = gathered();
    // The lines follow the order of the manifest, and the matching same.txt has none. The recorded
    // 0x1f comes back as 0x0000001F, so the value is parsed and formatted anew, not copied from
    // the file.
    QStringList expected{
        QStringLiteral("lib/edited.txt: MODIFIED (read 0x") + SupportReport::hex8(bitwiseCrc(edited))
            + QStringLiteral(" expected 0x0000001F)"),
        QStringLiteral("lib/none.txt: MISSING"),
        QStringLiteral("lib/nocrc.txt: NO CRC-32 IN MANIFEST"),
        QStringLiteral("lib/bad.txt: INVALID CRC-32 IN MANIFEST"),
    };
    // Root reads every file, so the unreadable case holds only for ordinary users.
    if (lockHolds)
        expected.append(QStringLiteral("lib/locked.txt: UNREADABLE"));
    EXPECT_EQ(report->systemFileLines(), expected);
    EXPECT_EQ(report->systemFilesStatus(), QStringLiteral("MODIFIED"));
    const QString text = written(*report);
    EXPECT_EQ(lineStartingWith(text, "System Files:"), QStringLiteral("System Files: MODIFIED"));
    EXPECT_EQ(sectionLines(text, "Modified System Files"), expected);
    EXPECT_TRUE(text.contains(QStringLiteral("Modified System Files\n-------------------------\n")));
    // The permissions come back before the folder is cleared, so the locked file does not get in
    // the way of the next step.
    QFile::setPermissions(installation() + "/lib/locked.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Once the edited file is put back, every entry that can match does.
    QDir(installation()).removeRecursively();
    // The new manifest names only the matching file, and its checksum has no 0x prefix. Both
    // spellings must therefore be read as hexadecimal.
    ASSERT_TRUE(writeBytes(installation() + "/bin/same.txt", same));
    ASSERT_TRUE(writeBytes(installation() + "/bin/manifest.xml",
                           QStringLiteral("<m><file file_name=\"bin/same.txt\" crc32=\"%1\"/></m>")
                               .arg(crcText(same))
                               .toUtf8()));
    EXPECT_EQ(gathered()->systemFilesStatus(), QStringLiteral("OK"));
}

TEST_F(SupportReportTest, OptionsThatDifferFromTheirDefaultsAreListed)
{
    // A fresh environment should list nothing. What it does list is kept, so that the later
    // comparison concerns the two changed options alone even when this check fails.
    const QStringList fresh = gathered()->optionLines();
    EXPECT_TRUE(fresh.isEmpty()) << fresh.join(QLatin1Char('\n')).toStdString();
    set("Environment/Debugger/Maximum Backtrace Calls", QStringLiteral("7"));
    set("Environment/Internet/HTTP Proxy Server", QStringLiteral("proxy.example"));
    auto report = gathered();
    // The report names options differently from their keys: the key "Environment/Debugger/Maximum
    // Backtrace Calls" is listed under "Debug > Display", and "HTTP Proxy Server" as "HTTP Proxy
    // Host". Whoever renames a label has to change these expected lines, not the keys.
    QStringList lines = report->optionLines();
    for (const QString &line : fresh)
        lines.removeOne(line);
    // An empty default gets no default part.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Debug > Display > Maximum Backtrace Calls: 7 (default value is 100)"),
                                  QStringLiteral("Environment > Internet > HTTP Proxy Host: proxy.example")}));
    const QString text = written(*report);
    EXPECT_EQ(lineStartingWith(text, "Environment Options:"), QStringLiteral("Environment Options: MODIFIED"));
    // The written section must hold the same lines in the same order as optionLines(), including
    // any that a fresh environment has.
    EXPECT_EQ(sectionLines(text, "Modified Environment Options"), report->optionLines());
    EXPECT_TRUE(text.contains(QStringLiteral("Modified Environment Options\n-----------------------------\n")));

    // Put back to the defaults, they are no longer listed.
    set("Environment/Debugger/Maximum Backtrace Calls", QStringLiteral("100"));
    set("Environment/Internet/HTTP Proxy Server", QString());
    report = gathered();
    EXPECT_EQ(report->optionLines(), fresh);
    // The overview can say OK only when no option differs, so this is checked only if the baseline
    // was empty.
    if (fresh.isEmpty()) {
        EXPECT_EQ(lineStartingWith(written(*report), "Environment Options:"),
                  QStringLiteral("Environment Options: OK"));
    }
}

TEST_F(SupportReportTest, SecretsInSettingsNeverReachTheReport)
{
    // The free entries that pages keep are an internal setting, never listed.
    const QString secret = QStringLiteral("hunter2-secret-value");
    // Stored through the free-entry call, not through a setting of its own. The comparison at the
    // end of the test allows one listed option, so this entry may not appear there even by name.
    settings->setUserSettingEntry(QStringLiteral("login"), secret);
    // A setting that holds a password is listed as changed, without its value.
    EnvironmentPropertyValue *password = settings->createSetting(std::make_unique<PropertyClass>(
        QStringLiteral("Environment/Internet/Proxy Password"), PropertyClass::String, QStringLiteral("Environment"),
        QStringLiteral("Internet"), QStringLiteral("Proxy Password"), QString(), QString(), 0));
    ASSERT_NE(password, nullptr);
    // The setting is registered under the page name that its line later shows. Its default is
    // empty, so the value set next counts as a difference and the option must be listed.
    settings->registerSetting(QStringLiteral("Environment"), password);
    password->setValue(QStringLiteral("hunter3-password"));
    // An ordinary proxy option must not count as secret, or its value would be hidden from the
    // report too.
    EXPECT_FALSE(SupportReport::isSecretSetting(QStringLiteral("Environment/Internet/HTTP Proxy Server")));

    const QString text = written(*gathered());
    // The whole text is searched, not just the options section. For the password the search uses
    // only its first part, so a shortened value would be found as well.
    EXPECT_FALSE(text.contains(secret));
    EXPECT_FALSE(text.contains(QStringLiteral("hunter3")));
    EXPECT_EQ(sectionLines(text, "Modified Environment Options"),
              QStringList{QStringLiteral("Environment > Internet > Proxy Password: (not shown)")});
}

TEST_F(SupportReportTest, PackagesAreCheckedAgainstTheirInstalledFiles)
{
    const QByteArray header = "#define BOARD 1\n";
    const QString root = folder.filePath(QStringLiteral("packages"));
    ASSERT_TRUE(writeBytes(root + "/board/include/board.h", header));
    ASSERT_TRUE(writeBytes(root + "/board/board_package.xml", "<changed/>"));
    ASSERT_TRUE(writeBytes(root + "/edited/src/start.s", "changed\n"));
    using File = PackageSystemPackageInfo::InstalledFile;
    // The second entry has no version, folder or files and counts as not installed, although its
    // flag is true. For the third entry the same flag produces "(NOT LATEST VERSION)".
    QList<PackageSystemPackageInfo> packages{
        {QStringLiteral("Board"), QStringLiteral("1.02a"), false, root + "/board",
         {File{QStringLiteral("include/board.h"), bitwiseCrc(header)},
          // Its own description changes on installation and is never counted.
          File{QStringLiteral("board_package.xml"), 0x1234}}},
        {QStringLiteral("Not Installed"), QString(), true, QString(), {}},
        {QStringLiteral("Edited"), QStringLiteral("3.10b"), true, root + "/edited",
         {File{QStringLiteral("src/start.s"), 0x1F}, File{QStringLiteral("src/gone.s"), 0x1}}},
    };
    const auto report = gathered(packages);
    EXPECT_EQ(report->installedPackageCount(), 2);
    // A package gets one line, followed by indented lines for the files that do not match. Board
    // has none, while Edited has one file whose checksum differs from 0x1F and one that was never
    // written.
    const QStringList expected{
        QStringLiteral("Board version 1.02a: OK"),
        QStringLiteral("Edited version 3.10b (NOT LATEST VERSION): MODIFIED"),
        QStringLiteral("  src/start.s: MODIFIED (read 0x") + SupportReport::hex8(bitwiseCrc("changed\n"))
            + QStringLiteral(" expected 0x0000001F)"),
        QStringLiteral("  src/gone.s: MISSING"),
    };
    EXPECT_EQ(report->packageLines(), expected);
    const QString text = written(*report);
    EXPECT_EQ(lineStartingWith(text, "Installed Packages:"), QStringLiteral("Installed Packages: 2"));
    EXPECT_EQ(sectionLines(text, "Installed Packages"), expected);

    // Without installed packages there is no section.
    const QString none = written(*gathered({packages[1]}));
    // The list can be used again, because gathered() takes its argument by value and moves from
    // its own copy.
    EXPECT_EQ(lineStartingWith(none, "Installed Packages:"), QStringLiteral("Installed Packages: 0"));
    EXPECT_EQ(sectionLines(none, "Installed Packages"), QStringList{QStringLiteral("(no section)")});
}

TEST_F(SupportReportTest, OverviewFollowsTheSolutionAndTheDumpFiles)
{
    const auto report = gathered();
    const QString plain = written(*report);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Overview\n--------\nVersion: ")));
    EXPECT_EQ(lineStartingWith(plain, "Current Solution:"), QStringLiteral("Current Solution: NO SOLUTION LOADED"));
    EXPECT_FALSE(plain.contains(QStringLiteral("Active Project")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Build Command Lines")));
    EXPECT_EQ(lineStartingWith(plain, "Dump Files:"), QStringLiteral("Dump Files: 0"));
    // The expected text is 16 characters long, so the comparison stops after the "x" and leaves
    // the rest of the processor name open.
    EXPECT_EQ(lineStartingWith(plain, "Variant:").left(16), QStringLiteral("Variant: Linux x"));

    SupportReportSolution solution;
    // A solution with a path but without an active project is a state of its own: the
    // configuration is shown, the project line says that none is selected, and there are no
    // command lines.
    solution.solutionPath = QStringLiteral("/p/Hello.qoProject");
    solution.buildConfiguration = QStringLiteral("Debug");
    const QString noProject = written(*report, solution);
    EXPECT_EQ(lineStartingWith(noProject, "Active Project:"),
              QStringLiteral("Active Project: NO ACTIVE PROJECT SELECTED"));
    EXPECT_EQ(lineStartingWith(noProject, "Active Build Configuration:"),
              QStringLiteral("Active Build Configuration: Debug"));
    EXPECT_FALSE(noProject.contains(QStringLiteral("Build Command Lines")));

    solution.hasActiveProject = true;
    solution.activeProject = QStringLiteral("Hello");
    solution.targetProcessor = QStringLiteral("RV32IMAC");
    solution.buildCommandLines = QStringList{QStringLiteral("cc -c a.c"), QStringLiteral("ld a.o")};
    const QStringList dumps{QStringLiteral("2026-01-02 10:00:00  100  /d/one.dmp")};
    const QString full = written(*report, solution, dumps);
    EXPECT_EQ(lineStartingWith(full, "Target Processor:"), QStringLiteral("Target Processor: RV32IMAC"));
    EXPECT_EQ(lineStartingWith(full, "Dump Files:"), QStringLiteral("Dump Files: 1"));
    EXPECT_EQ(sectionLines(full, "Dump Files"), dumps);
    // Checking the end of the text also fixes the order: the command lines are the last section,
    // and they too are closed by a blank line, which sectionLines() relies on.
    EXPECT_TRUE(full.endsWith(QStringLiteral("Build Command Lines\n-------------------\ncc -c a.c\nld a.o\n\n")));
}

TEST_F(SupportReportTest, HelpSupportReportShowsTheReportInANewEditor)
{
    window = std::make_unique<AtriumWindow>();
    window->constructWindow();
    window->createActions();
    set("Environment/Debugger/Maximum Backtrace Calls", QStringLiteral("9"));
    // Starts from state 1, so that the 0 expected at the end can only come from the command.
    window->setState(1);
    const int editorsBefore = window->codeEditors().size();
    // The instance is tested first, so a missing one fails the ASSERT below instead of crashing
    // the test.
    AtriumAction *command =
        Actions::instance() ? Actions::instance()->action(QStringLiteral("HelpSupportReport")) : nullptr;
    ASSERT_NE(command, nullptr);
    // The editors are counted right after this call without processing events, so the command has
    // to gather, write and open the report before it returns.
    command->trigger();
    const QList<CodeEdit *> editors = window->codeEditors();
    ASSERT_EQ(editors.size(), editorsBefore + 1);
    CodeEdit *report = editors.last();
    EXPECT_TRUE(report->windowTitle().startsWith(QStringLiteral("Report")));
    EXPECT_TRUE(report->windowTitle().endsWith(QStringLiteral(".txt")));
    const QString text = report->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Overview\n")));
    // Looks for the one line instead of comparing the section, since the window's own set-up may
    // have changed other options.
    EXPECT_TRUE(sectionLines(text, "Modified Environment Options")
                    .contains(QStringLiteral("Debug > Display > Maximum Backtrace Calls: 9 (default value is 100)")));
    EXPECT_EQ(window->state(), 0);
}

TEST_F(SupportReportTest, CancellingLeavesNoEditorAndNoPartialReport)
{
    window = std::make_unique<AtriumWindow>();
    window->constructWindow();
    window->setState(1);
    const int editorsBefore = window->codeEditors().size();
    // The dialog's first look at pending events presses Cancel.
    bool pressed = false;
    // A zero timer fires the next time events are processed, which happens inside
    // writeSupportReport() while its dialog exists. If no dialog is found at that moment, pressed
    // stays false and the test fails instead of passing without a cancel.
    QTimer::singleShot(0, window.get(), [&] {
        if (auto *progress = window->findChild<AtriumProgressDialog *>()) {
            progress->cancelClicked();
            pressed = true;
        }
    });
    QString text;
    QTextStream stream(&text, QIODevice::WriteOnly);
    EXPECT_FALSE(window->writeSupportReport(stream));
    stream.flush();
    EXPECT_TRUE(pressed);
    // Not even the overview may have been written, so output has to wait until gathering has
    // finished.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(window->findChild<AtriumProgressDialog *>(), nullptr);

    // The first timer fired once and is spent, so the second run needs its own. This time the
    // cancel goes through the menu handler.
    QTimer::singleShot(0, window.get(), [&] {
        if (auto *progress = window->findChild<AtriumProgressDialog *>())
            progress->cancelClicked();
    });
    window->helpSupportReportClicked();
    EXPECT_EQ(window->codeEditors().size(), editorsBefore);
    // The state stays at 1, whereas a finished report leaves it at 0. A cancelled command must not
    // move the user elsewhere.
    EXPECT_EQ(window->state(), 1);
}

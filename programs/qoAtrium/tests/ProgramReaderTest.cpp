// The product window's reader of the active project's program, built by the packaged RISC-V
// toolchain, and the window call-backs the debuggers forward to the main window.
#include "DockWindowFactory.h"
#include "SampleProject.h"

#include "debug/ElfDwarfProgramObjectFile.h"
#include "debug/GDBMeridixDebugger.h"
#include "debug/SymbolInformation.h"
#include "navigation/HistoryManager.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "projectui/ProjectWindow.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "shell/AtriumStringProvider.h"
#include "shell/GUIBuilder.h"
#include "shell/StringProvider.h"
#include "shell/tests/InstalledEnvironment.h"
#include "testsupport/ProgramRun.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumStatusBar.h"
#include "zezar/MeridixZEZARDebugger.h"
#include "zezar/ZEZARMeridixWindow.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Succeeds only when the open, a full-length write and the flush all succeed. QFile buffers its
// output, so without the flush a failed write could stay unseen until the file object is
// destroyed. The target's folder must already exist, since opening a file does not create it.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The program is linked without start files, so it brings its own `_start` and ends in an endless
// loop, having nothing to return to. `noinline` keeps `twice` a function of its own at -O1, and
// `counter` is the symbol the tests look up.
const char programSource[] = "int counter = 7;\n"
                             "int __attribute__((noinline)) twice(int v) { return v * 2; }\n"
                             "void _start(void) { counter = twice(counter); for (;;) {} }\n";

// What the window made and freed, kept by the test so that it outlives the window.
struct ReaderLedger
{
    // Levels in the order they were asked for, including requests that gave no reader.
    QList<int> madeLevels;
    // Readers made and not yet deleted. Null results are left out.
    QSet<ObjectFileInterface *> live;
    int freed = 0;
};

// The product window with the active project's program named by the test.
class ReaderWindow : public ZEZARMeridixWindow
{
public:
    // Keeps a reference to the ledger, so the ledger must outlive the window.
    ReaderWindow(const QString &templates, ReaderLedger &ledger)
        : ZEZARMeridixWindow(templates)
        , m_ledger(ledger)
    {
    }
    // The release has to happen here. Once this destructor has finished, virtual calls from the
    // base no longer reach the overrides below, and readers freed then would be missing from the
    // ledger.
    ~ReaderWindow() override { releaseObjectFiles(); }

    QString program;
    // Read afresh at each call, so a test can switch programs between two requests by assigning
    // `program`.
    QString activeExecutablePath() override { return program; }
    ObjectFileInterface *newObjectFile(const Path &file, int level) override
    {
        // Recorded before the base class tries the file, so that a failed read still counts as a
        // request. The "not ELF" and "truncated ELF" cases depend on this.
        m_ledger.madeLevels.append(level);
        ObjectFileInterface *reader = ZEZARMeridixWindow::newObjectFile(file, level);
        if (reader)
            m_ledger.live.insert(reader);
        return reader;
    }
    void deleteObjectFile(ObjectFileInterface *reader) override
    {
        // `remove` returns false for a pointer not in the set, so a reader deleted twice, or one
        // that did not come from `newObjectFile`, fails the test.
        EXPECT_TRUE(m_ledger.live.remove(reader));
        ++m_ledger.freed;
        ZEZARMeridixWindow::deleteObjectFile(reader);
    }

private:
    ReaderLedger &m_ledger;
};

class ProgramReaderTest : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown has to cope
    // with a window that was never made.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Moves the user directory into the temporary folder before the environment and the window
        // are set up. TearDown sets it back to an empty path.
        setRootUserDirectory(folder.filePath(QStringLiteral("user")));
        PropertyClassList::setGlobal(&classes);
        // The window is constructed with the path of this file, so it is written first.
        ASSERT_TRUE(writeBytes(templates(), "<projects><project template_name=\"ZEZAR_FLASH_EXE\" "
                                            "project_type=\"Executable\"/></projects>"));
        ASSERT_TRUE(installed.open());
        window = std::make_unique<ReaderWindow>(templates(), ledger);
    }
    void TearDown() override
    {
        // The window goes first, while the environment, the class list and the ledger still exist;
        // its destructor writes to the ledger.
        window.reset();
        installed.close();
        // The global pointer refers to a member of this fixture and would dangle once the test
        // object is gone.
        PropertyClassList::setGlobal(nullptr);
        setRootUserDirectory(QString());
    }

    QString templates() const { return folder.filePath(QStringLiteral("templates.xml")); }

    // The program, compiled and linked with debug information by the packaged toolchain.
    QString buildProgram()
    {
        // A missing compiler fails the test instead of skipping it. ASSERT macros cannot be used
        // in a function that returns a value, so failures are recorded without stopping and an
        // empty path is returned, which the callers must check.
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
        if (gcc.isEmpty()) {
            ADD_FAILURE() << "riscv64-unknown-elf-gcc is not installed";
            return QString();
        }
        const QString source = folder.filePath(QStringLiteral("prog.c"));
        const QString elf = folder.filePath(QStringLiteral("prog.elf"));
        EXPECT_TRUE(writeBytes(source, programSource));
        // `-g` supplies the debug information that level 0 is expected to find. The two `-no`
        // options leave out the standard library and start files, and the text section is placed
        // at 0x80000000.
        const ProgramRun run = runProgram(gcc,
                                          {"-march=rv32imac", "-mabi=ilp32", "-g", "-O1", "-nostdlib", "-nostartfiles",
                                           "-Wl,-Ttext=0x80000000", source, "-o", elf},
                                          folder.path(), 60000);
        // On failure the compiler's own messages become part of the test output.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.exitCode == 0 ? elf : QString();
    }

    void set(const char *key, const QString &value) { installed.set(key, value); }

    QTemporaryDir folder;
    PropertyClassList classes;
    InstalledEnvironment installed;
    // This reference and the next are bound to members of `installed`, so `installed` must stay
    // declared before them.
    GUIBuilder &builder = installed.builder;
    std::unique_ptr<EnvironmentSettings> &settings = installed.settings;
    // Declared before the window, so that it is destroyed after it even if TearDown did not reset
    // the window.
    ReaderLedger ledger;
    std::unique_ptr<ReaderWindow> window;
};

} // namespace

// A lower level asks for more, so 0 is deeper than 1. The requests 1, 1, 0, 1, 0 make only two
// readers: the first at level 1, then one at level 0, which also answers the later request for
// level 1.
TEST_F(ProgramReaderTest, ADeeperRequestMakesANewReaderAndAShallowerOneKeepsTheCachedOne)
{
    window->program = buildProgram();
    ASSERT_FALSE(window->program.isEmpty());

    ObjectFileInterface *shallow = window->activeObjectFile(1);
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(window->activeObjectFile(1), shallow);
    ObjectFileInterface *deep = window->activeObjectFile(0);
    ASSERT_NE(deep, nullptr);
    EXPECT_NE(deep, shallow);
    EXPECT_EQ(window->activeObjectFile(1), deep);
    EXPECT_EQ(window->activeObjectFile(0), deep);
    EXPECT_EQ(ledger.madeLevels, (QList<int>{1, 0}));
    // The replaced reader stays usable for a view that still holds it.
    EXPECT_EQ(ledger.freed, 0);
    EXPECT_NE(shallow->symbolInformation(QStringLiteral("counter")), nullptr);
    EXPECT_EQ(shallow->programPath(), Path(window->program));

    // Frees the current reader and the one it replaced, hence 2. `shallow` and `deep` dangle from
    // here on and must not be used.
    window->releaseObjectFiles();
    EXPECT_EQ(ledger.freed, 2);
    EXPECT_TRUE(ledger.live.isEmpty());
    // The release also emptied the cache, so this request reads the file again, at the level asked
    // for now and not at the deeper one held before.
    EXPECT_NE(window->activeObjectFile(1), nullptr);
    EXPECT_EQ(ledger.madeLevels, (QList<int>{1, 0, 1}));
}

// Calls `newObjectFile` directly, which bypasses the cache; through `activeObjectFile`, the level
// 0 reader of the first case would also answer the second.
TEST_F(ProgramReaderTest, LevelZeroReadsTheDebugInformationAndLevelOneDoesNot)
{
    const QString program = buildProgram();
    ASSERT_FALSE(program.isEmpty());
    struct Case {
        int level;
        bool declared;
    } cases[] = {{0, true}, {1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        ObjectFileInterface *reader = window->newObjectFile(Path(program), c.level);
        ASSERT_NE(reader, nullptr);
        auto *view = dynamic_cast<ElfDwarfProgramObjectFile *>(reader);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->hasDebugInformation(), c.declared);
        EXPECT_GT(reader->codeSize(), 0u);
        std::unique_ptr<SymbolInformation> counter = reader->symbolInformation(QStringLiteral("counter"));
        ASSERT_NE(counter, nullptr);
        // The symbol is found at both levels, but only the debug information ties it to its source
        // file, so the name ends in prog.c at level 0 and not at level 1.
        EXPECT_EQ(counter->fileName().endsWith(QLatin1String("prog.c")), c.declared)
            << counter->fileName().toStdString();
        // This reader never entered the window's cache, so the test hands it back itself.
        window->deleteObjectFile(reader);
    }
}

TEST_F(ProgramReaderTest, NoProgramToReadGivesNoReaderAndKeepsTheCache)
{
    const QString program = buildProgram();
    ASSERT_FALSE(program.isEmpty());
    const QString text = folder.filePath(QStringLiteral("notes.elf"));
    ASSERT_TRUE(writeBytes(text, "this is not an ELF file\n"));
    const QString truncated = folder.filePath(QStringLiteral("cut.elf"));
    QFile whole(program);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // 200 bytes keep the 52-byte header of a 32-bit ELF file, so the file still looks like ELF,
    // while most of what the header points to is cut off.
    ASSERT_TRUE(writeBytes(truncated, whole.read(200)));

    struct Case {
        const char *name;
        QString path;
        bool asked; // the product window was asked to read it
    } cases[] = {
        {"no executable", QString(), false},
        {"missing file", folder.filePath(QStringLiteral("gone.elf")), false},
        {"a folder", folder.path(), false},
        {"not ELF", text, true},
        {"truncated ELF", truncated, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->program = c.path;
        // The direct call at the end of each pass also adds a level, so the list is emptied to
        // count this pass alone.
        ledger.madeLevels.clear();
        EXPECT_EQ(window->activeObjectFile(0), nullptr);
        EXPECT_EQ(ledger.madeLevels.size(), c.asked ? 1 : 0);
        // Asked directly, even the paths that `activeObjectFile` turns away beforehand must give
        // null.
        EXPECT_EQ(window->newObjectFile(Path(c.path), 1), nullptr);
    }

    // With a reader cached, the same requests hand out the cached reader.
    window->program = program;
    // Cached at level 1 on purpose: the requests below ask for level 0, so the cached reader is
    // not deep enough and a new one is wanted. When none can be made, the cached one is returned,
    // although it belongs to another path.
    ObjectFileInterface *cached = window->activeObjectFile(1);
    ASSERT_NE(cached, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->program = c.path;
        EXPECT_EQ(window->activeObjectFile(0), cached);
    }
    EXPECT_EQ(ledger.freed, 0);
}

TEST_F(ProgramReaderTest, TheWindowsEndFreesEveryReader)
{
    window->program = buildProgram();
    ASSERT_FALSE(window->program.isEmpty());
    ASSERT_NE(window->activeObjectFile(1), nullptr);
    ASSERT_NE(window->activeObjectFile(0), nullptr);
    // Runs the destructor with two readers outstanding, the replaced one and the current one. The
    // ledger belongs to the fixture and can still be read afterwards.
    window.reset();
    EXPECT_EQ(ledger.madeLevels.size(), 2);
    EXPECT_EQ(ledger.freed, 2);
    EXPECT_TRUE(ledger.live.isEmpty());
}

TEST_F(ProgramReaderTest, DebuggerCallBacksAnswerFromTheSettings)
{
    // Neither debugger is handed the fixture's window; their call-backs have to find the main
    // window themselves.
    GDBMeridixDebugger placeholder;
    MeridixZEZARDebugger riscv(nullptr, nullptr, nullptr);
    struct Case {
        const char *calls;
        const char *labels;
        const char *source;
        int backtrace;
    } cases[] = {
        {"100", "Yes", "Yes", 100},
        {"0", "No", "Yes", 0},
        {"1024", "Yes", "No", 1024},
    };
    // The casts give the list a single element type and send the calls through the interface.
    for (SymbolicDebuggerInterface *debugger : {static_cast<SymbolicDebuggerInterface *>(&placeholder),
                                                static_cast<SymbolicDebuggerInterface *>(&riscv)}) {
        for (const Case &c : cases) {
            // The settings change after the debuggers were constructed, so the answers must be
            // looked up at each call. Labels and source differ in two of the cases, which would
            // expose a mix-up of the two.
            SCOPED_TRACE(c.calls);
            set("Environment/Debugger/Maximum Backtrace Calls", QString::fromLatin1(c.calls));
            set("Environment/Debugger/Disassembly Show Labels", QString::fromLatin1(c.labels));
            set("Environment/Debugger/Disassembly Show Source", QString::fromLatin1(c.source));
            EXPECT_EQ(debugger->maximumBacktraceCalls(), c.backtrace);
            EXPECT_EQ(debugger->disassemblyShowsLabels(), QByteArray(c.labels) == "Yes");
            EXPECT_EQ(debugger->disassemblyShowsSource(), QByteArray(c.source) == "Yes");
        }
    }
    EXPECT_TRUE(placeholder.queryWindow());
    EXPECT_TRUE(riscv.queryWindow());
}

TEST_F(ProgramReaderTest, DebuggerErrorsReachTheMainWindow)
{
    window->show();
    AtriumStatusBar *bar = window->atriumStatusBar();
    ASSERT_NE(bar, nullptr);
    set("Environment/Error Display Mode", QStringLiteral("On Status Bar"));
    GDBMeridixDebugger placeholder;
    MeridixZEZARDebugger riscv(nullptr, nullptr, nullptr);
    // The call goes through the interface because the helper base has a `displayError` of its own.
    // Each debugger sends a different text, so the second check cannot pass on what the first one
    // left behind.
    static_cast<SymbolicDebuggerInterface &>(placeholder).displayError(QStringLiteral("cannot read memory at 0x0"));
    EXPECT_EQ(bar->storedText(), QStringLiteral("cannot read memory at 0x0"));
    EXPECT_EQ(bar->storedKind(), int(AtriumStatusBar::Error));
    static_cast<SymbolicDebuggerInterface &>(riscv).displayError(QStringLiteral("no frame"));
    EXPECT_EQ(bar->storedText(), QStringLiteral("no frame"));

    // Without a main window nothing is shown, and the helper says so.
    window.reset();
    // The qualified name picks the helper's version, which returns a result to check. `bar` came
    // from the window that is now gone and is not used again.
    EXPECT_FALSE(placeholder.AtriumWindowDebuggerHelperFunctions::displayError(QStringLiteral("lost")));
    static_cast<SymbolicDebuggerInterface &>(riscv).displayError(QStringLiteral("lost"));
}

// Line numbers count from 1. The file has two lines, so 2 gives "int second;", while 0 and 3 fall
// outside and give an empty text, as does a file that does not exist.
TEST_F(ProgramReaderTest, SourceFilesAndLinesComeFromTheMainWindow)
{
    const QString source = folder.filePath(QStringLiteral("main.c"));
    ASSERT_TRUE(writeBytes(source, "int first;\nint second;\n"));
    const Path missing(folder.filePath(QStringLiteral("gone.c")));
    GDBMeridixDebugger placeholder;
    MeridixZEZARDebugger riscv(nullptr, nullptr, nullptr);
    for (SymbolicDebuggerInterface *debugger : {static_cast<SymbolicDebuggerInterface *>(&placeholder),
                                                static_cast<SymbolicDebuggerInterface *>(&riscv)}) {
        EXPECT_EQ(debugger->findSourceFile(Path(source)), Path(source));
        EXPECT_TRUE(debugger->findSourceFile(missing).toString().isEmpty());
        EXPECT_EQ(debugger->sourceLineText(Path(source), 2), QStringLiteral("int second;"));
        EXPECT_TRUE(debugger->sourceLineText(Path(source), 0).isEmpty());
        EXPECT_TRUE(debugger->sourceLineText(Path(source), 3).isEmpty());
        EXPECT_TRUE(debugger->sourceLineText(missing, 1).isEmpty());
    }
    // Without a main window the RISC-V debugger still reads the lines itself.
    window.reset();
    EXPECT_EQ(static_cast<SymbolicDebuggerInterface &>(riscv).sourceLineText(Path(source), 1),
              QStringLiteral("int first;"));
    EXPECT_TRUE(static_cast<SymbolicDebuggerInterface &>(placeholder).sourceLineText(Path(source), 1).isEmpty());
}

TEST_F(ProgramReaderTest, TheActiveProjectOfTheExplorerNamesTheProgramAndTheReportsBuild)
{
    // The fixture's window overrides `activeExecutablePath`, so it makes way for a plain product
    // window, whose own answer is tested here. That window is a local and is gone before TearDown
    // closes the environment.
    window.reset();
    HistoryManager scratch;
    SampleProject sample(templates(), folder.filePath(QStringLiteral("Projects/Hello")));
    ASSERT_EQ(sample.create(scratch), SampleProject::Written) << sample.errorText().toStdString();
    auto main = std::make_unique<ZEZARMeridixWindow>(templates());
    main->createActions();
    ProjectWindow *explorer = createProjectExplorer(*main);
    ASSERT_EQ(main->projectExplorer(), explorer);
    EXPECT_TRUE(main->activeExecutablePath().isEmpty());
    // The path of a project file sent as a message opens that solution; the explorer has an active
    // project right after.
    main->handleMessage(sample.projectFile());
    ASSERT_NE(explorer->activeProject(), nullptr);
    EXPECT_EQ(main->activeProjectElement(), explorer->activeProject());
    // Without a build configuration the project builds nothing yet.
    main->setBuildConfiguration(QString());
    EXPECT_TRUE(main->activeExecutablePath().isEmpty());
    main->setBuildConfiguration(QStringLiteral("Debug"));

    // Not built yet: the project names its program, but there is nothing to read.
    const QString program = main->activeExecutablePath();
    ASSERT_FALSE(program.isEmpty());
    // The test writes the program there, so it must lie in the test's folder.
    ASSERT_TRUE(program.startsWith(folder.path() + QLatin1Char('/'))) << program.toStdString();
    EXPECT_EQ(main->activeObjectFile(1), nullptr);
    const QString built = buildProgram();
    ASSERT_FALSE(built.isEmpty());
    // `QFile::copy` neither creates folders nor overwrites a file, so the output folder is made
    // first and the program must not be there yet.
    QDir().mkpath(QFileInfo(program).absolutePath());
    ASSERT_TRUE(QFile::copy(built, program));
    // The failed request above left nothing in the cache, so the same call now finds the new file
    // and reads it.
    ObjectFileInterface *reader = main->activeObjectFile(1);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->programPath(), Path(program));

    // The template of this test places nothing; the build needs somewhere to put the program.
    main->projectSystem()->setPropertyByName(explorer->activeProject(),
                                             QStringLiteral("linker_section_placements_segments"),
                                             QStringLiteral("Common"), QStringLiteral("RAM RWX 0x80000000 0x100000"));
    QString text;
    QTextStream stream(&text, QIODevice::WriteOnly);
    ASSERT_TRUE(main->writeSupportReport(stream));
    // QTextStream buffers, so `text` may be incomplete until the flush.
    stream.flush();
    EXPECT_TRUE(text.contains(QStringLiteral("\nCurrent Solution: ") + sample.projectFile() + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("\nActive Project: Hello\n")));
    const qsizetype commands = text.indexOf(QStringLiteral("Build Command Lines\n-------------------\n"));
    ASSERT_GE(commands, 0) << text.toStdString();
    const QStringList lines = text.mid(commands).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_FALSE(lines.at(2).isEmpty()) << text.mid(commands).toStdString();
    // Recording the commands ran none of them: the copied program is still the one there.
    EXPECT_EQ(QFileInfo(program).size(), QFileInfo(built).size());
}

/*
 * Runs the tools against a small RISC-V project on disk with real compilers and checks what
 * reaches their logs and the main window. The fixture writes the sources and the project file,
 * loads them through a ZEZARProjectSystem and installs a recording window as the global one. A
 * typical test sets a context on a tool, calls execute and then reads the log rows, the parsed
 * diagnostics or the window's records. The global property classes and the global window are
 * shared state, so SetUp installs them and TearDown takes them out again.
 */
#include "scc/CodeAnalyzerTool.h"
#include "scc/CodeEditorTool.h"
#include "scc/CodeFormatterTool.h"
#include "scc/DefaultBrowserTool.h"
#include "scc/DisassemblerTool.h"
#include "scc/ExternalEditorTool.h"
#include "scc/PreprocessorTool.h"
#include "scc/SyntaxCheckerTool.h"
#include "scc/ToolAtriumBuilder.h"
#include "scc/WebSearchTool.h"

#include "base/Directories.h"
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "build/FileTypeRegistry.h"
#include "build/StandardDiagnosticParser.h"
#include "project/ProjectElement.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "testsupport/RiscvTestToolchain.h"
#include "widgets/AtriumListView.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/qt3/Q3ListViewItem.h"
#include "zezar/ZEZARProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString common = QStringLiteral("Common");

// Records the calls a tool makes on the main window. Files are noted by name without their folder,
// so that expectations do not depend on the temporary path.
class TestWindow : public IAtriumWindow
{
public:
    QWidget *widget() override { return nullptr; }
    bool usesBigPixmaps() const override { return false; }
    void externalBrowserShowURL(const QString &url) override { browsed << url; }
    QString buildConfiguration() const override { return common; }
    void setBuildConfiguration(const QString &) override {}
    void closeActiveMenu() override {}
    void focusWindow(QWidget *) override {}
    void updateGUI(QWidget *) override {}
    QString currentPerspective() const override { return QString(); }
    void openTextFile(const QString &path, QWidget *) override { opened << QFileInfo(path).fileName(); }
    Edit *locateTextEditor(const QString &path, int line, int column) override
    {
        located << QStringLiteral("%1:%2:%3").arg(QFileInfo(path).fileName()).arg(line).arg(column);
        return nullptr;
    }
    void openWithExternalEditor(const QString &path) override { external << QFileInfo(path).fileName(); }
    QWidget *activeCodeEditor() const override { return editor; }
    QWidget *mainBuildLog() const override { return buildLog; }
    void showOutputPage(const QString &name, QWidget *page) override { pages << qMakePair(name, page); }

    QStringList opened, located, external, browsed;
    QWidget *editor = nullptr;
    QWidget *buildLog = nullptr;
    QList<QPair<QString, QWidget *>> pages;
};

// An editor that takes queries, as the code editor does.
class QueryEditor : public QWidget
{
    Q_OBJECT

public:
    QStringList queries;

public slots:
    // The tool sees the editor only as a QWidget, so this slot can be reached only through the
    // meta-object: its name and its QString parameter have to stay as they are. Q_OBJECT in a
    // source file is also why ToolRunTest.moc is included at the end.
    void executeQuery(const QString &query) { queries << query; }
};

// Counts instead of asking; answers as told.
template <class Base>
class Confirming : public Base
{
public:
    using Base::Base;
    // An empty asked list after a run means that the question did not come up, which is how the
    // limit is tested from below.
    bool confirmLargeRun(int count) override
    {
        asked << count;
        return answer;
    }
    QList<int> asked;
    bool answer = true;
};

// The rows of a log, depth first, indented two blanks a level.
QStringList rows(BuildLog *log)
{
    QStringList lines;
    // The lambda calls itself, which needs a named std::function captured by reference; an auto
    // variable could not be used inside its own initializer.
    std::function<void(Q3ListViewItem *, int)> walk = [&](Q3ListViewItem *row, int depth) {
        for (; row; row = row->nextSibling()) {
            lines << QString(depth * 2, QLatin1Char(' ')) + row->text(0);
            walk(row->firstChild(), depth + 1);
        }
    };
    if (log)
        walk(log->listView()->firstChild(), 0);
    return lines;
}

// A RISC-V project in a temporary folder, built with the packaged cross compiler.
class ToolRunTest : public ::testing::Test
{
protected:
    // The toolchain links are made once for the suite.
    static void SetUpTestSuite()
    {
        // Making the links may fail, and the outcome is kept in toolchainMade so that the SetUp of
        // each test can stop with the toolchain's error text. The folder's validity is tested
        // first, since make gets its path.
        toolchainFolder = new QTemporaryDir;
        toolchain = new RiscvTestToolchain;
        toolchainMade = toolchainFolder->isValid() && toolchain->make(toolchainFolder->path());
    }

    static void TearDownTestSuite()
    {
        delete toolchain;
        delete toolchainFolder;
        toolchain = nullptr;
        toolchainFolder = nullptr;
    }

    static inline QTemporaryDir *toolchainFolder = nullptr;
    static inline RiscvTestToolchain *toolchain = nullptr;
    static inline bool toolchainMade = false;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The global pointer refers to a member of the fixture, so TearDown has to take it away
        // before that member is destroyed.
        PropertyClassList::setGlobal(&classes);
        classes.defineSystemMacro(QStringLiteral("AtriumDir"), QStringLiteral("/atrium"), QString());
        classes.defineSystemMacro(QStringLiteral("CLANG"), QStringLiteral("/usr/bin/clang-14"), QString());
        ASSERT_TRUE(toolchainMade) << qPrintable(toolchain->error);
        write("good.c", "int twice(int x) { return 2 * x; }\n");
        write("bad.c", "int broken(void)\n{\n    return;\n    int = 3;\n}\n");
        write("util.h", "#define VALUE 42\n");
        write("start.s", "    nop\n");
        // Would give errors if it were compiled; the project file excludes it from the build in
        // Common, the configuration used here.
        write("skipped.c", "this is not C\n");
        write("macro.c", "#include \"util.h\"\nint value = VALUE;\n");
        write("missing.c", "#include \"no-such-header.h\"\n");
        write("null.c", "int deref(void)\n{\n    int *p = 0;\n    return *p;\n}\n");
        QByteArray many19, many20;
        // Writes m0.c to m19.c. The first nineteen go into both lists, so Many19 holds m0.c to
        // m18.c, Many20 holds all twenty, and nineteen files stand in the project twice.
        for (int i = 0; i < 20; ++i) {
            const QByteArray name = "m" + QByteArray::number(i) + ".c";
            write(name.constData(), "int m;\n");
            if (i < 19)
                many19 += "      <file file_name=\"" + name + "\"/>\n";
            many20 += "      <file file_name=\"" + name + "\"/>\n";
        }
        // The project directory and the toolchain path are known only at run time and are spliced
        // into the text. The folders give the tests subtrees with known file counts: Single has 2
        // files, Analysis 1, Many19 19 and Many20 20.
        write("s.qoProject",
              "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"s\">\n  <project Name=\"app\">\n"
              "    <configuration Name=\"Common\" project_type=\"Executable\" rv_abi=\"ilp32\""
              " build_intermediate_directory=\"obj\" project_directory=\"" + folder.path().toUtf8()
                  + "\" build_toolchain_directory=\""
                  + toolchain->toolchain.toUtf8()
                  + "\"/>\n"
                    "    <file file_name=\"good.c\"/>\n    <file file_name=\"bad.c\"/>\n"
                    "    <file file_name=\"util.h\"/>\n    <file file_name=\"start.s\"/>\n"
                    "    <file file_name=\"skipped.c\">\n"
                    "      <configuration Name=\"Common\" build_exclude_from_build=\"Yes\"/>\n    </file>\n"
                    "    <folder Name=\"Single\">\n      <file file_name=\"macro.c\"/>\n"
                    "      <file file_name=\"missing.c\"/>\n    </folder>\n"
                    "    <folder Name=\"Analysis\">\n      <file file_name=\"null.c\"/>\n    </folder>\n"
                    "    <folder Name=\"Many19\">\n" + many19 + "    </folder>\n"
                    "    <folder Name=\"Many20\">\n" + many20 + "    </folder>\n"
                    "  </project>\n</solution>\n");
        system = std::make_unique<ZEZARProjectSystem>(QString(), QStringList(), false, false);
        system->prepareSolution(folder.path() + QStringLiteral("/s.qoProject"), nullptr, nullptr, nullptr);
        project = system->findProject(system->solution(), QStringLiteral("app"));
        ASSERT_NE(project, nullptr);
        good = find(project, "good.c");
        bad = find(project, "bad.c");
        header = find(project, "util.h");
        assembly = find(project, "start.s");
        excluded = find(project, "skipped.c");
        for (ProjectElement *node : {good, bad, header, assembly, excluded})
            ASSERT_NE(node, nullptr);
        previousWindow = atriumWindow();
        setAtriumWindow(&window);
    }

    void TearDown() override
    {
        // The window is taken out first, so the global pointer no longer leads to the fixture
        // while the project system is torn down. The class list goes last, after the system that
        // was loaded under it.
        setAtriumWindow(previousWindow);
        system.reset();
        PropertyClassList::setGlobal(nullptr);
    }

    void write(const char *name, const QByteArray &text)
    {
        QFile file(folder.path() + QLatin1Char('/') + QString::fromLatin1(name));
        // A failed ASSERT leaves only this function, not its caller; the failure is recorded, but
        // the caller goes on without the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }

    // The node below from whose name or file name is name, depth first.
    static ProjectElement *find(ProjectElement *from, const char *name)
    {
        // The node passed in is not compared itself. A child is checked before its own subtree,
        // and that subtree before the next sibling, so for a file listed twice, such as m0.c, the
        // first entry is found.
        for (ProjectElement *child = from->firstChildElement(); child; child = child->nextSiblingElement()) {
            if (child->fileName() == QLatin1String(name) || child->name() == QLatin1String(name))
                return child;
            if (ProjectElement *deeper = find(child, name))
                return deeper;
        }
        return nullptr;
    }

    QTemporaryDir folder;
    PropertyClassList classes;
    std::unique_ptr<ZEZARProjectSystem> system;
    ProjectElement *project = nullptr;
    ProjectElement *good = nullptr;
    ProjectElement *bad = nullptr;
    ProjectElement *header = nullptr;
    ProjectElement *assembly = nullptr;
    ProjectElement *excluded = nullptr;
    TestWindow window;
    IAtriumWindow *previousWindow = nullptr;
};

TEST_F(ToolRunTest, ToolsOfferedByFileKind)
{
    SyntaxCheckerTool syntax(system.get(), nullptr, "syntax");
    CodeAnalyzerTool analyzer(system.get(), nullptr, "analyzer");
    CodeFormatterTool formatter(system.get(), nullptr, "formatter");
    PreprocessorTool preprocessor(system.get(), nullptr, "preprocessor");
    // The four flags are the expected states of the tools. Exclusion from the build turns off the
    // syntax checker and the analyzer only; a header can only be formatted and assembly only
    // preprocessed, while a project is accepted by the two tools that refuse excluded files.
    struct Case {
        const char *name;
        ProjectElement *node;
        bool syntax, analyzer, formatter, preprocessor;
    } cases[] = {
        {"C file", good, true, true, true, true},
        {"header", header, false, false, true, false},
        {"assembly", assembly, false, false, false, true},
        {"excluded C file", excluded, false, false, true, true},
        {"project", project, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectElement *node = c.node;
        // The tools keep their state from one case to the next, so a flag that setContext failed
        // to update, such as syntax going from the C file to the header, would show.
        for (Tool *tool : std::initializer_list<Tool *>{&syntax, &analyzer, &formatter, &preprocessor})
            tool->setContext(node, common);
        EXPECT_EQ(syntax.isEnabled(), c.syntax);
        EXPECT_EQ(analyzer.isEnabled(), c.analyzer);
        EXPECT_EQ(formatter.isEnabled(), c.formatter);
        EXPECT_EQ(preprocessor.isEnabled(), c.preprocessor);
    }
    // A file position is no node: none of them runs on it.
    syntax.setContext(Bookmark(folder.path() + QStringLiteral("/good.c"), 1, 1, QString(), 0));
    EXPECT_FALSE(syntax.isEnabled());
}

TEST_F(ToolRunTest, SyntaxCheckerReportsGccDiagnosticsPerFile)
{
    Confirming<SyntaxCheckerTool> tool(system.get(), nullptr, "syntax");
    tool.setContext(project, common);
    ASSERT_TRUE(tool.isEnabled());
    tool.execute();
    BuildLog *log = tool.log();
    ASSERT_NE(log, nullptr);
    ASSERT_NE(tool.builder(), nullptr);
    // Every compiled C file; not the header, the assembly or the excluded file.
    EXPECT_EQ(tool.asked, QList<int>{44});
    // The project has 5 single files (good.c, bad.c, macro.c, missing.c, null.c) plus 19 in Many19
    // and 20 in Many20, which makes 44; a file listed in both folders is checked twice.
    EXPECT_EQ(tool.doneCount(), 44);
    const QStringList lines = rows(log);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Syntax Checker 'app' in configuration 'Common'"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Checking Syntax good.c"))) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.last(), QStringLiteral("Finished Syntax Checker"));
    // gcc's error on bad.c arrives as a diagnostic with its file and line.
    bool found = false;
    // The log's results hold the diagnostics as parsed bookmarks, so this checks the path and line
    // taken from gcc's text as well as the fact that gcc complained.
    for (const BuildLog::Entry &entry : log->results())
        if (entry.bookmark.path().endsWith(QLatin1String("bad.c")) && entry.bookmark.line() == 4 && entry.bookmark.kind() >= 4)
            found = true;
    EXPECT_TRUE(found) << qPrintable(lines.join('\n'));
    // The colon matters: good.c alone also appears in the progress row, while a gcc message has a
    // colon after the file name.
    EXPECT_FALSE(lines.join('\n').contains(QLatin1String("good.c:"))) << "good.c has no diagnostics";
    EXPECT_TRUE(lines.join('\n').contains(QLatin1String("no-such-header.h")));
    // The context stays for the next run, and a second run starts from an empty log.
    EXPECT_EQ(tool.contextNode(), project);
    tool.execute();
    // The same project must give the same rows; leftovers from the first run would make the count
    // larger.
    EXPECT_EQ(rows(log).size(), lines.size());
    // Each run brings the tool's own log forward in the output window, under its title.
    const QList<QPair<QString, QWidget *>> shown{{QStringLiteral("Syntax Checker"), log}, {QStringLiteral("Syntax Checker"), log}};
    EXPECT_EQ(window.pages, shown);
}

TEST_F(ToolRunTest, SingleFileRunGroupsUnderTheTitleAlone)
{
    SyntaxCheckerTool tool(system.get(), nullptr, "syntax");
    tool.setContext(good, common);
    tool.execute();
    const QStringList lines = rows(tool.log());
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("Syntax Checker"));
    EXPECT_EQ(lines.last(), QStringLiteral("Finished Syntax Checker"));
    EXPECT_EQ(tool.doneCount(), 1);
}

TEST_F(ToolRunTest, CodeAnalyzerRunsClangOnCFiles)
{
    // The CLANG macro from SetUp names the same program, so without it the tool has nothing to
    // run.
    if (!QFileInfo(QStringLiteral("/usr/bin/clang-14")).isExecutable())
        GTEST_SKIP() << "clang-14 is not installed";
    setInstallationDirectory(QStringLiteral(ATRIUM_STAGE_BIN "/qoAtrium"), 1);
    ProjectElement *folderNode = find(project, "Analysis");
    ASSERT_NE(folderNode, nullptr);
    CodeAnalyzerTool tool(system.get(), nullptr, "analyzer");
    tool.setContext(folderNode, common);
    ASSERT_TRUE(tool.isEnabled());
    tool.execute();
    const QStringList lines = rows(tool.log());
    EXPECT_EQ(tool.doneCount(), 1);
    bool found = false;
    for (const BuildLog::Entry &entry : tool.log()->results())
        if (entry.bookmark.path().endsWith(QLatin1String("null.c")) && entry.bookmark.line() == 4)
            found = true;
    EXPECT_TRUE(found) << qPrintable(lines.join('\n'));
    EXPECT_FALSE(lines.join('\n').contains(QLatin1String("Error starting process"))) << qPrintable(lines.join('\n'));
    // By default clang's analyzer leaves a .plist report named after the source in its working
    // directory; the run must not litter the project folder with one.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/null.plist")));
    EXPECT_EQ(lines.last(), QStringLiteral("Finished Code Analyzer"));
}

TEST_F(ToolRunTest, PreprocessorShowsTheExpandedFile)
{
    ProjectElement *macro = find(project, "macro.c");
    PreprocessorTool tool(system.get(), nullptr, "preprocessor");
    tool.setContext(macro, common);
    ASSERT_TRUE(tool.isEnabled());
    tool.execute();
    ASSERT_FALSE(tool.lastOutput().isEmpty()) << qPrintable(rows(tool.log()).join('\n'));
    QFile output(tool.lastOutput());
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    // The 42 comes from VALUE in util.h, so a match proves that the include was followed and the
    // macro replaced.
    EXPECT_TRUE(output.readAll().contains("int value = 42;"));
    EXPECT_EQ(window.opened, QStringList{QFileInfo(tool.lastOutput()).fileName()});
    // A plain tool drops its node context after the run.
    EXPECT_EQ(tool.contextNode(), nullptr);
    EXPECT_FALSE(tool.isEnabled());
}

TEST_F(ToolRunTest, PreprocessorReportsIntoTheIdeBuildLogWhenThereIsOne)
{
    BuildLog ideLog;
    ideLog.setDiagnosticParser(new StandardDiagnosticParser);
    // A log offered by the window is used in place of one of the tool's own, which is why
    // tool.log() is null below.
    window.buildLog = &ideLog;
    PreprocessorTool tool(system.get(), nullptr, "preprocessor");
    tool.setContext(find(project, "missing.c"), common);
    tool.execute();
    // The local log is destroyed with this test body, before the fixture's window, so the pointer
    // must not stay behind.
    window.buildLog = nullptr;
    EXPECT_EQ(tool.log(), nullptr);
    EXPECT_TRUE(rows(&ideLog).join('\n').contains(QLatin1String("no-such-header.h"))) << qPrintable(rows(&ideLog).join('\n'));
}

TEST_F(ToolRunTest, PreprocessorFailureReachesTheLog)
{
    // The window has no build log here, so the tool creates its own and the message has to be
    // found there.
    PreprocessorTool tool(system.get(), nullptr, "preprocessor");
    tool.setContext(find(project, "missing.c"), common);
    tool.execute();
    const QString text = rows(tool.log()).join('\n');
    EXPECT_TRUE(text.contains(QLatin1String("no-such-header.h"))) << qPrintable(text);
    bool diagnostic = false;
    for (const BuildLog::Entry &entry : tool.log()->results())
        if (entry.bookmark.path().endsWith(QLatin1String("missing.c")) && entry.bookmark.line() == 1)
            diagnostic = true;
    EXPECT_TRUE(diagnostic) << qPrintable(text);
}

TEST_F(ToolRunTest, LargeRunsAreConfirmedFirst)
{
    // The asked list holds the counts with which the question came up. The limit is 20: a run over
    // 19 files goes ahead at once, one over 20 has to be confirmed.
    struct Case {
        const char *name;
        const char *folderName;
        bool answer;
        QList<int> asked;
        bool ran;
    } cases[] = {
        {"19 files run without a question", "Many19", true, {}, true},
        {"20 files ask first", "Many20", true, {20}, true},
        {"a refusal runs nothing", "Many20", false, {20}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectElement *many = find(project, c.folderName);
        ASSERT_NE(many, nullptr);
        // Each case gets a fresh tool, since a log left from an earlier run would hide that a
        // refused run creates none.
        Confirming<SyntaxCheckerTool> tool(system.get(), nullptr, "syntax");
        tool.answer = c.answer;
        tool.setContext(many, common);
        tool.execute();
        EXPECT_EQ(tool.asked, c.asked);
        EXPECT_EQ(tool.log() != nullptr, c.ran);
        if (c.ran) {
            EXPECT_EQ(tool.doneCount(), c.asked.isEmpty() ? 19 : 20);
        }
    }
    // The disassembler never asks.
    FileTypeRegistry types;
    Confirming<DisassemblerTool> disassembler(system.get(), &types, nullptr, "disassembler");
    disassembler.setContext(find(project, "Many20"), common);
    disassembler.execute();
    EXPECT_TRUE(disassembler.asked.isEmpty());
}

TEST_F(ToolRunTest, EditorToolsOpenMatchingFilesOrThePosition)
{
    CodeEditorTool editor(system.get(), nullptr, "editor");
    editor.setMatchPattern(QStringLiteral("*.c;*.h"));
    editor.setContext(find(project, "Single"), common);
    editor.execute();
    EXPECT_EQ(window.opened, (QStringList{QStringLiteral("macro.c"), QStringLiteral("missing.c")}));
    EXPECT_EQ(editor.contextNode(), nullptr);

    // With a position set, the file goes to locateTextEditor with its line and column, not to
    // openTextFile.
    editor.setContext(Bookmark(folder.path() + QStringLiteral("/bad.c"), 3, 5, QString(), 0));
    editor.execute();
    EXPECT_EQ(window.located, QStringList{QStringLiteral("bad.c:3:5")});

    ExternalEditorTool external(system.get(), nullptr, "external");
    external.setContext(Bookmark(folder.path() + QStringLiteral("/util.h"), 0, -1, QString(), 0));
    external.execute();
    // Of all the files in the project only start.s matches, so the walk adds one entry to the
    // record left by the first run.
    external.setMatchPattern(QStringLiteral("*.s"));
    external.setContext(project, common);
    external.execute();
    EXPECT_EQ(window.external, (QStringList{QStringLiteral("util.h"), QStringLiteral("start.s")}));
}

TEST_F(ToolRunTest, DefaultBrowserOnlyForFilePositions)
{
    DefaultBrowserTool browser(system.get(), nullptr, "browser");
    browser.setContext(good, common);
    EXPECT_FALSE(browser.isEnabled());
    browser.setContext(Bookmark(folder.path() + QStringLiteral("/good.c"), 0, -1, QString(), 0));
    EXPECT_TRUE(browser.isEnabled());
    browser.execute();
    // Both records stay empty: the tool uses neither the window's browser call nor its text
    // editor.
    EXPECT_TRUE(window.browsed.isEmpty());
    EXPECT_TRUE(window.opened.isEmpty());
    browser.setContext(Bookmark());
    EXPECT_FALSE(browser.isEnabled());
}

TEST_F(ToolRunTest, WebSearchRunsInTheActiveEditorOnly)
{
    WebSearchTool search(QStringLiteral("https://example.invalid/?q=$(SelectedText)"), nullptr, "search");
    search.execute(); // no editor: nothing happens
    QueryEditor editor;
    window.editor = &editor;
    search.execute();
    // The expected query is taken from the tool itself, so the test does not fix what becomes of
    // $(SelectedText).
    EXPECT_EQ(editor.queries, QStringList{search.searchText()});
    // The editor is a local of this test and the window outlives it.
    window.editor = nullptr;
}

TEST_F(ToolRunTest, BuilderReportsProgramsThatNeverStarted)
{
    BuildLog log;
    log.setDiagnosticParser(new StandardDiagnosticParser);
    ToolAtriumBuilder builder(nullptr, &log);
    builder.beginGroup(nullptr, QStringLiteral("Group"), common, 0);
    builder.runCommand(folder.path(), {folder.path() + QStringLiteral("/no-such-program")}, QString());
    // The script prints one gcc-style message to the error stream and exits with 3. $PWD is the
    // folder passed to runCommand, so the message carries a full path to good.c.
    write("fails.sh", "#!/bin/sh\necho \"$PWD/good.c:2: error: bad\" 1>&2\nexit 3\n");
    // A file written through QFile is not executable by default, and the script has to be
    // startable as a program.
    QFile::setPermissions(folder.path() + QStringLiteral("/fails.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    builder.runCommand(folder.path(), {folder.path() + QStringLiteral("/fails.sh")}, QString());
    // An empty argument list names no program to start; the error row after it must still arrive.
    builder.runCommand(folder.path(), {}, QString());
    builder.error(QStringLiteral("own error"));
    builder.endGroup(nullptr, common);
    const QStringList lines = rows(&log);
    // The two leading blanks come from rows(): the message sits one level below the group.
    EXPECT_TRUE(lines.contains(QStringLiteral("  Error starting process ") + folder.path() + QStringLiteral("/no-such-program")))
        << qPrintable(lines.join('\n'));
    // A failing exit status is not reported by itself; the output line is the diagnostic.
    EXPECT_FALSE(lines.join('\n').contains(QLatin1String("fails.sh")));
    ASSERT_GE(log.results().size(), 1);
    bool diagnostic = false;
    QStringList seen;
    for (const BuildLog::Entry &entry : log.results()) {
        seen << QStringLiteral("%1:%2:%3").arg(entry.bookmark.path()).arg(entry.bookmark.line()).arg(entry.bookmark.kind());
        if (entry.bookmark.path().endsWith(QLatin1String("good.c")) && entry.bookmark.line() == 2)
            diagnostic = true;
    }
    EXPECT_TRUE(diagnostic) << qPrintable(seen.join('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("  own error")));
    // No command echo unless the setting asks for it.
    EXPECT_FALSE(lines.join('\n').contains(QLatin1String("Command line: ")));
}

} // namespace

#include "ToolRunTest.moc"

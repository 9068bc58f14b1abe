/*
 * Checks which files a tool visits or counts in a project tree and when a DisassemblerTool
 * applies. The fixture loads a solution with one file excluded in Debug and one in Common, and
 * installs a window that supplies the active configuration and the open editors. Recording
 * subclasses keep the visited nodes and the disassembled paths in place of real work. The
 * disassembler fixture swaps in a project system that maps a source file to an object file name,
 * so that applicability turns on whether the test has written that file.
 */
#include "scc/DisassemblerTool.h"
#include "scc/ExternalTool.h"

#include "base/Path.h"
#include "build/FileType.h"
#include "build/FileTypeHandler.h"
#include "build/FileTypeRegistry.h"
#include "project/tests/SolutionFixture.h"
#include "widgets/Edit.h"
#include "widgets/IAtriumWindow.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString debug = QStringLiteral("Debug");
const QString release = QStringLiteral("Release");

// Records the tools' visits.
class RecordingTool : public ExternalTool
{
public:
    using ExternalTool::ExternalTool;
    void performOnNode(ProjectElement *node) override { visited << node->fileName(); }
    QStringList visited;
};

class RecordingHandler : public FileTypeHandler
{
public:
    bool onFileDisassemble(FileType &, const Path &path, ProjectElement *) override
    {
        disassembled << path.toString();
        return true;
    }
    QStringList disassembled;
};

// Both a widget and an Edit, because the window lists its editors as plain widgets while the file
// name is reached through Edit.
class TestEditor : public QWidget, public Edit
{
public:
    explicit TestEditor(const QString &path) : m_path(path) {}
    bool readOnly() const override { return true; }
    int lineCount() const override { return -1; }
    int size() const override { return 0; }
    Path fileName() const override { return Path(m_path); }

private:
    QString m_path;
};

class TestWindow : public IAtriumWindow
{
public:
    QWidget *widget() override { return nullptr; }
    bool usesBigPixmaps() const override { return false; }
    void externalBrowserShowURL(const QString &) override {}
    QString buildConfiguration() const override { return configuration; }
    void setBuildConfiguration(const QString &name) override { configuration = name; }
    void closeActiveMenu() override {}
    void focusWindow(QWidget *window) override { focused = window; }
    void updateGUI(QWidget *) override {}
    QString currentPerspective() const override { return QString(); }
    QList<QWidget *> editorWindows() const override { return editors; }

    QString configuration;
    QWidget *focused = nullptr;
    QList<QWidget *> editors;
};

class ToolTest : public SolutionTest
{
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        // A derived fixture may supply its own system, which has to happen before the solution is
        // loaded into it. The projectSystem pointer refers to the same object and would dangle if
        // it were not set again.
        if (auto replacement = makeSystem()) {
            system.reset();
            system = std::move(replacement);
            projectSystem = system.get();
        }
        write(QStringLiteral("app/main.c"), "int main;\n");
        write(QStringLiteral("app/util.c"), "int util;\n");
        write(QStringLiteral("app/util.h"), "int util;\n");
        write(QStringLiteral("app/start.s"), "nop\n");
        // The file util.c is left out in Debug only; start.s is left out in Common, which the
        // tests expect to hold for Debug and Release alike.
        write(QStringLiteral("S.qoProject"),
              "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"S\">\n"
              "  <project Name=\"App\">\n"
              "    <configuration Name=\"Common\" project_directory=\"app\" project_type=\"Executable\"/>\n"
              "    <folder Name=\"Source\">\n"
              "      <file file_name=\"main.c\"/>\n"
              "      <file file_name=\"util.c\">\n"
              "        <configuration Name=\"Debug\" build_exclude_from_build=\"Yes\"/>\n"
              "      </file>\n"
              "      <file file_name=\"util.h\"/>\n"
              "    </folder>\n"
              "    <folder Name=\"Excluded\">\n"
              "      <file file_name=\"start.s\">\n"
              "        <configuration Name=\"Common\" build_exclude_from_build=\"Yes\"/>\n"
              "      </file>\n"
              "    </folder>\n"
              "  </project>\n</solution>\n");
        system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
        project = system->findProject(system->solution(), QStringLiteral("App"));
        ASSERT_NE(project, nullptr);
        source = project->firstChildElement();
        while (source && source->name() != QLatin1String("Source"))
            source = source->nextSiblingElement();
        ASSERT_NE(source, nullptr);
        // The Excluded folder is found by position, not by name, so it must stay right after
        // Source in the project file.
        excludedFolder = source->nextSiblingElement();
        ASSERT_NE(excludedFolder, nullptr);
        previousWindow = atriumWindow();
        setAtriumWindow(&window);
    }

    void TearDown() override
    {
        setAtriumWindow(previousWindow);
        SolutionTest::TearDown();
    }

    // Called from SetUp and not from a constructor, so the override of a derived fixture is
    // reached. Null keeps the system the base class made.
    virtual std::unique_ptr<SolutionTestProjectSystem> makeSystem() { return nullptr; }

    ProjectElement *project = nullptr;
    ProjectElement *source = nullptr;
    ProjectElement *excludedFolder = nullptr;
    TestWindow window;
    IAtriumWindow *previousWindow = nullptr;
};

} // namespace

TEST_F(ToolTest, SubtreeWalkSkipsExcludedAndUnmatchedFilesOfTheActiveConfiguration)
{
    // In Debug *.c gives main.c alone, as util.c is excluded there; in Release it gives both. A
    // null pattern lets through every file that is not excluded, while ;; has only empty parts and
    // matches nothing. Empty parts around a real one are skipped, so ;*.h; works like *.h.
    const struct {
        QString active;
        QString pattern;
        QStringList visited;
    } cases[] = {
        {debug, QStringLiteral("*.c"), {QStringLiteral("main.c")}},
        {release, QStringLiteral("*.c"), {QStringLiteral("main.c"), QStringLiteral("util.c")}},
        {release, QString(), {QStringLiteral("main.c"), QStringLiteral("util.c"), QStringLiteral("util.h")}},
        {release, QStringLiteral(";*.h;"), {QStringLiteral("util.h")}},
        {release, QStringLiteral(";;"), {}},
        // a match anywhere in the name, and case-sensitive
        {release, QStringLiteral("til"), {QStringLiteral("util.c"), QStringLiteral("util.h")}},
        {release, QStringLiteral("*.C"), {}},
    };
    for (const auto &c : cases) {
        RecordingTool tool(system.get(), nullptr, "tool");
        tool.setMatchPattern(c.pattern);
        // the walk takes the main window's configuration, not the tool's own
        tool.setContext(project, c.active == debug ? release : debug);
        // Had the walk used the tool's own configuration, the first case, with Debug active and
        // the tool set to Release, would also visit util.c.
        window.configuration = c.active;
        tool.performOnSubtree(project);
        EXPECT_EQ(tool.visited, c.visited) << c.active.toStdString() << " " << c.pattern.toStdString();
    }
}

TEST_F(ToolTest, CountUsesTheToolsOwnConfiguration)
{
    RecordingTool tool(system.get(), nullptr, "tool");
    tool.setMatchPattern(QStringLiteral("*.c;*.s"));
    // The window is set to Release throughout to show that the count ignores it, unlike the walk.
    // With the tool in Debug only main.c is left; in Release util.c joins it, giving 2. The file
    // start.s matches *.s but is excluded in both.
    window.configuration = release;
    tool.setContext(project, debug);
    EXPECT_EQ(tool.countApplicableFiles(project), 1);
    EXPECT_EQ(tool.countApplicableFiles(excludedFolder), 0);
    tool.setContext(project, release);
    EXPECT_EQ(tool.countApplicableFiles(project), 2);
    EXPECT_EQ(tool.countApplicableFiles(system->solution()), 2);
    EXPECT_EQ(tool.countApplicableFiles(nullptr), 0);
}

TEST_F(ToolTest, ExternalToolNeedsAContextNode)
{
    ExternalTool tool(system.get(), nullptr, "tool");
    EXPECT_FALSE(tool.isApplicable());
    tool.setContext(project, debug);
    EXPECT_TRUE(tool.isApplicable());
    EXPECT_TRUE(tool.acceptsProjects());
}

TEST(QuoteArgumentTest, WrapsOnlyTextsWithSpaces)
{
    EXPECT_EQ(quoteArgument(QStringLiteral("/opt/x/a.c")), QStringLiteral("/opt/x/a.c"));
    EXPECT_EQ(quoteArgument(QStringLiteral("/my dir/a.c")), QStringLiteral("\"/my dir/a.c\""));
    // Quotes inside the text are left as they are; only the outer pair is added.
    EXPECT_EQ(quoteArgument(QStringLiteral("-DX=\"a b\"")), QStringLiteral("\"-DX=\"a b\"\""));
    EXPECT_EQ(quoteArgument(QString()), QString());
}

namespace {

// The output of a file is its name with ".o" in the temporary folder.
class ObjectOutputSystem : public SolutionTestProjectSystem
{
public:
    using SolutionTestProjectSystem::SolutionTestProjectSystem;
    QString outputFile(ProjectElement *node, const QString &, bool) override
    {
        // For main.c this gives main.c.o in the folder; a null node or one that is not a file
        // gives an empty path.
        return node && node->isFile() ? folder + QLatin1Char('/') + node->fileName() + QStringLiteral(".o") : QString();
    }
    QString folder;
};

class DisassemblerToolTest : public ToolTest
{
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // Only the o type carries the Disassemble flag; c is an editable text type. The registry
        // is given the addresses of members of this fixture.
        types.registerFileType(QStringLiteral("o"), &objectType);
        types.registerFileType(QStringLiteral("c"), &sourceType);
        main = source->firstChildElement();
        ASSERT_NE(main, nullptr);
    }

    RecordingHandler handler;
    FileType objectType{QStringLiteral("Object"), FileType::BinaryFile, FileType::Disassemble | FileType::View, 0, 0,
                        &handler};
    FileType sourceType{QStringLiteral("C"), FileType::TextFile, FileType::Edit, 0, 0, &handler};
    FileTypeRegistry types;
    // Runs inside ToolTest::SetUp, before the solution is loaded, and relies on root having been
    // set by the base fixture.
    std::unique_ptr<SolutionTestProjectSystem> makeSystem() override
    {
        auto objects = std::make_unique<ObjectOutputSystem>(at(QStringLiteral("templates/*.xml")));
        objects->folder = root;
        return objects;
    }
    ProjectElement *main = nullptr;
};

} // namespace

TEST_F(DisassemblerToolTest, DisabledUntilTheOutputFileIsBuilt)
{
    DisassemblerTool tool(system.get(), &types, nullptr, "disassemble");
    EXPECT_FALSE(tool.acceptsProjects());
    tool.setContext(main, debug);
    EXPECT_FALSE(tool.isApplicable());
    // The context is not set again, so isApplicable has to look for the output file anew. Three
    // letters of content suffice to change the answer.
    write(QStringLiteral("main.c.o"), "ELF");
    EXPECT_TRUE(tool.isApplicable());
}

TEST_F(DisassemblerToolTest, FromAnEditorPositionTheFileTypeMustDisassemble)
{
    DisassemblerTool tool(system.get(), &types, nullptr, "disassemble");
    EXPECT_FALSE(tool.isApplicable());
    // The file main.c exists, but its type has no Disassemble flag.
    tool.setContextBookmark(Bookmark(at(QStringLiteral("app/main.c")), 1, 0, QString(), 0));
    EXPECT_FALSE(tool.isApplicable());
    write(QStringLiteral("image.o"), "ELF");
    tool.setContextBookmark(Bookmark(at(QStringLiteral("image.o")), 1, 0, QString(), 0));
    EXPECT_TRUE(tool.isApplicable());
    // Here the type is right, but the file does not exist.
    tool.setContextBookmark(Bookmark(at(QStringLiteral("gone.o")), 1, 0, QString(), 0));
    EXPECT_FALSE(tool.isApplicable());
}

TEST_F(DisassemblerToolTest, AnOpenEditorIsFocusedInsteadOfOpeningAgain)
{
    DisassemblerTool tool(system.get(), &types, nullptr, "disassemble");
    tool.setContext(main, debug);
    // With no editor open, the handler gets the output file of main.c, not the source itself.
    tool.performOnNode(main);
    EXPECT_EQ(handler.disassembled, QStringList{root + QStringLiteral("/main.c.o")});
    EXPECT_EQ(window.focused, nullptr);

    TestEditor other(root + QStringLiteral("/other.o"));
    TestEditor editor(root + QStringLiteral("/main.c.o"));
    // The matching editor comes second, so the tool has to compare file names and cannot just take
    // the first.
    window.editors = {&other, &editor};
    tool.performOnNode(main);
    EXPECT_EQ(window.focused, &editor);
    EXPECT_EQ(handler.disassembled.size(), 1);
}

// The product window's project commands on real solutions in a temporary folder: adding
// existing and new files, new projects, and the question before the solution closes.
#include "base/ProductIdentity.h"
#include "editor/CodeEdit.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "projectui/NewFileDialog.h"
#include "projectui/NewProjectDialog.h"
#include "projectui/ProjectItem.h"
#include "projectui/ProjectWindow.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/UserDirectories.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumStringProvider.h"
#include "shell/DropdownAction.h"
#include "shell/GUIBuilder.h"
#include "shell/StringProvider.h"
#include "shell/tests/InstalledEnvironment.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/FileSelectorComboBox.h"
#include "zezar/ZEZARMeridixWindow.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Button codes as the window's questions return them. They are the low eight bits of a button
// argument, without the flag that marks the default.
constexpr int kCancel = 2;
constexpr int kYes = 3;
constexpr int kNo = 4;
constexpr int kSaveAll = 10;
constexpr int kSaveNone = 11;

// Creates the parent folders as well, so a test can name a file in a folder that does not exist
// yet.
bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

QByteArray readText(const QString &path)
{
    QFile file(path);
    // The marker keeps an unreadable file apart from an empty one; several tests expect exactly
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The product window with its choosers, questions and dialogs answered by the test.
class AnsweringWindow : public ZEZARMeridixWindow
{
public:
    using ZEZARMeridixWindow::ZEZARMeridixWindow;

    struct Question {
        QString heading;
        QString text;
    };

    // Answers with `chosenFiles` and records how it was called. An empty list stands for a
    // cancelled chooser. The list is not used up, so a second call returns the same files until
    // the test changes it.
    QStringList chooseFiles(const QString &directory, const QString &, const QString &caption,
                            const QString &acceptText) override
    {
        chooserDirectory = directory;
        chooserTexts = QStringList{caption, acceptText};
        ++chooserCalls;
        return chosenFiles;
    }
    // Unlisted answers take the box's default button.
    int askQuestion(int, const QString &, const QString &heading, const QString &text, int button1, int button2,
                    int button3) override
    {
        // Recorded whether or not an answer is prepared, so tests can check the wording and the
        // number of questions afterwards.
        questions.append(Question{heading, text});
        // Prepared answers are used up in order, one for each question. With none left, the button
        // carrying 0x100 is taken: arguments 3, 0x104 and 0 give 4, which is `kNo`. If no button
        // is flagged, the first one counts.
        if (!answers.isEmpty())
            return answers.takeFirst();
        for (int button : {button1, button2, button3})
            if (button & 0x100)
                return button & 0xFF;
        return button1 & 0xFF;
    }
    // The dialog is never run. The test's handler fills it in and accepts it, and without a
    // handler it counts as rejected, which is how the tests cancel a dialog.
    int runModal(QDialog *dialog) override
    {
        ++dialogsRun;
        return dialogAnswer ? dialogAnswer(dialog) : int(QDialog::Rejected);
    }
    bool queryStopDebugger(int) override { return debuggerStops; }

    QStringList chosenFiles;
    QString chooserDirectory;
    QStringList chooserTexts;
    int chooserCalls = 0;
    QList<int> answers;
    QList<Question> questions;
    std::function<int(QDialog *)> dialogAnswer;
    int dialogsRun = 0;
    bool debuggerStops = true;
    // Used for the separate question about a single editor. By default its changes are dropped.
    int saveAnswer = kNo;

protected:
    int askSaveChanges(CodeEdit *) override { return saveAnswer; }
};

// One project with one file and an empty folder. `main.c` is relative to the solution's folder, so
// it means the Demo/main.c that SetUp writes.
const QByteArray solutionText = "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"Demo\">\n"
                                "  <project Name=\"App\">\n"
                                "    <file file_name=\"main.c\"/>\n"
                                "    <folder Name=\"Docs\"/>\n"
                                "  </project>\n</solution>\n";

// The new-project tests find their template row by the description given here, so the two texts
// must stay the same.
const QByteArray templatesText = "<projects><project template_name=\"ZEZAR_FLASH_EXE\" caption=\"Executable\" "
                                 "type=\"Executable\" description=\"A C executable\"/></projects>";

} // namespace

// The members are public because the case lambdas in one of the tests receive the fixture as an
// argument and work on it from outside.
class ProjectCommandsTest : public ::testing::Test
{
public:
    // The files are written before the environment opens and the window is made. A failed ASSERT
    // in here or in `makeWindow` keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setRootUserDirectory(folder.filePath(QStringLiteral("user")));
        PropertyClassList::setGlobal(&classes);
        ASSERT_TRUE(writeText(file("templates.xml"), templatesText));
        ASSERT_TRUE(writeText(file("Demo/Demo.qoProject"), solutionText));
        ASSERT_TRUE(writeText(file("Demo/main.c"), "int main(void) { return 0; }\n"));
        ASSERT_TRUE(installed.open());
        makeWindow();
    }
    // A fresh window as the start makes it: the explorer before the commands.
    void makeWindow()
    {
        // Destroys the old window before the new one is constructed; the assignment alone would
        // have both alive for a moment.
        window.reset();
        window = std::make_unique<AnsweringWindow>(file("templates.xml"));
        window->createProjectWindow();
        window->createActions();
        // State 0 is idle. Tests switch to 1 to make the window behave as if a build were running.
        window->setState(0);
        window->setDisplayEnabled(true);
        // The explorer belongs to the window, so the pointer is fetched again for each new window;
        // the old one would dangle.
        explorer = qobject_cast<ProjectWindow *>(window->projectExplorer());
        ASSERT_NE(explorer, nullptr);
    }
    void TearDown() override
    {
        // The window goes while the environment and the class list still exist. The global pointer
        // is cleared because it refers to a member of this fixture.
        window.reset();
        installed.close();
        PropertyClassList::setGlobal(nullptr);
        setRootUserDirectory(QString());
    }

    QString file(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    QString solutionFile() const { return file("Demo/Demo.qoProject"); }
    // Asked of the current window at each call, so it stays right after `makeWindow`.
    ProjectSystem *system() const { return window->projectSystem(); }

    // A failed ASSERT in here leaves only this helper, and the calling test carries on.
    void openSolution()
    {
        window->openSolution(solutionFile());
        ASSERT_EQ(window->loadedSolutionPath(), solutionFile());
        ASSERT_NE(explorer->activeProject(), nullptr);
    }
    // Looked up by name at each call, because reloading the solution makes new elements and a
    // stored pointer would not survive it.
    ProjectElement *project() const { return system()->findProject(system()->solution(), QStringLiteral("App")); }
    ProjectItem *docsRow() const { return explorer->itemForElement(system()->findFolder(project(), QStringLiteral("Docs"))); }
    void select(ProjectItem *row) const { explorer->listView()->setCurrentItem(row); }

    // The file names below the node of the reloaded solution, in tree order.
    QStringList savedFilesBelow(const QString &folderName)
    {
        ProjectSystem &reader = *system();
        // Closes the solution in memory so that the names come from the file on disk. What was not
        // saved before is lost, and element pointers obtained earlier must not be used afterwards.
        reader.closeSolution();
        // The rows refer to elements of the solution just closed, so they go as well.
        explorer->clearTree();
        reader.prepareSolution(solutionFile(), nullptr, nullptr, nullptr);
        ProjectElement *app = reader.findProject(reader.solution(), QStringLiteral("App"));
        ProjectElement *node = folderName.isEmpty() ? app : reader.findFolder(app, folderName);
        QStringList names;
        // A project or folder that is not there gives an empty list, just like an empty one.
        if (!node)
            return names;
        // Looks at direct children only: a file inside Docs does not appear in the list for the
        // project.
        for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement())
            if (child->isFile())
                names << child->fileName();
        return names;
    }

    // Answers the New File dialog with a name (and a location when given) and records its rows.
    void answerNewFile(const QString &name, const QString &location = QString())
    {
        // The handler runs later, when the command opens its dialog, so it holds copies of the
        // name and location.
        window->dialogAnswer = [this, name, location](QDialog *shown) {
            auto *dialog = qobject_cast<NewFileDialog *>(shown);
            // A dialog of another kind is turned down, so a command that opens the wrong one fails
            // the test's later checks.
            if (!dialog)
                return int(QDialog::Rejected);
            rows.clear();
            for (Q3ListViewItem *row = dialog->templateList()->firstChild(); row; row = row->nextSibling())
                rows << row->text(0);
            currentRow = dialog->templateList()->currentItem() ? dialog->templateList()->currentItem()->text(0) : QString();
            // Read before the location is overwritten below, so this is what the dialog proposed
            // by itself.
            proposedLocation = dialog->locationSelector()->text();
            dialog->nameEdit()->setText(name);
            if (!location.isEmpty())
                dialog->locationSelector()->setText(location);
            dialog->accept();
            // Returns what the dialog holds after `accept` instead of assuming that it was
            // accepted.
            return dialog->result();
        };
    }

    // Null when no editor has the file open, or when the editor found is not a CodeEdit.
    CodeEdit *editorOf(const QString &path) const { return qobject_cast<CodeEdit *>(window->findEditor(Path(path))); }

    QTemporaryDir folder;
    PropertyClassList classes;
    InstalledEnvironment installed;
    // Bound to members of `installed`, like the next line, so `installed` has to be declared
    // first.
    GUIBuilder &builder = installed.builder;
    std::unique_ptr<EnvironmentSettings> &settings = installed.settings;
    std::unique_ptr<AnsweringWindow> window;
    ProjectWindow *explorer = nullptr;
    // This and the next two members are what the last New File dialog showed; each run of the
    // handler replaces them.
    QStringList rows;
    QString currentRow;
    QString proposedLocation;
};

TEST_F(ProjectCommandsTest, ExistingFilesJoinTheActiveProjectOrTheSelectedFolderAndAreSaved)
{
    const struct {
        const char *name;
        bool toSelection;
        const char *folder;
    } cases[] = {{"active project", false, ""}, {"selected folder", true, "Docs"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass saved its additions into this file, so the solution is put back before
        // a new window opens it.
        ASSERT_TRUE(writeText(solutionFile(), solutionText));
        makeWindow();
        openSolution();
        ASSERT_TRUE(writeText(file("Demo/extra.c"), "int extra;\n"));
        ASSERT_TRUE(writeText(file("Demo/notes.txt"), "notes\n"));
        window->chosenFiles = QStringList{file("Demo/extra.c"), file("Demo/notes.txt")};
        if (c.toSelection) {
            select(docsRow());
            window->addExistingFileToSelection();
        } else {
            window->addExistingFileToActiveProject();
        }
        // The chooser starts in the project's folder in both cases, even when the selected row is
        // Docs.
        EXPECT_EQ(window->chooserDirectory, QDir::cleanPath(file("Demo")));
        EXPECT_EQ(window->chooserTexts, (QStringList{"Add Existing Items", "Add"}));
        ProjectItem *current = ProjectItem::from(explorer->listView()->currentItem());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->element()->fileName(), QStringLiteral("notes.txt")) << "the last file added is shown";
        ASSERT_TRUE(explorer->saveSolution());
        // Docs starts empty, so it holds just the two new files. The project already had main.c,
        // which comes first in tree order.
        QStringList expected{"extra.c", "notes.txt"};
        if (!c.toSelection)
            expected.prepend(QStringLiteral("main.c"));
        EXPECT_EQ(savedFilesBelow(QString::fromLatin1(c.folder)), expected) << readText(solutionFile()).toStdString();
    }
}

TEST_F(ProjectCommandsTest, NothingIsAddedWhenTheChooserIsCancelledOrThereIsNoProject)
{
    window->addExistingFileToActiveProject();
    EXPECT_EQ(window->chooserCalls, 0) << "no solution, no row: nothing is asked";
    openSolution();
    window->chosenFiles.clear();
    // The empty list plays a cancelled chooser: it was asked once, and the solution must not count
    // as modified.
    window->addExistingFileToActiveProject();
    EXPECT_EQ(window->chooserCalls, 1);
    EXPECT_FALSE(system()->isSolutionModified());
}

TEST_F(ProjectCommandsTest, AFileAlreadyInTheProjectIsAddedAgainOnlyWhenTheUserSaysSo)
{
    openSolution();
    window->chosenFiles = QStringList{file("Demo/main.c")};
    // With No the project keeps its single entry for main.c. With Yes, further down, it gets a
    // second entry for the same path.
    window->answers = {kNo};
    window->addExistingFileToActiveProject();
    ASSERT_EQ(window->questions.size(), 1);
    EXPECT_EQ(window->questions.at(0).heading, QStringLiteral("File already in project"));
    EXPECT_EQ(system()->fileNodes(project()).size(), 1);
    ProjectItem *activeRow = explorer->activeProjectItem();
    // The last argument asks for silence: the duplicate is skipped with a null result, and the
    // number of questions stays at one.
    EXPECT_EQ(explorer->addFile(activeRow, file("Demo/main.c"), true), nullptr) << "silent skips without asking";
    EXPECT_EQ(window->questions.size(), 1);
    window->answers = {kYes};
    window->addExistingFileToActiveProject();
    EXPECT_EQ(system()->fileNodes(project()).size(), 2);
}

TEST_F(ProjectCommandsTest, NewFileIsCreatedAddedAndOpenedUnderTheTemplateExtension)
{
    // A name without a dot gets the extension of the current template row, so "util" becomes
    // util.c. A name with a dot is kept as typed, even when the dot is its last character, as in
    // "util.".
    const struct {
        const char *name;
        const char *file;
    } cases[] = {{"util", "util.c"}, {"util.cpp", "util.cpp"}, {"util.", "util."}};
    openSolution();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answerNewFile(QString::fromLatin1(c.name));
        window->addNewFileToActiveProject();
        const QString path = QDir(file("Demo")).filePath(QString::fromLatin1(c.file));
        EXPECT_TRUE(QFileInfo(path).isFile());
        // A new file is empty. Had it not been made, `readText` would return its marker instead.
        EXPECT_EQ(readText(path), QByteArray());
        EXPECT_NE(system()->findNode(project(), QString(), Path(path)), nullptr);
        EXPECT_NE(editorOf(path), nullptr);
    }
    EXPECT_EQ(proposedLocation, QDir::cleanPath(file("Demo")));
    EXPECT_EQ(currentRow, QStringLiteral("C File (.c)"));
    QStringList expected;
    // The C++ row is listed only where C++ is supported, and then it comes first. The current row
    // is the C file in either case.
    if (cppSupported())
        expected << "C++ File (.cpp)";
    expected << "C File (.c)" << "Header File (.h)" << "Assembly File (.asm)" << "Assembly File (.s)"
             << "Include File (.inc)" << "JavaScript File (.js)" << "XML File (.xml)" << "Text File (.txt)";
    EXPECT_EQ(rows, expected);

    // On a folder row the file goes into the folder, but the proposal is the project's folder.
    select(docsRow());
    answerNewFile(QStringLiteral("guide.txt"));
    window->addNewFileToSelection();
    EXPECT_EQ(proposedLocation, QDir::cleanPath(file("Demo")));
    EXPECT_TRUE(QFileInfo::exists(file("Demo/guide.txt")));
    // Must come before the two checks below, which reload the solution from disk. The first of
    // them discards the loaded solution, and the second simply reloads it again.
    ASSERT_TRUE(explorer->saveSolution());
    EXPECT_EQ(savedFilesBelow(QStringLiteral("Docs")), QStringList{"guide.txt"});
    EXPECT_EQ(savedFilesBelow(QString()), (QStringList{"main.c", "util.c", "util.cpp", "util."}));
}

TEST_F(ProjectCommandsTest, NewFileOnAnExistingNameKeepsItsContentUnlessTheUserReplacesIt)
{
    openSolution();
    const QString path = file("Demo/kept.c");
    // The file exists on disk but is not yet in the project, so the first run asks only about
    // replacing it.
    ASSERT_TRUE(writeText(path, "precious\n"));
    // "kept" gets the template's extension and therefore meets kept.c. No answer is prepared, so
    // the default button decides.
    answerNewFile(QStringLiteral("kept"));
    window->addNewFileToActiveProject();
    ASSERT_FALSE(window->questions.isEmpty());
    EXPECT_EQ(window->questions.last().heading, QStringLiteral("File 'kept.c' exists"));
    EXPECT_EQ(readText(path), QByteArray("precious\n")) << "No is the default answer";
    EXPECT_NE(editorOf(path), nullptr) << "the existing file is opened";

    answerNewFile(QStringLiteral("kept"));
    // The first run added kept.c to the project, so now two questions come: whether to add it
    // again, then whether to replace the file. Each Yes answers one of them.
    window->answers = {kYes, kYes};
    window->addNewFileToActiveProject();
    // The list still holds the question of the first run, so the new ones are counted from its
    // end; this is the last but one.
    EXPECT_EQ(window->questions.at(window->questions.size() - 2).heading, QStringLiteral("File already in project"));
    EXPECT_EQ(readText(path), QByteArray()) << "replaced only after the user said so";
}

TEST_F(ProjectCommandsTest, NewFileWithoutASolutionIsMadeOutsideAnyProject)
{
    const QString elsewhere = file("loose");
    // There is no project folder to propose here, so the test makes a folder and types it into the
    // dialog.
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    answerNewFile(QStringLiteral("scratch.txt"), elsewhere);
    window->newFile();
    const QString path = QDir(elsewhere).filePath(QStringLiteral("scratch.txt"));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_NE(editorOf(path), nullptr);
    EXPECT_FALSE(system()->hasSolution());
}

TEST_F(ProjectCommandsTest, CancelledNewFileDialogMakesNothing)
{
    openSolution();
    // Without a handler the dialog counts as rejected.
    window->dialogAnswer = nullptr;
    window->addNewFileToActiveProject();
    EXPECT_EQ(window->dialogsRun, 1);
    EXPECT_EQ(system()->fileNodes(project()).size(), 1);
    EXPECT_EQ(QDir(file("Demo")).entryList(QDir::Files).size(), 2) << "the solution and main.c only";
}

TEST_F(ProjectCommandsTest, NewProjectIsAddedToTheSolutionSavedAndShown)
{
    openSolution();
    select(explorer->activeProjectItem());
    window->dialogAnswer = [](QDialog *shown) {
        auto *dialog = qobject_cast<NewProjectDialog *>(shown);
        // Refuses the dialog if it would make a new solution; here the project has to join the one
        // that is open.
        if (!dialog || dialog->isNewSolution())
            return int(QDialog::Rejected);
        dialog->nameEdit()->setText(QStringLiteral("Second"));
        // The templates are two levels deep: headings at the top, with the templates as rows below
        // them. The row's text is the template's description, not its caption.
        for (Q3ListViewItem *heading = dialog->templateList()->firstChild(); heading; heading = heading->nextSibling())
            for (Q3ListViewItem *row = heading->firstChild(); row; row = row->nextSibling())
                if (row->text(0) == QLatin1String("A C executable"))
                    dialog->templateList()->setCurrentItem(row);
        // Puts the project into the folder of the solution file.
        dialog->locationSelector()->setText(QFileInfo(dialog->solution()->path().toString()).absolutePath());
        dialog->accept();
        return dialog->result();
    };
    window->addNewProjectToSolution();
    ASSERT_EQ(window->dialogsRun, 1);
    ProjectElement *second = system()->findProject(system()->solution(), QStringLiteral("Second"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(explorer->itemForElement(second), nullptr) << "the tree shows the new project";
    // Read from disk although the test never saves: the command has to write the solution itself.
    EXPECT_NE(readText(solutionFile()).indexOf("Name=\"Second\""), -1) << readText(solutionFile()).toStdString();
    EXPECT_EQ(window->currentPerspective(), QStringLiteral("Standard"));
}

TEST_F(ProjectCommandsTest, NewProjectWithoutASolutionMakesOneAndLoadsIt)
{
    const QString location = file("Fresh");
    // Takes a copy of the location, since the handler is run by the command and not here.
    window->dialogAnswer = [location](QDialog *shown) {
        auto *dialog = qobject_cast<NewProjectDialog *>(shown);
        // The reverse of the test above: with nothing open, the dialog has to be the one that
        // makes a solution.
        if (!dialog || !dialog->isNewSolution())
            return int(QDialog::Rejected);
        dialog->nameEdit()->setText(QStringLiteral("Fresh"));
        for (Q3ListViewItem *heading = dialog->templateList()->firstChild(); heading; heading = heading->nextSibling())
            for (Q3ListViewItem *row = heading->firstChild(); row; row = row->nextSibling())
                if (row->text(0) == QLatin1String("A C executable"))
                    dialog->templateList()->setCurrentItem(row);
        dialog->locationSelector()->setText(location);
        dialog->accept();
        return dialog->result();
    };
    window->newProject();
    ASSERT_EQ(window->dialogsRun, 1);
    // The solution file takes its name from the project, so "Fresh" gives Fresh.qoProject in the
    // chosen folder.
    const QString solution = QDir(location).filePath(QStringLiteral("Fresh.qoProject"));
    EXPECT_TRUE(QFileInfo::exists(solution));
    EXPECT_EQ(window->loadedSolutionPath(), solution);
    ASSERT_NE(explorer->activeProject(), nullptr);
    EXPECT_EQ(explorer->activeProject()->name(), QStringLiteral("Fresh"));
    EXPECT_EQ(window->currentPerspective(), QStringLiteral("Standard"));
}

TEST_F(ProjectCommandsTest, CancelledNewProjectLeavesNoSolution)
{
    window->dialogAnswer = nullptr;
    window->newProject();
    EXPECT_EQ(window->dialogsRun, 1);
    EXPECT_FALSE(system()->hasSolution());
    // The perspective changes only once a project was made, so a cancelled dialog must leave it
    // alone.
    EXPECT_NE(window->currentPerspective(), QStringLiteral("Standard"));
}

TEST_F(ProjectCommandsTest, TheSolutionStaysWhileSomethingRefusesItsClose)
{
    // Each case arranges one reason to refuse the close and names the question expected last. The
    // lambdas get the fixture because they need its window, which is new in each pass.
    const struct {
        const char *name;
        std::function<void(ProjectCommandsTest &)> arrange;
        const char *heading;
        const char *text;
    } cases[] = {
        {"building", [](ProjectCommandsTest &t) { t.window->setState(1); }, "Close",
         "You cannot exit or close a solution while building."},
        {"debugger keeps running", [](ProjectCommandsTest &t) { t.window->debuggerStops = false; }, "Close",
         "You cannot exit or close a solution while debugging."},
        {"solution save cancelled",
         [](ProjectCommandsTest &t) {
             // Adds a file and marks the solution as modified, so that closing has to ask about
             // saving it.
             t.system()->addFile(t.project(), QStringLiteral("more.c"));
             t.system()->solution()->setModified(true);
             t.window->answers = {kCancel};
         },
         "Solution has changed", "Do you want to save the changes made to the current solution?"},
        {"unsaved edits cancelled",
         [](ProjectCommandsTest &t) {
             t.window->openFile(Path(t.file("Demo/main.c")), 0);
             // A fresh cursor stands at the start of the document, so the text goes in front of
             // the first line. It changes the editor's document but not the file.
             QTextCursor(t.editorOf(t.file("Demo/main.c"))->document()).insertText(QStringLiteral("// edit\n"));
             t.window->answers = {kCancel};
         },
         "Unsaved edits", "The following files have been edited but not saved:\n\n   main.c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window also brings back the defaults for the state, the prepared answers, the
        // recorded questions and `debuggerStops`, which the previous case may have changed.
        makeWindow();
        openSolution();
        c.arrange(*this);
        window->closeSolution();
        ASSERT_FALSE(window->questions.isEmpty());
        EXPECT_EQ(window->questions.last().heading, QString::fromLatin1(c.heading));
        EXPECT_EQ(window->questions.last().text, QString::fromLatin1(c.text));
        EXPECT_TRUE(system()->hasSolution());
        EXPECT_NE(explorer->listView()->firstChild(), nullptr) << "the tree is left as it was";
        EXPECT_EQ(window->loadedSolutionPath(), solutionFile());
        // The display must be enabled after a refusal too, not just after a completed close.
        EXPECT_TRUE(window->displayEnabled());
    }
}

TEST_F(ProjectCommandsTest, ClosingSavesOrDropsTheEditsAsTheUserChooses)
{
    const struct {
        const char *name;
        int answer;
        QByteArray onDisk;
    } cases[] = {{"Save All", kSaveAll, "// edit\nint main(void) { return 0; }\n"},
                 {"Save None", kSaveNone, "int main(void) { return 0; }\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The Save All pass leaves the edit in the file, so the content is put back for the next
        // pass.
        ASSERT_TRUE(writeText(file("Demo/main.c"), "int main(void) { return 0; }\n"));
        makeWindow();
        openSolution();
        window->openFile(Path(file("Demo/main.c")), 0);
        // Closing may delete the editor. A QPointer turns null in that case, where a plain pointer
        // would dangle.
        QPointer<CodeEdit> editor = editorOf(file("Demo/main.c"));
        ASSERT_FALSE(editor.isNull());
        QTextCursor(editor->document()).insertText(QStringLiteral("// edit\n"));
        window->questions.clear();
        window->answers = {c.answer};
        window->closeSolution();
        ASSERT_EQ(window->questions.size(), 1) << "one question for all editors, none for an unchanged solution";
        EXPECT_EQ(readText(file("Demo/main.c")), c.onDisk);
        // Either outcome counts: the editor was deleted, or it still exists but is closed.
        EXPECT_TRUE(!editor || editor->isClosed());
        EXPECT_FALSE(system()->hasSolution());
        EXPECT_EQ(explorer->listView()->firstChild(), nullptr);
        EXPECT_TRUE(window->loadedSolutionPath().isEmpty());
        EXPECT_TRUE(window->displayEnabled());
    }
}

TEST_F(ProjectCommandsTest, ManyModifiedEditorsAreCountedNotListed)
{
    openSolution();
    // 21 edited files are enough for the question to give their number. A single one is listed by
    // name, as the test of refused closes shows. The files need not belong to the project.
    for (int i = 0; i < 21; ++i) {
        const QString path = file("Demo/f%1.c").arg(i);
        ASSERT_TRUE(writeText(path, "x\n"));
        window->openFile(Path(path), 0);
        QTextCursor(editorOf(path)->document()).insertText(QStringLiteral("y"));
    }
    window->answers = {kCancel};
    // The argument is the heading for a refusal. A cancelled question makes the call return false,
    // and nothing is closed.
    EXPECT_FALSE(window->queryCloseSolution(QStringLiteral("Exit")));
    ASSERT_EQ(window->questions.size(), 1);
    EXPECT_EQ(window->questions.at(0).text, QStringLiteral("Their are 21 files that have been edited but not saved"));
}

TEST_F(ProjectCommandsTest, AnUntitledDocumentCancelledKeepsTheSolutionOpen)
{
    openSolution();
    CodeEdit *untitled = window->newUntitledEditor(QStringLiteral("File%1.txt"));
    QTextCursor(untitled->document()).insertText(QStringLiteral("draft"));
    // An untitled document is asked about by `askSaveChanges`, not by the common question, so its
    // answer is set here and not in `answers`.
    window->saveAnswer = kCancel;
    EXPECT_FALSE(window->queryCloseSolution(QStringLiteral("Close")));
    EXPECT_FALSE(untitled->isClosed());
    // No drops the draft, so the close can go through. The prepared Save All is there for the
    // common question.
    window->saveAnswer = kNo;
    window->answers = {kSaveAll};
    EXPECT_TRUE(window->queryCloseSolution(QStringLiteral("Close"))) << "No lets it go; Save All skips it";
    EXPECT_TRUE(untitled->isClosed());
}

TEST_F(ProjectCommandsTest, TheWindowStaysOpenWhileTheCloseIsRefused)
{
    openSolution();
    window->show();
    window->setState(1);
    // `close` returns false when the window ignores the close event. The window must then be
    // visible and not marked as closing, so that work can go on.
    EXPECT_FALSE(window->close());
    ASSERT_FALSE(window->questions.isEmpty());
    EXPECT_EQ(window->questions.last().heading, QStringLiteral("Exit"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isClosing());
    // Back to idle with nothing edited, there is no reason left to refuse, and the same call
    // succeeds.
    window->setState(0);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->isClosing());
}

TEST_F(ProjectCommandsTest, ATerminationRequestClosesTheWindowWithoutAsking)
{
    openSolution();
    ASSERT_TRUE(writeText(file("Demo/main.c"), "int main(void) { return 0; }\n"));
    window->openFile(Path(file("Demo/main.c")), 0);
    QTextCursor(editorOf(file("Demo/main.c"))->document()).insertText(QStringLiteral("// edit\n"));
    window->show();
    // Together with the unsaved edit this gives two reasons that would stop an ordinary close: a
    // running build and a modified file.
    window->setState(1);
    window->questions.clear();
    window->closeOnTermination();
    EXPECT_TRUE(window->questions.isEmpty()) << "nobody is there to answer";
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isClosing());
    // The edit is dropped without a question, so the file on disk keeps its old content.
    EXPECT_EQ(readText(file("Demo/main.c")), QByteArray("int main(void) { return 0; }\n"));
    // Returns to idle before TearDown destroys the window.
    window->setState(0);
}

TEST_F(ProjectCommandsTest, TheProjectWindowIsMadeOnce)
{
    // `makeWindow` has already created it, so this second call must keep the existing explorer and
    // add none.
    window->createProjectWindow();
    EXPECT_EQ(window->findChildren<ProjectWindow *>().size(), 1);
    EXPECT_EQ(window->projectExplorer(), explorer);
}

TEST_F(ProjectCommandsTest, TheProjectCommandsReachTheirSlots)
{
    // Each command opens exactly one thing: the file chooser or a dialog. Both are cancelled here,
    // as no files and no handler are set, so one case leaves nothing behind for the next.
    const struct {
        const char *command;
        bool opensChooser;
    } cases[] = {{"ProjectAddNewFileToSelection", false}, {"ProjectAddNewFile", false},
                 {"FileNewFile", false},   {"ProjectAddExistingFileToSelection", true},
                 {"ProjectAddExistingItem", true}, {"FileNewProject", false},
                 {"ProjectAddNewProject", false}, {"FileNewFileDropdown", false}};
    openSolution();
    // The commands that add to the selection need a current row.
    select(explorer->activeProjectItem());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const QString name = QString::fromLatin1(c.command);
        // Plain commands are found in the shared action list. What is not there is looked up among
        // the window's dropdown actions.
        Q3Action *command = Actions::instance()->action(name);
        if (!command)
            command = window->dropdownAction(name);
        ASSERT_NE(command, nullptr);
        // The counters run on through the cases, so the values from before the command are kept
        // and only the difference is checked.
        const int dialogs = window->dialogsRun;
        const int choosers = window->chooserCalls;
        // Emits the signal as a click would, so the test covers the connection to the slot and not
        // just the slot.
        emit command->activated();
        EXPECT_EQ(window->chooserCalls - choosers, c.opensChooser ? 1 : 0);
        EXPECT_EQ(window->dialogsRun - dialogs, c.opensChooser ? 0 : 1);
    }
}

/*
 * Drives the main window's file commands by triggering their registered actions against real files
 * in a temporary folder. The window subclass replaces the choosers and questions with plain
 * fields: a test fills in the chosen files or answers, triggers the command, then looks at the
 * editors, the disk and the number of questions asked. SetUp brings the window up before a command
 * is looked up. Tests that check whether an editor is gone deliver the pending deferred deletions
 * first.
 */
#include "editor/CodeEdit.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/tests/MainWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

constexpr int kCancel = 2;
constexpr int kYes = 3;
constexpr int kNo = 4;
// Answers the single question that covers several editors when a solution closes; the tests use
// kNo where one editor is closed.
constexpr int kSaveNone = 11;

// Answers the choosers and the save question itself, so that no modal dialog opens.
class FileCommandsWindow : public AtriumWindow
{
public:
    QStringList chosenFiles;
    QString chosenSolution;
    QString chooserFolder;
    // Taken from the front, one per question. Once the list is empty each further question counts
    // as cancelled, so a forgotten answer keeps the editor open instead of discarding its text.
    QList<int> answers;
    // Counts both kinds of question together; a test sets it back to 0 before the command it wants
    // to measure.
    int questions = 0;
    QStringList solutionsOpened;

    QStringList chooseFilesToOpen(const QString &directory) override
    {
        // Kept so that a test can check in which folder the chooser would have started.
        chooserFolder = directory;
        return chosenFiles;
    }
    QString chooseSolutionToOpen(const QString &) override { return chosenSolution; }
    int askSaveChanges(CodeEdit *) override
    {
        ++questions;
        return answers.isEmpty() ? kCancel : answers.takeFirst();
    }
    // The closing question ("Unsaved edits") comes from the same answers.
    int askQuestion(int, const QString &, const QString &, const QString &, int, int, int) override
    {
        ++questions;
        return answers.isEmpty() ? kCancel : answers.takeFirst();
    }
    // Only records the path, so the solution file need not exist and nothing is loaded.
    void openSolution(const QString &path) override { solutionsOpened.append(path); }
};

// Returns a marker text if the file cannot be opened, so that a missing file does not compare
// equal to an empty one.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
}

// Replaces existing content, because WriteOnly truncates the file. It succeeds only if every byte
// was accepted, and the QFile destructor closes the file before a command can read it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// As the user would: unlike setPlainText, typing marks the document modified.
void typeOver(CodeEdit *editor, const QString &text)
{
    editor->selectAll();
    editor->insertPlainText(text);
}

} // namespace

class MainWindowFileCommandsTest : public MainWindowFixture<FileCommandsWindow>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        // Needs the installed environment that the base SetUp opened. It leaves the window in the
        // "Welcome" perspective with state 0.
        start();
    }

    void run(const char *name)
    {
        AtriumAction *command = Actions::instance()->action(QString::fromLatin1(name));
        ASSERT_NE(command, nullptr) << name;
        // Enabled by force, so that the test exercises the command itself, whatever the last GUI
        // update decided about its availability.
        command->setEnabled(true);
        command->trigger();
    }

    // Reports a failed write with EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    QString file(const char *name, const QByteArray &text)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, text));
        return path;
    }

    // Opens the files through the command, as the chooser would hand them over.
    QList<CodeEdit *> open(const QStringList &paths)
    {
        window->chosenFiles = paths;
        run("FileOpenFile");
        // These are all open editors, not just those of this call, so the sizes add up over
        // successive calls.
        return window->codeEditors();
    }

    QTemporaryDir files;
};

TEST_F(MainWindowFileCommandsTest, OpenFileOpensEachChosenFileAsTextOnce)
{
    const QString a = file("main.c", "int main(void) { return 0; }\n");
    const QString b = file("notes.txt", "first line\n");
    QList<CodeEdit *> editors = open({a, b});
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(editors[0]->toPlainText(), QStringLiteral("int main(void) { return 0; }\n"));
    EXPECT_EQ(editors[1]->fileName(), Path(b));

    // The chooser then starts in the folder of the file being edited; a second open reuses it.
    editors = open({a});
    // Still 2: the path of main.c already has an editor, so no second one is made for it.
    EXPECT_EQ(editors.size(), 2);
    EXPECT_EQ(QDir(window->chooserFolder), QDir(files.path()));

    // A cancelled chooser opens nothing; an unreadable file leaves no editor behind.
    EXPECT_EQ(open({}).size(), 2);
    // Created after the cancelled chooser, so the one message counted below belongs to the missing
    // file.
    QSignalSpy messages(window.get(), &AtriumWindow::message);
    EXPECT_EQ(open({files.filePath(QStringLiteral("missing.c"))}).size(), 2);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MainWindowFileCommandsTest, SaveAllWritesModifiedEditorsOnly)
{
    const QString a = file("a.c", "a\n");
    const QString b = file("b.c", "b\n");
    QList<CodeEdit *> editors = open({a, b});
    ASSERT_EQ(editors.size(), 2);
    typeOver(editors[0], QStringLiteral("changed a\n"));
    ASSERT_TRUE(editors[0]->isModified());
    // The untouched file must not be rewritten: changing it on disk shows whether it was.
    ASSERT_TRUE(writeFile(b, "b on disk\n"));

    run("FileSaveAll");
    EXPECT_EQ(readFile(a), QStringLiteral("changed a\n"));
    EXPECT_FALSE(editors[0]->isModified());
    // The editor of b.c still holds "b\n", so an unnecessary save would have put that text back.
    EXPECT_EQ(readFile(b), QStringLiteral("b on disk\n"));
}

TEST_F(MainWindowFileCommandsTest, SaveAllGoesOnPastAFailureAndReportsIt)
{
    const QString a = file("a.c", "a\n");
    const QString b = file("b.c", "b\n");
    QList<CodeEdit *> editors = open({a, b});
    ASSERT_EQ(editors.size(), 2);
    typeOver(editors[0], QStringLiteral("lost?\n"));
    typeOver(editors[1], QStringLiteral("changed b\n"));
    // The first file's folder is gone, so its save fails.
    QTemporaryDir gone;
    // No "sub" folder is ever made below the temporary folder, so the file cannot be created
    // there.
    editors[0]->setFileName(Path(gone.filePath(QStringLiteral("sub/a.c"))), true);
    CodeEdit *untitled = window->newUntitledEditor(QStringLiteral("File%1.txt"));
    typeOver(untitled, QStringLiteral("untitled text\n"));

    // One failure is enough for a false result, even though b.c is saved.
    EXPECT_FALSE(window->saveAll());
    EXPECT_TRUE(editors[0]->isModified());
    // b.c comes after the failing editor in the list, so its new text proves that saving went on.
    EXPECT_EQ(readFile(b), QStringLiteral("changed b\n"));
    // An untitled document is never written under its bare title into the current folder.
    EXPECT_TRUE(untitled->isModified());
    EXPECT_FALSE(QFileInfo::exists(untitled->fileName().toString()));
}

TEST_F(MainWindowFileCommandsTest, CloseAsksOnlyForUnsavedChangesAndCancelKeepsThem)
{
    const QString path = file("keep.c", "original\n");
    // The answer is queued for each row, even where no question is expected. The unmodified row
    // queues Cancel: if a question did come up, the editor would stay open and the row would fail.
    const struct {
        const char *name;
        bool modify;
        int answer;
        bool closed;
        const char *onDisk;
    } cases[] = {
        {"unmodified closes without a question", false, kCancel, true, "original\n"},
        {"Cancel keeps the editor and its text", true, kCancel, false, "original\n"},
        {"No closes without saving", true, kNo, true, "original\n"},
        {"Yes saves, then closes", true, kYes, true, "edited\n"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from the same text on disk, and the check at the end of the loop makes
        // sure that it also starts without editors.
        ASSERT_TRUE(writeFile(path, "original\n"));
        QList<CodeEdit *> editors = open({path});
        ASSERT_EQ(editors.size(), 1);
        // QPointer becomes null when the editor is destroyed, so it can be tested after the close
        // where a plain pointer would dangle.
        QPointer<CodeEdit> editor = editors.first();
        if (row.modify)
            typeOver(editor, QStringLiteral("edited\n"));
        window->questions = 0;
        window->answers = {row.answer};
        run("FileClose");
        EXPECT_EQ(window->questions, row.modify ? 1 : 0);
        // deleteLater() only posts an event, and no event loop runs here to handle it. Without
        // this delivery a closed editor would still seem alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(editor.isNull(), row.closed);
        EXPECT_EQ(readFile(path), QString::fromLatin1(row.onDisk));
        if (!row.closed) {
            EXPECT_EQ(editor->toPlainText(), QStringLiteral("edited\n"));
            EXPECT_TRUE(editor->isModified());
            // With the modified flag cleared the second close needs no answer, and the next row
            // finds an empty window.
            editor->document()->setModified(false);
            run("FileClose");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(editor.isNull());
        }
        EXPECT_TRUE(window->codeEditors().isEmpty());
    }
}

TEST_F(MainWindowFileCommandsTest, CloseSolutionClosesEditorsUnlessOneIsKept)
{
    const QString a = file("a.c", "a\n");
    const QString b = file("b.c", "b\n");
    QList<CodeEdit *> editors = open({a, b});
    ASSERT_EQ(editors.size(), 2);
    typeOver(editors[1], QStringLiteral("unsaved b\n"));
    // The fixture starts in "Welcome", so without this change the last check would pass even if
    // closing never switched the perspective.
    window->setPerspective(QStringLiteral("Standard"));

    window->answers = {kCancel};
    run("FileCloseSolution");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cancelling the one question for all editors keeps every editor.
    ASSERT_EQ(window->codeEditors().size(), 2);
    EXPECT_EQ(window->codeEditors().last()->toPlainText(), QStringLiteral("unsaved b\n"));
    EXPECT_EQ(window->currentPerspective(), QStringLiteral("Standard"));

    window->answers = {kSaveNone};
    run("FileCloseSolution");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->codeEditors().isEmpty());
    // The edit was discarded, so the disk keeps the text written at the start.
    EXPECT_EQ(readFile(b), QStringLiteral("b\n"));
    EXPECT_EQ(window->currentPerspective(), QStringLiteral("Welcome"));
}

TEST_F(MainWindowFileCommandsTest, OpenSolutionHandsOverTheChosenFileOnly)
{
    // An empty path stands for a cancelled chooser.
    window->chosenSolution.clear();
    run("FileOpenSolution");
    EXPECT_TRUE(window->solutionsOpened.isEmpty());
    window->chosenSolution = files.filePath(QStringLiteral("Hello.qoProject"));
    run("FileOpenSolution");
    // Exactly one entry, which also confirms that the cancelled round added none.
    EXPECT_EQ(window->solutionsOpened, QStringList{window->chosenSolution});
}

TEST_F(MainWindowFileCommandsTest, BlankFilesTakeTheNextNumberAndTouchNoDisk)
{
    run("FileNewBlankFile");
    run("FileNewBlankFile");
    QList<CodeEdit *> editors = window->codeEditors();
    ASSERT_EQ(editors.size(), 2);
    // Captures the number in the title. The checks compare neighbouring numbers, so they hold
    // whatever number the first file gets.
    const QRegularExpression title(QStringLiteral("^File(\\d+)\\.txt$"));
    const auto first = title.match(editors[0]->fileName().toString());
    const auto second = title.match(editors[1]->fileName().toString());
    ASSERT_TRUE(first.hasMatch());
    ASSERT_TRUE(second.hasMatch());
    EXPECT_EQ(second.captured(1).toInt(), first.captured(1).toInt() + 1);
    EXPECT_FALSE(editors[0]->isFileBacked());
    EXPECT_FALSE(QFileInfo::exists(editors[0]->fileName().toString()));

    // Numbers are not given again after closing.
    window->answers = {kNo};
    run("FileClose");
    run("FileNewBlankFile");
    const auto third = title.match(window->codeEditors().last()->fileName().toString());
    // If the first two files were File1 and File2, this one has to be File3, although one of them
    // has been closed.
    EXPECT_EQ(third.captured(1).toInt(), second.captured(1).toInt() + 1);
}

TEST_F(MainWindowFileCommandsTest, CopyFullPathPutsTheCleanAbsolutePathOnTheClipboard)
{
    QClipboard *clipboard = QApplication::clipboard();
    // A known text shows below whether the command left the clipboard alone.
    clipboard->setText(QStringLiteral("before"));
    run("FileNewBlankFile");
    run("FileCopyFullPath");
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << "an untitled document has no path";

    const QString path = file("path.c", "x\n");
    // Opened by a path with a redundant "/./", which must not appear in the copied text.
    open({files.path() + QStringLiteral("/./path.c")});
    run("FileCopyFullPath");
    EXPECT_EQ(clipboard->text(), QFileInfo(path).absoluteFilePath());

    run("EditClearClipboard");
    EXPECT_TRUE(clipboard->text().isEmpty());
}

/*
 * Checks what the main window enables and displays after a GUI update. A test focuses an editor, a
 * line edit or a fake widget, calls updateGUI() or updateEditInfo() itself, and then compares the
 * actions, tool tips, status labels and window title. Widgets that are no editors are judged by
 * their slots and properties, which is why the helper classes need Q_OBJECT and the generated moc
 * file is included at the end. The window uses the test's project system through a plain pointer,
 * so it has to be destroyed first.
 */
#include "base/ProductIdentity.h"
#include "editor/CodeEdit.h"
#include "project/tests/SolutionFixture.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/tests/MainWindowFixture.h"
#include "widgets/TextIconLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Opens the files that the chooser would hand over, and answers for the project system.
class GUIUpdateWindow : public AtriumWindow
{
public:
    QStringList chosenFiles;
    // Not owned. It stays null until a test sets it, so the window starts without a project
    // system.
    ProjectSystem *system = nullptr;

    QStringList chooseFilesToOpen(const QString &) override { return chosenFiles; }
    ProjectSystem *projectSystem() const override { return system; }
};

} // namespace

// A focused widget that offers a slot and a property, as compare views and lists do.
class SlotOwner : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool canDelete READ canDelete)

public:
    explicit SlotOwner(QWidget *parent = nullptr)
        : QLineEdit(parent)
    {
    }
    // Read through the canDelete property. Nothing signals a change, so set it before the refresh
    // that should see it.
    bool deletable = false;
    bool canDelete() const { return deletable; }

public slots:
    // QLineEdit::del() is an ordinary method and not a slot; declaring it as one here makes it
    // visible to a lookup by signature. The tests depend on the slots being present, not on what
    // they do.
    void del() {}
    void nextDifference() {}
};

// Inherits the slot and the property.
class DerivedSlotOwner : public SlotOwner
{
    Q_OBJECT
};

// Answers the editing commands as the project explorer does while it has the focus.
class FakeExplorer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool canCut READ canCut)
    Q_PROPERTY(bool canCopy READ canCopy)
    Q_PROPERTY(bool canPaste READ canPaste)
    Q_PROPERTY(bool canRename READ canRename)
    Q_PROPERTY(bool canDelete READ canDelete)
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)

public:
    explicit FakeExplorer(QWidget *parent)
        : QWidget(parent)
    {
        // The window recognises the project explorer by this object name.
        setObjectName(QString::fromLatin1(AtriumWindow::projectExplorerObjectName));
    }
    // canCopy and canRedo return the opposite of this value. A command that read its neighbour's
    // property, such as cut for copy or undo for redo, would therefore be wrong for either value.
    bool answer = false;
    bool canCut() const { return answer; }
    bool canCopy() const { return !answer; }
    bool canPaste() const { return answer; }
    bool canRename() const { return answer; }
    bool canDelete() const { return answer; }
    bool canUndo() const { return answer; }
    bool canRedo() const { return !answer; }
};

class MainWindowGUIUpdateTest : public MainWindowFixture<GUIUpdateWindow>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        previousClasses = PropertyClassList::global();
        // Installed before start(), so that the window is built with the test's own class list in
        // place. The previous list is kept for TearDown.
        PropertyClassList::setGlobal(&classes);
        start();
        // The editing commands follow the application's focus widget, which needs an active window.
        window->show();
        window->activateWindow();
        // Activation is asynchronous, so this runs the event loop until the window is active or
        // the wait times out.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The base class destroys the window, which holds a plain pointer to the project system.
        // Only then may the system go and the former class list come back.
        MainWindowFixture::TearDown();
        system.reset();
        PropertyClassList::setGlobal(previousClasses);
    }

    AtriumAction *action(const char *name)
    {
        AtriumAction *found = Actions::instance()->action(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // An unknown name counts as disabled but also fails the test inside action(), so a misspelt
    // name cannot slip through an EXPECT_FALSE.
    bool enabled(const char *name)
    {
        AtriumAction *found = action(name);
        return found && found->isEnabled();
    }

    // Opens a real file in a code editor and gives it the focus.
    CodeEdit *open(const char *name, const QByteArray &text)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        writeFile(path, text);
        window->chosenFiles = {path};
        AtriumAction *command = action("FileOpenFile");
        if (!command)
            return nullptr;
        // Opening is only preparation here, so it must not depend on the enabled state that the
        // tests examine.
        command->setEnabled(true);
        command->trigger();
        CodeEdit *editor = nullptr;
        // Looked up by path, because codeEditors() also returns editors opened by earlier calls.
        for (CodeEdit *each : window->codeEditors())
            if (each->fileName() == Path(path))
                editor = each;
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->setFocus();
        return editor;
    }

    // Runs the update at once for the given widget, so that a test need not wait for the window to
    // do it.
    void refresh(QWidget *focus) { window->updateGUI(focus); }

    QString caret() const { return window->caretPositionDisplay()->itemText(0); }

    QTemporaryDir files;
    PropertyClassList classes;
    PropertyClassList *previousClasses = nullptr;
    std::unique_ptr<SolutionTestProjectSystem> system;
};

TEST_F(MainWindowGUIUpdateTest, ClipboardCommandsFollowTheSelection)
{
    CodeEdit *editor = open("main.c", "int main(void)\n{\n    return 0;\n}\n");
    ASSERT_NE(editor, nullptr);
    // Gives the paste command something to paste; the end of the test clears it again.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));

    refresh(editor);
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_FALSE(enabled("EditCopy"));
    EXPECT_TRUE(enabled("EditPaste"));
    EXPECT_TRUE(enabled("EditSelectAll"));
    EXPECT_TRUE(enabled("EditGoToLine"));
    // Commands the editor does not carry stay off.
    EXPECT_FALSE(enabled("EditUppercase"));
    EXPECT_FALSE(enabled("EditCamelcase"));
    EXPECT_EQ(caret(), QStringLiteral("Ln 1 Col 1"));
    EXPECT_EQ(window->readOnlyLabel()->text(), QStringLiteral("R+W"));

    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(4);
    // The first line takes positions 0 to 14 with its line break and the second 15 and 16, so
    // position 20 lies in the third line. From 4 to 20 the selection touches 3 lines and holds 16
    // characters, which gives "Lns 3 Chs 16".
    cursor.setPosition(20, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    refresh(editor);
    EXPECT_TRUE(enabled("EditCut"));
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_EQ(caret(), QStringLiteral("Lns 3 Chs 16"));

    // Read-only: copying stays, cutting and pasting go.
    editor->setReadOnly(true);
    refresh(editor);
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditPaste"));
    EXPECT_FALSE(enabled("EditInsertFile"));
    EXPECT_EQ(window->readOnlyLabel()->text(), QStringLiteral("R/O"));

    // An empty clipboard leaves nothing to paste.
    editor->setReadOnly(false);
    QApplication::clipboard()->clear();
    refresh(editor);
    EXPECT_FALSE(enabled("EditPaste"));
    // Inserting a file needs a writable editor but no clipboard content.
    EXPECT_TRUE(enabled("EditInsertFile"));
}

TEST_F(MainWindowGUIUpdateTest, WithoutAnEditorTheDisplaysSaySoAndEditingIsOff)
{
    CodeEdit *editor = open("notes.txt", "text\n");
    ASSERT_NE(editor, nullptr);
    refresh(editor);
    ASSERT_EQ(window->readOnlyLabel()->text(), QStringLiteral("R+W"));

    // Destroyed at the end of the test, before the window, so it removes itself from its parent
    // and is not deleted twice.
    QLineEdit plain(window.get());
    plain.show();
    plain.setFocus();
    refresh(&plain);
    EXPECT_EQ(caret(), QStringLiteral("(No editor)"));
    EXPECT_EQ(window->readOnlyLabel()->text(), QString());
    for (const char *name : {"EditCutLines", "EditCopyMarked", "EditUndo", "EditRedo", "EditUndoAll", "EditRedoAll",
                             "EditGoToLine", "EditInsertFile", "EditDelete", "EditUppercase"})
        EXPECT_FALSE(enabled(name)) << name;
    // The line edit's own slots carry the clipboard commands and select-all.
    for (const char *name : {"EditCut", "EditCopy", "EditPaste", "EditSelectAll"})
        EXPECT_TRUE(enabled(name)) << name;
    // With the focus outside an editor there is no file for the command to name.
    EXPECT_EQ(action("FileSave")->argumentText(), QString());
}

TEST_F(MainWindowGUIUpdateTest, UndoTextsAndButtonsFollowTheEditorsUndoStack)
{
    CodeEdit *editor = open("undo.c", "a\n");
    ASSERT_NE(editor, nullptr);
    // These buttons are separate from the EditUndo and EditRedo actions, so their tool tips and
    // enabled states are checked on their own.
    QToolButton *undoButton = window->findChild<QToolButton *>(QStringLiteral("EditUndoMultiple"));
    QToolButton *redoButton = window->findChild<QToolButton *>(QStringLiteral("EditRedoMultiple"));
    ASSERT_NE(undoButton, nullptr);
    ASSERT_NE(redoButton, nullptr);

    // Opening the file must leave no undo step behind, so both directions start out empty.
    window->updateEditInfo(editor);
    EXPECT_EQ(action("EditUndo")->toolTip(), QStringLiteral("Can't undo"));
    EXPECT_EQ(action("EditRedo")->toolTip(), QStringLiteral("Can't redo"));
    EXPECT_EQ(undoButton->toolTip(), QStringLiteral("Can't undo"));
    EXPECT_FALSE(undoButton->isEnabled());
    EXPECT_FALSE(enabled("EditUndo"));

    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QStringLiteral("typed"));
    window->updateEditInfo(editor);
    // Only the beginning is compared, which keeps the test independent of how the step itself is
    // described.
    EXPECT_TRUE(action("EditUndo")->toolTip().startsWith(QStringLiteral("Undo ")));
    EXPECT_TRUE(undoButton->toolTip().startsWith(QStringLiteral("Undo ")));
    EXPECT_TRUE(undoButton->isEnabled());
    EXPECT_FALSE(redoButton->isEnabled());
    EXPECT_TRUE(enabled("EditUndo"));
    EXPECT_FALSE(enabled("EditRedo"));
    EXPECT_EQ(window->insertModeLabel()->text(), QStringLiteral("INS"));

    editor->undo();
    window->updateEditInfo(editor);
    EXPECT_TRUE(action("EditRedo")->toolTip().startsWith(QStringLiteral("Redo ")));
    EXPECT_TRUE(redoButton->isEnabled());
    EXPECT_TRUE(enabled("EditRedo"));
    // The insertion was a single step, so one undo empties the undo side and fills the redo side.
    EXPECT_EQ(action("EditUndo")->toolTip(), QStringLiteral("Can't undo"));

    editor->setOverwriteMode(true);
    window->updateEditInfo(editor);
    EXPECT_EQ(window->insertModeLabel()->text(), QStringLiteral("OVR"));

    // A sender that is no editor changes nothing.
    window->updateEditInfo();
    window->updateEditInfo(nullptr);
    EXPECT_EQ(caret(), QStringLiteral("(No editor)"));
}

TEST_F(MainWindowGUIUpdateTest, FocusSlotsAndPropertiesDecideWithoutAnEditor)
{
    struct Case {
        bool derived;
        bool deletable;
    };
    // Covers both classes with both property values, so inherited slots and properties must count
    // just like those of the class itself.
    for (const Case &c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        // The owner also gets the window as its parent, but it is deleted at the end of each
        // round, which takes it off the window's list of children.
        std::unique_ptr<SlotOwner> owner(c.derived ? new DerivedSlotOwner : new SlotOwner);
        owner->setParent(window.get());
        owner->deletable = c.deletable;
        owner->show();
        owner->setFocus();
        refresh(owner.get());
        EXPECT_EQ(enabled("EditDelete"), c.deletable) << c.derived;
        EXPECT_EQ(enabled("EditRemove"), c.deletable) << c.derived;
        // A slot without a property is enough; a missing slot is not.
        EXPECT_TRUE(enabled("CompareNextDifference")) << c.derived;
        EXPECT_FALSE(enabled("ComparePreviousDifference")) << c.derived;
        // The leading 1 is what Qt's SLOT() macro puts before a signature.
        EXPECT_EQ(AtriumWindow::findFocusSlotOwner("1del()"), owner.get());
    }
    // The chain goes up through the parents.
    SlotOwner outer(window.get());
    // A plain QLineEdit has no nextDifference() slot, so the search has to move on to its parent.
    // Being declared after outer, it is destroyed first.
    QLineEdit inner(&outer);
    outer.show();
    inner.setFocus();
    EXPECT_EQ(AtriumWindow::findFocusSlotOwner("1nextDifference()"), &outer);
    EXPECT_EQ(AtriumWindow::findFocusSlotOwner("1noSuchSlot()"), nullptr);
}

TEST_F(MainWindowGUIUpdateTest, TheFocusedProjectExplorerAnswersForTheEditingCommands)
{
    FakeExplorer explorer(window.get());
    // The focus sits on a child of the explorer, so the window has to find the explorer through
    // the parents. The child is a line edit with cut and copy slots of its own, yet the explorer's
    // answer must win.
    QLineEdit tree(&explorer);
    explorer.show();
    tree.setFocus();
    for (bool answer : {true, false}) {
        explorer.answer = answer;
        refresh(&tree);
        EXPECT_EQ(enabled("EditCut"), answer);
        EXPECT_EQ(enabled("EditCopy"), !answer);
        EXPECT_EQ(enabled("EditPaste"), answer);
        EXPECT_EQ(enabled("EditUndo"), answer);
        EXPECT_EQ(enabled("EditRedo"), !answer);
        // The explorer has no property for this command, so it stays off for both answers.
        EXPECT_FALSE(enabled("EditUndoAll"));
    }
}

TEST_F(MainWindowGUIUpdateTest, SaveCommandsNameTheFocusedFile)
{
    CodeEdit *editor = open("board.c", "x\n");
    ASSERT_NE(editor, nullptr);
    refresh(editor);
    for (const char *name : {"FileSave", "FileSaveAs", "FileSaveCopyAs", "FileSaveAndClose"})
        EXPECT_EQ(action(name)->argumentText(), QStringLiteral("board.c")) << name;
    // An unmodified file has nothing to save, while saving it under another name remains possible.
    EXPECT_FALSE(enabled("FileSave"));
    EXPECT_TRUE(enabled("FileSaveAs"));

    editor->insertPlainText(QStringLiteral("y"));
    refresh(editor);
    EXPECT_TRUE(enabled("FileSave"));
}

TEST_F(MainWindowGUIUpdateTest, SolutionCommandsAndTitleFollowTheSolution)
{
    const QString title = QString::fromUtf8(productTitle()) + QStringLiteral(" V") + QString::fromUtf8(productVersion());
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(enabled("FileCloseSolution"));
    EXPECT_TRUE(enabled("FileNewFile"));
    EXPECT_FALSE(enabled("BuildBuildSolution"));

    const QString solution = files.filePath(QStringLiteral("Blinky.qoProject"));
    writeFile(solution, "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"Blinky\">\n"
                             "  <project Name=\"App\"/>\n</solution>\n");
    system = std::make_unique<SolutionTestProjectSystem>(files.filePath(QStringLiteral("templates/*.xml")));
    // Set before loadSolution(), which needs a project system to load into. The fixture keeps the
    // ownership.
    window->system = system.get();
    ASSERT_TRUE(window->loadSolution(solution));
    EXPECT_TRUE(enabled("FileCloseSolution"));
    EXPECT_TRUE(enabled("BuildBuildSolution"));
    EXPECT_TRUE(enabled("BreakpointToggle"));
    EXPECT_FALSE(enabled("BreakpointNewDataBreakpoint"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Blinky - ") + title);

    set("Environment/General/Title Bar/Show Full Solution Path", QStringLiteral("true"));
    // Rebuilds the title with the new setting although the state itself has not changed.
    window->refreshState();
    EXPECT_TRUE(window->windowTitle().startsWith(QFileInfo(solution).absoluteFilePath() + QStringLiteral(" - ")));
}

TEST_F(MainWindowGUIUpdateTest, StateChangesSetTitleCommandsAndSignalsOnce)
{
    const QString title = QString::fromUtf8(productTitle()) + QStringLiteral(" V") + QString::fromUtf8(productVersion());
    QSignalSpy runs(window.get(), &AtriumWindow::onDebugRun);
    QSignalSpy stops(window.get(), &AtriumWindow::onDebugStop);
    // The expected runs and stops are totals since the start of the test, not counts for the
    // single step.
    struct Step {
        int state;
        bool autoStep;
        const char *suffix;
        int runs;
        int stops;
    };
    // Signals follow changes of state only. The repeated 2 leaves runs at 1, and switching to
    // stepping while in state 3 leaves stops at 1; going from 3 back to 2 then raises runs to 2.
    // Stepping replaces both the running and the stopped suffix.
    const Step steps[] = {
        {1, false, " (Building)", 0, 0}, {0, false, "", 0, 0},          {2, false, " (Running)", 1, 0},
        {2, false, " (Running)", 1, 0},  {3, false, " (Stopped)", 1, 1}, {3, true, " (Stepping)", 1, 1},
        {2, true, " (Stepping)", 2, 1},  {0, false, "", 2, 1},
    };
    for (const Step &step : steps) {
        // Set before the state, so that the title checked after setState() already reflects it.
        window->setAutoStep(step.autoStep);
        window->setState(step.state);
        EXPECT_EQ(window->windowTitle(), title + QString::fromLatin1(step.suffix)) << step.state;
        EXPECT_EQ(runs.size(), step.runs) << step.state;
        EXPECT_EQ(stops.size(), step.stops) << step.state;
        EXPECT_EQ(window->state(), step.state);
    }
    // Without a solution nothing can be built, not even while idle.
    EXPECT_FALSE(enabled("BuildCancelBuild"));
    EXPECT_FALSE(enabled("BuildCompile"));

    // Refreshing emits the signal of the current state again; idle emits nothing.
    window->setState(3);
    // The table ended in state 0, so entering 3 is a real change and raises the total from 1 to 2.
    ASSERT_EQ(stops.size(), 2);
    window->refreshState();
    EXPECT_EQ(stops.size(), 3);
    EXPECT_EQ(window->state(), 3);
    window->setState(0);
    window->refreshState();
    // Still the total from the table: neither going idle nor refreshing while idle counts as a
    // run.
    EXPECT_EQ(runs.size(), 2);
    EXPECT_EQ(window->state(), 0);

    QSignalSpy invalidated(window.get(), &AtriumWindow::invalidateDisplayWindows);
    window->emit_invalidateDisplayWindows();
    EXPECT_EQ(invalidated.size(), 1);
}

TEST_F(MainWindowGUIUpdateTest, AFrozenDisplayLeavesEverythingAsItWas)
{
    CodeEdit *editor = open("frozen.c", "abc\n");
    ASSERT_NE(editor, nullptr);
    refresh(editor);
    ASSERT_EQ(caret(), QStringLiteral("Ln 1 Col 1"));
    ASSERT_FALSE(enabled("EditCopy"));

    window->setDisplayEnabled(false);
    // On an active display this selection would enable copying at the next refresh.
    editor->selectAll();
    QLineEdit plain(window.get());
    plain.show();
    refresh(editor);
    // Would otherwise switch the caret display to "(No editor)", as it does for a line edit in an
    // earlier test.
    refresh(&plain);
    EXPECT_EQ(caret(), QStringLiteral("Ln 1 Col 1"));
    EXPECT_FALSE(enabled("EditCopy"));

    window->setDisplayEnabled(true);
    refresh(editor);
    // The selection made during the freeze is picked up by the first refresh after it, so no
    // change is lost.
    EXPECT_TRUE(enabled("EditCopy"));
}

#include "MainWindowGUIUpdateTest.moc"

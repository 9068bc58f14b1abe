/*
 * Drives the undo and redo history list, the code editor's step lists and the main window's
 * reaction to focus, opening and destruction of editors, with synthetic mouse events and real
 * files. The free helpers place events on rows and read the selection back; the fixture starts a
 * window, makes it active and opens temporary files in it. Rows are counted from zero while labels
 * and step totals count from one, so choosing row n stands for n + 1 steps throughout. The window
 * tests depend on real keyboard focus, which is why the fixture waits for activation before a test
 * body runs.
 */
#include "editor/CodeEdit.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/QMyListBox.h"
#include "shell/QUndoWidget.h"
#include "shell/tests/MainWindowFixture.h"
#include "testsupport/TestFiles.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/WidgetStrip.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <functional>
#include <memory>

namespace {

// Sends a mouse event to the list's viewport at the middle of the row's top part.
void sendMouse(QMyListBox *list, QEvent::Type type, Qt::MouseButton button, const QPoint &at)
{
    // A press reports its own button as held. A release reports none, because the button is
    // already up, and a move reports none, so the hover tests are not drags.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent event(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), button, held, Qt::NoModifier);
    // sendEvent delivers before it returns, so callers can check the selection and label on their
    // next line. The event stays on this stack frame.
    QApplication::sendEvent(list->viewport(), &event);
}

QPoint rowPoint(QMyListBox *list, int row)
{
    // visualItemRect is in viewport coordinates, the same that sendMouse expects. One pixel below
    // the top still hits a row whose lower half is cut off, where the middle would lie at the cut.
    const QRect rect = list->visualItemRect(list->item(row));
    return QPoint(rect.center().x(), rect.top() + 1);
}

QList<int> selectedRows(QMyListBox *list)
{
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            rows.append(row);
    return rows;
}

// Gives the selection expected after a hover: firstRows(3) is 0, 1, 2, and a count of zero gives
// an empty list. The order matches selectedRows, so the two compare directly.
QList<int> firstRows(int count)
{
    QList<int> rows;
    for (int row = 0; row < count; ++row)
        rows.append(row);
    return rows;
}

// A history widget whose list shows four rows whole and the top of a fifth.
std::unique_ptr<QUndoWidget> historyShowingFourAndAHalfRows(int rows)
{
    auto history = std::make_unique<QUndoWidget>(QStringLiteral("Undo"), nullptr);
    QMyListBox *list = history->listBox();
    for (int row = 0; row < rows; ++row)
        list->addItem(QStringLiteral("Step %1").arg(row));
    // The height is measured from row 0, so at least one row must have been added by now. With
    // rows 16 high and a frame of 1, the list becomes 2 + 64 + 8 = 74 high.
    const int rowHeight = list->sizeHintForRow(0);
    list->setFixedHeight(2 * list->frameWidth() + 4 * rowHeight + rowHeight / 2);
    history->show();
    return history;
}

} // namespace

// ---- the history list on its own

TEST(HistoryListTest, HoverSelectsUpToTheHoveredRowAndCountsUpToTheLastVisibleOne)
{
    std::unique_ptr<QUndoWidget> history = historyShowingFourAndAHalfRows(12);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history.get()));
    QMyListBox *list = history->listBox();
    // Row 3 is the fourth row and the last whole one. The later cases rely on this, so a different
    // layout stops the test here instead of giving misleading label failures.
    ASSERT_EQ(list->lastVisibleRow(), 3);
    EXPECT_EQ(history->label()->text(), QStringLiteral("Undo 1 Action"));

    const struct {
        int hovered;
        const char *label;
    } cases[] = {
        {2, "Undo 3 Actions"},
        {0, "Undo 1 Action"},
        {1, "Undo 2 Actions"},
        {3, "Undo 4 Actions"},
        // Only its top shows: selected with the rest, but the count stops at the last whole row.
        {4, "Undo 4 Actions"},
        {1, "Undo 2 Actions"},
    };
    // The cases share one list and their order matters: going from row 2 to row 0 must deselect
    // rows 1 and 2, not just add to the selection. Hovering row 4 selects five rows, but the label
    // stops at row 3 and so says 4.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hovered);
        sendMouse(list, QEvent::MouseMove, Qt::NoButton, rowPoint(list, c.hovered));
        EXPECT_EQ(selectedRows(list), firstRows(c.hovered + 1));
        EXPECT_EQ(history->label()->text(), QString::fromLatin1(c.label));
    }
}

TEST(HistoryListTest, MovesOffTheRowsAndPressesChangeNothing)
{
    QUndoWidget history(QStringLiteral("Redo"), nullptr);
    QMyListBox *list = history.listBox();
    list->addItems({QStringLiteral("Edit"), QStringLiteral("Edit")});
    // Ten row heights for two rows leave empty viewport below them, which the move off the rows
    // needs.
    list->setFixedHeight(10 * list->sizeHintForRow(0));
    history.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&history));

    sendMouse(list, QEvent::MouseMove, Qt::NoButton, rowPoint(list, 1));
    ASSERT_EQ(history.label()->text(), QStringLiteral("Redo 2 Actions"));
    // Two pixels above the viewport's lower edge is still inside the list but far below row 1, so
    // the move arrives and finds no row. The selection from the previous move must survive it.
    const QPoint belowTheRows(rowPoint(list, 1).x(), list->viewport()->height() - 2);
    sendMouse(list, QEvent::MouseMove, Qt::NoButton, belowTheRows);
    EXPECT_EQ(selectedRows(list), firstRows(2));
    EXPECT_EQ(history.label()->text(), QStringLiteral("Redo 2 Actions"));

    // A press selects nothing; only the release chooses.
    list->clearSelection();
    // The hover had left both rows selected. With the selection now cleared, a press that selected
    // its row would show up as row 0.
    sendMouse(list, QEvent::MouseButtonPress, Qt::LeftButton, rowPoint(list, 0));
    EXPECT_TRUE(selectedRows(list).isEmpty());
}

TEST(HistoryListTest, LeftReleaseOverARowChoosesItAndClosesTheMenu)
{
    QMenu menu;
    auto *history = new QUndoWidget(QStringLiteral("Undo"), &menu);
    QMyListBox *list = history->listBox();
    for (int row = 0; row < 5; ++row)
        list->addItem(QStringLiteral("Edit"));
    menu.addAction(new QTx::SingleWidgetAction(history, &menu));
    QSignalSpy chosen(list, &QMyListBox::selected);
    // popup returns at once, unlike exec, so the test can go on sending events while the menu is
    // open.
    menu.popup(QPoint(50, 50));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_TRUE(list->isVisible());

    // The right button, and the left one below every row, leave the menu open and choose nothing.
    sendMouse(list, QEvent::MouseButtonPress, Qt::RightButton, rowPoint(list, 1));
    sendMouse(list, QEvent::MouseButtonRelease, Qt::RightButton, rowPoint(list, 1));
    // The point is three pixels under the last of the five rows. The assertion after it makes sure
    // that it is still in the viewport, so the release really tests empty list space.
    const QPoint belowTheRows(rowPoint(list, 0).x(), list->visualItemRect(list->item(4)).bottom() + 3);
    ASSERT_LT(belowTheRows.y(), list->viewport()->height());
    sendMouse(list, QEvent::MouseButtonRelease, Qt::LeftButton, belowTheRows);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(menu.isVisible());

    sendMouse(list, QEvent::MouseButtonPress, Qt::LeftButton, rowPoint(list, 2));
    sendMouse(list, QEvent::MouseButtonRelease, Qt::LeftButton, rowPoint(list, 2));
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the row counted from zero, so the third row arrives as 2. The spy was set
    // up before the ignored clicks, and its count of one covers those too.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(menu.isVisible());
}

// ---- the code editor's undo and redo lists

TEST(CodeEditUndoListTest, ListsStepsNotTheCommandsInsideThem)
{
    // A new cursor starts at position 0, so each insertion lands before the previous one. The
    // document merges only insertions that continue where the last one ended, so these stay
    // separate undo steps.
    const auto insert = [](CodeEdit &editor, const char *text) {
        QTextCursor cursor(editor.document());
        cursor.insertText(QString::fromLatin1(text));
    };
    // One step of several commands: a bracketed pair of insertions, the second with a line break.
    const auto bracket = [](CodeEdit &editor) {
        // The edit block makes everything up to endEditBlock one undo step. Moving to the end
        // keeps the two insertions apart, so they are truly several commands inside it.
        QTextCursor cursor(editor.document());
        cursor.beginEditBlock();
        cursor.insertText(QStringLiteral("x"));
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("y\nz"));
        cursor.endEditBlock();
    };
    // The counts follow from the steps. With three steps and two undone, 1 is left to undo and 2
    // to redo. With three undone and one redone, it is again 1 and 2. With three steps, two undone
    // and a new one made, the undo side has 1 + 1 = 2 and the redo side is dropped.
    const struct {
        const char *name;
        std::function<void(CodeEdit &)> edit;
        int undo;
        int redo;
    } cases[] = {
        {"single insertions", [&](CodeEdit &e) { for (const char *t : {"1 ", "2 ", "3 ", "4 "}) insert(e, t); }, 4, 0},
        {"line breaks and brackets", [&](CodeEdit &e) { insert(e, "a\nb\nc"); bracket(e); }, 2, 0},
        {"two of three undone", [&](CodeEdit &e) { insert(e, "1"); bracket(e); insert(e, "2"); e.undo(); e.undo(); }, 1, 2},
        {"all undone, one redone",
         [&](CodeEdit &e) { bracket(e); insert(e, "a\nb"); bracket(e); e.undo(); e.undo(); e.undo(); e.redo(); }, 1, 2},
        {"a new step after undoing drops the redo steps",
         [&](CodeEdit &e) { insert(e, "1"); insert(e, "2"); insert(e, "3"); e.undo(); e.undo(); bracket(e); }, 2, 0},
        {"undone to the start, then a new step", [&](CodeEdit &e) { bracket(e); bracket(e); e.undo(); e.undo(); insert(e, "n"); }, 1, 0},
        {"a new text empties the history", [&](CodeEdit &e) { bracket(e); insert(e, "1"); e.setPlainText(QStringLiteral("new\n")); }, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CodeEdit editor;
        // Setting the whole text clears the document's history, so the base text is not itself a
        // step and each case counts from zero.
        editor.setPlainText(QStringLiteral("base\n"));
        c.edit(editor);
        const QStringList undo = editor.undoList();
        const QStringList redo = editor.redoList();
        EXPECT_EQ(undo.size(), c.undo);
        EXPECT_EQ(redo.size(), c.redo);
        // The entries do not tell steps apart: each one has the same text as the editor's undo
        // description. This is compared before the loop below changes the undo state.
        for (const QString &entry : undo)
            EXPECT_EQ(entry, editor.undoDescription());
        // Undoing as many steps as listed empties the undo side exactly.
        for (int step = 0; step < c.undo; ++step) {
            // Too long a list fails here, at the first step that cannot be undone. Too short a
            // list fails after the loop, where something would still be left to undo.
            ASSERT_TRUE(editor.canUndo()) << step;
            editor.undo();
        }
        EXPECT_FALSE(editor.canUndo());
        // Undone steps move to the redo side and none are lost: for 1 undo and 2 redo steps, the
        // redo list ends with 3.
        EXPECT_EQ(editor.redoList().size(), c.undo + c.redo);
    }
}

// ---- the main window over real code editors on real files

// Stands for the project explorer: records the files whose editors got the focus.
class FocusRecordingExplorer : public QWidget
{
    Q_OBJECT

public:
    explicit FocusRecordingExplorer(QWidget *parent)
        : QWidget(parent)
    {
        // The name is the one the window class defines for the explorer. Apart from being passed
        // the window as parent, the widget is not introduced to it in any other way.
        setObjectName(QString::fromLatin1(AtriumWindow::projectExplorerObjectName));
    }
    // Paths are kept in order of arrival, repeats included. Tests clear the list before the action
    // they check, so an exact comparison also catches a report sent twice.
    QStringList focused;

public slots:
    void editorFocused(const Path &file) { focused.append(file.toString()); }
};

class MainWindowEditorReportsTest : public MainWindowFixture<AtriumWindow>
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the window is used only after start(). If the temporary
        // directory is not valid, the assertion leaves before that point.
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        start();
        // As the start-up does: the window follows the focus of every widget.
        QApplication::instance()->installEventFilter(window.get());
        // Focus reports need an active window.
        window->show();
        // Activation is only a request to the window system, so the next line waits for it to take
        // effect. Without that, setFocus in a test would not yet give an editor the keyboard
        // focus.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        // The filter comes off while the window still exists, before the base class tears down.
        // The window can be null here, because TearDown also runs after a SetUp that stopped
        // early.
        if (window)
            QApplication::instance()->removeEventFilter(window.get());
        MainWindowFixture::TearDown();
    }

    // Writes the text to a file in the temporary directory, opens it in the window and looks the
    // editor up by its path among the open ones. On failure it records the error but does not end
    // the test, so callers must check for null before using the result.
    CodeEdit *open(const char *name, const QByteArray &text)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        writeFile(path, text);
        window->openTextFile(Path(path), 0, QString(), QPixmap(), nullptr);
        for (CodeEdit *editor : window->codeEditors())
            if (editor->fileName() == Path(path))
                return editor;
        ADD_FAILURE() << name << " did not open";
        return nullptr;
    }

    AtriumAction *command(const QString &name)
    {
        // Only direct children of the window are searched, so an action of the same name deeper in
        // the tree is not taken by mistake. A missing one is recorded as a failure and returned as
        // null.
        AtriumAction *found = window->findChild<AtriumAction *>(name, Qt::FindDirectChildrenOnly);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    AtriumAction *windowEntry(int number) { return command(QStringLiteral("(ShowWindow%1)").arg(number)); }
    // Counts entries by their visible flag, which can be read without opening the menu. All twenty
    // numbered actions must exist, since looking up a missing one fails the test.
    int visibleWindowEntries()
    {
        int visible = 0;
        for (int number = 1; number <= 20; ++number)
            if (AtriumAction *entry = windowEntry(number); entry && entry->isVisible())
                ++visible;
        return visible;
    }

    QMenu *menu(const char *name) { return window->findChild<QMenu *>(QString::fromLatin1(name)); }

    // Each insertion at the start is a step of its own.
    static void makeSteps(CodeEdit *editor, const QStringList &insertions)
    {
        // The latest text ends up in front: inserting "1 " and then "2 " into "base" gives "2 1
        // base". Undoing therefore removes the highest number first.
        for (const QString &text : insertions) {
            QTextCursor cursor(editor->document());
            cursor.insertText(text);
        }
    }

    QTemporaryDir files;
};

TEST_F(MainWindowEditorReportsTest, HistoryMenusListTheStepsAndChoosingARowTakesBackThatManyAndOneMore)
{
    CodeEdit *editor = open("steps.c", "base\n");
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QMenu *undoMenu = menu("UndoMenu");
    QMenu *redoMenu = menu("RedoMenu");
    ASSERT_NE(undoMenu, nullptr);
    ASSERT_NE(redoMenu, nullptr);

    // A file just read has nothing to undo: the list is empty and the label counts one.
    emit undoMenu->aboutToShow();
    // Emitting aboutToShow fills the menu without opening it. Filling it again later must still
    // leave one action, so the old entry is replaced and not added to.
    ASSERT_EQ(undoMenu->actions().size(), 1);
    QUndoWidget *history = window->undoHistoryWidget();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(qobject_cast<QWidgetAction *>(undoMenu->actions().at(0))->defaultWidget(), history);
    EXPECT_EQ(history->listBox()->count(), 0);
    EXPECT_EQ(history->label()->text(), QStringLiteral("Undo 1 Action"));

    makeSteps(editor, {QStringLiteral("1 "), QStringLiteral("2 "), QStringLiteral("3 "), QStringLiteral("4 ")});
    ASSERT_EQ(editor->document()->availableUndoSteps(), 4);
    emit undoMenu->aboutToShow();
    ASSERT_EQ(undoMenu->actions().size(), 1);
    history = window->undoHistoryWidget();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->listBox()->count(), 4);
    EXPECT_EQ(history->listBox()->item(0)->text(), editor->undoDescription());

    // The argument is a row, so 2 undoes three steps: "4 3 2 1 base" becomes "1 base". By the same
    // rule, -1 below means no steps and must leave the text alone.
    window->undoMultiple(2);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("1 base\n"));
    window->undoMultiple(-1);
    window->redoMultiple(-1);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("1 base\n"));

    emit redoMenu->aboutToShow();
    QUndoWidget *redo = window->redoHistoryWidget();
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->kind(), QStringLiteral("Redo"));
    // The three steps undone above are what the redo list now offers. Choosing row 1 redoes two of
    // them, "2 " and then "3 ".
    EXPECT_EQ(redo->listBox()->count(), 3);
    // Choosing the second row of the redo list redoes two steps.
    emit redo->listBox()->selected(1);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("3 2 1 base\n"));

    // Without an active code editor the menu keeps what it showed, and stepping does nothing.
    delete editor;
    ASSERT_EQ(window->activeCodeEdit(true), nullptr);
    emit undoMenu->aboutToShow();
    ASSERT_EQ(undoMenu->actions().size(), 1);
    EXPECT_EQ(window->undoHistoryWidget(), history);
    // There is no text left to compare. These calls pass by returning normally although no editor
    // is there to take the steps.
    window->undoMultiple(0);
    window->redoMultiple(3);
}

TEST_F(MainWindowEditorReportsTest, EachStepActsOnTheEditorActiveAtThatMoment)
{
    CodeEdit *first = open("first.c", "a\n");
    CodeEdit *second = open("second.c", "b\n");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    makeSteps(first, {QStringLiteral("1 "), QStringLiteral("2 "), QStringLiteral("3 ")});
    makeSteps(second, {QStringLiteral("1 "), QStringLiteral("2 "), QStringLiteral("3 ")});
    window->focusWindow(first);
    ASSERT_EQ(window->activeCodeEdit(true), first);

    // The first step's change moves the focus to the other editor, which takes the rest.
    QMetaObject::Connection once;
    // The handler disconnects itself first, so later changes do not move the focus again. The
    // connection is declared beforehand because the lambda needs a reference to its own handle.
    once = QObject::connect(first->document(), &QTextDocument::contentsChange, window.get(), [&] {
        QObject::disconnect(once);
        window->focusWindow(second);
    });
    // Row 2 means three steps. The first takes "3 " from the first editor, and the change moves
    // the focus, so the other two take "3 " and "2 " from the second. Had the editor been looked
    // up only once, the first would end as "a" and the second would be untouched.
    window->undoMultiple(2);
    EXPECT_EQ(first->toPlainText(), QStringLiteral("2 1 a\n"));
    EXPECT_EQ(second->toPlainText(), QStringLiteral("1 b\n"));
}

TEST_F(MainWindowEditorReportsTest, DestroyedEditorsAreCountedUntilTheNextGUIUpdate)
{
    CodeEdit *first = open("first.c", "int first;\n");
    CodeEdit *second = open("second.c", "int second;\n");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    second->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(window->currentCodeEdit(), second);
    EXPECT_EQ(visibleWindowEntries(), 2);
    // The spy starts after both files are open, so it sees only what the deletions cause.
    QSignalSpy current(window.get(), &AtriumWindow::currentCodeEditChanged);

    const int before = window->destroyedEditorCount();
    delete first;
    delete second;
    EXPECT_EQ(window->destroyedEditorCount(), before + 2);
    EXPECT_TRUE(window->codeEditors().isEmpty());
    // Two deletions give one report. The first editor is not the current one, so losing it changes
    // nothing; losing the second leaves no current editor, which is reported as null.
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).value<QWidget *>(), nullptr);
    EXPECT_EQ(window->currentCodeEdit(), nullptr);
    // The Window menu waits for the update.
    EXPECT_EQ(visibleWindowEntries(), 2);

    // The update does both postponed jobs: it sets the count back to zero and hides the two stale
    // entries, which lets the "no open editors" entry appear.
    window->updateGUI();
    EXPECT_EQ(window->destroyedEditorCount(), 0);
    EXPECT_EQ(visibleWindowEntries(), 0);
    EXPECT_TRUE(command(QStringLiteral("WindowNoOpenEditors"))->isVisible());
}

TEST_F(MainWindowEditorReportsTest, WindowMenuListsOneEditorMoreThanTheLimitWithTheCurrentOneChecked)
{
    set("Environment/Max Window Menu Items", QStringLiteral("2"));
    QList<CodeEdit *> open4;
    for (const char *name : {"a.c", "b.c", "c.c", "d.c"})
        open4.append(open(name, "x\n"));
    ASSERT_EQ(open4.size(), 4);

    // The limit is 2 and four editors are open, so three entries show and the fourth editor has
    // none. The editor passed in is the one to be checked, whatever has the focus.
    window->refreshWindowActions(open4.at(1));
    EXPECT_EQ(visibleWindowEntries(), 3);
    EXPECT_FALSE(command(QStringLiteral("WindowNoOpenEditors"))->isVisible());
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        AtriumAction *entry = windowEntry(number);
        // Entries are numbered from one in the order the files were opened, so entry 2 belongs to
        // index 1, the editor passed in above.
        const QString path = open4.at(number - 1)->fileName().toString();
        EXPECT_EQ(entry->isChecked(), number == 2);
        EXPECT_TRUE(entry->menuText().contains(QFileInfo(path).fileName()));
        EXPECT_TRUE(entry->toolTip().startsWith(QStringLiteral("Activates the window containing ")));
        EXPECT_TRUE(entry->toolTip().endsWith(QLatin1Char('.')));
    }
}

TEST_F(MainWindowEditorReportsTest, FocusReportsReachTheWindowMenuAndTheExplorerOnlyWhileTheDisplayIsOn)
{
    auto *explorer = new FocusRecordingExplorer(window.get());
    CodeEdit *first = open("shown.c", "int shown;\n");
    CodeEdit *second = open("other.c", "int other;\n");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Opening the files may already have checked an entry and told the explorer. Refreshing with
    // no editor and clearing the record give a known start.
    window->refreshWindowActions(nullptr);
    explorer->focused.clear();

    window->setDisplayEnabled(false);
    window->editorFocused(first);
    window->focusWindow(first);
    QApplication::processEvents();
    // Proves that the focus really moved while the display was off, so the silence checked next is
    // not just due to a focus change that never happened.
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(explorer->focused.isEmpty());
    EXPECT_FALSE(windowEntry(1)->isChecked());
    EXPECT_FALSE(windowEntry(2)->isChecked());

    window->setDisplayEnabled(true);
    // Cleared again after switching the display on, so that only the direct call below is counted.
    explorer->focused.clear();
    window->editorFocused(first);
    EXPECT_EQ(explorer->focused, QStringList{first->fileName().toString()});
    EXPECT_TRUE(windowEntry(1)->isChecked());

    // The editor's own report, when it gains the focus.
    explorer->focused.clear();
    // The first editor has had the focus since the display was off, so this is a real change of
    // focus. Nothing calls editorFocused directly here; the report has to come from the focus
    // event.
    window->focusWindow(second);
    QApplication::processEvents();
    EXPECT_EQ(explorer->focused, QStringList{second->fileName().toString()});
    EXPECT_FALSE(windowEntry(1)->isChecked());
    EXPECT_TRUE(windowEntry(2)->isChecked());

    // No editor: the menu is refreshed, the explorer is not told.
    explorer->focused.clear();
    window->editorFocused(nullptr);
    EXPECT_TRUE(explorer->focused.isEmpty());
    EXPECT_FALSE(windowEntry(2)->isChecked());
}

TEST_F(MainWindowEditorReportsTest, NavigationStripHasARowOfItsOwnUnderTheMenuBar)
{
    WidgetStrip *strip = window->navigationStrip();
    ASSERT_NE(strip, nullptr);
    // The definition's tool bars, shown, come below it.
    for (AtriumToolBar *toolbar : window->findChildren<AtriumToolBar *>())
        toolbar->show();
    QApplication::processEvents();
    EXPECT_TRUE(strip->isVisible());
    QMenuBar *bar = window->menuBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect menuRect = bar->geometry();
    // The strip's own geometry is relative to its parent, so it is mapped to the window, where the
    // menu bar's geometry already applies.
    const QRect stripRect(strip->mapTo(window.get(), QPoint(0, 0)), strip->size());
    // An empty rectangle intersects nothing, so without a height the next check would pass for a
    // strip that is not shown at all.
    EXPECT_GT(stripRect.height(), 0);
    EXPECT_FALSE(stripRect.intersects(menuRect));
    // QRect's bottom is the last row inside it: a menu bar 22 high at the top has bottom 21.
    // Together with the check for no overlap, the strip must start at 22 or lower.
    EXPECT_GE(stripRect.top(), menuRect.bottom());
    int toolbarsBelow = 0;
    for (AtriumToolBar *toolbar : window->findChildren<AtriumToolBar *>()) {
        // Hidden tool bars have no useful position, and those docked at another edge need not lie
        // below the strip.
        if (!toolbar->isVisible() || window->toolBarArea(toolbar) != Qt::TopToolBarArea)
            continue;
        SCOPED_TRACE(toolbar->objectName().toStdString());
        EXPECT_LE(stripRect.bottom(), toolbar->geometry().top());
        ++toolbarsBelow;
    }
    // Without this count the loop could skip every tool bar and the test would pass without
    // comparing anything.
    EXPECT_GT(toolbarsBelow, 0);

    // Showing the window again keeps the one row.
    window->hide();
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(strip->isVisible());
    // A second row created on showing the window again would bear the same name and make this
    // count 2.
    EXPECT_EQ(window->findChildren<QToolBar *>(QStringLiteral("NavigationStripRow")).size(), 1);
}

#include "MainWindowEditorReportsTest.moc"

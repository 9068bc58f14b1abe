/*
 * Follows the waypoint list of a real main window through jumps, back and forward steps and snap
 * points. The fixture builds the window with the waypoints dock alone and writes files of forty
 * numbered lines into a temporary directory. Tests move carets in real editors and report an
 * arrival by hand through arriveIn(); after that they compare the store, read with placesOf(), and
 * the caret lines. The window and the tests work on the same store, so each recorded place is
 * visible at once.
 */
#include "base/Path.h"
#include "editor/CodeEdit.h"
#include "navigation/Bookmark.h"
#include "navigation/HistoryManager.h"
#include "navigation/WaypointsWindow.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumApplication.h"
#include "shell/AtriumWindow.h"
#include "shell/tests/MainWindowFixture.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/IAtriumWindow.h"

#include <QFile>
#include <QListWidget>
#include <QStatusBar>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// Factory for docks.create() that answers null for each row but the waypoints one. The new window
// gets the main window's own waypoint store, the one the fixture reads too. The cast relies on
// mainWindow being an AtriumWindow, which SetUp() ensures.
AtriumDockWindow *waypointsOnly(const DockWindowRow &row, QWidget *mainWindow)
{
    if (QString::fromLatin1(row.name) != QLatin1String("WaypointsWindow"))
        return nullptr;
    return new WaypointsWindow(QString::fromLatin1(row.caption), QString::fromLatin1(row.name), mainWindow,
                               row.objectName,
                               static_cast<AtriumWindow *>(mainWindow)->historyStore(AtriumWindow::WaypointStore));
}

QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    return text;
}

// "file:line" of each waypoint, newest first, a snap point marked with "*".
QStringList placesOf(const HistoryManager *store)
{
    QStringList places;
    for (const Bookmark &entry : store->entries())
        places << QStringLiteral("%1:%2%3")
                      .arg(Path(entry.path()).fileName())
                      .arg(entry.line())
                      .arg(entry.isPinned() ? QStringLiteral("*") : QString());
    return places;
}

int caretLine(const CodeEdit *editor)
{
    // Block numbers start at 0 and bookmark lines at 1; adding 1 makes the two comparable.
    return editor->textCursor().blockNumber() + 1;
}

} // namespace

class WaypointNavigationTest : public MainWindowFixture<AtriumWindow>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        window = std::make_unique<AtriumWindow>();
        window->constructWindow();
        docks.create(window.get(), waypointsOnly);
        window->createActions();
        // findChildren() sees only windows that already exist, so this has to follow
        // docks.create().
        setDockWindowList(window->findChildren<AtriumDockWindow *>());
        setAtriumWindow(window.get());
        waypoints = qobject_cast<WaypointsWindow *>(window->dockWindowNamed(QStringLiteral("WaypointsWindow")));
        ASSERT_NE(waypoints, nullptr);
        store = window->historyStore(AtriumWindow::WaypointStore);
        ASSERT_NE(store, nullptr);
        a = file("a.c");
        b = file("b.c");
    }
    void TearDown() override
    {
        // Cleared before the base tear-down, so that nothing reaches the window through the global
        // pointer while it goes away.
        setAtriumWindow(nullptr);
        MainWindowFixture::TearDown();
    }

    QString file(const char *name)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile out(path);
        // A file that cannot be opened, written and flushed is reported here rather than later as
        // a puzzling caret line.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(numberedLines(40)) > 0 && out.flush());
        return path;
    }
    CodeEdit *editorOf(const QString &path) const { return qobject_cast<CodeEdit *>(window->findEditor(Path(path))); }
    // What the window hands over when an editor gains the focus.
    void arriveIn(const QString &path) { waypoints->noteFocusPosition(editorOf(path)->currentPositionBookmark()); }
    QString statusText() const { return window->statusBar()->currentMessage(); }
    void trigger(const char *name)
    {
        AtriumAction *command = Actions::instance()->action(QString::fromLatin1(name));
        // ASSERT_NE returns from the enclosing function without a value, so this helper must be
        // void; the calling test carries on after a failure.
        ASSERT_NE(command, nullptr) << name;
        // Enabled by force, so the command runs whatever state the window had given it.
        command->setEnabled(true);
        command->activate();
    }

    // Removes the directory and its files when the fixture is destroyed, which is after
    // TearDown().
    QTemporaryDir files;
    WaypointsWindow *waypoints = nullptr;
    HistoryManager *store = nullptr;
    QString a;
    QString b;
};

TEST_F(WaypointNavigationTest, SnapbackRecordsThePlaceLeftAndBackAndForwardReturn)
{
    ASSERT_NE(window->locateTextEditor(Path(a), 1, 3), nullptr);
    window->goToBookmarkWithSnapback(Bookmark(b, 25, -1, QStringLiteral("line 25"), 0));

    // The snap point holds where the user was before the jump, and the jump happened.
    EXPECT_EQ(placesOf(store), QStringList{QStringLiteral("a.c:3*")});
    // The jump adds no waypoint for b.c. The snap point stays current until the editor there
    // reports its arrival.
    EXPECT_EQ(waypoints->currentWaypoint().line(), 3);
    ASSERT_NE(editorOf(b), nullptr);
    EXPECT_EQ(caretLine(editorOf(b)), 25);
    auto *list = waypoints->findChild<QListWidget *>(QStringLiteral("waypoints-list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("a.c : 3"))) << list->item(0)->text().toStdString();
    // The browser commands follow their own lists, both empty here.
    EXPECT_FALSE(Actions::instance()->action(QStringLiteral("Browser.Back"))->isEnabled());
    EXPECT_FALSE(Actions::instance()->action(QStringLiteral("Browser.Forward"))->isEnabled());

    arriveIn(b);
    EXPECT_EQ(placesOf(store), (QStringList{QStringLiteral("b.c:25"), QStringLiteral("a.c:3*")}));

    // Moves elsewhere first, so that the steps must put the carets back.
    editorOf(a)->gotoLine(30);
    editorOf(b)->gotoLine(35);
    trigger("Waypoint.Back");
    EXPECT_EQ(caretLine(editorOf(a)), 3);
    EXPECT_EQ(waypoints->currentWaypoint().path(), a);
    // Recording pauses while a step moves the caret; if it stayed off, later places would be lost.
    EXPECT_TRUE(store->isRecording());
    // Arriving there recorded nothing, also when the editor reports its place.
    arriveIn(a);
    EXPECT_EQ(store->entries().size(), 2);

    // a.c holds the oldest waypoint, so this step only shows a message and leaves the caret alone.
    trigger("Waypoint.Back");
    EXPECT_EQ(statusText(), QStringLiteral("No previous waypoints"));
    EXPECT_EQ(caretLine(editorOf(a)), 3);

    trigger("Waypoint.Forward");
    EXPECT_EQ(caretLine(editorOf(b)), 25);
    trigger("Waypoint.Forward");
    EXPECT_EQ(statusText(), QStringLiteral("No more waypoints"));
    EXPECT_EQ(placesOf(store), (QStringList{QStringLiteral("b.c:25"), QStringLiteral("a.c:3*")}));
}

TEST_F(WaypointNavigationTest, MovesAfterGoingBackToASnapPointMoveItOrCutTheNewerWaypoints)
{
    const QString c = file("c.c");
    ASSERT_NE(window->locateTextEditor(Path(a), 1, 3), nullptr);
    window->goToBookmarkWithSnapback(Bookmark(b, 25, -1, QString(), 0));
    arriveIn(b);
    // The list is now b.c:25 and a.c:3*, with the snap point current and one newer waypoint ahead
    // of it.
    window->waypointBack();
    ASSERT_EQ(waypoints->currentWaypoint().path(), a);

    // In the snap point's own file the snap point follows the caret.
    editorOf(a)->gotoLine(9);
    arriveIn(a);
    // The snap point moves from 3 to 9 and b.c stays ahead. In the next test the snap point is the
    // newest entry, and there a move in its file adds a waypoint instead.
    EXPECT_EQ(placesOf(store), (QStringList{QStringLiteral("b.c:25"), QStringLiteral("a.c:9*")}));
    window->waypointForward();
    EXPECT_EQ(caretLine(editorOf(b)), 25);
    window->waypointBack();
    EXPECT_EQ(caretLine(editorOf(a)), 9);

    // Going to a third file drops what lay ahead and records the new place.
    ASSERT_NE(window->locateTextEditor(Path(c), 1, 14), nullptr);
    arriveIn(c);
    EXPECT_EQ(placesOf(store), (QStringList{QStringLiteral("c.c:14"), QStringLiteral("a.c:9*")}));
    // With b.c:25 cut, a single step back from c.c reaches the snap point.
    window->waypointBack();
    EXPECT_EQ(caretLine(editorOf(a)), 9);
}

TEST_F(WaypointNavigationTest, SnapOnAnEarlierWaypointDropsItAndEveryNewerOne)
{
    ASSERT_NE(window->locateTextEditor(Path(a), 1, 3), nullptr);
    window->goToBookmarkWithSnapback(Bookmark(b, 25, -1, QString(), 0));
    arriveIn(b);
    window->waypointBack();
    ASSERT_EQ(waypoints->currentWaypoint().path(), a);

    // The caret in a.c is the active place: snapping there replaces the list after it.
    window->focusWindow(editorOf(a));
    editorOf(a)->gotoLine(12);
    trigger("Waypoint.SnapPoint");
    EXPECT_EQ(placesOf(store), QStringList{QStringLiteral("a.c:12*")});
    // An empty path is the answer when there is no older waypoint.
    EXPECT_EQ(waypoints->previousWaypoint().path(), QString());

    // A snap point keeps its line when the caret moves on in its file.
    editorOf(a)->gotoLine(20);
    arriveIn(a);
    EXPECT_EQ(placesOf(store), (QStringList{QStringLiteral("a.c:20"), QStringLiteral("a.c:12*")}));
    window->waypointBack();
    EXPECT_EQ(caretLine(editorOf(a)), 12);

    // Loading a solution empties the list: nothing to go back to.
    store->clear();
    window->waypointBack();
    EXPECT_EQ(statusText(), QStringLiteral("No previous waypoints"));
}

TEST_F(WaypointNavigationTest, SnapbackWithATextSelectsItAtTheTarget)
{
    ASSERT_NE(window->locateTextEditor(Path(a), 1, 8), nullptr);
    window->goToBookmarkWithSnapback(Bookmark(b, 17, -1, QString(), 0), QStringLiteral("17"));
    EXPECT_EQ(placesOf(store), QStringList{QStringLiteral("a.c:8*")});
    ASSERT_NE(editorOf(b), nullptr);
    EXPECT_EQ(caretLine(editorOf(b)), 17);
    EXPECT_EQ(editorOf(b)->textCursor().selectedText(), QStringLiteral("17"));
}

int main(int argc, char **argv)
{
    // The offscreen platform lets the tests run without a display, and a value set by the caller
    // is kept. It must be in the environment before the application object is made, as Qt picks
    // its platform there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AtriumApplication application(argc, argv);
    qRegisterMetaType<Bookmark>();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

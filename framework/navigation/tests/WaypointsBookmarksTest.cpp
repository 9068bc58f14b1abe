/*
 * Exercises waypoint recording, the bookmark commands, the clipboard ring and the state of some
 * commands after start-up, all inside a main window whose editors the test chooses. A test has to
 * call startWindow() before any helper that uses the window; this also installs the window as an
 * application-wide event filter, so that a focus event sent to an editor can end up as a waypoint.
 * Commands are run through the shared Actions table. Located places are written down by the window
 * instead of being opened, and the tests compare that record with signal spies and list contents.
 * DeferredAction is tested separately, with no main window.
 */
#include "base/Path.h"
#include "editor/CodeEdit.h"
#include "navigation/Bookmark.h"
#include "navigation/BookmarkItem.h"
#include "navigation/BookmarksWindow.h"
#include "navigation/ClipboardRingWindow.h"
#include "navigation/HistoryManager.h"
#include "navigation/WaypointsWindow.h"
#include "properties/EnvironmentPropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumApplication.h"
#include "shell/AtriumWindow.h"
#include "shell/DeferredAction.h"
#include "shell/tests/MainWindowFixture.h"
#include "testsupport/QStringPrinter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A main window whose active editor the test chooses and whose locations it records.
class NavigationWindow : public AtriumWindow
{
public:
    // Ignores the flag. The result is null when the test has chosen no editor, and also once the
    // chosen one is destroyed, since active is a QPointer.
    QWidget *activeCodeEdit(bool) override { return active; }
    void locateBookmark(const Bookmark &bookmark) override
    {
        located << QStringLiteral("%1:%2").arg(Path(bookmark.path()).fileName()).arg(bookmark.line());
    }

    QList<QWidget *> editorWindows() const override
    {
        QList<QWidget *> list;
        // An editor that was destroyed leaves a null pointer in open, which is left out of the
        // answer.
        for (const QPointer<CodeEdit> &edit : open)
            if (edit)
                list << edit;
        return list;
    }

    QPointer<CodeEdit> active;
    QList<QPointer<CodeEdit>> open;
    QStringList located;
};

// The windows the program's factory makes for the navigation rows.
AtriumDockWindow *navigationWindows(const DockWindowRow &row, QWidget *mainWindow)
{
    const QString name = QString::fromLatin1(row.name);
    const QString caption = QString::fromLatin1(row.caption);
    if (name == QLatin1String("WaypointsWindow"))
        return new WaypointsWindow(caption, name, mainWindow, row.objectName,
                                   static_cast<AtriumWindow *>(mainWindow)->historyStore(AtriumWindow::WaypointStore));
    if (name == QLatin1String("BookmarksWindow"))
        return new BookmarksWindow(caption, name, mainWindow, row.objectName);
    if (name == QLatin1String("ClipboardRingWindow"))
        return new ClipboardRingWindow(caption, name, mainWindow, row.objectName);
    // Other rows get no window, so this factory makes three docks at most.
    return nullptr;
}

// Nothing is built in a SetUp() of its own, so a test can first store settings that the
// construction of the window reads.
class NavigationTest : public MainWindowFixture<NavigationWindow>
{
protected:
    void TearDown() override
    {
        setAtriumWindow(nullptr);
        // The application object outlives the window of a single test, so the filter is taken off
        // again while the window still exists.
        qApp->removeEventFilter(window.get());
        MainWindowFixture<NavigationWindow>::TearDown();
    }

    // The start-up's order, with the navigation windows the program makes.
    NavigationWindow &startWindow()
    {
        window = std::make_unique<NavigationWindow>();
        window->constructWindow();
        docks.create(window.get(), navigationWindows);
        window->createActions();
        // Collected after docks.create(), because windows made later would be missing from the
        // list.
        setDockWindowList(window->findChildren<AtriumDockWindow *>());
        setAtriumWindow(window.get());
        // A filter on the application object sees the events of all widgets, which is how focus
        // changes in any editor reach the window.
        qApp->installEventFilter(window.get());
        return *window;
    }

    // An editor of the file with the text, its caret at the start of the 0-based line.
    CodeEdit *editor(const QString &path, const QString &text, int caretLine)
    {
        // The main window is the parent and deletes the editor; the QPointers in open and active
        // then turn null by themselves.
        auto *edit = new CodeEdit(window.get());
        edit->setFileName(Path(path), false);
        edit->setPlainText(text);
        placeCaret(edit, caretLine);
        window->open << edit;
        return edit;
    }
    static void placeCaret(CodeEdit *edit, int line)
    {
        // The block has to exist. The text "one\n" has blocks 0 and 1, the second one empty, so 1
        // is still a valid line for it.
        QTextCursor caret(edit->document()->findBlockByNumber(line));
        edit->setTextCursor(caret);
    }
    static void focusIn(QWidget *widget)
    {
        // sendEvent() delivers at once and passes through the application's filters, so no window
        // has to be shown or activated. It does not take ownership, so the event can live on the
        // stack.
        QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(widget, &event);
    }
    void trigger(const char *name)
    {
        AtriumAction *command = Actions::instance()->action(QString::fromLatin1(name));
        ASSERT_NE(command, nullptr) << name;
        // The enabled state is left as the window set it; nothing is forced here.
        command->activate();
    }
    BookmarksWindow *bookmarks() const
    {
        return qobject_cast<BookmarksWindow *>(window->dockWindowNamed(QStringLiteral("BookmarksWindow")));
    }
    ClipboardRingWindow *ring() const
    {
        return qobject_cast<ClipboardRingWindow *>(window->dockWindowNamed(QStringLiteral("ClipboardRingWindow")));
    }
    // "line:number" of every row, in list order (lines from 0).
    QStringList rows() const
    {
        QStringList list;
        // Marks added with zeros as the last arguments come out numbered 1, 2, 3 and so on, while
        // one dropped by a numbered command has a negative number, such as -3 for BookmarkSet3.
        for (BookmarkItem *row : bookmarks()->items())
            list << QStringLiteral("%1:%2:%3").arg(Path(row->path()).fileName()).arg(row->line()).arg(row->number());
        return list;
    }
};

// Line n, counted from 0, reads "l" followed by n, so a line's text shows its number. The last
// line end adds an empty thirteenth block.
const QString kTwelveLines = QStringLiteral("l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\nl11\n");

} // namespace

TEST_F(NavigationTest, FocusOnTwoCodeEditorsRecordsTwoWaypointsWithoutRepeats)
{
    startWindow();
    HistoryManager *store = window->historyStore(AtriumWindow::WaypointStore);
    ASSERT_NE(store, nullptr);
    CodeEdit *first = editor(QStringLiteral("/src/a.c"), QStringLiteral("int a;\n   int b;  \n"), 1);
    CodeEdit *second = editor(QStringLiteral("/src/b.c"), QStringLiteral("x\ny\nz\n"), 2);

    focusIn(first);
    ASSERT_EQ(store->entries().size(), 1);
    const Bookmark recorded = store->entries().first();
    EXPECT_EQ(recorded.path(), QStringLiteral("/src/a.c"));
    EXPECT_EQ(recorded.line(), 2);
    EXPECT_EQ(recorded.column(), -1);
    EXPECT_EQ(recorded.displayName(), QStringLiteral("int b;"));

    focusIn(second);
    // The same place reported twice in a row must not be added again: three focus events leave two
    // entries.
    focusIn(second);
    ASSERT_EQ(store->entries().size(), 2);
    EXPECT_EQ(store->entries().first().path(), QStringLiteral("/src/b.c"));
    EXPECT_EQ(store->entries().first().line(), 3);

    // Not recording (while back and forward move the caret), a focus leaves no trace.
    store->setRecording(false);
    focusIn(first);
    EXPECT_EQ(store->entries().first().path(), QStringLiteral("/src/b.c"));
    store->setRecording(true);
}

TEST_F(NavigationTest, FocusOnOtherWidgetsOrUntitledEditorsRecordsNothing)
{
    startWindow();
    HistoryManager *store = window->historyStore(AtriumWindow::WaypointStore);
    QWidget plain;
    // A plain widget's event passes through the same filter, so the recording has to tell code
    // editors from other widgets.
    focusIn(&plain);
    // An editor without a file is no place to come back to.
    CodeEdit *untitled = editor(QString(), QStringLiteral("text\n"), 0);
    focusIn(untitled);
    EXPECT_TRUE(store->isEmpty());
}

namespace {

// A QObject, so that a queued event can find out that its target is gone. It declares no signals
// or slots: fire() is passed as an ordinary member function pointer and needs no Q_OBJECT.
class Receiver : public QObject
{
public:
    void fire() { ++count; }
    int count = 0;
};

} // namespace

TEST(DeferredActionTest, FiresOnceWhenDeliveredAndNeverForAGoneTarget)
{
    Receiver receiver;
    DeferredAction::post(&receiver, &Receiver::fire);
    // post() only queues the call. It runs when the posted events are sent, and the second round
    // finds nothing left to run.
    EXPECT_EQ(receiver.count, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.count, 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.count, 1);

    auto gone = std::make_unique<Receiver>();
    DeferredAction::post(gone.get(), &Receiver::fire);
    // The target goes while its event is still queued. No count can be read afterwards; the check
    // is that delivery does not call into the destroyed object.
    gone.reset();
    QCoreApplication::sendPostedEvents();

    // A guarded event whose signal still has a listener stays quiet once its target is gone.
    int heard = 0;
    auto target = std::make_unique<QObject>();
    auto *action = new DeferredAction(target.get());
    // The context of the connection and the receiver of the event are both qApp, which stays
    // alive. Only the event's own guard on its target can therefore keep the lambda from running.
    QObject::connect(action, &DeferredAction::activated, qApp, [&heard] { ++heard; });
    // postEvent() takes ownership and deletes the event after delivery, so it must come from new
    // and must not be used after the events are sent.
    QCoreApplication::postEvent(qApp, action);
    target.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(heard, 0);

    // Without a target the event always fires; the application answers it as consumed.
    auto *free = new DeferredAction;
    QObject::connect(free, &DeferredAction::activated, qApp, [&heard] { ++heard; });
    QCoreApplication::postEvent(qApp, free);
    QCoreApplication::sendPostedEvents();
    // The count goes from 0 to 1 through this event alone, which also shows that the guarded one
    // did not arrive late.
    EXPECT_EQ(heard, 1);
}

TEST_F(NavigationTest, BookmarkCommandsStepThroughTheListAndWrap)
{
    startWindow();
    BookmarksWindow *list = bookmarks();
    ASSERT_NE(list, nullptr);
    QSignalSpy messages(list, &BookmarksWindow::message);

    trigger("BookmarkNext");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("No bookmarks"));

    // Lines count from 0 here. The list keeps the order of adding, with a.c on both sides of b.c,
    // and the stepping commands follow that order rather than file or line.
    list->addBookmark(Path(QStringLiteral("/src/a.c")), 2, 0, 0, 0);
    list->addBookmark(Path(QStringLiteral("/src/b.c")), 7, 0, 0, 0);
    list->addBookmark(Path(QStringLiteral("/src/a.c")), 5, 0, 0, 0);

    // The table is one continuous walk, each row starting at the mark the row before it reached.
    // Three times Next visits 3, 8 and 6, the fourth wraps to 3, and Prev from there wraps back to
    // 6. Reordering the rows would change the expected places.
    const struct {
        const char *command;
        const char *located;
        const char *message;
    } steps[] = {
        {"BookmarkNext", "a.c:3", nullptr},
        {"BookmarkNext", "b.c:8", nullptr},
        {"BookmarkNext", "a.c:6", nullptr},
        {"BookmarkNext", "a.c:3", "Search wrapped, now at first bookmark"},
        {"BookmarkPrev", "a.c:6", "Search wrapped, now at last bookmark"},
        {"BookmarkPrev", "b.c:8", nullptr},
        {"BookmarkFirst", "a.c:3", nullptr},
        {"BookmarkLast", "a.c:6", nullptr},
    };
    QSignalSpy locations(list, &BookmarksWindow::locateBookmark);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.command);
        window->located.clear();
        locations.clear();
        trigger(step.command);
        EXPECT_EQ(window->located, QStringList{QString::fromLatin1(step.located)});
        ASSERT_EQ(locations.count(), 1);
        const Bookmark sent = locations.first().at(0).value<Bookmark>();
        // The wrap notice travels as the display name of the located bookmark, not through the
        // message signal, which is why the count of messages is still 0 at the end.
        EXPECT_EQ(sent.displayName(), step.message ? QString::fromLatin1(step.message) : QStringLiteral("At ''"));
    }
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(NavigationTest, InDocumentCommandsFollowTheCaret)
{
    startWindow();
    BookmarksWindow *list = bookmarks();
    QSignalSpy messages(list, &BookmarksWindow::message);
    CodeEdit *edit = editor(QStringLiteral("/src/a.c"), kTwelveLines, 5);
    window->active = edit;

    trigger("BookmarkNextInDocument");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("No bookmarks in document"));

    // Added out of line order, so the commands for a document only pass if they go by line and not
    // by list position.
    for (int line : {9, 2, 5})
        list->addBookmark(Path(QStringLiteral("/src/a.c")), line, 0, 0, 0);
    list->addBookmark(Path(QStringLiteral("/src/b.c")), 7, 0, 0, 0);

    // Carets count from 0 and expected places from 1. With marks on 2, 5 and 9, Next from 5 skips
    // the mark under the caret and reaches 9, recorded as 10. From 9 nothing follows, so it wraps
    // to 2, recorded as 3. Prev from 2 wraps the other way. The mark in b.c must not turn up in
    // any row.
    const struct {
        int caret;
        const char *command;
        const char *located;
    } steps[] = {
        {5, "BookmarkNextInDocument", "a.c:10"},
        {5, "BookmarkPrevInDocument", "a.c:3"},
        {9, "BookmarkNextInDocument", "a.c:3"},
        {2, "BookmarkPrevInDocument", "a.c:10"},
        {7, "BookmarkFirstInDocument", "a.c:3"},
        {0, "BookmarkLastInDocument", "a.c:10"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QString::fromLatin1(step.command)).arg(step.caret).toStdString());
        // The recording window does not move the caret when a place is located, so each row has to
        // set its own starting line.
        placeCaret(edit, step.caret);
        window->located.clear();
        trigger(step.command);
        EXPECT_EQ(window->located, QStringList{QString::fromLatin1(step.located)});
    }

    placeCaret(edit, 5);
    trigger("BookmarkClear");
    EXPECT_EQ(rows(), (QStringList{"a.c:9:1", "a.c:2:2", "b.c:7:4"}));
    trigger("BookmarkClearAllInDocument");
    EXPECT_EQ(rows(), QStringList{"b.c:7:4"});
    // Without an active editor the document commands do nothing.
    window->active = nullptr;
    window->located.clear();
    trigger("BookmarkFirstInDocument");
    EXPECT_TRUE(window->located.isEmpty());
}

TEST_F(NavigationTest, EditorLineChangesMoveAndDeleteBookmarks)
{
    startWindow();
    const struct {
        const char *name;
        int line;  // from 1, as editors report
        int delta;
        QStringList expected;
    } cases[] = {
        {"insert before the marks", 3, 4, {"a.c:2", "a.c:9", "a.c:13", "b.c:5"}},
        {"insert on a marked line keeps it", 6, 1, {"a.c:2", "a.c:5", "a.c:10", "b.c:5"}},
        {"delete lines before the marks", 4, -2, {"a.c:2", "a.c:3", "a.c:7", "b.c:5"}},
        {"delete a marked line", 6, -2, {"a.c:2", "a.c:7", "b.c:5"}},
        {"delete every marked line", 1, -12, {"b.c:5"}},
        {"no change", 6, 0, {"a.c:2", "a.c:5", "a.c:9", "b.c:5"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        BookmarksWindow *list = bookmarks();
        // All cases share one window, so the marks left by the case before have to go first.
        list->clearAllBookmarks(true);
        for (int line : {2, 5, 9})
            list->addBookmark(Path(QStringLiteral("/src/a.c")), line, 0, 0, 0);
        list->addBookmark(Path(QStringLiteral("/src/b.c")), 5, 0, 0, 0);
        list->goToBookmark(list->items().at(1));
        // Emitted from the main window rather than calling the list, so the connection between the
        // two is tested as well.
        emit window->fileLinesChanged(Path(QStringLiteral("/src/a.c")), row.line, row.delta);
        QStringList places;
        for (BookmarkItem *item : list->items())
            places << QStringLiteral("%1:%2").arg(Path(item->path()).fileName()).arg(item->line());
        EXPECT_EQ(places, row.expected);
        // A deleted current row hands over to the first one.
        ASSERT_NE(list->currentBookmark(), nullptr);
        EXPECT_TRUE(list->items().contains(list->currentBookmark()));
    }
}

TEST_F(NavigationTest, NumberedBookmarksDropAndGoTo)
{
    startWindow();
    BookmarksWindow *list = bookmarks();
    CodeEdit *edit = editor(QStringLiteral("/src/a.c"), kTwelveLines, 4);
    window->active = edit;
    QSignalSpy messages(list, &BookmarksWindow::message);

    trigger("BookmarkSet3");
    placeCaret(edit, 7);
    trigger("BookmarkSet1");
    // The number is stored negated: 3 becomes -3 and 1 becomes -1, which keeps dropped marks apart
    // from counted ones. findBookmark() expects this negative form.
    EXPECT_EQ(rows(), (QStringList{"a.c:4:-3", "a.c:7:-1"}));
    EXPECT_EQ(list->findBookmark(-3)->lineText(), QStringLiteral("l4"));

    // Dropping a number again moves it; dropping on a marked line replaces that mark.
    trigger("BookmarkSet3");
    EXPECT_EQ(rows(), QStringList{"a.c:7:-3"});
    placeCaret(edit, 10);
    trigger("BookmarkSet9");

    trigger("BookmarkGoTo3");
    trigger("BookmarkGoTo9");
    trigger("BookmarkGoTo1");
    EXPECT_EQ(window->located, (QStringList{"a.c:8", "a.c:11"}));
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(list->findBookmark(-1), nullptr);

    // Without an active editor nothing is dropped.
    window->active = nullptr;
    trigger("BookmarkSet5");
    EXPECT_EQ(list->findBookmark(-5), nullptr);
}

TEST_F(NavigationTest, ClipboardRingCollectsPastesAndClears)
{
    startWindow();
    set("Environment/Clipboard Ring/Max Entries", QStringLiteral("5"));
    ClipboardRingWindow *clips = ring();
    ASSERT_NE(clips, nullptr);
    // The caret starts on the empty line after "one", so a paste is added below it.
    CodeEdit *edit = editor(QStringLiteral("/src/a.c"), QStringLiteral("one\n"), 1);
    window->active = edit;

    for (const char *text : {"alpha", "beta", "beta", "\n", "", "gamma"})
        clips->addClipboardItem(QString::fromLatin1(text));
    // Six calls leave three entries: the repeated "beta", the lone line end and the empty text are
    // not taken.
    EXPECT_EQ(clips->texts(), (QStringList{"alpha", "beta", "gamma"}));
    EXPECT_EQ(clips->currentText(), QStringLiteral("gamma"));
    EXPECT_EQ(clips->allText(), QStringLiteral("alphabetagamma"));
    // The ring is mirrored in the settings in the same order, without a separate call to save it.
    EXPECT_EQ(settings->definedSetting(QStringLiteral("Environment/Clipboard Ring/Contents"))->stringListValue(false),
              (QStringList{"alpha", "beta", "gamma"}));
    for (QToolButton *entry : clips->entries())
        EXPECT_EQ(entry->objectName(), QStringLiteral("clipboard-ring-button"));

    // Each call steps to the next older entry and wraps after the oldest: from gamma to beta,
    // alpha and gamma again.
    clips->cycle();
    EXPECT_EQ(clips->currentText(), QStringLiteral("beta"));
    clips->cycle();
    clips->cycle();
    EXPECT_EQ(clips->currentText(), QStringLiteral("gamma"));

    // An entry's Paste goes through the main window into the active editor, line ends mended.
    QToolButton *first = clips->entries().first();
    // The button carries its text in this property and Paste reads it from there, so the entry can
    // be given mixed line ends without adding a new one.
    first->setProperty("ringText", QStringLiteral("a\r\nb\rc"));
    // Relies on Paste being the first action in the entry's menu.
    first->menu()->actions().first()->trigger();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\na\nb\nc"));
    // A read-only editor has to stay unchanged, so the same paste must now have no effect.
    edit->setReadOnly(true);
    first->menu()->actions().first()->trigger();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\na\nb\nc"));

    // The ring keeps at most Max Entries + 1 texts.
    for (int i = 0; i < 10; ++i)
        clips->addClipboardItem(QStringLiteral("text %1").arg(i));
    // Max Entries was set to 5 above, so the thirteen texts taken in all are cut down to 6, the
    // newest among them.
    EXPECT_EQ(clips->texts().size(), 6);
    EXPECT_EQ(clips->texts().last(), QStringLiteral("text 9"));

    trigger("EditClearClipboardRing");
    EXPECT_TRUE(clips->entries().isEmpty());
    EXPECT_EQ(clips->currentText(), QString());
    // Clearing also empties the saved contents, so no old texts are left behind in the settings.
    EXPECT_TRUE(
        settings->definedSetting(QStringLiteral("Environment/Clipboard Ring/Contents"))->getValue().isEmpty());
}

TEST_F(NavigationTest, ConstructionReadsBackupDepthAndSetsMacroCommands)
{
    set("Text Editor/Backup File Depth", QStringLiteral("3"));
    // The depth has to be stored before this call, since it is read while the window is being
    // built.
    startWindow();
    EXPECT_EQ(CodeEdit::backupDepth(), 3);
    // The output window comes after the frame, so the locate target starts out empty.
    const struct {
        const char *name;
        // With no recording under way there is nothing to pause, stop or cancel, while starting
        // and playing are on offer.
        bool enabled;
    } commands[] = {
        {"MacroStartRecording", true},  {"MacroPlayRecording", true},    {"MacroPauseRecording", false},
        {"MacroStopRecording", false},  {"MacroCancelRecording", false},
    };
    for (const auto &row : commands) {
        SCOPED_TRACE(row.name);
        AtriumAction *command = Actions::instance()->action(QString::fromLatin1(row.name));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->isEnabled(), row.enabled);
    }
    // The depth is static and would otherwise stay at 3 for whatever runs later in the same
    // process.
    CodeEdit::setBackupDepth(0);
}

int main(int argc, char **argv)
{
    // Has to come before the application object, as Qt chooses its platform when that is made. A
    // platform named by the caller wins over the offscreen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AtriumApplication application(argc, argv);
    // Lets a signal spy store a Bookmark argument, which the stepping test reads back with
    // value<Bookmark>().
    qRegisterMetaType<Bookmark>();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Checks how the application object filters events before widgets get them: input is swallowed
 * while busy, Escape cancels, posted focus requests are carried out and F1 becomes a help link.
 * The fixture shows a window whose central widget records what reaches it, so a swallowed event is
 * one that was sent but not recorded. The tests share the single application object that main()
 * creates, so the busy state is reset after each of them. main() here serves the whole test
 * program.
 */
#include "shell/AtriumApplication.h"
#include "shell/AtriumWindow.h"
#include "shell/DeferredFocusEvent.h"
#include "shell/tests/MainWindowCommandsTest.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <QTimerEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Counts the events of each type that reach it.
class EventRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    QList<QEvent::Type> seen;

protected:
    // Runs only after QApplication::notify() has let the event through, so an event the
    // application swallows leaves no entry. Recording comes before the base handling, whatever
    // that returns.
    bool event(QEvent *event) override
    {
        seen.append(event->type());
        return QWidget::event(event);
    }
};

class HelpWindow : public AtriumWindow
{
public:
    QStringList links;
    // Records the link instead of opening it, so a test can count the help requests.
    void linkClicked(const QString &url) override { links.append(url); }
};

} // namespace

class AtriumApplicationTest : public ::testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can use the pointers
    // unchecked.
    void SetUp() override
    {
        application = AtriumApplication::instance();
        ASSERT_NE(application, nullptr);
        window = std::make_unique<HelpWindow>();
        recorder = new EventRecorder(window.get());
        window->setCentralWidget(recorder);
        window->show();
    }
    void TearDown() override
    {
        // Several tests end while busy; without this the next one would start with its input
        // swallowed.
        application->setBusy(false);
        window.reset();
    }

    AtriumApplication *application = nullptr;
    std::unique_ptr<HelpWindow> window;
    EventRecorder *recorder = nullptr;
};

TEST_F(AtriumApplicationTest, BusyApplicationSwallowsInputButNotListViewTimers)
{
    const QPointF at(5, 5);
    const struct {
        const char *name;
        // A factory rather than an event: each row needs a fresh one for the busy and for the idle
        // send, because delivery changes an event's accepted flag.
        std::function<QEvent *()> make;
    } rows[] = {
        {"press", [&] { return new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {}); }},
        {"release",
         [&] { return new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, {}); }},
        {"double click",
         [&] { return new QMouseEvent(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, {}); }},
        {"wheel",
         [&] {
             return new QWheelEvent(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
         }},
        {"key release", [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }},
        {"key press", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }},
        {"context menu", [] { return new QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5)); }},
        {"timer", [] { return new QTimerEvent(4711); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QEvent> busyEvent(row.make());
        recorder->seen.clear();
        application->setBusy(true);
        // The result is true although the widget saw nothing: the application reports the event as
        // handled.
        EXPECT_TRUE(QApplication::sendEvent(recorder, busyEvent.get()));
        EXPECT_FALSE(recorder->seen.contains(busyEvent->type()));
        application->setBusy(false);
        // The same kind of event must arrive when idle, which shows that the busy state made the
        // difference.
        std::unique_ptr<QEvent> idleEvent(row.make());
        QApplication::sendEvent(recorder, idleEvent.get());
        EXPECT_TRUE(recorder->seen.contains(idleEvent->type()));
    }

    // A list view's own timers (its scrolling and editing) keep running.
    QListView list(window.get());
    // The receiver is a child of the list view, not the view itself, so the exception has to look
    // at the parents. The timer id belongs to no running timer; the event is sent by hand.
    auto *child = new EventRecorder(&list);
    application->setBusy(true);
    QTimerEvent tick(4712);
    QApplication::sendEvent(child, &tick);
    EXPECT_TRUE(child->seen.contains(QEvent::Timer));
}

TEST_F(AtriumApplicationTest, EscapeWhileBusyCancelsTheOperation)
{
    application->setBusy(true);
    // Escape with a modifier is swallowed like other keys and cancels nothing.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QApplication::sendEvent(recorder, &shifted);
    EXPECT_FALSE(window->operationCancelled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(recorder, &escape));
    EXPECT_TRUE(window->operationCancelled());
    // Covers both key presses: neither the shifted nor the plain Escape got through.
    EXPECT_FALSE(recorder->seen.contains(QEvent::KeyPress));
}

TEST_F(AtriumApplicationTest, DeferredFocusGivesTheFocusToAWidgetThatStillExists)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *first = new QLineEdit(recorder);
    auto *second = new QLineEdit(recorder);
    first->show();
    second->show();
    first->setFocus();
    QCoreApplication::postEvent(recorder, new DeferredFocusEvent(second));
    // Posting only queues the request, so the focus has not moved yet.
    EXPECT_EQ(QApplication::focusWidget(), first);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), second);

    auto *gone = new QLineEdit(recorder);
    gone->show();
    // The event is posted to the recorder, not to the field, so Qt does not drop it when the field
    // is deleted. Delivery has to notice that its target is gone and leave the focus alone.
    QCoreApplication::postEvent(recorder, new DeferredFocusEvent(gone));
    delete gone;
    recorder->seen.clear();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The event is the application's own: the receiver never sees it.
    EXPECT_FALSE(recorder->seen.contains(DeferredFocusEvent::eventType));
}

TEST_F(AtriumApplicationTest, F1AsksForContextHelpOnlyWhenIdle)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The field itself has no name, so the help page must come from its parent. The leading "$" is
    // dropped: "$ide_registers_window" gives "ide_registers_window.htm".
    recorder->setObjectName(QStringLiteral("$ide_registers_window"));
    auto *field = new QLineEdit(recorder);
    field->show();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_F1);
    // Fatal, because first() below needs a non-empty list.
    ASSERT_EQ(window->links.size(), 1);
    EXPECT_TRUE(window->links.first().endsWith(QStringLiteral("/ide_registers_window.htm")));
    QTest::keyClick(field, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(window->links.size(), 1);
    application->setBusy(true);
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(window->links.size(), 1);
}

// The application object of the IDE itself, on the offscreen platform.
int main(int argc, char **argv)
{
    // Must be set before the application object is constructed, since Qt picks the platform there.
    // A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the tests have finished; the fixture finds it through instance().
    AtriumApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

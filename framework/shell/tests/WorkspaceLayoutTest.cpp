/*
 * Drives real dock windows, toolbars, HUDs and drags, then checks both what the widgets show and
 * what reached the settings. Dock window tests build a Layout, add windows with dock() and call
 * startUp(), which hands over the list and applies the first perspective. Drag tests send events
 * straight to a widget: the press goes to the source group or tab button, and once a page is
 * lifted the later events go to the floating group. Deletion can be deferred, so
 * processDeferredDeletes() runs before checks on what is left. Static HUD and toolbar switches are
 * shared between tests and are put back after use.
 */
#include "shell/AtriumSplitter.h"
#include "shell/HUD.h"
#include "shell/tests/DockingTestSupport.h"
#include "shell/AtriumAction.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/AtriumWidgetStack.h"
#include "widgets/WidgetStrip.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString settingText(SettingsScope &scope, const QString &name)
{
    EnvironmentPropertyValue *value = scope.settings.definedSetting(name);
    return value ? value->getValue() : QStringLiteral("<none>");
}

// The main window's dock layout: a left group beside a bottom group, and dock windows whose
// default places differ between the two perspectives.
struct Layout {
    Layout()
    {
        auto *layout = new QVBoxLayout(&main.window);
        layout->setContentsMargins(0, 0, 0, 0);
        splitter = new AtriumSplitter({0.5f, 0.5f}, Qt::Horizontal, &main.window, "dock-splitter");
        layout->addWidget(splitter);
        left = new WindowGroup(splitter, QStringLiteral("DockLeftTop"));
        bottom = new WindowGroup(splitter, QStringLiteral("DockBottom"));
        splitter->addWidget(left);
        splitter->addWidget(bottom);
        // A fixed place on the screen keeps the far points used by the drag tests, such as
        // 3000,3000, outside the window.
        main.window.setGeometry(100, 100, 600, 400);
        main.window.show();
        // Tests map widget positions to global coordinates, so the layout has to be settled before
        // the constructor returns.
        QApplication::processEvents();
    }
    // The site texts name a group, with an optional prefix: "^" shows the window as the current
    // page, "*" shows it as a tab, and a bare name makes it a hidden member. The object name is
    // the caption without ampersands and spaces, so "&Call Stack" becomes "CallStackWindow"; the
    // settings keys keep the space.
    TestDock *dock(const QString &caption, const QString &standard, const QString &debug)
    {
        auto *window = new TestDock(caption, QString(caption).remove(u'&').remove(u' ') + "Window", &main.window,
                                    {{QStringLiteral("Standard"), standard}, {QStringLiteral("Debug"), debug}});
        // The window is just collected here. It has to be added before startUp() to be part of the
        // list handed over there.
        docks << window;
        return window;
    }
    // The start-up's last step: the list of dock windows, then the perspective's layout.
    void startUp()
    {
        // The list comes first because the perspective's layout is worked out from the windows in
        // it.
        setDockWindowList(docks);
        main.switchPerspective(main.perspective);
    }
    QPoint centre(QWidget *widget) const { return widget->mapToGlobal(widget->rect().center()); }

    // Members are destroyed in reverse order, so the settings outlive the main window and the
    // widgets it owns, which may still write to them while going away.
    SettingsScope scope;
    FakeShellWindow main;
    AtriumSplitter *splitter = nullptr;
    WindowGroup *left = nullptr;
    WindowGroup *bottom = nullptr;
    QList<AtriumDockWindow *> docks;
};

// The position is global and is mapped to the target here, so the same point can be sent to
// different widgets. The event bypasses the window system: no hit test or mouse grab picks the
// receiver, the caller does. As in Qt, buttons is the state after the event, so a move passes
// NoButton with the left button held, and a release passes no held buttons.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

// The modifiers stay empty even for the Ctrl key, so a receiver has to go by the key itself.
void sendKey(QWidget *target, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Presses on the source group's heading and moves far enough to lift its current page.
WindowGroup *startDragging(WindowGroup *source)
{
    // Four pixels below the top edge, halfway across, is a spot on the heading rather than on the
    // page below it.
    const QPoint press = source->mapToGlobal(QPoint(source->width() / 2, 4));
    sendMouse(source, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // The left button stays down, so a caller that gets a group back still has to end the drag
    // with a release or Escape.
    sendMouse(source, QEvent::MouseMove, press + QPoint(40, 40), Qt::NoButton, Qt::LeftButton);
    // Null when nothing was lifted, as with an empty group; callers that go on dragging assert on
    // it first.
    return floatingWindowGroup();
}

} // namespace

// ---- perspectives

TEST(PerspectiveTest, DefaultSitesPlaceWindowsNeverArranged)
{
    Layout layout;
    // The three windows cover the three site forms. In Standard, Output is current in the bottom
    // group, Find is a tab behind it and Threads is a hidden member of the left group. In Debug
    // the left group shows Threads with Find as a tab, and Output is hidden.
    TestDock *output = layout.dock(QStringLiteral("&Output"), QStringLiteral("^DockBottom"), QStringLiteral("DockBottom"));
    TestDock *find = layout.dock(QStringLiteral("Find"), QStringLiteral("*DockBottom"), QStringLiteral("*DockLeftTop"));
    TestDock *hidden = layout.dock(QStringLiteral("Threads"), QStringLiteral("DockLeftTop"), QStringLiteral("^DockLeftTop"));
    layout.startUp();
    EXPECT_EQ(layout.bottom->currentWidget(), output);
    EXPECT_EQ(layout.bottom->indexOf(find), 1) << "a tab, not raised over the active one";
    // Membership and pages are separate: a hidden window belongs to its group but has no page
    // index, and a group without pages hides itself.
    EXPECT_TRUE(layout.left->isMember(hidden)) << "adopted even when hidden";
    EXPECT_EQ(layout.left->indexOf(hidden), -1);
    EXPECT_FALSE(layout.left->isVisible());

    layout.main.switchPerspective(QStringLiteral("Debug"));
    EXPECT_EQ(layout.left->currentWidget(), hidden);
    EXPECT_EQ(layout.left->indexOf(find), 0);
    EXPECT_EQ(layout.bottom->indexOf(output), -1);
    EXPECT_FALSE(layout.bottom->isVisible());
}

// Counterpart of the test above: the same "*" site leaves Output current when it shares the group,
// but here Find is alone and becomes the current page.
TEST(PerspectiveTest, ShowWithATabRaisesOnlyInAnEmptyGroup)
{
    Layout layout;
    TestDock *find = layout.dock(QStringLiteral("Find"), QStringLiteral("*DockBottom"), QStringLiteral("DockBottom"));
    layout.startUp();
    EXPECT_EQ(layout.bottom->currentWidget(), find);
}

TEST(PerspectiveTest, HidingInOnePerspectiveLeavesTheOtherAlone)
{
    Layout layout;
    // Both perspectives get the same default, so a difference seen later can only come from the
    // recorded hide.
    TestDock *calls = layout.dock(QStringLiteral("&Call Stack"), QStringLiteral("^DockBottom"), QStringLiteral("^DockBottom"));
    layout.startUp();
    layout.main.switchPerspective(QStringLiteral("Debug"));
    layout.bottom->hideWidget(calls);
    // The key is built from the caption without its ampersand.
    EXPECT_EQ(settingText(layout.scope, "Environment/Call Stack/Perspectives/Debug/State"), QStringLiteral("Hide"));
    layout.main.switchPerspective(QStringLiteral("Standard"));
    EXPECT_EQ(layout.bottom->currentWidget(), calls);
    // Going back applies the stored "Hide" over the "^" default, and the menu action has to agree
    // with it.
    layout.main.switchPerspective(QStringLiteral("Debug"));
    EXPECT_EQ(layout.bottom->indexOf(calls), -1);
    EXPECT_FALSE(calls->toggleAction()->isChecked());
    EXPECT_EQ(settingText(layout.scope, "Environment/Call Stack/Perspectives/Standard/State"), QStringLiteral("Active"));
}

TEST(PerspectiveTest, AMoveBelongsToThePerspectiveCurrentThen)
{
    Layout layout;
    TestDock *memory = layout.dock(QStringLiteral("Memory &1"), QStringLiteral("^DockBottom"), QStringLiteral("^DockBottom"));
    layout.startUp();
    layout.main.switchPerspective(QStringLiteral("Debug"));
    // The move happens while Debug is current, so just Debug's host changes; Standard still
    // resolves to its default, the bottom group.
    showWidgetInGroup(layout.left, memory, WindowGroup::Raise);
    EXPECT_EQ(settingText(layout.scope, "Environment/Memory 1/Perspectives/Debug/Dock Site Host"),
              QStringLiteral("DockLeftTop"));
    layout.main.switchPerspective(QStringLiteral("Standard"));
    EXPECT_EQ(windowGroupOf(memory), layout.bottom);
    // The second visit shows that the host is read back from the settings, not merely left over
    // from the move.
    layout.main.switchPerspective(QStringLiteral("Debug"));
    EXPECT_EQ(windowGroupOf(memory), layout.left);
    EXPECT_EQ(layout.left->currentWidget(), memory);
}

TEST(PerspectiveTest, ResetWritesTheDefaultsOfTheCurrentPerspective)
{
    Layout layout;
    TestDock *locals = layout.dock(QStringLiteral("&Locals"), QStringLiteral("DockBottom"), QStringLiteral("^DockLeftTop"));
    TestDock *watch = layout.dock(QStringLiteral("Watch &1"), QStringLiteral("DockBottom"), QStringLiteral("*DockLeftTop"));
    // Set before startUp(), so Debug is the first layout applied and Standard is not visited at
    // all. The last check relies on that.
    layout.main.perspective = QStringLiteral("Debug");
    layout.startUp();
    // Both windows are taken away from their defaults, one by moving it and one by hiding it, so
    // the reset has a host and a state to restore.
    showWidgetInGroup(layout.bottom, locals, WindowGroup::Raise);
    layout.left->hideWidget(watch);
    resetDockLayout(&layout.main.window, QStringLiteral("Debug"));
    EXPECT_EQ(windowGroupOf(locals), layout.left);
    EXPECT_EQ(settingText(layout.scope, "Environment/Locals/Perspectives/Debug/Dock Site Host"), QStringLiteral("DockLeftTop"));
    // The states mirror the site prefixes: "^DockLeftTop" is written as "Active" and
    // "*DockLeftTop" as "Show".
    EXPECT_EQ(settingText(layout.scope, "Environment/Locals/Perspectives/Debug/State"), QStringLiteral("Active"));
    EXPECT_EQ(settingText(layout.scope, "Environment/Watch 1/Perspectives/Debug/State"), QStringLiteral("Show"));
    EXPECT_EQ(layout.left->indexOf(watch), 1);
    EXPECT_EQ(settingText(layout.scope, "Environment/Locals/Perspectives/Standard/State"), QStringLiteral("<none>"))
        << "other perspectives are not touched";
}

TEST(PerspectiveTest, UseTestsNeedTheDockWindowList)
{
    Layout layout;
    layout.dock(QStringLiteral("Find"), QStringLiteral("*DockBottom"), QStringLiteral("DockBottom"));
    // The group finds its users through the dock window list, so before startUp() even a default
    // site does not count.
    EXPECT_FALSE(layout.bottom->usedInPerspective(QStringLiteral("Standard"))) << "before the list is taken";
    layout.startUp();
    EXPECT_TRUE(layout.bottom->usedInPerspective(QStringLiteral("Standard")));
    EXPECT_TRUE(layout.bottom->usedInPerspective(QStringLiteral("Debug"))) << "hosted there, though hidden";
    // No window in the list names the left group as its site, so it is unused until the editor
    // arrives.
    EXPECT_FALSE(layout.left->usedInPerspective(QStringLiteral("Debug")));
    showWidgetInGroup(layout.left, new FakeEditor(QStringLiteral("/src/main.c")), WindowGroup::Raise);
    EXPECT_TRUE(layout.left->usedInPerspective(QStringLiteral("Debug"))) << "an editor is shown there";
}

TEST(PerspectiveTest, ToolbarsShowInTheirDefinedPerspectives)
{
    SettingsScope scope;
    FakeShellWindow main;
    QMainWindow window;
    AtriumToolBar toolbar(&window, "build-toolbar");
    toolbar.setWindowTitle(QStringLiteral("Build"));
    // The doubled comma leaves an empty entry between the names; both real names must still be
    // recognised.
    toolbar.setPerspectives(QStringLiteral("Standard,,Debug"));
    window.show();
    struct Case {
        const char *perspective;
        bool shown;
    };
    // "Review" is not in the toolbar's list, so the toolbar hides there.
    for (const Case &c : {Case{"Standard", true}, Case{"Debug", true}, Case{"Review", false}}) {
        SCOPED_TRACE(c.perspective);
        toolbar.applyPerspective(QString::fromLatin1(c.perspective));
        EXPECT_EQ(toolbar.isVisible(), c.shown);
    }
    // The toolbar was last hidden for "Review", yet Standard keeps its own "Yes".
    EXPECT_EQ(settingText(scope, "Environment/Build Toolbar/Perspectives/Standard/Show"), QStringLiteral("Yes"));
    // The shell's current perspective and the applied one are both Standard, so the hide() below
    // is expected under Standard's key.
    main.perspective = QStringLiteral("Standard");
    toolbar.applyPerspective(QStringLiteral("Standard"));
    toolbar.hide();
    EXPECT_EQ(settingText(scope, "Environment/Build Toolbar/Perspectives/Standard/Show"), QStringLiteral("No"));
    // The switch is static and acts on all toolbars, so it is turned off again right after the
    // show(). The stored "No" then differs from the visible state, which proves that the show was
    // not recorded.
    AtriumToolBar::setSuppressVisibilityRecording(true);
    toolbar.show();
    AtriumToolBar::setSuppressVisibilityRecording(false);
    EXPECT_EQ(settingText(scope, "Environment/Build Toolbar/Perspectives/Standard/Show"), QStringLiteral("No"))
        << "the saved arrangement is not recorded while it is applied";
}

// ---- HUDs

TEST(HUDTest, ListKeepsCreationOrderAndClosingDownKeepsIt)
{
    SettingsScope scope;
    FakeShellWindow main;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    // Held by pointer so the test can choose when each HUD is destroyed; destruction is what takes
    // an id out of the list.
    auto first = std::make_unique<HUD>(&main.window, a);
    auto second = std::make_unique<HUD>(&main.window, b);
    EXPECT_EQ(first->objectName(), "HUD " + a.toString());
    EXPECT_EQ(first->middleGroup()->objectName(), "HUD " + a.toString() + " Middle");
    // The id appears twice, once for the HUD's settings branch and once in the splitter's own
    // name, which keeps the splitters of two HUDs apart.
    EXPECT_EQ(first->splitter()->settingsKey(QStringLiteral("Debug")),
              "Environment/HUD " + a.toString() + "/Splitters/HUD " + a.toString() + " Splitter/Debug");
    const QString listKey = QStringLiteral("Environment/HUD List");
    EXPECT_EQ(settingText(scope, listKey), a.toString() + ";" + b.toString());
    first.reset();
    EXPECT_EQ(settingText(scope, listKey), b.toString());
    // Static as well, so it is reset straight after the one destruction it is meant to cover.
    HUD::setClosingDown(true);
    second.reset();
    HUD::setClosingDown(false);
    EXPECT_EQ(settingText(scope, listKey), b.toString()) << "unchanged while the application closes down";
}

TEST(HUDTest, GeometryIsKeptAndRestored)
{
    SettingsScope scope;
    FakeShellWindow main;
    const QUuid id = QUuid::createUuid();
    {
        // The inner block destroys this HUD before the next one is made with the same id, so the
        // geometry can only come from the settings.
        HUD hud(&main.window, id);
        hud.setGeometry(50, 60, 300, 200);
        hud.show();
        QApplication::processEvents();
        EXPECT_EQ(settingText(scope, "Environment/HUD " + id.toString() + "/Geometry"), QStringLiteral("50,60,300,200"));
    }
    // Not shown before the check: the saved geometry is already applied by construction.
    HUD again(&main.window, id);
    EXPECT_EQ(again.geometry(), QRect(50, 60, 300, 200));
    // A new id has nothing stored, so the rectangle set next has to stand.
    HUD fresh(&main.window, QUuid::createUuid());
    fresh.setGeometry(10, 20, 30, 40);
    EXPECT_EQ(fresh.geometry(), QRect(10, 20, 30, 40)) << "no saved geometry keeps the creator's";
}

TEST(HUDTest, VisibilityIsRecordedPerPerspectiveAndFollowsItsGroups)
{
    SettingsScope scope;
    FakeShellWindow main;
    main.window.show();
    HUD hud(&main.window, QUuid::createUuid());
    // Declared after the main window and the HUD, so it is destroyed before either. Qt deletes
    // children with their parent, which must not happen to a widget on the stack.
    TestDock dock(QStringLiteral("Disassembly"), QStringLiteral("DisassemblyWindow"), &main.window);
    showWidgetInGroup(hud.middleGroup(), &dock, WindowGroup::Raise);
    // The HUD follows its groups through events, so they are run before its visibility is checked.
    QApplication::processEvents();
    EXPECT_TRUE(hud.isVisible()) << "a group with a page shows its HUD";
    EXPECT_TRUE(hud.perspectiveSetting(QStringLiteral("Standard"))->boolValue());
    hud.middleGroup()->hideWidget(&dock);
    QApplication::processEvents();
    EXPECT_FALSE(hud.isVisible()) << "the last hidden group hides the HUD";
    EXPECT_FALSE(hud.perspectiveSetting(QStringLiteral("Standard"))->boolValue());
    // Written directly while Standard is current, so Debug's value differs from the present state
    // before the switch.
    hud.perspectiveSetting(QStringLiteral("Debug"))->setValue(true);
    // The current perspective changes before the layout is applied, so that visibility changes
    // made on the way count for the new one.
    main.perspective = QStringLiteral("Debug");
    hud.applyPerspective(QStringLiteral("Debug"));
    EXPECT_TRUE(hud.isVisible());
    main.perspective = QStringLiteral("Standard");
    hud.applyPerspective(QStringLiteral("Standard"));
    EXPECT_FALSE(hud.isVisible());
    // Hiding for Standard must not overwrite Debug's own value.
    EXPECT_TRUE(hud.perspectiveSetting(QStringLiteral("Debug"))->boolValue());
}

TEST(HUDTest, UnusedHudsAreDeletedAndLeaveTheList)
{
    Layout layout;
    TestDock *trace = layout.dock(QStringLiteral("Execution &Trace"), QStringLiteral("DockBottom"), QStringLiteral("^DockBottom"));
    layout.startUp();
    auto *kept = new HUD(&layout.main.window, QUuid::createUuid());
    // A QPointer turns null when its object is deleted, so the test can check for that without
    // touching freed memory.
    QPointer<HUD> dropped = new HUD(&layout.main.window, QUuid::createUuid());
    // Only the name changes; no layout is applied. The move on the next line is therefore recorded
    // as Debug's, with the window still where Standard put it.
    layout.main.perspective = QStringLiteral("Debug");
    showWidgetInGroup(kept->leftGroup(), trace, WindowGroup::Raise);
    // One HUD hosts a window in Debug and stays although Standard has no use for it; the other
    // hosts nothing in either perspective and goes.
    removeUnusedHuds();
    processDeferredDeletes();
    EXPECT_TRUE(dropped.isNull());
    EXPECT_EQ(HUD::huds(), QList<HUD *>{kept});
    EXPECT_EQ(settingText(layout.scope, "Environment/HUD List"), kept->uuid().toString());
    layout.main.switchPerspective(QStringLiteral("Standard"));
    EXPECT_EQ(windowGroupOf(trace), layout.bottom);
    layout.main.switchPerspective(QStringLiteral("Debug"));
    EXPECT_EQ(windowGroupOf(trace), kept->leftGroup()) << "the HUD is this perspective's host";
    // This replaces the HUD as Debug's host. Standard's host is the bottom group already, so the
    // next cleanup finds no use for the HUD.
    showWidgetInGroup(layout.bottom, trace, WindowGroup::Raise);
    QPointer<HUD> guard = kept;
    removeUnusedHuds();
    processDeferredDeletes();
    EXPECT_TRUE(guard.isNull()) << "no perspective hosts anything there any more";
    EXPECT_EQ(settingText(layout.scope, "Environment/HUD List"), QString());
}

// ---- dragging

TEST(WindowDragTest, DropOnAnotherGroupMovesThePage)
{
    Layout layout;
    TestDock *output = layout.dock(QStringLiteral("&Output"), QStringLiteral("^DockBottom"), QStringLiteral("^DockBottom"));
    TestDock *find = layout.dock(QStringLiteral("Find"), QStringLiteral("*DockBottom"), QStringLiteral("*DockBottom"));
    TestDock *bookmarks = layout.dock(QStringLiteral("Bookmarks"), QStringLiteral("^DockLeftTop"), QStringLiteral("^DockLeftTop"));
    layout.startUp();
    const QPoint target = layout.centre(layout.left);
    WindowGroup *floating = startDragging(layout.bottom);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(isWindowDragInProgress());
    EXPECT_EQ(floating->currentWidget(), output);
    EXPECT_EQ(floating->objectName(), QStringLiteral("Floating"));
    // Lifting the current page makes the remaining tab current in the source group.
    EXPECT_EQ(layout.bottom->currentWidget(), find);
    // From here on the floating group receives the events, as it holds the page being dragged.
    sendMouse(floating, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dropTargetGroup(), layout.left);
    sendMouse(floating, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    // The emptied floating group and the old tab button may still be waiting for deletion.
    processDeferredDeletes();
    EXPECT_FALSE(isWindowDragInProgress());
    EXPECT_EQ(floatingWindowGroup(), nullptr);
    EXPECT_EQ(windowGroupOf(output), layout.left);
    EXPECT_EQ(layout.left->currentWidget(), output);
    // The dropped page goes behind the existing one, yet it is the one shown.
    EXPECT_EQ(layout.left->indexOf(bookmarks), 0);
    EXPECT_EQ(settingText(layout.scope, "Environment/Output/Perspectives/Standard/Dock Site Host"), QStringLiteral("DockLeftTop"));
    EXPECT_EQ(settingText(layout.scope, "Environment/Output/Perspectives/Debug/Dock Site Host"), QStringLiteral("<none>"))
        << "other perspectives are not written";
    EXPECT_EQ(layout.bottom->dockButtonStrip()->findChildren<WindowGroupButton *>().size(), 1)
        << "the page's old tab went at the drop";
    EXPECT_TRUE(HUD::huds().isEmpty());
}

TEST(WindowDragTest, DropOutsideEveryGroupOrWithControlMakesAHud)
{
    // The first pass drops far from all groups. The second drops over the left group, which would
    // take the page if Ctrl were not held.
    for (const bool control : {false, true}) {
        SCOPED_TRACE(control);
        Layout layout;
        TestDock *output = layout.dock(QStringLiteral("&Output"), QStringLiteral("^DockBottom"), QStringLiteral("DockBottom"));
        layout.dock(QStringLiteral("Bookmarks"), QStringLiteral("^DockLeftTop"), QStringLiteral("DockLeftTop"));
        layout.startUp();
        const QPoint target = control ? layout.centre(layout.left) : QPoint(3000, 3000);
        WindowGroup *floating = startDragging(layout.bottom);
        ASSERT_NE(floating, nullptr);
        sendMouse(floating, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
        // Read before the release, because the release ends the floating group.
        const QRect where = floating->geometry();
        // The move above carried no modifier, so Ctrl at the moment of release is enough to refuse
        // the group.
        sendMouse(floating, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton,
                  control ? Qt::ControlModifier : Qt::NoModifier);
        processDeferredDeletes();
        ASSERT_EQ(HUD::huds().size(), 1);
        HUD *hud = HUD::huds().first();
        EXPECT_EQ(windowGroupOf(output), hud->middleGroup());
        EXPECT_TRUE(hud->isVisible());
        EXPECT_EQ(hud->geometry(), where) << "placed where the floating group was";
        EXPECT_EQ(settingText(layout.scope, "Environment/HUD List"), hud->uuid().toString());
        // Declared after the layout, so the HUD is deleted before the main window and the next
        // pass starts with an empty HUD list.
        const std::unique_ptr<HUD> owned(hud);
    }
}

TEST(WindowDragTest, ControlAndEscapeDuringTheDrag)
{
    Layout layout;
    TestDock *output = layout.dock(QStringLiteral("&Output"), QStringLiteral("^DockBottom"), QStringLiteral("DockBottom"));
    layout.dock(QStringLiteral("Bookmarks"), QStringLiteral("^DockLeftTop"), QStringLiteral("DockLeftTop"));
    layout.startUp();
    const QPoint target = layout.centre(layout.left);
    WindowGroup *floating = startDragging(layout.bottom);
    ASSERT_NE(floating, nullptr);
    // Ctrl first arrives as a modifier of the mouse move, and later through key events.
    sendMouse(floating, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(dropTargetGroup(), nullptr) << "Ctrl held: no group takes the drop";
    // No mouse event follows, so the target has to be worked out again from the last known
    // position.
    sendKey(floating, QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(dropTargetGroup(), layout.left) << "releasing Ctrl marks the group again";
    sendKey(floating, QEvent::KeyPress, Qt::Key_Control);
    EXPECT_EQ(dropTargetGroup(), nullptr);
    sendKey(floating, QEvent::KeyRelease, Qt::Key_Control);
    sendMouse(floating, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    // Escape ends the drag without a button release, and it is not a cancel: the page stays where
    // it was last aimed instead of returning to the bottom group.
    sendKey(floating, QEvent::KeyPress, Qt::Key_Escape);
    processDeferredDeletes();
    EXPECT_FALSE(isWindowDragInProgress());
    EXPECT_EQ(windowGroupOf(output), layout.left) << "Escape drops at the last mouse position";
}

TEST(WindowDragTest, NothingToDragFromAnEmptyGroupAndPressesOutsideDoNotArm)
{
    Layout layout;
    layout.startUp();
    // An empty group normally hides itself; it is kept visible here so that there is a heading to
    // press on.
    layout.bottom->setHideWhenEmpty(false);
    layout.bottom->show();
    QApplication::processEvents();
    EXPECT_EQ(startDragging(layout.bottom), nullptr);
    EXPECT_FALSE(isWindowDragInProgress());
    const QPoint release = layout.centre(layout.bottom);
    // Ends the press sent by startDragging(), so the second attempt starts from a released button.
    sendMouse(layout.bottom, QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
    const QPoint edge = layout.bottom->mapToGlobal(QPoint(0, 0));
    sendMouse(layout.bottom, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    // The distance is greater than the one startDragging() uses, so the place of the press, not a
    // short move, is what prevents the drag.
    sendMouse(layout.bottom, QEvent::MouseMove, edge + QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(floatingWindowGroup(), nullptr) << "a press on the frame itself arms nothing";
}

TEST(WindowDragTest, MovingATabButtonAlongTheHeadingReordersEditors)
{
    Layout layout;
    layout.startUp();
    QList<FakeEditor *> editors;
    for (const char *file : {"/src/a.c", "/src/b.c", "/src/c.c"}) {
        editors << new FakeEditor(QString::fromLatin1(file));
        showWidgetInGroup(layout.left, editors.last(), WindowGroup::Raise);
    }
    // The buttons need their final places before their centres are used as mouse positions.
    QApplication::processEvents();
    QBoxLayout *buttons = layout.left->editorButtonLayout();
    // Reads the order from the layout, not from screen positions, so it is right even before the
    // buttons are moved. Each item must hold a button; a spacer would give a null widget.
    auto order = [&] {
        QStringList names;
        for (int i = 0; i < buttons->count(); ++i)
            names << static_cast<QToolButton *>(buttons->itemAt(i)->widget())->text();
        return names;
    };
    ASSERT_EQ(order(), (QStringList{"a.c", "b.c", "c.c"}));
    AtriumToolButton *a = layout.left->buttonOf(editors.at(0));
    AtriumToolButton *c = layout.left->buttonOf(editors.at(2));
    // The press goes to the tab button and the moves go to the group, which does the reordering.
    sendMouse(a, QEvent::MouseButtonPress, layout.centre(a), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(layout.left->currentWidget(), editors.at(0)) << "a press shows the page first";
    // Taken before the first move, since the reordering shifts the buttons under this point.
    const QPoint onC = layout.centre(c);
    sendMouse(layout.left, QEvent::MouseMove, onC, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(order(), (QStringList{"b.c", "c.c", "a.c"}));
    QApplication::processEvents();
    // One pixel further is a new move at nearly the same place; a drag that reordered on each move
    // would shuffle the tabs again.
    sendMouse(layout.left, QEvent::MouseMove, onC + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(order(), (QStringList{"b.c", "c.c", "a.c"})) << "the same target does not move it twice";
    EXPECT_EQ(floatingWindowGroup(), nullptr);
    sendMouse(layout.left, QEvent::MouseButtonRelease, onC, Qt::LeftButton, Qt::NoButton);
}

TEST(WindowDragTest, GroupsInHudsWinOverMainWindowGroups)
{
    Layout layout;
    TestDock *dock = layout.dock(QStringLiteral("Registers &1"), QStringLiteral("^DockLeftTop"), QStringLiteral("DockLeftTop"));
    layout.startUp();
    HUD hud(&layout.main.window, QUuid::createUuid());
    TestDock inHud(QStringLiteral("Threads"), QStringLiteral("ThreadsWindow"), &layout.main.window);
    showWidgetInGroup(hud.middleGroup(), &inHud, WindowGroup::Raise);
    // A 100 by 100 HUD centred on the left group's centre, so the tested point lies in a group of
    // each window and the choice depends on precedence alone.
    hud.setGeometry(QRect(layout.centre(layout.left) - QPoint(50, 50), QSize(100, 100)));
    hud.show();
    QApplication::processEvents();
    EXPECT_EQ(groupAt(layout.centre(layout.left)), hud.middleGroup());
    EXPECT_EQ(groupAt(QPoint(5000, 5000)), nullptr);
    Q_UNUSED(dock);
}

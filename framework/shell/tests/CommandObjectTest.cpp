/*
 * Exercises the command objects of the IDE and the buttons, menus and ribbon panels made from
 * them. A command holds text, keys, badge and state, and addTo() builds the control that fits the
 * container; the tests then change the command and look at the control, or click the control and
 * count the command's signals. Commands that act on windows are run against a main window that
 * only records the requests. Tests that click, send keys or move the focus first wait until their
 * window is exposed.
 */
#include "shell/ActionIcon.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumComboAction.h"
#include "shell/AtriumWindow.h"
#include "shell/CommandContext.h"
#include "shell/DeferredAtriumAction.h"
#include "shell/DropdownAction.h"
#include "shell/FluentAction.h"
#include "shell/FluentPanel.h"
#include "shell/FluentRibbon.h"
#include "shell/MultiAction.h"
#include "shell/ProxyAction.h"
#include "shell/WindowAction.h"
#include "shell/tests/ShellTestSupport.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/WidgetStrip.h"
#include "shell/WindowGroup.h"
#include "widgets/qt3/Q3ToolBar.h"

#include <QBoxLayout>
#include <QEventLoop>
#include <QMainWindow>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Separates the menu text from the badge in the expected strings.
const QChar kBadgeMark(0x21E5);

// A main window that records what the commands asked of it.
class RecordingWindow : public AtriumWindow
{
public:
    QStringList calls;
    using AtriumWindow::showWindow;
    // The overrides only note the call, so the list shows the order of requests. Overriding one
    // showWindow() would hide the base's other overloads, which is why the using-declaration
    // precedes it.
    void showWindow(QWidget *window) override { calls << QStringLiteral("show ") + window->objectName(); }
    void hideWindow(QWidget *window) override { calls << QStringLiteral("hide ") + window->objectName(); }
    void toggleWindow(QWidget *window) override { calls << QStringLiteral("toggle ") + window->objectName(); }
    void focusWindow(QWidget *window) override { calls << QStringLiteral("focus ") + window->objectName(); }
    // Stands in for the active editor. It is null until a test sets it, which means no editor is
    // open.
    QWidget *activeEdit(bool) override { return editor; }
    QWidget *editor = nullptr;
};

// Counts how often its slot runs. The slot is called by name, so the class needs Q_OBJECT, and the
// moc output has to be included at the end of the classes' use in this source.
class PasteTarget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    int pasted = 0;

public slots:
    void paste() { ++pasted; }
};

} // namespace

TEST(CommandObjectTest, MenuTextTemplatesTakeTheArgument)
{
    // The argument brings its own leading space, so "%1 and%1" with "x" becomes " x and x" and an
    // empty argument leaves no gap. Ampersands in the argument are doubled, or the menu would take
    // them for a shortcut mark. A template without "%1" ignores the argument.
    const struct {
        const char *menuTemplate;
        const char *argument;
        const char *shown;
    } cases[] = {
        {"&Build%1", "Debug", "&Build Debug"},
        {"&Build%1", "", "&Build"},
        {"&Build", "Debug", "&Build"},
        {"Run%1", "A&B", "Run A&&B"},
        {"%1 and%1", "x", " x and x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menuTemplate);
        AtriumAction action;
        action.setMenuText(QString::fromLatin1(c.menuTemplate));
        action.setTextArgument(QString::fromLatin1(c.argument));
        EXPECT_EQ(action.menuText(), QString::fromLatin1(c.shown));
        // Qualified, because the command's own text() is a separate value; menus show the one held
        // by QAction.
        EXPECT_EQ(action.QAction::text(), QString::fromLatin1(c.shown));
    }
    AtriumAction action;
    action.setMenuText(QStringLiteral("Run%1"));
    action.setTextArgument(QStringLiteral("A&B"));
    action.setMenuText(QStringLiteral("Run%1"));
    EXPECT_EQ(action.menuText(), QStringLiteral("Run A&B"));
}

TEST(CommandObjectTest, BadgesFollowTheTemplateAndTheBadgeSwitch)
{
    AtriumAction action;
    action.setMenuText(QStringLiteral("Open"));
    action.setBadge(QStringLiteral("3"));
    EXPECT_EQ(action.menuText(), QStringLiteral("Open") + kBadgeMark + QStringLiteral("3"));
    action.setBadge(QString());
    EXPECT_EQ(action.menuText(), QStringLiteral("Open"));
    action.setBadge(QStringLiteral("4"));
    // Setting a badge again after removing it must not list the command twice.
    EXPECT_EQ(AtriumAction::badgedActions().count(&action), 1);
    showActionBadges(true);
    showActionBadges(false);
    // Switching badges off takes them out of the shown text, while the command keeps its badge for
    // the next time they are shown.
    EXPECT_EQ(action.menuText(), QStringLiteral("Open"));
    showActionBadges(true);
    EXPECT_EQ(action.menuText(), QStringLiteral("Open") + kBadgeMark + QStringLiteral("4"));
    showActionBadges(false);
    {
        AtriumAction gone;
        gone.setBadge(QStringLiteral("x"));
        EXPECT_TRUE(AtriumAction::badgedActions().contains(&gone));
    }
    // The destructor has to take the command off the list, or switching badges would reach a dead
    // object. The list is global, so a badged command still alive elsewhere would upset this
    // count.
    EXPECT_EQ(AtriumAction::badgedActions().size(), 1);
}

TEST(CommandObjectTest, DefinitionEntriesGiveTextsTipsAndKeys)
{
    // Declared first, so it is destroyed after the commands that use its definitions.
    BuilderScope scope;
    ASSERT_TRUE(scope.loadDefinitionText(QStringLiteral(
        "<atrium><messagescheme>"
        "<item name=\"Both\"><text>Both</text><menu>&amp;Both%1</menu><tip>Tool tip</tip><status>Status</status>"
        "<key>Ctrl+B</key><alt>Ctrl+K, B</alt><badge>7</badge></item>"
        "<item name=\"TipOnly\"><tip>Only tip</tip><status></status><key>Meta+T</key><alt>Meta+T</alt></item>"
        "</messagescheme></atrium>")));
    QWidget parent;
    AtriumAction both(&parent, "Both");
    EXPECT_EQ(both.text(), QStringLiteral("Both"));
    // The template keeps "%1" and carries the badge, whether or not badges are being shown.
    EXPECT_EQ(both.menuTextTemplate(), QStringLiteral("&Both%1") + kBadgeMark + QStringLiteral("7"));
    EXPECT_EQ(both.toolTip(), QStringLiteral("Tool tip"));
    EXPECT_EQ(both.statusTip(), QStringLiteral("Status"));
    EXPECT_EQ(both.accel(), QKeySequence(QStringLiteral("Ctrl+B")));
    EXPECT_EQ(both.secondaryAccel(), QKeySequence(QStringLiteral("Ctrl+K, B")));
    AtriumAction tipOnly(&parent, "TipOnly");
    // An empty status text falls back to the tip, but the tip does not become the tool tip
    // unchanged.
    EXPECT_EQ(tipOnly.statusTip(), QStringLiteral("Only tip"));
    EXPECT_NE(tipOnly.toolTip(), QStringLiteral("Only tip"));
    // A Meta key is not taken as the primary key, but is as the secondary one.
    EXPECT_TRUE(tipOnly.accel().isEmpty());
    EXPECT_EQ(tipOnly.secondaryAccel(), QKeySequence(QStringLiteral("Meta+T")));
    // Explicit texts stand whatever the definition says.
    AtriumAction explicitTexts(QStringLiteral("Mine"), QStringLiteral("M&ine%1"), QKeySequence(), &parent, "Both");
    EXPECT_EQ(explicitTexts.text(), QStringLiteral("Mine"));
    EXPECT_EQ(explicitTexts.menuText(), QStringLiteral("M&ine"));
    // Even an empty key is an explicit choice: the definition's Ctrl+B is not used.
    EXPECT_TRUE(explicitTexts.accel().isEmpty());
    // Two commands carry this name, and the lookup returns the one constructed last.
    EXPECT_EQ(GUIBuilder::findObject(QStringLiteral("Both")), &explicitTexts);
}

TEST(CommandObjectTest, EnablingAndToggleStateReachTheButtons)
{
    WidgetStrip strip;
    AtriumAction toggle(nullptr, "Toggle", true);
    toggle.setText(QStringLiteral("Toggle"));
    QToolButton *button = toggle.addToStrip(&strip, false);
    ASSERT_NE(button, nullptr);
    toggle.setOn(true);
    EXPECT_TRUE(button->isChecked());
    QSignalSpy enabled(&toggle, &AtriumAction::enableChanged);
    toggle.setEnabled(true);
    // No signal when the state stays the same.
    EXPECT_EQ(enabled.count(), 0);
    toggle.setEnabled(false);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_FALSE(button->isEnabled());
    // A disabled toggle shows its button unchecked but keeps its own on state, so enabling it
    // again brings the check mark back.
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(toggle.isOn());
    toggle.setEnabled(true);
    EXPECT_TRUE(button->isChecked());
    // A new key never enables a disabled command.
    toggle.setEnabled(false);
    toggle.setAccel(QKeySequence(QStringLiteral("F6")));
    EXPECT_FALSE(toggle.isEnabled());
    // The strip's button can go before the command does. The command must forget it, or
    // updateButtons() below would touch a deleted widget.
    delete button;
    EXPECT_TRUE(toggle.toolButtons().isEmpty());
    toggle.updateButtons();
}

TEST(CommandObjectTest, ContainersGetTheirKindOfButton)
{
    QObject owner;
    AtriumAction plain(&owner, "PlainCommand");
    plain.setText(QStringLiteral("Plain"));
    AtriumAction iconic(makeActionIcon(QPixmap(16, 16)), &owner, "IconCommand");
    iconic.setText(QStringLiteral("Iconic"));
    WidgetStrip strip;
    ASSERT_TRUE(plain.addTo(&strip));
    ASSERT_TRUE(iconic.addTo(&strip));
    ASSERT_EQ(plain.toolButtons().size(), 1);
    // Without an icon the button has to show the text.
    EXPECT_EQ(plain.toolButtons().first()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(iconic.toolButtons().first()->objectName(), QStringLiteral("ToolButton-IconCommand"));
    FluentRibbon ribbon;
    auto *panel = new FluentPanel(QStringLiteral("Panel"), &ribbon);
    ASSERT_TRUE(plain.addTo(panel));
    // The list grows in order of creation, so last() is the button of the panel just filled.
    EXPECT_EQ(plain.toolButtons().last()->size(), QSize(22, 22));
    QMenuBar bar;
    ASSERT_TRUE(plain.addTo(&bar));
    // Strip, panel and menu bar have each added one button.
    EXPECT_EQ(plain.toolButtons().size(), 3);
    AtriumPopupMenu menu;
    EXPECT_TRUE(plain.addTo(&menu));
    // A popup menu takes the command itself as its entry, so no button is made.
    EXPECT_TRUE(menu.actions().contains(&plain));
    EXPECT_FALSE(plain.addTo(nullptr));
    EXPECT_EQ(plain.addToStrip(nullptr, false), nullptr);
    // A menu is not a strip, so the request is refused.
    EXPECT_EQ(plain.addToStrip(&menu, false), nullptr);
}

TEST(CommandObjectTest, ShiftClickRunsTheCompanionOnlyInStrips)
{
    QObject owner;
    AtriumAction command(&owner, "Commit");
    command.setText(QStringLiteral("Commit"));
    AtriumAction companion(&owner, "CommitImmediate");
    command.setShiftAction(&companion);
    QSignalSpy plainRuns(&command, &Q3Action::activated);
    QSignalSpy companionRuns(&companion, &Q3Action::activated);
    WidgetStrip strip;
    QToolButton *button = command.addToStrip(&strip, false);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(companionRuns.count(), 1);
    // The companion runs instead of the command, not in addition to it.
    EXPECT_EQ(plainRuns.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(plainRuns.count(), 1);
    FluentRibbon ribbon;
    auto *panel = new FluentPanel(QStringLiteral("Panel"), &ribbon);
    command.addTo(panel);
    // Buttons in a ribbon panel do not carry the mark for a companion, although the command has
    // one.
    EXPECT_FALSE(command.toolButtons().last()->property("hasShiftAction").toBool());
}

// Both rounds build the same widgets and differ only in the flag, so the change of focus can be
// put down to it.
TEST(CommandObjectTest, FocusWindowFlagFocusesTheEnclosingGroup)
{
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        QWidget top;
        auto *group = new WindowGroup(&top, QStringLiteral("Group"));
        // A group without windows hides itself; this one holds a plain widget only.
        group->setHideWhenEmpty(false);
        group->show();
        group->setFocusPolicy(Qt::StrongFocus);
        // Takes the focus before the click, so the group cannot have it already.
        auto *other = new QLineEdit(&top);
        // Puts a plain widget and the strip between button and group, so the search has to climb
        // several parents.
        auto *inner = new QWidget(group);
        AtriumAction step(&top, "Step");
        if (flag)
            step.setFocusWindowOnActivate();
        WidgetStrip *strip = new WidgetStrip(inner);
        QToolButton *button = step.addToStrip(strip, false);
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
        top.activateWindow();
        other->setFocus();
        QSignalSpy runs(&step, &Q3Action::activated);
        button->click();
        // The command runs with or without the flag; only the focus differs.
        EXPECT_EQ(runs.count(), 1);
        EXPECT_EQ(group->hasFocus(), flag);
    }
}

TEST(CommandObjectTest, IconsFromSixteenPixelPixmapsGetThreeSizes)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QIcon icon = makeActionIcon(QPixmap::fromImage(image));
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(22, 22), QSize(32, 32)}));
    // The 22-pixel version is padded, not scaled. The picture starts at offset 4 and covers pixels
    // 4 to 19, since 4 + 16 = 20, which leaves a clear margin of 4 at the left and top and 2 at
    // the right and bottom.
    const QImage padded = icon.pixmap(QSize(22, 22)).toImage();
    EXPECT_EQ(qAlpha(padded.pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(padded.pixel(4, 4)), 255);
    EXPECT_EQ(qAlpha(padded.pixel(19, 19)), 255);
    EXPECT_EQ(qAlpha(padded.pixel(20, 20)), 0);
    // Only an exact 16 by 16 pixmap gets extra sizes; one pixel more in height is enough to miss.
    for (QSize size : {QSize(22, 22), QSize(24, 24), QSize(16, 17)}) {
        SCOPED_TRACE(size.width());
        EXPECT_EQ(makeActionIcon(QPixmap(size)).availableSizes().size(), 1);
    }
}

TEST(CommandKindsTest, MultiActionStandsForTheFirstEnabledMember)
{
    QObject owner;
    AtriumAction a(&owner, "MemberA");
    a.setText(QStringLiteral("A"));
    a.setAccel(QKeySequence(QStringLiteral("F2")));
    AtriumAction b(&owner, "MemberB");
    b.setText(QStringLiteral("B"));
    a.setEnabled(false);
    MultiAction multi(&owner, "Multi");
    multi.addAction(&a);
    multi.addAction(&b);
    // The first member is disabled, so the second is chosen and lends its text and enabled state.
    EXPECT_EQ(multi.selectedAction(), &b);
    EXPECT_EQ(multi.text(), QStringLiteral("B"));
    EXPECT_TRUE(multi.isEnabled());
    QSignalSpy bRuns(&b, &Q3Action::activated);
    multi.trigger();
    EXPECT_EQ(bRuns.count(), 1);
    b.setEnabled(false);
    // With no member enabled the first one added is shown, disabled.
    EXPECT_EQ(multi.selectedAction(), &a);
    EXPECT_FALSE(multi.isEnabled());
    multi.setPreferredAction(&b);
    // A preferred member takes the place of the first one while all are disabled.
    EXPECT_EQ(multi.selectedAction(), &b);
    a.setEnabled(true);
    // An enabled member beats a disabled preferred one. The choice follows the members' state
    // without another call on the group.
    EXPECT_EQ(multi.selectedAction(), &a);
    EXPECT_EQ(multi.accel(), QKeySequence(QStringLiteral("F2")));
}

TEST(CommandKindsTest, DeferredCommandsWaitForNestedLoopsToEnd)
{
    DeferredAtriumAction command(nullptr, "Deferred");
    QSignalSpy delivered(&command, &DeferredAtriumAction::deferredActivated);
    command.trigger();
    // Outside any event loop the command is delivered at once.
    EXPECT_EQ(delivered.count(), 1);
    QEventLoop outer;
    // Starts at -1, so a callback that never ran cannot pass for a count.
    int seenInside = -1;
    QTimer::singleShot(0, &outer, [&] {
        // A second loop inside a callback of the first, as a modal dialog would make.
        QEventLoop inner;
        QTimer::singleShot(0, &inner, [&] {
            command.trigger();
            // Taken right after the trigger, while the inner loop is still running; it must still
            // be 1 from the first delivery.
            seenInside = delivered.count();
            inner.quit();
        });
        inner.exec();
        // Delivered once the inner loop is gone.
        QTimer::singleShot(20, &outer, &QEventLoop::quit);
    });
    // Returns after the 20 ms timer set when the inner loop ended, which leaves time for the
    // waiting delivery.
    outer.exec();
    EXPECT_EQ(seenInside, 1);
    EXPECT_EQ(delivered.count(), 2);
}

TEST(CommandKindsTest, DropdownActionsMakeSubmenusAndDropDownButtons)
{
    QMainWindow window;
    AtriumPopupMenu menu;
    menu.addAction(QStringLiteral("entry"));
    DropdownAction action(&window, &menu, "run", false, true, 0);
    action.setMenuText(QStringLiteral("&Run"));
    Q3ToolBar toolBar(&window, "tools");
    ASSERT_TRUE(action.addTo(&toolBar));
    ASSERT_EQ(action.buttons().size(), 1);
    // The arrow opens the menu while the rest of the button still runs the command.
    EXPECT_EQ(action.buttons().first()->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(action.buttons().first()->menu(), &menu);
    AtriumPopupMenu parentMenu;
    ASSERT_TRUE(action.addTo(&parentMenu));
    // In a menu the command becomes a single entry that opens the dropdown menu as a submenu.
    ASSERT_EQ(parentMenu.actions().size(), 1);
    EXPECT_EQ(parentMenu.actions().first()->menu(), &menu);
    EXPECT_EQ(parentMenu.actions().first()->text(), QStringLiteral("&Run"));
    action.setEnabled(false);
    EXPECT_FALSE(action.buttons().first()->isEnabled());
    action.setVisible(false);
    // The tool bar itself is not shown, so visibility is asked relative to it.
    EXPECT_FALSE(action.buttons().first()->isVisibleTo(&toolBar));
}

TEST(CommandKindsTest, ComboActionsKeepTheirCombosInStep)
{
    AtriumComboAction action(nullptr, "DebugCallFrame");
    // Filled before any combo is made: addTo() must copy entries, current item and description
    // into the new one.
    action.insertItem(QStringLiteral("main"));
    action.insertItem(QStringLiteral("loop"));
    action.setCurrentItem(1);
    action.setDescription(QStringLiteral("Call frame"));
    auto strip = std::make_unique<WidgetStrip>();
    ASSERT_TRUE(action.addTo(strip.get()));
    auto *combo = strip->findChild<AtriumComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->objectName(), QStringLiteral("DebugCallFrame:flat"));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentItem(), 1);
    EXPECT_EQ(combo->description(), QStringLiteral("Call frame"));
    EXPECT_EQ(combo->minimumWidth(), 220);
    QSignalSpy picked(&action, QOverload<int>::of(&AtriumComboAction::activated));
    // A pick in one of the combos is passed on by the command. The overload has to be named
    // because activated has several forms.
    emit combo->activated(0);
    EXPECT_EQ(picked.count(), 1);
    action.setVisible(true);
    // Making the command visible must not bring up the master combo, which is not placed in a
    // strip.
    EXPECT_FALSE(action.master()->isVisibleTo(nullptr));
    // Destroys the strip's combo from outside. The command must drop it from its list, and the
    // insert below has to work with what is left.
    strip.reset();
    EXPECT_EQ(action.comboBoxes().size(), 1);
    action.insertItem(QStringLiteral("third"));
    EXPECT_EQ(action.count(), 3);
    QMenu menu;
    // A combo box cannot go into a plain menu.
    EXPECT_FALSE(action.addTo(&menu));
}

TEST(CommandKindsTest, ProxyActionsCallTheSlotUpTheFocusChainOrOnTheEditor)
{
    RecordingWindow window;
    auto *editor = new PasteTarget(&window);
    auto *child = new QWidget(editor);
    // The focus goes to the child, which has no paste slot; the command has to find the one on its
    // parent.
    child->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(editor);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    child->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == child; }));
    // The leading "1" is what Qt's SLOT() macro puts before a slot's signature.
    ProxyAction proxy(&window, "1paste()");
    proxy.activated();
    EXPECT_EQ(editor->pasted, 1);
    PasteTarget other;
    // A command context takes the place of the focus widget as the start of the search.
    setCommandContext(&other);
    proxy.activated();
    EXPECT_EQ(other.pasted, 1);
    setCommandContext(nullptr);
    ProxyAction missing(&window, "1noSuchSlot()");
    // A slot found nowhere ends the call without an error; the window has no active editor at this
    // point.
    missing.activated();
    // Without a slot in the chain the active editor is asked.
    PasteTarget lone;
    window.editor = &lone;
    // An object without the slot and without a parent, so the search up the chain finds nothing.
    QObject noSlot;
    setCommandContext(&noSlot);
    proxy.activated();
    setCommandContext(nullptr);
    EXPECT_EQ(lone.pasted, 1);
}

// The command changes no window itself; it asks the main window, which decides how to show or hide
// it. toggle() without an argument leaves the choice to the window, while toggle(true) and
// toggle(false) are plain show and hide requests.
TEST(CommandKindsTest, WindowActionsAskTheMainWindow)
{
    RecordingWindow window;
    QWidget dock;
    dock.setObjectName(QStringLiteral("Outline"));
    WindowAction action(&window, &dock, "OutlineAction");
    action.show();
    action.hide();
    action.toggle();
    action.focus();
    action.toggle(true);
    action.toggle(false);
    EXPECT_EQ(window.calls, (QStringList{QStringLiteral("show Outline"), QStringLiteral("hide Outline"),
                                         QStringLiteral("toggle Outline"), QStringLiteral("focus Outline"),
                                         QStringLiteral("show Outline"), QStringLiteral("hide Outline")}));
}

TEST(RibbonTest, PanelsStackButtonsAndDrawTheirFrame)
{
    FluentRibbon ribbon;
    auto *panel = new FluentPanel(QStringLiteral("A very long caption that must not widen the panel"), &ribbon);
    // Indices 0 to 2 form the first stack, 3 starts the second, and 4 and 5 share a row.
    QList<QToolButton *> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons << new QToolButton(panel);
        panel->addButton(buttons.last());
    }
    // Three buttons in one stack take only one place in the row of stacks.
    EXPECT_EQ(panel->stacksRow()->count(), 1);
    panel->startStack();
    buttons << new QToolButton(panel);
    panel->addButton(buttons.last());
    EXPECT_EQ(panel->stacksRow()->count(), 2);
    panel->startRow();
    for (int i = 0; i < 2; ++i) {
        buttons << new QToolButton(panel);
        panel->addButton(buttons.last());
    }
    // Takes up the spare width of the ribbon, so the width checked below is the panel's own.
    ribbon.addTrailingStretch();
    ribbon.resize(600, 120);
    ribbon.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ribbon));
    EXPECT_LT(panel->width(), 300);
    // Buttons of one stack lie under each other, a new stack begins further right, and buttons of
    // a row lie side by side.
    EXPECT_EQ(buttons.at(0)->x(), buttons.at(1)->x());
    EXPECT_LT(buttons.at(0)->y(), buttons.at(1)->y());
    EXPECT_GT(buttons.at(3)->x(), buttons.at(0)->x());
    EXPECT_EQ(buttons.at(4)->y(), buttons.at(5)->y());
    EXPECT_LT(buttons.at(4)->x(), buttons.at(5)->x());
    const QImage before = panel->grab().toImage();
    // The left edge at half height is part of the frame, drawn in the palette's Mid colour until
    // another is set.
    EXPECT_EQ(before.pixel(0, panel->height() / 2), panel->palette().color(QPalette::Mid).rgb());
    panel->setFrameColor(Qt::red);
    const QImage after = panel->grab().toImage();
    EXPECT_EQ(after.pixel(0, panel->height() / 2), QColor(Qt::red).rgb());
}

#include "CommandObjectTest.moc"

TEST(RibbonTest, FluentActionsMakePanelButtonsAndFollowTheirState)
{
    FluentRibbon ribbon;
    auto *panel = new FluentPanel(QStringLiteral("Panel"), &ribbon);
    FluentAction action(QStringLiteral("Run"), QStringLiteral("&Run%1"), QKeySequence(), &ribbon, "FluentRun");
    EXPECT_EQ(action.QAction::text(), QStringLiteral("&Run"));
    action.setTextArgument(QStringLiteral("A&B"));
    // The argument goes in as it is here; AtriumAction doubles its ampersands.
    EXPECT_EQ(action.QAction::text(), QStringLiteral("&Run A&B"));
    ASSERT_TRUE(action.addTo(panel));
    ASSERT_TRUE(action.addToPanel(panel));
    ASSERT_EQ(action.toolButtons().size(), 2);
    // addTo() makes the small square button and addToPanel() the one with text beside the icon.
    EXPECT_EQ(action.toolButtons().at(0)->size(), QSize(22, 22));
    EXPECT_EQ(action.toolButtons().at(1)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QSignalSpy runs(&action, &Q3Action::activated);
    action.toolButtons().at(0)->click();
    EXPECT_EQ(runs.count(), 1);
    action.setEnabled(false);
    EXPECT_FALSE(action.toolButtons().at(1)->isEnabled());
    // Unlike an AtriumAction, this kind cannot be found in the GUI builder by its name.
    EXPECT_EQ(GUIBuilder::findObject(QStringLiteral("FluentRun")), nullptr);
}

TEST(CommandObjectTest, SecondaryKeysRunTheirOwnCommandOnly)
{
    QWidget window;
    AtriumAction first(&window, "FirstSecondary");
    AtriumAction second(&window, "SecondSecondary");
    first.setSecondaryAccel(QKeySequence(QStringLiteral("Ctrl+Alt+1")));
    second.setSecondaryAccel(QKeySequence(QStringLiteral("Ctrl+Alt+2")));
    // Each new secondary key replaces the last one, so only Ctrl+Alt+4 may still run the first
    // command.
    first.setSecondaryAccel(QKeySequence(QStringLiteral("Ctrl+Alt+3")));
    first.setSecondaryAccel(QKeySequence(QStringLiteral("Ctrl+Alt+4")));
    QSignalSpy firstRuns(&first, &Q3Action::activated);
    QSignalSpy secondRuns(&second, &Q3Action::activated);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(secondRuns.count(), 1);
    // One run, from the 4; the replaced 3 must do nothing.
    EXPECT_EQ(firstRuns.count(), 1);
    // A disabled command must not answer to its secondary key either.
    second.setEnabled(false);
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(secondRuns.count(), 1);
}

/*
 * Checks menus, tool buttons, link buttons and the action lookups behind them, mostly by setting a
 * property and reading the text, size or state that follows. Each test builds its own widgets, but
 * some features rest on state shared by the whole process: the settings, the control key mode, the
 * window signals and the parent object of the action table. Tests that change the key mode or the
 * action table put them back at the end, so that later tests do not inherit them.
 */
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "widgets/AtriumMenuSeparator.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumToolButton.h"
#include "shell/DropdownAction.h"
#include "widgets/LinkButtons.h"
#include "widgets/MenuTitle.h"
#include "widgets/MenuTitleAction.h"
#include "widgets/WidgetStrip.h"
#include "widgets/tests/WidgetTestSupport.h"
#include "widgets/qt3/Q3ToolBar.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(PopupMenuTest, NumberedMenuTextFollowsTheSetting)
{
    SettingsScope scope;
    auto *number = scope.boolean(QStringLiteral("Environment/Number Menus"), true);
    // The index counts from zero and the shown digit from one, so index 8 gives "&9". Index 9
    // would need two digits and gets no prefix.
    EXPECT_EQ(numberedMenuText(0, QStringLiteral("Open")), QStringLiteral("&1 Open"));
    EXPECT_EQ(numberedMenuText(8, QStringLiteral("Open")), QStringLiteral("&9 Open"));
    EXPECT_EQ(numberedMenuText(9, QStringLiteral("Open")), QStringLiteral("Open"));
    // The setting is read at each call, so the change takes effect without rebuilding anything.
    number->setValue(false);
    EXPECT_EQ(numberedMenuText(0, QStringLiteral("Open")), QStringLiteral("Open"));
}

TEST(PopupMenuTest, ShortcutsAreRemovedForGoodWhenNotKept)
{
    AtriumPopupMenu menu(nullptr, "file-menu");
    QAction *save = menu.addAction(QStringLiteral("Save"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    menu.setKeepShortcuts(false);
    // Acts on the flag set just before. The shortcut is taken from the action itself and not
    // merely hidden in the menu, so the key no longer triggers it anywhere.
    menu.conditionallyRemoveAccels();
    EXPECT_TRUE(save->shortcut().isEmpty());
}

TEST(PopupMenuTest, ItemToolTipOnlyForItsOwnEntries)
{
    AtriumPopupMenu menu;
    AtriumPopupMenu other;
    QAction *own = menu.addAction(QStringLiteral("Own"));
    QAction *foreign = other.addAction(QStringLiteral("Foreign"));
    menu.setItemToolTip(menu.findIdForAction(own), QStringLiteral("tip"));
    // The shifted id belongs to no entry of this menu, so the call must do nothing. The foreign
    // action still shows the tooltip that Qt derives from its text.
    menu.setItemToolTip(other.findIdForAction(foreign) + 100, QStringLiteral("tip"));
    EXPECT_EQ(own->toolTip(), QStringLiteral("tip"));
    EXPECT_EQ(foreign->toolTip(), QStringLiteral("Foreign"));
}

TEST(PopupMenuTest, ArrowKeysStepOverTitleRows)
{
    AtriumPopupMenu menu;
    QAction *first = menu.addAction(QStringLiteral("First"));
    menu.addAction(new MenuTitleAction(QStringLiteral("Title"), &menu));
    QAction *second = menu.addAction(QStringLiteral("Second"));
    // popup() returns at once, unlike exec(), so the test can go on to send keys to the open menu.
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Gives the Down key a known start. The next row is the title, so landing on "Second" means it
    // was stepped over.
    menu.setActiveAction(first);
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.activeAction(), second);
    menu.close();
}

TEST(PopupMenuTest, ControlKeyShowsMenuSuffixesOnce)
{
    AtriumAction action;
    action.setMenuText(QStringLiteral("Build"));
    action.setBadge(QStringLiteral("F7"));
    EXPECT_EQ(action.menuText(), QStringLiteral("Build\u21E5F7"));
    controlKeyMode(true);
    // A repeated "on" must not append the suffix twice. A repeated "off" further down must
    // likewise not cut anything from the bare text, as the following "on" shows.
    controlKeyMode(true);
    EXPECT_EQ(action.menuText(), QStringLiteral("Build\u21E5F7"));
    controlKeyMode(false);
    EXPECT_EQ(action.menuText(), QStringLiteral("Build"));
    controlKeyMode(false);
    controlKeyMode(true);
    EXPECT_EQ(action.menuText(), QStringLiteral("Build\u21E5F7"));
    // The mode is set by a free function and outlasts this action, so it is switched off before
    // the next test.
    controlKeyMode(false);
}

TEST(MenuTitleTest, TitleIsWiderThanTheLabelAndHasASmallerBadgeFont)
{
    // The two sizes show that the badge font is cut and not rounded up: 9 gives 7.2 and so 7,
    // while 10 gives exactly 8.
    for (int points : {9, 10}) {
        SCOPED_TRACE(points);
        QWidget parent;
        QFont font = parent.font();
        font.setPointSize(points);
        // Set before the title is created, so that the title and the plain label both inherit the
        // same font and their widths can be compared.
        parent.setFont(font);
        MenuTitle title(QStringLiteral("Recent"), &parent);
        EXPECT_EQ(title.badgeFont().pointSize(), int(points * 0.8));
        QLabel plain(QStringLiteral("Recent"), &parent);
        plain.setMargin(3);
        EXPECT_EQ(title.sizeHint().width(), plain.minimumSizeHint().width() + 30);
        EXPECT_EQ(title.minimumSizeHint(), title.sizeHint());
        const int before = title.sizeHint().width();
        title.setBadgeText(QStringLiteral("3"));
        // The badge adds its own text width, measured in the smaller badge font, plus 10 pixels.
        EXPECT_EQ(title.sizeHint().width(),
                  before + QFontMetrics(title.badgeFont()).horizontalAdvance(QStringLiteral("3")) + 10);
    }
    AtriumMenuSeparator separator(nullptr, 1);
    // The separator is 3 pixels thick and asks for no length, leaving that to the layout. The
    // second argument decides which side is which.
    EXPECT_EQ(separator.sizeHint(), QSize(0, 3));
    AtriumMenuSeparator vertical(nullptr, 2);
    EXPECT_EQ(vertical.sizeHint(), QSize(3, 0));
}

TEST(ToolButtonTest, ShiftAndControlClicksReportShiftClicked)
{
    AtriumToolButton button;
    button.resize(40, 20);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy shift(&button, &AtriumToolButton::shiftClicked);
    QSignalSpy clicked(&button, &QToolButton::clicked);
    // A click with a modifier replaces the normal signal, so a slot on clicked() does not run as
    // well.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    EXPECT_EQ(shift.count(), 1);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mousePress(&button, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    // Released far outside the 40 by 20 button, which cancels the click, so the count stays at 1.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    EXPECT_EQ(shift.count(), 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ToolButtonTest, RightClickChecksButNeverUnchecks)
{
    AtriumToolButton button;
    button.setCheckable(true);
    button.resize(40, 20);
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.isChecked());
    // A plain toggle would clear the button here, but a right click can just switch it on.
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.isChecked());
}

TEST(ToolButtonTest, ColourModeSizeAndTextTooltip)
{
    AtriumToolButton plain;
    EXPECT_FALSE(plain.isColorMode());
    AtriumToolButton badge(PaletteColor(33), PaletteColor(14), QStringLiteral("Focus"));
    EXPECT_TRUE(badge.isColorMode());
    EXPECT_EQ(badge.objectName(), QStringLiteral("tool-no-background"));
    const QRect bounds = QFontMetrics(badge.font()).boundingRect(QStringLiteral("Focus"));
    // QRect::right() and bottom() name the last pixel inside, so these differences are one less
    // than width and height. Bounds of 30 by 10 give 29 + 20 = 49 and 9 + 12 = 21.
    EXPECT_EQ(badge.sizeHint(), QSize(bounds.right() - bounds.left() + 20, bounds.bottom() - bounds.top() + 12));
    badge.setButtonText(QStringLiteral("Focus"), true);
    EXPECT_EQ(badge.toolTip(), QStringLiteral("Focus"));
    // Repeating the text the button already has made it the tooltip, whereas passing a different
    // text leaves the tooltip empty.
    badge.setButtonText(QStringLiteral("Other"), true);
    EXPECT_TRUE(badge.toolTip().isEmpty());
}

TEST(ToolButtonTest, StripButtonsFollowTheMainWindowsPixmapSize)
{
    FakeAtriumWindow main;
    // Set before the button is built, because the button takes its first icon size from the main
    // window. Later changes reach it through the signal.
    main.bigPixmaps = true;
    WidgetStrip strip;
    AtriumToolButton button(&strip);
    EXPECT_EQ(button.iconSize(), QSize(32, 32));
    emit AtriumWindowSignals::instance()->pixmapSizeChanged(false);
    EXPECT_EQ(button.iconSize(), QSize(22, 22));
}

TEST(DropdownActionTest, MenusAndEnabledStateReachEveryButton)
{
    QMainWindow window;
    Q3ToolBar toolBar(&window, "tools");
    DropdownAction action(&window, nullptr, "run", false, true, 0);
    action.setText(QStringLiteral("Run"));
    ASSERT_TRUE(action.addTo(&toolBar));
    QWidget outside;
    // A tool button outside the tool bar, used to show that the action leaves buttons it did not
    // create at Qt's default popup mode.
    auto *loose = new QToolButton(&outside);
    ASSERT_EQ(action.buttons().size(), 1);
    EXPECT_EQ(action.buttons().first()->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(loose->popupMode(), QToolButton::DelayedPopup);
    QMenu menu;
    action.setMenu(&menu);
    EXPECT_EQ(action.buttons().first()->menu(), &menu);
    action.setEnabled(false);
    EXPECT_FALSE(action.buttons().first()->isEnabled());
    // Assigning a key must not enable the action again.
    action.setAccel(QKeySequence(QStringLiteral("F5")));
    EXPECT_FALSE(action.isEnabled());
}

TEST(ActionsTest, LookupsByNameAndKey)
{
    QObject table;
    // Lookups search below this object. The pointer is static state and the object is a local, so
    // it is reset at the end of the test, before it could dangle.
    Actions::setParentObject(&table);
    auto *build = new Q3Action(&table, "BuildBuild");
    build->setShortcut(QKeySequence(QStringLiteral("F7")));
    auto *disabled = new Q3Action(&table, "Disabled");
    disabled->setShortcut(QKeySequence(QStringLiteral("F8")));
    disabled->setEnabled(false);
    QSignalSpy built(build, &Q3Action::activated);
    QSignalSpy refused(disabled, &Q3Action::activated);
    Actions::activate(QStringLiteral("BuildBuild"));
    Actions::activate(QStringLiteral("Disabled"));
    EXPECT_EQ(built.count(), 1);
    EXPECT_EQ(refused.count(), 0);
    EXPECT_TRUE(Actions::activateByKey(QKeySequence(QStringLiteral("F7"))));
    // A disabled action is refused by name and by key, and the return value says so. Finding it by
    // key still works, so a caller can tell a disabled key from an unused one.
    EXPECT_FALSE(Actions::activateByKey(QKeySequence(QStringLiteral("F8"))));
    EXPECT_EQ(Actions::findActionByKey(QKeySequence(QStringLiteral("F8"))), disabled);
    EXPECT_EQ(Actions::findAction(QStringLiteral("None")), nullptr);
    Actions::setParentObject(nullptr);
}

TEST(ActionsTest, SourceControlNames)
{
    const struct {
        int code;
        const char *name;
    } cases[] = {
        {0x30, "SourceControlCommitImmediateRecursive"},
        {7, "SourceControlResolved"},
        {9, "SourceControl"},
        {0x12, "SourceControlRevertRecursive"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sourceControlActionName(c.code), QString::fromLatin1(c.name));
    }
    EXPECT_FALSE(sourceControlOperationIcon(0).isNull());
    EXPECT_TRUE(sourceControlOperationIcon(3).isNull());
    // Just the low digit is kept, so 0x35 gives 5.
    EXPECT_EQ(sourceControlBaseOperation(0x35), 5);
}

TEST(LinkButtonTest, HeightAndFontScale)
{
    QWidget parent;
    QFont ten = parent.font();
    ten.setPointSize(10);
    parent.setFont(ten);
    PlainLinkButton plain(&parent, QStringLiteral("Open Solution"), QStringLiteral("open"), 1.0);
    PlainLinkButton scaled(&parent, QStringLiteral("Open"), QStringLiteral("open"), 1.25);
    // The scaled size is cut to a whole number: 10 * 1.25 = 12.5 becomes 12.
    EXPECT_EQ(scaled.font().pointSize(), 12);
    EXPECT_GE(plain.sizeHint().height(), 18);
    EXPECT_EQ(plain.sizeHint().width(), plain.fontMetrics().horizontalAdvance(QStringLiteral("Open Solution")));
    EXPECT_EQ(linkColor(plain.palette()), QColor(0, 51, 128));
    QPixmap icon(16, 16);
    LinkButton link(&parent, QStringLiteral("Readme"), QStringLiteral("readme"), icon);
    link.resize(200, 20);
    // The last pixel of a 200 pixel wide button is 199, and 5 pixels of margin leave 194.
    EXPECT_EQ(link.textRect().right(), 200 - 1 - 5);
    link.setTrailingIcon(QPixmap(10, 10));
    // The trailing icon takes its 10 pixels plus a gap of 5, which moves the right edge to 179. On
    // the left, the 16 pixel icon and 10 pixels of spacing put the text at 26.
    EXPECT_EQ(link.textRect().right(), 200 - 1 - 5 - 15);
    EXPECT_EQ(link.textRect().left(), 26);
}

} // namespace

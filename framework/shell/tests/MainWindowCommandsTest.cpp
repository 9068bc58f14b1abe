/*
 * Drives the main window through its named commands, menus, perspectives and event filter, and
 * checks what comes out in settings, signals, widget state and recorder objects. The expected
 * menus, strip and ribbon are read from the same staged atrium.xml that the window is built from,
 * so the tests follow the definition. The fixture's start() has to run first: it builds the
 * window, restores its layout and installs it as a filter on the application. Tests that start a
 * window per row must take the filter, the dock list and the window down again before the next
 * row.
 */
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumDockWindow.h"
#include "shell/AtriumStringProvider.h"
#include "shell/AtriumWindow.h"
#include "shell/DockWindowTable.h"
#include "shell/DropdownAction.h"
#include "shell/FluentPanel.h"
#include "shell/FluentPanelLabel.h"
#include "shell/FluentRibbon.h"
#include "shell/GUIBuilder.h"
#include "shell/LocateInterface.h"
#include "shell/StringProvider.h"
#include "shell/WindowGroup.h"
#include "shell/WorkspaceLayout.h"
#include "shell/tests/MainWindowCommandsTest.h"
#include "shell/tests/MainWindowFixture.h"
#include "shell/tests/ShellTestSupport.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/WidgetStrip.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDomDocument>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// A main window whose active editor is a recorder, so that focus-target commands with no
// receiver in the focus chain can be seen reaching the editor.
class CommandsMainWindow : public AtriumWindow
{
public:
    // Null until a test sets it. The recorder is made as a child of the window, which therefore
    // deletes it.
    EditorRecorder *editor = nullptr;
    QStringList links;
    // The argument plays no part: whichever way the window asks for its active editor, it gets the
    // recorder, or null while none is set.
    QWidget *activeEdit(bool) override { return editor; }
    // Recorded instead of followed, so that the context help test can read which page was asked
    // for.
    void linkClicked(const QString &url) override { links.append(url); }
};

// The definition is parsed once and kept for later calls. The first element with the tag and name
// is returned, or a null element if there is none, on which further searches find nothing.
QDomElement definitionElement(const QString &tag, const QString &name)
{
    static QDomDocument document;
    // A file that can't be opened leaves the document null, so the next call tries again.
    if (document.isNull()) {
        QFile file(stagedFile("atrium.xml"));
        if (file.open(QIODevice::ReadOnly))
            document.setContent(&file);
    }
    const QDomNodeList elements = document.elementsByTagName(tag);
    for (int i = 0; i < elements.count(); ++i)
        if (elements.item(i).toElement().attribute(QStringLiteral("name")) == name)
            return elements.item(i).toElement();
    return {};
}

// The item names of a definition element, at any depth, in order.
QStringList definitionItems(const QString &tag, const QString &name)
{
    QStringList items;
    // A missing element gives an empty list here and not an error, so callers that compare lists
    // should also check that this one isn't empty.
    const QDomNodeList found = definitionElement(tag, name).elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < found.count(); ++i)
        items.append(found.item(i).toElement().attribute(QStringLiteral("name")));
    return items;
}

QStringList entryNames(QMenu *menu)
{
    QStringList names;
    // Separators are left out so that the result can be compared directly with definitionItems(),
    // which collects only the item elements.
    for (QAction *entry : menu->actions())
        if (!entry->isSeparator())
            names.append(entry->objectName());
    return names;
}

AtriumAction *command(const char *name)
{
    return Actions::instance() ? Actions::instance()->action(QString::fromLatin1(name)) : nullptr;
}

void sendFocusIn(QWidget *widget)
{
    // Sent straight to the widget, so the application's event filter sees a change of focus
    // without the window having to be active.
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &focus);
}

} // namespace

class MainWindowCommandsTest : public MainWindowFixture<CommandsMainWindow>
{
protected:
    void TearDown() override
    {
        // The filter is taken off before the base class tears the window down, so no event reaches
        // a window that is going away. After a test that has reset the window itself, the pointer
        // is null and nothing is removed.
        qApp->removeEventFilter(window.get());
        MainWindowFixture::TearDown();
    }

    // The window as the start-up brings it up, with the application's events filtered by it.
    CommandsMainWindow &start()
    {
        // The base start() makes the window that the next two steps work on. Tests that reset the
        // window get a new one by calling this again.
        MainWindowFixture::start();
        window->restoreLayout();
        // As a filter on the application object, the window sees events for other widgets too,
        // before they do. The keypad, Escape, popup and focus tests rely on it.
        qApp->installEventFilter(window.get());
        return *window;
    }

    bool boolSetting(const char *key)
    {
        PropertyValue *entry = settings->findSetting(QString::fromLatin1(key));
        // A key with no setting of its own falls back to its defined one. If neither exists the
        // result is false, the same as for a setting that is off.
        if (!entry)
            entry = settings->definedSetting(QString::fromLatin1(key));
        return entry && entry->boolValue();
    }

    AtriumDockWindow *dock(const char *name) { return docks.window(QString::fromLatin1(name)); }

};

// ---- ribbon, navigation strip and drop-down menus

TEST_F(MainWindowCommandsTest, RibbonAndNavigationStripComeFromTheDefinition)
{
    // Opened before start(), because the messages looked for are written while the window is being
    // built.
    CapturedTrace trace(3u);
    CommandsMainWindow &main = start();
    const std::string problems = trace.finish();
    QStringList built = definitionItems(QStringLiteral("defineribbon"), QStringLiteral("MainRibbon"))
                        + definitionItems(QStringLiteral("definestrip"), QStringLiteral("NavigatorStrip"));
    for (const char *menu : {"NewMenu", "OpenMenu", "PasteMenu", "DebugWindowsMenu", "WindowsMenu", "AtriumWindowMenu",
                             "BrowserTextSizeMenu", "StatusBarMenu"})
        built += definitionItems(QStringLiteral("definemenu"), QString::fromLatin1(menu));
    // For an item named EditCut the text searched for would be " EditCut isn't". The leading space
    // keeps a short name from matching the end of a longer one.
    for (const QString &item : built)
        EXPECT_EQ(problems.find(" " + item.toStdString() + " isn't"), std::string::npos) << problems;

    QStringList expected;
    const QDomNodeList panels = definitionElement(QStringLiteral("defineribbon"), QStringLiteral("MainRibbon"))
                                    .elementsByTagName(QStringLiteral("panel"));
    for (int i = 0; i < panels.count(); ++i)
        expected.append(panels.item(i).toElement().attribute(QStringLiteral("caption")));
    // An unreadable definition would give no captions on either side, and the comparison below
    // would then pass without testing anything.
    ASSERT_FALSE(expected.isEmpty());
    QStringList captions;
    for (FluentPanel *panel : main.ribbon()->findChildren<FluentPanel *>())
        captions.append(panel->captionLabel()->text());
    EXPECT_EQ(captions, expected);

    WidgetStrip *strip = main.navigationStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->objectName(), QStringLiteral("NavigationStrip"));
    // Placed when the window is shown: visible, in a row of its own, clear of the menu bar.
    EXPECT_FALSE(strip->isHidden());
    EXPECT_NE(strip->parentWidget(), &main);
    // The strip's own geometry would be relative to its parent, which is not the window, so its
    // corner is mapped to window coordinates before it is compared with the menu bar.
    EXPECT_FALSE(QRect(strip->mapTo(&main, QPoint(0, 0)), strip->size()).intersects(main.menuBar()->geometry()));
    EXPECT_EQ(strip->findChildren<QToolButton *>().size(),
              definitionItems(QStringLiteral("definestrip"), QStringLiteral("NavigatorStrip")).size());
}

TEST_F(MainWindowCommandsTest, DropdownCommandsCarryTheirMenus)
{
    CommandsMainWindow &main = start();
    // The text is the one that the button shows, which need not resemble the command's name:
    // DebugDropdown reads "Breakpoints".
    const struct {
        const char *dropdown;
        const char *element;
        const char *text;
    } rows[] = {
        {"FileNewFileDropdown", "NewMenu", "New"},
        {"FileOpenFileDropdown", "OpenMenu", "Open"},
        {"EditPasteDropdown", "PasteMenu", "Paste"},
        {"DebugDropdown", "DebugWindowsMenu", "Breakpoints"},
        {"WindowListDropdown", "WindowsMenu", "Windows"},
        {"AtriumWindowDropdown", "AtriumWindowMenu", "Atrium Windows"},
        {"BrowserTextSizeDropdown", "BrowserTextSizeMenu", "Increase Text Size"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.dropdown);
        DropdownAction *dropdown = main.dropdownAction(QString::fromLatin1(row.dropdown));
        ASSERT_NE(dropdown, nullptr);
        EXPECT_EQ(dropdown->text(), QString::fromLatin1(row.text));
        ASSERT_NE(dropdown->menu(), nullptr);
        EXPECT_EQ(dropdown->menu()->objectName(), QString::fromLatin1(row.element));
        const QStringList items = definitionItems(QStringLiteral("definemenu"), QString::fromLatin1(row.element));
        // Keeps the next comparison from passing on two empty lists when the element name is
        // wrong.
        EXPECT_FALSE(items.isEmpty());
        EXPECT_EQ(entryNames(dropdown->menu()), items);
        // One command of each name, even though the frame and the menus both ask for it.
        EXPECT_EQ(main.findChildren<DropdownAction *>(QString::fromLatin1(row.dropdown)).size(), 1);
    }
}

// A definition without the navigation strip and the drop-down menus.
class BareDefinitionTest : public MainWindowCommandsTest
{
protected:
    // Writes a copy of the staged definition with three elements taken out and returns its path,
    // or an empty string if reading or writing fails.
    QString definitionFile() override
    {
        QFile installed(stagedFile("atrium.xml"));
        QDomDocument document;
        if (!installed.open(QIODevice::ReadOnly) || !document.setContent(&installed))
            return QString();
        for (const char *tag : {"definestrip", "definemenu", "defineribbon"}) {
            const QDomNodeList elements = document.elementsByTagName(QString::fromLatin1(tag));
            // The node list is live and shrinks as nodes are removed, so it is walked from the
            // end; going forwards would skip the element after each removed one.
            for (int i = elements.count() - 1; i >= 0; --i) {
                const QString name = elements.item(i).toElement().attribute(QStringLiteral("name"));
                if (name == QLatin1String("NavigatorStrip") || name == QLatin1String("DebugWindowsMenu")
                    || name == QLatin1String("MainRibbon"))
                    elements.item(i).parentNode().removeChild(elements.item(i));
            }
        }
        QFile bare(folder.filePath(QStringLiteral("bare.xml")));
        if (!bare.open(QIODevice::WriteOnly) || bare.write(document.toByteArray()) <= 0)
            return QString();
        // The file object is destroyed on return, which flushes and closes it before the caller
        // opens the path.
        return bare.fileName();
    }
};

TEST_F(BareDefinitionTest, MissingElementsLeaveNoStripAndEmptyMenus)
{
    CommandsMainWindow &main = start();
    EXPECT_EQ(main.navigationStrip(), nullptr);
    EXPECT_EQ(main.findChild<WidgetStrip *>(QStringLiteral("NavigationStrip")), nullptr);
    EXPECT_TRUE(main.ribbon()->findChildren<FluentPanel *>().isEmpty());
    DropdownAction *debug = main.dropdownAction(QStringLiteral("DebugDropdown"));
    ASSERT_NE(debug, nullptr);
    // The command still gets a menu object when its element is missing, so code that uses the menu
    // needs no null check for this case.
    ASSERT_NE(debug->menu(), nullptr);
    EXPECT_TRUE(debug->menu()->actions().isEmpty());
}

// ---- commands reach their targets

TEST_F(MainWindowCommandsTest, FocusCommandsReachTheNearestWidgetWithTheSlotElseTheActiveEditor)
{
    CommandsMainWindow &main = start();
    main.show();
    auto *outer = new SlotRecorder(&main);
    // Lies inside the recorder, so a search for a slot starts at the line edit, goes on to the
    // recorder and falls back to the editor last.
    auto *inner = new QLineEdit(outer);
    main.editor = new EditorRecorder(&main);
    main.setCentralWidget(outer);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    inner->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), inner);

    // The line edit declares cut(), paste() and selectAll() itself; the recorder around it
    // declares the editor-only slots; nothing in the chain declares bookmarkToggle().
    const struct {
        const char *command;
        SlotRecorder *receiver;
        const char *slot;
    } rows[] = {
        {"EditUndoAll", outer, "undoAll"},
        {"EditComment", outer, "commentSelection"},
        {"EditIndent", outer, "tab"},
        {"EditDuplicateLine", outer, "duplicateLine"},
        {"BookmarkToggle", main.editor, "bookmarkToggle"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.command);
        outer->calls.clear();
        main.editor->calls.clear();
        AtriumAction *cmd = command(row.command);
        ASSERT_NE(cmd, nullptr);
        // A disabled action ignores trigger(), so it is enabled first, whatever state the window
        // has given it.
        cmd->setEnabled(true);
        cmd->trigger();
        EXPECT_EQ(row.receiver->calls, QStringList{QString::fromLatin1(row.slot)});
        // The one that should not be reached is checked as well, so a command delivered to both
        // recorders fails.
        SlotRecorder *other = row.receiver == outer ? main.editor : outer;
        EXPECT_TRUE(other->calls.isEmpty());
    }

    inner->setText(QStringLiteral("abc"));
    // cut() removes only selected text, so the whole text is selected for the field to end up
    // empty.
    inner->selectAll();
    command("EditCut")->setEnabled(true);
    command("EditCut")->trigger();
    EXPECT_EQ(inner->text(), QString());
    EXPECT_TRUE(outer->calls.isEmpty());
}

TEST_F(MainWindowCommandsTest, StatusBarSwitchesInvertTheirSettingsAndChecks)
{
    start();
    const struct {
        const char *command;
        const char *key;
    } rows[] = {
        {"ToggleTargetDeviceStatus", "Environment/General/Status Bar/Show Target"},
        {"ToggleBuildStatus", "Environment/General/Status Bar/Show Build Status"},
        {"ToggleInsertOverwriteStatus", "Environment/General/Status Bar/Show Insert Mode"},
        {"ToggleReadOnlyStatus", "Environment/General/Status Bar/Show Read Only"},
        {"ToggleCaretPositionStatus", "Environment/General/Status Bar/Show Caret Pos"},
        {"ToggleTimeStatus", "Environment/General/Status Bar/Show Time"},
        {"ToggleStatusBarSizeGrip", "Environment/General/Status Bar/Show Size Grip"},
        {"ToggleStatusBar", "Environment/Status Bar"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.command);
        AtriumAction *toggle = command(row.command);
        ASSERT_NE(toggle, nullptr);
        // The starting value is read and not assumed, so a row works with either default. The two
        // triggers below leave the setting as it was found.
        const bool before = boolSetting(row.key);
        EXPECT_EQ(toggle->isOn(), before);
        toggle->trigger();
        EXPECT_EQ(boolSetting(row.key), !before);
        EXPECT_EQ(toggle->isOn(), !before);
        toggle->trigger();
        EXPECT_EQ(boolSetting(row.key), before);
        EXPECT_EQ(toggle->isOn(), before);
    }
}

TEST_F(MainWindowCommandsTest, SizeGripWaitsWhileTheWindowIsMaximized)
{
    CommandsMainWindow &main = start();
    AtriumAction *grip = command("ToggleStatusBarSizeGrip");
    ASSERT_TRUE(main.atriumStatusBar()->isSizeGripEnabled());
    main.showMaximized();
    ASSERT_TRUE(main.isMaximized());
    // The setting and the check mark change at once, but the status bar itself keeps its grip for
    // as long as the window is maximized.
    grip->trigger();
    EXPECT_FALSE(boolSetting("Environment/General/Status Bar/Show Size Grip"));
    EXPECT_FALSE(grip->isOn());
    EXPECT_TRUE(main.atriumStatusBar()->isSizeGripEnabled());
    // The next change of any status-bar display, made while not maximized, brings it along.
    main.showNormal();
    command("ToggleTimeStatus")->trigger();
    EXPECT_FALSE(main.atriumStatusBar()->isSizeGripEnabled());
}

TEST_F(MainWindowCommandsTest, StatusBarMessageIsCopied)
{
    CommandsMainWindow &main = start();
    main.atriumStatusBar()->showMessage(QStringLiteral("Linked hello.elf"));
    // Known text is put on the clipboard first, so content left there earlier can't make the check
    // pass.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    command("CopyStatusBarMessage")->setEnabled(true);
    command("CopyStatusBarMessage")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Linked hello.elf"));
}

TEST_F(MainWindowCommandsTest, DropdownButtonsFocusTheirWindows)
{
    CommandsMainWindow &main = start();
    AtriumDockWindow *breakpoints = dock("BreakpointsWindow");
    ASSERT_NE(breakpoints, nullptr);
    const struct {
        const char *dropdown;
        const char *window;
    } rows[] = {{"DebugDropdown", "BreakpointsWindow"}, {"WindowListDropdown", "WindowsWindow"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.dropdown);
        AtriumDockWindow *target = dock(row.window);
        ASSERT_NE(target, nullptr);
        breakpoints->hide();
        target->hide();
        main.dropdownAction(QString::fromLatin1(row.dropdown))->activate();
        // isHidden() reads the dock's own state, which doesn't depend on whether its parents are
        // visible.
        EXPECT_FALSE(target->isHidden());
    }
}

TEST_F(MainWindowCommandsTest, LocateCommandsStepTheLastClickedLocateView)
{
    CommandsMainWindow &main = start();
    main.show();
    auto *panel = new QWidget(&main);
    auto *results = new LocateRecorder(panel);
    // The click lands on a child of the first recorder, so the window has to go up from the
    // clicked widget to find the locate view it belongs to.
    auto *row = new QWidget(results);
    auto *other = new LocateRecorder(panel);
    main.setCentralWidget(panel);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(main.locateTarget(), results);
    command("EditLocateNext")->setEnabled(true);
    command("EditLocatePrev")->setEnabled(true);
    command("EditLocateNext")->trigger();
    command("EditLocateNext")->trigger();
    command("EditLocatePrev")->trigger();
    EXPECT_EQ(results->steps, (QStringList{QStringLiteral("next"), QStringLiteral("next"), QStringLiteral("previous")}));
    // The second view lies in the same panel but was never clicked, so no step may reach it.
    EXPECT_TRUE(other->steps.isEmpty());
    // A click on a widget outside every locate view keeps the target.
    QTest::mouseClick(main.atriumStatusBar(), Qt::LeftButton);
    EXPECT_EQ(main.locateTarget(), results);
}

// ---- perspective buttons and menu, debug mode

TEST_F(MainWindowCommandsTest, PerspectiveButtonsCheckTheCurrentOneAndDriveTheDebugger)
{
    CommandsMainWindow &main = start();
    // A button's text names the perspective it selects. The buttons are locals and go away at the
    // end of the test, while the fixture still holds the window.
    QPushButton standard(QStringLiteral("Standard"));
    QPushButton debug(QStringLiteral("Debug"));
    main.addPerspectiveButton(&standard);
    main.addPerspectiveButton(&debug);
    AtriumAction *stepOver = command("Debug.StepOver");
    AtriumAction *stop = command("Debug.Stop");
    QSignalSpy steps(stepOver, &Q3Action::activated);
    QSignalSpy stops(stop, &Q3Action::activated);

    // Entering Debug invokes Debug.StepOver if that command is enabled. Debug.Stop is disabled
    // here and comes into play only on the way back.
    stepOver->setEnabled(true);
    stop->setEnabled(false);
    debug.click();
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Debug"));
    EXPECT_TRUE(debug.isChecked());
    EXPECT_FALSE(standard.isChecked());
    EXPECT_EQ(steps.count(), 1);
    // Already in Debug: only re-selected.
    debug.click();
    EXPECT_TRUE(debug.isChecked());
    EXPECT_EQ(steps.count(), 1);

    // Going back to Standard invokes Debug.Stop, so the command has to be enabled for the spy to
    // count it.
    stop->setEnabled(true);
    standard.click();
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Standard"));
    EXPECT_TRUE(standard.isChecked());
    EXPECT_FALSE(debug.isChecked());
    EXPECT_EQ(stops.count(), 1);

    // A switch from elsewhere moves the check mark too; a disabled command is not invoked.
    stepOver->setEnabled(false);
    main.setPerspective(QStringLiteral("Welcome"));
    EXPECT_FALSE(standard.isChecked());
    debug.click();
    // The count is still the 1 from the first click: this click enters Debug again, but the step
    // command is disabled.
    EXPECT_EQ(steps.count(), 1);
}

TEST_F(MainWindowCommandsTest, PerspectiveMenuListsTheNamesAndSwitches)
{
    CommandsMainWindow &main = start();
    set("Environment/Perspectives", QStringLiteral("Board Bring-up"));
    auto *menu = main.findChild<AtriumPopupMenu *>(QStringLiteral("ActivePerspectiveMenu"));
    ASSERT_NE(menu, nullptr);
    // Emitting the signal by hand lets the menu fill itself without being opened, so no nested
    // event loop has to be ended.
    emit menu->aboutToShow();
    QStringList names;
    QString checked;
    for (QAction *entry : menu->actions()) {
        names.append(entry->text());
        if (entry->isChecked())
            checked = entry->text();
    }
    // The list includes the perspective added through the setting above, so the menu must follow
    // the current names and not a fixed set.
    EXPECT_EQ(names, main.perspectiveNames());
    EXPECT_TRUE(names.contains(QStringLiteral("Board Bring-up")));
    EXPECT_EQ(checked, QStringLiteral("Welcome"));
    // One name was collected per action, so an index into the names is also the index of the
    // action.
    menu->actions().at(names.indexOf(QStringLiteral("Debug")))->trigger();
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Debug"));
    // Opening it again lists every name once.
    emit menu->aboutToShow();
    // A menu that added to its old entries on each opening would show twice this number.
    EXPECT_EQ(menu->actions().size(), names.size());
}

TEST_F(MainWindowCommandsTest, DebugModeSwitchesPerspectiveAndState)
{
    // Only the row that starts from state 0 moves to the Debug perspective. From 2 and 3 the
    // perspective is kept, and all three rows end in state 3 with the matching title.
    const struct {
        const char *name;
        int stateBefore;
        const char *perspectiveBefore;
        const char *perspectiveAfter;
    } rows[] = {
        {"from idle", 0, "Standard", "Debug"},
        {"while running", 2, "Standard", "Standard"},
        {"while stopped", 3, "Welcome", "Welcome"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CommandsMainWindow &main = start();
        main.setPerspective(QString::fromLatin1(row.perspectiveBefore));
        main.setState(row.stateBefore);
        main.enterDebugMode();
        EXPECT_EQ(main.currentPerspective(), QString::fromLatin1(row.perspectiveAfter));
        EXPECT_EQ(main.state(), 3);
        EXPECT_TRUE(main.windowTitle().endsWith(QStringLiteral(" (Stopped)")));
        // The loop builds a window per row, so it has to undo start() itself: first the filter,
        // then the dock list, then the window.
        qApp->removeEventFilter(window.get());
        clearDockWindowList();
        window.reset();
    }
}

TEST_F(MainWindowCommandsTest, LeavingDebugModeStopsAndReturnsToStandard)
{
    CommandsMainWindow &main = start();
    main.enterDebugMode();
    AtriumAction *autoStep = command("Debug.AutoStep");
    ASSERT_NE(autoStep, nullptr);
    // Switched on beforehand, so that the check below shows that leaving debug mode turns it off.
    autoStep->setOn(true);
    QSignalSpy stopping(&main, &AtriumWindow::stoppingDebugger);
    main.leaveDebugMode();
    EXPECT_EQ(stopping.count(), 1);
    EXPECT_EQ(main.state(), 0);
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Standard"));
    EXPECT_FALSE(autoStep->isOn());
    // The state is shown in brackets at the end of the title, as in " (Stopped)", so no bracket
    // may remain once the state is 0.
    EXPECT_FALSE(main.windowTitle().contains(QLatin1Char('(')));
}

TEST_F(MainWindowCommandsTest, ToggleDocksReturnsByTheStateNotToThePreviousPerspective)
{
    CommandsMainWindow &main = start();
    // Having a button with this text is what gives viewToggleDocks() a "Hide Docks" perspective to
    // go to; the next test covers the case without one.
    QPushButton hideDocks(QStringLiteral("Hide Docks"));
    main.addPerspectiveButton(&hideDocks);
    main.setPerspective(QStringLiteral("Standard"));
    main.viewToggleDocks();
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Hide Docks"));
    EXPECT_TRUE(hideDocks.isChecked());
    // No solution and not debugging: back to Welcome, not to Standard.
    main.viewToggleDocks();
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Welcome"));
    // Enters "Hide Docks" a second time. The state is then changed while the docks are hidden, and
    // the next toggle goes by that new state and returns to Debug.
    main.viewToggleDocks();
    main.setState(3);
    main.viewToggleDocks();
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Debug"));
}

TEST_F(MainWindowCommandsTest, ToggleDocksWithoutAHideDocksButtonPicksByState)
{
    CommandsMainWindow &main = start();
    main.setPerspective(QStringLiteral("Debug"));
    // With no such button the toggle goes straight to the perspective for the state, here Welcome,
    // although the window was in Debug.
    main.viewToggleDocks();
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Welcome"));
}

// ---- layout commands and full screen

TEST_F(MainWindowCommandsTest, ReverseLayoutMirrorsSidesAndKeepsEditorAreas)
{
    CommandsMainWindow &main = start();
    AtriumDockWindow *output = dock("OutputWindow");
    AtriumDockWindow *find = dock("FindWindow");
    AtriumDockWindow *outline = dock("OutlineWindow");
    ASSERT_TRUE(output && find && outline);
    // One dock on each side and one in the editor area. Reversing should turn DockLeftTop into
    // DockRightTop and DockRightMiddle into DockLeftMiddle, but leave DockEditRight alone in spite
    // of its name.
    showWidgetInGroup(findWindowGroup(QStringLiteral("DockLeftTop")), output, WindowGroup::Show);
    showWidgetInGroup(findWindowGroup(QStringLiteral("DockRightMiddle")), find, WindowGroup::Show);
    showWidgetInGroup(findWindowGroup(QStringLiteral("DockEditRight")), outline, WindowGroup::Show);

    command("WindowReverseLayout")->setEnabled(true);
    command("WindowReverseLayout")->trigger();
    EXPECT_EQ(windowGroupOf(output)->objectName(), QStringLiteral("DockRightTop"));
    EXPECT_EQ(windowGroupOf(find)->objectName(), QStringLiteral("DockLeftMiddle"));
    EXPECT_EQ(windowGroupOf(outline)->objectName(), QStringLiteral("DockEditRight"));
    // The dock must still be shown in its new group, not merely belong to it.
    EXPECT_TRUE(windowGroupOf(output)->shownWidgets().contains(output));

    // Reversing twice must give back the first arrangement. This time the method is called
    // directly and not through its command.
    main.reverseLayout();
    EXPECT_EQ(windowGroupOf(output)->objectName(), QStringLiteral("DockLeftTop"));
    EXPECT_EQ(windowGroupOf(find)->objectName(), QStringLiteral("DockRightMiddle"));
    EXPECT_EQ(windowGroupOf(outline)->objectName(), QStringLiteral("DockEditRight"));
}

TEST_F(MainWindowCommandsTest, FullScreenTogglesAndRestores)
{
    const struct {
        const char *name;
        bool statusBarSetting;
    } rows[] = {{"status bar on", true}, {"status bar off", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        set("Environment/Status Bar", row.statusBarSetting ? QStringLiteral("true") : QStringLiteral("false"));
        CommandsMainWindow &main = start();
        // Counted before full screen, because the exit entry is added to this same menu bar.
        const int menuEntries = main.menuBar()->actions().size();
        AtriumAction *fullScreen = command("ViewFullScreen");
        ASSERT_NE(fullScreen, nullptr);
        fullScreen->setEnabled(true);
        fullScreen->trigger();
        EXPECT_TRUE(fullScreen->isOn());
        EXPECT_TRUE(main.windowState() & Qt::WindowFullScreen);
        EXPECT_FALSE(main.atriumStatusBar()->isVisible());
        // Has to hold before last() is used; without the extra entry, the last action would be one
        // of the ordinary menus.
        ASSERT_EQ(main.menuBar()->actions().size(), menuEntries + 1);
        QAction *exit = main.menuBar()->actions().last();
        EXPECT_TRUE(exit->text().isEmpty());
        EXPECT_FALSE(exit->icon().isNull());

        // Leaving by the menu bar entry must also switch the command off, or its check mark would
        // disagree with the window.
        exit->trigger();
        EXPECT_FALSE(fullScreen->isOn());
        EXPECT_FALSE(main.windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(main.atriumStatusBar()->isVisible(), row.statusBarSetting);
        EXPECT_EQ(main.menuBar()->actions().size(), menuEntries);

        // On twice leaves one exit entry.
        main.viewFullScreenToggled(true);
        main.viewFullScreenToggled(true);
        EXPECT_EQ(main.menuBar()->actions().size(), menuEntries + 1);
        // The setting changed during full screen shows the status bar again.
        set("Environment/Status Bar", QStringLiteral("false"));
        set("Environment/Status Bar", QStringLiteral("true"));
        // Writing false before true makes the second write a real change, even in the row where
        // the setting was already true.
        EXPECT_TRUE(main.atriumStatusBar()->isVisible());
        // This trigger is expected to leave full screen, which holds only if the direct calls
        // above have also switched the command on.
        fullScreen->trigger();
        EXPECT_EQ(main.menuBar()->actions().size(), menuEntries);
        qApp->removeEventFilter(window.get());
        clearDockWindowList();
        window.reset();
    }
}

// ---- status-bar menu

TEST_F(MainWindowCommandsTest, StatusBarMenuOffersItsEntriesWithoutKeys)
{
    CommandsMainWindow &main = start();
    main.show();
    AtriumAction *time = command("ToggleTimeStatus");
    // Given a key of its own, so that the menu has something to hide and the command something to
    // get back.
    time->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+T")));
    const struct {
        const char *name;
        const char *message;
        bool copyEnabled;
    } rows[] = {{"no message", "", false}, {"a message", "Build succeeded", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (*row.message)
            main.atriumStatusBar()->showMessage(QString::fromLatin1(row.message));
        else
            main.atriumStatusBar()->clearMessage();
        QStringList entries;
        // Starts as the opposite of what is expected, so the row fails if the copy entry is never
        // seen.
        bool copyEnabled = !row.copyEnabled;
        // An empty key is the expected result, so a menu without the entry must not leave this
        // variable empty.
        QString timeKey = QStringLiteral("<not seen>");
        QString caption;
        // The lambda uses this pass's locals by reference. It runs while showStatusBarMenu() is
        // still open, and closing the menu lets that call return.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            caption = menu->windowTitle();
            entries = entryNames(menu);
            for (QAction *entry : menu->actions()) {
                if (entry->objectName() == QLatin1String("CopyStatusBarMessage"))
                    copyEnabled = entry->isEnabled();
                // The pointers are compared: the menu holds the command itself and not a copy. Its
                // key therefore has to be taken away while the menu is up and given back
                // afterwards.
                if (entry == time)
                    timeKey = entry->shortcut().toString();
            }
            menu->close();
        });
        main.showStatusBarMenu(main.mapToGlobal(QPoint(10, 10)));
        EXPECT_EQ(caption, QStringLiteral("Status Bar"));
        // ToggleBuildStatus is not in the list, although that switch exists as a command and is
        // tested above.
        EXPECT_EQ(entries, (QStringList{QStringLiteral("ToggleTargetDeviceStatus"),
                                        QStringLiteral("ToggleInsertOverwriteStatus"),
                                        QStringLiteral("ToggleReadOnlyStatus"),
                                        QStringLiteral("ToggleCaretPositionStatus"), QStringLiteral("ToggleTimeStatus"),
                                        QStringLiteral("ToggleStatusBarSizeGrip"), QStringLiteral("ToggleStatusBar"),
                                        QStringLiteral("CopyStatusBarMessage")}));
        EXPECT_EQ(copyEnabled, row.copyEnabled);
        EXPECT_EQ(timeKey, QString());
        // The command keeps its key once the menu is gone.
        EXPECT_EQ(time->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+T")));
        // Unlike a menu that is kept for later use, this one must be gone from the window after
        // each showing.
        EXPECT_EQ(main.findChild<AtriumPopupMenu *>(QStringLiteral("StatusBarMenu")), nullptr);
    }
}

TEST_F(MainWindowCommandsTest, StatusBarContextMenuRequestOpensTheMenu)
{
    CommandsMainWindow &main = start();
    main.show();
    QString caption;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            caption = menu->windowTitle();
            menu->close();
        }
    });
    // The signal is emitted directly in place of a real right click. The timer above has to be set
    // first, as the menu is opened and closed within this call.
    emit main.atriumStatusBar()->contextMenuRequested(main.mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(caption, QStringLiteral("Status Bar"));
}

// ---- the application-wide event filter

TEST_F(MainWindowCommandsTest, KeypadKeysActAsClipboardCommandsOnlyWhenEnabled)
{
    CommandsMainWindow &main = start();
    main.show();
    auto *field = new KeyRecorder(&main);
    main.setCentralWidget(field);
    // A null command means that the key must reach the field as an ordinary key and trigger
    // nothing.
    const struct {
        const char *name;
        bool enabled;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *command;
    } rows[] = {
        {"off: minus is a key", false, Qt::Key_Minus, Qt::KeypadModifier, nullptr},
        {"minus cuts lines", true, Qt::Key_Minus, Qt::KeypadModifier, "EditCutLines"},
        {"shift minus appends", true, Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier, "EditCutLinesAppend"},
        {"plus copies lines", true, Qt::Key_Plus, Qt::KeypadModifier, "EditCopyLines"},
        {"shift plus appends", true, Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier, "EditCopyLinesAppend"},
        {"alt minus is a key", true, Qt::Key_Minus, Qt::KeypadModifier | Qt::AltModifier, nullptr},
        {"main-row minus is a key", true, Qt::Key_Minus, Qt::NoModifier, nullptr},
    };
    // All four are watched in each row, so a key that triggers the wrong one, or two at once, is
    // noticed.
    const char *commands[] = {"EditCutLines", "EditCutLinesAppend", "EditCopyLines", "EditCopyLinesAppend"};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        set("Text Editor/Numeric Keypad Enabled", row.enabled ? QStringLiteral("true") : QStringLiteral("false"));
        QStringList triggered;
        std::vector<QMetaObject::Connection> spies;
        for (const char *name : commands) {
            command(name)->setEnabled(true);
            // The name is captured by value because the loop variable changes, while the list is
            // shared by the four connections.
            spies.push_back(QObject::connect(command(name), &Q3Action::activated,
                                             [&triggered, name] { triggered.append(QString::fromLatin1(name)); }));
        }
        field->keys.clear();
        QTest::keyClick(field, row.key, row.modifiers);
        // The list belongs to this pass, and the connections would outlive it and write to a
        // destroyed object.
        for (const auto &spy : spies)
            QObject::disconnect(spy);
        if (row.command) {
            EXPECT_EQ(triggered, QStringList{QString::fromLatin1(row.command)});
            // contains() is used because a click with Shift or Alt can also record the modifier
            // key itself; what matters is that the minus or plus was held back.
            EXPECT_FALSE(field->keys.contains(row.key));
        } else {
            EXPECT_TRUE(triggered.isEmpty());
            EXPECT_TRUE(field->keys.contains(row.key));
        }
    }
}

TEST_F(MainWindowCommandsTest, EscapeHidesTheDiagnosticPopupFirst)
{
    CommandsMainWindow &main = start();
    main.show();
    auto *field = new KeyRecorder(&main);
    main.setCentralWidget(field);
    // A plain strip serves as the popup here; it is this object name that marks it out for the
    // window.
    auto *popup = new WidgetStrip(&main, "DiagnosticPopup");
    popup->show();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(field->keys.isEmpty());
    // With the popup gone, Escape is no longer held back, so the field records this second press
    // and only this one.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->keys, QList<int>{Qt::Key_Escape});
}

TEST_F(MainWindowCommandsTest, MouseAndWindowMovesHideTheDiagnosticPopup)
{
    CommandsMainWindow &main = start();
    main.show();
    auto *field = new KeyRecorder(&main);
    main.setCentralWidget(field);
    // The move and the resize use offsets that aren't zero, as setting the same position or size
    // would produce no event.
    const std::function<void()> actions[] = {
        [&] { QTest::mouseClick(field, Qt::LeftButton); },
        [&] { QTest::mouseDClick(field, Qt::LeftButton); },
        [&] { main.move(main.pos() + QPoint(7, 3)); },
        [&] { main.resize(main.size() + QSize(9, 5)); },
    };
    int index = 0;
    for (const auto &act : actions) {
        SCOPED_TRACE(index++);
        // A hidden popup is deleted, so each action needs a new one. The guarded pointer becomes
        // null when that happens.
        QPointer<WidgetStrip> popup = new WidgetStrip(&main, "DiagnosticPopup");
        popup->show();
        act();
        EXPECT_FALSE(popup->isVisible());
        // Hidden popups are deleted once the events run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popup.isNull());
        // Does nothing if the popup is already gone; otherwise it keeps a leftover from being
        // found in the next pass.
        delete popup.data();
    }
}

TEST_F(MainWindowCommandsTest, KeyPressClearsTheStatusMessageAndTracksControl)
{
    CommandsMainWindow &main = start();
    main.show();
    auto *field = new KeyRecorder(&main);
    main.setCentralWidget(field);
    main.atriumStatusBar()->showMessage(QStringLiteral("Find: no more matches"));
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(main.atriumStatusBar()->currentMessage(), QString());
    // Press and release are sent apart, so that the state can be read while the key is down.
    QTest::keyPress(field, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(main.controlKeyDown());
    QTest::keyRelease(field, Qt::Key_Control);
    EXPECT_FALSE(main.controlKeyDown());
}

TEST_F(MainWindowCommandsTest, FocusTracksCodeEditorsAndRecentWindows)
{
    CommandsMainWindow &main = start();
    auto *first = new CodeEdit(&main);
    auto *second = new CodeEdit(&main);
    auto *disassembly = new DisassemblyCodeEdit(&main);
    // The dialog holds an editor of its own, to show that focus inside a dialog changes neither
    // the current editor nor the recent windows.
    QDialog dialog(&main);
    auto *inDialog = new CodeEdit(&dialog);
    QSignalSpy changes(&main, &AtriumWindow::currentCodeEditChanged);

    sendFocusIn(first);
    sendFocusIn(second);
    sendFocusIn(first);
    EXPECT_EQ(main.currentCodeEdit(), first);
    EXPECT_EQ(changes.count(), 3);
    // The latest comes first and nothing is listed twice: first, second, first gives {first}, then
    // {second, first}, then {first, second}.
    EXPECT_EQ(main.recentWindows(), (QList<QWidget *>{first, second}));

    // Focus on the editor that is already current is not a change, so the signal count stays at 3.
    sendFocusIn(first);
    EXPECT_EQ(changes.count(), 3);

    sendFocusIn(disassembly);
    EXPECT_EQ(main.currentCodeEdit(), disassembly);
    // The disassembly view becomes the current editor but is not entered among the recent windows.
    EXPECT_EQ(main.recentWindows(), (QList<QWidget *>{first, second}));

    sendFocusIn(inDialog);
    EXPECT_EQ(main.currentCodeEdit(), disassembly);
    EXPECT_EQ(main.recentWindows(), (QList<QWidget *>{first, second}));

    // A deleted editor must leave the list by itself, or the list would hold a dangling pointer.
    delete second;
    EXPECT_EQ(main.recentWindows(), QList<QWidget *>{first});
    // Focus settling restarts the one-shot refresh.
    auto *timer = main.findChild<QTimer *>(QStringLiteral("smart-atrium-update-timer"));
    ASSERT_NE(timer, nullptr);
    // Stopped first, so that an active timer below can only have been started by the new focus
    // event.
    timer->stop();
    sendFocusIn(first);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 200);
}

// ---- context help

TEST_F(MainWindowCommandsTest, ContextHelpOpensThePanelPageWithItsAnchor)
{
    CommandsMainWindow &main = start();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // The nested names form the help address: the "$" name gives the page and a "#" name the
    // anchor. The field lies in both "#inner" and "#address", and the one nearer to the focus must
    // win.
    auto *panel = new QWidget(&main);
    panel->setObjectName(QStringLiteral("$ide_memory_window"));
    auto *section = new QWidget(panel);
    section->setObjectName(QStringLiteral("#address"));
    auto *inner = new QWidget(section);
    inner->setObjectName(QStringLiteral("#inner"));
    auto *field = new QLineEdit(inner);
    main.setCentralWidget(panel);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    command("HelpF1Help")->setEnabled(true);
    command("HelpF1Help")->trigger();
    ASSERT_EQ(main.links.size(), 1);
    // Only the end is compared, because the part in front of "/html/" depends on where the help is
    // installed.
    EXPECT_TRUE(main.links.first().endsWith(QStringLiteral("/html/ide_memory_window.htm#inner"))) << main.links.first().toStdString();

    // A focused object that offers help() answers itself.
    auto *helper = new HelpRecorder(section);
    auto *helped = new QLineEdit(helper);
    helped->setFocus();
    command("HelpF1Help")->trigger();
    EXPECT_EQ(helper->asked, 1);
    // Still the one link from the first request: help() answered in place of a page being opened.
    EXPECT_EQ(main.links.size(), 1);

    // Without a "$" panel nothing happens.
    EXPECT_EQ(AtriumWindow::contextHelpPage(main.atriumStatusBar()), QString());
}

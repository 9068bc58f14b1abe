/*
 * Checks how dock windows and editors live as pages in window groups. DockLayout puts two named
 * groups into a shown main window, and showWidgetInGroup moves a widget into a group and applies a
 * mode to it. One page at a time is then current, and the tab buttons, title button and toggle
 * actions have to agree with it. Moves are also written to the settings under the dock's title and
 * the active perspective, where hostOf and stateOf read them back.
 */
#include "shell/AtriumSplitter.h"
#include "shell/AtriumWindow.h"
#include "shell/FileGroups.h"
#include "shell/HUD.h"
#include "shell/tests/DockingTestSupport.h"
#include "shell/AtriumAction.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/AtriumWidgetStack.h"
#include "widgets/WidgetStrip.h"

#include <QBoxLayout>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString setting(SettingsScope &scope, const QString &name)
{
    EnvironmentPropertyValue *value = scope.settings.definedSetting(name);
    return value ? value->getValue() : QStringLiteral("<none>");
}

// The title is the caption without its ampersands: the host of "&Call Stack" in Standard is kept
// under Environment/Call Stack/Perspectives/Standard/Dock Site Host.
QString hostOf(SettingsScope &scope, const QString &title, const QString &perspective)
{
    return setting(scope, QStringLiteral("Environment/%1/Perspectives/%2/Dock Site Host").arg(title, perspective));
}

QString stateOf(SettingsScope &scope, const QString &title, const QString &perspective)
{
    return setting(scope, QStringLiteral("Environment/%1/Perspectives/%2/State").arg(title, perspective));
}

// The main window's dock layout: a left group over a bottom group.
struct DockLayout {
    // The window is shown and its events are run here because tests look at isVisible and at
    // focus, which depend on a window that is on screen. The splitter and the groups become
    // children of the window and are deleted with it.
    DockLayout()
    {
        auto *layout = new QVBoxLayout(&main.window);
        splitter = new AtriumSplitter({0.5f, 0.5f}, Qt::Vertical, &main.window, "dock-splitter");
        layout->addWidget(splitter);
        left = new WindowGroup(splitter, QStringLiteral("DockLeftTop"), QStringLiteral("Left"));
        bottom = new WindowGroup(splitter, QStringLiteral("DockBottom"), QStringLiteral("Bottom"));
        splitter->addWidget(left);
        splitter->addWidget(bottom);
        main.window.setGeometry(100, 100, 600, 400);
        main.window.show();
        QApplication::processEvents();
    }
    TestDock *dock(const QString &caption, const QString &name, QMap<QString, QString> sites = {})
    {
        return new TestDock(caption, name, &main.window, std::move(sites));
    }

    // Members are destroyed in reverse order, so with the scope first the settings are still there
    // while the window and its pages go.
    SettingsScope scope;
    FakeShellWindow main;
    AtriumSplitter *splitter = nullptr;
    WindowGroup *left = nullptr;
    WindowGroup *bottom = nullptr;
};

QStringList titles(const QList<QWidget *> &widgets)
{
    QStringList list;
    for (QWidget *widget : widgets)
        list << widget->windowTitle();
    return list;
}

} // namespace

// ---- dock windows

TEST(DockWindowTest, CaptionGivesTitleSettingAndCommandNames)
{
    struct Case {
        const char *caption;
        const char *title;
    };
    // The title loses the ampersands and in turn names the toolbar setting: "S&ymbol &Browser"
    // gives Environment/Symbol Browser/Dock Toolbar. Command names come from the second
    // constructor argument instead, so they are the same in all three cases.
    const Case cases[] = {{"&Output", "Output"}, {"S&ymbol &Browser", "Symbol Browser"}, {"Favorites", "Favorites"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        SettingsScope scope;
        FakeShellWindow main;
        TestDock dock(QString::fromLatin1(c.caption), QStringLiteral("FindWindow"), &main.window);
        EXPECT_EQ(dock.windowTitle(), QString::fromLatin1(c.title));
        ASSERT_NE(dock.toolbarSetting(), nullptr);
        EXPECT_EQ(dock.toolbarSetting()->propertyClass()->name(),
                  QStringLiteral("Environment/%1/Dock Toolbar").arg(QString::fromLatin1(c.title)));
        EXPECT_TRUE(dock.toolbarSetting()->boolValue());
        for (const char *command : {"FocusFindWindow", "ShowFindWindow", "HideFindWindow", "ToggleFindWindow"}) {
            auto *action = main.window.findChild<AtriumAction *>(QString::fromLatin1(command),
                                                                 Qt::FindDirectChildrenOnly);
            ASSERT_NE(action, nullptr) << command;
        }
        EXPECT_TRUE(dock.toggleAction()->isCheckable());
        EXPECT_FALSE(dock.showAction()->isCheckable());
    }
}

TEST(DockWindowTest, ToolbarFollowsItsSettingFromFirstRequest)
{
    SettingsScope scope;
    FakeShellWindow main;
    TestDock dock(QStringLiteral("Boo&kmarks"), QStringLiteral("BookmarksWindow"), &main.window);
    EXPECT_FALSE(dock.hasToolbar());
    // No strip exists yet, so this changes only the stored setting. The first toolbar call builds
    // the strip, which starts hidden from that value; later calls return the same one.
    dock.hideToolbar();
    EXPECT_FALSE(dock.hasToolbar()) << "the setting changes before the strip exists";
    WidgetStrip *strip = dock.toolbar();
    EXPECT_EQ(dock.toolbar(), strip);
    EXPECT_EQ(strip->objectName(), QStringLiteral("DockToolbar"));
    // isHidden reports the strip's own state, whether or not the window is on screen, while
    // isVisible would also depend on its parents.
    EXPECT_TRUE(strip->isHidden()) << "made hidden from the stored value";
    EXPECT_EQ(dock.boxLayout()->itemAt(0)->widget(), strip) << "the strip sits above the contents";
    dock.showToolbar();
    EXPECT_FALSE(strip->isHidden());
    dock.settingChanged(QStringLiteral("Environment/Other"));
    EXPECT_FALSE(strip->isHidden());
    dock.toolbarSetting()->setValue(false);
    EXPECT_TRUE(strip->isHidden());
}

TEST(DockWindowTest, DockSiteMarkersGiveGroupAndState)
{
    struct Case {
        const char *site;
        const char *group;
        int state;
    };
    // One leading marker is read and removed: "*" gives state 1, "^" gives 2 and no marker 0. The
    // second star of "**Twice" therefore stays in the name.
    const Case cases[] = {
        {"*DockBottom", "DockBottom", 1}, {"^DockLeftTop", "DockLeftTop", 2}, {"DockBottom", "DockBottom", 0},
        {"**Twice", "*Twice", 1},         {"", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(AtriumDockWindow::dockSiteName(QString::fromLatin1(c.site)), QString::fromLatin1(c.group));
        EXPECT_EQ(AtriumDockWindow::dockSiteState(QString::fromLatin1(c.site)), c.state);
    }
}

TEST(DockWindowTest, SixteenPixelIconsGetLargerVariants)
{
    QPixmap small(16, 16);
    small.fill(Qt::red);
    QPixmap medium(24, 24);
    medium.fill(Qt::blue);
    // Only the 16 pixel source gains 22 and 32 pixel versions; one of 24 pixels keeps its single
    // size.
    EXPECT_EQ(dockWindowIcon(small).availableSizes(), (QList<QSize>{{16, 16}, {22, 22}, {32, 32}}));
    EXPECT_EQ(dockWindowIcon(medium).availableSizes(), (QList<QSize>{{24, 24}}));
}

TEST(DockWindowTest, CommandsShowHideAndToggleThroughTheGroup)
{
    DockLayout dock;
    TestDock *find = dock.dock(QStringLiteral("Find And Replace"), QStringLiteral("FindWindow"));
    // Hide makes the window a member of the bottom group without giving it a page, so the show
    // command below has a group to open it in.
    showWidgetInGroup(dock.bottom, find, WindowGroup::Hide);
    emit find->showAction()->activated();
    EXPECT_EQ(dock.bottom->currentWidget(), find);
    emit find->hideAction()->activated();
    // An index of -1 means that the window has no page; the toggle below still brings it back to
    // the same group.
    EXPECT_EQ(dock.bottom->indexOf(find), -1);
    find->toggleAction()->setChecked(true);
    EXPECT_EQ(dock.bottom->currentWidget(), find);
    find->toggleAction()->setChecked(false);
    EXPECT_EQ(dock.bottom->indexOf(find), -1);
    // The toggle action is unchecked before this pair of calls and must be checked after it, in
    // step with the window.
    find->hideQuietly();
    find->showQuietly();
    EXPECT_TRUE(find->toggleAction()->isChecked());
}

// ---- window groups

TEST(WindowGroupTest, ModesShowRaiseAndHidePages)
{
    DockLayout dock;
    WindowGroup *group = dock.bottom;
    TestDock *a = dock.dock(QStringLiteral("Alpha"), QStringLiteral("AlphaWindow"));
    TestDock *b = dock.dock(QStringLiteral("Beta"), QStringLiteral("BetaWindow"));
    TestDock *c = dock.dock(QStringLiteral("Gamma"), QStringLiteral("GammaWindow"));
    // The order of these calls matters for everything below. Alpha is raised because the group is
    // empty, Beta is raised by its mode, and Gamma is added without being raised, so it ends last
    // in the recently used list although the pages stay in order of arrival.
    showWidgetInGroup(group, a, WindowGroup::Show);
    EXPECT_EQ(group->currentWidget(), a) << "mode 1 in an empty group raises";
    EXPECT_TRUE(group->isVisible());
    showWidgetInGroup(group, b, WindowGroup::Raise);
    showWidgetInGroup(group, c, WindowGroup::Show);
    EXPECT_EQ(group->currentWidget(), b);
    EXPECT_EQ(titles(group->shownWidgets()), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(titles(group->recentlyUsed()), (QStringList{"Beta", "Alpha", "Gamma"})) << "mode 1 goes last";
    ASSERT_NE(group->buttonOf(b), nullptr);
    EXPECT_TRUE(group->buttonOf(b)->isChecked());
    EXPECT_FALSE(group->buttonOf(a)->isChecked());
    EXPECT_EQ(group->titleButton()->text(), QStringLiteral("Beta"));

    // Hiding the current page falls back along the recently used list: Beta gives way to Alpha,
    // Alpha to Gamma. After Gamma nothing is left, so the title button shows its empty text and
    // the group itself disappears.
    group->hideWidget(b);
    EXPECT_EQ(group->currentWidget(), a) << "the page raised most recently before comes up";
    EXPECT_EQ(group->buttonOf(b), nullptr);
    group->hideWidget(a);
    EXPECT_EQ(group->currentWidget(), c);
    group->hideWidget(c);
    EXPECT_EQ(group->currentWidget(), nullptr);
    EXPECT_EQ(group->titleButton()->text(), QStringLiteral("Empty Dock"));
    EXPECT_FALSE(group->isVisible()) << "an empty group hides itself";
    EXPECT_TRUE(group->isMember(a)) << "hidden pages stay members";
    // The group is hidden at this point, so a page is raised first to bring it back; hiding that
    // page must then leave the empty group on screen.
    group->setHideWhenEmpty(false);
    showWidgetInGroup(group, a, WindowGroup::Raise);
    group->hideWidget(a);
    EXPECT_TRUE(group->isVisible());
}

TEST(WindowGroupTest, ForwardAndBackWrapAround)
{
    DockLayout dock;
    QList<TestDock *> pages;
    for (const char *title : {"One", "Two", "Three"}) {
        pages << dock.dock(QString::fromLatin1(title), QString::fromLatin1(title) + "Window");
        showWidgetInGroup(dock.bottom, pages.last(), WindowGroup::Raise);
    }
    struct Step {
        void (WindowGroup::*slot)();
        int page;
    };
    // The loop above raised Three last, so page 2 is current here. Forward from 2 wraps to 0 and
    // back from 0 wraps to 2, and each row starts where the one before it ended.
    const Step steps[] = {{&WindowGroup::windowForward, 0}, {&WindowGroup::windowBack, 2},
                          {&WindowGroup::windowBack, 1},    {&WindowGroup::windowForward, 2},
                          {&WindowGroup::windowForward, 0}, {&WindowGroup::windowForward, 1}};
    for (const Step &s : steps) {
        (dock.bottom->*s.slot)();
        EXPECT_EQ(dock.bottom->currentWidget(), pages.at(s.page));
    }
    dock.bottom->cycleWindows(-1);
    EXPECT_EQ(dock.bottom->currentWidget(), pages.at(0));
    dock.bottom->windowMenuActivated(2);
    EXPECT_EQ(dock.bottom->currentWidget(), pages.at(2));
    // There are only three pages, so index 7 is ignored and the current page stays.
    dock.bottom->windowMenuActivated(7);
    EXPECT_EQ(dock.bottom->currentWidget(), pages.at(2));
}

TEST(WindowGroupTest, TabButtonsCannotBeUncheckedAndRaiseTheirPage)
{
    DockLayout dock;
    TestDock *a = dock.dock(QStringLiteral("Alpha"), QStringLiteral("AlphaWindow"));
    TestDock *b = dock.dock(QStringLiteral("Beta"), QStringLiteral("BetaWindow"));
    showWidgetInGroup(dock.bottom, a, WindowGroup::Raise);
    showWidgetInGroup(dock.bottom, b, WindowGroup::Show);
    AtriumToolButton *button = dock.bottom->buttonOf(a);
    // Alpha is the current page, so clearing its button must be undone; otherwise the group would
    // show a page with no button marked. The mark moves when another button is checked, which
    // raises that page.
    button->setChecked(false);
    EXPECT_TRUE(button->isChecked());
    dock.bottom->buttonOf(b)->setChecked(true);
    EXPECT_EQ(dock.bottom->currentWidget(), b);
    EXPECT_FALSE(dock.bottom->buttonOf(a)->isChecked());
}

TEST(WindowGroupTest, LongDockTitlesAreShortenedOnTheTitleButton)
{
    DockLayout dock;
    TestDock *longOne = dock.dock(QStringLiteral("A dock window with a very long caption"), QStringLiteral("LongWindow"));
    showWidgetInGroup(dock.bottom, longOne, WindowGroup::Raise);
    // 27 characters of the title and three dots make 30; the full title has 38.
    EXPECT_EQ(dock.bottom->titleButton()->text(), QStringLiteral("A dock window with a very l..."));
    longOne->setWindowTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(dock.bottom->titleButton()->text(), QStringLiteral("Renamed"));
}

TEST(WindowGroupTest, EditorButtonsFollowTheButtonMode)
{
    DockLayout dock;
    auto *mode = dynamic_cast<EnvironmentPropertyValue *>(
        dock.scope.settings.definedSetting(QStringLiteral("Environment/Dock Window Buttons")));
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(dock.left->buttonMode(), 1);
    auto *main = new FakeEditor(QStringLiteral("/src/main.c"));
    auto *led = new FakeEditor(QStringLiteral("/src/led.c"));
    // Set before the editor is shown, so the first colour check proves that Show alone does not
    // apply the colour of unsaved changes.
    led->modified = true;
    TestDock *outline = dock.dock(QStringLiteral("Code O&utline"), QStringLiteral("OutlineWindow"));
    showWidgetInGroup(dock.left, main, WindowGroup::Raise);
    showWidgetInGroup(dock.left, led, WindowGroup::Show);
    showWidgetInGroup(dock.left, outline, WindowGroup::Show);
    ASSERT_NE(dock.left->buttonOf(main), nullptr);
    // Counts the two editors; the button of the outline dock window is not in this layout.
    EXPECT_EQ(dock.left->editorButtonLayout()->count(), 2);
    EXPECT_EQ(dock.left->buttonOf(led)->normalColor().code(), 14) << "colours come with the first raise";
    showWidgetInGroup(dock.left, led, WindowGroup::Raise);
    EXPECT_EQ(dock.left->buttonOf(led)->normalColor().code(), 3842) << "unsaved changes";
    EXPECT_NE(dock.left->buttonOf(main)->normalColor().code(), 3842);
    EXPECT_TRUE(dock.left->allFilesButton()->isVisibleTo(dock.left));
    EXPECT_FALSE(dock.left->titleButton()->isVisibleTo(dock.left));
    EXPECT_EQ(dock.left->buttonOf(main)->toolTip(), Path(QStringLiteral("/src/main.c")).absoluteFilePath());

    // Writing the setting is enough: the group drops its editor buttons, and the title button
    // takes over from the one for all files. The editors stay pages of the group, so returning to
    // mode 1 gives both their buttons back.
    mode->setValue(0);
    EXPECT_EQ(dock.left->buttonMode(), 0);
    EXPECT_EQ(dock.left->buttonOf(main), nullptr);
    EXPECT_EQ(dock.left->buttonOf(led), nullptr);
    EXPECT_NE(dock.left->buttonOf(outline), nullptr) << "dock windows keep their buttons";
    EXPECT_TRUE(dock.left->titleButton()->isVisibleTo(dock.left));
    EXPECT_FALSE(dock.left->allFilesButton()->isVisibleTo(dock.left));
    mode->setValue(1);
    EXPECT_NE(dock.left->buttonOf(main), nullptr);
    EXPECT_NE(dock.left->buttonOf(led), nullptr);
}

TEST(WindowGroupTest, MovingBetweenGroupsRecordsTheHostOfTheCurrentPerspective)
{
    DockLayout dock;
    TestDock *calls = dock.dock(QStringLiteral("&Call Stack"), QStringLiteral("CallsWindow"));
    // The entries are filed under the title without its ampersand and under the perspective that
    // is current during the move, here Standard.
    showWidgetInGroup(dock.bottom, calls, WindowGroup::Raise);
    EXPECT_EQ(hostOf(dock.scope, "Call Stack", "Standard"), QStringLiteral("DockBottom"));
    EXPECT_EQ(stateOf(dock.scope, "Call Stack", "Standard"), QStringLiteral("Active"));
    // The perspective decides where the next move is recorded. That move takes the window out of
    // the bottom group without a separate hide and writes a Debug entry, while the Standard entry
    // keeps DockBottom.
    dock.main.perspective = QStringLiteral("Debug");
    showWidgetInGroup(dock.left, calls, WindowGroup::Focus);
    EXPECT_FALSE(dock.bottom->isMember(calls));
    EXPECT_TRUE(dock.left->isMember(calls));
    EXPECT_EQ(windowGroupOf(calls), dock.left);
    EXPECT_EQ(hostOf(dock.scope, "Call Stack", "Debug"), QStringLiteral("DockLeftTop"));
    EXPECT_EQ(hostOf(dock.scope, "Call Stack", "Standard"), QStringLiteral("DockBottom"));

    // A value that names neither group is planted here, so that a second write of the host would
    // show up in the check below.
    dock.scope.settings.definedSetting(QStringLiteral("Environment/Call Stack/Perspectives/Debug/Dock Site Host"))
        ->setValue(QStringLiteral("Somewhere"));
    showWidgetInGroup(dock.left, calls, WindowGroup::Show);
    EXPECT_EQ(hostOf(dock.scope, "Call Stack", "Debug"), QStringLiteral("Somewhere"))
        << "a move into the same group only applies the mode";
}

TEST(WindowGroupTest, DestroyedPagesAreForgotten)
{
    DockLayout dock;
    auto *a = dock.dock(QStringLiteral("Alpha"), QStringLiteral("AlphaWindow"));
    auto b = std::unique_ptr<TestDock>(dock.dock(QStringLiteral("Beta"), QStringLiteral("BetaWindow")));
    showWidgetInGroup(dock.bottom, a, WindowGroup::Raise);
    showWidgetInGroup(dock.bottom, b.get(), WindowGroup::Raise);
    b.reset();
    // The page list is right at once. The current page is checked after an event pass, and the tab
    // buttons after deferred deletions have run, because a button waiting for deletion is still a
    // child of the strip and would be counted.
    EXPECT_EQ(titles(dock.bottom->shownWidgets()), QStringList{"Alpha"});
    QApplication::processEvents();
    EXPECT_EQ(dock.bottom->currentWidget(), a);
    processDeferredDeletes();
    EXPECT_EQ(dock.bottom->dockButtonStrip()->findChildren<WindowGroupButton *>().size(), 1);
}

TEST(WindowGroupTest, RegistryFindsGroupsByName)
{
    FakeShellWindow main;
    auto first = std::make_unique<WindowGroup>(nullptr, QStringLiteral("DockEditLeft"));
    EXPECT_EQ(findWindowGroup(QStringLiteral("DockEditLeft")), first.get());
    EXPECT_EQ(findWindowGroup(QStringLiteral("dockeditleft")), nullptr);
    auto second = std::make_unique<WindowGroup>(nullptr, QStringLiteral("DockEditLeft"));
    EXPECT_EQ(findWindowGroup(QStringLiteral("DockEditLeft")), second.get()) << "the last one made";
    // The older group goes while the newer one holds the same name, so its removal must not take
    // the newer entry with it.
    first.reset();
    EXPECT_EQ(findWindowGroup(QStringLiteral("DockEditLeft")), second.get());
    EXPECT_EQ(windowGroups().count(second.get()), 1);
    second.reset();
    EXPECT_EQ(findWindowGroup(QStringLiteral("DockEditLeft")), nullptr);
}

TEST(WindowGroupTest, DroppedFilesOpenAsTextInTheGroupInOrder)
{
    DockLayout dock;
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/src/a.c")), QUrl::fromLocalFile(QStringLiteral("/src/b.h")),
                   QUrl::fromLocalFile(QStringLiteral("/src/c.s"))});
    // dropEvent is protected, so a derived group passes the event straight to it, without a real
    // drag.
    struct Target : WindowGroup {
        using WindowGroup::WindowGroup;
        void take(QDropEvent *event) { dropEvent(event); }
    };
    auto *target = new Target(dock.splitter, QStringLiteral("DropTarget"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // Cleared first so that an accepted event below is the handler's own doing.
    drop.setAccepted(false);
    target->take(&drop);
    EXPECT_TRUE(drop.isAccepted());
    // Entries pair a path with the group that is to receive the file. The size is asserted because
    // the lines below index into the list.
    ASSERT_EQ(dock.main.opened.size(), 3);
    EXPECT_EQ(dock.main.opened.at(0).first, QStringLiteral("/src/a.c"));
    EXPECT_EQ(dock.main.opened.at(2).first, QStringLiteral("/src/c.s"));
    EXPECT_EQ(dock.main.opened.at(1).second, target);

    QMimeData text;
    text.setText(QStringLiteral("plain"));
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    target->take(&refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(dock.main.opened.size(), 3);

    // Drag enter events take the normal event route to a plain group and must give the same answer
    // as the drop: refused for text, accepted for files.
    QDragEnterEvent enterText(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.left, &enterText);
    EXPECT_FALSE(enterText.isAccepted());
    QDragEnterEvent enterFiles(QPoint(1, 1), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.left, &enterFiles);
    EXPECT_TRUE(enterFiles.isAccepted());
}

TEST(WindowGroupTest, WindowMenuOffersTheDockToolbarSwitch)
{
    DockLayout dock;
    TestDock *bookmarks = dock.dock(QStringLiteral("Boo&kmarks"), QStringLiteral("BookmarksWindow"));
    bookmarks->toolbar();
    showWidgetInGroup(dock.bottom, bookmarks, WindowGroup::Raise);
    // The menu is filled when it is about to open; calling the slot does that without a popup.
    dock.bottom->windowMenuAboutToShow();
    QStringList texts;
    for (QAction *action : dock.bottom->windowMenu()->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, QStringList{QStringLiteral("Hide Toolbar")});
    // Acts on the current page, whose toolbar setting turns from true to false.
    dock.bottom->toggleToolbar();
    EXPECT_FALSE(bookmarks->toolbarSetting()->boolValue());
}

TEST(WindowGroupTest, AllFilesMenuGroupsEditorsByFileType)
{
    DockLayout dock;
    dock.left->allFilesMenuAboutToShow();
    ASSERT_EQ(dock.left->allFilesMenu()->actions().size(), 1);
    QWidget *panel = dock.left->allFilesMenu()->findChildren<QLabel *>().value(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(static_cast<QLabel *>(panel)->text(), QStringLiteral("No editors"));
    // notes.xyz falls under the other files. zeta.c goes in before alpha.c, yet the button check
    // at the end expects them sorted by name within their group.
    for (const char *file : {"/src/zeta.c", "/src/alpha.c", "/src/notes.xyz"})
        showWidgetInGroup(dock.left, new FakeEditor(QString::fromLatin1(file)), WindowGroup::Show);
    dock.left->allFilesMenuAboutToShow();
    QStringList headings;
    for (QLabel *label : dock.left->allFilesMenu()->findChildren<QLabel *>(QStringLiteral("SwitchHeading")))
        headings << label->text();
    EXPECT_EQ(headings, (QStringList{"(Other Files)", "C Source Files"})) << "groups of the program-wide filter list";
    // An entry in this table takes precedence over the filter list for its suffix, so the c files
    // change their heading.
    fileTypeNamesBySuffix().insert(QStringLiteral("c"), QStringLiteral("C Files"));
    // Widgets from the last filling may still await deletion, and findChildren would list their
    // headings and buttons too.
    processDeferredDeletes();
    dock.left->allFilesMenuAboutToShow();
    headings.clear();
    QStringList buttons;
    for (QLabel *label : dock.left->allFilesMenu()->findChildren<QLabel *>(QStringLiteral("SwitchHeading")))
        headings << label->text();
    for (QToolButton *button : dock.left->allFilesMenu()->findChildren<QToolButton *>())
        buttons << button->text();
    // The table outlives this test, so it is emptied again before others run.
    fileTypeNamesBySuffix().clear();
    EXPECT_EQ(headings, (QStringList{"(Other Files)", "C Files"}));
    EXPECT_EQ(buttons, (QStringList{"notes.xyz", "alpha.c", "zeta.c"}));
}

TEST(WindowGroupTest, WindowCommandsWithoutTheSelectorCycleTheFocusedGroup)
{
    DockLayout dock;
    QList<TestDock *> pages;
    for (const char *title : {"One", "Two", "Three"}) {
        pages << dock.dock(QString::fromLatin1(title), QString::fromLatin1(title) + "Window");
        pages.last()->setFocusPolicy(Qt::StrongFocus);
        showWidgetInGroup(dock.bottom, pages.last(), WindowGroup::Raise);
    }
    auto *outside = new QLineEdit(&dock.main.window);
    dock.splitter->parentWidget()->layout()->addWidget(outside);
    outside->show();
    dock.main.window.activateWindow();
    // Keyboard focus takes effect only in the active window, so the focus checks below cannot
    // start before this holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dock.main.window));
    // Three is current after the loop; One is raised first because a page that is not showing
    // cannot take the focus.
    showWidgetInGroup(dock.bottom, pages.at(0), WindowGroup::Raise);
    pages.at(0)->setFocus();
    ASSERT_EQ(AtriumWindow::focusedWindowGroup(), dock.bottom);
    AtriumWindow::cycleFocusedWindowGroup(1);
    EXPECT_EQ(dock.bottom->currentWidget(), pages.at(1));
    AtriumWindow::cycleFocusedWindowGroup(-1);
    EXPECT_EQ(dock.bottom->currentWidget(), pages.at(0));
    // A step of 0 counts as backwards: from page 0 it wraps to page 2.
    AtriumWindow::cycleFocusedWindowGroup(0);
    EXPECT_EQ(dock.bottom->currentWidget(), pages.at(2)) << "a step below 1 goes back, wrapping";

    outside->setFocus();
    EXPECT_EQ(AtriumWindow::focusedWindowGroup(), nullptr);
    AtriumWindow::cycleFocusedWindowGroup(1);
    EXPECT_EQ(dock.bottom->currentWidget(), pages.at(2)) << "focus outside every group changes nothing";
}

/*
 * Drives the shell's main window through a subclass that records open requests, and compares
 * titles, menus, tool bars, perspectives, geometry and docking widgets with expected values. Most
 * tests call start() from the fixture to get the window, and those that depend on the layout call
 * restoreLayout() before they look at it. Settings that should influence the window are stored
 * before start(). Two tests go without start(): the docking skeleton builds a plain AtriumWindow
 * of its own, and the build log test needs no main window.
 */
#include "base/ProductIdentity.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "shell/Actions.h"
#include "build/BuildLog.h"
#include "shell/AtriumAction.h"
#include "shell/OutputLogTranscript.h"
#include "shell/AtriumDockWindow.h"
#include "shell/AtriumSplitter.h"
#include "shell/DockWindowTable.h"
#include "shell/WorkspaceLayout.h"
#include "shell/WindowGroup.h"
#include "shell/AtriumStringProvider.h"
#include "shell/AtriumWindow.h"
#include "shell/FluentRibbon.h"
#include "shell/GUIBuilder.h"
#include "shell/StringProvider.h"
#include "shell/tests/MainWindowFixture.h"
#include "shell/tests/ShellTestSupport.h"
#include "widgets/AtriumComboBoxQt4.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/TextIconLabel.h"

#include <QDomDocument>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

// A main window that records what the hand-over asks of it.
class RecordingMainWindow : public AtriumWindow
{
public:
    // The three lists keep the paths in call order. The overrides do not call the base class, so a
    // hand-over ends here and nothing is opened or installed.
    QStringList solutions;
    QStringList files;
    QStringList packages;
    void openSolution(const QString &path) override { solutions.append(path); }
    void openFile(const Path &path, int) override { files.append(path.toString()); }
    void installPackageFile(const QString &path) override { packages.append(path); }
};

// The captions of the top-level menus of the installed menu bar definition.
QStringList definitionMenuCaptions()
{
    // A file that cannot be opened or parsed yields a list with one marker entry, so the caller's
    // demand for at least five captions fails instead of two empty lists comparing equal.
    QFile file(stagedFile("atrium.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {QStringLiteral("<unreadable>")};
    QStringList captions;
    const QDomNodeList definitions = document.elementsByTagName(QStringLiteral("definemenu"));
    for (int i = 0; i < definitions.count(); ++i) {
        const QDomElement definition = definitions.item(i).toElement();
        if (definition.attribute(QStringLiteral("name")) != QLatin1String("MainMenu"))
            continue;
        // This walks direct children only, so the captions of nested submenus stay out and the
        // list lines up with the top-level actions of the menu bar.
        for (QDomElement menu = definition.firstChildElement(QStringLiteral("menu")); !menu.isNull();
             menu = menu.nextSiblingElement(QStringLiteral("menu")))
            captions.append(menu.attribute(QStringLiteral("caption")));
    }
    return captions;
}

// The suffix brings its own leading space: " (Running)" gives the title, " V", the version and
// then " (Running)", while "" adds nothing.
QString expectedTitle(const char *suffix)
{
    return QString::fromUtf8(productTitle()) + QStringLiteral(" V") + QString::fromUtf8(productVersion())
           + QString::fromLatin1(suffix);
}

} // namespace

class MainWindowTest : public MainWindowFixture<RecordingMainWindow>
{
protected:
    // Needs a started window, since it is dereferenced here. The search covers all descendants by
    // object name and gives null when there is no match, so callers that are unsure have to check.
    AtriumToolBar *toolBar(const char *name) const
    {
        return window->findChild<AtriumToolBar *>(QString::fromLatin1(name));
    }

};

TEST_F(MainWindowTest, FirstStartShowsTitleStatusTextsAndDefaultGeometry)
{
    RecordingMainWindow &main = start();
    main.restoreLayout();
    EXPECT_EQ(main.objectName(), QStringLiteral("Main Window"));
    EXPECT_EQ(main.windowTitle(), expectedTitle(""));
    // Both rectangles are compared because they can differ: normalGeometry() is the remembered
    // one, geometry() the one in use.
    EXPECT_EQ(main.normalGeometry(), QRect(50, 50, 650, 440));
    EXPECT_EQ(main.geometry(), QRect(50, 50, 650, 440));
    main.updateGUI();
    ASSERT_NE(main.caretPositionDisplay(), nullptr);
    EXPECT_EQ(main.caretPositionDisplay()->itemText(0), QStringLiteral("(No editor)"));
    EXPECT_EQ(main.insertModeLabel()->text(), QStringLiteral("INS"));
    EXPECT_EQ(main.readOnlyLabel()->text(), QString());
    // The time of the run is unknown, so only the form is checked: 00:00 to 23:59 passes, 24:00 or
    // 9:05 does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"))
                    .match(main.clockLabel()->text())
                    .hasMatch())
        << main.clockLabel()->text().toStdString();
    EXPECT_FALSE(main.clockLabel()->toolTip().isEmpty());
    EXPECT_EQ(main.statusBar(), main.atriumStatusBar());
    EXPECT_TRUE(main.atriumStatusBar()->isVisible());
    ASSERT_NE(main.findChild<QTimer *>(QStringLiteral("smart-atrium-update-timer")), nullptr);
    // The update timer has to exist after the start but must not be running yet, even after
    // restoreLayout() and updateGUI().
    EXPECT_FALSE(main.findChild<QTimer *>(QStringLiteral("smart-atrium-update-timer"))->isActive());
}

TEST_F(MainWindowTest, TitleCarriesTheStateSuffix)
{
    RecordingMainWindow &main = start();
    // State 0 comes last so that it follows " (Stopped)" and proves that an earlier suffix is
    // removed again.
    const struct {
        int state;
        const char *suffix;
    } cases[] = {{1, " (Building)"}, {2, " (Running)"}, {3, " (Stopped)"}, {0, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        main.setState(c.state);
        EXPECT_EQ(main.windowTitle(), expectedTitle(c.suffix));
        EXPECT_EQ(main.state(), c.state);
    }
}

TEST_F(MainWindowTest, ClockTextsFollowTheTime)
{
    // Seconds are cut off, not rounded: 09:05:59 stays "09:05", and 23:59:59 does not roll over to
    // "00:00".
    const struct {
        QTime time;
        const char *text;
    } cases[] = {{QTime(0, 0), "00:00"}, {QTime(9, 5, 59), "09:05"}, {QTime(23, 59, 59), "23:59"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AtriumWindow::clockText(c.time), QString::fromLatin1(c.text));
    }
    // A default-constructed QLocale holds the current default. The day and month names depend on
    // it, so the test switches to the C locale for the English text and puts the old one back,
    // because the default applies to the whole process.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(AtriumWindow::clockToolTip(QDate(2026, 12, 17)), QStringLiteral("Thursday 17 December 2026"));
    QLocale::setDefault(saved);
}

TEST_F(MainWindowTest, MenuBarAndToolBarsComeFromTheDefinition)
{
    RecordingMainWindow &main = start();
    QStringList captions;
    // Actions without a menu, such as separators, are left out, since the definition list holds
    // menu captions only.
    for (QAction *menu : main.menuBar()->actions())
        if (menu->menu())
            captions.append(menu->text().trimmed());
    const QStringList expected = definitionMenuCaptions();
    // Stops the test when the definition could not be read, because that result has a single
    // entry.
    ASSERT_GE(expected.size(), 5);
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(captions.first(), QStringLiteral("&File"));
    for (const char *name : {"Standard", "Build", "Debug"}) {
        SCOPED_TRACE(name);
        AtriumToolBar *bar = toolBar(name);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(main.toolBarArea(bar), Qt::TopToolBarArea);
        EXPECT_GT(bar->actions().size(), 3);
    }
}

TEST_F(MainWindowTest, WelcomePerspectiveHidesTheBuildToolBars)
{
    RecordingMainWindow &main = start();
    main.restoreLayout();
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Welcome"));
    EXPECT_EQ(main.perspectiveComboBox()->currentText(), QStringLiteral("Welcome"));
    // The rows run on one window, so each starts from the perspective before it. Going from
    // Standard to Debug must therefore hide the Build bar as well as show the Debug bar.
    const struct {
        const char *perspective;
        bool standard, build, debug;
    } cases[] = {{"Welcome", false, false, false}, {"Standard", true, true, false}, {"Debug", true, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.perspective);
        main.setPerspective(QString::fromLatin1(c.perspective));
        EXPECT_EQ(main.currentPerspective(), QString::fromLatin1(c.perspective));
        EXPECT_EQ(main.perspectiveComboBox()->currentText(), QString::fromLatin1(c.perspective));
        EXPECT_EQ(toolBar("Standard")->isVisible(), c.standard);
        EXPECT_EQ(toolBar("Build")->isVisible(), c.build);
        EXPECT_EQ(toolBar("Debug")->isVisible(), c.debug);
    }
}

TEST_F(MainWindowTest, PerspectiveSwitchWaitsWhileTheDisplayIsFrozen)
{
    RecordingMainWindow &main = start();
    // With the display disabled, the request for Debug must not take effect at once: the current
    // perspective is still Welcome, the one in place since start().
    main.setDisplayEnabled(false);
    main.setPerspective(QStringLiteral("Debug"));
    EXPECT_EQ(main.currentPerspective(), QStringLiteral("Welcome"));
}

TEST_F(MainWindowTest, SavedGeometryIsUsedAndKeptOnTheDesktop)
{
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // A saved text is read as x, y, width, height. Empty text, a part that is not a number
    // ("three") and a size of 0 by 0 all fall back to 50,50,650,440. The last row lies beyond the
    // screen: on a 1920 by 1080 desktop at 0,0, right() is 1919 and bottom() is 1079, giving
    // 2419,1579,400,300.
    const struct {
        QString saved;
        QRect normal;
    } cases[] = {
        {QStringLiteral("100,120,500,300"), QRect(100, 120, 500, 300)},
        {QStringLiteral(""), QRect(50, 50, 650, 440)},
        {QStringLiteral("1,2,three,4"), QRect(50, 50, 650, 440)},
        {QStringLiteral("10,10,0,0"), QRect(50, 50, 650, 440)},
        {QStringLiteral("%1,%2,400,300").arg(desktop.right() + 500).arg(desktop.bottom() + 500),
         QRect(desktop.right() + 500, desktop.bottom() + 500, 400, 300)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        set("Environment/Main Window/Geometry", c.saved);
        // Each round builds a new window after its setting is stored, so no geometry carries over
        // from the round before.
        RecordingMainWindow &main = start();
        main.restoreLayout();
        // The off-screen rectangle survives unchanged as the normal geometry, while the geometry
        // in use must lie wholly inside the desktop. The saved position is thus not overwritten by
        // the correction.
        EXPECT_EQ(main.normalGeometry(), c.normal);
        EXPECT_TRUE(desktop.contains(main.geometry())) << main.geometry().x() << "," << main.geometry().y();
        // Dock windows are taken off the list while the window still exists. After the reset the
        // reference main is dangling and must not be used.
        clearDockWindowList();
        window.reset();
    }
}

TEST_F(MainWindowTest, LayoutIsSavedForTheNextStart)
{
    RecordingMainWindow &main = start();
    main.restoreLayout();
    // The size differs from the default 650 by 440, so the saved text can only match if it comes
    // from the window's present geometry.
    main.setGeometry(QRect(70, 80, 600, 400));
    main.saveSettings();
    EXPECT_EQ(settings->definedSetting(QStringLiteral("Environment/Main Window/Geometry"))->value(),
              QStringLiteral("70,80,600,400"));
    EXPECT_EQ(settings->definedSetting(QStringLiteral("Environment/Main Window/State"))->value(), QStringLiteral("Normal"));
}

TEST_F(MainWindowTest, StatusBarFollowsItsSetting)
{
    set("Environment/Status Bar", QStringLiteral("false"));
    RecordingMainWindow &main = start();
    main.restoreLayout();
    AtriumAction *toggle = Actions::instance()->action(QStringLiteral("ToggleStatusBar"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(main.atriumStatusBar()->isVisible());
    EXPECT_FALSE(toggle->isOn());
    // Triggering the action must change both the bar and the action's own on state, from off to
    // on.
    toggle->trigger();
    EXPECT_TRUE(main.atriumStatusBar()->isVisible());
    EXPECT_TRUE(toggle->isOn());
    // The second call shows that hiding is not a toggle: a bar that is already hidden stays
    // hidden, and the action stays off.
    main.hideStatusBar();
    main.hideStatusBar();
    EXPECT_FALSE(main.atriumStatusBar()->isVisible());
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(MainWindowTest, HandedOverFilesGoByTheirSuffix)
{
    RecordingMainWindow &main = start();
    // The upper-case name shows that the suffix is compared without regard to case. The package
    // name with two dots, the .bin file and the null message must end up in none of the three
    // lists.
    main.handleMessage(QStringLiteral("/p/Hello.qoProject"));
    main.handleMessage(QStringLiteral("/p/OLD.QOPROJECT"));
    main.handleMessage(QStringLiteral("/p/board.qoPackage"));
    main.handleMessage(QStringLiteral("/p/board.tar.qoPackage"));
    main.handleMessage(QStringLiteral("/p/main.c"));
    main.handleMessage(QStringLiteral("/p/start.S"));
    main.handleMessage(QStringLiteral("/p/image.bin"));
    main.handleMessage(QString());
    EXPECT_EQ(main.solutions, (QStringList{QStringLiteral("/p/Hello.qoProject"), QStringLiteral("/p/OLD.QOPROJECT")}));
    EXPECT_EQ(main.packages, QStringList{QStringLiteral("/p/board.qoPackage")});
    EXPECT_EQ(main.files, (QStringList{QStringLiteral("/p/main.c"), QStringLiteral("/p/start.S")}));
}

TEST_F(MainWindowTest, DockingSkeletonHasItsSplittersAndGroups)
{
    // The window is held by its own pointer so that it can be destroyed in the middle of the test.
    // constructWindow() alone is enough to create the splitters and groups.
    auto frame = std::make_unique<AtriumWindow>();
    frame->constructWindow();
    for (const char *name : {"Main Splitter", "Left Splitter", "Central Splitter", "Right Splitter", "Edit Splitter",
                             "Bottom Splitter"}) {
        SCOPED_TRACE(name);
        AtriumSplitter *splitter = frame->findChild<AtriumSplitter *>(QString::fromLatin1(name));
        ASSERT_NE(splitter, nullptr);
        EXPECT_TRUE(splitter->isHidden());
    }
    const struct {
        const char *group;
        const char *splitter;
    } groups[] = {{"DockLeftTop", "Left Splitter"},       {"DockLeftMiddle", "Left Splitter"},
                  {"DockLeftBottom", "Left Splitter"},    {"DockEditLeft", "Edit Splitter"},
                  {"DockEditRight", "Edit Splitter"},     {"DockBottom", "Bottom Splitter"},
                  {"DockBottomRight", "Bottom Splitter"}, {"DockRightTop", "Right Splitter"},
                  {"DockRightMiddle", "Right Splitter"},  {"DockRightBottom", "Right Splitter"}};
    for (const auto &g : groups) {
        SCOPED_TRACE(g.group);
        WindowGroup *group = findWindowGroup(QString::fromLatin1(g.group));
        ASSERT_NE(group, nullptr);
        // Each group must be a direct child of its splitter, not merely somewhere below it.
        EXPECT_EQ(group->parent()->objectName(), QString::fromLatin1(g.splitter));
        EXPECT_TRUE(group->isHidden());
        // strcmp() gives 0 only for DockEditLeft, so that group is expected to stay when empty and
        // the other nine to hide.
        EXPECT_EQ(group->hideWhenEmpty(), std::strcmp(g.group, "DockEditLeft") != 0);
    }
    frame.reset();
    // The lookup takes a name and no window, so it must forget groups that are destroyed with
    // their frame rather than return a stale pointer.
    EXPECT_EQ(findWindowGroup(QStringLiteral("DockEditLeft")), nullptr);
}

TEST_F(MainWindowTest, BuildLogsWriteTheirTranscriptIntoTheOutputView)
{
    // The factory is static and is consulted for the log built between these two calls. Setting it
    // back to null keeps logs created later in the process from getting this transcript.
    BuildLog::setTranscriptFactory(&OutputLogTranscript::create);
    BuildLog log(nullptr, "#Build_Log");
    BuildLog::setTranscriptFactory(nullptr);
    ASSERT_NE(dynamic_cast<OutputLogTranscript *>(log.transcript()), nullptr);
    EXPECT_EQ(log.transcript()->widget()->parent(), &log);
    // The first argument shows up as a prefix, so 3 gives "3> gcc -c main.c". For the message with
    // 0 only the text itself is checked.
    log.addMessage(3, nullptr, QStringLiteral("gcc -c main.c"), 0);
    log.addMessage(0, nullptr, QStringLiteral("done"), 0);
    EXPECT_TRUE(log.transcript()->text().contains(QStringLiteral("3> gcc -c main.c"))) << log.transcript()->text().toStdString();
    EXPECT_TRUE(log.transcript()->text().contains(QStringLiteral("done")));
    log.clear();
    // Trimming lets whitespace such as an empty line remain after clear().
    EXPECT_TRUE(log.transcript()->text().trimmed().isEmpty());
}

// What the main window asks of the project explorer: it finds the explorer by object name,
// loads and closes solutions through it, tells it the perspective, shows its messages and
// hands its script object to every script context.
#include "projectui/ProjectWindow.h"

#include "project/ProjectSystem.h"
#include "scc/SourceControlStatusUpdateEvent.h"
#include "project/tests/SolutionFixture.h"
#include "projectui/ProjectItem.h"
#include "projectui/ProjectWindowScriptClass.h"
#include "script/ESContext.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/DropdownAction.h"
#include "widgets/AtriumPopupMenu.h"
#include "shell/tests/MainWindowFixture.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumStatusBar.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>

namespace {

// A main window whose project system loads the test's solutions.
class ExplorerTestWindow : public AtriumWindow
{
public:
    ExplorerTestWindow()
        : m_system(std::make_unique<SolutionTestProjectSystem>(QString()))
    {
    }
    ~ExplorerTestWindow() override
    {
        // As in the program: the explorer, a child, outlives the system; it must cope.
        m_system.reset();
    }
    // Null once the destructor has reset the system, so code that runs during the tear-down has to
    // check the result.
    ProjectSystem *projectSystem() const override { return m_system.get(); }

private:
    std::unique_ptr<SolutionTestProjectSystem> m_system;
};

// Puts a real explorer into a real main window and gives the tests a small solution on disk, which
// they open themselves when they need it.
class ProjectWindowMainWindowTest : public MainWindowFixture<ExplorerTestWindow>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The property class list is global state. The fixture puts its own in place before any
        // window exists and keeps the former one for TearDown().
        previousList = PropertyClassList::global();
        PropertyClassList::setGlobal(&classList);
        // The start-up's order: the explorer exists before the commands are connected.
        window = std::make_unique<ExplorerTestWindow>();
        window->constructWindow();
        // The window becomes the parent and deletes the explorer, so the fixture keeps a plain
        // pointer.
        explorer = new ProjectWindow(window->projectSystem(), window.get());
        window->registerScriptObject(QStringLiteral("Project"), explorer->scriptClass(), explorer);
        bringUp();
        solution = QDir(dir.path()).filePath(QStringLiteral("Demo.qoProject"));
        // Beta stands first in the file, yet the tests expect Alpha to be active after loading, so
        // the order in the file does not decide which project comes first.
        writeFile(solution, "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"Demo\">\n"
                            "  <project Name=\"Beta\"/>\n  <project Name=\"Alpha\">\n"
                            "    <file file_name=\"main.c\"/>\n  </project>\n</solution>\n");
    }
    void TearDown() override
    {
        // The base class tears down while classList is still the global list. The former list is
        // put back afterwards, before classList is destroyed with the fixture, so the global
        // pointer does not dangle.
        MainWindowFixture::TearDown();
        PropertyClassList::setGlobal(previousList);
    }

    // Returns the value of the last statement as text, so a script can make a change and report
    // the outcome in one call, as in "Project.setActiveProject('Beta'); Project.activeProject()".
    QString run(ESContext &context, const QString &text)
    {
        return context.toString(context.evaluate(QString(), text).value);
    }

    QTemporaryDir dir;
    PropertyClassList classList;
    PropertyClassList *previousList = nullptr;
    // Owned by the window. A test that deletes the explorer itself sets this to null.
    ProjectWindow *explorer = nullptr;
    QString solution;
};

TEST_F(ProjectWindowMainWindowTest, TheMainWindowFindsTheExplorerByObjectName)
{
    EXPECT_EQ(window->projectExplorer(), explorer);
}

TEST_F(ProjectWindowMainWindowTest, TheWindowsDropDownButtonShowsTheExplorer)
{
    DropdownAction *dropdown = window->dropdownAction(QStringLiteral("AtriumWindowDropdown"));
    ASSERT_NE(dropdown, nullptr);
    window->hideWindow(explorer);
    // Makes sure the explorer really was hidden, or the last check would prove nothing. isHidden()
    // reports the widget's own state and does not need the main window to be on screen.
    ASSERT_TRUE(explorer->isHidden());
    emit dropdown->activated();
    EXPECT_FALSE(explorer->isHidden());
}

TEST_F(ProjectWindowMainWindowTest, SolutionsOpenAndCloseThroughTheExplorer)
{
    window->openSolution(solution);
    EXPECT_EQ(window->loadedSolutionPath(), solution);
    ASSERT_NE(explorer->listView()->firstChild(), nullptr);
    EXPECT_EQ(explorer->listView()->firstChild()->text(0), QStringLiteral("Solution 'Demo'"));
    EXPECT_EQ(explorer->activeProjectItemName(), QStringLiteral("Alpha"));
    EXPECT_EQ(window->activeProject(), QStringLiteral("Alpha")) << "the main window hears of the active project";

    // Closing has to clear three places: the explorer's list, its active project and the project
    // system.
    window->closeSolution();
    EXPECT_EQ(explorer->listView()->firstChild(), nullptr);
    EXPECT_EQ(explorer->activeProject(), nullptr);
    EXPECT_FALSE(window->projectSystem()->hasSolution());

    // A failed load leaves no path behind, so the window does not claim to have a solution open.
    // The reason goes to the status bar rather than to a box, which would block here.
    window->openSolution(QDir(dir.path()).filePath(QStringLiteral("Missing.qoProject")));
    EXPECT_TRUE(window->loadedSolutionPath().isEmpty());
    EXPECT_TRUE(window->atriumStatusBar()->currentMessage().startsWith(QStringLiteral("Cannot open the solution")))
        << window->atriumStatusBar()->currentMessage().toStdString();
}

TEST_F(ProjectWindowMainWindowTest, APerspectiveSwitchChecksViewPropertiesQuietly)
{
    AtriumAction *properties = Actions::instance()->action(QStringLiteral("ViewProperties"));
    ASSERT_NE(properties, nullptr);
    // Watches the whole loop below: the check mark has to change while the toggled signal stays
    // silent.
    QSignalSpy toggled(properties, &QAction::toggled);
    const struct {
        const char *perspective;
        // Properties comes twice with Standard in between, so the mark is seen going on, off, on
        // and off again, whatever its state was at the start.
        bool checked;
    } cases[] = {{"Properties", true}, {"Standard", false}, {"Properties", true}, {"Debug", false}};
    for (const auto &entry : cases) {
        // Adds the perspective's name to a failure message, since the same check runs four times.
        SCOPED_TRACE(entry.perspective);
        window->setPerspective(QString::fromLatin1(entry.perspective));
        EXPECT_EQ(properties->isChecked(), entry.checked);
    }
    EXPECT_EQ(toggled.count(), 0) << "the command's signals are blocked";
}

TEST_F(ProjectWindowMainWindowTest, ExplorerMessagesGoToTheStatusBar)
{
    // No solution is open, so there is nothing to delete; the explorer answers with a message that
    // must reach the window's status bar.
    explorer->del();
    EXPECT_TRUE(window->atriumStatusBar()->currentMessage().contains(QLatin1String("not available")))
        << window->atriumStatusBar()->currentMessage().toStdString();
}

TEST_F(ProjectWindowMainWindowTest, ScriptsSeeTheExplorerAsProject)
{
    window->openSolution(solution);
    std::unique_ptr<ESContext> context(initialiseESContext());
    window->registerScriptObjects(context.get());
    EXPECT_EQ(run(*context, QStringLiteral("typeof Project")), QStringLiteral("object"));
    EXPECT_EQ(run(*context, QStringLiteral("Project.activeProject()")), QStringLiteral("Alpha"));
    // The script's change is read back twice, through the script object here and from the explorer
    // itself below.
    EXPECT_EQ(run(*context, QStringLiteral("Project.setActiveProject('Beta'); Project.activeProject()")),
              QStringLiteral("Beta"));
    EXPECT_EQ(explorer->activeProjectItemName(), QStringLiteral("Beta"));
    EXPECT_EQ(run(*context, QStringLiteral("Project.setActiveProject('Nothing'); Project.activeProject()")),
              QStringLiteral("Alpha"))
        << "an unknown name falls back to the first project";

    // Deleting a child also removes it from its parent, so the window will not delete it again.
    // The pointer is cleared because it no longer leads anywhere.
    delete explorer;
    explorer = nullptr;
    EXPECT_EQ(window->scriptObject(QStringLiteral("Project")), nullptr);
    // A fresh context is needed to see the effect: the window now has no explorer to register, so
    // the name Project stays undefined in it.
    std::unique_ptr<ESContext> later(initialiseESContext());
    window->registerScriptObjects(later.get());
    EXPECT_EQ(run(*later, QStringLiteral("typeof Project")), QStringLiteral("undefined"));
}

TEST_F(ProjectWindowMainWindowTest, TheExplorerConnectsItsCommands)
{
    window->openSolution(solution);
    QSignalSpy messages(explorer, &ProjectWindow::message);
    // Beta is chosen because Alpha is active after loading, so the command has a visible effect.
    // The row is made both current and selected before the command is tried.
    explorer->listView()->setCurrentItem(explorer->itemForElement(
        window->projectSystem()->findProject(window->projectSystem()->solution(), QStringLiteral("Beta"))));
    explorer->listView()->setSelected(explorer->listView()->currentItem(), true);
    AtriumAction *setActive = Actions::instance()->action(QStringLiteral("ProjectSetActiveProject"));
    ASSERT_NE(setActive, nullptr);
    EXPECT_TRUE(setActive->isEnabled());
    // Emitting the action's signal stands in for a menu click and shows that the explorer is
    // connected to it.
    emit setActive->activated();
    EXPECT_EQ(explorer->activeProjectItemName(), QStringLiteral("Beta"));
    emit Actions::instance()->action(QStringLiteral("ProjectAddLinkToSolution"))->activated();
    emit Actions::instance()->action(QStringLiteral("FocusProjectFilter"))->activated();
    // The spy has been running since before the first command, so the total of 2 covers all three
    // commands.
    EXPECT_EQ(messages.count(), 2);
}

} // namespace

TEST_F(ProjectWindowMainWindowTest, PostedSourceControlStatusReachesTheExplorerInTheGuiThread)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("main.c"));
    // An unrelated user event goes first; the window must pass over it and still handle the status
    // event behind it. Posted events belong to the event queue, which deletes them after delivery.
    QCoreApplication::postEvent(window.get(), new QEvent(static_cast<QEvent::Type>(QEvent::User + 7)));
    QCoreApplication::postEvent(window.get(),
                                new SourceControlStatusUpdateEvent(true, {{file, 5u}}, QStringLiteral("1 file modified")));
    EXPECT_EQ(explorer->sourceControlStatus(file), 0u) << "nothing before the event is delivered";
    // Delivers the posted events in the order they were queued, in this thread. Before this call
    // the file's status reads 0, afterwards the posted 5.
    QCoreApplication::processEvents();
    EXPECT_TRUE(explorer->isSourceControlConnected());
    EXPECT_EQ(explorer->sourceControlStatus(file), 5u);
    EXPECT_EQ(window->atriumStatusBar()->currentMessage(), QStringLiteral("1 file modified"));
}

TEST_F(ProjectWindowMainWindowTest, ActivationOffersToReloadASolutionChangedOnDisk)
{
    window->openSolution(solution);
    ASSERT_EQ(window->loadedSolutionPath(), solution);
    window->show();
    QApplication::setActiveWindow(window.get());
    // The later checks rely on the window being active, which some platforms do not grant to a
    // test.
    if (!window->isActiveWindow())
        GTEST_SKIP() << "this platform does not activate windows";
    // Sends the activation change directly, as if the user had just switched back to the window,
    // and then runs the event loop so that a check queued by the window also gets its turn.
    // Returns what the status bar says afterwards.
    auto activate = [this] {
        QEvent change(QEvent::ActivationChange);
        QApplication::sendEvent(window.get(), &change);
        QCoreApplication::processEvents();
        return window->atriumStatusBar()->currentMessage();
    };
    // Cleared before the checks, so an old message cannot be taken for a new one.
    window->atriumStatusBar()->clearMessage();
    EXPECT_FALSE(activate().contains(QLatin1String("changed on disk"))) << "nothing changed yet";

    // A later modification time marks the solution as changed outside the IDE.
    QFile file(solution);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sixty seconds ahead, so the change shows even where file times are coarse and the file was
    // written only a moment ago. The file has to be open for its time to be set.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(activate().contains(QLatin1String("changed on disk")));

    // While building the re-check waits.
    window->atriumStatusBar()->clearMessage();
    // The file still counts as changed at this point, so the missing message comes from the state
    // and not from an unchanged file.
    window->setState(1);
    EXPECT_FALSE(activate().contains(QLatin1String("changed on disk")));
}

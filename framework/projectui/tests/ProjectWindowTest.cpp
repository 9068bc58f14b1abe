// The project explorer over real solution files: the tree, the active project, selection,
// saving, clearing, build marks, its script object and what the main window asks of it.
#include "projectui/ProjectWindow.h"
#include "testsupport/FileSizeLimit.h"

#include "project/ProjectSystem.h"
#include "project/tests/SolutionFixture.h"
#include "projectui/ProjectItem.h"
#include "projectui/ProjectWindowScriptClass.h"
#include "widgets/AtriumListView.h"

#include <QSignalSpy>

#include <csignal>
#include <sys/resource.h>

namespace {

// The nodes are stored out of display order: Beta before Alpha, readme.txt before the folder,
// util.c before main.c. A tree that merely kept the order of the file would therefore fail the
// outline test. Alpha also holds a configuration, so the same test can show that it gets no row.
const QByteArray demoSolution = "<!DOCTYPE Meridix_Project_File>\n"
                                "<solution Name=\"Demo\">\n"
                                "  <project Name=\"Beta\">\n"
                                "    <file file_name=\"beta.c\"/>\n"
                                "  </project>\n"
                                "  <project Name=\"Alpha\">\n"
                                "    <configuration Name=\"Debug\"/>\n"
                                "    <file file_name=\"readme.txt\"/>\n"
                                "    <folder Name=\"Source Files\">\n"
                                "      <file file_name=\"util.c\"/>\n"
                                "      <file file_name=\"main.c\"/>\n"
                                "    </folder>\n"
                                "  </project>\n"
                                "</solution>\n";

// One line per row: indentation by depth, then the row's text.
void treeOutline(Q3ListViewItem *first, int depth, QStringList &lines)
{
    // A row is added before its children, so the lines come in display order. The recursion ends
    // at a leaf, whose first child is null. For example main.c, at depth 3 below solution, project
    // and folder, is indented by six spaces.
    for (Q3ListViewItem *row = first; row; row = row->nextSibling()) {
        lines << QString(depth * 2, QLatin1Char(' ')) + row->text(0);
        treeOutline(row->firstChild(), depth + 1, lines);
    }
}

QStringList treeOutline(const ProjectWindow &window)
{
    QStringList lines;
    treeOutline(window.listView()->firstChild(), 0, lines);
    return lines;
}


// The window works on the project system owned by the base fixture. Tests change nodes through
// that system and then check what the window makes of them.
class ProjectWindowTest : public SolutionTest
{
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        // The base set-up runs first, and the window only borrows the system by plain pointer. The
        // solution file is written but not loaded, so a test can still look at the empty window.
        window = std::make_unique<ProjectWindow>(system.get(), nullptr);
        write(QStringLiteral("Demo.qoProject"), demoSolution);
    }
    void TearDown() override
    {
        // The window goes before the base fixture tears down, so it normally dies while its
        // project system is alive. A test that already reset it loses nothing, as resetting an
        // empty pointer does nothing.
        window.reset();
        SolutionTest::TearDown();
    }

    bool loadDemo() { return window->loadSolution(at(QStringLiteral("Demo.qoProject"))); }

    // Finds the first row in display order whose text matches exactly, or null. The text is the
    // one shown, so a project is "Project 'Alpha'" and not "Alpha". After a refresh, look a row up
    // again instead of keeping the old pointer.
    ProjectItem *row(const QString &text) const
    {
        ProjectItem *found = nullptr;
        // A lambda cannot name itself in its own initialiser, so it is handed to itself as the
        // second argument. The shared result ends the loops at every depth: once it is set, a call
        // for further children returns at once.
        const auto search = [&](Q3ListViewItem *first, const auto &self) -> void {
            for (Q3ListViewItem *item = first; item && !found; item = item->nextSibling()) {
                if (item->text(0) == text)
                    found = ProjectItem::from(item);
                self(item->firstChild(), self);
            }
        };
        search(window->listView()->firstChild(), search);
        return found;
    }

    std::unique_ptr<ProjectWindow> window;
};

TEST_F(ProjectWindowTest, ALoadedSolutionShowsItsProjectsFoldersAndFiles)
{
    // The title and the message of the empty window are the baseline; ClearTree has to bring the
    // same title back.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Project Explorer"));
    EXPECT_EQ(window->listView()->message(), QStringLiteral("No project"));
    ASSERT_TRUE(loadDemo());
    EXPECT_EQ(treeOutline(*window), (QStringList{"Solution 'Demo'", "  Project 'Alpha'", "    Source Files",
                                             "      main.c", "      util.c", "    readme.txt", "  Project 'Beta'",
                                             "    beta.c"}))
        << "folders before files, names in order, no configuration rows";
    ProjectItem *alpha = row(QStringLiteral("Project 'Alpha'"));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->element(), system->findProject(system->solution(), QStringLiteral("Alpha")));
    // The link is followed from row to node, from node to row through the window, and from node to
    // row directly. All three must agree, because commands start from either end.
    EXPECT_EQ(window->itemForElement(alpha->element()), alpha);
    EXPECT_EQ(alpha->element()->listItem(), alpha) << "rows and nodes are linked both ways";
    const struct {
        const char *text;
        int kind;
    } kinds[] = {{"Solution 'Demo'", ProjectItem::SolutionRow}, {"Project 'Beta'", ProjectItem::ProjectRow},
                 {"Source Files", ProjectItem::FolderRow}, {"main.c", ProjectItem::FileRow}};
    for (const auto &entry : kinds) {
        SCOPED_TRACE(entry.text);
        ProjectItem *item = row(QString::fromLatin1(entry.text));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind(), entry.kind);
        // The comparison is exact: a fresh row of any of these kinds has both flags set and no
        // other bit.
        EXPECT_EQ(item->pendingMask(), ProjectItem::OutputRowsPending | ProjectItem::PropertyRowsPending);
    }
}

TEST_F(ProjectWindowTest, AFailedLoadReportsAndShowsNoTree)
{
    // A spy records only what is emitted after it is made, so it has to exist before the load. The
    // file name was never written by the set-up, which makes the open fail.
    QSignalSpy messages(window.get(), &ProjectWindow::message);
    EXPECT_FALSE(window->loadSolution(at(QStringLiteral("Missing.qoProject"))));
    ASSERT_EQ(messages.count(), 1);
    // Only the start of the text is fixed, so the message may go on with further detail about the
    // failure.
    EXPECT_TRUE(messages.at(0).at(0).toString().startsWith(
        QStringLiteral("Cannot open the solution %1").arg(at(QStringLiteral("Missing.qoProject")))))
        << messages.at(0).at(0).toString().toStdString();
    EXPECT_EQ(window->listView()->firstChild(), nullptr);
    EXPECT_EQ(window->activeProject(), nullptr);
}

TEST_F(ProjectWindowTest, ActivatingAProjectByNameFallsBackToTheFirst)
{
    EXPECT_EQ(window->activeProject(), nullptr) << "none without a solution";
    // Without a solution there is no first project to fall back to, so the call has to leave
    // everything as it was.
    window->activateProject(QStringLiteral("Alpha"));
    EXPECT_EQ(window->activeProject(), nullptr);
    ASSERT_TRUE(loadDemo());
    EXPECT_EQ(window->activeProjectItemName(), QStringLiteral("Alpha")) << "a load makes the first project active";
    // Beta comes before each fallback, so Alpha has to be activated afresh both times and cannot
    // be a leftover. The empty name and the unknown one end the same way. Alpha counts as first by
    // its place in the tree, although the file lists Beta first.
    const struct {
        const char *name;
        const char *active;
    } cases[] = {{"Beta", "Beta"}, {"", "Alpha"}, {"Beta", "Beta"}, {"Nothing", "Alpha"}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        window->activateProject(QString::fromLatin1(entry.name));
        ASSERT_NE(window->activeProject(), nullptr);
        EXPECT_EQ(window->activeProject()->name(), QString::fromLatin1(entry.active));
        EXPECT_EQ(window->activeProjectName(), QString::fromLatin1(entry.active));
        EXPECT_TRUE(window->activeProjectItem()->isBold());
    }
    // The last case left Alpha active, so the bold look Beta was given twice must have been taken
    // away again.
    EXPECT_FALSE(row(QStringLiteral("Project 'Beta'"))->isBold()) << "only the active project is bold";

    // The command activates the selected row, else the first project.
    window->listView()->setCurrentItem(row(QStringLiteral("Project 'Beta'")));
    // Alpha is still active from the loop, so the name checked below can only come from the
    // selected row.
    window->listView()->setSelected(row(QStringLiteral("Project 'Beta'")), true);
    window->setActiveProject();
    EXPECT_EQ(window->activeProjectItemName(), QStringLiteral("Beta"));
}

TEST_F(ProjectWindowTest, SelectionQueriesAnswerForOrdinaryRowsOnly)
{
    EXPECT_EQ(window->selectedItem(), nullptr);
    EXPECT_EQ(window->selectedElement(), nullptr);
    EXPECT_FALSE(window->canAddFiles());
    ASSERT_TRUE(loadDemo());

    ProjectItem *folder = row(QStringLiteral("Source Files"));
    // A heading has no node behind it, hence the null element. It is added by hand, and because
    // Alpha's configuration gets no row, looking for "Debug" finds this one.
    auto *heading = new ProjectItem(folder, nullptr, QStringLiteral("Debug"), ProjectItem::ConfigurationHeading);
    const struct {
        const char *text;
        bool selectable;
        bool canAddFiles;
    } cases[] = {{"Solution 'Demo'", true, false}, {"Project 'Alpha'", true, true}, {"Source Files", true, true},
                 {"main.c", true, false}, {"Debug", false, false}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text);
        ProjectItem *item = row(QString::fromLatin1(entry.text));
        ASSERT_NE(item, nullptr);
        window->listView()->setCurrentItem(item);
        // For the heading both queries give null although it is the current row, so callers never
        // get a row they cannot act on. Files can be added to a project or a folder, but not to a
        // solution or another file.
        EXPECT_EQ(window->selectedItem(), entry.selectable ? item : nullptr);
        EXPECT_EQ(window->selectedElement(), entry.selectable ? item->element() : nullptr);
        EXPECT_EQ(window->canAddFiles(), entry.canAddFiles);
    }
    // Deleting the row takes it out of its parent's children, so the folder does not delete it a
    // second time.
    delete heading;
}

TEST_F(ProjectWindowTest, SaveWritesTheChangedSolutionFile)
{
    ASSERT_TRUE(loadDemo());
    QSignalSpy messages(window.get(), &ProjectWindow::message);
    // The change is made behind the window's back, in the project system, so saving has to learn
    // from there that something is unsaved. The single message counted below also means that the
    // change itself reported nothing.
    system->setPropertyByName(system->solution(), QStringLiteral("macros"), QStringLiteral("Common"),
                              QStringLiteral("Board=ek"));
    ASSERT_TRUE(window->saveSolution());
    EXPECT_NE(read(QStringLiteral("Demo.qoProject")).find("Board=ek"), std::string::npos);
    EXPECT_FALSE(system->isModified(system->solution(), false));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Demo.qoProject saved"));
}

TEST_F(ProjectWindowTest, AFailedSaveReturnsFalseAndLeavesTheFile)
{
    ASSERT_TRUE(loadDemo());
    QSignalSpy messages(window.get(), &ProjectWindow::message);
    // A value of 4000 characters makes the new file far larger than the 512 bytes allowed below,
    // so the write cannot complete.
    system->setPropertyByName(system->solution(), QStringLiteral("macros"), QStringLiteral("Common"),
                              QString(4000, QLatin1Char('x')));
    {
        // The limit object lives in a block of its own and is gone before the checks and the
        // tear-down touch files again.
        FileSizeLimit limit(512);
        EXPECT_FALSE(window->saveSolution());
    }
    // The whole old content is compared, so a save that cut the file short before failing would be
    // noticed.
    EXPECT_EQ(read(QStringLiteral("Demo.qoProject")), demoSolution.toStdString());
    EXPECT_TRUE(system->isModified(system->solution(), false)) << "the change is still unsaved";
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(),
              QStringLiteral("Can't open %1 for writing").arg(at(QStringLiteral("Demo.qoProject"))));
}

TEST_F(ProjectWindowTest, ClearTreeEmptiesTheTreeAndUnlinksTheNodes)
{
    ASSERT_TRUE(loadDemo());
    ProjectElement *alpha = system->findProject(system->solution(), QStringLiteral("Alpha"));
    // Another title is set first, otherwise the check for the default title would pass without any
    // reset.
    window->setWindowTitle(QStringLiteral("Demo"));
    window->clearTree();
    EXPECT_EQ(window->listView()->firstChild(), nullptr);
    EXPECT_EQ(window->activeProject(), nullptr);
    // The node itself stays alive, as only the rows are dropped. Both directions of the link must
    // be cut, or the node would keep a pointer to a deleted row.
    EXPECT_EQ(window->itemForElement(alpha), nullptr);
    EXPECT_EQ(alpha->listItem(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Project Explorer"));
    window->refresh();
    // Eight rows are the solution, two projects, one folder and four files.
    EXPECT_EQ(treeOutline(*window).size(), 8) << "a refresh shows the solution again";
    EXPECT_EQ(window->activeProjectItemName(), QStringLiteral("Alpha"));
}

TEST_F(ProjectWindowTest, RefreshFollowsNodesAddedAndRemoved)
{
    ASSERT_TRUE(loadDemo());
    ProjectElement *beta = system->findProject(system->solution(), QStringLiteral("Beta"));
    ASSERT_NE(system->addFile(beta, at(QStringLiteral("added.c"))), nullptr);
    window->refresh();
    EXPECT_NE(row(QStringLiteral("added.c")), nullptr);
    ProjectItem *folder = row(QStringLiteral("Source Files"));
    // The row is used here for the last time. The removal takes main.c along with its folder,
    // while readme.txt hangs directly below Alpha and has to stay.
    system->removeNode(folder->element(), true);
    window->refresh();
    EXPECT_EQ(row(QStringLiteral("Source Files")), nullptr);
    EXPECT_EQ(row(QStringLiteral("main.c")), nullptr);
    EXPECT_NE(row(QStringLiteral("readme.txt")), nullptr);
}

TEST_F(ProjectWindowTest, TheTreeOutlivesItsProjectSystem)
{
    ASSERT_TRUE(loadDemo());
    // This is the reverse of the usual order of destruction. The window has to drop its pointers
    // to the system and the nodes, and the calls below must then work with neither.
    system.reset();
    EXPECT_EQ(window->activeProject(), nullptr) << "the rows forgot their nodes";
    EXPECT_EQ(window->projectSystem(), nullptr);
    window->refresh();
    EXPECT_TRUE(window->saveSolution()) << "nothing is left to write";
    // Destroying the window here keeps a stale pointer in its destructor a failure of this test
    // and not of the tear-down.
    window.reset();
}

TEST_F(ProjectWindowTest, BuildMarksComeAndGo)
{
    ASSERT_TRUE(loadDemo());
    ProjectItem *alpha = row(QStringLiteral("Project 'Alpha'"));
    ProjectItem *main = row(QStringLiteral("main.c"));
    // This row is underlined before it is marked and Alpha is not. Taking the marks away by just
    // clearing the underline would suit Alpha but fail for main.c.
    main->setUnderlined(true);
    window->markBuilt(alpha->element(), QString());
    window->markBuilt(main->element(), QString());
    // A null element is accepted and marks nothing.
    window->markBuilt(nullptr, QString());
    EXPECT_TRUE(alpha->hasBuildMark());
    EXPECT_TRUE(alpha->isUnderlined());
    EXPECT_FALSE(row(QStringLiteral("Project 'Beta'"))->hasBuildMark());
    window->resetBuildMarks();
    EXPECT_FALSE(alpha->hasBuildMark());
    EXPECT_FALSE(alpha->isUnderlined());
    EXPECT_TRUE(main->isUnderlined()) << "a row gets back the look it had before the mark";
}

TEST_F(ProjectWindowTest, ForgettingOutputFilesRemovesTheirRowsBelowTheElement)
{
    ASSERT_TRUE(loadDemo());
    ProjectItem *alpha = row(QStringLiteral("Project 'Alpha'"));
    ProjectItem *beta = row(QStringLiteral("Project 'Beta'"));
    for (ProjectItem *project : {alpha, beta}) {
        // Both projects get the same rows by hand, so that forgetting the files of one can be told
        // from forgetting them all. The parent row owns each new row.
        auto *heading = new ProjectItem(project, nullptr, QStringLiteral("Output Files"), ProjectItem::OutputFilesHeading);
        new ProjectItem(heading, nullptr, at(QStringLiteral("out/app.elf")), ProjectItem::OutputFileRow);
    }
    // The row was made from a full path but is found by its file name alone; the path is kept
    // apart from the shown text.
    EXPECT_EQ(row(QStringLiteral("app.elf"))->storedPath(), at(QStringLiteral("out/app.elf")));
    window->forgetOutputFiles(alpha->element());
    int headings = 0;
    for (const QString &line : treeOutline(*window))
        headings += line.trimmed() == QLatin1String("Output Files");
    EXPECT_EQ(headings, 1) << "Beta keeps its own";
    // Starting from the solution reaches the rows of every project below it, here the one heading
    // left under Beta.
    window->forgetOutputFiles(system->solution());
    EXPECT_EQ(row(QStringLiteral("Output Files")), nullptr);
    EXPECT_EQ(row(QStringLiteral("app.elf")), nullptr);
}

TEST_F(ProjectWindowTest, CommandsItCannotDoYetSaySo)
{
    QSignalSpy messages(window.get(), &ProjectWindow::message);
    for (const char *state : {"canCut", "canCopy", "canPaste", "canRename", "canDelete", "canUndo", "canRedo"}) {
        SCOPED_TRACE(state);
        const QVariant value = window->property(state);
        // An unknown property gives an invalid value, which would also read as false. Checking
        // validity first shows that the property exists and really answers no.
        ASSERT_TRUE(value.isValid());
        EXPECT_FALSE(value.toBool());
    }
    const char *commands[] = {"del", "rename", "importSolution", "startNameFiltering", "configureSourceControl",
                           "refreshSourceControlStatus", "vcsCompare", "vcsMerge", "vcsShowSourceControlExplorer",
                           "vcsSwitchBranch"};
    // The call by name returns false if there is no such slot, so a renamed or missing command is
    // caught before the messages are counted.
    for (const char *slot : commands)
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), slot)) << slot;
    ASSERT_EQ(messages.count(), int(std::size(commands)));
    for (const QList<QVariant> &entry : messages)
        EXPECT_TRUE(entry.at(0).toString().contains(QLatin1String("not available"))) << entry.at(0).toString().toStdString();
}

TEST_F(ProjectWindowTest, TheDefaultSiteShowsTheExplorerInThreePerspectives)
{
    // The names are compared with their case: "standard" gets the same answer as "Welcome", a
    // perspective outside the three.
    const struct {
        const char *perspective;
        const char *site;
    } cases[] = {{"Standard", "^DockLeftTop"}, {"Debug", "^DockLeftTop"}, {"Properties", "^DockLeftTop"},
                 {"Welcome", "DockLeftTop"}, {"standard", "DockLeftTop"}};
    for (const auto &entry : cases)
        EXPECT_EQ(window->defaultDockSite(QString::fromLatin1(entry.perspective)), QString::fromLatin1(entry.site))
            << entry.perspective;
    EXPECT_EQ(window->objectName(), QStringLiteral("$ide_project_explorer"));
    EXPECT_EQ(window->name(), QStringLiteral("ProjectExplorerWindow"));
}

} // namespace

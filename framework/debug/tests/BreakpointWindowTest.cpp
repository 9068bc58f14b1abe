// The breakpoint list of the breakpoints window: making, toggling and changing entries, the
// commands over all entries and over groups, and lines moving as editors change files.
#include "debug/BreakpointWindow.h"

#include "testsupport/QStringPrinter.h"

#include <QIcon>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers the group questions itself, so that no modal dialog opens.
class TestBreakpointWindow : public BreakpointWindow
{
public:
    TestBreakpointWindow()
        : BreakpointWindow(QStringLiteral("&Breakpoints"), QIcon(), QStringLiteral("BreakpointsWindow"), nullptr,
                           "$ide_breakpoint_window")
    {
    }

    // The name askGroupName hands back; set it before calling newBreakpointGroup.
    QString groupName;
    // False plays a cancelled name dialog.
    bool nameGiven = true;
    // No by default, so a test must allow a deletion explicitly.
    bool deleteConfirmed = false;
    // Counts the questions, which tells a refused deletion from one that was never asked about.
    int deleteQuestions = 0;
    QStringList reports;

protected:
    // The name is filled in even when the answer is a cancel, so a window that looked at the name
    // alone would still make a group and be caught.
    bool askGroupName(QString *name) override
    {
        *name = groupName;
        return nameGiven;
    }
    bool confirmDeleteGroup(const QString &) override
    {
        ++deleteQuestions;
        return deleteConfirmed;
    }
    // Collects the messages in order instead of showing them.
    void reportUnavailable(const QString &text) override { reports.append(text); }
};

const Path kMain(QStringLiteral("/work/src/main.c"));
const Path kOther(QStringLiteral("/work/src/other.c"));
// A name without a directory, used for entries that belong to no source file.
const Path kDisassembly(QStringLiteral("disassembly"));

} // namespace

class BreakpointWindowTest : public ::testing::Test
{
protected:
    // The lines of the file's entries, in list order.
    std::vector<int> lines(const Path &file) const
    {
        std::vector<int> found;
        for (BreakpointListItem *entry : window.entries())
            if (entry->filename == file)
                found.push_back(entry->line);
        return found;
    }

    // The states of all entries across the groups, in the order entries() gives them.
    std::vector<int> states() const
    {
        std::vector<int> found;
        for (BreakpointListItem *entry : window.entries())
            found.push_back(entry->state);
        return found;
    }

    // New entries go to the active group, so the group they land in depends on the
    // newBreakpointGroup or deletion that came before.
    void addAt(const Path &file, std::initializer_list<int> at)
    {
        for (int line : at)
            window.setBreakpoint(file, line, BreakpointEnabled);
    }

    // Makes the group the current item, which is what the group commands act on. An unknown name
    // leaves the selection as it was.
    void selectGroup(const QString &name)
    {
        for (BreakpointGroupItem *group : window.groups())
            if (group->name() == name)
                window.listView()->setCurrentItem(group);
    }

    // gtest builds a new fixture for each test, so entries, groups and prepared answers do not
    // carry over.
    TestBreakpointWindow window;
};

TEST_F(BreakpointWindowTest, ASourceBreakpointIsMadeOnlyWhenEnabledAndFoundAfterwards)
{
    // Records from here on, so the counts below are running totals.
    QSignalSpy changes(&window, &BreakpointWindow::sourceBreakpointStateChanged);
    // The default group exists from the start but shows only once it holds a breakpoint.
    ASSERT_EQ(window.groups().size(), 1);
    EXPECT_EQ(window.groups().first()->name(), QStringLiteral("Breakpoints"));
    EXPECT_TRUE(window.groups().first()->isHidden());

    // Disabling a line that has no breakpoint must neither make an entry nor send a signal.
    window.setBreakpoint(kMain, 12, BreakpointDisabled);
    EXPECT_TRUE(window.entries().isEmpty());
    EXPECT_EQ(changes.count(), 0);

    window.setBreakpoint(kMain, 12, BreakpointEnabled);
    ASSERT_EQ(window.entries().size(), 1);
    BreakpointListItem *entry = window.entries().first();
    EXPECT_EQ(entry->text(0), QStringLiteral("main.c, line 12"));
    // A new entry becomes the current item, so selection commands would act on it next.
    EXPECT_EQ(window.listView()->currentItem(), entry);
    EXPECT_FALSE(window.groups().first()->isHidden());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).value<Path>(), kMain);
    EXPECT_EQ(changes.first().at(1).toInt(), 12);

    // The same line again changes the entry instead of making another.
    window.setBreakpoint(kMain, 12, BreakpointDisabled);
    ASSERT_EQ(window.entries().size(), 1);
    // Starts as true so that the EXPECT_FALSE below proves the call wrote it.
    bool trace = true;
    EXPECT_EQ(window.sourceBreakpointState(kMain, 12, &trace), BreakpointDisabled);
    EXPECT_FALSE(trace);
    // A line without an entry is reported as deleted, not as disabled.
    EXPECT_EQ(window.sourceBreakpointState(kMain, 13, &trace), BreakpointDeleted);
    entry->action = QStringLiteral("Trace and continue");
    // A source breakpoint is also found by its displayed text, and the trace flag now follows the
    // action set above while the state stays disabled.
    EXPECT_EQ(window.expressionBreakpointState(QStringLiteral("main.c, line 12"), &trace), BreakpointDisabled);
    EXPECT_TRUE(trace);
}

TEST_F(BreakpointWindowTest, ToggleDeletesAnExistingBreakpointAndMakesAMissingOne)
{
    window.toggleBreakpoint(kMain, 5);
    ASSERT_EQ(lines(kMain), std::vector<int>{5});
    window.toggleBreakpoint(kMain, 5);
    EXPECT_TRUE(window.entries().isEmpty());
    // The default group hides again once its last breakpoint is gone, but it is not removed.
    EXPECT_TRUE(window.groups().first()->isHidden());
    window.toggleBreakpoint(kMain, 5);
    EXPECT_EQ(states(), std::vector<int>{BreakpointEnabled});
}

TEST_F(BreakpointWindowTest, AllCommandsReachEveryEntryOfEveryGroup)
{
    addAt(kMain, {1, 2});
    window.groupName = QStringLiteral("Drivers");
    // The new group becomes the active one, so the entry for kOther goes there and the commands
    // have two groups to cover.
    window.newBreakpointGroup();
    addAt(kOther, {3});
    ASSERT_EQ(window.groups().size(), 2);

    // Created after the entries, so that only the changes made by the commands are counted.
    QSignalSpy changes(&window, &BreakpointWindow::sourceBreakpointStateChanged);
    window.disableAllBreakpoints();
    EXPECT_EQ(states(), (std::vector<int>{BreakpointDisabled, BreakpointDisabled, BreakpointDisabled}));
    EXPECT_EQ(changes.count(), 3);
    window.enableAllBreakpoints();
    EXPECT_EQ(states(), (std::vector<int>{BreakpointEnabled, BreakpointEnabled, BreakpointEnabled}));
    window.deleteAllBreakpoints();
    EXPECT_TRUE(window.entries().isEmpty());
    // Three entries times three commands: disabling, enabling and deleting each signal once per
    // entry.
    EXPECT_EQ(changes.count(), 9);
    // The groups stay.
    EXPECT_EQ(window.groups().size(), 2);
}

TEST_F(BreakpointWindowTest, GroupCommandsActOnTheSelectedGroupOnly)
{
    addAt(kMain, {1});
    window.groupName = QStringLiteral("Drivers");
    window.newBreakpointGroup();
    addAt(kOther, {7, 8});
    ASSERT_EQ(window.groups().at(1)->entries().size(), 2);

    // Commands on an entry instead of a group do nothing.
    window.listView()->setCurrentItem(window.entries().first());
    // The current item is an entry of the default group, so neither that group nor Drivers may
    // change.
    window.disableBreakpointGroup();
    EXPECT_EQ(states(), (std::vector<int>{BreakpointEnabled, BreakpointEnabled, BreakpointEnabled}));

    selectGroup(QStringLiteral("Drivers"));
    window.disableBreakpointGroup();
    // The default group's entry comes first in the list and stays enabled; the two disabled ones
    // are those of Drivers.
    EXPECT_EQ(states(), (std::vector<int>{BreakpointEnabled, BreakpointDisabled, BreakpointDisabled}));
    window.enableBreakpointGroup();
    EXPECT_EQ(states(), (std::vector<int>{BreakpointEnabled, BreakpointEnabled, BreakpointEnabled}));

    // A cancelled name makes no group.
    window.nameGiven = false;
    window.newBreakpointGroup();
    EXPECT_EQ(window.groups().size(), 2);

    // Deleting asks first; only yes deletes the group with its breakpoints.
    selectGroup(QStringLiteral("Drivers"));
    window.deleteBreakpointGroup();
    // The question was asked once and answered with no, so both groups are still there.
    EXPECT_EQ(window.deleteQuestions, 1);
    EXPECT_EQ(window.groups().size(), 2);
    window.deleteConfirmed = true;
    window.deleteBreakpointGroup();
    ASSERT_EQ(window.groups().size(), 1);
    // Entries go together with their group, while the default group keeps its own.
    EXPECT_EQ(lines(kOther), std::vector<int>{});
    EXPECT_EQ(lines(kMain), std::vector<int>{1});

    // The deleted group was the active one: new breakpoints go to the default group again.
    addAt(kOther, {9});
    EXPECT_EQ(window.activeGroup()->name(), QStringLiteral("Breakpoints"));
    EXPECT_EQ(window.groups().first()->entries().size(), 2);
}

TEST_F(BreakpointWindowTest, EditedLinesMoveOrDeleteTheFilesBreakpoints)
{
    // A positive count inserts that many lines at line, a negative one removes them starting
    // there, and before and after hold the breakpoint lines.
    struct Case {
        const char *name;
        std::vector<int> before;
        int line;
        int count;
        std::vector<int> after;
    };
    // Inserting 3 lines at 10 moves the breakpoint on 10 itself to 13 and 12 to 15, while 9 stays.
    // Removing 2 lines at 10 deletes the breakpoints on 10 and 11 and moves 14 to 12.
    const Case cases[] = {
        {"three inserted at 10", {9, 10, 12}, 10, 3, {9, 13, 15}},
        {"two removed at 10", {9, 10, 11, 14}, 10, -2, {9, 12}},
        {"none removed", {9, 10}, 10, 0, {9, 10}},
        {"removed from the first line", {1, 2, 3}, 1, -1, {1, 2}},
        {"inserted after the last breakpoint", {4}, 5, 2, {4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window, so each must start from an empty list.
        window.clearList();
        for (int line : c.before)
            window.setBreakpoint(kMain, line, BreakpointEnabled);
        // Placed on the edited line itself, where it would move or vanish if the file name were
        // ignored.
        window.setBreakpoint(kOther, c.line, BreakpointEnabled);
        window.editorLinesChanged(kMain, c.line, c.count);
        EXPECT_EQ(lines(kMain), c.after);
        // Other files keep their lines.
        EXPECT_EQ(lines(kOther), std::vector<int>{c.line});
    }
    // Moved entries show their new line.
    window.clearList();
    addAt(kMain, {3});
    window.editorLinesChanged(kMain, 1, 4);
    EXPECT_EQ(window.entries().first()->text(0), QStringLiteral("main.c, line 7"));
}

TEST_F(BreakpointWindowTest, DisassemblyBreakpointsGoOnlyWhenAsked)
{
    addAt(kMain, {4});
    // There is no source line to give, so the line is -1 and the address is set as the expression
    // afterwards.
    window.setBreakpoint(kDisassembly, -1, BreakpointEnabled);
    window.entries().last()->expression = QStringLiteral("0x80000010");
    ASSERT_EQ(window.entries().size(), 2);

    window.removeDisassemblyBreakpoints(false);
    EXPECT_EQ(window.entries().size(), 2);
    // Even when asked, the call removes only the disassembly entry and keeps the one of main.c.
    window.removeDisassemblyBreakpoints(true);
    ASSERT_EQ(window.entries().size(), 1);
    EXPECT_EQ(window.entries().first()->filename, kMain);
}

TEST_F(BreakpointWindowTest, ClearListDropsEverythingAndTheNextBreakpointMakesTheDefaultGroup)
{
    window.groupName = QStringLiteral("Drivers");
    window.newBreakpointGroup();
    addAt(kMain, {1, 2});
    // Goes further than deleteAllBreakpoints, which keeps the groups: here the default group and
    // the active one disappear too.
    window.clearList();
    EXPECT_TRUE(window.groups().isEmpty());
    addAt(kMain, {3});
    ASSERT_EQ(window.groups().size(), 1);
    EXPECT_EQ(window.groups().first()->name(), QStringLiteral("Breakpoints"));
    // The former active group is gone, so the active group must be the newly made one.
    EXPECT_EQ(window.activeGroup(), window.groups().first());
}

TEST_F(BreakpointWindowTest, SelectionCommandsFollowTheList)
{
    addAt(kMain, {1, 2});
    window.groupName = QStringLiteral("Drivers");
    window.newBreakpointGroup();
    addAt(kOther, {5});
    QTreeWidget *list = window.listView();

    window.selectBreakpointAt(kMain, 2);
    ASSERT_EQ(list->currentItem(), window.entries().at(1));
    window.selectBreakpointAt(kMain, 40);
    EXPECT_EQ(list->currentItem(), window.entries().at(1));

    // Next on the last entry of a group goes to the first group of the list.
    window.nextBreakpoint();
    EXPECT_EQ(list->currentItem(), window.groups().first());
    // From a group, next goes on to the following group and not into the group's own entries.
    window.nextBreakpoint();
    EXPECT_EQ(list->currentItem(), window.groups().at(1));
    // Previous on the first group goes to the last item of the list.
    list->setCurrentItem(window.groups().first());
    window.previousBreakpoint();
    EXPECT_EQ(list->currentItem(), window.entries().last());

    // Enable toggle and delete take the selected entry.
    window.toggleBreakpointEnable();
    EXPECT_EQ(window.entries().last()->state, BreakpointDisabled);
    window.toggleBreakpointEnable();
    EXPECT_EQ(window.entries().last()->state, BreakpointEnabled);
    window.deleteBreakpoint();
    EXPECT_EQ(lines(kOther), std::vector<int>{});
}

TEST_F(BreakpointWindowTest, DialogCommandsSayTheyAreNotAvailable)
{
    window.newSourceCodeBreakpoint();
    window.newFunctionBreakpoint();
    window.newDataBreakpoint();
    // Properties need a selected breakpoint.
    window.breakpointProperties();
    // Three reports from the three commands for new breakpoints; the properties command adds none
    // while no breakpoint is selected.
    EXPECT_EQ(window.reports.size(), 3);
    addAt(kMain, {1});
    // The entry just added is the current item, so this time the command has something to act on
    // and reports.
    window.breakpointProperties();
    ASSERT_EQ(window.reports.size(), 4);
    EXPECT_TRUE(window.reports.last().contains(QStringLiteral("not available")));
    EXPECT_EQ(states(), std::vector<int>{BreakpointEnabled});
}

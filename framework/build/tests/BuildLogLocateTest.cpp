/*
 * Checks how a build log leads the user from its rows to places in source files, and how its rows
 * are copied, opened and closed. The fixture compiles a small C file with the cross gcc and
 * remembers the first error and the first warning as indexes into the log's results. Tests then
 * step, double click or use the context menu, and read the bookmark from the last locateBookmark
 * signal. The tests without the fixture fill a log by hand, so they need no compiler. The menu is
 * replaced by a subclass that records the entries and picks one by its text.
 */
#include "base/Path.h"
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GccDiagnosticsLog.h"

namespace {

// Records the menu and chooses the entry whose text starts with the wanted one.
class MenuLog : public BuildLog
{
public:
    QStringList entries;
    QString choose;

protected:
    int execMenu(AtriumPopupMenu *menu, const QPoint &) override
    {
        // Starts afresh for each menu, so entries describes the last one requested.
        entries.clear();
        int chosen = -1;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // The suffix makes a disabled entry differ from the expected text, so comparing the
            // list also checks that the entries are enabled.
            entries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            // Every text starts with an empty string, so without the first test an unset choice
            // would pick the last entry.
            if (!choose.isEmpty() && action->text().startsWith(choose))
                chosen = menu->findIdForAction(action);
        }
        return chosen;
    }
};

// A C file with an error and a warning on different lines, compiled by the cross gcc; its
// diagnostics go through the gcc parser into the log.
class GccDiagnosticsTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use group, error and
    // warning without checking them.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        group = logGccDiagnostics(log, QDir(folder.path()), source);
        ASSERT_NE(group, nullptr);
        ASSERT_GE(log.results().size(), 2);
        for (int i = 0; i < log.results().size(); ++i) {
            // Kind 4 is taken as the error and kind 3 as the warning. The test for a negative
            // index keeps the first of each.
            if (log.results().at(i).bookmark.kind() == 4 && error < 0)
                error = i;
            if (log.results().at(i).bookmark.kind() == 3 && warning < 0)
                warning = i;
        }
        ASSERT_GE(error, 0);
        ASSERT_GE(warning, 0);
    }

    QTemporaryDir folder;
    QString source;
    MenuLog log;
    BuildLogItem *group = nullptr;
    // Positions in log.results(), not line numbers; -1 means not found yet.
    int error = -1;
    int warning = -1;
};

// Gives a default bookmark when nothing was emitted, so a missing signal shows up as a failed
// comparison and not as a crash.
Bookmark lastLocated(const QSignalSpy &spy)
{
    return spy.isEmpty() ? Bookmark() : spy.last().at(0).value<Bookmark>();
}

} // namespace

TEST_F(GccDiagnosticsTest, LocateNextVisitsTheErrorBeforeTheWarning)
{
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    log.locateNext();
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(log.currentLocateIndex(), error);
    EXPECT_EQ(Path(lastLocated(located).path()), Path(source));
    EXPECT_EQ(lastLocated(located).line(), 4);
    EXPECT_TRUE(log.results().at(error).row->isSelected());
    log.locateNext();
    EXPECT_EQ(log.currentLocateIndex(), warning);
    EXPECT_EQ(lastLocated(located).line(), 3);
}

TEST_F(GccDiagnosticsTest, LocatedLinesFollowEditsOfTheFile)
{
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    log.fileLinesChanged(Path(source), 1, 3);
    log.locate(error);
    EXPECT_EQ(lastLocated(located).line(), 7);
    // the line of the error is deleted: the file opens without a position
    log.fileLinesChanged(Path(source), 7, -1);
    log.locate(error);
    EXPECT_EQ(lastLocated(located).line(), 0);
    EXPECT_EQ(lastLocated(located).column(), -1);
    EXPECT_EQ(lastLocated(located).length(), -1);
}

TEST_F(GccDiagnosticsTest, DoubleClickLocatesDiagnosticsButNotTheGroup)
{
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    // A group row stands for no place in a file, so nothing may be emitted for it.
    log.taskDoubleClicked(group);
    EXPECT_TRUE(located.isEmpty());
    log.taskDoubleClicked(log.results().at(warning).row);
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(lastLocated(located).line(), 3);
    // Locating by double click also moves the current index, the same one that locateNext sets.
    EXPECT_EQ(log.currentLocateIndex(), warning);
}

TEST_F(GccDiagnosticsTest, ContextMenuCopiesAndLocates)
{
    BuildLogItem *row = log.results().at(warning).row;
    log.taskContextMenuRequested(row, QPoint(), 0);
    // A diagnostic row gives four entries, as separators are left out of the record.
    ASSERT_EQ(log.entries.size(), 4);
    EXPECT_EQ(log.entries.mid(0, 3), (QStringList{"&Copy Line", "Copy &All", "Clea&r"}));
    EXPECT_EQ(log.entries.at(3), QStringLiteral("&Locate \"main.c\", line 3"));

    // A null row stands for empty space, where there is no line to copy or locate. The group row
    // below can be copied but not located.
    log.taskContextMenuRequested(nullptr, QPoint(), 0);
    EXPECT_EQ(log.entries, (QStringList{"Copy &All", "Clea&r"}));
    log.taskContextMenuRequested(group, QPoint(), 0);
    EXPECT_EQ(log.entries, (QStringList{"&Copy Line", "Copy &All", "Clea&r"}));

    // Copying works from the selection, so the row is selected as well as passed to the menu.
    log.listView()->setSelected(row, true);
    log.choose = QStringLiteral("&Copy Line");
    log.taskContextMenuRequested(row, QPoint(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), row->text(0));

    QSignalSpy located(&log, &BuildLog::locateBookmark);
    log.choose = QStringLiteral("&Locate");
    log.taskContextMenuRequested(row, QPoint(), 0);
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(lastLocated(located).line(), 3);
}

TEST(BuildLogLocateTest, LevelWalkGoesFromTheMostSevereLevelDown)
{
    BuildLog log;
    log.setMainBuildLog(true);
    // The results differ just in kind, so the order of the walk depends on severity and index
    // alone.
    for (int kind : {0, 3, 4, 3, 4})
        log.addResult(Bookmark(QStringLiteral("/tmp/a.c"), 1, 0, QStringLiteral("r"), kind), 0);
    QSignalSpy notes(&log, &BuildLog::note);
    QList<int> visited;
    for (int i = 0; i < 5; ++i) {
        log.locateNext();
        visited << log.currentLocateIndex();
    }
    // Kind 4 is at indexes 2 and 4, kind 3 at 1 and 3, and kind 0 at 0. Each level is walked from
    // front to back before the next lower one starts.
    EXPECT_EQ(visited, (QList<int>{2, 4, 1, 3, 0}));
    EXPECT_TRUE(notes.isEmpty());
    // The sixth step finds nothing: it resets the index to -1, clears the selection and sends one
    // note. The step after that begins again at index 2.
    log.locateNext();
    EXPECT_EQ(log.currentLocateIndex(), -1);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().at(0).toString(), QStringLiteral("No more errors"));
    EXPECT_EQ(log.listView()->selectedItem(), nullptr);
    log.locateNext();
    EXPECT_EQ(log.currentLocateIndex(), 2);

    // backwards from the end, the most severe first
    log.listView()->clearSelection();
    // With no current result the backward walk starts from the end, so it meets the last result of
    // kind 4, at index 4, first.
    log.locate(-1);
    log.locatePrevious();
    EXPECT_EQ(log.currentLocateIndex(), 4);
}

TEST(BuildLogLocateTest, OtherLogsReportTagsAndAnEmptyLogLocatesNothing)
{
    BuildLog log;
    QSignalSpy notes(&log, &BuildLog::note);
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    log.locateNext();
    log.locatePrevious();
    EXPECT_TRUE(located.isEmpty());
    // Two steps but one note, and its text belongs to the backward one: going forward in an empty
    // log says nothing.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().at(0).toString(), QStringLiteral("No previous tags"));
    EXPECT_EQ(log.findNextOfLevel(5, 0), -1);
    EXPECT_EQ(log.findPreviousOfLevel(5, 0), -1);
}

TEST(BuildLogLocateTest, CopyAllIndentsByDepthInTreeOrder)
{
    BuildLog log;
    BuildLogItem *build = log.beginGroup(QStringLiteral("Build"), 0);
    log.addMessage(0, build, QStringLiteral("one"), 0);
    log.addMessage(0, build, QStringLiteral("two"), 0);
    BuildLogItem *nested = log.beginGroup(build, QStringLiteral("Nested"), 0);
    log.addMessage(0, nested, QStringLiteral("three"), 0);
    log.copyAll();
    // Each level adds two spaces, so "three", two levels below the top, gets four.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Build\n  one\n  two\n  Nested\n    three"));

    // A known text in the clipboard shows that copying without a selection leaves it alone.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    log.listView()->clearSelection();
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(BuildLogLocateTest, PressesNearTheLeftEdgeOpenAndCloseTopRows)
{
    BuildLog log;
    log.resize(400, 200);
    BuildLogItem *build = log.beginGroup(QStringLiteral("Build"), 0);
    BuildLogItem *child = log.addMessage(0, build, QStringLiteral("one"), 0);
    log.endGroup();
    // The starting state is read and not assumed, so the checks below hold whether a finished
    // group is open or closed.
    const bool open = build->isOpen();
    // Each of the first three presses misses one condition: x is 30 and not 29, the button is the
    // right one, or the last argument is 1. The fourth meets them all and toggles the row.
    log.taskMouseButtonPressed(int(Qt::LeftButton), build, log.mapToGlobal(QPoint(30, 5)), 0);
    EXPECT_EQ(build->isOpen(), open);
    log.taskMouseButtonPressed(int(Qt::RightButton), build, log.mapToGlobal(QPoint(29, 5)), 0);
    EXPECT_EQ(build->isOpen(), open);
    log.taskMouseButtonPressed(int(Qt::LeftButton), build, log.mapToGlobal(QPoint(29, 5)), 1);
    EXPECT_EQ(build->isOpen(), open);
    log.taskMouseButtonPressed(int(Qt::LeftButton), build, log.mapToGlobal(QPoint(29, 5)), 0);
    EXPECT_EQ(build->isOpen(), !open);
    // A child row stays closed even at x = 0, because the toggle applies to top rows.
    log.taskMouseButtonPressed(int(Qt::LeftButton), child, log.mapToGlobal(QPoint(0, 5)), 0);
    EXPECT_FALSE(child->isOpen());
}

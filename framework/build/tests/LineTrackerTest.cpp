/*
 * Checks how line numbers noted at one time are carried through later inserts and deletions. A
 * LineTracker follows the lines of one file, and a FileLineTracker passes each call to the tracker
 * of the path it names. The tests first track lines, then report changes, then ask for the current
 * line, where -1 means deleted or unknown.
 */
#include "build/FileLineTracker.h"
#include "build/LineTracker.h"

#include "testsupport/QStringPrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LineTrackerTest, TrackedLinesFollowTheEdits)
{
    const struct
    {
        const char *name;
        // With history, a line that was never tracked is worked out from the changes so far: 8
        // goes to 10 by {5, 2} and to 9 by {1, -1}. Without it the answer is -1.
        bool history;
        std::vector<int> tracked;
        std::vector<LineChange> changes;
        std::vector<std::pair<int, int>> asked; // line asked for, current line expected
    } cases[] = {
        {"insert between", false, {10, 20}, {{15, 3}}, {{10, 10}, {20, 23}}},
        {"then delete around a line", false, {10, 20}, {{15, 3}, {9, -2}}, {{10, -1}, {20, 21}}},
        {"a change of nothing", false, {10}, {{10, 0}}, {{10, 10}}},
        {"an insert at the line moves it", false, {10}, {{10, 5}}, {{10, 15}}},
        {"the line before a deletion stays", false, {8}, {{9, -2}}, {{8, 8}}},
        {"the line after a deletion moves up", false, {11}, {{9, -2}}, {{11, 9}}},
        {"untracked without history", false, {}, {{5, 2}}, {{8, -1}}},
        {"untracked with history", true, {}, {{5, 2}, {1, -1}}, {{8, 9}}},
        {"untracked with history, deleted", true, {}, {{3, -4}}, {{5, -1}}},
        {"with history and no change", true, {}, {}, {{8, 8}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineTracker tracker(Path("/src/main.c"), c.history, nullptr, QStringLiteral("line-tracker"));
        for (int line : c.tracked)
            tracker.track(line);
        for (const LineChange &change : c.changes)
            tracker.changed(change.line, change.delta);
        for (const auto &[line, expected] : c.asked)
            EXPECT_EQ(tracker.currentLine(line), expected) << line;
    }
}

TEST(LineTrackerTest, AnEmptyChangeIsAtNoLineAndMovesNothing)
{
    const LineTracker::Change empty;
    EXPECT_EQ(empty.line, -1);
    EXPECT_EQ(empty.delta, 0);
    const LineTracker::Change insert(12, 3);
    EXPECT_EQ(insert.line, 12);
    EXPECT_EQ(insert.delta, 3);
    EXPECT_EQ(LineTracker::shifted(20, empty), 20);
}

TEST(LineTrackerTest, TrackingAgainResetsTheLine)
{
    LineTracker tracker(Path("/src/main.c"), false, nullptr, QStringLiteral("line-tracker"));
    tracker.track(10);
    tracker.changed(1, 4);
    EXPECT_EQ(tracker.currentLine(10), 14);
    // The line is tracked under its old number 10 again, which drops the shift of 4 gathered so
    // far.
    tracker.track(10);
    EXPECT_EQ(tracker.currentLine(10), 10);
    tracker.clear();
    EXPECT_EQ(tracker.currentLine(10), -1);
}

TEST(FileLineTrackerTest, OneTrackerPerFileInPathOrder)
{
    FileLineTracker files(false, nullptr, QStringLiteral("output-log-file-line-tracker"));
    files.track(Path("/b/z.c"), 5);
    files.track(Path("/a/y.c"), 7);
    files.track(Path("/a/./y.c"), 9);
    files.track(Path("/c/x.c"), 1);
    EXPECT_EQ(files.trackerCount(), 3) << "a path that cleans to the same file shares its tracker";
    files.changed(Path("/a/y.c"), 1, 2);
    // A change to an untracked file must not create a tracker for it; the lookup below still gives
    // -1.
    files.changed(Path("/never/tracked.c"), 1, 2);
    EXPECT_EQ(files.currentLine(Path("/a/y.c"), 7), 9);
    EXPECT_EQ(files.currentLine(Path("/a/y.c"), 9), 11);
    EXPECT_EQ(files.currentLine(Path("/b/z.c"), 5), 5) << "another file's change does not move it";
    EXPECT_EQ(files.currentLine(Path("/never/tracked.c"), 1), -1);
    ASSERT_NE(files.tracker(Path("/c/x.c")), nullptr);
    // The trackers carry their own fixed name, not the one given to the collection, and are its
    // children.
    EXPECT_EQ(files.tracker(Path("/c/x.c"))->objectName(), QStringLiteral("line-tracker"));
    EXPECT_EQ(files.tracker(Path("/c/x.c"))->parent(), &files);

    files.clear();
    EXPECT_EQ(files.trackerCount(), 0);
    EXPECT_EQ(files.currentLine(Path("/b/z.c"), 5), -1);
}

} // namespace

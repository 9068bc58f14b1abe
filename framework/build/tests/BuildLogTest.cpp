/*
 * Checks the build log's bookkeeping and the timing of its rows without painting. Groups nest:
 * beginGroup() without a parent opens inside the current group, messages go into the innermost
 * open one, and endGroup() closes it. One message can reach several places, namely a row, the
 * counts of the groups around it, the results list and the transcript, and the tests check which
 * of them it reaches. The item tests pass in start and current times, so most expected texts do
 * not depend on how fast the test runs.
 */
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "build/FileLineTracker.h"
#include "build/StandardDiagnosticParser.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumListView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString transcriptOf(const BuildLog &log)
{
    return log.transcript()->text();
}

} // namespace

TEST(BuildLogTest, TranscriptLinesCarryTheBuilderNumber)
{
    BuildLog log;
    const struct {
        // Only a positive number is written as a prefix, as in "3> "; 0 and -1 leave the line
        // bare.
        int builder;
        const char *line;
    } cases[] = {{3, "3> gcc -c main.c\n"}, {0, "gcc -c main.c\n"}, {-1, "gcc -c main.c\n"}, {12, "12> gcc -c main.c\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.builder);
        // The transcript grows with each message, so it is emptied for the comparison to see one
        // line.
        log.clear();
        log.addMessage(c.builder, nullptr, QStringLiteral("gcc -c main.c"), 0);
        EXPECT_EQ(transcriptOf(log), QString::fromLatin1(c.line));
    }
}

TEST(BuildLogTest, HeartbeatAddsNoRowAndNoLine)
{
    BuildLog log;
    BuildLogItem *group = log.beginGroup(QStringLiteral("Building"), BuildLogItem::Timed);
    const QString before = transcriptOf(log);
    // The text "Idle" is a sign of life from a builder. The call hands back the parent it was
    // given, null included, so callers must not take the result for a new row.
    EXPECT_EQ(log.addMessage(1, group, QStringLiteral("Idle"), 0), group);
    EXPECT_EQ(log.addMessage(1, nullptr, QStringLiteral("Idle"), 0), nullptr);
    EXPECT_EQ(group->childCount(), 0);
    EXPECT_EQ(transcriptOf(log), before);
    EXPECT_TRUE(log.results().isEmpty());
}

TEST(BuildLogTest, LevelsCountInTheEnclosingGroupsOnly)
{
    BuildLog log;
    BuildLogItem *outer = log.beginGroup(QStringLiteral("Solution"), 0);
    // Nested in "Solution" because that group is still open.
    BuildLogItem *inner = log.beginGroup(QStringLiteral("Project"), 0);
    BuildLogItem *warning = log.addWarning(QStringLiteral("careful"));
    EXPECT_EQ(outer->warningCount(), 1);
    EXPECT_EQ(inner->warningCount(), 1);
    // The warning counts in both groups around it but not in its own row, which is done as soon as
    // it is added.
    EXPECT_EQ(warning->warningCount(), 0);
    EXPECT_TRUE(warning->isDone());
    // The level and the flags share one number, here level 3 with NotCounted. The group counts
    // stay as they are, yet the message is still listed: it is one of the three results checked
    // below.
    log.addMessage(QStringLiteral("quiet"), 3 | BuildLogItem::NotCounted);
    EXPECT_EQ(outer->warningCount(), 1);
    log.addMessage(QStringLiteral("bad"), 5);
    EXPECT_EQ(inner->errorCount(), 1);
    // Level 5 adds to the error count and to a count of its own.
    EXPECT_EQ(inner->level5Count(), 1);
    EXPECT_EQ(inner->annotationText(0, 0), QStringLiteral("1 Error"));
    EXPECT_EQ(inner->annotationText(0, 1), QStringLiteral("1 Warning"));
    ASSERT_EQ(log.results().size(), 3);
    EXPECT_EQ(log.results().at(0).bookmark.kind(), 3);
    EXPECT_EQ(log.results().at(0).bookmark.category(), QStringLiteral("Build Results"));
    EXPECT_EQ(log.results().at(0).row, warning);
}

TEST(BuildLogTest, ClosingAGroupSetsItsTexts)
{
    BuildLog log;
    BuildLogItem *group = log.beginGroup(QStringLiteral("Compiling"), 0);
    for (int i = 0; i < 12; ++i)
        log.addMessage(QStringLiteral("file %1").arg(i));
    log.endGroup(QStringLiteral("Done in time"), QStringLiteral("%1 files"));
    EXPECT_EQ(log.groupItem(), nullptr);
    // %1 stands for the number of child rows, so twelve messages give "12 files".
    EXPECT_EQ(group->secondText(), QStringLiteral("12 files"));
    EXPECT_EQ(group->statusText(), QStringLiteral("Done in time"));
    EXPECT_TRUE(transcriptOf(log).endsWith(QStringLiteral("Done in time\n")));

    BuildLogItem *plain = log.beginGroup(QStringLiteral("Linking"), 0);
    log.endGroup();
    EXPECT_EQ(plain->statusText(), QStringLiteral("Completed"));
    // No group is open any more, and the next call names no row. Both calls have to be harmless.
    log.endGroup();
    log.endGroup(nullptr, QStringLiteral("nothing"));
}

TEST(BuildLogTest, ToolOutputBecomesDiagnosticsThroughTheParser)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("main.c"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("int main;\n");
    file.close();
    BuildLog log;
    log.setDiagnosticParser(new StandardDiagnosticParser);
    // The last argument is the builder number, which returns as "2> " in the transcript at the end
    // of this test.
    BuildLogItem *group = log.beginGroup(QStringLiteral("Compiling main.c"), 0, 2);
    // Plain output makes no row, hence the null, but its text still goes to the transcript.
    EXPECT_EQ(log.processOutput(QStringLiteral("a line of plain output"), false), nullptr);
    BuildLogItem *warning = log.processOutput(source + QStringLiteral(":7:3: warning: unused variable"), true);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->parent(), group);
    EXPECT_EQ(warning->message(), QStringLiteral("unused variable"));
    EXPECT_EQ(warning->bookmark().kind(), 3);
    EXPECT_EQ(group->warningCount(), 1);
    ASSERT_EQ(log.results().size(), 1);
    EXPECT_EQ(log.results().first().bookmark.line(), 7);
    EXPECT_EQ(log.fileLineTracker()->currentLine(Path(source), 7), 7);
    log.fileLinesChanged(Path(source), 1, 2);
    QString tip;
    EXPECT_TRUE(log.messagesAtLine(Path(source), 9, tip));
    EXPECT_EQ(tip, QStringLiteral("unused variable"));
    EXPECT_FALSE(log.messagesAtLine(Path(source), 7, tip));
    // A level-0 line gets a row but no results entry.
    BuildLogItem *chain = log.processOutput(QStringLiteral("In file included from ") + source + QStringLiteral(":3,"), true);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(log.results().size(), 1);
    EXPECT_TRUE(transcriptOf(log).contains(QStringLiteral("2> Compiling main.c\n")));
    EXPECT_TRUE(transcriptOf(log).contains(QStringLiteral("a line of plain output\n")));
}

TEST(BuildLogTest, LinkerInfoLinesOpenTheRowsAboveTheLinkStep)
{
    BuildLog log;
    BuildLogItem *solution = log.beginGroup(QStringLiteral("Building"), 0);
    BuildLogItem *link = log.beginGroup(QStringLiteral("Linking app.elf"), 0);
    Bookmark info;
    info.setDisplayName(QStringLiteral("Info: memory used"));
    info.setKind(2);
    log.addProcessedOutput(0, link, info);
    // The output lands below the link row. Opening the solution brings the link row into view,
    // while the link row itself stays closed.
    EXPECT_TRUE(solution->isOpen());
    EXPECT_FALSE(link->isOpen());
}

TEST(BuildLogTest, ResultsWithThePathKeepTheirHighlightOnTheName)
{
    BuildLog log;
    Bookmark result(QStringLiteral("/src/main.c"), 4, 2, QStringLiteral("int count = 0;"), 1);
    // Offset 4 and length 5 mark "count" in "int count = 0;". The row's message puts the path and
    // a colon in front, which is 12 more characters.
    BuildLogItem *row = log.addResult(result, BuildLogItem::OrdinaryRow, 4, 5);
    EXPECT_EQ(row->message(), QStringLiteral("/src/main.c:int count = 0;"));
    EXPECT_EQ(row->level1Count(), 1);
    ASSERT_EQ(log.results().size(), 1);
    EXPECT_EQ(log.results().first().row, row);
    // Clearing has to empty the results, rows, line trackers and transcript together and set the
    // locate position back to -1, so that none of them refers to a row that is gone.
    log.clear();
    EXPECT_TRUE(log.results().isEmpty());
    EXPECT_EQ(log.currentLocateIndex(), -1);
    EXPECT_EQ(log.listView()->childCount(), 0);
    EXPECT_EQ(log.fileLineTracker()->trackerCount(), 0);
    EXPECT_TRUE(transcriptOf(log).isEmpty());
    log.showView(1);
    EXPECT_EQ(log.currentIndex(), 1);
    EXPECT_EQ(log.currentView(), 1);
}

// Times are cut off, not rounded: 3456 ms reads 3.4s and 59999 ms reads 59s. Tenths are shown
// below ten seconds, whole seconds below a minute, and minutes with two-digit seconds from 60000
// ms on.
TEST(BuildLogItemTest, TimeTextsFollowTheValue)
{
    const struct {
        qint64 value;
        bool done;
        const char *text;
    } cases[] = {{0, true, "0.0s"},         {0, false, "0.0s"},     {3456, false, "3.4s"},  {9999, true, "9.9s"},
                 {42900, true, "42s"},      {59999, true, "59s"},   {60000, true, "1:00s"}, {125000, true, "2:05s"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(BuildLogItem::formatTime(c.value, c.done), QString::fromLatin1(c.text));
    }
    const QDateTime before(QDate(2026, 12, 18), QTime(23, 59, 59));
    const QDateTime after(QDate(2026, 12, 19), QTime(0, 0, 1));
    // The two times lie on either side of midnight, so the date has to take part: the times of day
    // alone would give a negative difference.
    EXPECT_EQ(BuildLogItem::elapsedMilliseconds(before, after), 2000);
}

TEST(BuildLogItemTest, RunningRowShowsTimeToGoAndDoneRowItsRate)
{
    BuildLog log;
    BuildLogItem *row = log.beginGroup(QStringLiteral("Compiling"), BuildLogItem::Timed | BuildLogItem::ProgressFiles |
                                                                       BuildLogItem::ProgressTargets);
    const QDateTime start(QDate(2026, 12, 19), QTime(10, 0, 0));
    row->setStartTime(start);
    row->restart(10);
    row->setDone(4);
    row->updateTiming(start.addMSecs(6000));
    // Four of ten steps took 6 s. Plain proportion would leave 6000 x 6 / 4 = 9000 ms, so the
    // expected 7.2s shows that the estimate is not that simple ratio.
    EXPECT_EQ(row->timeText(), QStringLiteral("7.2s"));
    EXPECT_TRUE(row->rateText().isEmpty());

    BuildLogItem *quick = log.beginGroup(QStringLiteral("Copying"), BuildLogItem::Timed | BuildLogItem::ProgressFiles);
    quick->restart(20);
    quick->setDone(20);
    // The return value tells whether the row was done before the call, so the first call gives
    // false.
    EXPECT_FALSE(quick->markCompleted());
    quick->setStartTime(QDateTime::currentDateTime().addDays(1));
    quick->updateTiming(quick->startTime());
    EXPECT_EQ(quick->timeText(), QStringLiteral("0.0s"));
    // No time has passed, yet a rate is shown: 20 files over a smallest span of 1 ms make 20 x
    // 1000 = 20000, which avoids a division by zero.
    EXPECT_EQ(quick->rateText(), QStringLiteral("20000 files/s"));
    // Both progress kinds: files win.
    row->markCompleted();
    row->updateTiming(start.addMSecs(10000));
    // Ten steps in 10 s make 1 per second, although only 4 had been set as done before completion.
    EXPECT_EQ(row->rateText(), QStringLiteral("1 files/s"));
}

TEST(BuildLogItemTest, DoneStateComesOnceAndStepsStopAtTheTotal)
{
    BuildLog log;
    BuildLogItem *row = log.addMessage(QStringLiteral("task"));
    EXPECT_FALSE(row->markCompleted());
    // The row is already completed, so this changes neither its text nor its flags: the first
    // final state stays.
    row->markTerminated();
    EXPECT_EQ(row->statusText(), QStringLiteral("Completed"));
    EXPECT_FALSE(row->flags() & BuildLogItem::Terminated);
    EXPECT_TRUE(row->markCompleted());

    BuildLogItem *stopped = log.addMessage(QStringLiteral("other"));
    log.terminated(stopped);
    EXPECT_EQ(stopped->statusText(), QStringLiteral("Terminated"));
    EXPECT_TRUE(stopped->flags() & BuildLogItem::Terminated);

    // With a total of 0 a step has no effect. With a total of 2 the third step is ignored.
    row->step();
    EXPECT_EQ(row->doneCount(), 0);
    row->setTotal(2);
    row->step();
    row->step();
    row->step();
    EXPECT_EQ(row->doneCount(), 2);
    // The static helpers accept a null row, so callers without a row need no check of their own.
    BuildLogItem::stepTask(nullptr);
    BuildLogItem::setTaskTotal(nullptr, 3);
}

TEST(BuildLogItemTest, BusyFrameChangesWithEachQuarterOfTheCycle)
{
    BuildLog log;
    BuildLogItem *row = log.beginGroup(QStringLiteral("Waiting"), BuildLogItem::Timed);
    const QDateTime start(QDate(2026, 12, 19), QTime(10, 0, 0));
    row->setStartTime(start);
    // True means that the frame changed, and the first call counts as a change. Each frame lasts
    // 1000 ms and four make a cycle: 1000 ms gives frame 1, and 4100 ms is in the fifth second,
    // back at frame 0.
    EXPECT_TRUE(row->advanceBusyFrame(start.addMSecs(100)));
    EXPECT_FALSE(row->advanceBusyFrame(start.addMSecs(900)));
    EXPECT_TRUE(row->advanceBusyFrame(start.addMSecs(1000)));
    EXPECT_EQ(row->busyFrame(), 1);
    EXPECT_TRUE(row->advanceBusyFrame(start.addMSecs(4100)));
    EXPECT_EQ(row->busyFrame(), 0);
    row->markCompleted();
    EXPECT_FALSE(row->advanceBusyFrame(start.addMSecs(5100)));
}

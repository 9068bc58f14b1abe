/*
 * Drives a JobQueue with small shell, copy and failing jobs and checks what it reports. The
 * fixture turns the queue's signals into a list of statuses, a count of completions and a quit of
 * the event loop, while the sink gathers the text. A test appends its jobs, starts the queue,
 * waits in the loop if processes are involved, and then compares the gathered values.
 */
#include "build/JobQueue.h"
#include "build/TextSink.h"

#include "testsupport/QStringPrinter.h"
#include "testsupport/TemporaryFolderTest.h"
#include "testsupport/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace {

// Keeps one entry per appendText call, so the tests also pin how the queue cuts its output into
// calls.
class RecordingSink : public TextSink
{
public:
    void appendText(const QString &text) override { lines.append(text); }

    QStringList lines;
};

class JobQueueTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        QObject::connect(&queue, &JobQueue::jobDone, [this](int status) { statuses.append(status); });
        QObject::connect(&queue, &JobQueue::allJobsDone, [this] {
            ++finished;
            loop.quit();
        });
    }

    // Runs the queue in the event loop until the list is done; a generous guard ends a hang.
    void run()
    {
        queue.start();
        // An empty list or one of copies finishes inside start(). The quit() sent then would not
        // end a loop entered later, so exec() would sit until the guard fires.
        if (finished == 0) {
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    RecordingSink sink;
    JobQueue queue{nullptr, &sink, false};
    QEventLoop loop;
    QList<int> statuses;
    int finished = 0;
};

TEST_F(JobQueueTest, JobsRunOneAfterAnotherInTheEventLoop)
{
    writeFile(at("in.txt"), "copied\n");
    queue.append(QStringLiteral("Job 1"), root, {"sh", "-c", "echo one; echo two"});
    queue.append(QStringLiteral("Job 2"), root, {"pcopy", at("in.txt"), at("out.txt")});
    queue.append(QStringLiteral("Job 3"), root, {"sh", "-c", "echo fail >&2; exit 4"});
    queue.append(QStringLiteral("Job 4"), root, {"no-such-program-atrium"});
    queue.append(QStringLiteral("Job 5"), root, {"pcopy", at("missing.txt"), at("never.txt")});
    queue.append(QStringLiteral("Job 6"), root, {"pwd"});
    run();
    EXPECT_EQ(finished, 1);
    // Six jobs leave five statuses: 0 for job 1, 4 for job 3, 1 for the program that can't start,
    // 1 for the failed copy and 0 for pwd. A failing job does not stop those after it.
    EXPECT_EQ(statuses, (QList<int>{0, 4, 1, 1, 0})) << "a successful copy reports nothing";
    EXPECT_EQ(sink.lines, (QStringList{"Job 1\n", "one\n", "two\n", "Job 2\n", "Job 3\n", "fail\n", "Job 4\n",
                                       "Can't start process no-such-program-atrium\n", "Job 5\n", "Copy failed\n",
                                       "Job 6\n", QDir(root).canonicalPath() + "\n"}));
    QFile copy(at("out.txt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("copied\n"));
    EXPECT_FALSE(queue.isBusy());
}

TEST_F(JobQueueTest, CopiesAndAnEmptyListFinishWithinStart)
{
    // No event loop runs in this test, so the completion signal must arrive before start()
    // returns.
    queue.start();
    EXPECT_EQ(finished, 1) << "an empty list is done at once";
    writeFile(at("a.txt"), "a");
    for (const char *target : {"b.txt", "c.txt", "d.txt"})
        queue.append(QStringLiteral("copy"), root, {"pcopy", at("a.txt"), at(target)});
    queue.start();
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(QFile::exists(at("d.txt")));
}

TEST_F(JobQueueTest, CommandLinesEnvironmentAndLastLines)
{
    queue.setShowCommandLines(true);
    QDir().mkpath(at("work"));
    queue.append(QStringLiteral("Env"), at("work"), {"sh", "-c", "echo $ATRIUM_JOB"},
                 {"ATRIUM_JOB=7", "PATH=/usr/bin:/bin"});
    // Unfinished lines of both streams come out at the end, the error stream's first.
    queue.append(QStringLiteral("Tail"), at("work"), {"sh", "-c", "printf out; printf err >&2"});
    run();
    // The command line is joined with blanks and shown unquoted and unexpanded; the shell itself
    // turns $ATRIUM_JOB into 7.
    EXPECT_EQ(sink.lines, (QStringList{"Env\n", "cd " + QDir(at("work")).canonicalPath() + "\n",
                                       "sh -c echo $ATRIUM_JOB\n", "7\n", "Tail\n",
                                       "cd " + QDir(at("work")).canonicalPath() + "\n",
                                       "sh -c printf out; printf err >&2\n", "err\n", "out\n"}));
    // The job's variables reach the child process and leave the test's own environment alone.
    EXPECT_TRUE(qgetenv("ATRIUM_JOB").isEmpty());
}

TEST_F(JobQueueTest, KillEndsTheRunningJobAndDropsTheRest)
{
    queue.append(QStringLiteral("Long"), root, {"sleep", "30"});
    queue.append(QStringLiteral("Never"), root, {"touch", at("never.txt")});
    queue.start();
    EXPECT_TRUE(queue.isBusy());
    // A zero timer fires once the loop runs, after start() has launched the sleep.
    QTimer::singleShot(0, &queue, &JobQueue::kill);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(finished, 1);
    // The killed job reports -1 and the dropped one reports no status.
    EXPECT_EQ(statuses, QList<int>{-1});
    EXPECT_FALSE(QFile::exists(at("never.txt")));
    EXPECT_FALSE(queue.isBusy());
}

} // namespace

/*
 * Runs real child processes, mostly small shell scripts, through a class that starts them, splits
 * their output into lines and reports how they ended. A run takes one of two paths: start waits
 * for the end, or it returns at once and the caller polls until the child is done. Many tests take
 * both and expect the same result. Children run in process groups of their own, and the later
 * tests check that kills and signals reach whole groups. Where a terminal matters, a helper
 * program runs on a pseudo-terminal.
 */
#include "base/Process.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Collects the lines that the base class hands over, with one list per stream. The order between
// the two streams is not recorded.
class LineProcess : public Process
{
public:
    std::vector<std::string> out;
    std::vector<std::string> err;

protected:
    void outputLine(bool isStandardOutput, const char *line) override
    {
        (isStandardOutput ? out : err).push_back(line);
    }
};

// The list is returned by value and kept in a variable by the callers, because start takes it by
// reference and removes redirections from it.
QList<QByteArray> shell(const char *script)
{
    return {"sh", "-c", script};
}

// Drives a capture-without-wait run to its end; -2 when it does not end in time.
int pollToEnd(Process &process, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    int status = -2;
    // Polling returns true while the child runs, and false once it has ended and its status has
    // been stored. The time limit is checked between polls.
    while (process.pollOutput(status)) {
        if (timer.elapsed() > timeoutMs)
            return -2;
    }
    return status;
}

// Gone, or a zombie waiting for its new parent to reap it; false when it still runs after
// ten seconds.
bool processEnds(pid_t pid)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        // The system removes this file once the process has been reaped, so failing to open it
        // counts as gone.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        // The line looks like "123 (sh) S 1 ...". The name in parentheses may itself hold spaces
        // or a parenthesis, so the search runs from the end; the state letter stands two places
        // after the last one.
        const qsizetype close = text.lastIndexOf(')');
        if (close > 0 && text.mid(close + 2, 1) == "Z")
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Starts a shell that leaves a grandchild sleeping and reports its id; the grandchild's id, or 0
// when the start or the report failed.
pid_t startWithSleepingGrandchild(LineProcess &process)
{
    // The script prints the id of its background child and then waits for it, so that both
    // processes are alive when this function returns.
    QList<QByteArray> arguments = shell("sleep 60 & echo $!; wait");
    if (process.start(arguments, false, nullptr, true) != 0)
        return 0;
    int status = -2;
    QElapsedTimer timer;
    timer.start();
    while (process.out.empty() && timer.elapsed() < 10000) {
        // A shell that ends this early has not produced the situation the test needs.
        if (!process.pollOutput(status))
            return 0;
    }
    return process.out.size() == 1 ? pid_t(std::stoi(process.out[0])) : 0;
}

// Expects the process to end, and ends it by force when it does not, so no test leaves it behind.
void expectEnds(pid_t pid)
{
    const bool ended = processEnds(pid);
    EXPECT_TRUE(ended);
    if (!ended)
        ::kill(pid, SIGKILL);
}

// The test helper run in a new session on a pseudo-terminal of its own, as from a shell: the
// helper's group is the terminal's foreground group.
class TerminalRun
{
public:
    explicit TerminalRun(const char *mode)
    {
        // In the child this returns 0, with the new terminal as its standard input, output and
        // error.
        pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        // If the helper cannot be run, the forked copy must leave at once without running the test
        // program's own cleanup or going on with the tests.
        if (pid == 0) {
            ::execl(PROCESS_TEST_HELPER, PROCESS_TEST_HELPER, mode, static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    ~TerminalRun()
    {
        // A status of -1 means the helper has not been reaped. Once it has been, its id may belong
        // to another process and must not be signalled.
        if (pid > 0 && status == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            ::close(master);
    }
    // The destructor kills a process and closes a descriptor, so a copy would do both twice.
    TerminalRun(const TerminalRun &) = delete;
    TerminalRun &operator=(const TerminalRun &) = delete;

    bool started() const { return pid > 0 && master >= 0; }

    // What the helper has written once the text holds `until`, or when the helper has closed
    // the terminal or ten seconds have passed.
    std::string readUntil(const std::string &until)
    {
        QElapsedTimer timer;
        timer.start();
        while (output.find(until) == std::string::npos && timer.elapsed() < 10000) {
            // Waiting in slices of 100 ms lets the loop look at the ten-second limit even when the
            // helper writes nothing.
            pollfd wait{master, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            char chunk[256];
            const ssize_t got = ::read(master, chunk, sizeof chunk);
            // On Linux, reading the terminal fails once its other side has been closed, so an
            // error counts as the end of the output here.
            if (got <= 0)
                break;
            output.append(chunk, size_t(got));
        }
        // The text builds up over several calls, so this also holds what earlier calls read.
        return output;
    }

    // The helper's wait status, or -1 when it has not ended within ten seconds.
    int waitForEnd()
    {
        QElapsedTimer timer;
        timer.start();
        while (status == -1 && timer.elapsed() < 10000) {
            int waitStatus = 0;
            // Asks without blocking, so a helper that hangs cannot hold up the test beyond the
            // limit.
            if (::waitpid(pid, &waitStatus, WNOHANG) == pid)
                status = waitStatus;
            else
                QThread::msleep(10);
        }
        return status;
    }

    pid_t pid = -1;
    int master = -1;
    // The raw wait status, to be read with the system's macros. Real values are not negative, so
    // -1 can stand for "not reaped yet".
    int status = -1;
    std::string output;
};

QByteArray readFile(const QString &name)
{
    QFile file(name);
    // The marker tells a missing file from an empty one in a failed comparison.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

TEST(ProcessTest, ExitStatusIsSignedEightBitOrMinusOneForSignal)
{
    const struct
    {
        const char *script;
        int status;
    } cases[] = {
        {"exit 0", 0},       {"exit 3", 3},      {"exit 127", 127},
        {"exit 128", -128},  {"exit 255", -1},   {"kill -TERM $$", -1},
        {"kill -KILL $$", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        {
            LineProcess process;
            QList<QByteArray> arguments = shell(c.script);
            EXPECT_EQ(process.start(arguments, true, nullptr, true), c.status);
            EXPECT_FALSE(process.isRunning());
        }
        {
            LineProcess process;
            QList<QByteArray> arguments = shell(c.script);
            EXPECT_EQ(process.start(arguments, true, nullptr, false), c.status);
        }
        {
            LineProcess process;
            QList<QByteArray> arguments = shell(c.script);
            // Without waiting, 0 means that the child was started; its real status comes from
            // polling.
            ASSERT_EQ(process.start(arguments, false, nullptr, true), 0);
            EXPECT_EQ(pollToEnd(process), c.status);
        }
    }
}

TEST(ProcessTest, SplitsLinesAtLfCrAndCrLf)
{
    const struct
    {
        const char *script;
        std::vector<std::string> out;
        std::vector<std::string> err;
    } cases[] = {
        {"printf 'abc\\r\\ndef\\n'", {"abc", "def"}, {}},
        // A lone CR ends a line without taking the byte after it.
        {"printf 'a\\rb\\n'", {"a", "b"}, {}},
        {"printf 'a\\r\\r\\nb\\n'", {"a", "", "b"}, {}},
        {"printf 'x\\ntail'", {"x", "tail"}, {}},
        // Output without any line end still arrives when the child ends.
        {"printf 'only'", {"only"}, {}},
        {"printf 'ends with cr\\r'", {"ends with cr"}, {}},
        {"printf '\\n\\n'", {"", ""}, {}},
        {"printf ''", {}, {}},
        {"printf 'o1\\n'; printf 'e1\\ne2' >&2", {"o1"}, {"e1", "e2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        // Both ways of running must split the same output alike.
        for (bool wait : {true, false}) {
            SCOPED_TRACE(wait ? "waiting" : "polled");
            LineProcess process;
            QList<QByteArray> arguments = shell(c.script);
            const int started = process.start(arguments, wait, nullptr, true);
            ASSERT_EQ(started, 0);
            if (!wait) {
                ASSERT_EQ(pollToEnd(process), 0);
            }
            EXPECT_EQ(process.out, c.out);
            EXPECT_EQ(process.err, c.err);
        }
    }
}

TEST(ProcessTest, CrLfSplitBetweenReadsGivesOneLineEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath("go"));
    // The pipe holds the child between its CR and its LF until the test writes, so the two bytes
    // are sure to arrive in separate reads.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    LineProcess process;
    // The second "sh" fills $0 and the pipe's name becomes $1, so the path needs no quoting inside
    // the script.
    QList<QByteArray> arguments = {"sh", "-c", "printf 'a\\r'; read x < \"$1\"; printf '\\nb\\n'",
                                   "sh", fifo};
    ASSERT_EQ(process.start(arguments, false, nullptr, true), 0);
    int status = -2;
    QElapsedTimer timer;
    timer.start();
    // The CR alone already ends the first line.
    while (process.out.empty() && timer.elapsed() < 10000)
        ASSERT_TRUE(process.pollOutput(status));
    ASSERT_EQ(process.out, std::vector<std::string>{"a"});
    {
        QFile go(QString::fromLocal8Bit(fifo));
        // Opening a named pipe for writing blocks until a reader has opened it, and the child does
        // that right after its first output.
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
        go.write("\n");
    }
    EXPECT_EQ(pollToEnd(process), 0);
    // The late LF belongs to the CR already handled; counted alone, it would add an empty line
    // between the two.
    EXPECT_EQ(process.out, (std::vector<std::string>{"a", "b"}));
}

TEST(ProcessTest, EveryRedirectionTokenSendsItsStreamToTheFile)
{
    const struct
    {
        const char *token;
        QByteArray file;
        std::vector<std::string> out;
        std::vector<std::string> err;
    } cases[] = {
        {">", "out1\n", {}, {"err"}},
        {"1>", "out1\n", {}, {"err"}},
        {">>", "old\nout1\n", {}, {"err"}},
        {"1>>", "old\nout1\n", {}, {"err"}},
        {"2>", "err\n", {"out1"}, {}},
        {"2>>", "old\nerr\n", {"out1"}, {}},
        {"&>", "out1\nerr\n", {}, {}},
        {"&>>", "old\nout1\nerr\n", {}, {}},
    };
    // "$#" shows that the child sees exactly one argument after its name.
    const QByteArray script = "echo \"out$#\"; echo err >&2";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("f.txt"), "old\n");
        LineProcess process;
        // The name is relative: it resolves in the working directory.
        QList<QByteArray> arguments = {"sh", "-c", script, "sh", "a", c.token, "f.txt"};
        const QByteArray directory = QFile::encodeName(dir.path());
        EXPECT_EQ(process.start(arguments, true, directory.constData(), true), 0);
        // The token and its file name are gone from the caller's own list as well.
        EXPECT_EQ(arguments, (QList<QByteArray>{"sh", "-c", script, "sh", "a"}));
        EXPECT_EQ(readFile(dir.filePath("f.txt")), c.file);
        EXPECT_EQ(process.out, c.out);
        EXPECT_EQ(process.err, c.err);
    }
}

TEST(ProcessTest, RedirectionScanRules)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray directory = QFile::encodeName(dir.path());
    const char *script = "echo out; echo err >&2";

    {
        SCOPED_TRACE("second file for the same stream is never touched");
        writeFile(dir.filePath("b"), "keep");
        LineProcess process;
        // The first file named for a stream wins. The second is not even opened, or its old
        // content would be lost.
        QList<QByteArray> arguments = {"sh", "-c", script, ">", "a", ">", "b"};
        EXPECT_EQ(process.start(arguments, true, directory.constData(), true), 0);
        EXPECT_EQ(readFile(dir.filePath("a")), "out\n");
        EXPECT_EQ(readFile(dir.filePath("b")), "keep");
    }
    {
        SCOPED_TRACE("&> after > is skipped");
        LineProcess process;
        // Standard output already has its file, so the token for both streams is passed over as a
        // whole, and standard error stays captured instead of going to "all".
        QList<QByteArray> arguments = {"sh", "-c", script, ">", "o", "&>", "all"};
        EXPECT_EQ(process.start(arguments, true, directory.constData(), true), 0);
        EXPECT_EQ(readFile(dir.filePath("o")), "out\n");
        EXPECT_FALSE(QFile::exists(dir.filePath("all")));
        EXPECT_EQ(process.err, std::vector<std::string>{"err"});
    }
    {
        SCOPED_TRACE("2>> then >");
        writeFile(dir.filePath("err.log"), "old\n");
        LineProcess process;
        QList<QByteArray> arguments = {"sh", "-c", script, "2>>", "err.log", ">", "out.txt"};
        EXPECT_EQ(process.start(arguments, true, directory.constData(), true), 0);
        EXPECT_EQ(readFile(dir.filePath("err.log")), "old\nerr\n");
        EXPECT_EQ(readFile(dir.filePath("out.txt")), "out\n");
        EXPECT_TRUE(process.out.empty());
        EXPECT_TRUE(process.err.empty());
    }
    {
        SCOPED_TRACE("a token without a file name opens nothing");
        LineProcess process;
        QList<QByteArray> arguments = {"sh", "-c", "echo \"$1\"", "sh", "x", ">"};
        EXPECT_EQ(process.start(arguments, true, directory.constData(), true), 0);
        // The lone token is still taken out of the list, so six entries become five.
        EXPECT_EQ(arguments.size(), 5);
        EXPECT_EQ(process.out, std::vector<std::string>{"x"});
    }
    {
        SCOPED_TRACE("a token joined to its name is an ordinary argument");
        LineProcess process;
        QList<QByteArray> arguments = {"sh", "-c", "echo \"$1\"", "sh", ">joined"};
        EXPECT_EQ(process.start(arguments, true, directory.constData(), true), 0);
        EXPECT_EQ(process.out, std::vector<std::string>{">joined"});
        EXPECT_FALSE(QFile::exists(dir.filePath("joined")));
    }
    {
        SCOPED_TRACE("a file that cannot be opened leaves the stream captured");
        LineProcess process;
        QList<QByteArray> arguments = {"sh", "-c", script, ">", "missing/dir/f"};
        // The child runs all the same: 0 is its own exit status, not a report about the file.
        EXPECT_EQ(process.start(arguments, true, directory.constData(), true), 0);
        EXPECT_EQ(process.out, std::vector<std::string>{"out"});
    }
    {
        SCOPED_TRACE("without capture the child writes into the file itself");
        LineProcess process;
        QList<QByteArray> arguments = {"sh", "-c", script, "&>", "direct"};
        EXPECT_EQ(process.start(arguments, false, directory.constData(), false), 0);
        // The child was started without waiting, so the file may be incomplete until it has ended.
        if (process.isRunning()) {
            EXPECT_GT(process.wait(), 0);
        }
        EXPECT_EQ(readFile(dir.filePath("direct")), "out\nerr\n");
    }
    {
        SCOPED_TRACE("a list that is only redirections starts nothing");
        LineProcess process;
        // Removing the redirection leaves no program to run. The list must therefore be checked
        // again after the scan, not just at the start.
        QList<QByteArray> arguments = {">", "nothing"};
        EXPECT_EQ(process.start(arguments, true, directory.constData(), true), -1);
        EXPECT_EQ(process.processId(), 0);
    }
}

TEST(ProcessTest, EmptyArgumentListStartsNothing)
{
    LineProcess process;
    QList<QByteArray> arguments;
    EXPECT_EQ(process.start(arguments, true, nullptr, true), -1);
    EXPECT_EQ(process.processId(), 0);
}

TEST(ProcessTest, LongOutputArrivesComplete)
{
    const int lines = 400000; // 17 bytes a line: about 6.8 MB
    // This is far more than a pipe holds, so the child stalls unless its output is read while it
    // runs. The final part must not be lost when the child ends before everything has been read.
    const QByteArray script = "yes 0123456789abcdef | head -n " + QByteArray::number(lines);
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "waiting" : "polled");
        LineProcess process;
        QList<QByteArray> arguments = {"sh", "-c", script};
        ASSERT_EQ(process.start(arguments, wait, nullptr, true), 0);
        if (!wait) {
            ASSERT_EQ(pollToEnd(process, 30000), 0);
        }
        ASSERT_EQ(process.out.size(), size_t(lines));
        // Wrong lines are counted and checked once, so a failure does not print hundreds of
        // thousands of messages.
        size_t wrong = 0;
        for (const std::string &line : process.out)
            wrong += line != "0123456789abcdef";
        EXPECT_EQ(wrong, 0u);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LineProcess process;
    QList<QByteArray> arguments = {"sh", "-c", script, ">", QFile::encodeName(dir.filePath("big"))};
    ASSERT_EQ(process.start(arguments, true, nullptr, true), 0);
    // The size must fit to the byte: 400000 lines of 17 bytes.
    EXPECT_EQ(QFileInfo(dir.filePath("big")).size(), qint64(lines) * 17);
}

TEST(ProcessTest, LongLineWithoutLineEndArrivesWhole)
{
    LineProcess process;
    // With no line end in three million bytes, the text has to be gathered over many reads and
    // handed over once, when the output ends.
    QList<QByteArray> arguments = shell("head -c 3000000 /dev/zero | tr '\\0' 'x'");
    ASSERT_EQ(process.start(arguments, true, nullptr, true), 0);
    ASSERT_EQ(process.out.size(), 1u);
    EXPECT_EQ(process.out[0], std::string(3000000, 'x'));
}

TEST(ProcessTest, FailedExecIsReportedInEveryMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray notExecutable = QFile::encodeName(dir.filePath("plain"));
    // The file has a script's first line but no execute permission, so it exists and still cannot
    // be run.
    writeFile(dir.filePath("plain"), "#!/bin/sh\nexit 0\n");
    const QByteArray programs[] = {"/nonexistent/program", "no-such-program-on-path",
                                   notExecutable};
    for (const QByteArray &program : programs) {
        SCOPED_TRACE(program.constData());
        // The two low bits give the four combinations: bit 0 for waiting, bit 1 for capture. Mode
        // 2, for example, captures without waiting.
        for (int mode = 0; mode < 4; ++mode) {
            const bool wait = mode & 1;
            const bool capture = mode & 2;
            SCOPED_TRACE(mode);
            LineProcess process;
            QList<QByteArray> arguments = {program, "arg"};
            // The program fails to load in the child, after the fork, yet start must already
            // report this, even when it does not wait.
            EXPECT_EQ(process.start(arguments, wait, nullptr, capture), -1);
            EXPECT_FALSE(process.isRunning());
            // Set to 0 beforehand, so the -1 below must have been stored by the poll.
            int status = 0;
            EXPECT_FALSE(process.pollOutput(status));
            EXPECT_EQ(status, -1);
        }
    }
}

TEST(ProcessTest, WorkingDirectoryIsTheChildsCurrentDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "pwd -P" prints the path with symbolic links resolved, so the expected path needs the same
    // treatment.
    const QString canonical = QDir(dir.path()).canonicalPath();
    const QByteArray directory = QFile::encodeName(canonical);
    LineProcess process;
    QList<QByteArray> arguments = {"pwd", "-P"};
    EXPECT_EQ(process.start(arguments, true, directory.constData(), true), 0);
    EXPECT_EQ(process.out, std::vector<std::string>{directory.toStdString()});
}

TEST(ProcessTest, KillReachesTheChildsOwnChildren)
{
    LineProcess process;
    // The kill must end the grandchild too.
    const pid_t grandchild = startWithSleepingGrandchild(process);
    ASSERT_GT(grandchild, 0);
    // The child leads its own group and the grandchild belongs to it. That is what lets one kill
    // reach both.
    ASSERT_EQ(::getpgid(grandchild), process.processId());

    process.kill();
    // The shell was ended by a signal, which gives -1.
    EXPECT_EQ(pollToEnd(process), -1);
    EXPECT_FALSE(process.isRunning());
    expectEnds(grandchild);
}

TEST(ProcessTest, CapturedChildReadsNothingRatherThanTheTerminal)
{
    TerminalRun run("read");
    ASSERT_TRUE(run.started());
    // Reading the terminal from a background group would stop the child, and the helper's
    // waiting start with it.
    const std::string output = run.readUntil("status");
    // Empty brackets show that the child met the end of its input at once. The status that follows
    // shows that the waiting start came back.
    EXPECT_NE(output.find("read:[]"), std::string::npos) << output;
    EXPECT_NE(output.find("status 0"), std::string::npos) << output;
    const int status = run.waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

TEST(ProcessTest, CapturedChildReadsTheInputItIsGiven)
{
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    // Six bytes fit in the pipe's buffer, so writing before there is a reader does not block.
    ASSERT_EQ(::write(input[1], "given\n", 6), 6);
    ::close(input[1]);
    LineProcess process;
    // Must be set before the start. The test keeps ownership of the descriptor and closes it after
    // the run.
    process.setStandardInput(input[0]);
    QList<QByteArray> arguments = shell("read line; echo \"[$line]\"");
    EXPECT_EQ(process.start(arguments, true, nullptr, true), 0);
    ::close(input[0]);
    EXPECT_EQ(process.out, std::vector<std::string>{"[given]"});
}

TEST(ProcessTest, SignalsThatEndTheParentReachTheChildGroups)
{
    const struct
    {
        const char *name;
        int signal;
        bool fromTerminal;
    } cases[] = {
        {"Ctrl-C at the terminal", SIGINT, true},
        {"SIGTERM", SIGTERM, false},
        {"SIGHUP", SIGHUP, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRun run("hold");
        ASSERT_TRUE(run.started());
        const std::string output = run.readUntil("\n");
        int child = 0;
        int grandchild = 0;
        // The helper prints two process ids on one line: its child and that child's own child.
        ASSERT_EQ(std::sscanf(output.c_str(), "%d %d", &child, &grandchild), 2) << output;
        ASSERT_EQ(::getpgid(grandchild), child);

        // The terminal turns the byte 3 into SIGINT for its foreground group. The child has a
        // group of its own and does not get it, so the helper has to pass the signal on.
        if (c.fromTerminal)
            ASSERT_EQ(::write(run.master, "\x03", 1), 1);
        else
            ASSERT_EQ(::kill(run.pid, c.signal), 0);
        const int status = run.waitForEnd();
        // The helper must itself end by the same signal. A normal exit would hide from its parent
        // why it ended.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << run.readUntil("ended");
        const bool ended = processEnds(child) && processEnds(grandchild);
        EXPECT_TRUE(ended);
        // The negative id addresses the whole group, so the grandchild goes too.
        if (!ended)
            ::kill(-child, SIGKILL);
    }
}

TEST(ProcessTest, RunningChildIsKilledAndReapedWhenItsObjectGoesOrStartsAgain)
{
    for (const bool startAgain : {false, true}) {
        SCOPED_TRACE(startAgain ? "started again" : "destroyed");
        pid_t child = 0;
        pid_t grandchild = 0;
        {
            LineProcess process;
            grandchild = startWithSleepingGrandchild(process);
            ASSERT_GT(grandchild, 0);
            // Noted now, because the object forgets this child when it is destroyed or started
            // again.
            child = process.processId();
            if (startAgain) {
                QList<QByteArray> next = shell("echo next");
                process.out.clear();
                // Starting again must first kill and reap the child that still runs; the list was
                // cleared, so only the new run's line may be in it.
                EXPECT_EQ(process.start(next, true, nullptr, true), 0);
                EXPECT_EQ(process.out, std::vector<std::string>{"next"});
            }
        }
        // Reaped: the id is no longer a child of ours.
        EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1);
        // This error says that no such child is left. A result of 0 would mean that it still runs,
        // and its own id that it had ended without being reaped before.
        EXPECT_EQ(errno, ECHILD);
        // The grandchild is not ours to reap, so it is watched through the process table instead.
        expectEnds(grandchild);
    }
}

TEST(ProcessTest, KillAndWaitDoNothingOnceTheChildIsReaped)
{
    LineProcess process;
    QList<QByteArray> arguments = shell("exit 0");
    ASSERT_EQ(process.start(arguments, true, nullptr, true), 0);
    EXPECT_FALSE(process.isRunning());
    // After reaping, the id may be given to another process, so a late kill must send nothing.
    process.kill();
    EXPECT_EQ(process.wait(), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessTest, ObjectCanBeStartedAgainWithFreshLineBuffers)
{
    LineProcess process;
    QList<QByteArray> first = shell("printf 'one\\nunfinished'");
    ASSERT_EQ(process.start(first, true, nullptr, true), 0);
    QList<QByteArray> second = shell("printf 'two\\n'; exit 5");
    ASSERT_EQ(process.start(second, true, nullptr, true), 5);
    // The unfinished line is delivered when the first run ends. Left in the buffer, it would have
    // joined the next run's output as "unfinishedtwo".
    EXPECT_EQ(process.out, (std::vector<std::string>{"one", "unfinished", "two"}));
}

TEST(ProcessTest, ProcessSetWaitsForSeveralChildren)
{
    LineProcess a;
    LineProcess b;
    LineProcess c;
    // The set has room for two. Adding returns how many it holds, so the refused third leaves the
    // answer at 2.
    ProcessSet set(2);
    EXPECT_EQ(set.add(&a), 1);
    EXPECT_EQ(set.add(&b), 2);
    EXPECT_EQ(set.add(&c), 2); // full

    QList<QByteArray> first = shell("echo a1; echo a2");
    QList<QByteArray> second = shell("echo b1 >&2; exit 2");
    ASSERT_EQ(a.start(first, false, nullptr, true), 0);
    ASSERT_EQ(b.start(second, false, nullptr, true), 0);
    bool aRuns = true;
    bool bRuns = true;
    int aStatus = -2;
    int bStatus = -2;
    QElapsedTimer timer;
    timer.start();
    while ((aRuns || bRuns) && timer.elapsed() < 10000) {
        // Waits for at most a second, so the loop comes back to its own limit even when nothing
        // happens. Reading and reaping are left to the polls below.
        set.wait(1000);
        // A child that has ended is not polled again, and its status stays as stored.
        if (aRuns)
            aRuns = a.pollOutput(aStatus);
        if (bRuns)
            bRuns = b.pollOutput(bStatus);
    }
    EXPECT_EQ(aStatus, 0);
    EXPECT_EQ(bStatus, 2);
    EXPECT_EQ(a.out, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(b.err, std::vector<std::string>{"b1"});
}

TEST(ProcessTest, CurrentProcessIdIsOurs)
{
    EXPECT_EQ(Process::currentProcessId(), int(::getpid()));
}

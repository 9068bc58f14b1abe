/*
 * Checks the trace log's level mask, destinations, time columns, configuration and Qt message
 * handler. In a typical case a child started by EXPECT_EXIT chooses a destination, writes a few
 * lines and exits; the parent then reads the file from the fixture's temporary folder and compares
 * it. Values seen only inside the child, such as the length traceLog returns, come back through
 * its exit code. Settings made in the child, including environment variables and a redirected
 * standard output, end with it.
 */
#include "base/TraceLog.h"

#include "base/Encoding.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The log chooses its destination once per run, so every case that writes runs in a child
// process of its own.

namespace {

class TraceLogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Encoded the way Qt encodes file names for the system, since the result goes to C-style calls
    // such as open.
    std::string path(const char *name) const { return QFile::encodeName(dir.filePath(name)).toStdString(); }

    // The marker text keeps a file that was never created apart from one that exists but is empty.
    static QByteArray contents(const std::string &file)
    {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

// Replaces descriptor 1 for the rest of the process, so call it only in a child. Truncating lets
// several children reuse one file. On failure the child leaves with code 3, which fails the
// expected exit code of 0.
void redirectStdout(const std::string &file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 1) < 0)
        std::_Exit(3);
    ::close(fd);
}

} // namespace

TEST(TraceLevel, KeepsTheLowestBitsWithoutOverflow)
{
    // A level turns on its own bit and those below it: level 2 gives binary 111, which is 7. From
    // 31 upwards the mask is full, where a plain 32-bit shift by level + 1 would be undefined, and
    // negative levels give no bits.
    struct Case { int level; quint32 mask; };
    const Case cases[] = {
        {-1, 0}, {0, 1}, {1, 3}, {2, 7}, {30, 0x7FFFFFFFu}, {31, 0xFFFFFFFFu},
        {32, 0xFFFFFFFFu}, {INT_MAX, 0xFFFFFFFFu}, {-2, 0}, {INT_MIN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        setTraceLevel(c.level);
        EXPECT_EQ(traceMask, c.mask);
    }
    // The mask is global to the process, and children forked later inherit it, so it is put back
    // to zero.
    setTraceMask(0);
}

TEST_F(TraceLogTest, WritesMessagesToTheNamedFile)
{
    const std::string log = path("trace.log");
    // std::exit flushes the C streams but does not destroy the fixture, so the child leaves the
    // temporary folder in place for the parent to read. The returned length counts the message
    // without its prefix: "no end" gives 6 although "error: no end" is written.
    EXPECT_EXIT(
        {
            setTraceLogFile(log.c_str());
            traceLog("warning", TraceLineEnd, "disk %s is %d%% full", "/dev/sda", 93);
            traceLog(nullptr, TraceLineEnd, "plain");
            // Text with conversions in it is an argument, never a format.
            traceLog("error", TraceLineEnd, "%s", "100%s %n %x");
            const int length = traceLog("error", 0, "no end");
            std::exit(length == 6 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(contents(log), "warning: disk /dev/sda is 93% full\nplain\nerror: 100%s %n %x\nerror: no end");
}

TEST_F(TraceLogTest, TimeColumnsShowMillisecondsSinceStartAndPreviousLine)
{
    // The elapsed column is padded to five characters, hence the four blanks or digits before the
    // last digit. With both columns on, groups 1 and 3 are the start times and 2 and 4 the elapsed
    // ones; with a single column, groups 1 and 2 belong to the first and second line.
    struct Case { const char *name; bool start; bool elapsed; const char *pattern; };
    const Case cases[] = {
        {"both", true, true, "^\\[(\\d+)ms ([ \\d]{4}\\d)ms\\] warning: first\n\\[(\\d+)ms ([ \\d]{4}\\d)ms\\] second\n$"},
        {"start", true, false, "^\\[(\\d+)ms\\] warning: first\n\\[(\\d+)ms\\] second\n$"},
        {"elapsed", false, true, "^\\[([ \\d]{4}\\d)ms\\] warning: first\n\\[([ \\d]{4}\\d)ms\\] second\n$"},
        {"none", false, false, "^warning: first\nsecond\n$"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = path(c.name);
        EXPECT_EXIT(
            {
                setTraceLogFile(log.c_str());
                if (c.start)
                    enableTraceTime();
                if (c.elapsed)
                    enableTraceElapsedTime();
                sleepMilliseconds(30);
                traceLog("warning", TraceLineEnd, "first");
                traceLog(nullptr, TraceLineEnd, "second");
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        const QString text = QString::fromLatin1(contents(log));
        const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(c.pattern)).match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        if (c.start) {
            // The start column only grows and includes the pause before the first line.
            EXPECT_GE(match.captured(1).toInt(), 30);
            EXPECT_LT(match.captured(1).toInt(), 10000);
            const int second = match.captured(c.elapsed ? 3 : 2).toInt();
            EXPECT_GE(second, match.captured(1).toInt());
        }
        if (c.elapsed && !c.start) {
            // The first line has no predecessor, so its elapsed time includes the 30 ms pause; the
            // second follows at once and must stay below that.
            EXPECT_GE(match.captured(1).trimmed().toInt(), 30);
            EXPECT_LT(match.captured(2).trimmed().toInt(), 30);
        }
        if (c.elapsed && c.start) {
            EXPECT_GE(match.captured(2).trimmed().toInt(), 30);
            EXPECT_LT(match.captured(4).trimmed().toInt(), 30);
        }
    }
}

TEST_F(TraceLogTest, EmptyMessageWritesNeitherPrefixNorLineEnd)
{
    const std::string log = path("empty.log");
    EXPECT_EXIT(
        {
            setTraceLogFile(log.c_str());
            enableTraceTime();
            const int a = traceLog("error", TraceLineEnd, "%s", "");
            const std::string emptyFormat;
            // Through a plain pointer, so the compiler does not check the empty format.
            const auto log = &traceLog;
            const int b = log("error", TraceLineEnd, emptyFormat.c_str());
            traceLog(nullptr, 0, "x");
            std::exit(a == 0 && b == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const QByteArray text = contents(log);
    // The pattern starts at the beginning of the file, so a time column, prefix or line end left
    // by either empty message would break the match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d+ms\\] x$")).match(QString::fromLatin1(text)).hasMatch())
        << text.toStdString();
}

TEST_F(TraceLogTest, StandardStreamsAndUnopenableFile)
{
    const std::string captured = path("stdout.txt");
    // The null entry sets no name at all and shows that standard output is the default.
    for (const char *name : {static_cast<const char *>(nullptr), "-", "stdout"}) {
        SCOPED_TRACE(name ? name : "(none)");
        EXPECT_EXIT(
            {
                redirectStdout(captured);
                if (name)
                    setTraceLogFile(name);
                traceLog("error", TraceLineEnd, "to standard output");
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(contents(captured), "error: to standard output\n");
    }

    // The last argument of EXPECT_EXIT is matched against the child's standard error, so no file
    // is needed here.
    EXPECT_EXIT(
        {
            setTraceLogFile("stderr");
            traceLog("warning", TraceLineEnd, "to standard error");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "warning: to standard error");

    // A destination that cannot be opened silences the log; a later name is not tried.
    const std::string later = path("later.log");
    // The first write fixes the destination, even when opening it fails. The call still returns
    // the message length, 4 for "lost", so callers cannot tell from it that nothing was written.
    EXPECT_EXIT(
        {
            redirectStdout(captured);
            const std::string bad = dir.path().toStdString() + "/no/such/folder/trace.log";
            setTraceLogFile(bad.c_str());
            const int length = traceLog("error", TraceLineEnd, "lost");
            setTraceLogFile(later.c_str());
            traceLog("error", TraceLineEnd, "lost too");
            std::exit(length == 4 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // An empty file, not the missing marker, shows that standard output was redirected and that
    // the log did not fall back to it.
    EXPECT_EQ(contents(captured), "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(later)));
}

TEST_F(TraceLogTest, ConfigurationFromOptionsAndEnvironment)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        const char *logFile;  // ATRIUM_LOG_FILE, relative to the folder
        const char *logLevel; // ATRIUM_LOG_LEVEL
        const char *expectedFile;
        const char *expectedMask;
    };
    // The -log-level option goes through the level rule (1 gives mask 3), while -log-flags sets
    // the mask directly. The environment level counts only when the environment also names a file,
    // and then overrides the options: flags 5 with level "0" ends as 1. Numbers too large to
    // represent still give a full mask, and text that is no number leaves the options' mask in
    // place.
    const Case cases[] = {
        {"level unset keeps options", {"-log-level", "1"}, "env.log", nullptr, "env.log", "00000003"},
        {"level above 30", {}, "env.log", "40", "env.log", "ffffffff"},
        {"level 30", {}, "env.log", "30", "env.log", "7fffffff"},
        {"huge level", {}, "env.log", "99999999999999999999", "env.log", "ffffffff"},
        {"negative level", {"-log-flags", "6"}, "env.log", "-7", "env.log", "00000000"},
        {"text level ignored", {"-log-flags", "6"}, "env.log", "two", "env.log", "00000006"},
        {"level without file ignored", {"-log", "opt.log", "-log-level", "2"}, nullptr, "0", "opt.log", "00000007"},
        {"environment wins", {"-log", "opt.log", "-log-flags", "5"}, "env.log", "0", "env.log", "00000001"},
        {"value missing", {"-log", "opt.log", "-log-level"}, nullptr, nullptr, "opt.log", "00000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy in which names ending in .log become full paths, so the child writes
        // inside the temporary folder.
        std::vector<std::string> arguments = c.arguments;
        for (std::string &a : arguments) {
            if (a.ends_with(".log"))
                a = path(a.c_str());
        }
        // Rows share these two names, so a file left by an earlier row could otherwise be read as
        // this row's result.
        QFile::remove(dir.filePath("env.log"));
        QFile::remove(dir.filePath("opt.log"));
        // Clearing both variables first keeps the caller's own environment out of the result. The
        // argument array holds options only, with no program name in front. The child then logs
        // its own mask as eight hex digits, so one file shows both the destination and the mask
        // chosen.
        EXPECT_EXIT(
            {
                unsetenv("ATRIUM_LOG_FILE");
                unsetenv("ATRIUM_LOG_LEVEL");
                if (c.logFile)
                    setenv("ATRIUM_LOG_FILE", path(c.logFile).c_str(), 1);
                if (c.logLevel)
                    setenv("ATRIUM_LOG_LEVEL", c.logLevel, 1);
                std::vector<const char *> argv;
                for (const std::string &a : arguments)
                    argv.push_back(a.c_str());
                configureTraceLog(int(argv.size()), argv.data());
                traceLog(nullptr, TraceLineEnd, "%08x", traceMask);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(contents(path(c.expectedFile)), QByteArray(c.expectedMask) + "\n");
    }
}

TEST_F(TraceLogTest, QtCriticalMessagesAreLoggedAsErrorsWhenBitZeroIsSet)
{
    const std::string log = path("qt.log");
    // The mask is consulted for each message, not when the handler is installed: 6 leaves bit zero
    // clear, so the second critical message stays out of the log. The warning is not logged either
    // and is looked for on standard error.
    EXPECT_EXIT(
        {
            setTraceLogFile(log.c_str());
            setTraceMask(1);
            installTraceMessageHandler();
            qCritical("critical %s", "one");
            qWarning("a warning goes on to Qt");
            setTraceMask(6);
            qCritical("masked");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "a warning goes on to Qt");
    EXPECT_EQ(contents(log), "error: critical one\n");
}

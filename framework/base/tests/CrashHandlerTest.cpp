/*
 * Tests crash dumps from both ends: writing them in a crashing process and pruning old ones. The
 * crash test starts a separate victim program for each case, since a real crash would end the test
 * itself, then compares its exit, the dump and the reporter's record with the table. The dump is
 * checked by a Python script that decodes it independently and prints one summary line. The
 * pruning tests make files with chosen sizes and modification times, run pruneCrashDumps in this
 * process and look at which files remain.
 */
#include "base/CrashHandler.h"


#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// An independent reader of the dump: it checks the header and walks the stream directory,
// then prints what it found for the test to compare.
const char *const dumpReader = R"PY(
import struct, sys
path, victim, overflow = sys.argv[1], sys.argv[2], sys.argv[3] == 'overflow'
data = open(path, 'rb').read()
def fail(message):
    print('bad: ' + message)
    sys.exit(1)
def read(form, offset):
    if offset < 0 or offset + struct.calcsize(form) > len(data):
        fail('read past the end at %d' % offset)
    return struct.unpack_from(form, data, offset)[0]
def text(rva):
    length = read('<I', rva)
    if rva + 4 + length > len(data):
        fail('string past the end')
    return data[rva + 4:rva + 4 + length].decode('utf-16-le')
signature, version, count, directory = struct.unpack_from('<IIII', data, 0)
if signature != 0x504d444d:
    fail('signature')
if version & 0xffff != 0xa793:
    fail('version')
streams = {}
for i in range(count):
    kind, size, rva = (read('<I', directory + 12 * i + k) for k in (0, 4, 8))
    if rva + size > len(data):
        fail('stream %d outside the file' % kind)
    streams[kind] = (size, rva)
for kind in (3, 4, 6, 7):
    if kind not in streams:
        fail('stream %d missing' % kind)
rva = streams[7][1]
if read('<H', rva) != 9 or read('<I', rva + 20) != 0x8201:
    fail('system info')
text(read('<I', rva + 24))
rva = streams[3][1]
if read('<I', rva) < 1:
    fail('no thread')
thread = rva + 4
tid = read('<I', thread)
stackStart, stackSize, stackRva = read('<Q', thread + 24), read('<I', thread + 32), read('<I', thread + 36)
contextSize, context = read('<I', thread + 40), read('<I', thread + 44)
if stackRva + stackSize > len(data):
    fail('stack outside the file')
if contextSize != 1232 or not read('<I', context + 0x30) & 0x100000:
    fail('context')
rsp, rip = read('<Q', context + 0x98), read('<Q', context + 0xf8)
# After an overflow the stack pointer may lie below the stack: the bytes then start where the
# stack does, just above it.
if overflow:
    if stackSize == 0 or not 0 <= stackStart - rsp <= 2 * 1024 * 1024:
        fail('no stack bytes near the stack pointer')
elif rsp != stackStart:
    fail('stack does not start at the stack pointer')
rva = streams[6][1]
if read('<I', rva) != tid or read('<I', rva + 164) != context:
    fail('exception thread')
code, address = read('<I', rva + 8), read('<Q', rva + 24)
rva = streams[4][1]
names, ripModule = [], ''
for i in range(read('<I', rva)):
    module = rva + 4 + 108 * i
    base, size, name = read('<Q', module), read('<I', module + 8), text(read('<I', module + 20))
    names.append(name)
    if base <= rip < base + size:
        ripModule = name
if address != 0 and abs(address - rsp) <= 65536:
    address = 'sp'
print('signal=%d address=%s tid=%d stack=%d victim=%d fault_in_victim=%d' % (
    code, address, tid, stackSize > 0, victim in names, ripModule == victim))
)PY";

// The output is the reader's summary line on success and the reason on failure, so a failed check
// can print it either way.
struct DumpReport
{
    bool ok = false;
    QString output;
};

// The reader holds an ordinary fault to a strict rule: the saved stack must start exactly at the
// stack pointer. After an overflow it may start up to 2 MiB above it. A nonzero fault address
// within 64 KiB of the stack pointer is printed as "sp", because the real number differs from run
// to run.
DumpReport readDump(const QString &dump, const QString &victim, bool overflow)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(dumpReader), dump, victim,
                  overflow ? QStringLiteral("overflow") : QStringLiteral("fault")});
    DumpReport report;
    // This also covers a python3 that cannot be started; errorString then says why.
    if (!python.waitForFinished(10000)) {
        report.output = python.errorString();
        return report;
    }
    // Error output is appended to the summary, so a Python traceback shows up in the failed
    // comparison instead of being lost.
    report.output = QString::fromUtf8(python.readAllStandardOutput()).trimmed()
        + QString::fromUtf8(python.readAllStandardError()).trimmed();
    // A failed check in the script prints "bad: ..." and exits with 1, which makes ok false.
    report.ok = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    return report;
}

QStringList dumpsIn(const QString &folder)
{
    QStringList dumps;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.dmp")}, QDir::Files);
    for (const QFileInfo &file : files)
        dumps << file.absoluteFilePath();
    return dumps;
}

// A stand-in reporter that records how it was started.
bool writeReporter(const QString &path, const QString &record)
{
    // In the cases with a handler of their own, nothing else creates the bin folder that holds the
    // reporter.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // Also records the signals blocked in the reporter: the crash must not pass its own on.
    script.write(QStringLiteral("#!/bin/sh\nblocked=$(sed -n 's/^SigBlk:[[:space:]]*//p' "
                                "/proc/$$/status)\n"
                                "printf '%s\\n' \"$blocked\" \"$#\" \"$0\" \"$@\" > '%1.new' && "
                                "mv '%1.new' '%1'\n")
                     .arg(record)
                     .toUtf8());
    // Closing flushes the buffered text, so the script is complete on disk before it is made
    // executable.
    script.close();
    return script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                 | QFileDevice::ExeOwner);
}

// The crashed program does not wait for its reporter, so the record appears some time later.
QStringList waitForRecord(const QString &record)
{
    QDeadlineTimer deadline(5000);
    // The script writes to a ".new" file and renames it, so once the record exists it is complete
    // and can be read at once. After 5 seconds without one the open below fails and the empty list
    // makes the comparison fail.
    while (!QFileInfo::exists(record) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class CrashHandlerTest : public ::testing::Test
{
protected:
    QTemporaryDir temporary;
};

// None passes an empty path, Script puts a working reporter at the path, and Missing passes a path
// where no file exists.
enum class Reporter { None, Script, Missing };

// One run of the victim: how it is started, how it should crash, and what should be left behind.
struct CrashCase
{
    const char *name;
    bool install; // through installCrashHandler rather than a CrashHandler of our own
    const char *how;
    Reporter reporter;
    // A plain file takes the place of the dumps folder, so no dump can be written into it.
    bool dumpsFolderIsAFile;
    bool crashExit; // ended by the signal itself
    // Compared only when crashExit is false.
    int exitCode;
    int signal; // 0: no dump expected
};

TEST_F(CrashHandlerTest, CrashWritesDumpAndHandsOver)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer owns the crash signals";
#endif
    const CrashCase cases[] = {
        {"null pointer", false, "segv", Reporter::None, false, false, 1, 11},
        {"null pointer with reporter", false, "segv", Reporter::Script, false, false, 1, 11},
        {"missing reporter", false, "segv", Reporter::Missing, false, false, 1, 11},
        {"abort", false, "abort", Reporter::None, false, false, 1, 6},
        {"second thread", false, "thread", Reporter::Script, false, false, 1, 11},
        {"unwritable dumps folder", false, "segv", Reporter::Script, true, true, 0, 0},
        {"no crash", false, "none", Reporter::Script, false, false, 0, 0},
        {"installed handler", true, "segv", Reporter::Script, false, false, 1, 11},
        {"installed handler, abort", true, "abort", Reporter::Script, false, false, 1, 6},
        {"installed handler, no crash", true, "none", Reporter::Script, false, false, 0, 0},
        {"stack overflow", false, "overflow", Reporter::Script, false, false, 1, 11},
        {"stack overflow in a thread started later", false, "thread-overflow", Reporter::Script,
         false, false, 1, 11},
        {"installed handler, stack overflow in a later thread", true, "thread-overflow",
         Reporter::Script, false, false, 1, 11},
    };
    // The reader looks for this path by exact comparison among the module names in the dump, so
    // links and relative parts have to be resolved first.
    const QString victim = QFileInfo(QStringLiteral(CRASH_VICTIM)).canonicalFilePath();
    int index = 0;
    for (const CrashCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered folder for each case keeps a dump or a late reporter record of one case out
        // of the checks of the next.
        const QString base = temporary.filePath(QString::number(index++));
        const QString installation = base + QStringLiteral("/installation");
        const QString userRoot = base + QStringLiteral("/user");
        const QString record = base + QStringLiteral("/record");
        QString dumps = base + QStringLiteral("/dumps");
        QString reporter;
        QStringList arguments;
        if (c.install) {
            dumps = userRoot + QStringLiteral("/dumps");
            // The victim is given the installation folder but not this path, so the installed
            // handler has to find bin/faultreport by itself. The dumps folder is not created here
            // either.
            reporter = installation + QStringLiteral("/bin/faultreport");
            arguments = {QStringLiteral("install"), dumps, installation};
            QDir().mkpath(installation + QStringLiteral("/bin"));
        } else {
            if (c.reporter != Reporter::None)
                reporter = base + QStringLiteral("/bin/faultreport");
            arguments = {QStringLiteral("handler"), dumps, reporter};
            ASSERT_TRUE(QDir().mkpath(base));
            if (c.dumpsFolderIsAFile) {
                QFile file(dumps);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            } else {
                ASSERT_TRUE(QDir().mkpath(dumps));
            }
        }
        if (c.reporter == Reporter::Script) {
            ASSERT_TRUE(writeReporter(reporter, record));
        }
        arguments << QString::fromLatin1(c.how);

        QProcess process;
        process.start(QStringLiteral(CRASH_VICTIM), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
        // Read while the victim is running, because QProcess gives 0 once it has ended. On Linux
        // the process id is also the thread id of the main thread, which is right for crashes
        // there.
        qint64 crashingThread = process.processId();
        ASSERT_TRUE(process.waitForFinished(10000)) << process.errorString().toStdString();
        const QByteArray printed = process.readAllStandardOutput().trimmed();
        // A victim that prints a number names the crashing thread itself, and that replaces the
        // main thread's id.
        if (!printed.isEmpty())
            crashingThread = printed.toLongLong();
        // With a dump written the victim leaves through a normal exit with code 1. When the dump
        // cannot be written, the signal itself must end the process.
        if (c.crashExit) {
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        } else {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), c.exitCode);
        }
        // Holds for the run without a crash too: installing the handler is enough to create the
        // folder.
        if (c.install) {
            EXPECT_TRUE(QFileInfo(dumps).isDir());
        }

        const QStringList written = c.dumpsFolderIsAFile ? QStringList() : dumpsIn(dumps);
        // Covers both the run without a crash and the one with an unusable dumps folder: with no
        // dump to hand over, the reporter must not have been started.
        if (c.signal == 0) {
            EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(' ')).toStdString();
            EXPECT_FALSE(QFileInfo::exists(record));
            continue;
        }
        ASSERT_EQ(written.size(), 1);
        // Matches "overflow" as well as "thread-overflow".
        const bool overflow = std::strstr(c.how, "overflow") != nullptr;
        const DumpReport report = readDump(written.first(), victim, overflow);
        EXPECT_TRUE(report.ok) << report.output.toStdString();
        // A null pointer fault happens in the victim's own code, while abort raises its signal
        // from a library, hence 1 or 0 for fault_in_victim. The arg calls fill the markers by
        // number and not by position, so the address comes last although it is printed second: an
        // overflow gives "signal=11 address=sp tid=...".
        const bool segv = c.signal == 11;
        // An overflow faults just below the stack pointer.
        const QString expected = QStringLiteral("signal=%1 address=%4 tid=%2 stack=1 victim=1 "
                                                "fault_in_victim=%3")
                                     .arg(c.signal)
                                     .arg(crashingThread)
                                     .arg(segv ? 1 : 0)
                                     .arg(overflow ? QStringLiteral("sp") : QStringLiteral("0"));
        EXPECT_EQ(report.output.toStdString(), expected.toStdString());

        if (c.reporter == Reporter::Script) {
            // The record has four lines: the blocked signal mask, the number of arguments, the
            // reporter's own path and its argument. So the mask must be all zeros and the dump's
            // path the single argument.
            const QStringList lines = waitForRecord(record);
            const QStringList expectedLines = {QStringLiteral("0000000000000000"),
                                               QStringLiteral("1"), reporter, written.first()};
            EXPECT_EQ(lines.join(QLatin1Char('|')).toStdString(),
                      expectedLines.join(QLatin1Char('|')).toStdString());
        }
    }
}

// One file to create before pruning and whether it should survive. The folder flag comes last with
// a default so that most rows can leave it out.
struct DumpFile
{
    const char *name;
    qint64 size;
    int daysAgo; // negative: in the future
    int secondsBeforeNoon; // orders files of one day
    bool kept;
    bool folder = false;
};

struct PruneCase
{
    const char *name;
    std::vector<DumpFile> files;
};

bool setModificationTime(const QString &path, const QDateTime &time)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // whole second.
    timespec times[2];
    times[0].tv_sec = time.toSecsSinceEpoch();
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

TEST_F(CrashHandlerTest, PruningKeepsRecentDumpsWithinSixteenMebibytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // The size cases need the oldest files to go until the rest fits: of 10, 10 and 10 MiB, two
    // still make 20, so one stays. In the one-byte case the names run against the ages, which
    // catches deletion by name. Fourteen days is the last age kept, and a date in the future is
    // removed. The 20 MiB notes.txt must neither be deleted nor push new.dmp out.
    const PruneCase cases[] = {
        {"three dumps of 10 MiB from today: the oldest two go",
         {{"a.dmp", 10 * mebibyte, 0, 300, false},
          {"b.dmp", 10 * mebibyte, 0, 200, false},
          {"c.dmp", 10 * mebibyte, 0, 100, true}}},
        {"exactly 16 MiB stays",
         {{"a.dmp", 8 * mebibyte, 0, 200, true}, {"b.dmp", 8 * mebibyte, 0, 100, true}}},
        {"one byte over 16 MiB takes the oldest",
         {{"b.dmp", 8 * mebibyte, 0, 200, false}, {"a.dmp", 8 * mebibyte + 1, 0, 100, true}}},
        {"age by calendar days",
         {{"fifteen.dmp", 1024, 15, 0, false},
          {"fourteen.dmp", 1024, 14, 0, true},
          {"tomorrow.dmp", 1024, -1, 0, false},
          {"today.dmp", 1024, 0, 0, true}}},
        {"only regular files named *.dmp are looked at",
         {{"notes.txt", 20 * mebibyte, 30, 0, true},
          {"old.dmp.txt", 1024, 30, 0, true},
          {"folder.dmp", 0, 30, 0, true, true},
          {"new.dmp", 1024, 0, 0, true}}},
    };
    const QString dumps = temporary.filePath(QStringLiteral("dumps"));
    const QDate today = QDate::currentDate();
    for (const PruneCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a folder that does not exist counts as success, so this also passes in the
        // first round.
        ASSERT_TRUE(QDir(dumps).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(dumps));
        for (const DumpFile &f : c.files) {
            const QString path = dumps + QLatin1Char('/') + QString::fromLatin1(f.name);
            if (f.folder) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                // The file object ends with this block, so the file is closed before its
                // modification time is set below.
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_TRUE(file.resize(f.size));
            }
            // Counting from noon keeps the offsets inside the intended day: 300 seconds gives
            // 11:55. In a morning run noon still lies ahead, yet today's files must be kept, so
            // age has to go by date and not by elapsed time.
            const QDateTime time = QDateTime(today.addDays(-f.daysAgo), QTime(12, 0))
                                       .addSecs(-f.secondsBeforeNoon);
            ASSERT_TRUE(setModificationTime(path, time));
        }
        pruneCrashDumps(dumps);
        for (const DumpFile &f : c.files) {
            SCOPED_TRACE(f.name);
            EXPECT_EQ(QFileInfo::exists(dumps + QLatin1Char('/') + QString::fromLatin1(f.name)),
                      f.kept);
        }
    }
}

TEST_F(CrashHandlerTest, PruningWithoutDumpsFolderMakesNothing)
{
    // The parent folder is missing too; pruning must cope with that and not create the path.
    const QString dumps = temporary.filePath(QStringLiteral("nobody/dumps"));
    pruneCrashDumps(dumps);
    EXPECT_FALSE(QFileInfo::exists(dumps));
}

} // namespace

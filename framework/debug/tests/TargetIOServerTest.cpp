/*
 * Plays the target program's part against a TargetIOServer: request blocks are laid out in a
 * sparse memory, served, and judged by the reply, the memory, the terminal text and the recorded
 * helper events. Requests enter by two routes, semihosting with an operation and a block address,
 * and debug I/O through one word that carries both argument and reply. The fixture's allocator
 * moves only forward, so earlier blocks stay intact during a test. One test also runs a real
 * program under qemu and expects identical console text.
 */
#include "TargetTestSupport.h"

#include "base/HException.h"
#include "debug/TargetIOServer.h"
#include "debug/TargetIOServerHelperFunctions.h"
#include "debug/TargetIOServerTerminalInterface.h"
#include "testsupport/ProgramRun.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

// The debug terminal: output collected, input as typed lines (the last one still being typed).
class FakeTerminal : public TargetIOServerTerminalInterface
{
public:
    QString shown;
    // Holds the completed lines followed by the open one. It starts with one empty entry and the
    // readers keep at least one, which lets first() and last() be used without a check.
    QStringList input{QString()};

    void type(const QString &text)
    {
        // The first piece extends the open line and each further piece starts a new one. "abc\n"
        // splits into "abc" and "", so "abc" becomes complete and an empty line is open.
        const QStringList pieces = text.split(QLatin1Char('\n'));
        input.last() += pieces.first();
        for (int i = 1; i < pieces.size(); ++i)
            input.append(pieces.at(i));
    }
    void write(const QString &text) override { shown += text; }
    QString readLine() override
    {
        // A single entry is the line still being typed, so the null string here means that no
        // completed line is waiting.
        if (input.size() < 2)
            return QString();
        QString line = input.takeFirst();
        // A completed line without characters must not be null, or it would look like no line at
        // all.
        return line.isNull() ? QString(QLatin1String("")) : line;
    }
    int completedLineCount() override { return int(input.size()) - 1; }
    int readCharacter() override
    {
        // Reads from the oldest line, even if it is still open. Line feeds are not stored, so one
        // is produced when a completed line runs empty: "ab\n" gives 'a', 'b', '\n' and then 0.
        if (!input.first().isEmpty()) {
            const int c = input.first().at(0).unicode();
            input.first().remove(0, 1);
            return c;
        }
        if (input.size() > 1) {
            input.removeFirst();
            return '\n';
        }
        return 0;
    }
    // A completed line counts even when empty, because its line feed is still to be read.
    bool characterAvailable() override { return input.size() > 1 || !input.first().isEmpty(); }
};

// Turns the server's calls into texts in the order they arrive, so a test can compare the whole
// sequence at once. Output notices are counted apart and leave that sequence undisturbed.
class RecordingIOHelpers : public TargetIOServerHelperFunctions
{
public:
    Lines events;
    void reportTargetError(const QString &message) override { events.push_back("error " + message.toStdString()); }
    void stopTarget() override { events.push_back("stop"); }
    void inputWanted() override { events.push_back("input"); }
    void outputWritten() override { ++outputs; }
    void targetExited(int code) override { events.push_back("exit " + std::to_string(code)); }
    void loadDebugFile(const QString &file, std::uint32_t offset, const QString &breakpoint) override
    {
        events.push_back("load " + file.toStdString() + " " + std::to_string(offset) + " " + breakpoint.toStdString());
    }
    void unloadDebugFile(const QString &file) override { events.push_back("unload " + file.toStdString()); }
    int outputs = 0;
};

constexpr std::uint32_t ram = 0x80000000;
// Lies below ram + 0x1000, where allocation starts, so writing a request or its reply does not
// touch an allocated block.
constexpr std::uint32_t commWord = ram + 0x100;

// A RISC-V program's side of the requests: texts, buffers and parameter blocks placed in a
// sparse RAM as picolibc lays them out, and the calls made as its semihosting does.
class TargetIOServerTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        // Runs first because the folder in root is used just below.
        TemporaryFolderTest::SetUp();
        TargetIOServer::HostAccess access;
        access.fileRoot = root;
        server.setHostAccess(access);
        // The same three arguments are given to qemu in the reference run, so both command lines
        // must be changed together.
        server.reset({QStringLiteral("prog"), QStringLiteral("one"), QStringLiteral("two")});
    }

    std::uint32_t allocate(std::uint32_t size)
    {
        // Rounds up to a multiple of 8, for example 0x80001001 to 0x80001008. Lists holding 64-bit
        // values depend on this alignment.
        next = (next + 7) & ~7u;
        const std::uint32_t at = next;
        next += size;
        return at;
    }
    std::uint32_t text(const char *t)
    {
        // One byte more than the length, for the terminating zero that is copied along.
        const std::uint32_t at = allocate(std::uint32_t(std::strlen(t)) + 1);
        memory.put(at, std::vector<std::uint8_t>(t, t + std::strlen(t) + 1));
        return at;
    }
    std::uint32_t words(const std::vector<std::uint32_t> &values)
    {
        const std::uint32_t at = allocate(std::uint32_t(values.size() * 4));
        memory.writeUint32s(at, std::uint32_t(values.size()), values.data());
        return at;
    }
    std::string bytesAt(std::uint32_t at, std::uint32_t length)
    {
        const std::vector<std::uint8_t> b = memory.get(at, length);
        return std::string(b.begin(), b.end());
    }

    // Semihosting: the operation in a0, the address of its block in a1.
    std::int32_t semihost(std::uint32_t operation, const std::vector<std::uint32_t> &block)
    {
        // An empty block is passed as address 0 and allocates nothing.
        return server.serveSemihosting(&memory, &memory, operation, block.empty() ? 0 : words(block), true);
    }
    std::int32_t open(const char *path, std::uint32_t mode)
    {
        // The block holds the path's address, the mode and the path's length without its
        // terminating zero.
        return semihost(0x01, {text(path), mode, std::uint32_t(std::strlen(path))});
    }
    // One character at a time, as picolibc's stdout does.
    void print(const std::string &line)
    {
        // Operation 3 takes the address of the character itself, not of a block, so this calls the
        // server directly and bypasses semihost().
        for (char c : line) {
            const std::uint32_t at = allocate(1);
            memory.put(at, {std::uint8_t(c)});
            server.serveSemihosting(&memory, &memory, 0x03, at, true);
        }
    }
    void show(const char *what, long value) { print(std::string(what) + " " + std::to_string(value) + "\n"); }

    // Debug I/O: the request's word in dbgCommWord, the reply read back from it.
    std::int32_t request(std::uint32_t code, std::uint32_t word)
    {
        // The reply overwrites the argument in the same word: request(8, 3) stores 3 and reads
        // back 0 once the handle is closed. The signed result lets refusals appear as -1 or -2.
        memory.writeUint32(commWord, word);
        server.serveDebugIO(&memory, &memory, code, commWord, true);
        return std::int32_t(memory.readUint32(commWord));
    }

    SparseMemory memory;
    FakeTerminal terminal;
    RecordingIOHelpers helpers;
    // Declared after the helpers and the terminal whose addresses it receives, so it is destroyed
    // before them.
    TargetIOServer server{&helpers, &terminal};
    std::uint32_t next = ram + 0x1000;
};

// Its labels, calls and their order are repeated by hand in the test below. A change on one side
// must be made on the other, or the console texts differ.
const char *const referenceProgram = R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <semihost.h>

static void show(const char *what, long value) { printf("%s %ld\n", what, value); }

int main(void)
{
    char buf[64];
    int fd = sys_semihost_open("probe.txt", SH_OPEN_W);
    show("open-w", fd >= 0);
    show("write", sys_semihost_write(fd, "hello world\n", 12));
    show("close", sys_semihost_close(fd));
    fd = sys_semihost_open("probe.txt", SH_OPEN_R_B);
    show("open-r", fd >= 0);
    show("istty", sys_semihost_istty(fd));
    show("flen", sys_semihost_flen(fd));
    show("seek", sys_semihost_seek(fd, 6));
    memset(buf, 0, sizeof buf);
    show("read", sys_semihost_read(fd, buf, 5));
    printf("data %s\n", buf);
    show("flen-again", sys_semihost_flen(fd));
    show("read-rest", sys_semihost_read(fd, buf, 10));
    show("read-eof", sys_semihost_read(fd, buf, 10));
    show("close", sys_semihost_close(fd));
    show("close-again", sys_semihost_close(fd));
    show("errno", sys_semihost_errno());
    show("open-missing", sys_semihost_open("missing.txt", SH_OPEN_R));
    show("errno", sys_semihost_errno());
    show("open-bad-mode", sys_semihost_open("probe.txt", 12));
    show("rename", sys_semihost_rename("probe.txt", "moved.txt"));
    show("remove", sys_semihost_remove("moved.txt"));
    show("remove-again", sys_semihost_remove("moved.txt") != 0);
    char a[64], b[64];
    sys_semihost_tmpnam(a, 5, sizeof a);
    sys_semihost_tmpnam(b, 5, sizeof b);
    show("tmpnam-same", strcmp(a, b) == 0);
    memset(buf, 0, sizeof buf);
    show("cmdline", sys_semihost_get_cmdline(buf, sizeof buf));
    printf("args %s\n", buf);
    show("feature-exit", sys_semihost_feature(SH_EXT_EXIT_EXTENDED));
    show("iserror", sys_semihost_iserror(0));
    sys_semihost_write0("write0 text\n");
    printf("fmt %d|%5.2f|%s|%x|%-4c|%lld|%u\n", -42, 3.14159, "str", 0xBEEF, 'z', 1234567890123LL, 4000000000u);
    exit(3);
}
)";

} // namespace

// The same requests, made by a picolibc program under qemu and laid out here by hand, give the
// same console output and exit status.
TEST_F(TargetIOServerTest, RequestsAnswerAsQemuSemihostingDoes)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
    const QString qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-system-riscv32"));
    if (gcc.isEmpty() || qemu.isEmpty() || !QFile::exists(QStringLiteral("/usr/lib/picolibc/riscv64-unknown-elf/picolibc.specs")))
        GTEST_SKIP() << "RISC-V toolchain, picolibc or qemu not installed";
    // The reference run gets its own folder, so its probe.txt and moved.txt do not meet the files
    // the server makes in root.
    QDir(root).mkdir(QStringLiteral("qemu"));
    const QString qemuDir = at(QStringLiteral("qemu"));
    QFile source(qemuDir + QStringLiteral("/ref.c"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(referenceProgram);
    source.close();
    // The linker symbols place code at 0x80000000 and data at 0x80200000. With a size of 0x200000
    // each, the first range ends exactly where the second begins.
    const ProgramRun built = runProgram(
        gcc,
        {QStringLiteral("-march=rv32imac"), QStringLiteral("-mabi=ilp32"), QStringLiteral("--specs=picolibc.specs"),
         QStringLiteral("--oslib=semihost"), QStringLiteral("-Wl,--defsym=__flash=0x80000000"),
         QStringLiteral("-Wl,--defsym=__flash_size=0x200000"), QStringLiteral("-Wl,--defsym=__ram=0x80200000"),
         QStringLiteral("-Wl,--defsym=__ram_size=0x200000"), QStringLiteral("-O1"), QStringLiteral("-o"),
         QStringLiteral("ref.elf"), QStringLiteral("ref.c")},
        qemuDir);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    const ProgramRun reference = runProgram(
        qemu,
        {QStringLiteral("-machine"), QStringLiteral("virt"), QStringLiteral("-nographic"), QStringLiteral("-bios"),
         QStringLiteral("none"), QStringLiteral("-kernel"), QStringLiteral("ref.elf"), QStringLiteral("-monitor"),
         QStringLiteral("none"), QStringLiteral("-serial"), QStringLiteral("none"), QStringLiteral("-semihosting-config"),
         QStringLiteral("enable=on,target=native,arg=prog,arg=one,arg=two")},
        qemuDir);
    // 3 is the program's own exit(3), so any other status means that it did not run to its end and
    // its output is no reference.
    ASSERT_EQ(reference.exitCode, 3) << reference.err.toStdString();

    // The same calls, in the order the program makes them.
    const std::uint32_t buffer = allocate(64);
    // The numeric modes stand for the program's constants: 4 for SH_OPEN_W, 1 for SH_OPEN_R_B and
    // 0 for SH_OPEN_R.
    std::int32_t fd = open("probe.txt", 4);
    show("open-w", fd >= 0);
    show("write", semihost(0x05, {std::uint32_t(fd), text("hello world\n"), 12}));
    show("close", semihost(0x02, {std::uint32_t(fd)}));
    fd = open("probe.txt", 1);
    show("open-r", fd >= 0);
    show("istty", semihost(0x09, {std::uint32_t(fd)}));
    show("flen", semihost(0x0C, {std::uint32_t(fd)}));
    show("seek", semihost(0x0A, {std::uint32_t(fd), 6}));
    memory.put(buffer, std::vector<std::uint8_t>(64, 0));
    // Reads and writes answer with the bytes not transferred. After the seek to 6 in a 12-byte
    // file, five bytes are read in full, giving 0. The next read of 10 finds one byte and gives 9,
    // and the one at the end gives 10.
    show("read", semihost(0x06, {std::uint32_t(fd), buffer, 5}));
    // The buffer was cleared before the read, and c_str() cuts the text at the first zero as the
    // program's %s does.
    print("data " + std::string(bytesAt(buffer, 5).c_str()) + "\n");
    show("flen-again", semihost(0x0C, {std::uint32_t(fd)}));
    show("read-rest", semihost(0x06, {std::uint32_t(fd), buffer, 10}));
    show("read-eof", semihost(0x06, {std::uint32_t(fd), buffer, 10}));
    show("close", semihost(0x02, {std::uint32_t(fd)}));
    // The handle is already closed, so this fails and the following errno line shows the code it
    // left.
    show("close-again", semihost(0x02, {std::uint32_t(fd)}));
    show("errno", semihost(0x13, {}));
    show("open-missing", open("missing.txt", 0));
    show("errno", semihost(0x13, {}));
    show("open-bad-mode", open("probe.txt", 12));
    show("rename", semihost(0x0F, {text("probe.txt"), 9, text("moved.txt"), 9}));
    show("remove", semihost(0x0E, {text("moved.txt"), 9}));
    show("remove-again", semihost(0x0E, {text("moved.txt"), 9}) != 0);
    const std::uint32_t a = allocate(64);
    const std::uint32_t b = allocate(64);
    // Both calls use identifier 5, and the same identifier has to give the same name.
    semihost(0x0D, {a, 5, 64});
    semihost(0x0D, {b, 5, 64});
    show("tmpnam-same", bytesAt(a, 64) == bytesAt(b, 64));
    memory.put(buffer, std::vector<std::uint8_t>(64, 0));
    show("cmdline", semihost(0x15, {buffer, 64}));
    print("args " + std::string(bytesAt(buffer, 64).c_str()) + "\n");
    // picolibc's feature probe: open the feature file, check its length and magic, read the byte.
    const std::int32_t features = open(":semihosting-features", 0);
    const std::int32_t featuresLength = semihost(0x0C, {std::uint32_t(features)});
    const std::int32_t unread = semihost(0x06, {std::uint32_t(features), buffer, 5});
    semihost(0x02, {std::uint32_t(features)});
    const std::string magic = bytesAt(buffer, 4);
    // unread must be 0, which means that all five bytes arrived: four of magic and one of
    // features. Bit 0 of that last byte is the extended-exit feature.
    show("feature-exit", features >= 0 && featuresLength >= 5 && unread == 0 && magic == "SHFB"
                             ? memory.get(buffer + 4, 1)[0] & 1 : 0);
    show("iserror", semihost(0x08, {0}));
    server.serveSemihosting(&memory, &memory, 0x04, text("write0 text\n"), true);
    // The formatted line as the debug-I/O print of the terminal: format and values in a list.
    const std::uint32_t list = allocate(48);
    memory.writeUint32(list, text("fmt %d|%5.2f|%s|%x|%-4c|%lld|%u\n"));
    memory.writeUint32(list + 4, std::uint32_t(-42));
    double pi = 3.14159;
    std::uint64_t piBits = 0;
    std::memcpy(&piBits, &pi, 8);
    // The low word goes first, as the target is little-endian.
    memory.writeUint32(list + 8, std::uint32_t(piBits));
    memory.writeUint32(list + 12, std::uint32_t(piBits >> 32));
    memory.writeUint32(list + 16, text("str"));
    memory.writeUint32(list + 20, 0xBEEF);
    memory.writeUint32(list + 24, 'z');
    memory.writeUint32(list + 32, std::uint32_t(1234567890123ull));
    memory.writeUint32(list + 36, std::uint32_t(1234567890123ull >> 32));
    memory.writeUint32(list + 40, 4000000000u);
    // The reply is the number of characters printed: "fmt -42| 3.14|str|beef|z
    // |1234567890123|4000000000" has 52, and the line feed makes 53.
    EXPECT_EQ(request(10, list), 53);
    // The extended exit takes a block with the reason and the status; reason 0x20026, an ordinary
    // application exit, passes the 3 on.
    semihost(0x20, {0x20026, 3});

    // Without a console device qemu writes the program's console to its standard error.
    EXPECT_EQ(terminal.shown.toStdString(), reference.err.toStdString());
    EXPECT_EQ(helpers.events, (Lines{"exit 3"}));
}

TEST_F(TargetIOServerTest, SemihostingEdgesAndLimits)
{
    terminal.type(QStringLiteral("abc\n"));
    const std::uint32_t buffer = allocate(16);
    EXPECT_EQ(semihost(0x06, {0, buffer, 1}), 0) << "a one-byte read of a typed line";
    EXPECT_EQ(bytesAt(buffer, 1), "a");
    // The one-byte read used up the whole line: "bc" is not kept for this read, which reports all
    // 10 bytes as unread.
    EXPECT_EQ(semihost(0x06, {0, buffer, 10}), 10) << "no completed line: nothing read";
    EXPECT_EQ(semihost(0x09, {0}), 1);
    EXPECT_EQ(semihost(0x09, {1}), -1);
    EXPECT_EQ(semihost(0x09, {2}), -1);
    // The console takes at most 1023 bytes in one write. The size check on the shown text below
    // also proves that this refused write printed nothing.
    EXPECT_EQ(semihost(0x05, {1, allocate(1024), 1024}), -1);
    const std::string long1023(1023, 'x');
    EXPECT_EQ(semihost(0x05, {1, text(long1023.c_str()), 1023}), 0);
    EXPECT_EQ(terminal.shown.size(), 1023);
    EXPECT_EQ(open("file.txt", 12), -1);
    // Modes run from 0 to 11, and a refused one must not create the file.
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("file.txt"))));
    EXPECT_EQ(semihost(0x31, {}), 1000);
    EXPECT_EQ(semihost(0x00, {}), 1);
    EXPECT_EQ(semihost(0x16, {}), -1) << "operations not served answer -1";

    // On RV32 the exit reason is in the register itself.
    EXPECT_EQ(server.serveSemihosting(&memory, &memory, 0x18, 0x20026, true), 0);
    EXPECT_EQ(server.serveSemihosting(&memory, &memory, 0x18, 0x20023, true), 0);
    // The status 7 is not used, because the reason is not an application exit; the event is "exit
    // 1", as for the plain exit with that reason.
    EXPECT_EQ(semihost(0x20, {0x20023, 7}), 0);
    EXPECT_EQ(helpers.events, (Lines{"exit 0", "exit 1", "exit 1"}));
}

TEST_F(TargetIOServerTest, HostPathsOutsideTheRootAndCommandsAreRefusedUnlessAllowed)
{
    // The process number keeps simultaneous test runs from sharing the file. A leftover is removed
    // first, since the checks below rely on its absence.
    const QString outside = QDir::tempPath() + QStringLiteral("/outside-%1.txt").arg(getpid());
    QFile::remove(outside);
    const QByteArray outsidePath = outside.toLocal8Bit();
    struct Case
    {
        const char *name;
        std::string path;
    };
    const Case cases[] = {
        {"absolute path elsewhere", outsidePath.toStdString()},
        {"climbing out of the root", "../../" + outsidePath.toStdString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.path.c_str(), 4), -1);
        // 13 is EACCES, fetched through the semihosting errno operation.
        EXPECT_EQ(semihost(0x13, {}), 13);
        EXPECT_FALSE(QFile::exists(outside));
    }
    // ".." is not refused as such: the path resolves to fine.txt within the root. Handles 0 to 2
    // belong to the terminal, so files start at 3.
    EXPECT_GE(open("inside/../fine.txt", 4), 3) << "a path that stays inside is served";
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("fine.txt"))));
    EXPECT_EQ(semihost(0x12, {text("true"), 4}), -1);
    EXPECT_EQ(request(83, words({text("true")})), -1);
    EXPECT_EQ(server.lastError(), EPERM);

    // Starts from a copy of the current settings, so the file root stays as it was. The variable
    // hides the fixture's open(), which is why the call below names its class.
    TargetIOServer::HostAccess open = server.hostAccess();
    open.anyPath = true;
    open.commands = true;
    server.setHostAccess(open);
    EXPECT_EQ(semihost(0x12, {text("true"), 4}), 0);
    const std::int32_t handle = TargetIOServerTest::open(outsidePath.constData(), 4);
    EXPECT_GE(handle, 3);
    semihost(0x02, {std::uint32_t(handle)});
    EXPECT_TRUE(QFile::exists(outside));
    // The file lies outside the test's folder, so the test removes it itself.
    QFile::remove(outside);
}

TEST_F(TargetIOServerTest, AnOpenWithEveryHandleInUseLeavesNoFileOpen)
{
    // The count includes "." and ".." and the descriptor that opendir() itself uses. These are the
    // same at each call, so comparing two counts is still exact.
    const auto openDescriptors = [] {
        int count = 0;
        if (DIR *dir = opendir("/proc/self/fd")) {
            while (readdir(dir))
                ++count;
            closedir(dir);
        }
        return count;
    };
    EXPECT_EQ(request(6, words({text("a.txt"), text("w")})), 3);
    EXPECT_EQ(request(6, words({text("b.txt"), text("w")})), 4);
    EXPECT_EQ(request(8, 3), 0);
    EXPECT_EQ(request(6, words({text("c.txt"), text("w")})), 3) << "the freed handle comes back";
    // Request 80 gives out one handle per call, here 5 up to the last, so the table is full
    // afterwards.
    for (int handle = 5; handle < TargetIOServer::handleCount; ++handle)
        ASSERT_EQ(request(80, 0), handle);
    // Taken with the table full and before the three refused opens; an equal count after them
    // shows that none left a host file open.
    const int before = openDescriptors();
    EXPECT_EQ(request(6, words({text("d.txt"), text("w")})), -1);
    EXPECT_EQ(open("e.txt", 4), -1);
    EXPECT_EQ(request(80, 0), -1);
    EXPECT_EQ(openDescriptors(), before);
    server.reset({});
    EXPECT_EQ(server.file(3), nullptr);
}

TEST_F(TargetIOServerTest, DebugIORequestsOnFilesAndTheTerminal)
{
    const std::uint32_t handle = std::uint32_t(request(6, words({text("data.txt"), text("w+")})));
    ASSERT_EQ(handle, 3u);
    // The file grows by 9 characters here and by one for 'Z', giving length 10. Had the length
    // query moved the position, '!' would not land at the end and make it 11.
    EXPECT_EQ(request(20, words({text("line one\n"), handle})), 1);
    EXPECT_EQ(request(19, words({'Z', handle})), 'Z');
    EXPECT_EQ(request(38, handle), 10) << "length";
    EXPECT_EQ(request(19, words({'!', handle})), '!') << "the length query kept the position";
    EXPECT_EQ(request(38, handle), 11);
    EXPECT_EQ(request(37, handle), 0);
    const std::uint32_t buffer = allocate(32);
    // Request 37 went back to the start, and a line read stops after the line feed although the
    // buffer has room. The next character is thus 'Z' at offset 9, and the position after it is
    // 10.
    EXPECT_EQ(request(18, words({buffer, 32, handle})), 0);
    EXPECT_EQ(std::string(bytesAt(buffer, 32).c_str()), "line one\n");
    EXPECT_EQ(request(18, words({buffer, 0, handle})), 0) << "a size of 0 writes nothing";
    EXPECT_EQ(request(17, handle), 'Z');
    const std::uint32_t position = allocate(4);
    EXPECT_EQ(request(36, words({handle, position})), 0);
    EXPECT_EQ(memory.readUint32(position), 10u);
    EXPECT_EQ(request(35, words({handle, 0, 0})), 0);
    // Asks for 2 items of 3 bytes, so 6 bytes arrive while the reply counts items.
    EXPECT_EQ(request(33, words({buffer, 3, 2, handle})), 2) << "items of size times count, capped";
    EXPECT_EQ(bytesAt(buffer, 6), "line o");
    EXPECT_EQ(request(40, handle), 0);
    EXPECT_EQ(request(7, handle), 0);
    EXPECT_EQ(request(7, 99), -1);
    // 9 is EBADF: no file is open under handle 99.
    EXPECT_EQ(server.lastError(), 9);
    EXPECT_EQ(request(40, 99), -1);
    EXPECT_EQ(request(8, handle), 0);

    // Terminal handles.
    EXPECT_EQ(request(19, words({'Q', 1})), 'Q');
    EXPECT_EQ(request(24, text("hi")), 0);
    const std::uint32_t split = allocate(7);
    memory.put(split, {'a', 'b', 'c', 0, 'd', 'e', 'f'});
    // The reply counts all 7 bytes, but the terminal shows the text up to the zero byte, "abc".
    EXPECT_EQ(request(34, words({split, 1, 7, 2})), 7);
    EXPECT_EQ(request(23, 0), 0) << "a zero character writes nothing";
    // 'Q' comes from the character request and "hi" with a line feed from request 24; "abc" is
    // what remains of the split buffer.
    EXPECT_EQ(terminal.shown, QStringLiteral("Qhi\nabc"));

    // Terminal input.
    EXPECT_EQ(request(14, words({text("%d %x"), allocate(4), allocate(4)})), -2);
    EXPECT_EQ(request(21, 0), -2);
    EXPECT_EQ(request(43, 0), 0);
    // Makes three completed lines and leaves "x" open. The scan takes "12 ff", and the two number
    // requests take "-7" and "0x20".
    terminal.type(QStringLiteral("12 ff\n-7\n0x20\nx"));
    const std::uint32_t first = allocate(4);
    const std::uint32_t second = allocate(4);
    EXPECT_EQ(request(14, words({text("%d %x"), first, second})), 2);
    EXPECT_EQ(memory.readUint32(first), 12u);
    EXPECT_EQ(memory.readUint32(second), 0xFFu);
    const std::uint32_t number = allocate(8);
    EXPECT_EQ(request(25, number), 0);
    EXPECT_EQ(std::int32_t(memory.readUint32(number)), -7);
    EXPECT_EQ(request(31, number), 0);
    EXPECT_EQ(memory.readUint32(number), 0x20u);
    EXPECT_EQ(request(43, 0), 1) << "the line still being typed counts";
    EXPECT_EQ(request(21, 0), -2) << "but a character read needs a completed line";
    // Request 44 needs no completed line, unlike request 21 just before it.
    EXPECT_EQ(request(44, 0), 'x');
    EXPECT_EQ(helpers.events, (Lines{"input", "input", "input"}));
}

TEST_F(TargetIOServerTest, FormattedPrintsStoreCountsAndDecodeSplitCharacters)
{
    // "%n" stores the count through its pointer.
    const std::uint32_t count = allocate(4);
    // The filler has all four bytes set, so reading back 3 shows that the whole word was stored.
    memory.writeUint32(count, 0xDEADBEEF);
    const std::uint32_t list = words({text("abc%n!"), count});
    // Four characters are printed, "abc!", while the stored count is 3, the number printed before
    // "%n".
    EXPECT_EQ(request(10, list), 4);
    EXPECT_EQ(memory.readUint32(count), 3u);
    EXPECT_EQ(memory.readUint32(list + 4), count) << "the argument slot is left alone";

    // A UTF-8 character split over two requests comes out whole, once.
    EXPECT_EQ(request(23, 0xC3), 0);
    EXPECT_EQ(request(23, 0xA9), 0);
    // Replies count bytes, so the first two of the three-byte euro sign give 2, and its last byte
    // with the full stop gives 2 again.
    EXPECT_EQ(request(10, words({text("\xE2\x82")})), 2);
    EXPECT_EQ(request(10, words({text("\xAC.")})), 2);
    EXPECT_EQ(terminal.shown, QString::fromUtf8("abc!\xC3\xA9\xE2\x82\xAC."));

    // More than the terminal buffer: 1023 characters shown, the whole count replied.
    terminal.shown.clear();
    EXPECT_EQ(request(10, words({text("%1500d"), 7})), 1500);
    EXPECT_EQ(terminal.shown.size(), 1023);

    // A null format prints its stand-in.
    terminal.shown.clear();
    EXPECT_EQ(request(10, words({0})), 28);
    EXPECT_EQ(terminal.shown, QStringLiteral("(null-format-string-pointer)"));
}

TEST_F(TargetIOServerTest, ArgumentsDivisionAndReports)
{
    const std::uint32_t buffer = allocate(64);
    EXPECT_EQ(request(84, words({buffer, 4})), 0) << "a buffer of one word holds only the null pointer";
    EXPECT_EQ(memory.readUint32(buffer), 0u);
    // These 21 bytes hold three pointers (12), "prog" with its zero (5) and "one" with its zero
    // (4). "two" no longer fits, so the reply is 2 and the third pointer is null.
    EXPECT_EQ(request(84, words({buffer, 4 + 4 + 5 + 4 + 4})), 2);
    EXPECT_EQ(memory.readUint32(buffer + 8), 0u);
    EXPECT_EQ(bytesAt(memory.readUint32(buffer), 5), std::string("prog\0", 5));
    EXPECT_EQ(bytesAt(memory.readUint32(buffer + 4), 4), std::string("one\0", 4));

    // The 64-bit division list starts 4 modulo 8: the dividend is at the next multiple of 8.
    std::uint32_t list = allocate(40);
    // Allocated blocks start at a multiple of 8, so this shift produces the wanted offset; the 40
    // bytes leave room for it.
    if (list % 8 == 0)
        list += 4;
    // Each number is stored low word first: 100 at offset 4, 7 at offset 12. The quotient appears
    // at offset 20, and 100 / 7 gives 14.
    memory.writeUint32(list + 4, 100);
    memory.writeUint32(list + 8, 0);
    memory.writeUint32(list + 12, 7);
    memory.writeUint32(list + 16, 0);
    EXPECT_EQ(request(48, list), 0);
    EXPECT_EQ(memory.readUint32(list + 20), 14u);
    memory.writeUint32(list + 12, 0);
    EXPECT_EQ(request(48, list), -1) << "division by zero is refused, not a fault";

    request(1, 0);
    request(4, 0);
    request(5, text("custom"));
    request(42, 0);
    request(46, 5);
    request(120, words({text("lib.elf"), 0x1000, text("main")}));
    request(121, words({text("lib.elf")}));
    request(99, 0);
    // One event per request in order, with the load offset 0x1000 written as 4096. Request 99
    // leaves no event.
    EXPECT_EQ(helpers.events, (Lines{"error divide by zero", "error assert() failed", "error custom", "stop",
                                     "exit 5", "load lib.elf 4096 main", "unload lib.elf"}));
}

TEST_F(TargetIOServerTest, UnreadableTargetMemoryEndsTheRequest)
{
    memory.faults = {ram + 0x5000};
    // The two routes differ: a debug I/O request lets the memory exception out to its caller,
    // while semihosting turns it into -1.
    EXPECT_THROW(request(47, ram + 0x5000), HException);
    EXPECT_EQ(semihost(0x01, {}), -1);
    EXPECT_EQ(server.serveSemihosting(&memory, &memory, 0x01, ram + 0x5000, true), -1);
}

TEST_F(TargetIOServerTest, TerminalInputFillsABufferOfAKnownSize)
{
    struct Case
    {
        const char *name;
        const char *typed;
        int size;
        const char *buffer;
        int length;
    };
    // The size counts the terminating zero, so 4 bytes take "abc" and the rest of the typed text
    // stays behind. A typed line feed is delivered like any other character.
    const Case cases[] = {
        {"all typed characters fit", "ab\n", 8, "ab\n", 3},
        {"the rest stays typed", "abcdefgh", 4, "abc", 3},
        {"a buffer of one byte holds the end only", "abc", 1, "", 0},
        {"nothing typed", "", 8, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal input;
        input.type(QLatin1String(c.typed));
        char buffer[16];
        // The filler makes a stray write visible when the bytes from c.size onward are compared
        // with the copy. "out" is then placed with its terminating zero as the text to be shown.
        std::memset(buffer, 'z', sizeof buffer);
        std::memcpy(buffer, "out", 4);
        char original[16];
        std::memcpy(original, buffer, sizeof buffer);
        char *end = ProjectTargetInterfaceHelperFunctions::exchangeTerminalText(input, buffer, c.size);
        // The buffer is used both ways: its old text is shown first, limited to the size, then
        // input replaces it. With size 1 just "o" is shown. The returned pointer marks the end of
        // the new text.
        EXPECT_EQ(input.shown, QStringLiteral("out").left(c.size));
        EXPECT_EQ(end - buffer, c.length);
        EXPECT_STREQ(buffer, c.buffer);
        EXPECT_EQ(std::memcmp(buffer + c.size, original + c.size, sizeof buffer - std::size_t(c.size)), 0)
            << "nothing past the buffer";
    }
}

/*
 * Tests the console terminal's editing, history, reading and exit code, then the parsing of
 * segment lists and the ELF file check. PipedTerminal drives the terminal in two ways: typed bytes
 * go straight to the line editor with no descriptor at all, or a real pipe supplies them. Without
 * a descriptor no read can block, so most terminal tests use that way. The pipe is kept for the
 * behaviour at the end of the input.
 */
#include "SimulatorSegments.h"
#include "TextTargetIOServerTerminal.h"

#include "debug/ElfFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A terminal reading from a pipe the test writes into.
// Without a pipe, a terminal with no input but what the test types.
class PipedTerminal
{
public:
    explicit PipedTerminal(bool piped = false)
    {
        // Without a pipe both descriptors stay -1, which the terminal takes as having no input.
        if (piped && pipe(fds) != 0)
            ADD_FAILURE() << "pipe";
        terminal = std::make_unique<TextTargetIOServerTerminal>(QStringList{QString()}, fds[0]);
    }
    ~PipedTerminal()
    {
        // The terminal goes first because it still holds the descriptor that is closed next.
        terminal.reset();
        if (fds[0] >= 0)
            close(fds[0]);
        if (fds[1] >= 0)
            close(fds[1]);
    }
    void type(const std::string &bytes)
    {
        for (char c : bytes)
            terminal->editByte(static_cast<unsigned char>(c));
    }
    // Writes before anyone reads, which works because such short texts fit in the pipe's buffer.
    void send(const std::string &bytes) { ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void closeInput()
    {
        // Closing the writing end is what gives the reader its end of file; the -1 keeps the
        // destructor from closing it again.
        close(fds[1]);
        fds[1] = -1;
    }

    int fds[2] = {-1, -1};
    std::unique_ptr<TextTargetIOServerTerminal> terminal;
};

TEST(ConsoleTerminal, LineEditorKeys)
{
    // In the first case "abc" leaves the cursor at 3, two lefts move it to 1, and X goes in there
    // to give "aXbc". Literals such as "\x08" "d" are split because the hex escape would otherwise
    // take in the d.
    struct Case
    {
        const char *name;
        std::string keys;
        const char *line;
    } const cases[] = {
        {"scan-code left", "abc\x1bK\x1bKX\n", "aXbc"},
        {"terminal left", "abc\x1b[D\x1b[DX\n", "aXbc"},
        {"left then right", "abc\x1b[D\x1b[D\x1b[CX\n", "abXc"},
        {"delete left", "abc\x7f\x08" "d\n", "ad"},
        {"delete in the middle", "abc\x1b[D\x7f\n", "ac"},
        {"unprintable bytes are ignored", "a\x01\x02" "b\n", "ab"},
    };
    for (const Case &c : cases) {
        // A new terminal for each case, so that no cursor position or history carries over.
        PipedTerminal piped;
        piped.type(c.keys);
        QString last;
        while (piped.terminal->completedLineCount() > 0)
            last = piped.terminal->readLine();
        EXPECT_EQ(last.toStdString(), c.line) << c.name;
    }
}

TEST(ConsoleTerminal, HistoryRecallOfReadLines)
{
    struct Case
    {
        const char *name;
        const char *keys;
        const char *line;
    } const cases[] = {
        {"terminal up", "\x1b[A\n", "abc"},
        {"scan-code up", "\x1bH\n", "abc"},
        {"up twice", "\x1b[A\x1b[A\n", "ab"},
        {"down past the newest clears", "\x1b[A\x1b[B\n", ""},
    };
    for (const Case &c : cases) {
        PipedTerminal piped;
        piped.type("ab\nabc\n");
        // Both lines must be read before the keys are typed: a line enters the history only when
        // it is taken.
        piped.terminal->readLine();
        piped.terminal->readLine();
        // The position is now 2, one past "abc", so one up recalls "abc" and two recall "ab".
        piped.type(c.keys);
        EXPECT_EQ(piped.terminal->readLine().toStdString(), c.line) << c.name;
    }
}

TEST(ConsoleTerminal, CharactersAndLinesAndHistory)
{
    PipedTerminal piped;
    TextTargetIOServerTerminal &t = *piped.terminal;
    // With no Enter yet, character reads can see the text while line reads find nothing complete,
    // hence the null result.
    piped.type("ab");
    EXPECT_TRUE(t.characterAvailable());
    EXPECT_EQ(t.completedLineCount(), 0);
    EXPECT_TRUE(t.readLine().isNull());
    EXPECT_EQ(t.readCharacter(), 'a');
    piped.type("\n");
    EXPECT_EQ(t.readCharacter(), 'b');
    // The newline comes out as a character of its own after the line's text; after that 0 stands
    // for nothing to read.
    EXPECT_EQ(t.readCharacter(), '\n');
    EXPECT_EQ(t.readCharacter(), 0);
    EXPECT_FALSE(t.characterAvailable());

    // An untouched line reads as empty and is not recorded; a repeated line is recorded once.
    piped.type("\nx\nx\n");
    EXPECT_EQ(t.readLine(), QString(""));
    // Separates an empty line that was entered from no line at all, which the comparison with ""
    // alone would not do.
    EXPECT_FALSE(t.readLine().isNull());
    EXPECT_EQ(t.readLine(), QString("x"));
    piped.type("\x1b[A\x1b[A\n");
    EXPECT_EQ(t.readLine(), QString("x")) << "only one x in the history";
}

TEST(ConsoleTerminal, PipedInputIsReadToItsEnd)
{
    PipedTerminal piped(true);
    // Sent and closed before the first read, since a piped read blocks until a whole line or the
    // end arrives.
    piped.send("first\nsecond");
    piped.closeInput();
    TextTargetIOServerTerminal &t = *piped.terminal;
    EXPECT_FALSE(t.isInteractive());
    EXPECT_EQ(t.readLine(), QString("first"));
    EXPECT_TRUE(t.characterAvailable());
    std::string rest;
    // The 0 returned once the input is used up ends the loop.
    while (int c = t.readCharacter())
        rest += char(c);
    EXPECT_EQ(rest, "second\n") << "the unfinished last line counts as complete";
    EXPECT_EQ(t.readCharacter(), 0) << "the end of the input gives nothing more";
}

TEST(ConsoleTerminal, ExitIsRecorded)
{
    PipedTerminal piped;
    EXPECT_FALSE(piped.terminal->hasEnded());
    // Called directly, as no served program runs here.
    piped.terminal->targetExited(7);
    EXPECT_TRUE(piped.terminal->hasEnded());
    EXPECT_EQ(piped.terminal->exitCode(), 7);
}

// The numbers may be hexadecimal, decimal or octal: 01000000000 is 8 to the power 9, or 0x8000000,
// and 0200000 is 0x10000. A trailing semicolon and an empty list are accepted, an address without
// a size is not.
TEST(SimulatorSegmentList, PairsAndText)
{
    struct Case
    {
        const char *list;
        bool ok;
        const char *text;
    } const cases[] = {
        {"0x08000000;0x10000;0x20000000;0x10000", true, "NAME RWX 0x8000000 0x10000;NAME RWX 0x20000000 0x10000"},
        {"134217728;65536;536870912;65536", true, "NAME RWX 0x8000000 0x10000;NAME RWX 0x20000000 0x10000"},
        {"01000000000;0200000", true, "NAME RWX 0x8000000 0x10000"},
        {"0x1000;0", true, "NAME RWX 0x1000 0x0"},
        {"0x1000;0x10;", true, "NAME RWX 0x1000 0x10"},
        {"", true, ""},
        {"0x1000", false, ""},
        {"0x1000;0x10;junk", false, "NAME RWX 0x1000 0x10"},
    };
    for (const Case &c : cases) {
        std::vector<SimulatorSegments::Range> ranges;
        EXPECT_EQ(SimulatorSegments::parseList(c.list, ranges), c.ok) << c.list;
        // Compared after failures too: "0x1000;0x10;junk" is rejected, yet the pair before the bad
        // item stays in the list.
        EXPECT_EQ(SimulatorSegments::text(ranges).toStdString(), c.text) << c.list;
    }
}

TEST(SimulatorSegmentList, ElfTest)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("text.elf");
    const QString shortElf = dir.filePath("short.elf");
    {
        // The inner block closes the file, so its bytes are on disk before isElfFile opens it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
    }
    {
        QFile f(shortElf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The right first four bytes but nothing after them: a file must hold more than the mark
        // to pass.
        f.write("\x7f" "ELF");
    }
    EXPECT_FALSE(SimulatorSegments::isElfFile(text.toLocal8Bit().constData()));
    EXPECT_FALSE(SimulatorSegments::isElfFile(shortElf.toLocal8Bit().constData()));
    EXPECT_FALSE(SimulatorSegments::isElfFile(dir.filePath("missing").toLocal8Bit().constData()));
    // On Linux this path is the running test program, an ELF file that is always at hand.
    EXPECT_TRUE(SimulatorSegments::isElfFile("/proc/self/exe"));
}

} // namespace

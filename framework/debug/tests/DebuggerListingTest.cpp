// The listing and lookup helpers every debugger shares: the disassembly listing with its
// source and label lines, the memory cache behind it, and the breakpoints a debug start
// designates for itself.
#include "DebuggerTestProgram.h"
#include "DebuggerTestSupport.h"

#include "debug/DebuggerBreakpoint.h"
#include "debug/DisassemblyBlock.h"
#include "debug/ElfSymbol.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A debugger whose source positions, stops and breakpoint deletions a test sets.
class ScriptedDebugger : public TestDebugger
{
public:
    using TestDebugger::TestDebugger;
    using TestDebugger::codeCacheAt;
    using TestDebugger::codeCacheHolds;
    using TestDebugger::fillCodeCache;

    // Source positions by address; none means the real line table answers.
    std::map<std::uint32_t, std::pair<Path, int>> positions;
    bool scripted = false;
    std::map<DebuggerBreakpoint *, int> stops;
    std::vector<DebuggerBreakpoint *> deleted;

    bool sourceLineStartingAt(std::uint32_t address, Path &file, int &line) override
    {
        if (!scripted)
            return TestDebugger::sourceLineStartingAt(address, file, line);
        const auto found = positions.find(address);
        if (found == positions.end())
            return false;
        file = found->second.first;
        line = found->second.second;
        return true;
    }
    std::map<DebuggerBreakpoint *, int> stopBreakpoints() override { return stops; }
    void deleteBreakpoint(DebuggerBreakpoint *breakpoint) override
    {
        deleted.push_back(breakpoint);
        delete breakpoint;
    }
};

class DebuggerListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        debugger.disassembleFourByteWords();
        debugger.sourceText = [](const Path &, int n) { return QStringLiteral("  line   %1  ").arg(n); };
        debugger.showSource = true;
    }

    QStringList listing(std::uint32_t address)
    {
        debugger.locateDisassembly(address);
        QStringList lines;
        debugger.disassemblyLines(lines);
        return lines;
    }

    ElfDwarfFiles files;
    RecordingHelpers helpers;
    TestTarget target{&helpers};
    ScriptedDebugger debugger{&target, &files};
};

TEST_F(DebuggerListingTest, SourceLinesPrecedeTheirCode)
{
    debugger.scripted = true;
    const Path main(QStringLiteral("/src/main.c"));
    const Path other(QStringLiteral("/src/a_source_file_whose_name_is_long_enough_to_be_cut.c"));
    // 0x1000..0x1010 at line 20, then back to line 18, then another file's line 1.
    debugger.positions = {{0x1000, {main, 20}}, {0x1004, {main, 20}}, {0x1008, {main, 21}},
                          {0x100C, {main, 18}}, {0x1010, {other, 3}}};
    // The window starts 256 bytes before, where plain instructions lead up to 0x1000.
    const QStringList all = listing(0x1000);
    const int at = debugger.disassemblyLineForAddress(0x1000);
    ASSERT_GT(at, 7);
    const QStringList around = all.mid(at - 7, 18);
    const QStringList expected = {
        // At most four lines of context before the first line met.
        QStringLiteral("--- main.c -- 16 -------------------------------------------"),
        "line 16", "line 17", "line 18", "line 19", "line 20",
        "    insn 1000",
        // The same line again brings no source.
        "    insn 1004",
        // The next line within a few instructions comes without a header.
        "line 21", "    insn 1008",
        // Back to an earlier line: the header names the line counter, the line itself follows.
        "--- main.c -- 22 -------------------------------------------", "line 18", "    insn 100c",
        // A new file starts at its line 1; the header is cut to 60 characters.
        "--- a_source_file_whose_name_is_long_enough_to_be_cut.c -- 1", "line 1", "line 2", "line 3", "    insn 1010"};
    EXPECT_EQ(text(around.join(QLatin1Char('\n'))), text(expected.join(QLatin1Char('\n'))));
    for (const QString &line : all)
        EXPECT_LE(line.size(), 60);
    // Only instruction lines have addresses.
    EXPECT_EQ(debugger.disassemblyAddressForLine(at - 6), -1);
    EXPECT_EQ(debugger.disassemblyAddressForLine(at - 5), -1);
    EXPECT_EQ(debugger.disassemblyAddressForLine(at), 0x1000);
    EXPECT_EQ(debugger.disassemblyAddressForLine(at + 6), 0x100C);
}

// The listing around the stop line of a real program: the line table places the source text
// of the program's own file before the line's first instruction.
TEST_F(DebuggerListingTest, TheLocatedLineOfAProgramListsItsSource)
{
    if (!riscvprogram::toolchainInstalled())
        GTEST_SKIP() << "the cross toolchain is not installed";
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString source = directory.filePath(QStringLiteral("prog.c"));
    const QString elf = directory.filePath(QStringLiteral("prog.elf"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(debuggerTestProgram);
    }
    ASSERT_TRUE(riscvprogram::build(directory.path(), source, elf, riscvprogram::options(5, 0)));
    debugger.loadProgram(Path(elf), 0);
    ASSERT_EQ(debugger.programs().size(), 1u);
    const QStringList sourceLines = QString::fromLatin1(debuggerTestProgram).split(QLatin1Char('\n'));
    debugger.sourceText = [&sourceLines](const Path &, int n) {
        return n >= 1 && n <= sourceLines.size() ? sourceLines[n - 1] : QString();
    };
    const int stopLine = riscvprogram::lineOf(QString::fromLatin1(debuggerTestProgram), QStringLiteral("/* stop */"));
    const std::uint32_t stop = debugger.addressForLine(QString(), Path(source), stopLine);
    ASSERT_NE(stop, 0xFFFFFFFFu);
    const QStringList lines = listing(stop);
    const int row = debugger.disassemblyLineForAddress(stop);
    ASSERT_GT(row, 1);
    EXPECT_EQ(text(lines[row - 1]), "    insn " + QString::number(stop, 16).toStdString());
    EXPECT_EQ(text(lines[row - 2]), text(sourceLines[stopLine - 1].simplified()));
    EXPECT_EQ(debugger.disassemblyAddressForLine(row), int(stop));
    // The function's first line came with a header naming the program's file.
    const ElfSymbol *work = debugger.programs().front()->elfFile()->findSymbol(QStringLiteral("work"));
    ASSERT_NE(work, nullptr);
    const int workRow = debugger.disassemblyLineForAddress(work->value());
    ASSERT_GT(workRow, 1);
    const QStringList before = lines.mid(0, workRow - 1);
    const int header = int(before.lastIndexOf(QRegularExpression(QStringLiteral("^--- prog\\.c -- \\d+ -+$"))));
    ASSERT_GE(header, 0) << text(before.join(QLatin1Char('\n')));
    EXPECT_TRUE(lines.mid(header, workRow - header).join(QLatin1Char('\n')).contains(QStringLiteral("work(int count")));
}

// The cache holds one range; a range inside it is not read or copied again.
TEST_F(DebuggerListingTest, TheMemoryCacheKeepsWhatCoversARange)
{
    EXPECT_FALSE(debugger.codeCacheHolds(0x100, 1));
    debugger.fillCodeCache(0x100, 16);
    ASSERT_EQ(debugger.programReads.size(), 1u);
    EXPECT_TRUE(debugger.codeCacheHolds(0x100, 16));
    EXPECT_TRUE(debugger.codeCacheHolds(0x104, 4));
    EXPECT_FALSE(debugger.codeCacheHolds(0x0FF, 2));
    EXPECT_FALSE(debugger.codeCacheHolds(0x10C, 5));
    debugger.fillCodeCache(0x104, 8);
    EXPECT_EQ(debugger.programReads.size(), 1u);

    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    debugger.fillCodeCache(0x108, 4, bytes);
    EXPECT_EQ(*debugger.codeCacheAt(0x108), 0xFE) << "a covered range keeps the bytes read";
    EXPECT_TRUE(debugger.codeCacheHolds(0x100, 16));
    debugger.fillCodeCache(0x200, 4, bytes);
    EXPECT_FALSE(debugger.codeCacheHolds(0x100, 1));
    EXPECT_EQ(*debugger.codeCacheAt(0x203), 4);
    EXPECT_EQ(debugger.codeCacheAt(0x204), nullptr);
    // A range that ends past the address space is never covered.
    EXPECT_FALSE(debugger.codeCacheHolds(0x200, 0xFFFFFFFFu));
}

TEST_F(DebuggerListingTest, DesignatedBreakpointsLeaveTheUsersBreakpoints)
{
    EXPECT_EQ(debugger.startupCompletionBreakpoint(), nullptr);
    EXPECT_EQ(debugger.initialBreakpoint(), nullptr);
    debugger.setInitialBreakpoint(nullptr);
    EXPECT_EQ(debugger.initialBreakpoint(), nullptr);
    EXPECT_FALSE(debugger.checkStartupCompletion());

    auto *completion = new DebuggerBreakpoint;
    DebuggerBreakpoint other;
    ASSERT_TRUE(completion->enabled);
    debugger.setStartupCompletionBreakpoint(completion);
    debugger.setInitialBreakpoint(completion);
    EXPECT_EQ(debugger.startupCompletionBreakpoint(), completion);
    EXPECT_FALSE(completion->enabled);
    EXPECT_TRUE(other.enabled);

    // Not a stop at the completion breakpoint alone: nothing is removed.
    debugger.stops = {};
    EXPECT_FALSE(debugger.checkStartupCompletion());
    debugger.stops = {{completion, 1}, {&other, 1}};
    EXPECT_FALSE(debugger.checkStartupCompletion());
    debugger.stops = {{&other, 1}};
    EXPECT_FALSE(debugger.checkStartupCompletion());
    EXPECT_TRUE(debugger.deleted.empty());

    debugger.stops = {{completion, 1}};
    EXPECT_TRUE(debugger.checkStartupCompletion());
    ASSERT_EQ(debugger.deleted.size(), 1u);
    EXPECT_EQ(debugger.deleted.front(), completion);
    EXPECT_EQ(debugger.startupCompletionBreakpoint(), nullptr);
    EXPECT_EQ(debugger.initialBreakpoint(), nullptr);
    debugger.stops = {};
    EXPECT_FALSE(debugger.checkStartupCompletion());

    // An initial breakpoint of its own stays designated.
    auto *start = new DebuggerBreakpoint;
    auto *initial = new DebuggerBreakpoint;
    debugger.setStartupCompletionBreakpoint(start);
    debugger.setInitialBreakpoint(initial);
    debugger.stops = {{start, 1}};
    EXPECT_TRUE(debugger.checkStartupCompletion());
    EXPECT_EQ(debugger.initialBreakpoint(), initial);
    debugger.deleteBreakpoint(initial);
}

} // namespace

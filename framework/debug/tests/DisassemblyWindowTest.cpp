// The disassembly window and its blocks over a real program, with a disassembler of the
// test's own that names each address.
#include "DebuggerTestProgram.h"
#include "DebuggerTestSupport.h"

#include "debug/ElfSymbol.h"
#include "debug/GDBMeridixDebugger.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Fixture whose disassembler reads the members below at each call, so a test can change the
// instruction size or the call site at any time. The window tests that need no code use it as it
// stands; the others call loadProgram() first.
class DisassemblyWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        debugger.disassembler = [this](std::uint32_t address, int &size, bool &refers, std::uint32_t &target) {
            size = instructionSize;
            // A single address, callAt, is reported as referring elsewhere. The target is filled
            // in on each call, but refers decides whether it counts.
            refers = address == callAt;
            target = callTarget;
            // Kept in a member because the returned pointer must outlive this call.
            m_text = "insn " + QString::number(address, 16).toStdString();
            return m_text.c_str();
        };
    }

    // Builds the test program and loads it. The skip and the assertions return from this method
    // only, so the calling test has to check IsSkipped() itself.
    void loadProgram()
    {
        if (!riscvprogram::toolchainInstalled())
            GTEST_SKIP() << "the cross toolchain is not installed";
        ASSERT_TRUE(directory.isValid());
        const QString source = directory.filePath(QStringLiteral("prog.c"));
        const QString elf = directory.filePath(QStringLiteral("prog.elf"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(debuggerTestProgram);
        // Closing flushes the source to disk before the compiler reads it.
        file.close();
        ASSERT_TRUE(riscvprogram::build(directory.path(), source, elf, riscvprogram::options(4, 0)));
        debugger.loadProgram(Path(elf), 0);
        ASSERT_EQ(debugger.programs().size(), 1u);
    }

    // Declared ahead of the debugger, which uses it while unloading in its destructor; members are
    // destroyed in reverse order.
    ElfDwarfFiles files;
    RecordingHelpers helpers;
    TestTarget target{&helpers};
    TestDebugger debugger{&target, &files};
    QTemporaryDir directory;
    int instructionSize = 4;
    // The default matches none of the addresses the tests list, so no instruction refers to
    // anything.
    std::uint32_t callAt = 0xFFFFFFFF;
    std::uint32_t callTarget = 0;

private:
    std::string m_text;
};

// The window reaches 256 bytes to each side and is clipped at both ends. Around 100 it spans 0 to
// 356, and extending it upwards adds another 256 to make 612. Around 0xFFFFFF80 it starts at
// 0xFFFFFE80, while its end would pass 32 bits and stops at 0xFFFFFFFF.
TEST_F(DisassemblyWindowTest, TheWindowLiesAroundTheAddressWithinTheAddressSpace)
{
    debugger.locateDisassembly(100);
    EXPECT_EQ(debugger.disassemblyBegin(), 0u);
    EXPECT_EQ(debugger.disassemblyEnd(), 356u);
    debugger.extendDisassembly(true);
    EXPECT_EQ(debugger.disassemblyBegin(), 0u);
    debugger.extendDisassembly(false);
    EXPECT_EQ(debugger.disassemblyEnd(), 612u);
    debugger.locateDisassembly(0xFFFFFF80u);
    EXPECT_EQ(debugger.disassemblyBegin(), 0xFFFFFE80u);
    EXPECT_EQ(debugger.disassemblyEnd(), 0xFFFFFFFFu);
    debugger.extendDisassembly(false);
    EXPECT_EQ(debugger.disassemblyEnd(), 0xFFFFFFFFu);

    // The top of the address space is listed without wrapping round to 0.
    QStringList lines;
    debugger.disassemblyLines(lines);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(text(lines.front()), "    insn fffffe80");
    // The last four-byte instruction that fits; the next address after it would be 0.
    EXPECT_EQ(text(lines.back()), "    insn fffffffc");

    EXPECT_FALSE(debugger.canDereference(0));
    EXPECT_TRUE(debugger.canDereference(4));
    EXPECT_EQ(debugger.registerSize(), 4);
    EXPECT_EQ(debugger.registerSize(), debugger.pointerSize());
}

TEST_F(DisassemblyWindowTest, BlocksListInstructionsLabelsAndSource)
{
    loadProgram();
    // The skip inside loadProgram() left that method only, so the test has to stop here.
    if (IsSkipped())
        return;
    const ElfSymbol *work = debugger.programs().front()->elfFile()->findSymbol(QStringLiteral("work"));
    ASSERT_NE(work, nullptr);
    const std::uint32_t start = work->value();
    debugger.showLabels = true;
    // The third instruction of the function pretends to call the function's own start, so its row
    // must end in the label.
    callAt = start + 8;
    callTarget = start;
    debugger.locateDisassembly(start);
    QStringList lines;
    debugger.disassemblyLines(lines);
    const int line = debugger.disassemblyLineForAddress(start);
    // Lines count from 1 and the list from 0, so lines[line - 1] is the instruction itself and
    // lines[line - 2] the label above it. The check keeps that index from going negative, and also
    // catches the -1 of an address not found.
    ASSERT_GT(line, 1);
    EXPECT_EQ(text(lines[line - 1]), "    insn " + QString::number(start, 16).toStdString());
    EXPECT_EQ(text(lines[line - 2]), "<work>");
    // Two rows below the start, hence 8 bytes further on.
    EXPECT_EQ(text(lines[line + 1]), "    insn " + QString::number(start + 8, 16).toStdString() + " <work>");
    EXPECT_EQ(debugger.disassemblyAddressForLine(line), int(start));
    // Lines belong to the addresses their instructions start at.
    EXPECT_EQ(debugger.disassemblyLineForAddress(start + 2), -1);
    EXPECT_EQ(debugger.disassemblyLineForAddress(start + 4), line + 1);
    EXPECT_EQ(debugger.disassemblyAddressForLine(100000), -1);
    // The code bytes came from the program image, through one read of the window.
    ASSERT_FALSE(debugger.programReads.empty());

    // With source shown, each line's text comes before the first instruction of its code.
    debugger.clearDisassembly();
    debugger.showLabels = false;
    debugger.showSource = true;
    debugger.sourceText = [](const Path &, int n) { return QStringLiteral("source line %1").arg(n); };
    // Emptied so that the row numbers fetched below index the new listing alone.
    lines.clear();
    debugger.disassemblyLines(lines);
    const int stopLine = riscvprogram::lineOf(QString::fromLatin1(debuggerTestProgram), QStringLiteral("/* stop */"));
    const std::uint32_t stopAddress = debugger.addressForLine(QString(), Path(directory.filePath("prog.c")), stopLine);
    const int stopRow = debugger.disassemblyLineForAddress(stopAddress);
    // A stop address outside the listing would give -1 and end the test here, before the index
    // below is used.
    ASSERT_GT(stopRow, 1);
    EXPECT_EQ(text(lines[stopRow - 2]), "source line " + std::to_string(stopLine));
    EXPECT_TRUE(lines.filter(QStringLiteral("--- prog.c -- ")).size() >= 1) << text(lines.join('\n'));
}

// With a size of 0 the address of the next instruction is unknown, so the listing has to stop
// after one row instead of repeating the same address for ever. That row is the window's start,
// 0x1000 - 0x100 = 0xf00.
TEST_F(DisassemblyWindowTest, ADisassemblerWithoutSizesEndsTheBlock)
{
    instructionSize = 0;
    debugger.locateDisassembly(0x1000);
    QStringList lines;
    debugger.disassemblyLines(lines);
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(text(lines.front()), "    insn f00");
}

// The debugger of the window without a target answers every question with nothing.
TEST(PlaceholderDebuggerTest, AnswersNothing)
{
    GDBMeridixDebugger placeholder;
    EXPECT_EQ(placeholder.frameCount(), 0);
    EXPECT_THROW(placeholder.frame(0), std::out_of_range);
    for (std::uint32_t address : {0u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(placeholder.disassemblyLineForAddress(address), -1);
    // All bits set stands for "no address", as -1 does for "no line" above.
    EXPECT_EQ(placeholder.addressForLine(QString(), Path(QStringLiteral("/a.c")), 1), 0xFFFFFFFFu);
    EXPECT_TRUE(placeholder.moduleNames().isEmpty());
    QStringList lines;
    placeholder.disassemblyLines(lines);
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace

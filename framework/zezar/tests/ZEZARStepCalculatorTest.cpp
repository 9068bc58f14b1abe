// Where steps stop, on code assembled by the packaged assembler.
#include "StepTestSupport.h"

#include "testsupport/TemporaryFolderTest.h"
#include "zezar/ZEZARStepCalculator.h"
#include "zezar/ZEZARTargetState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One step: code where "@" stands for the case's label prefix, the range [@start, @end), the
// registers the stopped target holds, and where the step must stop: a label, or a number.
struct StepCase
{
    // Goes to SCOPED_TRACE, so that a failed expectation says which case it belongs to.
    const char *name;
    // Assembled with compression off unless the code itself says .option rvc, so a plain "addi a0,
    // a0, 1" takes 4 bytes and "c.addi a0, 1" takes 2.
    const char *code;
    bool overCalls;
    // Pairs of register number and value. x0 may be listed as well: one case stores 7 there and
    // expects the branch to compare with 0 all the same.
    std::vector<std::pair<int, std::uint32_t>> registers;
    // Null when the stop has no label in the case's code; expectedAddress is used then and is
    // ignored otherwise.
    const char *expectedLabel;
    // Below 0x1000 it is an offset from @start, from 0x1000 up an absolute address: 400 becomes
    // start + 400, while 0x3009 is taken as it stands. This works because the code is linked at
    // 0x1000, so no real stop lies lower.
    std::uint32_t expectedAddress;
};

// The position in the table is part of a case's identity: it numbers the labels, and
// UnreadableCodeStopsTheStepAtIt picks the case of 120 addi instructions by index 21. Add new
// cases at the end, or adjust that index.
const StepCase stepCases[] = {
    {"beq with equal registers goes to the target", "@start: beq a0, a1, @target\n@end: nop\nnop\n@target: nop", false,
     {{10, 5}, {11, 5}}, "target", 0},
    {"beq with different registers falls through", "@start: beq a0, a1, @target\n@end: nop\n@target: nop", false,
     {{10, 5}, {11, 6}}, "end", 0},
    {"bne backwards leaves the range at its target", "@target: nop\n@start: bne a0, zero, @target\n@end: nop", false,
     {{10, 1}}, "target", 0},
    {"blt compares signed", "@start: blt a0, a1, @target\n@end: nop\n@target: nop", false,
     {{10, 0xFFFFFFFFu}, {11, 1}}, "target", 0},
    {"bltu compares unsigned", "@start: bltu a0, a1, @target\n@end: nop\n@target: nop", false,
     {{10, 0xFFFFFFFFu}, {11, 1}}, "end", 0},
    {"bge compares signed", "@start: bge a0, a1, @target\n@end: nop\n@target: nop", false,
     {{10, 0xFFFFFFFFu}, {11, 1}}, "end", 0},
    {"bgeu compares unsigned", "@start: bgeu a0, a1, @target\n@end: nop\n@target: nop", false,
     {{10, 0xFFFFFFFFu}, {11, 1}}, "target", 0},
    {"x0 reads zero whatever its state entry holds", "@start: beq zero, a0, @target\n@end: nop\n@target: nop", false,
     {{0, 7}, {10, 0}}, "target", 0},
    {"a later conditional branch is a stop of its own",
     "@start: addi a0, a0, 1\n@branch: beq a0, a1, @far\nnop\n@end: nop\n@far: nop", false, {{10, 1}, {11, 2}},
     "branch", 0},
    {"a call inside the range is passed over with over calls",
     "@start: jal ra, @callee\naddi a0, a0, 1\n@end: nop\n@callee: ret", true, {}, "end", 0},
    {"a call is entered without over calls", "@start: jal ra, @callee\naddi a0, a0, 1\n@end: nop\n@callee: ret", false,
     {}, "callee", 0},
    {"a later call is entered without over calls",
     "@start: addi a0, a0, 1\njal ra, @callee\n@end: nop\n@callee: ret", false, {}, "callee", 0},
    {"a return at the pc goes to ra", "@start: ret\n@end: nop", false, {{1, 0x80001234u}}, nullptr, 0x80001234u},
    {"a return later in the range stops at itself", "@start: addi a0, a0, 1\n@ret: ret\n@end: nop", false,
     {{1, 0x80001234u}}, "ret", 0},
    {"jalr at the pc adds its offset and keeps bit 0", "@start: jalr zero, 9(t0)\n@end: nop", false,
     {{5, 0x3000}}, nullptr, 0x3009},
    {"jalr linking ra is passed over with over calls", "@start: jalr ra, 0(t0)\n@end: nop", true, {{5, 0x3000}},
     "end", 0},
    {"jalr linking ra at the pc is entered without over calls", "@start: jalr ra, 0(t0)\n@end: nop", false,
     {{5, 0x3000}}, nullptr, 0x3000},
    {"a direct jump is followed anywhere in the range", "@start: nop\nj @target\nnop\n@end: nop\n@target: nop",
     false, {}, "target", 0},
    {"a jump back to the start ends the step there", "@start: nop\nj @start\n@end: nop", false, {}, "start", 0},
    {"an unknown instruction stops at itself", "@start: nop\n@bad: .word 0xffffffff\nnop\n@end: nop", false, {},
     "bad", 0},
    {"ecall and ebreak fall through", "@start: ecall\nebreak\n@end: nop", false, {}, "end", 0},
    {"more than 100 straight-line instructions stop after the 100th",
     "@start: .rept 120\naddi a0, a0, 1\n.endr\n@end: nop", false, {}, nullptr, 400},
    {"compressed: 100 c.addi stop 200 bytes on", ".option rvc\n@start: .rept 120\nc.addi a0, 1\n.endr\n@end: nop",
     false, {}, nullptr, 200},
    {"c.beqz with zero goes to the target", ".option rvc\n@start: c.beqz a0, @target\n@end: c.nop\n@target: c.nop",
     false, {{10, 0}}, "target", 0},
    {"c.beqz with non-zero falls through by 2", ".option rvc\n@start: c.beqz a0, @target\n@end: c.nop\n@target: c.nop",
     false, {{10, 3}}, "end", 0},
    {"c.bnez with non-zero goes to the target", ".option rvc\n@start: c.bnez a0, @target\n@end: c.nop\n@target: c.nop",
     false, {{10, 3}}, "target", 0},
    {"a later c.bnez stops at itself",
     ".option rvc\n@start: c.nop\n@branch: c.bnez a0, @target\n@end: c.nop\n@target: c.nop", false, {{10, 3}},
     "branch", 0},
    {"c.j is followed", ".option rvc\n@start: c.nop\nc.j @target\n@end: c.nop\n@target: c.nop", false, {}, "target",
     0},
    {"c.jal is passed over with over calls", ".option rvc\n@start: c.jal @callee\n@end: c.nop\n@callee: c.jr ra",
     true, {}, "end", 0},
    {"c.jal is entered without over calls", ".option rvc\n@start: c.jal @callee\n@end: c.nop\n@callee: c.jr ra",
     false, {}, "callee", 0},
    {"c.jr at the pc goes to the register", ".option rvc\n@start: c.jr a5\n@end: c.nop", false, {{15, 0x4000}},
     nullptr, 0x4000},
    {"a later c.jr stops at itself", ".option rvc\n@start: c.nop\n@jump: c.jr a5\n@end: c.nop", false,
     {{15, 0x4000}}, "jump", 0},
    {"c.jalr is passed over with over calls", ".option rvc\n@start: c.jalr a5\n@end: c.nop", true, {{15, 0x4000}},
     "end", 0},
    {"c.jalr at the pc is entered without over calls", ".option rvc\n@start: c.jalr a5\n@end: c.nop", false,
     {{15, 0x4000}}, nullptr, 0x4000},
    {"a later c.jalr stops at itself without over calls",
     ".option rvc\n@start: c.nop\n@call: c.jalr a5\n@end: c.nop", false, {{15, 0x4000}}, "call", 0},
    {"c.ebreak falls through by 2", ".option rvc\n@start: c.ebreak\n@end: c.nop", false, {}, "end", 0},
};

// Puts the code of all cases into one program, so that the toolchain runs once per test and not
// once per case. Labels are told apart by a prefix with the case's index.
class ZEZARStepCalculatorTest : public TemporaryFolderTest
{
protected:
    // Assembles every case into one executable at 0x1000 and loads it.
    void SetUp() override
    {
        // The base fixture comes first, because the files below are written to paths from at().
        TemporaryFolderTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "the RISC-V cross toolchain is not installed";
        // _start is the linker's default entry symbol; with -nostdlib nothing else would define
        // it.
        std::string source = "    .text\n    .globl _start\n_start:\n";
        int index = 0;
        for (const StepCase &c : stepCases) {
            // With rv32imac the assembler would shrink instructions to 2 bytes where it can, and
            // the expected offset 400 for 100 instructions would be wrong. The push and pop keep a
            // case's own .option rvc from reaching the next case.
            std::string code = std::string(".option push\n.option norvc\n") + c.code + "\n.option pop\n";
            const std::string prefix = "case" + std::to_string(index++) + "_";
            // Each "@" becomes the prefix, so "@start" in the third case turns into "case2_start".
            // Searching on from the same position cannot loop, since the prefix holds no "@".
            for (std::size_t at = code.find('@'); at != std::string::npos; at = code.find('@', at))
                code.replace(at, 1, prefix);
            // Compressed cases may end on an odd halfword; the alignment gives the next case a
            // fresh 16-byte boundary.
            source += code + "    .balign 16\n";
        }
        const QString elf = at("steps.elf");
        // The text address keeps code clear of the small numbers that expectedAddress uses as
        // offsets. Without relaxation the linker leaves the instructions at the sizes the
        // assembler chose.
        ASSERT_TRUE(riscv::build({"-march=rv32imac", "-mabi=ilp32", "-nostdlib", "-Wl,-Ttext=0x1000", "-Wl,--no-relax"},
                                 {QString::fromStdString(riscv::writeFile(at("steps.S"), source))}, elf));
        symbols = symbolTable(elf);
        const ElfImage image = ElfImage::read(elf.toStdString());
        ASSERT_TRUE(image.valid);
        memory.load(image);
    }

    // Looks up a case's label by the name SetUp gave it: index 2 and "start" give "case2_start". A
    // missing label fails the test and yields 0, which lies below the linked code.
    std::uint32_t label(int index, const char *name) const
    {
        const auto found = symbols.find(QStringLiteral("case%1_%2").arg(index).arg(QLatin1String(name)));
        EXPECT_NE(found, symbols.end()) << name;
        return found == symbols.end() ? 0 : found->second;
    }

    std::map<QString, std::uint32_t> symbols;
    // Also counts reads, which the second test uses to measure the cost of a step.
    ImageMemory memory;
};

TEST_F(ZEZARStepCalculatorTest, StepsStopWhereExecutionLeavesTheRangeOrCannotBeFollowed)
{
    // Must advance exactly as the index in SetUp does, or the labels of another case would be
    // looked up.
    int index = 0;
    for (const StepCase &c : stepCases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, so that registers set by one case cannot decide a branch in
        // the next.
        ZEZARTargetState state;
        for (const auto &[reg, value] : c.registers)
            state.writeX(reg, value);
        const std::uint32_t start = label(index, "start");
        const std::uint32_t end = label(index, "end");
        std::uint32_t expected = c.expectedAddress;
        // The label wins; without one, a small number is turned into an address relative to the
        // start.
        if (c.expectedLabel)
            expected = label(index, c.expectedLabel);
        else if (expected < 0x1000)
            expected += start; // an offset from the start
        // A step begins at the pc, which is why the registers may be used to resolve the first
        // instruction.
        state.setPc(start);
        EXPECT_EQ(ZEZARStepCalculator::nextStopAddress(state, memory, start, end, c.overCalls), expected)
            << std::hex << "start 0x" << start;
        ++index;
    }
}

TEST_F(ZEZARStepCalculatorTest, UnreadableCodeStopsTheStepAtIt)
{
    ZEZARTargetState state;
    // Falls off the assembled code into memory that is not there.
    std::uint32_t last = 0;
    // Ends with the address visited last, which relies on bytes being iterated in ascending order.
    for (const auto &[address, byte] : memory.bytes)
        last = address;
    // Neither this address nor the 8 bytes of the range after it were loaded, so the very first
    // fetch fails and the step must return its own start.
    const std::uint32_t beyond = last + 1;
    EXPECT_EQ(ZEZARStepCalculator::nextStopAddress(state, memory, beyond, beyond + 8, false), beyond);
    // Each instruction costs one read.
    memory.reads = 0;
    // Case 21 has 120 instructions in a range of 480 bytes, so the limit of 100 ends the step
    // before the range does.
    const std::uint32_t start = label(21, "start");
    // The result is checked by the other test; here the call is made for its reads.
    ZEZARStepCalculator::nextStopAddress(state, memory, start, label(21, "end"), false);
    EXPECT_EQ(memory.reads, 100);
}

} // namespace

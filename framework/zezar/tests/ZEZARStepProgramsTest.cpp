// The step calculator and the unwinder on programs built by the packaged GCC and picolibc, at
// -O0 and -O2: steps against what qemu executed, and the call stack at stops against
// gdb-multiarch's backtrace on qemu's gdbstub.
#include "SemihostingHost.h"
#include "SimulatedHart.h"
#include "StepTestSupport.h"

#include "debug/ElfDwarfFile.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"
#include "framework/debug/tests/GdbBatch.h"
#include "testsupport/TemporaryFolderTest.h"
#include "zezar/ZEZARFrame.h"
#include "zezar/ZEZARStepCalculator.h"
#include "zezar/ZEZARUnwinder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// The program mixes the transfers that the step test counts: loops, a switch, calls through a
// table of pointers and recursion. The noinline attributes keep the functions apart at -O2, and
// bottom and tip are named in the gdb commands, so they must keep their names. At -O0 inner is on
// the stack four times, for depth 3 down to 0, when bottom is called.
const char programText[] = R"(#include <stdio.h>

volatile int sink;
typedef int (*operation)(int, int);

__attribute__((noinline)) int add(int a, int b) { return a + b; }
__attribute__((noinline)) int mul(int a, int b) { return a * b; }
static operation operations[2] = {add, mul};

__attribute__((noinline)) int tip(int x)
{
    sink = x;
    return x * 2 + 1;
}

__attribute__((noinline)) int bottom(int x, int y)
{
    int r = tip(x + y);
    sink = r;
    return r + y * 3;
}

__attribute__((noinline)) int inner(int depth, int x)
{
    int local[4];
    for (int i = 0; i < 4; ++i)
        local[i] = operations[i & 1](x, i) + sink;
    if (depth == 0)
        return bottom(x, local[1]) + local[0];
    return inner(depth - 1, x + 1) + local[depth & 3];
}

__attribute__((noinline)) int classify(int v)
{
    switch (v & 7) {
    case 0: return 3;
    case 1: return 17;
    case 2: return v * 5;
    case 3: return v - 9;
    case 4: return 44;
    case 5: return -v;
    case 6: return v << 2;
    default: return 1;
    }
}

int main(void)
{
    int total = 0;
    for (int i = 0; i < 12; ++i) {
        total += operations[i & 1](i, total & 15);
        total += classify(i * 3 + total);
        if (total > 1000)
            total -= 999;
        else if (total < -50)
            total = -total;
    }
    total += inner(3, total & 7);
    printf("%d\n", total);
    return total & 0x7f;
}
)";

// One line of qemu's trace: the pc and the registers as they are before the instruction at pc
// executes.
struct Registers
{
    std::uint32_t pc = 0;
    // Indexed by register number; x[0] is never filled in and stays 0.
    std::uint32_t x[32] = {};
};

// A line holds 32 hexadecimal fields separated by single spaces: the pc in the place of x0, then
// x1 to x31. A shorter line gives all zeros.
Registers parseTrace(const QByteArray &line)
{
    Registers registers;
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 32)
        return registers;
    registers.pc = fields[0].toUInt(nullptr, 16);
    for (int n = 1; n < 32; ++n)
        registers.x[n] = fields[n].toUInt(nullptr, 16);
    return registers;
}

// In RISC-V the two lowest bits tell the length: 0x00008067 (ret) ends in binary 11 and takes 4
// bytes, 0x8082 (c.jr ra) ends in 10 and takes 2. The low halfword is enough to decide.
std::uint32_t instructionSize(std::uint32_t word) { return (word & 3) == 3 ? 4 : 2; }

// What kind of transfer an instruction makes, by its encoding.
enum class Flow { Other, Branch, CompressedBranch, Call, Return, Jump };

// Decodes independently of the step calculator, so the tests do not check it against itself. For
// 0x00008067 the opcode is 0x67, rd is 0 and rs1 is 1, which makes it a Return.
Flow flowOf(std::uint32_t word)
{
    if ((word & 3) == 3) {
        const std::uint32_t opcode = word & 0x7F;
        const std::uint32_t rd = (word >> 7) & 31;
        const std::uint32_t rs1 = (word >> 15) & 31;
        if (opcode == 0x63)
            return Flow::Branch;
        // Any link register other than x0 counts as a call, not just ra.
        if (opcode == 0x6F)
            return rd != 0 ? Flow::Call : Flow::Jump;
        // jalr without a link is a return when it goes through ra, and otherwise an indirect jump,
        // such as one through a switch table.
        if (opcode == 0x67)
            return rd != 0 ? Flow::Call : rs1 == 1 ? Flow::Return : Flow::Jump;
        return Flow::Other;
    }
    // The caller may have read 4 bytes, so the upper half can belong to the next instruction and
    // must be masked off.
    const std::uint32_t halfword = word & 0xFFFF;
    const std::uint32_t quadrant = halfword & 3;
    const std::uint32_t funct3 = halfword >> 13;
    // c.beqz and c.bnez.
    if (quadrant == 1 && (funct3 == 6 || funct3 == 7))
        return Flow::CompressedBranch;
    if (quadrant == 1 && funct3 == 1)
        return Flow::Call; // c.jal
    if (quadrant == 1 && funct3 == 5)
        return Flow::Jump; // c.j
    // The zero field in bits 2 to 6 rules out c.mv and c.add, and the non-zero register in bits 7
    // to 11 rules out c.ebreak, which share this quadrant and funct3.
    if (quadrant == 2 && funct3 == 4 && ((halfword >> 2) & 31) == 0 && ((halfword >> 7) & 31) != 0) {
        // Bit 12 tells c.jalr from c.jr: 0x8082 has it clear and names register 1, so it is a
        // Return.
        if (halfword & 0x1000)
            return Flow::Call; // c.jalr
        return ((halfword >> 7) & 31) == 1 ? Flow::Return : Flow::Jump; // c.jr
    }
    return Flow::Other;
}

// Whether a step must stop at the instruction when it is not the first of the step: its next
// address depends on registers (conditional branches, indirect jumps and calls).
bool stopsLater(std::uint32_t word)
{
    // Direct jumps and calls carry their offset in the encoding, so a step can follow them without
    // registers; the checks below separate them from the indirect ones.
    const Flow flow = flowOf(word);
    if (flow == Flow::Branch || flow == Flow::CompressedBranch || flow == Flow::Return)
        return true;
    if (flow != Flow::Call && flow != Flow::Jump)
        return false;
    // Among 4-byte calls and jumps, jal has opcode 0x6F and gives false here.
    if ((word & 3) == 3)
        return (word & 0x7F) == 0x67; // jalr
    const std::uint32_t halfword = word & 0xFFFF;
    // c.j and c.jal are in quadrant 1, the register forms in quadrant 2.
    return (halfword & 3) == 2; // c.jr, c.jalr
}

struct Build
{
    // Becomes part of the ELF file's name and of the test's name, so it must stay unique and
    // alphanumeric.
    const char *name;
    const char *optimisation;
};

// googletest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const Build &build, std::ostream *stream)
{
    *stream << build.name;
}

const Build builds[] = {{"O0", "-O0"}, {"O2", "-O2"}};

// Builds the program once for each test and optimisation level, with debug information for gdb and
// the unwinder.
class ZEZARStepProgramsTest : public TemporaryFolderTest, public ::testing::WithParamInterface<Build>
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        if (!riscv::toolchainInstalled() || !riscv::qemuInstalled())
            GTEST_SKIP() << "the RISC-V cross toolchain or qemu-system-riscv32 is not installed";
        elf = at(QStringLiteral("prog-%1.elf").arg(QLatin1String(GetParam().name)));
        ASSERT_TRUE(riscv::build(riscv::picolibcOptions("rv32imac", "ilp32") + QStringList{"-g", GetParam().optimisation},
                                 {QString::fromStdString(riscv::writeFile(at("prog.c"), programText))}, elf));
    }

    QString elf;
};

TEST_P(ZEZARStepProgramsTest, StepsStopWhereQemuWent)
{
    if (riscv::tool("python3").isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const ElfImage image = ElfImage::read(elf.toStdString());
    ASSERT_TRUE(image.valid);
    ImageMemory memory;
    memory.load(image);
    const std::uint32_t main = riscv::symbol(elf, "main");
    ASSERT_NE(main, 0u);
    const QList<QByteArray> lines = riscv::qemuStepTrace(elf, image.entry, main, 2500, false);
    // Guards against a trace that broke off early and would leave little to compare.
    ASSERT_GT(lines.size(), 1000);

    std::vector<Registers> trace;
    for (int i = 1; i < lines.size(); ++i)
        trace.push_back(parseTrace(lines[i]));
    // Indexed by Flow, so its size must match the number of enumerators.
    int seen[6] = {};
    int branchesTaken = 0;
    int callsReturned = 0;
    // One state for all steps: it carries the megabytes of the execution trace.
    ZEZARTargetState state;
    // The last entry has no successor to compare with. The first two steps below use the range
    // [pc, pc + 1), which holds just the current instruction, so each must end after that one
    // instruction.
    for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
        const Registers &now = trace[i];
        state.setPc(now.pc);
        // x0 is left out, as the trace has no field for it.
        for (int n = 1; n < 32; ++n)
            state.writeX(n, now.x[n]);
        std::uint32_t word = 0;
        // Falls back to 2 bytes for a compressed instruction at the very end of readable memory.
        // Since word starts at 0 and the host is taken to be little-endian, the halfword lands in
        // the low bits.
        ASSERT_TRUE(memory.readUint32s(now.pc, 1, &word) || memory.readUint16s(now.pc, 1, reinterpret_cast<std::uint16_t *>(&word)));
        const Flow flow = flowOf(word);
        const std::uint32_t size = instructionSize(word);
        ++seen[int(flow)];
        SCOPED_TRACE(testing::Message() << "step " << i << " at 0x" << std::hex << now.pc << " word 0x" << word);

        // Stepping into: where qemu went next.
        EXPECT_EQ(ZEZARStepCalculator::nextStopAddress(state, memory, now.pc, now.pc + 1, false), trace[i + 1].pc);
        // A branch whose next pc is not the following instruction was taken.
        if ((flow == Flow::Branch || flow == Flow::CompressedBranch) && trace[i + 1].pc != now.pc + size)
            ++branchesTaken;

        // Stepping over: a call stops behind itself, where the callee returns with the same sp.
        const std::uint32_t over = ZEZARStepCalculator::nextStopAddress(state, memory, now.pc, now.pc + 1, true);
        if (flow == Flow::Call) {
            EXPECT_EQ(over, now.pc + size);
            // Looks for the return to confirm the predicted stop. The sp (x2) must match too,
            // because in recursion a deeper activation can pass the same address first. Calls
            // still open when the trace ends are not counted.
            for (std::size_t j = i + 1; j < trace.size(); ++j) {
                if (trace[j].pc == now.pc + size && trace[j].x[2] == now.x[2]) {
                    ++callsReturned;
                    break;
                }
            }
        } else {
            // Stepping over makes no difference for anything that is not a call.
            EXPECT_EQ(over, trace[i + 1].pc);
        }
        // A step over a longer range, into calls: the first address that leaves the range, that
        // holds an instruction whose next address depends on registers, or the 100th on.
        for (const std::uint32_t length : {6u, 16u, 40u}) {
            const std::uint32_t end = now.pc + length;
            // 0 means that the trace ended before a stop was found; the comparison is skipped
            // then.
            std::uint32_t expected = 0;
            // Starts at the second instruction, because the first one may be resolved from the
            // current registers even if it is a branch or a return.
            for (std::size_t j = i + 1; j < trace.size() && expected == 0; ++j) {
                const std::uint32_t at = trace[j].pc;
                std::uint32_t next = 0;
                if (!memory.readUint32s(at, 1, &next))
                    memory.readUint16s(at, 1, reinterpret_cast<std::uint16_t *>(&next));
                // With pc 0x1000 and length 16, a stop is at 0x1010 or above, at 0x1000 or below
                // (a loop back to the start ends the step too), after maximumInstructions
                // instructions, or at a later register-dependent transfer.
                if (at >= end || at <= now.pc || j - i == std::size_t(ZEZARStepCalculator::maximumInstructions)
                    || stopsLater(next))
                    expected = at;
            }
            if (expected != 0) {
                EXPECT_EQ(ZEZARStepCalculator::nextStopAddress(state, memory, now.pc, end, false), expected)
                    << "range of " << std::dec << length;
            }
        }
        // Stops at the first bad step, since thousands of further steps could fail for the same
        // reason.
        if (HasFailure())
            return;
    }
    // The counts below prove that the trace really exercised each kind of transfer; without them a
    // program that ran differently could pass with hardly anything checked.
    EXPECT_GT(seen[int(Flow::Branch)] + seen[int(Flow::CompressedBranch)], 20);
    EXPECT_GT(branchesTaken, 5);
    EXPECT_GT(seen[int(Flow::CompressedBranch)], 0);
    EXPECT_GT(seen[int(Flow::Call)], 10);
    EXPECT_GT(callsReturned, 10);
    EXPECT_GT(seen[int(Flow::Return)], 10);
    EXPECT_GT(seen[int(Flow::Jump)], 0);
}

// One frame as gdb shows it: the function, and pc, sp, s0 and s1 in that frame (0 when gdb
// has no value).
struct GdbFrame
{
    QString function;
    std::uint32_t pc = 0;
    std::uint32_t sp = 0;
    // s[0] is s0 (x8) and s[1] is s1 (x9).
    std::uint32_t s[2] = {};
    // Set when gdb printed a number, which tells a real 0 from a missing value.
    bool hasS[2] = {};
};

// Reads the number from an answer such as "$1 = 0x80000104": the 5 skipped characters are " = 0x".
// An answer without them, like "<not saved>", sets ok to false and gives 0.
std::uint32_t printedHex(const QString &answer, bool *ok)
{
    const int equals = answer.indexOf(QLatin1String(" = 0x"));
    *ok = equals >= 0;
    return *ok ? answer.mid(equals + 5).trimmed().toUInt(ok, 16) : 0;
}

// Fixes the layout of the answers: each stop has one for continue, one for bt and five for each of
// these frames, 52 in total. Frames that do not exist are asked for as well, so that the layout
// stays constant.
constexpr int framesAsked = 10;

// The order of these commands is what gdbFrames counts on when it picks answers by index.
QStringList frameCommands()
{
    QStringList commands = {"bt"};
    for (int n = 0; n < framesAsked; ++n)
        commands << QStringLiteral("frame %1").arg(n) << "p/x $pc" << "p/x $sp" << "p/x $s0" << "p/x $s1";
    return commands;
}

// The frames of one stop from the answers that start at index at.
std::vector<GdbFrame> gdbFrames(const std::vector<std::pair<QString, QString>> &answers, std::size_t at)
{
    // Matches both "#0  tip (x=3)" and "#1  0x80000104 in inner (depth=0)"; the second capture is
    // the function name.
    static const QRegularExpression line(QStringLiteral("^#(\\d+)\\s+(?:0x[0-9a-f]+ in )?(\\S+) \\("));
    std::vector<GdbFrame> frames;
    for (const QString &text : answers[at].second.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch()) {
            GdbFrame frame;
            frame.function = match.captured(2);
            frames.push_back(frame);
        }
    }
    for (std::size_t n = 0; n < frames.size() && n < std::size_t(framesAsked); ++n) {
        // Skips bt and five answers for each earlier frame: for n = 2 this is at + 11, the answer
        // to "frame 2", with pc, sp, s0 and s1 in the four after it.
        const std::size_t base = at + 1 + n * 5;
        if (base + 4 >= answers.size())
            break;
        bool ok = false;
        frames[n].pc = printedHex(answers[base + 1].second, &ok);
        frames[n].sp = printedHex(answers[base + 2].second, &ok);
        for (int k = 0; k < 2; ++k)
            frames[n].s[k] = printedHex(answers[base + 3 + k].second, &frames[n].hasS[k]);
    }
    return frames;
}

// Runs the hart to the address (the first stop there after the current pc).
bool runTo(SimulatedHart &hart, SemihostingHost &host, std::uint32_t address)
{
    // Leaves the current pc first, so that standing on the address already does not count as
    // reaching it.
    hart.core.step();
    if (hart.state.pc() == address)
        return true;
    if (!hart.state.addBreakpoint(address, 0))
        return false;
    // The instruction count bounds the run, so a program that never reaches the address fails the
    // test rather than hanging it.
    while (hart.state.instructionCount() < 50000000) {
        hart.core.go();
        while (!hart.core.run(ZEZARSimulatorCore::burstLength) && hart.state.instructionCount() < 50000000) {
        }
        if (hart.state.pc() == address)
            break;
        // A stop anywhere else is taken as a semihosting request, for instance from printf; if the
        // host cannot serve it, the run has failed.
        if (!host.serve())
            return false;
        hart.core.step(); // past the request's ebreak
    }
    hart.state.removeBreakpoint(address, 0);
    // Checked again because the loop may also have ended at the instruction limit.
    return hart.state.pc() == address;
}

struct UnwindCase
{
    const char *name;
    bool frameInformation; // false: the .debug_frame section is removed
};

// gdb's answers come from the full program in both cases; the second case shows that the unwinder
// gets the same callers without the section.
const UnwindCase unwindCases[] = {{"with call-frame information", true}, {"by prologues", false}};

TEST_P(ZEZARStepProgramsTest, CallStackAtStopsMatchesGdbBacktrace)
{
    if (riscv::tool("gdb-multiarch").isEmpty())
        GTEST_SKIP() << "gdb-multiarch is not installed";
    // Stops before bottom's prologue, after it, and in the leaf it calls; gdb unwinds with the
    // program's call-frame information.
    QStringList commands = {"break *bottom", "break bottom", "break tip"};
    // Must equal the number of breakpoints set above.
    const int stops = 3;
    for (int stop = 0; stop < stops; ++stop)
        commands << "continue" << frameCommands();
    const GdbBatchAnswers answers = runGdbBatch(root, elf, commands);
    // 6 + 3 * 52 = 162 answers; the fixed indices below would read the wrong ones if gdb had given
    // up on a command.
    ASSERT_EQ(answers.size(), std::size_t(6 + stops * (2 + 5 * framesAsked))) << "gdb answered too little";

    for (const UnwindCase &c : unwindCases) {
        SCOPED_TRACE(c.name);
        QString program = elf;
        if (!c.frameInformation) {
            // Written to a file of its own, since elf is still the input of the strip and the
            // program gdb ran.
            program = at(QStringLiteral("stripped-%1.elf").arg(QLatin1String(GetParam().name)));
            const ProgramRun strip = runProgram(riscv::tool("riscv64-unknown-elf-objcopy"),
                                                {"--remove-section=.debug_frame", elf, program}, root, 60000);
            ASSERT_EQ(strip.exitCode, 0) << strip.err.toStdString();
        }
        ElfDwarfFile file{Path(program)};
        file.load(true, 0, false, false, true);
        // A new hart for each case, so that the program runs from its beginning again.
        SimulatedHart hart;
        ASSERT_TRUE(hart.load(program.toStdString()));
        SemihostingHost host(hart.state, hart.core);
        CoreMemory memory(hart.core);

        // After the connection's three commands and the three breakpoints.
        std::size_t at = 6;
        std::uint32_t lastPc = 0;
        int compared = 0;
        // The loop header advances at, so a continue in the body still moves on to the answers of
        // the next stop.
        for (int stop = 0; stop < stops; ++stop, at += 2 + 5 * framesAsked) {
            ASSERT_EQ(answers[at].first, "continue");
            if (!answers[at].second.contains(QLatin1String("Breakpoint")))
                break; // the program ran to its end: two breakpoints shared an address
            const std::vector<GdbFrame> expected = gdbFrames(answers, at + 1);
            ASSERT_GE(expected.size(), 3u) << answers[at + 1].second.toStdString();
            // gdb ends its backtrace at main by default, so any other last frame means that gdb
            // itself lost the stack.
            ASSERT_EQ(expected.back().function, "main") << answers[at + 1].second.toStdString();
            if (expected[0].pc == lastPc)
                continue; // two breakpoints at one address stop once
            lastPc = expected[0].pc;
            SCOPED_TRACE(testing::Message() << "stop at 0x" << std::hex << expected[0].pc << " in "
                                            << expected[0].function.toStdString());
            ASSERT_TRUE(runTo(hart, host, expected[0].pc));

            // The innermost frame is taken directly from the hart; the unwinder derives the
            // callers from it.
            auto top = std::make_unique<ZEZARFrame>(&file, nullptr, hart.state.pc());
            for (int n = 1; n < 32; ++n)
                top->setRegister(n, hart.state.readX(n), 0);
            // If the simulated stack pointer differs from qemu's here, comparing the callers'
            // values would be pointless.
            ASSERT_EQ(top->getRegister(2), expected[0].sp);
            const auto frames = ZEZARUnwinder(nullptr, hart.state, memory, {&file}, 16).buildCallStack(std::move(top));
            std::ostringstream unwound;
            for (const auto &frame : frames)
                unwound << std::hex << " 0x" << frame->pc() << "/0x" << frame->getRegister(2);
            // More frames than gdb shows are accepted, as the unwinder may go on past main into
            // the startup code.
            ASSERT_GE(frames.size(), expected.size()) << "unwound:" << unwound.str();
            // Frame 0 is skipped: its pc and sp were already compared with gdb's above.
            for (std::size_t n = 1; n < expected.size(); ++n) {
                SCOPED_TRACE(testing::Message() << "frame " << n << " " << expected[n].function.toStdString());
                const ZEZARFrame &frame = *frames[n];
                std::uint16_t halfword = 0;
                // The halfword at the call is enough to learn its size: a 4-byte call at
                // 0x80000100 matches gdb's 0x80000104.
                ASSERT_TRUE(memory.readUint16s(frame.pc(), 1, &halfword));
                // gdb shows a caller at its return address, we at its call.
                EXPECT_EQ(frame.pc() + instructionSize(halfword), expected[n].pc);
                EXPECT_EQ(std::uint32_t(frame.getRegister(2)), expected[n].sp);
                // Looked up by the call's address, because a return address can lie behind the
                // function's end if the call is its last instruction.
                const ElfSymbol *function = file.elfFile()->findFunctionSymbol(frame.pc(), true, true);
                ASSERT_TRUE(function);
                EXPECT_EQ(function->name(), expected[n].function);
                for (int k = 0; k < 2; ++k) {
                    // Compared only when both sides have a value, as either may be unable to
                    // recover a saved register.
                    if (frame.knowsRegister(8 + k) && expected[n].hasS[k]) {
                        EXPECT_EQ(std::uint32_t(frame.getRegister(8 + k)), expected[n].s[k]) << "s" << k;
                    }
                }
                ++compared;
            }
        }
        // Keeps the test from passing on too few frames. At -O0 a stop in bottom has 5 callers and
        // one in tip has 6, so two distinct stops already give 11.
        EXPECT_GE(compared, 10);
    }
}

// Names the instances by build, so the tests end in /O0 and /O2 rather than in an index.
INSTANTIATE_TEST_SUITE_P(Builds, ZEZARStepProgramsTest, ::testing::ValuesIn(builds),
                         [](const ::testing::TestParamInfo<Build> &info) { return std::string(info.param.name); });

} // namespace

/*
 * Assembles short RISC-V programs, runs them on a simulated hart and compares registers, CSRs,
 * memory and counters with values worked out by hand. A test first calls load(), which builds an
 * ELF file and puts it on a new hart, then sets breakpoints, registers or the pc from outside, and
 * then runs. runToStop() drives the core in bursts until an ebreak, a breakpoint or another stop,
 * after which x(), csr() and symbol() read the results. Those helpers use the hart and the ELF
 * file of the latest load, so they must come after it. Many expected values count instructions, so
 * adding one to a program shifts them.
 */
#include "RiscvToolchain.h"
#include "SimulatedHart.h"

#include "testsupport/TemporaryFolderTest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t mstatus = 0x300;
constexpr std::uint32_t mtvec = 0x305;
constexpr std::uint32_t mepc = 0x341;
constexpr std::uint32_t mcause = 0x342;
constexpr std::uint32_t mtval = 0x343;
constexpr std::uint32_t mip = 0x344;
constexpr std::uint32_t mcycle = 0xB00;
constexpr std::uint32_t minstret = 0xB02;

// Small assembly programs on the hart: each starts at _start and usually ends in ebreak.
class SimulatorCore : public TemporaryFolderTest
{
protected:
    // The base class goes first because the programs are written to its temporary folder. A skip
    // raised in SetUp keeps the test body from running, so no test has to look for the toolchain
    // itself.
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "RISC-V toolchain not installed";
    }

    // Puts the body behind _start, links it at textAddress and loads it on a new hart, so no
    // register, counter or breakpoint is carried over from an earlier load in the same test. False
    // means that the build, the hart's configuration or the loading failed. The second default
    // segment holds the timer registers; a test that passes its own segments without it has no
    // timer. Compressed instructions are off, so the second instruction sits at 0x80000004 unless
    // a body switches them on.
    bool load(const std::string &body, const QList<QByteArray> &segments = {"RWX 0x80000000 0x100000",
                                                                            "RW 0x02000000 0x10000"},
              std::uint32_t textAddress = 0x80000000)
    {
        // The counter moves on here, so the source and the ELF file share a number and a test that
        // loads in a loop keeps its programs apart.
        const QString source = QString::fromStdString(
            riscv::writeFile(at(QString("program%1.S").arg(++programs)), ".option norvc\n.text\n.globl _start\n_start:\n" + body + "\n"));
        const QString elf = at(QString("program%1.elf").arg(programs));
        // Without relaxation an "la" stays two instructions, which the tests that count
        // instructions depend on. With -N text and data share one writable segment, so a program
        // can store into its data and its code.
        if (!riscv::build({"-march=rv32imafdc", "-mabi=ilp32d", "-nostdlib", "-nostartfiles", "-Wl,--no-relax", "-Wl,-N",
                           "-Wl,--no-warn-rwx-segments",
                           QString("-Wl,-Ttext=0x%1").arg(textAddress, 0, 16)},
                          {source}, elf))
            return false;
        hart = std::make_unique<SimulatedHart>(segments);
        // Kept for symbol(), which must look in the file the current hart is running.
        this->elf = elf;
        return hart->configured && hart->load(elf.toStdString());
    }

    // Runs until the hart stops; false when it is still running after the budget.
    bool runToStop(std::uint64_t budget = 1000000)
    {
        // Takes the hart out of its stopped state, so a second call goes on from where the first
        // one ended.
        hart->core.go();
        // The limit counts from the present instruction count, not from zero, and is looked at
        // between bursts. A budget of 100 therefore still lets one full burst of 5000 instructions
        // run.
        const std::uint64_t end = hart->state.instructionCount() + budget;
        while (hart->state.instructionCount() < end) {
            if (hart->core.run(ZEZARSimulatorCore::burstLength))
                return true;
        }
        return false;
    }

    std::uint32_t symbol(const char *name) { return riscv::symbol(elf, name); }
    std::uint32_t x(int n) { return hart->state.readX(n); }
    std::uint32_t csr(std::uint32_t n) { return hart->core.readCsr(n); }

    std::unique_ptr<SimulatedHart> hart;
    QString elf;
    int programs = 0;
};

// One program and what it must leave behind. Registers are keyed by x number, so a0 is 10 and t0
// is 5.
struct Semantics
{
    const char *name;
    const char *body;
    std::map<int, std::uint32_t> registers;
    // fflags has five bits, so all ones can't be a real expectation and can stand for "not
    // checked".
    std::uint32_t flags = 0xFFFFFFFF; // fflags expected; all ones: not checked
    // For values known only after linking, such as the return address a jump leaves in ra; the
    // label is looked up once the program has run.
    std::map<int, const char *> addresses = {}; // registers that hold a label's address
};

TEST_F(SimulatorCore, InstructionSemantics)
{
    // Some values worked out: -3 times 0x7FFFFFFF is 0xFFFFFFFE80000003, so mulh gives 0xFFFFFFFE
    // and mul 0x80000003. The fused multiply-add squares 1 + 2^-23 and takes away 1 + 2^-22, which
    // leaves exactly 2^-46, or 0x28800000; rounding the product first would leave 0. The cycle
    // counter reads 4 because the two instructions of "la sp" and two nops come before it.
    const Semantics cases[] = {
        {"division edges",
         "li a0, 0x80000000; li a1, -1; div a2, a0, a1; rem a3, a0, a1; li a4, 7; divu a6, a4, zero;"
         "remu a7, a4, zero; div t0, a4, zero; rem t1, a4, zero",
         {{12, 0x80000000}, {13, 0}, {16, 0xFFFFFFFF}, {17, 7}, {5, 0xFFFFFFFF}, {6, 7}}},
        {"high products",
         "li a0, -3; li a1, 0x7FFFFFFF; mulh a2, a0, a1; mulhsu a3, a0, a1; mulhu a4, a0, a1; mul a5, a0, a1",
         {{12, 0xFFFFFFFE}, {13, 0xFFFFFFFE}, {14, 0x7FFFFFFD}, {15, 0x80000003}}},
        {"x0 stays zero", "li a0, 5; li a1, 3; div x0, a0, a1; addi x0, x0, 9; fmv.x.w x0, fa0; lui x0, 1",
         {{0, 0}}},
        {"jalr clears bit 0 of the target",
         "la a0, target + 1; jalr ra, 0(a0)\nback: ebreak\n.balign 4\ntarget: auipc a1, 0; ebreak",
         {},
         0xFFFFFFFF,
         {{1, "back"}, {11, "target"}}},
        {"c.jalr jumps to the function and links past itself",
         "la a5, function\n.option rvc\nc.jalr a5\n.option norvc\nback: ebreak\n.balign 4\nfunction: auipc a0, 0; ebreak",
         {},
         0xFFFFFFFF,
         {{1, "back"}, {10, "function"}}},
        {"amoadd.w with the address register as destination",
         "la a0, cell; li a1, 5; mv s0, a0; amoadd.w a0, a1, (a0); lw a2, 0(s0); ebreak\n"
         ".data\ncell: .word 37",
         {{10, 37}, {12, 42}}},
        {"lr.w through x0 and sc.w without a reservation",
         "li a0, 99; lr.w a0, (x0); la a3, cell; li a2, 11; sc.w a1, a2, (a3); lw a4, 0(a3); ebreak\n"
         ".data\ncell: .word 1",
         {{10, 0}, {11, 0}, {14, 11}}},
        {"amo min and max, signed and unsigned",
         "la a0, cell; li a1, -2; amomin.w a2, a1, (a0); lw a3, 0(a0); li a1, 1; amomaxu.w a4, a1, (a0);"
         "lw a5, 0(a0)\n ebreak\n.data\ncell: .word 3",
         {{12, 3}, {13, 0xFFFFFFFE}, {14, 0xFFFFFFFE}, {15, 0xFFFFFFFE}}},
        {"fcvt.w saturates and raises NV",
         "li t0, 0x4F32D05E; fmv.w.x ft0, t0; fcvt.w.s a0, ft0, rtz;"     // 3e9
         "li t0, 0xCF32D05E; fmv.w.x ft0, t0; fcvt.w.s a1, ft0, rtz;"     // -3e9
         "li t0, 0x7FC00000; fmv.w.x ft0, t0; fcvt.w.s a2, ft0, rtz; fcvt.wu.s a3, ft0, rtz;"
         "li t0, 0xBFC00000; fmv.w.x ft0, t0; fcvt.wu.s a4, ft0, rtz",    // -1.5
         {{10, 0x7FFFFFFF}, {11, 0x80000000}, {12, 0x7FFFFFFF}, {13, 0xFFFFFFFF}, {14, 0}},
         0x10},
        {"fcvt.w honours the rounding mode",
         "li t0, 0x40200000; fmv.w.x ft0, t0;"                            // 2.5
         "fcvt.w.s a0, ft0, rne; fcvt.w.s a1, ft0, rtz; fcvt.w.s a2, ft0, rdn; fcvt.w.s a3, ft0, rup;"
         "fcvt.w.s a4, ft0, rmm; fsrmi 3; fcvt.w.s a5, ft0; fneg.s ft1, ft0; fcvt.w.s a6, ft1, rmm",
         {{10, 2}, {11, 2}, {12, 2}, {13, 3}, {14, 3}, {15, 3}, {16, 0xFFFFFFFD}},
         0x01},
        {"exact conversions raise nothing",
         "li t0, 0x40400000; fmv.w.x ft0, t0; fcvt.w.s a0, ft0; fcvt.wu.s a1, ft0",
         {{10, 3}, {11, 3}},
         0x00},
        {"fmin and fmax order the signed zeros",
         "fmv.w.x ft0, zero; li t0, 0x80000000; fmv.w.x ft1, t0;"
         "fmin.s ft2, ft0, ft1; fmv.x.w a0, ft2; fmin.s ft2, ft1, ft0; fmv.x.w a1, ft2;"
         "fmax.s ft2, ft0, ft1; fmv.x.w a2, ft2; fmax.s ft2, ft1, ft1; fmv.x.w a3, ft2;"
         "fmin.s ft2, ft0, ft0; fmv.x.w a4, ft2",
         {{10, 0x80000000}, {11, 0x80000000}, {12, 0}, {13, 0x80000000}, {14, 0}},
         0x00},
        {"fmin and fmax with NaN",
         "li t0, 0x7FC00001; fmv.w.x ft0, t0; li t0, 0x3F800000; fmv.w.x ft1, t0;"
         "fmin.s ft2, ft0, ft1; fmv.x.w a0, ft2; fmax.s ft2, ft0, ft0; fmv.x.w a1, ft2",
         {{10, 0x3F800000}, {11, 0x7FC00000}},
         0x00},
        {"fmin with a signaling NaN raises NV",
         "li t0, 0x7F800001; fmv.w.x ft0, t0; li t0, 0x3F800000; fmv.w.x ft1, t0;"
         "fmin.s ft2, ft0, ft1; fmv.x.w a0, ft2",
         {{10, 0x3F800000}},
         0x10},
        {"fsqrt of -1 is the canonical NaN",
         "li t0, 0xBF800000; fmv.w.x ft0, t0; fsqrt.s ft1, ft0; fmv.x.w a0, ft1; fsd ft1, 0(sp)",
         {{10, 0x7FC00000}},
         0x10},
        {"flt is signaling, feq is quiet",
         "li t0, 0x7FC00000; fmv.w.x ft0, t0; feq.s a0, ft0, ft0; csrr a1, fflags;"
         "flt.s a2, ft0, ft0; csrr a3, fflags",
         {{10, 0}, {11, 0}, {12, 0}, {13, 0x10}}},
        {"fclass.d writes its destination",
         "li a0, 77; li t0, 0xFFF00000; sw t0, 4(sp); sw zero, 0(sp); fld ft0, 0(sp); fclass.d a0, ft0;"
         "fcvt.d.w ft1, zero; fclass.d a1, ft1; fneg.d ft1, ft1; fclass.d a2, ft1",
         {{10, 0x001}, {11, 0x010}, {12, 0x008}}},
        {"a single that is not NaN-boxed reads as NaN",
         "li t0, 0x3F800000; sw t0, 0(sp); sw zero, 4(sp); fld ft0, 0(sp); fadd.s ft1, ft0, ft0;"
         "fmv.x.w a0, ft1; fclass.s a1, ft0",
         {{10, 0x7FC00000}, {11, 0x200}}},
        {"arithmetic honours the rounding mode",
         "li t0, 0x3F800000; fmv.w.x ft0, t0; li t0, 0x30800000; fmv.w.x ft1, t0;"   // 1 and 2^-30
         "fadd.s ft2, ft0, ft1, rup; fmv.x.w a0, ft2; fadd.s ft2, ft0, ft1, rdn; fmv.x.w a1, ft2",
         {{10, 0x3F800001}, {11, 0x3F800000}},
         0x01},
        {"fcvt.s.d overflows to infinity",
         "li t0, 0x7FE00000; sw t0, 4(sp); sw zero, 0(sp); fld ft0, 0(sp); fcvt.s.d ft1, ft0; fmv.x.w a0, ft1",
         {{10, 0x7F800000}},
         0x05},
        {"double NaN results are canonical",
         "li t0, 0xFFF00000; sw t0, 4(sp); sw zero, 0(sp); fld ft0, 0(sp); fneg.d ft1, ft0;"
         "fadd.d ft2, ft0, ft1; fsd ft2, 8(sp); lw a0, 8(sp); lw a1, 12(sp)",
         {{10, 0}, {11, 0x7FF80000}},
         0x10},
        {"fused multiply-add rounds once",
         "li t0, 0x3F800001; fmv.w.x ft0, t0; li t0, 0xBF800002; fmv.w.x ft2, t0;"
         "fmadd.s ft3, ft0, ft0, ft2; fmv.x.w a0, ft3",
         {{10, 0x28800000}},
         0x00},
        {"fflags reads without writing; frm writes bits 5-7 only",
         "li t0, 0x1F; csrw fflags, t0; csrrs a0, fflags, x0; li a1, 0xFF; csrrw x0, frm, a1; csrr a2, fcsr",
         {{10, 0x1F}, {12, 0xFF}}},
        {"fcsr keeps eight bits",
         "li t0, -1; csrw fcsr, t0; csrr a0, fcsr; csrr a1, frm; csrr a2, fflags",
         {{10, 0xFF}, {11, 7}, {12, 0x1F}}},
        {"user counters show the machine counters",
         "nop; nop; csrr a0, cycle; csrr a1, instret; csrr a2, mcycle; csrr a3, time; csrr a4, timeh",
         {{10, 4}, {11, 5}, {12, 6}, {13, 7}, {14, 0}}},
    };
    for (const Semantics &c : cases) {
        SCOPED_TRACE(c.name);
        // sp points between two blocks of 64 bytes, aligned to 16, so the bodies can spill doubles
        // at 0(sp) and 8(sp). A body with its own .data part has to bring its own ebreak, since
        // the one added here would then land among the data.
        ASSERT_TRUE(load(std::string("la sp, stack\n") + c.body +
                         "\nebreak\n.data\n.balign 16\n.space 64\nstack: .space 64\n"));
        ASSERT_TRUE(runToStop(10000));
        for (const auto &[n, value] : c.registers)
            EXPECT_EQ(x(n), value) << "x" << n;
        for (const auto &[n, label] : c.addresses)
            EXPECT_EQ(x(n), symbol(label)) << "x" << n;
        // Register 1 is fflags. The flags pile up over the whole program, so a case expects the
        // sum of what its instructions raise: 0x05 for the overflow is OF and NX together.
        if (c.flags != 0xFFFFFFFF) {
            EXPECT_EQ(csr(1), c.flags);
        }
        // A trap would leave its cause here. The ebreak at the end stops the hart without entering
        // a trap, so mcause keeps its zero.
        EXPECT_EQ(csr(mcause), 0u) << "no trap expected";
    }
}

// A jump to its own address would spin for ever, so the hart stops in front of it. Both the 32-bit
// and the compressed form have to be recognised.
TEST_F(SimulatorCore, JumpToItselfStopsBeforeRunning)
{
    for (const char *jump : {"j .", ".option rvc\nc.j ."}) {
        SCOPED_TRACE(jump);
        ASSERT_TRUE(load(std::string("nop\nloop: ") + jump));
        ASSERT_TRUE(runToStop(100));
        EXPECT_EQ(hart->state.pc(), 0x80000004u);
        // Only the nop counts; the jump was seen but not run.
        EXPECT_EQ(hart->state.instructionCount(), 1u);
        EXPECT_EQ(csr(mcycle), 1u);
        // Going on doesn't get past the jump: the pc and the count stay as they were, so a caller
        // can't count on progress after go().
        ASSERT_TRUE(runToStop(100));
        EXPECT_EQ(hart->state.pc(), 0x80000004u);
        EXPECT_EQ(hart->state.instructionCount(), 1u);
    }
}

TEST_F(SimulatorCore, EbreakStopsAfterItselfCounted)
{
    ASSERT_TRUE(load("nop\nebreak\nnop"));
    ASSERT_TRUE(runToStop(100));
    // The pc is already behind the ebreak at 0x80000004, so going on runs the next nop instead of
    // stopping again.
    EXPECT_EQ(hart->state.pc(), 0x80000008u);
    EXPECT_EQ(csr(mcycle), 2u);
    EXPECT_EQ(csr(minstret), 2u);
    // beginTrace gives the number of recorded instructions and rewinds; nextTrace then hands out
    // their addresses, oldest first. The ebreak is recorded as well.
    EXPECT_EQ(hart->state.beginTrace(), 2u);
    EXPECT_EQ(hart->state.nextTrace(), 0x80000000u);
    EXPECT_EQ(hart->state.nextTrace(), 0x80000004u);
    // Must come before the first nextExecutionCount, which walks the addresses that were run and
    // fills both arguments.
    hart->state.beginExecutionCounts();
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(hart->state.nextExecutionCount(address, count));
    EXPECT_EQ(address, 0x80000000u);
    ASSERT_TRUE(hart->state.nextExecutionCount(address, count));
    EXPECT_EQ(address, 0x80000004u);
    EXPECT_EQ(count, 1u);
}

// A fetch that fails is no trap: the hart stops with the pc still at the bad address, and neither
// the counters nor the trace take note of it.
TEST_F(SimulatorCore, FetchOutsideMemoryStopsWithNothingChanged)
{
    ASSERT_TRUE(load("nop"));
    hart->state.setPc(0x90000000);
    // Leaves the stopped state first, so that the stop seen below can only come from the step.
    hart->core.go();
    hart->core.step();
    EXPECT_TRUE(hart->core.isStopped());
    EXPECT_EQ(hart->state.pc(), 0x90000000u);
    EXPECT_EQ(hart->state.instructionCount(), 0u);
    EXPECT_EQ(csr(mcycle), 0u);
    EXPECT_EQ(hart->state.beginTrace(), 0u);
}

// The loop has two instructions, so 5000 of them make 2500 passes and a0 ends at 2500.
TEST_F(SimulatorCore, BurstRunsFiveThousandInstructions)
{
    ASSERT_TRUE(load("loop: addi a0, a0, 1\nj loop"));
    hart->core.go();
    // False says that the burst was used up without a stop; the hart is still running and the next
    // run() goes on from there.
    EXPECT_FALSE(hart->core.run(ZEZARSimulatorCore::burstLength));
    EXPECT_FALSE(hart->core.isStopped());
    EXPECT_EQ(csr(mcycle), 5000u);
    EXPECT_EQ(x(10), 2500u);
}

TEST_F(SimulatorCore, ResetState)
{
    ASSERT_TRUE(load("li a0, 5\ncsrwi mscratch, 3\nebreak"));
    ASSERT_TRUE(runToStop());
    // Taken before the reset because the reset keeps the pc where the ebreak left it and doesn't
    // return to the program's start.
    const std::uint32_t pc = hart->state.pc();
    hart->core.reset(true);
    EXPECT_TRUE(hart->core.isStopped());
    EXPECT_EQ(csr(0x301), 0x4000112Du);
    // The floating-point state is Initial, so floating-point instructions work right after a reset
    // without the program switching them on.
    EXPECT_EQ(csr(mstatus), 0x00002000u);
    // mscratch, which the program had set to 3.
    EXPECT_EQ(csr(0x340), 0u);
    EXPECT_EQ(x(10), 0u);
    EXPECT_EQ(hart->state.pc(), pc);
    EXPECT_EQ(hart->word(SimulatedHart::timerAddress), 0u);
    EXPECT_EQ(hart->word(SimulatedHart::timerAddress + 4), 0u);
    // The writable memory is back to its fill byte: the program is gone.
    EXPECT_EQ(hart->word(0x80000000), 0u);
    // The first argument chooses whether the hart is stopped after the reset: true left it stopped
    // above, false leaves it running.
    hart->core.reset(false);
    EXPECT_FALSE(hart->core.isStopped());
}

TEST_F(SimulatorCore, MinstretFollowsMcycle)
{
    // The write of 5 has no effect: the third instruction reads 2, the number of instructions
    // before it, and the fourth reads 3 from mcycle, so both registers show one count.
    ASSERT_TRUE(load("csrwi minstret, 5\nnop\ncsrr a0, minstret\ncsrr a1, mcycle\nebreak"));
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(x(10), 2u);
    EXPECT_EQ(x(11), 3u);
}

// mtvec, mie and mstatus as the interrupt tests set them up; the handler stops the hart.
const char *const timerSetup = R"(
    la t0, handler
    addi t0, t0, 1        # vectored
    csrw mtvec, t0
    li t0, 0x02004000     # mtimecmp = 3
    li t1, 3
    sw t1, 0(t0)
    sw zero, 4(t0)
    li t0, 0x80
    csrw mie, t0
    csrsi mstatus, 8
spin: addi a0, a0, 1
    j spin
.balign 64
handler:
    .rept 16
    ebreak
    .endr
)";

// The comparator of 3 has long been passed when mstatus enables interrupts at the end of the
// setup, so the interrupt is due almost at once and the spin loop is merely the place it breaks
// into.
TEST_F(SimulatorCore, TimerInterruptEntersItsVector)
{
    ASSERT_TRUE(load(timerSetup));
    ASSERT_TRUE(runToStop(1000));
    const std::uint32_t handler = symbol("handler");
    EXPECT_EQ(csr(mcause), 0x80000007u);
    // In vectored mode an interrupt enters at the base plus four times its cause: 4 * 7 = 28. The
    // ebreak in that slot then moves the pc on by another 4.
    EXPECT_EQ(hart->state.pc(), handler + 28 + 4);
    const std::uint32_t spin = symbol("spin");
    // mepc holds the instruction to return to. Either one of the loop is right, as the test
    // doesn't fix how many instructions run between the enabling and the entry.
    EXPECT_TRUE(csr(mepc) == spin || csr(mepc) == spin + 4) << std::hex << csr(mepc);
    EXPECT_EQ(csr(mstatus) & 0x88u, 0x80u); // MIE off, MPIE on
    // Entering the handler doesn't clear the request; it stays pending as long as the comparator
    // isn't moved past the timer.
    EXPECT_EQ(csr(mip) & 0x80u, 0x80u);
    EXPECT_EQ(csr(mtval), 0u);
}

// Both interrupts are pending before mstatus lets them in: software by the write to mip, timer by
// a comparator of 0. Software, cause 3, has to win over timer, cause 7.
TEST_F(SimulatorCore, SoftwareInterruptBeforeTimer)
{
    ASSERT_TRUE(load(std::string("csrsi mip, 8\nli t0, 0x88\ncsrw mie, t0\nli t0, 0x02004000\nsw zero, 0(t0)\n"
                                 "sw zero, 4(t0)\ncsrsi mstatus, 8\nnop\nnop\nebreak\n.balign 4\nhandler: ebreak")));
    // Written from outside because the handler's address is known only after linking. Its low bits
    // are zero, which means direct mode, so the entry is the handler itself without an offset.
    hart->core.writeCsr(mtvec, symbol("handler"));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(csr(mcause), 0x80000003u);
    EXPECT_EQ(hart->state.pc(), symbol("handler") + 4);
}

// The pending bit has to follow the comparator whatever the width or kind of the store; a path
// that skipped the new comparison would leave the interrupt pending.
TEST_F(SimulatorCore, AnyWriteOfTheComparatorRecomputesMtip)
{
    struct Store
    {
        const char *name;
        const char *code;
    };
    // Each store raises the upper half of the comparator. Even the single byte at offset 7 is
    // enough: it makes 0x7F00000000000000, far beyond the timer's value.
    const Store stores[] = {
        {"sw", "li t1, 0x7FFFFFFF; sw t1, 4(t0)"},
        {"two sh", "li t1, 0x7FFF; sh t1, 6(t0); sh t1, 4(t0)"},
        {"sb", "li t1, 0x7F; sb t1, 7(t0)"},
        {"fsd", "li t1, 0x7FFFFFFF; sw t1, 4(sp); sw zero, 0(sp); fld ft0, 0(sp); fsd ft0, 0(t0)"},
        {"amoswap", "li t1, 0x7FFFFFFF; addi t2, t0, 4; amoswap.w zero, t1, (t2)"},
    };
    for (const Store &store : stores) {
        SCOPED_TRACE(store.name);
        // A comparator of 0 makes the timer interrupt pending, which a0 records before the store
        // under test. mie stays 0, so nothing is entered and mip can be read in peace.
        ASSERT_TRUE(load(std::string("la sp, stack\nli t0, 0x02004000\nsw zero, 0(t0)\nsw zero, 4(t0)\nnop\n"
                                     "csrr a0, mip\n") +
                         store.code + "\ncsrr a1, mip\nebreak\n.data\n.balign 16\nstack: .space 16"));
        ASSERT_TRUE(runToStop(100));
        EXPECT_EQ(x(10) & 0x80u, 0x80u);
        EXPECT_EQ(x(11) & 0x80u, 0u);
    }
}

TEST_F(SimulatorCore, MachineTimerCountsInstructions)
{
    // The timer moves by one per instruction: from the first load to the second there are three
    // steps, two nops and the load itself. The store sets it to 100, so the next instruction reads
    // 101, and time, two later, 103.
    ASSERT_TRUE(load("li t0, 0x0200BFF8\nlw a0, 0(t0)\nnop\nnop\nlw a1, 0(t0)\nli t1, 100\nsw t1, 0(t0)\n"
                     "lw a2, 0(t0)\nlw a3, 4(t0)\ncsrr a4, time\nebreak"));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(x(11) - x(10), 3u);
    EXPECT_EQ(x(12), 101u);
    EXPECT_EQ(x(13), 0u);
    EXPECT_EQ(x(14), 103u);
    // The debugger sees the current value too.
    EXPECT_EQ(hart->word(SimulatedHart::timerAddress), 105u);
    const std::uint8_t zero[8] = {};
    // The write takes effect at once, and since no instruction runs in between, the timer reads
    // back exactly 0.
    ASSERT_TRUE(hart->core.writeMemory(SimulatedHart::timerAddress, 8, zero));
    EXPECT_EQ(hart->word(SimulatedHart::timerAddress), 0u);
}

TEST_F(SimulatorCore, NoTimerOutsideMemory)
{
    // The single segment leaves out the timer's addresses. Then time reads 0 and no interrupt
    // becomes pending, even with the timer interrupt enabled in mie and mstatus.
    ASSERT_TRUE(load("li t0, 0x80\ncsrw mie, t0\ncsrsi mstatus, 8\nnop\nnop\ncsrr a0, time\ncsrr a1, mip\nebreak",
                     {"RWX 0x80000000 0x100000"}));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(x(10), 0u);
    EXPECT_EQ(x(11), 0u);
    EXPECT_EQ(csr(mcause), 0u);
}

TEST_F(SimulatorCore, ExceptionsEnterAtTheBaseInVectoredMode)
{
    struct Trap
    {
        const char *name;
        const char *instruction;
        std::uint32_t cause;
        // True where mtval must hold the instruction's bits, false where it must be 0.
        bool valueIsEncoding;
    };
    const Trap traps[] = {
        {"ecall", "ecall", 11, false},
        {"illegal", ".word 0x0000007F", 2, true},
        {"compressed illegal", ".half 0x0000\n.half 0x0001", 2, true},
        {"reserved rounding mode", ".word 0x0000D053", 2, true},
    };
    for (const Trap &trap : traps) {
        SCOPED_TRACE(trap.name);
        // Setting bit 0 of mtvec selects vectored mode, which applies to interrupts only. If an
        // ecall, cause 11, were vectored too, it would enter at handler + 44, among the nops,
        // instead of at the ebreak.
        ASSERT_TRUE(load(std::string("la t0, handler\nori t0, t0, 1\ncsrw mtvec, t0\ncsrsi mstatus, 8\n"
                                     "faulting: ") +
                         trap.instruction + "\nebreak\n.balign 64\nhandler: ebreak\n.rept 15\nnop\n.endr"));
        ASSERT_TRUE(runToStop(100));
        EXPECT_EQ(hart->state.pc(), symbol("handler") + 4);
        EXPECT_EQ(csr(mcause), trap.cause);
        // The address of the faulting instruction itself, not of the next one.
        EXPECT_EQ(csr(mepc), symbol("faulting"));
        const std::uint32_t word = hart->word(symbol("faulting"));
        // Low bits 11 mark a 32-bit instruction; others are 16 bits long and only those may show
        // in mtval. For the halves 0x0000 and 0x0001 the word is 0x00010000 and the encoding 0.
        const std::uint32_t encoding = (word & 3) == 3 ? word : word & 0xFFFF;
        EXPECT_EQ(csr(mtval), trap.valueIsEncoding ? encoding : 0u);
        // Interrupts are off in the handler, and were on before.
        EXPECT_EQ(csr(mstatus) & 0x88u, 0x80u);
        // The previous privilege is machine mode, 3 in bits 11 and 12.
        EXPECT_EQ(csr(mstatus) & 0x1800u, 0x1800u);
    }
}

TEST_F(SimulatorCore, MretReturnsWithInterruptsAsBefore)
{
    // mepc points at the ecall, so the handler adds 4; returning without that would trap again and
    // again. mret copies the saved enable bit back and sets the saved one, hence 0x88 in a0.
    ASSERT_TRUE(load("la t0, handler\ncsrw mtvec, t0\ncsrsi mstatus, 8\necall\nback: csrr a0, mstatus\nebreak\n"
                     ".balign 4\nhandler: csrr t1, mepc\naddi t1, t1, 4\ncsrw mepc, t1\nmret"));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(hart->state.pc(), symbol("back") + 8);
    EXPECT_EQ(x(10) & 0x88u, 0x88u);
}

TEST_F(SimulatorCore, FloatingPointOffIsIllegal)
{
    // The mask 0x6000 clears the floating-point state field, which makes any floating-point
    // instruction illegal, a load included.
    ASSERT_TRUE(load("la t0, handler\ncsrw mtvec, t0\nli t0, 0x6000\ncsrc mstatus, t0\nla a0, value\n"
                     "flw: flw fa0, 0(a0)\nebreak\n.balign 4\nhandler: ebreak\n.data\nvalue: .word 0x3F800000"));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(csr(mcause), 2u);
    EXPECT_EQ(csr(mepc), symbol("flw"));
    // The trap comes before the load has an effect: fa0 is register 10 and still zero.
    EXPECT_EQ(hart->state.readDouble(10), 0u);
}

TEST_F(SimulatorCore, FloatingPointWritesMarkTheStateDirty)
{
    ASSERT_TRUE(load("csrr a0, mstatus\nfcvt.s.w fa0, zero\ncsrr a1, mstatus\nebreak"));
    ASSERT_TRUE(runToStop(100));
    // The state went from Initial to Dirty, 0x6000, and bit 31 sums that up. Code that saves
    // registers on a switch looks at these bits.
    EXPECT_EQ(x(10), 0x00002000u);
    EXPECT_EQ(x(11), 0x80006000u);
}

TEST_F(SimulatorCore, BreakpointsStopTheBurst)
{
    ASSERT_TRUE(load("first: addi a0, a0, 1\nsecond: addi a0, a0, 1\nthird: addi a0, a0, 1\nj first"));
    // Kind 0 stops in front of the instruction at the address, so the third addition hasn't run
    // yet and a0 is 2.
    ASSERT_TRUE(hart->state.addBreakpoint(symbol("third"), 0));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(hart->state.pc(), symbol("third"));
    EXPECT_EQ(x(10), 2u);
    // Going on from a breakpoint runs its instruction first.
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(hart->state.pc(), symbol("third"));
    // Third, first and second each added one on the way round: 2 + 3 = 5. Without running the
    // instruction under the breakpoint first, the hart would be stuck there.
    EXPECT_EQ(x(10), 5u);
    // A single step ignores breakpoints.
    ASSERT_TRUE(hart->state.addBreakpoint(symbol("first"), 0));
    // The breakpoint left the hart stopped, and go() alone changes that. Neither the steps nor the
    // breakpoint at first stop it again.
    hart->core.go();
    hart->core.step();
    hart->core.step();
    EXPECT_EQ(hart->state.pc(), symbol("first"));
    hart->core.step();
    EXPECT_EQ(hart->state.pc(), symbol("second"));
    EXPECT_FALSE(hart->core.isStopped());
}

// Address 0 has to work like others and must not be taken for "no breakpoint".
TEST_F(SimulatorCore, BreakpointAtAddressZero)
{
    ASSERT_TRUE(load("nop\nnop\nj 0x0", {"RWX 0x0 0x10000"}, 0x0));
    ASSERT_TRUE(hart->state.addBreakpoint(0x4, 0));
    // Starts at the jump, the third instruction, so the hart reaches address 0 by running and not
    // by starting there, where the breakpoint would be passed over.
    hart->state.setPc(0x8);
    ASSERT_TRUE(hart->state.addBreakpoint(0x0, 0));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(hart->state.pc(), 0x0u);
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(hart->state.pc(), 0x4u);
}

TEST_F(SimulatorCore, WordStoresToABreakpointAddressStop)
{
    ASSERT_TRUE(load("la a0, watched\nli a1, 7\nsb a1, 0(a0)\nsh a1, 0(a0)\nstore: sw a1, 0(a0)\nafter: nop\n"
                     "ebreak\n.data\nwatched: .word 0"));
    // Kind 1 watches for word stores. The byte and the halfword store to the same address go by
    // without a stop.
    ASSERT_TRUE(hart->state.addBreakpoint(symbol("watched"), 1));
    ASSERT_TRUE(runToStop(100));
    // The stop comes after the store: the value is in memory and the pc is at the next
    // instruction.
    EXPECT_EQ(hart->state.pc(), symbol("after"));
    EXPECT_EQ(hart->word(symbol("watched")), 7u);
}

TEST_F(SimulatorCore, CodeWrittenAfterItRanIsDecodedAgain)
{
    // The loop patches its own "li a0, 1" into "li a0, 2" after the first pass, once directly
    // and once through the mirror of the first segment at address 0.
    const char *const program = R"(
    li s0, 0
again:
patched: li a0, 1
    add s1, s1, a0
    addi s0, s0, 1
    li t1, 2
    beq s0, t1, done
    la t0, patched
    sub t0, t0, s3        # through the mirror when s3 holds the segment's start
    lw t2, replacement
    sw t2, 0(t0)
    j again
done: ebreak
replacement: li a0, 2
)";
    struct Layout
    {
        const char *name;
        QList<QByteArray> segments;
        std::uint32_t text;
        // The program subtracts this from the address it patches. 0 writes straight to the code;
        // 0x20000000 turns the address into its mirror near 0.
        std::uint32_t mirrorBase;
    };
    const Layout layouts[] = {
        {"direct", {"RWX 0x80000000 0x10000"}, 0x80000000, 0},
        {"mirror", {"RWX 0x20000000 0x10000"}, 0x20000000, 0x20000000},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        ASSERT_TRUE(load(program, layout.segments, layout.text));
        // Register 19 is s3, which the program reads without setting, so it has to be in place
        // before the run. s1 isn't set either and relies on the new hart's zero.
        hart->state.writeX(19, layout.mirrorBase);
        ASSERT_TRUE(runToStop(1000));
        // The first pass adds 1 and the second 2. A sum of 2 would mean that the second pass still
        // ran the old decoded instruction.
        EXPECT_EQ(x(9), 3u);
    }
}

TEST_F(SimulatorCore, CodeWrittenFromOutsideIsDecodedAgain)
{
    ASSERT_TRUE(load("patched: li a0, 1\nebreak"));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(x(10), 1u);
    hart->setWord(0x80000000, 0x00200513); // li a0, 2
    // The ebreak left the pc at 0x80000008, so the changed instruction has to be reached again by
    // hand.
    hart->state.setPc(0x80000000);
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(x(10), 2u);
}

TEST_F(SimulatorCore, AccessesThatStraddleChunksAndRegions)
{
    // The first store runs over 0x80001000 inside one region and must come back whole. The second
    // begins two bytes before 0x80100000, where one region ends and the next begins.
    ASSERT_TRUE(load("li a0, 0x80000FFE\nli t0, 0x11223344\nsw t0, 0(a0)\nlw a1, 0(a0)\nlhu a2, 1(a0)\n"
                     "li a3, 0x800FFFFE\nli a4, 55\nsw a4, 0(a3)\nlw a4, 0(a3)\nebreak",
                     {"RWX 0x80000000 0x100000", "RWX 0x80100000 0x1000"}));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(x(11), 0x11223344u);
    // The bytes from 0x80000FFE are 44 33 22 11, so the halfword one further on is 33 22, read as
    // 0x2233.
    EXPECT_EQ(x(12), 0x2233u);
    // A word across two regions is neither stored nor loaded.
    EXPECT_EQ(x(14), 55u);
    // The upper half of this word is the first two bytes of the refused store; a store done in
    // part would have left 55 there.
    EXPECT_EQ(hart->word(0x800FFFFC) >> 16, 0u);
}

TEST_F(SimulatorCore, UnmappedMemoryReadsFail)
{
    ASSERT_TRUE(load("nop", {"RWX 0x80000000 0x1000"}));
    std::uint8_t buffer[8];
    // A fill other than zero, so the zeros checked below must have been written by the read.
    std::memset(buffer, 0xAA, sizeof buffer);
    // The region ends at 0x80001000, so just the first four of the eight bytes exist. The read
    // reports failure and still clears the part that isn't there.
    EXPECT_FALSE(hart->core.readMemory(0x80000FFC, 8, buffer));
    const std::uint8_t expected[8] = {0x13, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buffer + 4, expected + 4, 4), 0);
    EXPECT_TRUE(hart->core.readMemory(0x80000000, 4, buffer));
    EXPECT_EQ(buffer[0], 0x13);
    const std::uint8_t data[8] = {};
    EXPECT_FALSE(hart->core.writeMemory(0x80000FFC, 8, data));
}

// A load outside memory leaves its register alone and a store is dropped, both without a trap, and
// the program goes on; only a fetch there stops the hart.
TEST_F(SimulatorCore, LoadsAndStoresOutsideMemoryDoNothing)
{
    ASSERT_TRUE(load("li a0, 5\nli t0, 0x90000000\nlw a0, 0(t0)\nsw a0, 0(t0)\nebreak"));
    ASSERT_TRUE(runToStop(100));
    EXPECT_EQ(x(10), 5u);
    EXPECT_EQ(csr(mcause), 0u);
}

} // namespace

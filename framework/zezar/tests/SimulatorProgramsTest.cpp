/*
 * Checks the simulator against qemu with one C program built for three instruction sets. One test
 * compares console text and exit status of whole runs. The others start both machines from the
 * same registers, run to main and compare the registers after each instruction, so a wrong result
 * is reported at the instruction that made it. The ELF files are built once for the suite and
 * shared by index with the table of builds; missing tools skip the tests.
 */
#include "RiscvToolchain.h"
#include "SemihostingHost.h"
#include "SimulatedHart.h"

#include "zezar/ZEZARDisassembler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// Integer, multiply and divide, floating point, atomics and the C library's formatting.
const char *const program = R"(
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef __riscv_atomic
#include <stdatomic.h>
#endif

static unsigned hash(const char *s)
{
    unsigned h = 2166136261u;
    while (*s)
        h = (h ^ (unsigned char)*s++) * 16777619u;
    return h;
}

static int compare(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    return (x > y) - (x < y);
}

struct Results
{
    int values[16];
    long long wide;
    int q, r;
    unsigned uq;
    double root, mixed, quotient;
    float fr, minimum, maximum;
    int truncated, saturated, rounded, floored;
    unsigned ut;
    int counter, old;
};

// Everything the program computes, in the first few thousand instructions of main.
static __attribute__((noinline)) void work(struct Results *out)
{
    unsigned seed = 12345;
    for (int i = 0; i < 16; ++i) {
        seed = seed * 1103515245u + 12345u;
        out->values[i] = (int)(seed >> 8) % 1000 - 500;
    }
    qsort(out->values, 16, sizeof out->values[0], compare);
    out->wide = 1;
    for (int i = 1; i < 20; ++i)
        out->wide = out->wide * 3 + out->values[i % 16];
    out->q = out->values[15] / (out->values[0] | 1);
    out->r = out->values[15] % 7;
    out->uq = 0xFFFFFFF0u / (unsigned)(out->values[3] + 1000);
    volatile double d = 2.0, zero = 0.0;
    volatile float f = 1.5f, big = 3e9f, nan = NAN;
    out->root = sqrt(d);
    out->fr = sqrtf(f);
    out->mixed = fma(out->root, 3.0, -1.25) + (double)out->fr * 0.5;
    out->truncated = (int)(out->mixed * 1000.0);
    out->ut = (unsigned)(f * 3.9f);
    out->saturated = (int)__builtin_lrintf(big);
    out->rounded = (int)lround(-2.5);
    out->floored = (int)floorf(-1.25f);
    out->minimum = fminf(-0.0f, 0.0f);
    out->maximum = fmaxf(nan, -2.0f);
    out->quotient = d / zero;
#ifdef __riscv_atomic
    atomic_int counter = 5;
    atomic_fetch_add(&counter, 7);
    int expected = 12;
    atomic_compare_exchange_strong(&counter, &expected, 40);
    out->old = atomic_exchange(&counter, 1);
    out->counter = atomic_load(&counter);
#endif
}

int main(void)
{
    struct Results r;
    memset(&r, 0, sizeof r);
    work(&r);
    printf("sorted %d %d %d hash %08x\n", r.values[0], r.values[7], r.values[15], hash("semihosting"));
    printf("wide %lld q %d r %d uq %u\n", r.wide, r.q, r.r, r.uq);
    printf("float %.6f %.4f %.5f %d %u %g %g %g\n", r.root, (double)r.fr, r.mixed, r.truncated, r.ut,
           (double)r.minimum, (double)r.maximum, r.quotient);
    printf("conv %d %d %d\n", r.saturated, r.rounded, r.floored);
    printf("atomic %d %d\n", r.old, r.counter);
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%s-%x-%c", "tail", 0xbeef, 'z');
    puts(buffer);
    fprintf(stderr, "to stderr\n");
    return (int)(hash(buffer) & 0x3F);
}
)";

// One way to build the program. The abi has to suit the arch, and floating says whether the step
// trace includes the floating-point registers.
struct Build
{
    const char *arch;
    const char *abi;
    bool floating;
};

// The position counts: compareSteps takes an index into this table and uses the same one for
// programs.
const Build builds[] = {{"rv32i", "ilp32", false}, {"rv32imac", "ilp32", false}, {"rv32imafdc", "ilp32d", true}};

// The program built once for every architecture the tests compare.
class SimulatorPrograms : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Skipping is left to SetUp, which runs before each test and reports it there.
        if (!riscv::toolchainInstalled())
            return;
        folder = std::make_unique<QTemporaryDir>();
        const QString source = QString::fromStdString(riscv::writeFile(folder->filePath("program.c"), program));
        for (const Build &build : builds) {
            const QString elf = folder->filePath(QString("program-%1.elf").arg(build.arch));
            // A failed build is left out of programs, which shifts the later ones; the size check
            // in SetUp stops the tests before an index can pick the wrong file.
            if (riscv::build(riscv::picolibcOptions(build.arch, build.abi) + QStringList{"-O2", "-g"},
                             {source, "-lm"}, elf))
                programs.append(elf);
        }
    }
    // Releasing the folder deletes the source and the ELF files.
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override
    {
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "RISC-V toolchain not installed";
        ASSERT_EQ(programs.size(), static_cast<int>(std::size(builds)));
    }

    // The assertions in here return from this function alone, so a test should do nothing after
    // calling it.
    void compareSteps(int build);

    static std::unique_ptr<QTemporaryDir> folder;
    static QStringList programs;
};

std::unique_ptr<QTemporaryDir> SimulatorPrograms::folder;
QStringList SimulatorPrograms::programs;

TEST_F(SimulatorPrograms, SameOutputAndExitStatusAsQemu)
{
    if (!riscv::qemuInstalled())
        GTEST_SKIP() << "qemu-system-riscv32 not installed";
    for (const QString &elf : programs) {
        SCOPED_TRACE(elf.toStdString());
        const ProgramRun qemu = riscv::runOnQemu(elf);
        ASSERT_GE(qemu.exitCode, 0);
        // qemu writes the program's stdout and stderr both to its own standard error.
        const QByteArray console = qemu.out + qemu.err;
        ASSERT_FALSE(console.isEmpty());
        SimulatedHart hart;
        ASSERT_TRUE(hart.load(elf.toStdString()));
        SemihostingHost host(hart.state, hart.core);
        // qemu hands the program its path as command line; the same text here keeps both runs
        // alike.
        host.arguments = elf.toStdString();
        // The budget ends a program that hangs: runToExit then returns false and the test fails.
        EXPECT_TRUE(host.runToExit(50000000));
        EXPECT_EQ(host.console, console.toStdString());
        // The program returns a hash cut to 6 bits, 0 to 63, so the status also checks its
        // formatted text.
        EXPECT_EQ(host.exitCode, qemu.exitCode);
    }
}

struct Registers
{
    std::uint32_t pc = 0;
    std::uint32_t x[32] = {};
    bool hasFloat = false;
    // Raw register contents, 64 bits wide. A single-precision value has its upper 32 bits set to
    // ones, as RISC-V prescribes, so that half is compared too.
    std::uint64_t f[32] = {};
    std::uint32_t fcsr = 0;
};

// A line holds the pc and x1 to x31 in hex, 32 fields, optionally followed by f0 to f31 and fcsr,
// which makes 65.
Registers parse(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(' ');
    Registers r;
    // A short line gives all zeros, which then shows up as a difference in the pc.
    if (fields.size() < 32)
        return r;
    r.pc = fields[0].toUInt(nullptr, 16);
    for (int n = 1; n < 32; ++n)
        r.x[n] = fields[n].toUInt(nullptr, 16);
    if (fields.size() == 32 + 33) {
        r.hasFloat = true;
        // The integer part takes fields 0 to 31, so f0 is field 32, f31 is field 63 and fcsr is
        // field 64.
        for (int n = 0; n < 32; ++n)
            r.f[n] = fields[32 + n].toULongLong(nullptr, 16);
        r.fcsr = fields[64].toUInt(nullptr, 16);
    }
    return r;
}

// The first difference between qemu's registers and the hart's, or an empty text.
std::string difference(const Registers &expected, SimulatedHart &hart)
{
    std::ostringstream text;
    text << std::hex;
    if (hart.state.pc() != expected.pc)
        text << "pc " << hart.state.pc() << " instead of " << expected.pc << "; ";
    // x0 is left out because it is hardwired to zero and not in the trace.
    for (int n = 1; n < 32; ++n) {
        if (hart.state.readX(n) != expected.x[n])
            text << zezarRegisterName(n) << " " << hart.state.readX(n) << " instead of " << expected.x[n] << "; ";
    }
    if (expected.hasFloat) {
        for (int n = 0; n < 32; ++n) {
            if (hart.state.readDouble(n) != expected.f[n])
                text << zezarRegisterName(32 + n) << " " << hart.state.readDouble(n) << " instead of " << expected.f[n]
                     << "; ";
        }
        // CSR number 3 is fcsr, the rounding mode together with the accrued exception flags.
        if (hart.core.readCsr(3) != expected.fcsr)
            text << "fcsr " << hart.core.readCsr(3) << " instead of " << expected.fcsr << "; ";
    }
    return text.str();
}

std::string instructionAt(SimulatedHart &hart, std::uint32_t address)
{
    const std::uint32_t word = hart.word(address);
    char line[128];
    ZEZARDisassembler disassembler;
    disassembler.setOutput(line, sizeof line);
    disassembler.setAddress(address);
    // The two lowest bits tell the length: 11 marks a 32-bit instruction, as in 0x00100073, and
    // anything else a 16-bit one, for which the lower half of the word is decoded.
    if ((word & 3) == 3)
        disassembler.decode(address, word);
    else
        disassembler.decodeCompressed(address, static_cast<std::uint16_t>(word));
    return line;
}

// Runs the program to main on qemu and on the hart from the same registers, then compares
// the registers after every single step.
void SimulatorPrograms::compareSteps(int build)
{
    if (!riscv::qemuInstalled() || riscv::tool("python3").isEmpty())
        GTEST_SKIP() << "qemu-system-riscv32 or python3 not installed";
    const int steps = 3000;
    const QString &elf = programs[build];
    SCOPED_TRACE(elf.toStdString());
    const ElfImage image = ElfImage::read(elf.toStdString());
    const std::uint32_t main = riscv::symbol(elf, "main");
    // symbol gives 0 for a missing name, and a breakpoint there would never lead to main.
    ASSERT_NE(main, 0u);
    const QList<QByteArray> lines = riscv::qemuStepTrace(elf, image.entry, main, steps, builds[build].floating);
    // The first line is qemu at the entry, the second at main, and line n after n - 1 steps. At
    // least three are needed for one step to be compared.
    ASSERT_GT(lines.size(), 2);

    SimulatedHart hart;
    ASSERT_TRUE(hart.load(image));
    SemihostingHost host(hart.state, hart.core);
    host.arguments = elf.toStdString();
    // Start from qemu's registers at the entry (its boot code leaves some behind), run to main.
    const Registers atEntry = parse(lines[0]);
    ASSERT_EQ(atEntry.pc, image.entry);
    // Registers the startup code never writes keep these values, so without the copy they would
    // differ at main.
    for (int n = 1; n < 32; ++n)
        hart.state.writeX(n, atEntry.x[n]);
    ASSERT_TRUE(hart.state.addBreakpoint(main, 0));
    // The hart also stops for semihosting requests of the startup code. These are served and the
    // run goes on, until the breakpoint or the instruction limit is reached.
    while (hart.state.pc() != main && hart.state.instructionCount() < 10000000) {
        hart.core.go();
        while (!hart.core.run(ZEZARSimulatorCore::burstLength) && hart.state.instructionCount() < 10000000) {
        }
        if (hart.state.pc() != main) {
            // Fails as well when the limit is spent, unless the hart happens to stand at a
            // request.
            ASSERT_TRUE(host.serve()) << "stopped at " << std::hex << hart.state.pc();
        }
    }
    // The stepping below may come through main again and must not stop there.
    ASSERT_TRUE(hart.state.removeBreakpoint(main, 0));
    // Equal registers at main make sure that a later difference comes from the steps and not from
    // the start.
    ASSERT_EQ(difference(parse(lines[1]), hart), "") << "at main";

    hart.core.go();
    // The loop follows the trace's length, so a trace with fewer than the requested steps is
    // compared as far as it goes.
    for (int step = 2; step < lines.size(); ++step) {
        const std::uint32_t pc = hart.state.pc();
        hart.core.step();
        if (hart.core.isStopped()) {
            // A step onto a request's ebreak stops the hart. It is served before the comparison
            // because qemu's line already has the result in a0, and go makes the hart ready for
            // the next step.
            ASSERT_TRUE(host.serve()) << "stopped at " << std::hex << pc;
            hart.core.go();
        }
        const std::string diff = difference(parse(lines[step]), hart);
        // The pc was saved before the step, so the message names the instruction that caused the
        // difference.
        ASSERT_EQ(diff, "") << "step " << step - 1 << " after " << std::hex << pc << ": " << instructionAt(hart, pc);
    }
}

TEST_F(SimulatorPrograms, SameRegistersAsQemuStepByStepWithoutExtensions)
{
    // Index 0 is rv32i: multiplication, division and floating point run as library routines made
    // of base instructions.
    compareSteps(0);
}

// rv32imac adds nothing step by step that the other two do not cover.
TEST_F(SimulatorPrograms, SameRegistersAsQemuStepByStepWithFloatingPoint)
{
    // Index 2 is rv32imafdc, the one build whose trace carries f0 to f31 and fcsr.
    compareSteps(2);
}

} // namespace

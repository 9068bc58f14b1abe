/*
 * Runs the staged qoSim as a child process on small RISC-V programs built by the tests, and checks
 * its exit code and printed text. The DebugSession fixture compiles accumulate.c in a temporary
 * directory; a test then writes a Debug script or passes typed lines, which debug() hands to
 * runQoSim with the options under test. One test repeats its session with gdb on qemu and compares
 * variables and registers, cut out of the two outputs by gdbValues and registersAfter. Scripts
 * have to wait for a stop before they resume, because go is refused while the program runs.
 */
#include "framework/debug/tests/QemuGdbTarget.h"
#include "framework/zezar/tests/RiscvToolchain.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ATRIUM_STAGE_BIN has to be a string literal from the build, since it is joined with the program
// name at compile time.
const QString qoSim = QStringLiteral(ATRIUM_STAGE_BIN "/qoSim");
const QString segments = QStringLiteral("0x80000000;0x400000");

// Line 8 is the statement after the loop, line 9 the return.
const char *const accumulateProgram = R"(#include <stdio.h>
int total;
int __attribute__((noinline)) accumulate(int n)
{
    int sum = 0;
    for (int i = 1; i <= n; ++i)
        sum += i * i;
    total += sum;
    return sum;
}
int main(void)
{
    int first = accumulate(3);
    int second = accumulate(4);
    printf("%d %d %d\n", first, second, total);
    return 7;
}
)";
constexpr int afterLoopLine = 8;
constexpr int returnLine = 9;

// With closeInput false the child's standard input stays open after the given bytes, so it sees
// neither data nor an end of file.
ProgramRun runQoSim(const QStringList &arguments, const QString &directory, const QByteArray &input = QByteArray(),
                    bool closeInput = true)
{
    return runProgramWithInput(qoSim, arguments, directory, input, closeInput);
}

// The "name=0x..." lines of a register listing that follows the marker line.
QMap<QString, QString> registersAfter(const QString &output, const QString &marker)
{
    QMap<QString, QString> registers;
    // The first occurrence of the marker counts. A missing marker gives an empty map, whose values
    // later convert to 0 and so differ from any real address gdb reports.
    const qsizetype at = output.indexOf(marker);
    if (at < 0)
        return registers;
    const QStringList lines = output.mid(at + marker.size()).split(QLatin1Char('\n'));
    static const QRegularExpression pattern(QStringLiteral("^([a-z0-9]+)=(0x[0-9a-f]+)$"));
    // Piece 0 is what remains of the marker's own line, so the listing starts at piece 1.
    for (int i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = pattern.match(lines[i].trimmed());
        // The first line of another shape ends the listing, which keeps a later listing in the
        // same output from overwriting these values.
        if (!match.hasMatch())
            break;
        registers[match.captured(1)] = match.captured(2);
    }
    return registers;
}

// gdb-multiarch on qemu's stub, semihosting on so that the program's console calls work.
QString gdbOnQemu(const QString &program, const QStringList &commands)
{
    const int port = unusedLoopbackPort();
    QProcess qemu;
    // -S holds the processor before its first instruction, so gdb can set its breakpoint before
    // the program has run past it.
    qemu.start(QStringLiteral("qemu-system-riscv32"),
               {"-M", "virt", "-bios", "none", "-S", "-gdb", QStringLiteral("tcp:127.0.0.1:%1").arg(port), "-display",
                "none", "-monitor", "none", "-serial", "none", "-semihosting-config", "enable=on", "-kernel", program});
    if (!qemu.waitForStarted(10000))
        return QString();
    // waitForStarted only tells that qemu was launched, not that its stub is listening yet; the
    // connect timeout lets gdb keep trying meanwhile.
    QStringList arguments{"-batch", "-nx", "-ex", "set tcp connect-timeout 20", "-ex",
                          QStringLiteral("target remote 127.0.0.1:%1").arg(port)};
    // gdb carries out the -ex commands in the order given, after the connection has been made, and
    // -batch ends it after the last one.
    for (const QString &command : commands)
        arguments << QStringLiteral("-ex") << command;
    arguments << program;
    QProcess gdb;
    gdb.start(QStringLiteral("gdb-multiarch"), arguments);
    const bool finished = gdb.waitForFinished(60000);
    // qemu is stopped whether or not gdb finished, and waited for, so no emulator outlives the
    // call or keeps the port.
    qemu.kill();
    qemu.waitForFinished(10000);
    // A gdb that ran out of time yields an empty string, which gdbValues turns into an empty list;
    // the caller's size check then fails.
    return finished ? QString::fromLocal8Bit(gdb.readAllStandardOutput()) : QString();
}

// gdb's "$N = value" answers in order.
QStringList gdbValues(const QString &output)
{
    QStringList values;
    // Only value answers match: "$1 = 14" gives "14", while the messages of break, continue and
    // next are passed over.
    static const QRegularExpression pattern(QStringLiteral("^\\$\\d+ = (.*)$"));
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = pattern.match(line.trimmed());
        if (match.hasMatch())
            values.append(match.captured(1));
    }
    return values;
}

// Builds the accumulate program anew for each test, in a directory of the test's own. A skip or a
// failed build in SetUp keeps the test body from running, so the tests can rely on elf being
// there.
class DebugSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "RISC-V toolchain not installed";
        source = dir.filePath(QStringLiteral("accumulate.c"));
        riscv::writeFile(source, accumulateProgram);
        elf = dir.filePath(QStringLiteral("accumulate.elf"));
        // Without optimisation sum and n still have their values at the line after the loop, and
        // that line and the return remain separate places to stop.
        ASSERT_TRUE(riscv::build(riscv::picolibcOptions("rv32imac", "ilp32") + QStringList{"-O0", "-g"}, {source}, elf));
    }

    // Each call replaces the same session.js, so a script must have been run before the next one
    // is written. The local QFile flushes and closes on return, before qoSim opens the script.
    QString writeScript(const QString &text)
    {
        const QString name = dir.filePath(QStringLiteral("session.js"));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return name;
    }

    // The program comes first and the tested options last, so a case can end with an option that
    // lacks its argument.
    ProgramRun debug(const QStringList &options, const QByteArray &input = QByteArray())
    {
        return runQoSim(QStringList{elf, "-segments", segments} + options, dir.path(), input);
    }

    QTemporaryDir dir;
    QString source;
    QString elf;
};

TEST_F(DebugSession, ScriptStopsAtALineAndAgreesWithGdb)
{
    // The stop at main has no breakpoint number, so the first wait answers 0; the line breakpoint
    // then gets number 1. It is first hit in accumulate(3), where sum is 1 + 4 + 9 = 14. It has to
    // be deleted before the last go, or accumulate(4) would stop there again with no further go in
    // the script.
    const QString script = writeScript(QStringLiteral(R"(Debug.echo("start " + Debug.wait(5000));
var n = Debug.breakline("%1", %2);
Debug.echo("number " + n);
Debug.go();
Debug.echo("hit " + Debug.wait(5000));
Debug.setprintradix(10);
Debug.printlocals();
Debug.print("n");
Debug.echo("registers at the breakpoint");
Debug.printregisters("CPU");
Debug.stepover();
Debug.echo("step " + Debug.wait(5000));
Debug.echo("line " + Debug.getlinenumber());
Debug.echo("registers after the step");
Debug.printregisters("CPU");
Debug.deletebreak(0);
Debug.go();
)")
                                           .arg(source)
                                           .arg(afterLoopLine));
    const ProgramRun run = debug({"-debug", "-break", "main", "-script", script});
    const QString out = QString::fromLocal8Bit(run.out);
    EXPECT_EQ(run.exitCode, 7) << out.toStdString() << run.err.toStdString();
    // Each text is searched from the start of the output, so this checks presence and not order.
    // The last one is the program's own line: 14 for n = 3, 30 for n = 4 and their sum 44.
    for (const QString &expected :
         {QStringLiteral("start 0\n"), QStringLiteral("number 1\n"), QStringLiteral("hit 1\n"),
          QStringLiteral("%1:\t    total += sum;\n").arg(afterLoopLine), QStringLiteral("sum=14\n"),
          QStringLiteral("n=3\n"), QStringLiteral("step 0\n"), QStringLiteral("line %1\n").arg(returnLine),
          QStringLiteral("14 30 44\n")})
        EXPECT_NE(out.indexOf(expected), -1) << expected.toStdString() << " in\n" << out.toStdString();

    // The expectations on qoSim alone have been checked by this point; the skip leaves out just
    // the comparison with gdb.
    if (!riscv::qemuInstalled() || riscv::tool("gdb-multiarch").isEmpty())
        GTEST_SKIP() << "qemu-system-riscv32 or gdb-multiarch not installed";
    // Eight p commands give the eight values: indexes 0 to 5 belong to the breakpoint, 6 and 7 to
    // the state after next.
    const QString gdb = gdbOnQemu(elf, {QStringLiteral("break %1:%2").arg(source).arg(afterLoopLine), "continue",
                                        "p sum", "p n", "p/x $pc", "p/x $sp", "p/x $ra", "p/x $s0", "next",
                                        "p/x $pc", "p/x $sp"});
    const QStringList values = gdbValues(gdb);
    // Has to be fatal, since the lines below index the list without a further check.
    ASSERT_EQ(values.size(), 8) << gdb.toStdString();
    EXPECT_EQ(values[0], "14");
    EXPECT_EQ(values[1], "3");
    const QMap<QString, QString> atBreakpoint = registersAfter(out, QStringLiteral("registers at the breakpoint"));
    const QMap<QString, QString> afterStep = registersAfter(out, QStringLiteral("registers after the step"));
    // Comparing numbers instead of text makes differences in zero padding irrelevant. Base 16
    // accepts the 0x prefix, and text that is no number becomes 0.
    const auto asNumber = [](const QString &text) { return text.toUInt(nullptr, 16); };
    EXPECT_EQ(asNumber(atBreakpoint.value("pc")), asNumber(values[2])) << out.toStdString();
    EXPECT_EQ(asNumber(atBreakpoint.value("sp")), asNumber(values[3]));
    EXPECT_EQ(asNumber(atBreakpoint.value("ra")), asNumber(values[4]));
    EXPECT_EQ(asNumber(atBreakpoint.value("s0")), asNumber(values[5]));
    EXPECT_EQ(asNumber(afterStep.value("pc")), asNumber(values[6]));
    EXPECT_EQ(asNumber(afterStep.value("sp")), asNumber(values[7]));
}

TEST_F(DebugSession, BreakOptionCases)
{
    const QString resume = QStringLiteral("Debug.wait(5000); Debug.echo('stopped ' + Debug.stopped()); Debug.go();\n");
    struct Case
    {
        const char *name;
        QStringList options;
        // Lines of the script after the first stop.
        QString script;
        const char *expected;
        // The exit code of a program that ran to its end, which is what a case gets unless it
        // names another.
        int exitCode = 7;
    };
    const Case cases[] = {
        // A symbol the program lacks: the debugger's message, then a stop at the entry point.
        {"unknown symbol", {"-debug", "-break", "nosuch"}, resume, "- stopping at entry point\nstopped true\n"},
        // The start-up completion point as the break symbol stops there instead of running on.
        {"completion point", {"-debug", "-break", "main"}, resume, "stopped true\n"},
        // A function of the program stops at each of its two calls.
        {"function", {"-debug", "-break", "accumulate"}, resume + "Debug.wait(5000); Debug.go();\n",
         "stopped true\n"},
        // Without -debug the break symbol and the script are not used.
        {"no debug", {"-break", "accumulate"}, resume, "14 30 44\n"},
        // Quitting ends the session where the program stands, with no exit code of its own.
        {"quit", {"-debug", "-break", "accumulate"}, "Debug.wait(5000); Debug.echo('quitting'); Debug.quit();\n",
         "quitting\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = debug(c.options + QStringList{"-script", writeScript(c.script)});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_NE(run.out.indexOf(c.expected), -1) << run.out.toStdString();
        // The program's line must appear exactly when the program ran to its end, so the quit case
        // also proves that nothing ran on after quitting.
        EXPECT_EQ(run.out.indexOf("14 30 44\n") != -1, c.exitCode == 7) << run.out.toStdString();
    }
    // The table can only ask for text that is present; that the script was not used shows in the
    // absence of its echo, hence this separate run.
    const ProgramRun noDebug = debug({"-break", "accumulate", "-script", writeScript(resume)});
    EXPECT_EQ(noDebug.out.indexOf("stopped"), -1) << noDebug.out.toStdString();
}

TEST_F(DebugSession, TypedLinesAreDebuggerCommands)
{
    // The first line waits for the stop at main; the second is read during that wait, while the
    // program still runs, so its go is refused with a printed error and the session goes on.
    const ProgramRun run =
        debug({"-debug", "-break", "main"}, "Debug.echo('typed ' + Debug.wait(5000)); Debug.go()\nDebug.go()\n");
    EXPECT_EQ(run.exitCode, 7) << run.out.toStdString() << run.err.toStdString();
    const QString out = QString::fromLocal8Bit(run.out);
    const qsizetype refused = out.indexOf(QStringLiteral("not stopped\n"));
    const qsizetype typed = out.indexOf(QStringLiteral("typed 0\n"));
    const qsizetype ran = out.indexOf(QStringLiteral("14 30 44\n"));
    // Checked on its own because a missing text has position -1, which the comparison below would
    // accept as coming earlier.
    EXPECT_NE(refused, -1) << out.toStdString();
    EXPECT_GT(typed, refused) << out.toStdString();
    EXPECT_GT(ran, typed) << out.toStdString();
}

TEST_F(DebugSession, ProgramWithoutTheCompletionPointStillRuns)
{
    // Its own start-up code and no main: the completion point cannot be set, which is said once.
    const QString start = dir.filePath(QStringLiteral("nomain.c"));
    // _start sets up gp and sp before the call, as compiled code needs a stack. Relaxation is off
    // for the gp load, because the linker could otherwise turn it into an address relative to gp
    // itself, which is not set yet.
    riscv::writeFile(start, R"(#include <stdlib.h>
void run(void) { exit(5); }
__asm__(".text\n.global _start\n_start:\n.option push\n.option norelax\nla gp, __global_pointer$\n"
        ".option pop\nla sp, __stack\ncall run\n");
)");
    const QString program = dir.filePath(QStringLiteral("nomain.elf"));
    QStringList options = riscv::picolibcOptions("rv32imac", "ilp32");
    // The library's start-up object and the one above would both define _start, so the option is
    // dropped and -nostartfiles added.
    options.removeAll(QStringLiteral("--crt0=semihost"));
    ASSERT_TRUE(riscv::build(options + QStringList{"-nostartfiles", "-O1", "-g"}, {start}, program));
    const ProgramRun run = runQoSim({program, "-segments", segments}, dir.path());
    EXPECT_EQ(run.exitCode, 5) << run.err.toStdString();
    // Comparing the whole output, instead of searching in it, is what proves that the message
    // comes once and nothing else is printed.
    EXPECT_EQ(run.out.toStdString(), "main symbol not found- setting startup completion breakpoint\n");
}

TEST_F(DebugSession, AnOpenSilentPipeDoesNotHoldTheProgram)
{
    const QString script = writeScript(QStringLiteral("Debug.wait(5000); Debug.go();\n"));
    // Calls runQoSim directly because debug() always closes the input. A blocking read of standard
    // input would keep this session from reaching its end.
    const ProgramRun run = runQoSim({elf, "-segments", segments, "-debug", "-break", "main", "-script", script},
                                    dir.path(), QByteArray(), false);
    EXPECT_EQ(run.exitCode, 7) << run.out.toStdString() << run.err.toStdString();
    EXPECT_NE(run.out.indexOf("14 30 44\n"), -1) << run.out.toStdString();
}

TEST_F(DebugSession, OptionAndScriptErrors)
{
    const ProgramRun noArgument = debug({"-debug", "-break"});
    EXPECT_EQ(noArgument.exitCode, 1);
    // The message begins with text that is not fixed here, so only its end is compared.
    EXPECT_TRUE(noArgument.err.endsWith(": error: expected argument for option -break\n"))
        << noArgument.err.toStdString();
    EXPECT_TRUE(noArgument.out.isEmpty());

    const ProgramRun missingScript = debug({"-debug", "-script", dir.filePath(QStringLiteral("none.js"))});
    EXPECT_EQ(missingScript.exitCode, 1);
    EXPECT_TRUE(missingScript.err.startsWith("error: cannot open script file")) << missingScript.err.toStdString();

    // A script error ends the run; a failing typed line would only be printed.
    const QString failing = writeScript(QStringLiteral("Debug.go();\n"));
    // The script has no wait before its go, so the command meets a session that has not stopped
    // yet.
    const ProgramRun refused = debug({"-debug", "-script", failing});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.indexOf("error: not stopped"), -1) << refused.err.toStdString();
}

} // namespace

#pragma once

#include "framework/debug/tests/QemuGdbTarget.h"
#include "framework/debug/tests/TargetTestSupport.h"
#include "framework/zezar/tests/RecordingConsole.h"
#include "framework/zezar/tests/RiscvToolchain.h"

#include "debug/ElfDwarfFiles.h"
#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"
#include "debug/EvaluationLocation.h"
#include "debug/ExpressionValue.h"
#include "debug/TargetIOServer.h"
#include "debug/TargetIOServerHelperFunctions.h"
#include "debug/TargetIOServerTerminalInterface.h"
#include "zezar/MeridixZEZARDebugger.h"
#include "zezar/ZEZARSimulator.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace debugsession {

// The debugged program: a call chain with locals, console output and an exit status through
// picolibc's semihosting.
inline const char *const mainSource = R"(#include <stdio.h>
int table[5] = {3, 1, 4, 1, 5};
volatile int sink;

int __attribute__((noinline)) square(int v)
{
    int r = v * v; /* square body */
    return r;
}

int __attribute__((noinline)) accumulate(const int *values, int count)
{
    int total = 0;
    for (int i = 0; i < count; ++i) { /* loop head */
        total += square(values[i]); /* call square */
        sink = total; /* after call */
    }
    return total; /* return total */
}

/* no code here */
int main(void)
{
    int sum = accumulate(table, 5); /* call accumulate */
    sink = sum; /* after accumulate */
    printf("sum %d\n", sum);
    return 3;
}
)";

// A program that asks for the host through its debug-I/O words: the time (request 47), then
// its end with status 7 (request 46).
inline const char *const debugIOSource = R"(
volatile unsigned dbgCntrlWord;
volatile unsigned dbgCommWord[4];
unsigned stamp;
volatile unsigned served;

static void request(unsigned code, unsigned argument)
{
    dbgCommWord[0] = argument;
    dbgCntrlWord = code;
    __asm__ volatile("ebreak");
    served = dbgCntrlWord; /* after request */
}

int main(void)
{
    request(47, (unsigned)&stamp);
    request(46, 7);
    for (;;)
        ;
}
)";

// A program with a start-up completion point, a debug-enable word and a semihosting halt
// routine: before its start-up completes a debug-I/O request is not served; after it, a call
// of the halt routine writes a line to the console.
inline const char *const startupSource = R"(
volatile unsigned __dbgEnabled;
volatile unsigned dbgCntrlWord;
volatile unsigned dbgCommWord[4];
unsigned stamp;
volatile int halted = -1;
unsigned _Velkor_KIVRA[4];

void __attribute__((noinline)) startupDone(void) { __asm__ volatile("nop"); }
int __attribute__((naked, noinline)) Velkor_SEMIHOST_DebugHalt(int operation, const void *argument)
{
    __asm__ volatile("ret");
}

static void request(unsigned code, unsigned argument)
{
    dbgCommWord[0] = argument;
    dbgCntrlWord = code;
    __asm__ volatile("ebreak");
}

int main(void)
{
    request(47, (unsigned)&stamp);
    startupDone();
    request(47, (unsigned)&stamp);
    halted = Velkor_SEMIHOST_DebugHalt(0x04, "halt\n");
    request(46, 5);
    for (;;)
        ;
}
)";

// The programs, built once per test program with the packaged toolchain.
class Programs
{
public:
    static const Programs &instance()
    {
        static const Programs programs;
        return programs;
    }

    bool available() const { return m_available; }
    bool qemuAvailable() const { return m_qemu; }
    QString mainElf() const { return m_dir.filePath(QStringLiteral("main.elf")); }
    QString mainC() const { return m_dir.filePath(QStringLiteral("main.c")); }
    QString debugIOElf() const { return m_dir.filePath(QStringLiteral("dbgio.elf")); }
    QString debugIOC() const { return m_dir.filePath(QStringLiteral("dbgio.c")); }
    QString startupElf() const { return m_dir.filePath(QStringLiteral("startup.elf")); }
    QString startupC() const { return m_dir.filePath(QStringLiteral("startup.c")); }

    // The line that carries the marker comment, counted from 1.
    static int line(const char *source, const char *marker)
    {
        const QStringList lines = QString::fromLatin1(source).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(QLatin1String(marker)))
                return i + 1;
        }
        ADD_FAILURE() << "no line with " << marker;
        return -1;
    }

private:
    Programs()
    {
        if (!riscv::toolchainInstalled())
            return;
        riscv::writeFile(mainC(), mainSource);
        riscv::writeFile(debugIOC(), debugIOSource);
        riscv::writeFile(startupC(), startupSource);
        const QStringList options = riscv::picolibcOptions(QStringLiteral("rv32imac"), QStringLiteral("ilp32")) +
                                    QStringList{"-g", "-O0"};
        m_available = riscv::build(options, {mainC()}, mainElf()) && riscv::build(options, {debugIOC()}, debugIOElf()) &&
                      riscv::build(options, {startupC()}, startupElf());
        m_qemu = m_available && riscv::qemuInstalled() && !riscv::tool("gdb-multiarch").isEmpty();
    }

    QTemporaryDir m_dir;
    bool m_available = false;
    bool m_qemu = false;
};

// The debug terminal and the I/O server's host: console text and the program's end.
using Console = RecordingConsole;

// Every PT_LOAD segment at its load address, as a download leaves it.
inline bool download(TargetMemoryInterface &memory, const QString &elfPath)
{
    ElfFile elf;
    elf.load(elfPath);
    if (!elf.isLoaded())
        return false;
    for (std::uint32_t i = 0; i < elf.programCount(); ++i) {
        const ElfProgram *program = elf.program(i);
        const ElfProgramHeader &header = program->header();
        if (header.p_type != 1 || header.p_filesz == 0 || !program->data())
            continue;
        if (!memory.writeMemory(header.p_paddr, header.p_filesz, program->data()))
            return false;
    }
    return true;
}

inline std::uint32_t entryOf(const QString &elfPath)
{
    ElfFile elf;
    elf.load(elfPath);
    return elf.header().e_entry;
}

// gdb-multiarch on the program under qemu (semihosting on, stopped at its first instruction);
// the values of the print commands, in order ("$n = value" lines).
inline QStringList gdbValues(const QString &elf, const QStringList &commands)
{
    const int port = unusedLoopbackPort();
    QProcess qemu;
    qemu.start(riscv::tool("qemu-system-riscv32"),
               {"-M", "virt", "-bios", "none", "-S", "-gdb", QStringLiteral("tcp:127.0.0.1:%1").arg(port), "-display",
                "none", "-monitor", "none", "-serial", "none", "-semihosting-config", "enable=on,target=native",
                "-kernel", elf});
    qemu.waitForStarted(10000);
    QStringList arguments{"-batch", "-nx", "-ex", "set tcp connect-timeout 20", "-ex",
                          QStringLiteral("target remote 127.0.0.1:%1").arg(port)};
    for (const QString &command : commands)
        arguments << QStringLiteral("-ex") << command;
    arguments << elf;
    QProcess gdb;
    gdb.start(riscv::tool("gdb-multiarch"), arguments);
    gdb.waitForFinished(60000);
    const QString out = QString::fromLocal8Bit(gdb.readAllStandardOutput());
    qemu.kill();
    qemu.waitForFinished(10000);
    QStringList values;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('$')))
            values << line.section(QLatin1Char('='), 1).trimmed();
    }
    return values;
}

// The debugger on the simulator with a program loaded into both, stopped at the entry.
class Session
{
public:
    explicit Session(const QString &elf)
    {
        helpers.properties[QStringLiteral("linker_section_placements_segments")] =
            QStringLiteral("RAM RWX 0x80000000 0x400000");
        simulator.connect(QString(), false);
        simulator.reset(true, false);
        loaded = download(simulator, elf);
        debugger.loadProgram(Path(elf), 0);
        debugger.start(QStringLiteral("0x") + QString::number(entryOf(elf), 16), true);
    }
    ~Session() { debugger.unloadProgram(Path()); }

    // Polls until the debugger reports a stop; false when the program ends or runs on.
    bool runToStop(int polls = 20000)
    {
        for (int i = 0; i < polls; ++i) {
            if (debugger.poll())
                return true;
            if (console.exitCode >= 0)
                return false;
        }
        return false;
    }
    void go()
    {
        debugger.go();
    }
    std::uint32_t lineAddress(const Path &file, int line)
    {
        return debugger.addressForLine(QString(), file, line);
    }
    ExpressionValue value(const QString &expression)
    {
        EvaluationLocation location;
        location.frame = debugger.frameCount() ? debugger.frame(0) : nullptr;
        ExpressionValue result;
        EXPECT_TRUE(debugger.evaluateValue(location, expression, result)) << expression.toStdString();
        return result;
    }

    RecordingHelpers helpers;
    ZEZARSimulator simulator{&helpers};
    Console console;
    TargetIOServer server{&console, &console};
    ElfDwarfFiles files;
    MeridixZEZARDebugger debugger{&simulator, &server, &files};
    bool loaded = false;
};

} // namespace debugsession

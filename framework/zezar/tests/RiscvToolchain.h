/*
 * Builds RISC-V programs with the cross gcc, inspects them with objdump and nm, and runs them on
 * qemu to get results a simulator can be compared with. A failing gcc, objdump or step trace is
 * added to the running gtest as a non-fatal failure, so callers still have to look at what they
 * get back. The step trace needs two processes at once: qemu waiting for a debugger, and a Python
 * script that drives it over a loopback port.
 */
#pragma once

#include "testsupport/ProgramRun.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

// The packaged cross toolchain, picolibc and qemu, as the tests use them.
namespace riscv {

// Gives an empty string when the program is not on the search path; the installed checks below
// rely on that.
inline QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

inline bool toolchainInstalled()
{
    return !tool("riscv64-unknown-elf-gcc").isEmpty() && !tool("riscv64-unknown-elf-objdump").isEmpty();
}

inline bool qemuInstalled()
{
    return !tool("qemu-system-riscv32").isEmpty();
}

// Where picolibc's programs live on qemu's virt machine: code from 0x80000000, data and
// stack from 0x80200000.
inline QStringList picolibcOptions(const QString &arch, const QString &abi)
{
    // Flash runs from 0x80000000 up to 0x80200000, exactly where RAM begins, and RAM ends at
    // 0x80400000. A change to one of the four numbers must keep the two ranges apart and inside
    // the first of simulatorSegments.
    return {"-march=" + arch,
            "-mabi=" + abi,
            "-specs=picolibc.specs",
            "--oslib=semihost",
            "--crt0=semihost",
            "-Wl,--defsym=__flash=0x80000000",
            "-Wl,--defsym=__flash_size=0x200000",
            "-Wl,--defsym=__ram=0x80200000",
            "-Wl,--defsym=__ram_size=0x200000"};
}

// The first segment covers 0x80000000 to 0x87FFFFFF. The strings equal the default segments of
// SimulatedHart, so change both together.
inline const char *const simulatorSegments[] = {"RWX 0x80000000 0x8000000", "RW 0x02000000 0x10000"};

inline std::string writeFile(const QString &path, const std::string &text)
{
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is handed out.
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path.toStdString();
}

// Compiles (and links) sources into output; reports the compiler's complaint as a failure.
inline bool build(const QStringList &options, const QStringList &sources, const QString &output)
{
    // Sources follow the options, so a library such as -lm passed last among them is searched
    // after the objects that need it.
    const ProgramRun run = runProgram(tool("riscv64-unknown-elf-gcc"), options + sources + QStringList{"-o", output},
                                      QDir::tempPath(), 60000);
    if (run.exitCode != 0)
        ADD_FAILURE() << "gcc failed: " << run.err.toStdString();
    return run.exitCode == 0;
}

inline QString objdump(const QStringList &arguments)
{
    const ProgramRun run = runProgram(tool("riscv64-unknown-elf-objdump"), arguments, QDir::tempPath(), 60000);
    if (run.exitCode != 0)
        ADD_FAILURE() << "objdump failed: " << run.err.toStdString();
    return QString::fromLocal8Bit(run.out);
}

// The address of a symbol, from nm; 0 when it is missing.
inline std::uint32_t symbol(const QString &elf, const QString &name)
{
    const ProgramRun run = runProgram(tool("riscv64-unknown-elf-nm"), {elf}, QDir::tempPath(), 60000);
    for (const QByteArray &line : run.out.split('\n')) {
        // A defined symbol gives three fields, as in "80000000 T main"; an undefined one has no
        // address and is passed over.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3 && fields[2] == name.toLatin1())
            return fields[0].toUInt(nullptr, 16);
    }
    return 0;
}

} // namespace riscv


namespace riscv {

inline QStringList qemuOptions(const QString &elf)
{
    // With target=native qemu answers semihosting requests itself, even while a debugger is
    // attached as in qemuStepTrace.
    return {"-M", "virt", "-bios", "none", "-nographic", "-monitor", "none", "-semihosting-config",
            "enable=on,target=native", "-kernel", elf};
}

// Runs the program to its end on qemu's virt machine.
inline ProgramRun runOnQemu(const QString &elf)
{
    return runProgram(tool("qemu-system-riscv32"), qemuOptions(elf), QDir::tempPath(), 30000);
}

// Listening on port 0 lets the system pick an unused port. The probe closes on return, which
// releases the port for qemu; 0 means that listening failed.
inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The register lines of gdb_step_trace.py, with qemu stopped at the start under its gdbstub.
inline QList<QByteArray> qemuStepTrace(const QString &elf, std::uint32_t entry, std::uint32_t start, int steps,
                                       bool floating)
{
    const quint16 port = freeLoopbackPort();
    QProcess qemu;
    // -S holds the processor before its first instruction until the debugger lets it go.
    qemu.start(tool("qemu-system-riscv32"),
               qemuOptions(elf) + QStringList{"-S", "-gdb", QString("tcp:127.0.0.1:%1").arg(port)});
    if (!qemu.waitForStarted(10000)) {
        ADD_FAILURE() << "qemu did not start";
        return {};
    }
    const ProgramRun trace =
        runProgram(tool("python3"),
                   {QString(ATRIUM_SOURCE_DIR) + "/framework/zezar/tests/gdb_step_trace.py", QString::number(port),
                    QString::number(entry, 16), QString::number(start, 16), QString::number(steps),
                    floating ? "1" : "0"},
                   QDir::tempPath(), 60000);
    // Stop qemu before looking at the script's result, so that it is gone after a failed trace
    // too.
    if (qemu.state() != QProcess::NotRunning) {
        qemu.kill();
        qemu.waitForFinished(5000);
    }
    if (trace.exitCode != 0)
        ADD_FAILURE() << "the step trace failed: " << trace.err.toStdString();
    // The newline that ends the output leaves an empty last element; dropping it makes the list
    // size the number of register lines.
    QList<QByteArray> lines = trace.out.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace riscv

#pragma once

#include "QemuGdbStub.h"

#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A RISC-V program built by the packaged toolchain, once per test program: a loop that calls a
// counting function, linked for qemu's virt machine.
class RiscvTestProgram
{
public:
    static const RiscvTestProgram &instance()
    {
        static const RiscvTestProgram program;
        return program;
    }

    // The toolchain, qemu and gdb-multiarch are all there and the program was built.
    bool available() const { return m_available; }
    QString path() const { return m_dir.filePath(QStringLiteral("loop.elf")); }
    std::uint32_t symbol(const char *name) const
    {
        const ElfSymbol *found = m_elf.findSymbol(QString::fromLatin1(name));
        return found ? found->value() : 0;
    }

private:
    RiscvTestProgram()
    {
        for (const char *tool : {"riscv64-unknown-elf-gcc", "qemu-system-riscv32", "gdb-multiarch"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return;
        }
        QFile source(m_dir.filePath(QStringLiteral("loop.c")));
        if (!source.open(QIODevice::WriteOnly))
            return;
        // qemu's machine starts the program at its first address with no stack or global
        // pointer, so the start-up code sets both first.
        source.write(R"(
__asm__(".text\n.global _start\n_start:\n"
        ".option push\n.option norelax\nla gp, __global_pointer$\n.option pop\n"
        "la sp, stack + 1024\nj loop\n");
unsigned int stack[256];
volatile unsigned int counter = 0x12345678;
unsigned int table[4] = {1, 2, 3, 4};
void __attribute__((noinline)) tick(void) { counter++; }
void loop(void) { for (;;) tick(); }
)");
        source.close();
        QProcess gcc;
        gcc.setWorkingDirectory(m_dir.path());
        gcc.start(QStringLiteral("riscv64-unknown-elf-gcc"),
                  {"-march=rv32imac", "-mabi=ilp32", "-O1", "-g", "-nostdlib", "-fno-toplevel-reorder",
                   "-Wl,-Ttext=0x80000000", "loop.c",
                   "-o", "loop.elf"});
        if (!gcc.waitForFinished(60000) || gcc.exitCode() != 0)
            return;
        m_elf.load(path());
        m_available = m_elf.isLoaded() && symbol("tick") != 0;
    }

    QTemporaryDir m_dir;
    ElfFile m_elf;
    bool m_available = false;
};

// A port that nothing listens on now.
inline int unusedLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

// qemu's virt machine with the bare program loaded (no console, no semihosting), stopped before
// the first instruction under its GDB stub.
class QemuInstance : public QemuGdbStub
{
public:
    explicit QemuInstance(const QString &program)
        : QemuGdbStub({"-M", "virt", "-bios", "none", "-display", "none", "-monitor", "none", "-serial", "none",
                       "-kernel", program})
    {
    }
};

// gdb-multiarch in batch mode on the program, connected to a fresh qemu, running the commands;
// its standard output.
inline QString runGdb(const QString &program, const QStringList &commands)
{
    QemuInstance qemu(program);
    QStringList arguments{"-batch", "-nx", "-ex", "set tcp connect-timeout 20", "-ex",
                          QStringLiteral("target remote 127.0.0.1:%1").arg(qemu.port)};
    for (const QString &command : commands)
        arguments << QStringLiteral("-ex") << command;
    arguments << program;
    QProcess gdb;
    // Console output from the server goes to gdb's error channel.
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb-multiarch"), arguments);
    if (!gdb.waitForFinished(60000))
        return QString();
    return QString::fromLocal8Bit(gdb.readAllStandardOutput());
}

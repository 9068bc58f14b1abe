#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

// qemu-system-riscv32 with a program loaded, stopped before the first instruction, its GDB stub
// on a loopback port; killed when it goes. qemu resumes the machine when a GDB client leaves,
// so every session gets an instance of its own.
class QemuGdbStub
{
public:
    // The machine options pick the machine and load the program; the stub's options follow.
    explicit QemuGdbStub(const QStringList &machine)
        : port(freePort())
    {
        m_process.start(QStringLiteral("qemu-system-riscv32"),
                        machine + QStringList{"-S", "-gdb", QStringLiteral("tcp:127.0.0.1:%1").arg(port)});
        m_started = m_process.waitForStarted(10000);
    }
    ~QemuGdbStub()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    QemuGdbStub(const QemuGdbStub &) = delete;
    QemuGdbStub &operator=(const QemuGdbStub &) = delete;

    bool started() const { return m_started; }

    // qemu's virt machine for a picolibc program that talks to the host by semihosting.
    static QStringList semihostingMachine(const QString &elf)
    {
        return {"-M", "virt", "-bios", "none", "-nographic", "-monitor", "none", "-semihosting-config",
                "enable=on,target=native", "-kernel", elf};
    }

    const int port;

private:
    static int freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    QProcess m_process;
    bool m_started = false;
};

#include "framework/debug/tests/QemuGdbTarget.h"
#include "framework/debug/tests/TargetTestSupport.h"

#include "zezar/ZEZARGdbServerTargetInterface.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

// The RISC-V GDB-server target on qemu's stub, with gdb-multiarch on the same program as the
// reference for what the target reads.
class ZEZARGdbServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!program.available())
            GTEST_SKIP() << "needs riscv64-unknown-elf-gcc, qemu-system-riscv32 and gdb-multiarch";
    }

    void connect(ZEZARGdbServerTargetInterface &target, const QemuInstance &qemu)
    {
        helpers.properties[QStringLiteral("gdb_server_hostname")] = QStringLiteral("127.0.0.1");
        helpers.properties[QStringLiteral("gdb_server_port")] = QString::number(qemu.port);
        helpers.properties[QStringLiteral("gdb_server_command_line")] = QString();
        helpers.properties[QStringLiteral("gdb_server_autostart_server")] = QStringLiteral("No");
        target.connect(QString(), false);
    }

    // Runs until the target stops; false when it keeps running for the whole wait.
    static bool runToStop(ZEZARGdbServerTargetInterface &target)
    {
        target.go();
        for (int i = 0; i < 500; ++i) {
            if (target.isStopped())
                return true;
            QThread::msleep(10);
        }
        target.stop();
        return false;
    }

    static std::uint32_t word(ZEZARGdbServerTargetInterface &target, std::uint32_t address)
    {
        std::uint32_t value = 0;
        EXPECT_TRUE(target.readUint32s(address, 1, &value));
        return value;
    }

    // gdb's answer to one print command on the program stopped at tick, as a number.
    std::uint32_t gdbAtTick(const QString &print)
    {
        const QString out = runGdb(program.path(), {"break tick", "continue", "continue", print});
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1Char('$')))
                return line.section(QLatin1Char('='), 1).trimmed().toUInt(nullptr, 0);
        }
        ADD_FAILURE() << "no value from gdb: " << out.toStdString();
        return 0;
    }

    const RiscvTestProgram &program = RiscvTestProgram::instance();
    RecordingHelpers helpers;
};

TEST_F(ZEZARGdbServerTest, BreakpointsStepOffOnceAndRegistersAgreeWithGdb)
{
    QemuInstance qemu(program.path());
    ZEZARGdbServerTargetInterface target(&helpers);
    connect(target, qemu);
    ASSERT_TRUE(target.isConnected());
    ASSERT_TRUE(target.isStopped());
    EXPECT_EQ(word(target, program.symbol("counter")), 0x12345678u);

    const std::uint32_t tick = program.symbol("tick");
    ASSERT_TRUE(target.addBreakpoint(tick, 0));
    ASSERT_TRUE(runToStop(target));
    EXPECT_EQ(target.pc(), tick);
    const std::uint32_t first = word(target, program.symbol("counter"));
    // Going on from the breakpoint steps off it once and stops at its next hit.
    ASSERT_TRUE(runToStop(target));
    EXPECT_EQ(target.pc(), tick);
    EXPECT_EQ(word(target, program.symbol("counter")), first + 1);

    // The registers at the second stop, as gdb reads them at the same place.
    EXPECT_EQ(target.readX(2), gdbAtTick(QStringLiteral("p/x $sp")));
    EXPECT_EQ(target.readX(1), gdbAtTick(QStringLiteral("p/x $ra")));
    EXPECT_EQ(first + 1, gdbAtTick(QStringLiteral("p/x counter")));

    // Without the breakpoint the target runs on until it is stopped.
    ASSERT_TRUE(target.removeBreakpoint(tick, 0));
    target.go();
    QThread::msleep(20);
    EXPECT_FALSE(target.isStopped());
    target.stop();
    bool stopped = false;
    for (int i = 0; i < 500 && !stopped; ++i) {
        stopped = target.isStopped();
        if (!stopped)
            QThread::msleep(10);
    }
    ASSERT_TRUE(stopped);
    EXPECT_GT(word(target, program.symbol("counter")), first + 1);
    target.disconnect();
    EXPECT_FALSE(target.isConnected());
}

} // namespace

/*
 * Runs the GDB remote client against a live qemu and checks each answer against what gdb-multiarch
 * reports for the same RISC-V program. Most tests first run a scripted gdb session, pull values
 * out of its text output, then repeat the same actions through a GdbServerClientLink on a fresh
 * qemu and compare. The reference must parse completely before any comparison counts, so each of
 * those tests asserts on its size or content first. Values meet as eight-digit hex strings, which
 * is why the readers assemble target bytes into host integers. The last test drives the
 * higher-level target interface instead and checks against program symbols and its own written
 * data.
 */
#include "debug/GdbServerClientLink.h"

#include "GdbFakeServer.h"
#include "QemuGdbTarget.h"
#include "TargetTestSupport.h"
#include "base/HException.h"
#include "debug/GdbServerBreakpoint.h"
#include "debug/GdbServerTargetInterfaceImpl.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <poll.h>

// The client against qemu's GDB stub, with gdb-multiarch's answers on the same program as the
// reference. Each session runs on a qemu of its own, started stopped at the reset vector.

namespace {

// The "K name=value ..." lines that the reference sessions print, as a name-to-value map.
QMap<QString, QString> printedValues(const QString &output)
{
    // Lines without the "K " prefix are gdb's own chatter and are skipped. "K step=80000010" gives
    // step -> 80000010, while "K begin" adds nothing because it holds no equals sign. A name
    // printed twice keeps its last value.
    QMap<QString, QString> values;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("K ")))
            continue;
        for (const QString &word : line.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int equals = word.indexOf(QLatin1Char('='));
            if (equals > 0)
                values.insert(word.left(equals), word.mid(equals + 1));
        }
    }
    return values;
}

QString hex32(std::uint32_t value)
{
    // Zero-padded to eight lower-case digits, the same form as gdb's %08x, so the strings can be
    // compared directly: 0x1f becomes "0000001f".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

std::uint32_t readWord(GdbServerClientLink &link, std::uint32_t address)
{
    // The target is little-endian, so bytes ef be ad de become 0xdeadbeef whatever the host's byte
    // order. A failed read marks the test as failed but does not stop it; the buffer starts at
    // zero so the result is still defined.
    std::uint8_t bytes[4] = {};
    EXPECT_TRUE(link.readMemory(address, 4, bytes));
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
           | std::uint32_t(bytes[3]) << 24;
}

std::uint32_t readRegister32(GdbServerClientLink &link, int regnum)
{
    std::uint8_t bytes[4] = {};
    EXPECT_TRUE(link.readRegister(regnum, bytes, 4));
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
           | std::uint32_t(bytes[3]) << 24;
}

std::unique_ptr<GdbServerClientLink> connectToQemu(const QemuInstance &qemu, RecordingSink *sink)
{
    // The exception's message is recorded as a test failure first, then the exception goes on,
    // since there is no link to hand back. The sink may be null when a test sends no monitor
    // commands.
    try {
        return std::make_unique<GdbServerClientLink>(sink, 32, qemu.port, QStringLiteral("127.0.0.1"), 10, false, 0,
                                                     QString(), QString());
    } catch (const HException &e) {
        ADD_FAILURE() << e.message;
        throw;
    }
}

class GdbServerQemuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies can take the tools
        // and the built program for granted.
        if (!program.available())
            GTEST_SKIP() << "needs riscv64-unknown-elf-gcc, qemu-system-riscv32 and gdb-multiarch";
    }

    int regnum(GdbServerClientLink &link, const char *name)
    {
        const GdbServerRegister *reg = link.registers.findRegister(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. An
        // unknown name therefore yields -1 and the caller carries on.
        EXPECT_NE(reg, nullptr) << name;
        return reg ? reg->regnum : -1;
    }

    const RiscvTestProgram &program = RiscvTestProgram::instance();
};

} // namespace

TEST_F(GdbServerQemuTest, RegistersAndMemoryAgreeWithGdb)
{
    const std::uint32_t table = program.symbol("table");
    const std::uint32_t code = program.symbol("_start");
    const QString output = runGdb(program.path(), {
        QStringLiteral("printf \"K pc=%08x sp=%08x a0=%08x\\n\", $pc, $sp, $a0"),
        QStringLiteral("printf \"K code0=%08x code1=%08x code2=%08x\\n\", *(unsigned*)0x%1, *(unsigned*)0x%2, *(unsigned*)0x%3")
            .arg(code, 0, 16).arg(code + 4, 0, 16).arg(code + 8, 0, 16),
        QStringLiteral("printf \"K table0=%08x table3=%08x\\n\", table[0], table[3]"),
        QStringLiteral("maint packet g"),
    });
    const QMap<QString, QString> reference = printedValues(output);
    // Three registers, three code words and two table entries make eight names; fewer means that
    // gdb failed on a command or printed something unexpected.
    ASSERT_EQ(reference.size(), 8) << output.toStdString();
    // Captures the raw hex reply to the "g" packet, to be matched below against the bytes the link
    // returns.
    const QRegularExpressionMatch g = QRegularExpression(QStringLiteral("received: \"([0-9a-f]+)\"")).match(output);
    ASSERT_TRUE(g.hasMatch()) << output.toStdString();

    QemuInstance qemu(program.path());
    RecordingSink sink;
    auto link = connectToQemu(qemu, &sink);
    EXPECT_EQ(hex32(readRegister32(*link, regnum(*link, "pc"))), reference.value("pc"));
    EXPECT_EQ(hex32(readRegister32(*link, regnum(*link, "sp"))), reference.value("sp"));
    EXPECT_EQ(hex32(readRegister32(*link, regnum(*link, "a0"))), reference.value("a0"));
    EXPECT_EQ(hex32(readWord(*link, code)), reference.value("code0"));
    EXPECT_EQ(hex32(readWord(*link, code + 4)), reference.value("code1"));
    EXPECT_EQ(hex32(readWord(*link, code + 8)), reference.value("code2"));
    EXPECT_EQ(hex32(readWord(*link, table)), reference.value("table0"));
    // Entry 3 of four-byte elements lies 12 bytes into the table.
    EXPECT_EQ(hex32(readWord(*link, table + 12)), reference.value("table3"));

    std::uint8_t block[1024] = {};
    const int size = link->readGeneralRegisters(block, int(sizeof block));
    // Comparing the whole hex string checks the length and order of the block as well as its
    // values.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(block), size).toHex(), g.captured(1).toLatin1());

    // Writes, read back through the link and through qemu's own monitor.
    const std::uint8_t words[8] = {0xef, 0xbe, 0xad, 0xde, 0x0d, 0xf0, 0xfe, 0xca};
    // Written from table + 4, the eight bytes replace entries 1 and 2. In little-endian order they
    // read back as 0xdeadbeef and 0xcafef00d.
    ASSERT_TRUE(link->writeMemory(table + 4, 8, words));
    EXPECT_EQ(readWord(*link, table + 4), 0xdeadbeefu);
    EXPECT_EQ(readWord(*link, table + 8), 0xcafef00du);
    // Asking the monitor takes a path separate from the link's memory reads, so a write and a read
    // that were wrong in the same way would still be caught.
    link->monitorCommand(QStringLiteral("xp /2wx 0x%1").arg(table + 4, 0, 16).toLatin1());
    EXPECT_NE(sink.output.find("0xdeadbeef 0xcafef00d"), std::string::npos) << sink.output;

    ASSERT_TRUE(link->writeRegister(regnum(*link, "a0"), words, 4));
    EXPECT_EQ(readRegister32(*link, regnum(*link, "a0")), 0xdeadbeefu);

    // The register cache over the general block agrees with single reads.
    GdbServerRegisters &regs = link->registers;
    regs.accessMode = GdbServerRegisters::GeneralAndIndividual;
    ASSERT_TRUE(regs.refresh(*link));
    // The block holds the 32 integer registers and pc, four bytes each: 33 * 4 = 132.
    EXPECT_EQ(regs.generalSize, 33 * 4);
    std::uint64_t value = 0;
    ASSERT_TRUE(regs.readRegister(*regs.findRegister(QStringLiteral("a0")), *link, value));
    EXPECT_EQ(value, 0xdeadbeefu);
    ASSERT_TRUE(regs.readRegister(*regs.findRegister(QStringLiteral("pc")), *link, value));
    EXPECT_EQ(hex32(std::uint32_t(value)), reference.value("pc"));
    // An offset of -1 marks a register that has no place in the general block.
    EXPECT_EQ(regs.findRegister(QStringLiteral("ft0"))->offset, -1);
    // Only the success of this read is checked, as the reference session prints no mstatus.
    ASSERT_TRUE(regs.readRegister(*regs.findRegister(QStringLiteral("mstatus")), *link, value));
}

TEST_F(GdbServerQemuTest, BreakpointStepContinueAndInterruptAgreeWithGdb)
{
    const std::uint32_t tick = program.symbol("tick");
    const std::uint32_t counter = program.symbol("counter");
    const QString output = runGdb(program.path(), {
        QStringLiteral("break *tick"),
        QStringLiteral("continue"),
        QStringLiteral("printf \"K hit=%08x counter=%08x ra=%08x\\n\", $pc, counter, $ra"),
        QStringLiteral("stepi"),
        QStringLiteral("printf \"K step=%08x\\n\", $pc"),
        QStringLiteral("continue"),
        QStringLiteral("printf \"K again=%08x\\n\", counter"),
    });
    const QMap<QString, QString> reference = printedValues(output);
    // The names are hit, counter, ra, step and again.
    ASSERT_EQ(reference.size(), 5) << output.toStdString();
    ASSERT_EQ(reference.value("hit"), hex32(tick));

    // Each breakpoint type gets a new qemu, so counter starts from the same state as in the
    // reference session.
    for (int type : {GdbServerBreakpoint::Software, GdbServerBreakpoint::Hardware}) {
        SCOPED_TRACE(type);
        QemuInstance qemu(program.path());
        RecordingSink sink;
        auto link = connectToQemu(qemu, &sink);
        GdbServerBreakpoint breakpoint;
        breakpoint.type = type;
        breakpoint.address = tick;
        breakpoint.kind = 4;
        ASSERT_TRUE(link->sendBreakpoint(breakpoint, true));

        const auto runToStop = [&] {
            link->resume();
            bool justStopped = false;
            // The link is polled before each wait, so a stop it already knows of costs no delay.
            // With no data arriving, 500 waits of 20 ms give up after about 10 seconds, and
            // justStopped stays false and fails the check below.
            for (int i = 0; i < 500 && !link->pollStopped(justStopped); ++i) {
                pollfd wait{link->descriptor, POLLIN, 0};
                ::poll(&wait, 1, 20);
            }
            EXPECT_TRUE(justStopped);
        };
        runToStop();
        EXPECT_EQ(hex32(readRegister32(*link, regnum(*link, "pc"))), reference.value("hit"));
        EXPECT_EQ(hex32(readWord(*link, counter)), reference.value("counter"));
        EXPECT_EQ(hex32(readRegister32(*link, regnum(*link, "ra"))), reference.value("ra"));

        // The pc sits on the breakpoint address, so the breakpoint is taken out for the step and
        // put back afterwards to catch the next call. Gdb does this by itself in the reference
        // session.
        ASSERT_TRUE(link->sendBreakpoint(breakpoint, false));
        link->singleStep(true);
        // Nothing polls in between, so singleStep(true) must have taken in the stop before it
        // returns; the same holds for interrupt(true) below.
        EXPECT_TRUE(link->isHalted());
        EXPECT_EQ(hex32(readRegister32(*link, regnum(*link, "pc"))), reference.value("step"));

        ASSERT_TRUE(link->sendBreakpoint(breakpoint, true));
        runToStop();
        EXPECT_EQ(hex32(readWord(*link, counter)), reference.value("again"));

        // Running freely until interrupted: the stop is inside the loop.
        ASSERT_TRUE(link->sendBreakpoint(breakpoint, false));
        link->resume();
        EXPECT_FALSE(link->isHalted());
        link->interrupt(true);
        EXPECT_TRUE(link->isHalted());
        const std::uint32_t pc = readRegister32(*link, regnum(*link, "pc"));
        // Where the interrupt lands depends on timing, so only a range is checked: from _start up
        // to, but not including, loop + 8.
        EXPECT_GE(pc, program.symbol("_start"));
        EXPECT_LT(pc, program.symbol("loop") + 8);
        EXPECT_TRUE(sink.output.empty());
    }
}

TEST_F(GdbServerQemuTest, MonitorCommandOutputAgreesWithGdb)
{
    const QString output = runGdb(program.path(), {
        QStringLiteral("printf \"K begin\\n\""),
        QStringLiteral("monitor info version"),
        QStringLiteral("monitor nosuchcommand"),
        QStringLiteral("printf \"K end\\n\""),
    });
    const int begin = output.indexOf(QLatin1String("K begin\n"));
    const int end = output.indexOf(QLatin1String("K end\n"));
    ASSERT_TRUE(begin >= 0 && end > begin) << output.toStdString();
    // The marker "K begin\n" is 8 characters long. With begin at 100 and end at 150, this takes 42
    // characters from position 108, which is exactly the text between the markers.
    const QString reference = output.mid(begin + 8, end - begin - 8);
    // Guards against an empty reference, which would match a link that delivers no output.
    ASSERT_TRUE(reference.contains(QLatin1String("nosuchcommand"))) << reference.toStdString();

    QemuInstance qemu(program.path());
    RecordingSink sink;
    auto link = connectToQemu(qemu, &sink);
    link->monitorCommand("info version");
    link->monitorCommand("nosuchcommand");
    // Both commands write to the same sink, so their joined output must equal gdb's in order and
    // in every character.
    EXPECT_EQ(QString::fromStdString(sink.output), reference);
}

TEST_F(GdbServerQemuTest, TargetDescriptionWithIncludesAgreesWithGdb)
{
    const QString output = runGdb(program.path(), {QStringLiteral("maint print remote-registers")});
    // Rows: name, number, relative number, offset, size, type, remote number, g/G offset.
    QMap<QString, int> reference;
    // Captures the first and seventh columns. A row such as " pc 32 32 128 4 code_ptr 32" gives pc
    // -> 32; headings and rows that lack a remote number do not match.
    const QRegularExpression row(QStringLiteral("^ (\\S+)\\s+\\d+\\s+\\d+\\s+\\d+\\s+\\d+\\s+\\S+\\s+(\\d+)"));
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = row.match(line);
        // Rows whose name is printed as '' have no name to look up.
        if (match.hasMatch() && match.captured(1) != QLatin1String("''"))
            reference.insert(match.captured(1), match.captured(2).toInt());
    }
    ASSERT_GT(reference.size(), 100) << output.toStdString();

    QemuInstance qemu(program.path());
    auto link = connectToQemu(qemu, nullptr);
    EXPECT_TRUE(link->hasTargetDescription());
    // Equal counts, together with finding every reference name below, rule out both missing and
    // surplus registers.
    EXPECT_EQ(int(link->registers.size()), reference.size());
    // One register from each included document.
    for (const char *name : {"pc", "ft0", "priv", "mstatus"})
        EXPECT_NE(link->registers.findRegister(QString::fromLatin1(name)), nullptr) << name;
    for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
        const GdbServerRegister *reg = link->registers.findRegister(it.key());
        ASSERT_NE(reg, nullptr) << it.key().toStdString();
        EXPECT_EQ(reg->regnum, it.value()) << it.key().toStdString();
    }
}

TEST_F(GdbServerQemuTest, GdbServerTargetRunsToABreakpoint)
{
    QemuInstance qemu(program.path());
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    GdbServerTargetInterfaceImpl impl(&target, &helpers);
    // connect takes only the 32, so host and port have to be in the properties before it is
    // called.
    helpers.properties[QStringLiteral("gdb_server_hostname")] = QStringLiteral("127.0.0.1");
    helpers.properties[QStringLiteral("gdb_server_port")] = QString::number(qemu.port);
    helpers.properties[QStringLiteral("gdb_server_command_line")] = QString();
    helpers.properties[QStringLiteral("gdb_server_register_access")] = QStringLiteral("General and Individual");
    impl.connect(32);
    GdbServerClientLink &link = *impl.clientLink();
    // qemu's stub has no memory map: the download bracket is plain memory writes.
    impl.beginAccess();
    const std::uint8_t words[4] = {0x44, 0x33, 0x22, 0x11};
    // These bytes form 0x11223344 in the table's first entry, which is read again once the program
    // has run to tick.
    ASSERT_TRUE(impl.writeMemory(program.symbol("table"), 4, words));
    EXPECT_TRUE(impl.endAccess());

    impl.acquireBreakpoint(GdbServerBreakpoint::Hardware, program.symbol("tick"), 4);
    ASSERT_TRUE(impl.insertBreakpoints());
    impl.go();
    bool justStopped = false;
    for (int i = 0; i < 500 && !impl.isStopped(justStopped); ++i) {
        pollfd wait{link.descriptor, POLLIN, 0};
        ::poll(&wait, 1, 20);
    }
    ASSERT_TRUE(justStopped);
    ASSERT_TRUE(impl.removeBreakpoints());
    GdbServerRegisters &regs = link.registers;
    // The program has run since connecting, so the register cache is refreshed before pc is taken
    // from it.
    ASSERT_TRUE(regs.refresh(link));
    std::uint64_t pc = 0;
    ASSERT_TRUE(regs.readRegister(*regs.findRegister(QStringLiteral("pc")), link, pc));
    EXPECT_EQ(pc, program.symbol("tick"));
    EXPECT_EQ(readWord(link, program.symbol("table")), 0x11223344u);
    impl.disconnect();
    // Checked after disconnect, so that anything logged while closing the session counts too.
    EXPECT_TRUE(helpers.log.empty());
}

#include "RiscvToolchain.h"
#include "SemihostingHost.h"

#include "debug/ElfDwarfFile.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "properties/PropertyClass.h"
#include "zezar/MemoryRegion.h"
#include "zezar/StandardARMSimulatorMemoryImpl.h"
#include "zezar/ZEZARSimulator.h"

#include "testsupport/TemporaryFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Helper functions with properties set by the test instead of a project, a record of the
// declared properties, and a terminal.
class SimulatorHelpers : public ProjectTargetInterfaceHelperFunctions
{
public:
    // Holds the answers for both lookups below, by class name or by save name. A name that isn't
    // there gives a null string, which is how a test leaves a property unset.
    std::map<QString, QString> properties;
    // Declared and withdrawn names go into one list, the withdrawn ones with a "-" in front, so a
    // test can check both and count repeats.
    std::vector<std::string> declared;
    std::string terminalShown;
    std::string terminalTyped;

    void setProgress(std::int64_t, std::int64_t, const QString &, const QString &, bool) override {}
    void output(const QString &, int) override {}
    int error(const QString &) override { return 0; }
    bool askYesNo(const QString &) override { return false; }
    void logMessage(const QString &, bool, bool) override {}
    void spareCallback() override {}
    void beginLogGroup(const QString &, bool, bool, bool) override {}
    void endLogGroup(const QString &) override {}
    bool differentialDownload() override { return false; }
    std::uint64_t evaluateExpression(const QString &) override { return 0; }
    bool readProgramWord(std::uint32_t, bool, std::uint32_t &) override { return false; }
    void processEvents() override {}
    bool executeScript(const QString &, const QString &, const QString &) override { return true; }
    QStringList evaluateScript(const QString &, const QString &, const QString &) override { return {}; }
    QString propertyText(const PropertyClass *propertyClass, bool, const QString &) override
    {
        const auto found = properties.find(propertyClass->name());
        return found == properties.end() ? QString() : found->second;
    }
    QString projectPropertyText(const QString &saveName, bool, const QString &) override
    {
        const auto found = properties.find(saveName);
        return found == properties.end() ? QString() : found->second;
    }
    void declareProperty(PropertyClass *propertyClass) override { declared.push_back(propertyClass->name().toStdString()); }
    void undeclareProperty(PropertyClass *propertyClass) override
    {
        declared.push_back("-" + propertyClass->name().toStdString());
    }
    QString chooseItem(const QString &, const QString &, const QStringList &) override { return {}; }
    void debuggerHookA(int, int, int) override {}
    void debuggerHookB(int, int, int) override {}
    void debuggerHookC(int, int, int) override {}
    int debuggerHookD(int) override { return 0; }
    // The buffer serves both ways: it comes in with the text to show and goes out with what was
    // typed. At most size - 1 characters are handed over to leave room for the terminator, and the
    // rest waits for the next call; with a size of 4, "hello" gives "hel" and keeps "lo". The
    // result points at the terminator.
    char *readTerminalInput(char *buffer, int size) override
    {
        terminalShown += buffer;
        const std::size_t n = std::min(terminalTyped.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, terminalTyped.data(), n);
        buffer[n] = '\0';
        terminalTyped.erase(0, n);
        return buffer + n;
    }
    void addProgramMemoryRanges(MemoryRangeList &) override {}
};

// Entries are divided by semicolons, each with a name, its access, start and size.
const char *const segments = "FLASH RX 0x00000000 0x00040000;RAM RWX 0x20000000 0x00010000";

class ZEZARSimulatorTest : public TemporaryFolderTest
{
protected:
    void connect(const QString &segmentText = segments)
    {
        // Has to be set before the simulator connects, since the memory is built from it then.
        // Calling this helper again with another text rebuilds the memory.
        helpers.properties[QStringLiteral("linker_section_placements_segments")] = segmentText;
        simulator->connect(QString(), false);
        simulator->reset(true, false);
    }

    // Declared before the simulator and so destroyed after it: the simulator withdraws its
    // properties through the helpers while it is being destroyed.
    SimulatorHelpers helpers;
    std::unique_ptr<ZEZARSimulator> simulator = std::make_unique<ZEZARSimulator>(&helpers);
};

TEST_F(ZEZARSimulatorTest, DeclaresItsAddressesAndWithdrawsScripts)
{
    // These are withdrawn by the constructor alone; no connection has been made yet. The reset
    // script is the one that stays, as checked below.
    for (const char *name : {"target_script_file", "target_debug_interface_reset_script", "target_attach_script",
                             "target_go_script", "target_stop_script", "target_connect_script",
                             "target_disconnect_script", "target_debug_begin_script", "target_debug_end_script",
                             "target_extras_script"}) {
        EXPECT_NE(std::find(helpers.declared.begin(), helpers.declared.end(), std::string("-") + name),
                  helpers.declared.end())
            << name;
    }
    const auto declared = [&](const char *name) {
        return std::count(helpers.declared.begin(), helpers.declared.end(), std::string(name));
    };
    EXPECT_EQ(declared("target_reset_script"), 1);
    EXPECT_EQ(std::count(helpers.declared.begin(), helpers.declared.end(), std::string("-target_reset_script")), 0);
    EXPECT_EQ(declared("zezar_simulator_timer_address"), 1);
    EXPECT_EQ(declared("zezar_simulator_timer_comparator_address"), 1);
    EXPECT_EQ(declared("zezar_software_interrupt_address"), 1);
    EXPECT_EQ(simulator->timerAddressClass()->defaultValue(), "0x0200BFF8");
    EXPECT_EQ(simulator->timerAddressClass()->group(), "Simulator"); // the class drops " Options"
    EXPECT_EQ(simulator->comparatorAddressClass()->title(), "Timer Comparator Register Address");
    EXPECT_EQ(simulator->softwareInterruptAddressClass()->description(), "The address of the msip register");
    EXPECT_EQ(simulator->capabilities(), 0x11BFu);
    EXPECT_EQ(simulator->name(), "ZEZAR Simulator");
    // Destroying the simulator early makes its withdrawals visible while the helpers are still
    // there to be looked at.
    simulator.reset();
    EXPECT_EQ(std::count(helpers.declared.begin(), helpers.declared.end(),
                         std::string("-zezar_simulator_timer_address")),
              1);
}

TEST_F(ZEZARSimulatorTest, ConnectBuildsMemoryFromTheSegments)
{
    EXPECT_FALSE(simulator->isConnected());
    connect();
    ASSERT_TRUE(simulator->isConnected());
    const auto &entries = simulator->memory()->entries();
    // Two segments and no mirror, since the first one starts at 0 itself.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].start, 0u);
    EXPECT_EQ(entries[0].region->size(), 0x40000u);
    EXPECT_EQ(entries[0].region->kind(), 2u);
    EXPECT_EQ(entries[1].start, 0x20000000u);
    EXPECT_EQ(entries[1].region->size(), 0x10000u);
    simulator->disconnect();
    EXPECT_FALSE(simulator->isConnected());

    struct Case
    {
        const char *name;
        QString text;
        std::size_t regions;
    };
    QString many;
    // One segment more than the list takes, each right behind the one before: S0 at 0x10000000, S1
    // at 0x10000100 and so on.
    for (int i = 0; i < 257; ++i)
        many += QString("S%1 RW 0x%2 0x100;").arg(i).arg(0x10000000 + i * 0x100, 0, 16);
    // When the first segment doesn't start at 0, its mirror there counts as one more region, so
    // 256 accepted segments give 257. A bad segment ends the reading: B stops it before C, which
    // leaves A and its mirror.
    const Case cases[] = {
        {"empty segments in between", "A RX 0x0 0x100;;;B RW 0x1000 0x100;", 2},
        {"no segments", "", 0},
        {"a 257th segment", many, 256 + 1},        // and the mirror at 0
        {"a bad segment ends the list", "A RW 0x1000 0x100;B XX 0 0;C RW 0x2000 0x100", 1 + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connect(c.text);
        EXPECT_EQ(simulator->memory()->entries().size(), c.regions);
    }
}

TEST_F(ZEZARSimulatorTest, AddressPropertiesInAnyBase)
{
    struct Case
    {
        const char *name;
        QString text;
        std::uint32_t address;
    };
    // The prefix decides the base: 0x for hexadecimal, a leading 0 for octal, otherwise decimal. A
    // text that is no number falls back to the default like an empty one.
    const Case cases[] = {
        {"hexadecimal", "0x0200BFF8", 0x0200BFF8},
        {"decimal", "33603576", 0x0200BFF8},
        {"octal", "0200137770", 0x0200BFF8},
        {"unset: the default", "", 0x0200BFF8},
        {"no number: the default", "mtime", 0x0200BFF8},
        {"elsewhere", "0x80000000", 0x80000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before connect(), because the address is taken over there.
        helpers.properties[QStringLiteral("zezar_simulator_timer_address")] = c.text;
        connect();
        EXPECT_EQ(simulator->timerAddress(), c.address);
    }
    // These two properties were left unset, so they show their defaults.
    EXPECT_EQ(simulator->comparatorAddress(), 0x02004000u);
    EXPECT_EQ(simulator->softwareInterruptAddress(), 0x02000000u);
}

TEST_F(ZEZARSimulatorTest, FloatingPointStatusRegisters)
{
    connect();
    // Register 3 joins the other two: the rounding mode in bits 5 to 7 and the flags in bits 0 to
    // 4. Writing 0xFF therefore gives 7 and 0x1F.
    simulator->writeRegisters(3, 0xFF);
    EXPECT_EQ(simulator->readRegisters(2), 7u);
    EXPECT_EQ(simulator->readRegisters(1), 0x1Fu);
    simulator->writeRegisters(1, 0x01);
    // A write of one part keeps the other: 7 << 5 with flags 1 is 0xE1, and rounding mode 2 then
    // makes it 0x41.
    EXPECT_EQ(simulator->readRegisters(3), 0xE1u);
    simulator->writeRegisters(2, 0x2);
    EXPECT_EQ(simulator->readRegisters(3), 0x41u);
    simulator->writeRegisters(0x340, 0xCAFE);
    EXPECT_EQ(simulator->readRegisters(0x340), 0xCAFEu);
    EXPECT_EQ(simulator->readRegisters(0x301), 0x4000112Du);
}

TEST_F(ZEZARSimulatorTest, MemoryAccessFromOutside)
{
    connect("A RW 0x1000 0x100;B RW 0x1100 0x100");
    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The eight bytes would run from A into B. The write is refused as a whole, so even the four
    // bytes that fit into A stay 0.
    EXPECT_FALSE(simulator->writeMemory(0x10FC, 8, data));
    EXPECT_EQ(simulator->readUint32(0x10FC), 0u);
    EXPECT_TRUE(simulator->writeMemory(0x10F8, 8, data));
    EXPECT_EQ(simulator->readUint32(0x10FC), 0x08070605u);
    std::uint8_t buffer[4];
    std::memset(buffer, 0x77, sizeof buffer);
    // Two bytes lie inside B and two behind its end. The read fails, yet the missing bytes are
    // cleared, which the fill of 0x77 brings to light.
    EXPECT_FALSE(simulator->readMemory(0x11FE, 4, buffer));
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_TRUE(simulator->writeUint32(0x1100, 0x11223344));
    EXPECT_EQ(simulator->readUint16(0x1102), 0x1122u);
}

TEST_F(ZEZARSimulatorTest, RunControlAndTheCycleCounter)
{
    connect();
    // addi a0, a0, 1; j back to it
    ASSERT_TRUE(simulator->writeUint32(0x100, 0x00150513));
    ASSERT_TRUE(simulator->writeUint32(0x104, 0xFFDFF06F));
    EXPECT_TRUE(simulator->isStopped());
    simulator->goFrom(true, 0x100);
    // Asking runs the program: while the simulator is going, each isStopped() runs one burst,
    // which is where the 5000 instructions below come from.
    EXPECT_FALSE(simulator->isStopped());
    EXPECT_EQ(simulator->instructionCount(), 5000u);
    EXPECT_EQ(simulator->cycleCount(), 5000u);
    // The first argument starts or halts the counter, the second clears it. The next isStopped()
    // runs another 5000 instructions that the halted counter doesn't see.
    simulator->setCycleCounter(false, false);
    EXPECT_FALSE(simulator->isCycleCounterRunning());
    EXPECT_FALSE(simulator->isStopped());
    EXPECT_EQ(simulator->cycleCount(), 5000u);
    simulator->setCycleCounter(true, true);
    simulator->step();
    EXPECT_EQ(simulator->cycleCount(), 1u);
    simulator->stop();
    EXPECT_TRUE(simulator->isStopped());
    EXPECT_EQ(simulator->readX(10), 5001u);
    // mcycle isn't touched by halting or clearing the debugger's counter: two bursts and one step
    // make 10001. The additions are every other one of them, so a0 is 5001.
    EXPECT_EQ(simulator->readRegisters(0xB00), 10001u);
    // goFrom starts a new trace.
    simulator->goFrom(false, 0);
    simulator->stop();
    EXPECT_EQ(simulator->beginTrace(), 0u);
    ASSERT_TRUE(simulator->addBreakpoint(0x104, 0));
    simulator->go();
    // The pc is on the breakpoint already, so its instruction runs first and the stop comes after
    // one round of the loop.
    EXPECT_TRUE(simulator->isStopped());
    EXPECT_EQ(simulator->pc(), 0x104u);
    simulator->removeAllBreakpoints();
    EXPECT_FALSE(simulator->hasBreakpointAt(0x104));
    // Reset clears the registers and keeps the pc; RAM is cleared, the RX segment kept.
    simulator->reset(true, false);
    EXPECT_EQ(simulator->readX(10), 0u);
    EXPECT_EQ(simulator->pc(), 0x104u);
    EXPECT_EQ(simulator->readUint32(0x100), 0x00150513u);
}

TEST_F(ZEZARSimulatorTest, TerminalThroughSimulatedMemory)
{
    connect();
    const std::uint32_t block = 0x20000000;
    const std::uint32_t out = 0x20000100;
    const std::uint32_t in = 0x20000200;
    const char text[] = "hi there";
    ASSERT_TRUE(simulator->writeMemory(out, 8, reinterpret_cast<const std::uint8_t *>(text)));
    // The second word is the buffer's address and the third its size, followed by how far it has
    // been written and read. Eight written and none read means that eight characters are waiting.
    const std::uint32_t outDescriptor[6] = {0, out, 16, 8, 0, 0};
    const std::uint32_t inDescriptor[6] = {0, in, 16, 0, 0, 0};
    ASSERT_TRUE(simulator->writeUint32s(block + 24, 6, outDescriptor));
    ASSERT_TRUE(simulator->writeUint32s(block + 72, 6, inDescriptor));
    helpers.terminalTyped = "ok";
    // The transfer does nothing until terminalControl switches it on and gives the block's
    // address.
    simulator->terminalTransfer(0); // off: nothing happens
    EXPECT_TRUE(helpers.terminalShown.empty());
    simulator->terminalControl(true, block);
    simulator->terminalTransfer(0);
    EXPECT_EQ(helpers.terminalShown, "hi there");
    // The read position has moved up to the write position. Without this the next transfer would
    // show the same text again.
    EXPECT_EQ(simulator->readUint32(block + 24 + 16), 8u);
    // 'o' is 0x6F and comes first in memory, 'k' is 0x6B.
    EXPECT_EQ(simulator->readUint16(in), 0x6B6Fu);
    // The write position of the input buffer, by which the program learns that two characters have
    // come in.
    EXPECT_EQ(simulator->readUint32(block + 72 + 12), 2u);
}

// Kept apart from its base so that the tests without a compiled program still run where no
// toolchain is installed.
class ZEZARSimulatorPrograms : public ZEZARSimulatorTest
{
protected:
    void SetUp() override
    {
        ZEZARSimulatorTest::SetUp();
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "RISC-V toolchain not installed";
    }
};

TEST_F(ZEZARSimulatorPrograms, PicolibcProgramThroughTheTargetInterface)
{
    const QString source = QString::fromStdString(riscv::writeFile(
        at("program.c"), "#include <stdio.h>\nint main(void) { printf(\"%d %s\\n\", 6 * 7, \"simulated\"); return 5; }\n"));
    const QString elf = at("program.elf");
    ASSERT_TRUE(riscv::build(riscv::picolibcOptions("rv32imafdc", "ilp32d") + QStringList{"-O2"}, {source}, elf));
    // The memory has to exist before the download, and its segments must cover the addresses the
    // program is linked for. The third one holds the timer's registers.
    connect("FLASH RX 0x80000000 0x200000;RAM RWX 0x80200000 0x200000;CLINT RW 0x02000000 0x10000");
    // The debug start's road: erase, download and verify the load file through the interface.
    ElfDwarfFile file{Path(elf)};
    file.load(false, 0, false, false, true);
    simulator->eraseLoadFile(&file, elf, false, false);
    simulator->download(&file, elf, false, false);
    ASSERT_TRUE(simulator->verify(&file, elf, false, false));
    // The host and both its functions refer to this object, which outlives them as a member of the
    // test.
    ZEZARSimulator &target = *simulator;
    SemihostingHost host(
        target, [&target](std::uint32_t a, std::uint32_t n, std::uint8_t *b) { return target.readMemory(a, n, b); },
        [&target](std::uint32_t a, std::uint32_t n, const std::uint8_t *d) { return target.writeMemory(a, n, d); });
    target.goFrom(true, file.entryPoint());
    // The debugger's poll: each call runs a burst; a stop at a request is served and goes on.
    for (int poll = 0; poll < 100000 && !host.exited; ++poll) {
        if (target.isStopped()) {
            ASSERT_TRUE(host.serve()) << "stopped at " << std::hex << target.pc();
            // After the exit request the program has nothing left to run, so it isn't started
            // again and the counters stay put for the checks.
            if (!host.exited)
                target.go();
        }
    }
    EXPECT_TRUE(host.exited);
    EXPECT_EQ(host.console, "42 simulated\n");
    EXPECT_EQ(host.exitCode, 5);
    EXPECT_GT(target.instructionCount(), 1000u);
    EXPECT_EQ(target.readRegisters(0xB02), target.readRegisters(0xB00));
}

} // namespace

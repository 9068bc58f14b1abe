#include "framework/zezar/tests/DebuggerSession.h"

#include "debug/DebuggerBreakpointFailure.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"
#include "debug/EvaluationLocation.h"
#include "debug/ExpressionValue.h"
#include "zezar/ZEZARBreakpoint.h"
#include "zezar/ZEZARFrame.h"
#include "zezar/ZEZARGdbServerTargetInterface.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using debugsession::Programs;
using debugsession::Session;

class MeridixZEZARDebuggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!programs.available())
            GTEST_SKIP() << "needs riscv64-unknown-elf-gcc with picolibc";
    }

    static int line(const char *marker) { return Programs::line(debugsession::mainSource, marker); }
    Path mainC() const { return Path(programs.mainC()); }
    ZEZARBreakpoint *sourceBreakpoint(Session &session, const char *marker, bool temporary = false)
    {
        return dynamic_cast<ZEZARBreakpoint *>(session.debugger.setSourceBreakpoint(
            QString(), mainC(), line(marker), 0, false, temporary, QString(), QString()));
    }
    static std::uint32_t symbol(Session &session, const char *name)
    {
        ElfDwarfFile *file = nullptr;
        const ElfSymbol *found = session.debugger.findSymbolInPrograms(QString(), QString::fromLatin1(name), file);
        return found ? found->value() : 0;
    }
    static int uses(Session &session, std::uint32_t address)
    {
        const ZEZARBreakpointTable &table = session.simulator.breakpointTable();
        const int index = table.find(address);
        return index < 0 ? 0 : int(table.entry(index).useCount);
    }

    const Programs &programs = Programs::instance();
};

// The stop at a line breakpoint: where it is, what it shows, and what gdb shows on qemu at
// the same breakpoint of the same program.
TEST_F(MeridixZEZARDebuggerTest, LineBreakpointStopsWhereGdbStops)
{
    Session session(programs.mainElf());
    ASSERT_TRUE(session.loaded);
    ZEZARBreakpoint *breakpoint = sourceBreakpoint(session, "square body");
    ASSERT_NE(breakpoint, nullptr);
    const std::uint32_t at = session.lineAddress(mainC(), line("square body"));
    EXPECT_EQ(breakpoint->address(), at);

    session.go();
    ASSERT_TRUE(session.runToStop());
    EXPECT_EQ(session.simulator.pc(), at);
    EXPECT_EQ(session.debugger.stopBreakpoints().count(breakpoint), 1u);
    ASSERT_GE(session.debugger.frameCount(), 1);
    QString module;
    Path file;
    QString function;
    int stopLine = 0;
    std::uint32_t pc = 0;
    std::uint32_t sp = 0;
    ASSERT_TRUE(session.debugger.frameInformation(session.debugger.frame(0), module, file, function, stopLine, pc, sp));
    EXPECT_EQ(stopLine, line("square body"));
    EXPECT_TRUE(function.contains(QLatin1String("square"))) << function.toStdString();
    EXPECT_EQ(pc, at);
    EXPECT_EQ(sp, session.simulator.readX(2));
    EXPECT_EQ(session.value(QStringLiteral("v")).toInt64(), 3);

    std::uint64_t ra = 0;
    ASSERT_TRUE(session.debugger.readRegister(session.debugger.frame(0), 1, 4, true, ra));
    if (programs.qemuAvailable()) {
        const QStringList gdb = debugsession::gdbValues(
            programs.mainElf(), {QStringLiteral("break main.c:%1").arg(line("square body")), "continue", "p v",
                                 "p/x $sp", "p/x $ra", "p/x $pc"});
        ASSERT_EQ(gdb.size(), 4) << gdb.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(gdb[0].toInt(), 3);
        EXPECT_EQ(gdb[1].toUInt(nullptr, 16), sp);
        EXPECT_EQ(gdb[2].toUInt(nullptr, 16), std::uint32_t(ra));
        EXPECT_EQ(gdb[3].toUInt(nullptr, 16), at);
    }

    // The next hit is the next call, with the next element of the table.
    session.go();
    ASSERT_TRUE(session.runToStop());
    EXPECT_EQ(session.simulator.pc(), at);
    EXPECT_EQ(session.value(QStringLiteral("v")).toInt64(), 1);
}

// Placements are counted per address: two records on one line share one, and the last
// delete takes it away. A record that cannot have all its addresses has none of them.
TEST_F(MeridixZEZARDebuggerTest, BreakpointsSharePlacementsAndFailuresRollBack)
{
    Session session(programs.mainElf());
    ZEZARBreakpoint *first = sourceBreakpoint(session, "call square");
    ZEZARBreakpoint *second = sourceBreakpoint(session, "call square");
    ASSERT_TRUE(first && second);
    const std::vector<std::uint32_t> addresses = first->addresses;
    EXPECT_EQ(second->addresses, addresses);
    for (const std::uint32_t at : addresses)
        EXPECT_EQ(uses(session, at), 2);
    session.debugger.deleteBreakpoint(first);
    for (const std::uint32_t at : addresses)
        EXPECT_EQ(uses(session, at), 1);
    EXPECT_EQ(session.debugger.breakpoints().size(), 1u);
    session.go();
    ASSERT_TRUE(session.runToStop());
    EXPECT_TRUE(second->hasAddress(session.simulator.pc()));
    EXPECT_EQ(session.debugger.stopBreakpoints().count(second), 1u);
    session.debugger.deleteBreakpoint(second);
    for (const std::uint32_t at : addresses)
        EXPECT_FALSE(session.simulator.hasBreakpointAt(at));
    session.debugger.deleteBreakpoint(nullptr);

    // The loop head has code in several places; with room for one more placement only, the
    // breakpoint fails and leaves the table as it was.
    std::vector<std::uint32_t> loopHead;
    ASSERT_TRUE(session.debugger.addressesOfLine(QString(), mainC(), line("loop head"), loopHead));
    ASSERT_GE(loopHead.size(), 2u);
    const ZEZARBreakpointTable &table = session.simulator.breakpointTable();
    for (std::uint32_t filler = 0x10000000; table.count() < ZEZARBreakpointTable::capacity - 1; filler += 4)
        ASSERT_TRUE(session.simulator.addBreakpoint(filler, 0));
    const std::size_t before = table.count();
    try {
        sourceBreakpoint(session, "loop head");
        ADD_FAILURE() << "the breakpoint was set";
    } catch (const DebuggerBreakpointFailure &failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Failed to set breakpoint"));
    }
    EXPECT_EQ(table.count(), before);
    for (const std::uint32_t address : loopHead)
        EXPECT_FALSE(session.simulator.hasBreakpointAt(address));
    EXPECT_TRUE(session.debugger.breakpoints().empty());
}

TEST_F(MeridixZEZARDebuggerTest, TemporaryBreakpointGoesAtItsHit)
{
    Session session(programs.mainElf());
    ZEZARBreakpoint *once = sourceBreakpoint(session, "after accumulate", true);
    ASSERT_NE(once, nullptr);
    const std::uint32_t at = once->address();
    session.go();
    ASSERT_TRUE(session.runToStop());
    EXPECT_EQ(session.simulator.pc(), at);
    EXPECT_TRUE(session.debugger.stopBreakpoints().empty());
    EXPECT_TRUE(session.debugger.breakpoints().empty());
    EXPECT_FALSE(session.simulator.hasBreakpointAt(at));
    EXPECT_EQ(session.value(QStringLiteral("sum")).toInt64(), 9 + 1 + 16 + 1 + 25);
}

TEST_F(MeridixZEZARDebuggerTest, ExpressionAndLineBreakpointKindsAndErrors)
{
    Session session(programs.mainElf());
    struct Case
    {
        const char *expression;
        const char *symbol;
        bool code;
    };
    for (const Case &c : {Case{"square", "square", true}, Case{"table", "table", false},
                          Case{"accumulate", "accumulate", true}}) {
        auto *made = dynamic_cast<ZEZARBreakpoint *>(session.debugger.setExpressionBreakpoint(
            EvaluationLocation(), QString::fromLatin1(c.expression), QString(), 0, false, false, QString(), QString()));
        ASSERT_NE(made, nullptr) << c.expression;
        EXPECT_EQ(made->address(), symbol(session, c.symbol)) << c.expression;
        EXPECT_EQ(made->code, c.code) << c.expression;
        EXPECT_TRUE(session.simulator.hasBreakpointAt(made->address())) << c.expression;
    }

    struct Failure
    {
        std::function<void()> set;
        const char *message;
    };
    const std::vector<Failure> failures{
        {[&] {
             session.debugger.setExpressionBreakpoint(EvaluationLocation(), QStringLiteral("square +* )"), QString(),
                                                      0, false, false, QString(), QString());
         },
         "Invalid expression"},
        {[&] { sourceBreakpoint(session, "no code here"); }, "No code for breakpoint"},
    };
    for (const Failure &f : failures) {
        try {
            f.set();
            ADD_FAILURE() << "no failure for " << f.message;
        } catch (const DebuggerBreakpointFailure &failure) {
            EXPECT_EQ(failure.message().toStdString(), f.message);
        }
    }
    EXPECT_EQ(session.debugger.breakpoints().size(), 3u);
}

// Steps run to one breakpoint and the poll decides when they are done; gdb's next on qemu
// ends where a source-level step over ends.
TEST_F(MeridixZEZARDebuggerTest, StepsOverIntoAndOut)
{
    Session session(programs.mainElf());
    MeridixZEZARDebugger &debugger = session.debugger;
    ZEZARBreakpoint *callBreakpoint = sourceBreakpoint(session, "call square");
    ASSERT_NE(callBreakpoint, nullptr);
    const int linePlacements = int(callBreakpoint->addresses.size());
    session.go();
    ASSERT_TRUE(session.runToStop());
    const std::uint32_t callLine = session.simulator.pc();
    const auto stopLine = [&] {
        QString module;
        Path file;
        return debugger.lineForAddress(session.simulator.pc(), module, file);
    };
    const auto stepToStop = [&](const std::function<void()> &step) {
        step();
        return session.runToStop();
    };

    // Over the call: the next line, with square's result added.
    ASSERT_TRUE(stepToStop([&] { debugger.stepOver(false); }));
    EXPECT_EQ(stopLine(), line("after call"));
    EXPECT_EQ(session.value(QStringLiteral("total")).toInt64(), 9);
    EXPECT_EQ(debugger.pendingStep(), nullptr);
    if (programs.qemuAvailable()) {
        const QStringList gdb = debugsession::gdbValues(
            programs.mainElf(),
            {QStringLiteral("break main.c:%1").arg(line("call square")), "continue", "next", "p/x $pc"});
        ASSERT_EQ(gdb.size(), 1);
        EXPECT_EQ(gdb[0].toUInt(nullptr, 16), session.simulator.pc());
    }
    // A step placement is gone once the step is over; only the line breakpoint stays.
    EXPECT_EQ(session.simulator.breakpointTable().count(), linePlacements);

    // Round the loop to the call again, then into square: its first instruction.
    session.go();
    ASSERT_TRUE(session.runToStop());
    EXPECT_EQ(session.simulator.pc(), callLine);
    ASSERT_TRUE(stepToStop([&] { debugger.stepInto(false); }));
    EXPECT_EQ(session.simulator.pc(), symbol(session, "square"));

    // A few source steps on, then out to the caller: back at the call's line in accumulate.
    ASSERT_TRUE(stepToStop([&] { debugger.stepOver(false); }));
    EXPECT_EQ(stopLine(), line("square body"));
    EXPECT_EQ(session.value(QStringLiteral("v")).toInt64(), 1);
    ASSERT_GE(debugger.frameCount(), 2);
    const std::uint32_t site = debugger.frame(1)->pc();
    // A caller frame does not know its ra: a read gives the live one, and a write goes to the
    // live registers only.
    Frame *caller = debugger.frame(1);
    EXPECT_EQ(caller->getRegister(1), Frame::unknownRegister);
    std::uint64_t live = 0;
    ASSERT_TRUE(debugger.readRegister(caller, 1, 4, true, live));
    EXPECT_EQ(live, session.simulator.readX(1));
    const std::uint64_t callerT0 = caller->getRegister(5);
    ASSERT_TRUE(debugger.writeRegister(caller, 5, 4, 0x0BADF00D, 0, true));
    EXPECT_EQ(session.simulator.readX(5), 0x0BADF00Du);
    EXPECT_EQ(caller->getRegister(5), callerT0);
    ASSERT_TRUE(stepToStop([&] { debugger.stepOut(debugger.frame(1)); }));
    EXPECT_TRUE(session.simulator.pc() == site + 4 || session.simulator.pc() == site + 2);
    EXPECT_EQ(stopLine(), line("call square"));
    EXPECT_EQ(session.simulator.breakpointTable().count(), linePlacements);

    // By instruction: into runs one instruction; over a call runs the callee in full.
    const std::uint32_t before = session.simulator.pc();
    debugger.stepInto(true);
    ASSERT_TRUE(session.runToStop());
    EXPECT_NE(session.simulator.pc(), before);
    // The size of a call that links ra at the address; 0 for any other instruction.
    const auto callSize = [&](std::uint32_t address) -> std::uint32_t {
        const std::uint32_t word = session.simulator.readUint32(address);
        if ((word & 3) != 3)
            return (word & 0xE003) == 0x2001 || (word & 0xF07F) == 0x9002 ? 2 : 0;
        const bool linksRa = ((word >> 7) & 31) == 1;
        return linksRa && ((word & 0x7F) == 0x6F || (word & 0x707F) == 0x67) ? 4 : 0;
    };
    for (int i = 0; i < 60 && callSize(session.simulator.pc()) == 0; ++i) {
        debugger.stepInto(true);
        ASSERT_TRUE(session.runToStop());
    }
    const std::uint32_t call = session.simulator.pc();
    const std::uint32_t size = callSize(call);
    ASSERT_NE(size, 0u) << "no call found after " << std::hex << before;
    ASSERT_TRUE(stepToStop([&] { debugger.stepOver(true); }));
    EXPECT_EQ(session.simulator.pc(), call + size);
}

// Source steps over a loop, one after the other, stop where gdb's next stops on qemu: a line
// with code in two places (the loop head) is one step.
TEST_F(MeridixZEZARDebuggerTest, SourceStepsThroughALoopAsGdbDoes)
{
    if (!programs.qemuAvailable())
        GTEST_SKIP() << "needs qemu-system-riscv32 and gdb-multiarch";
    constexpr int steps = 5;
    QStringList commands{QStringLiteral("break main.c:%1").arg(line("after call")), "continue"};
    for (int i = 0; i < steps; ++i)
        commands << "next" << "p/x $pc";
    const QStringList gdb = debugsession::gdbValues(programs.mainElf(), commands);
    ASSERT_EQ(gdb.size(), steps);

    Session session(programs.mainElf());
    ZEZARBreakpoint *breakpoint = sourceBreakpoint(session, "after call");
    ASSERT_NE(breakpoint, nullptr);
    session.go();
    ASSERT_TRUE(session.runToStop());
    session.debugger.deleteBreakpoint(breakpoint);
    for (int i = 0; i < steps; ++i) {
        session.debugger.stepOver(false);
        ASSERT_TRUE(session.runToStop()) << i;
        EXPECT_EQ(session.simulator.pc(), gdb[i].toUInt(nullptr, 16)) << i;
    }
    EXPECT_EQ(session.simulator.breakpointTable().count(), 0);
}

// A stop request ends a step where it stands.
TEST_F(MeridixZEZARDebuggerTest, AStopEndsAStep)
{
    Session session(programs.mainElf());
    ASSERT_NE(sourceBreakpoint(session, "call accumulate"), nullptr);
    session.go();
    ASSERT_TRUE(session.runToStop());
    session.debugger.stepOver(false);
    ASSERT_NE(session.debugger.pendingStep(), nullptr);
    session.debugger.stop();
    EXPECT_TRUE(session.runToStop());
    EXPECT_EQ(session.debugger.pendingStep(), nullptr);
    EXPECT_EQ(session.simulator.breakpointTable().count(), 1);
}

// Without breakpoints the program runs to its end under the debugger as it does under qemu.
TEST_F(MeridixZEZARDebuggerTest, SemihostingOutputAndExitDuringASession)
{
    Session session(programs.mainElf());
    session.go();
    EXPECT_FALSE(session.runToStop());
    EXPECT_EQ(session.console.exitCode, 3);
    EXPECT_EQ(session.console.shown, "sum 52\n");
    // After the exit the poll shows no stop.
    EXPECT_FALSE(session.debugger.poll());
    if (programs.qemuAvailable()) {
        const ProgramRun qemu = riscv::runOnQemu(programs.mainElf());
        EXPECT_EQ(qemu.exitCode, 3);
        // qemu writes the program's console to its own error stream.
        EXPECT_EQ((qemu.out + qemu.err).toStdString(), session.console.shown);
    }
}

TEST_F(MeridixZEZARDebuggerTest, DebugIORequestsAreServedAndTheExitIsNotAcknowledged)
{
    Session session(programs.debugIOElf());
    const std::uint32_t control = symbol(session, "dbgCntrlWord");
    ASSERT_NE(control, 0u);

    // The time request is served, acknowledged with 0 and the program runs on to its end.
    session.go();
    EXPECT_FALSE(session.runToStop());
    EXPECT_EQ(session.console.exitCode, 7);
    EXPECT_NE(session.simulator.readUint32(symbol(session, "stamp")), 0u);
    EXPECT_EQ(session.simulator.readUint32(symbol(session, "served")), 0u);
    EXPECT_EQ(session.simulator.readUint32(control), 46u);
    EXPECT_TRUE(session.simulator.isStopped());

    // A request the host cannot serve is shown as an error, acknowledged, and the program goes on.
    Session failing(programs.debugIOElf());
    ASSERT_NE(failing.debugger.setExpressionBreakpoint(EvaluationLocation(), QStringLiteral("request"), QString(), 0,
                                                       false, true, QString(), QString()),
              nullptr);
    failing.go();
    ASSERT_TRUE(failing.runToStop());
    ASSERT_TRUE(failing.debugger.writeRegister(failing.debugger.frame(0), 11, 4, 0xFFFFFF00, 0, true));
    failing.go();
    EXPECT_FALSE(failing.runToStop());
    EXPECT_EQ(failing.console.exitCode, 7);
    EXPECT_EQ(failing.simulator.readUint32(symbol(failing, "stamp")), 0u);
    ASSERT_FALSE(failing.helpers.log.empty());
    EXPECT_EQ(failing.helpers.log.front().rfind("logerror ", 0), 0u) << failing.helpers.log.front();

    // With a stop requested a served request leaves the program stopped and the stop is shown.
    Session stopped(programs.debugIOElf());
    ASSERT_NE(stopped.debugger.setExpressionBreakpoint(EvaluationLocation(), QStringLiteral("main"), QString(), 0,
                                                       false, false, QString(), QString()),
              nullptr);
    stopped.go();
    ASSERT_TRUE(stopped.runToStop());
    stopped.debugger.stop();
    stopped.simulator.go();
    ASSERT_TRUE(stopped.runToStop());
    EXPECT_EQ(stopped.simulator.readUint32(control), 0u);
    EXPECT_NE(stopped.simulator.readUint32(symbol(stopped, "stamp")), 0u);
    // Stopped just past the program's ebreak (compressed or not).
    const std::uint32_t pc = stopped.simulator.pc();
    EXPECT_TRUE(stopped.simulator.readUint16(pc - 2) == 0x9002 || stopped.simulator.readUint32(pc - 4) == 0x00100073u);
    EXPECT_EQ(stopped.console.exitCode, -1);
}

// Until the start-up completion breakpoint is hit the program's debug I/O is off; the window's
// stop handling then deletes it and completes the start-up, which enables debug I/O and makes
// the semihosting halt routine a request point.
TEST_F(MeridixZEZARDebuggerTest, StartupCompletionSwitchesTheHostServicesOn)
{
    Session session(programs.startupElf());
    MeridixZEZARDebugger &debugger = session.debugger;
    const std::uint32_t control = symbol(session, "dbgCntrlWord");
    const std::uint32_t halt = symbol(session, "Velkor_SEMIHOST_DebugHalt");
    DebuggerBreakpoint *startup = debugger.setExpressionBreakpoint(
        EvaluationLocation(), QStringLiteral("startupDone"), QString(), 0, false, false, QString(), QString());
    ASSERT_NE(startup, nullptr);
    debugger.setStartupBreakpoint(startup);
    EXPECT_TRUE(debugger.startupPending());
    EXPECT_FALSE(startup->enabled);

    // The early request is a plain stop: not served.
    session.go();
    ASSERT_TRUE(session.runToStop());
    EXPECT_EQ(session.simulator.readUint32(control), 47u);
    EXPECT_EQ(session.simulator.readUint32(symbol(session, "stamp")), 0u);
    session.simulator.writeUint32(control, 0);

    session.go();
    ASSERT_TRUE(session.runToStop());
    EXPECT_EQ(session.simulator.pc(), symbol(session, "startupDone"));
    EXPECT_EQ(debugger.stopBreakpoints().count(startup), 1u);
    debugger.deleteBreakpoint(startup);
    EXPECT_FALSE(debugger.startupPending());
    EXPECT_EQ(session.simulator.readUint32(symbol(session, "__dbgEnabled")), 0u);
    debugger.completeStartup();
    EXPECT_EQ(session.simulator.readUint32(symbol(session, "__dbgEnabled")), 1u);
    ASSERT_TRUE(debugger.semihostingHaltAddress().has_value());
    EXPECT_EQ(*debugger.semihostingHaltAddress(), halt);
    EXPECT_TRUE(session.simulator.hasBreakpointAt(halt));

    // Now the request is served, the halt routine's call writes its line, and the exit ends it.
    session.go();
    EXPECT_FALSE(session.runToStop());
    EXPECT_NE(session.simulator.readUint32(symbol(session, "stamp")), 0u);
    EXPECT_EQ(session.console.shown, "halt\n");
    EXPECT_EQ(session.console.exitCode, 5);
    EXPECT_EQ(std::int32_t(session.simulator.readUint32(symbol(session, "halted"))), 0);

    // Clearing the program information takes the halt routine's placement away.
    debugger.clearProgramInformation();
    EXPECT_FALSE(session.simulator.hasBreakpointAt(halt));
    EXPECT_FALSE(debugger.semihostingHaltAddress().has_value());
}

// Run to a place (a temporary expression breakpoint) is a pending step: its placement goes when
// it is reached, when another replaces it, and when the program information is cleared.
TEST_F(MeridixZEZARDebuggerTest, RunToPlacementsGoBeforeTheirRecords)
{
    Session session(programs.mainElf());
    MeridixZEZARDebugger &debugger = session.debugger;
    const std::uint32_t square = symbol(session, "square");
    const std::uint32_t accumulate = symbol(session, "accumulate");
    const auto runTo = [&](const char *expression) {
        return debugger.setExpressionBreakpoint(EvaluationLocation(), QString::fromLatin1(expression), QString(), 0,
                                                false, true, QString(), QString());
    };
    DebuggerBreakpoint *first = runTo("square");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(debugger.breakpoints().empty());
    EXPECT_EQ(debugger.pendingStep(), first);
    // A second run-to replaces the first, whose placement goes with it.
    DebuggerBreakpoint *second = runTo("accumulate");
    EXPECT_FALSE(session.simulator.hasBreakpointAt(square));
    EXPECT_TRUE(session.simulator.hasBreakpointAt(accumulate));
    session.go();
    ASSERT_TRUE(session.runToStop());
    EXPECT_EQ(session.simulator.pc(), accumulate);
    EXPECT_EQ(debugger.pendingStep(), nullptr);
    EXPECT_EQ(session.simulator.breakpointTable().count(), 0);

    // Deleting a record whose placement went already leaves another record's use alone.
    ZEZARBreakpoint *kept = dynamic_cast<ZEZARBreakpoint *>(debugger.setExpressionBreakpoint(
        EvaluationLocation(), QStringLiteral("accumulate"), QString(), 0, false, false, QString(), QString()));
    ASSERT_NE(kept, nullptr);
    debugger.deleteBreakpoint(second);
    debugger.deleteBreakpoint(first);
    EXPECT_EQ(uses(session, accumulate), 1);

    // A pending step forgotten with the program information leaves no placement behind.
    runTo("square");
    ASSERT_TRUE(session.simulator.hasBreakpointAt(square));
    debugger.clearProgramInformation();
    EXPECT_EQ(debugger.pendingStep(), nullptr);
    EXPECT_FALSE(session.simulator.hasBreakpointAt(square));
    EXPECT_EQ(uses(session, accumulate), 1);
}

// The source line, the pc and the breakpoint of a line.
TEST_F(MeridixZEZARDebuggerTest, LinesPcAndSourceText)
{
    Session session(programs.mainElf());
    MeridixZEZARDebugger &debugger = session.debugger;
    ASSERT_TRUE(debugger.setProgramCounterToLine(mainC(), line("after accumulate")));
    EXPECT_EQ(session.simulator.pc(), session.lineAddress(mainC(), line("after accumulate")));
    EXPECT_EQ(debugger.frame(0)->pc(), session.simulator.pc());
    EXPECT_FALSE(debugger.setProgramCounterToLine(mainC(), line("no code here")));
    EXPECT_TRUE(debugger.setProgramCounter(symbol(session, "square")));
    EXPECT_EQ(debugger.frame(0)->pc(), symbol(session, "square"));

    DebuggerBreakpoint *found = reinterpret_cast<DebuggerBreakpoint *>(1);
    ASSERT_TRUE(debugger.breakpointAtLine(QString(), mainC(), line("square body"), found));
    EXPECT_EQ(found, nullptr);
    ZEZARBreakpoint *made = sourceBreakpoint(session, "square body");
    ASSERT_TRUE(debugger.breakpointAtLine(QString(), mainC(), line("square body"), found));
    EXPECT_EQ(found, made);
    EXPECT_FALSE(debugger.breakpointAtLine(QString(), mainC(), line("no code here"), found));

    // The object-file view takes one more use of the program, which it gives back.
    ElfDwarfFile *program = debugger.programs().front();
    const int before = session.files.useCount(program);
    ASSERT_NE(debugger.objectFile(QString()), nullptr);
    EXPECT_EQ(debugger.objectFile(QString()), debugger.objectFile(QString()));
    EXPECT_EQ(session.files.useCount(program), before + 1);

    for (const auto &[number, text] : std::vector<std::pair<int, QString>>{
             {0, QString()}, {-3, QString()}, {line("square body"), QStringLiteral("    int r = v * v; /* square body */")},
             {10000, QString()}})
        EXPECT_EQ(debugger.sourceLineText(mainC(), number), text) << number;
}

// The terminal is served by the poll only once the start-up has completed, which starts it.
TEST_F(MeridixZEZARDebuggerTest, TerminalWaitsForTheStartupCompletion)
{
    class TerminalSimulator : public ZEZARSimulator
    {
    public:
        using ZEZARSimulator::ZEZARSimulator;
        void terminalTransfer(int channel) override { transfers.push_back(channel); }
        void terminalControl(bool enable, std::uint32_t address) override
        {
            started = enable;
            block = address;
        }
        std::vector<int> transfers;
        bool started = false;
        std::uint32_t block = 0;
    };
    RecordingHelpers helpers;
    helpers.properties[QStringLiteral("linker_section_placements_segments")] = QStringLiteral("RAM RWX 0x80000000 0x400000");
    helpers.properties[QStringLiteral("debug_enable_KIVRA")] = QStringLiteral("Yes");
    helpers.properties[QStringLiteral("debug_KIVRACB")] = QStringLiteral("_Velkor_KIVRA");
    TerminalSimulator simulator(&helpers);
    simulator.connect(QString(), false);
    simulator.reset(true, false);
    ASSERT_TRUE(debugsession::download(simulator, programs.startupElf()));
    debugsession::Console console;
    TargetIOServer server(&console, &console);
    ElfDwarfFiles files;
    MeridixZEZARDebugger debugger(&simulator, &server, &files);
    debugger.loadProgram(Path(programs.startupElf()), 0);
    debugger.start(QStringLiteral("0x") + QString::number(debugsession::entryOf(programs.startupElf()), 16), true);
    DebuggerBreakpoint *startup = debugger.setExpressionBreakpoint(
        EvaluationLocation(), QStringLiteral("startupDone"), QString(), 0, false, false, QString(), QString());
    debugger.setStartupBreakpoint(startup);
    debugger.go();
    int polls = 0;
    while (!debugger.poll() && ++polls < 20000) {
    }
    // The early debug-I/O stop; then on to the completion point.
    ElfDwarfFile *program = nullptr;
    const ElfSymbol *control = debugger.findSymbolInPrograms(QString(), QStringLiteral("dbgCntrlWord"), program);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(simulator.readUint32(control->value()), 47u);
    simulator.writeUint32(control->value(), 0);
    debugger.go();
    while (!debugger.poll() && ++polls < 40000) {
    }
    EXPECT_EQ(debugger.stopBreakpoints().count(startup), 1u);
    EXPECT_TRUE(simulator.transfers.empty());
    EXPECT_FALSE(simulator.started);
    debugger.deleteBreakpoint(startup);
    debugger.completeStartup();
    EXPECT_TRUE(simulator.started);
    ASSERT_TRUE(debugger.terminalControlBlockAddress().has_value());
    EXPECT_EQ(simulator.block, *debugger.terminalControlBlockAddress());
    // The next stop shown is at the next request's call: the terminal is served there.
    ASSERT_NE(debugger.setExpressionBreakpoint(EvaluationLocation(), QStringLiteral("request"), QString(), 0, false,
                                               false, QString(), QString()),
              nullptr);
    debugger.go();
    while (!debugger.poll() && ++polls < 60000) {
    }
    ASSERT_FALSE(simulator.transfers.empty());
    EXPECT_EQ(simulator.transfers.front(), 0);
    debugger.unloadProgram(Path());
}

// The terminal control block from the project's settings, read at load.
TEST_F(MeridixZEZARDebuggerTest, TerminalControlBlockSetting)
{
    struct Case
    {
        const char *enabled;
        const char *block;
        int channel;
        const char *symbol; // expected address: the symbol's, else the number
        std::uint32_t number;
        bool known;
    };
    const Case cases[] = {
        {"Yes", "_Velkor_KIVRA", 0, "_Velkor_KIVRA", 0, true},
        {"Yes", "0x80201000", 0, nullptr, 0x80201000, true},
        {"Yes", "no_such_block", 0, nullptr, 0, false},
        {"No", "_Velkor_KIVRA", -1, nullptr, 0, false},
    };
    for (const Case &c : cases) {
        RecordingHelpers helpers;
        helpers.properties[QStringLiteral("linker_section_placements_segments")] = QStringLiteral("RAM RWX 0x80000000 0x400000");
        helpers.properties[QStringLiteral("debug_enable_KIVRA")] = QString::fromLatin1(c.enabled);
        helpers.properties[QStringLiteral("debug_KIVRACB")] = QString::fromLatin1(c.block);
        ZEZARSimulator simulator(&helpers);
        simulator.connect(QString(), false);
        ElfDwarfFiles files;
        MeridixZEZARDebugger debugger(&simulator, nullptr, &files);
        int channel = 5;
        EXPECT_EQ(debugger.terminalControlBlockSetting(channel), c.channel == 0 ? QString::fromLatin1(c.block) : QString());
        EXPECT_EQ(channel, c.channel);
        debugger.loadProgram(Path(programs.startupElf()), 0);
        ASSERT_EQ(debugger.terminalControlBlockAddress().has_value(), c.known) << c.block;
        if (c.known) {
            ElfFile elf;
            elf.load(programs.startupElf());
            const std::uint32_t expected = c.symbol ? elf.findSymbol(QString::fromLatin1(c.symbol))->value() : c.number;
            EXPECT_EQ(*debugger.terminalControlBlockAddress(), expected);
        }
    }
}

TEST_F(MeridixZEZARDebuggerTest, StartTakesThePcAndTheStackPointerSetting)
{
    struct Case
    {
        const char *entry;
        const char *stackSetting;
        bool pcSet;
        const char *stackSymbol; // expected x2: the symbol's value; null keeps the old value
        std::uint32_t stackNumber;
        bool message;
    };
    const Case cases[] = {
        {"0x80000100", "table", true, "table", 0, false},
        {"0x80000100", "0x80123450", true, nullptr, 0x80123450, false},
        {"0x80000100", "no_such_symbol", true, nullptr, 0x1234, true},
        {"", "table", false, nullptr, 0x1234, false},
        {"0xffffffff", "table", false, nullptr, 0x1234, false},
    };
    for (const Case &c : cases) {
        Session session(programs.mainElf());
        session.helpers.properties[QStringLiteral("debug_stack_pointer_start")] = QString::fromLatin1(c.stackSetting);
        session.simulator.setPc(0x80000040);
        session.simulator.writeX(2, 0x1234);
        session.helpers.log.clear();
        session.debugger.start(QString::fromLatin1(c.entry), true);
        EXPECT_EQ(session.simulator.pc(), c.pcSet ? 0x80000100u : 0x80000040u) << c.entry;
        const std::uint32_t stack = c.stackSymbol ? symbol(session, c.stackSymbol) : c.stackNumber;
        EXPECT_EQ(session.simulator.readX(2), c.pcSet || c.stackSymbol ? stack : 0x1234u) << c.stackSetting;
        const bool shown = !session.helpers.log.empty() &&
                           session.helpers.log.front() == "out Failed to find stack pointer start symbol no_such_symbol";
        EXPECT_EQ(shown, c.message) << c.stackSetting;
        // Stopped at the entry, the call stack starts at the pc.
        ASSERT_GE(session.debugger.frameCount(), 1);
        EXPECT_EQ(session.debugger.frame(0)->pc(), session.simulator.pc());
    }
}

TEST_F(MeridixZEZARDebuggerTest, RegistersAndLocations)
{
    Session session(programs.mainElf());
    MeridixZEZARDebugger &debugger = session.debugger;
    const QStringList names = debugger.registerNames();
    ASSERT_EQ(names.size(), 32);
    EXPECT_EQ(names.front(), QStringLiteral("pc"));
    EXPECT_EQ(names[2], QStringLiteral("sp"));
    EXPECT_EQ(debugger.registerName(0), QStringLiteral("zero"));
    for (const auto &[name, number] : std::vector<std::pair<const char *, int>>{
             {"pc", 0}, {"sp", 2}, {"a0", 10}, {"ft3", 35}, {"nonsense", 0}})
        EXPECT_EQ(debugger.registerNumber(QString::fromLatin1(name)), number) << name;

    // A single-precision write is NaN-boxed and reads back as written.
    ASSERT_TRUE(debugger.writeRegister(nullptr, 35, 4, 0x3F800000, 0, true));
    EXPECT_EQ(session.simulator.readDouble(3), 0xFFFFFFFF3F800000ull);
    std::uint64_t value = 0;
    ASSERT_TRUE(debugger.readRegister(nullptr, 35, 4, true, value));
    EXPECT_EQ(value, 0x3F800000u);

    // The top frame follows a register write; the live register always does.
    debugger.computeCallStack();
    Frame *top = debugger.frame(0);
    ASSERT_TRUE(debugger.writeRegister(top, 5, 4, 0xCAFE0005, 0, true));
    EXPECT_EQ(session.simulator.readX(5), 0xCAFE0005u);
    EXPECT_EQ(top->getRegister(5), 0xCAFE0005u);
    ASSERT_TRUE(debugger.readRegister(top, 5, 4, true, value));
    EXPECT_EQ(value, 0xCAFE0005u);

    // A frame that does not know a register reads the live one; the frame itself says unknown.
    const std::uint32_t registers[32] = {0x80000000};
    debugger.computeCallStackFromAddress(0x80000000);
    Frame *bare = debugger.frame(0);
    EXPECT_EQ(bare->getRegister(5), Frame::unknownRegister);
    ASSERT_TRUE(debugger.readRegister(bare, 5, 4, true, value));
    EXPECT_EQ(value, 0xCAFE0005u);
    debugger.computeCallStackFromRegisters(registers);
    EXPECT_EQ(debugger.frame(0)->getRegister(5), 0u);

    // A CSR by its number above 4096.
    ASSERT_TRUE(debugger.writeRegister(nullptr, 4096 + 0x340, 4, 0x5A5A0001, 0, true));
    ASSERT_TRUE(debugger.readRegister(nullptr, 4096 + 0x340, 4, true, value));
    EXPECT_EQ(value, 0x5A5A0001u);
    EXPECT_EQ(session.simulator.readRegisters(0x340), 0x5A5A0001u);

    // Memory through the same operations.
    const std::uint32_t square = symbol(session, "square");
    ASSERT_TRUE(debugger.readRegister(nullptr, square, 2, false, value));
    EXPECT_EQ(value, session.simulator.readUint16(square));
    EXPECT_NE(value, 0u);
    const std::uint32_t table = symbol(session, "table");
    ASSERT_TRUE(debugger.writeRegister(nullptr, table + 8, 2, 0x7777, 0, false));
    EXPECT_EQ(session.simulator.readUint32(table + 8), 0x7777u);

    // The register bytes of the evaluator: little-endian, unknown as 0xFEFEFEFE.
    std::uint8_t bytes[4] = {};
    debugger.readFrameRegister(nullptr, 5, 4, bytes);
    EXPECT_EQ(bytes[0], 0xFE);
    const std::uint8_t written[4] = {0x78, 0x56, 0x34, 0x12};
    debugger.computeCallStack();
    debugger.writeFrameRegister(debugger.frame(0), 6, 4, written);
    EXPECT_EQ(session.simulator.readX(6), 0x12345678u);
    debugger.writeFrameRegister(debugger.frame(0), 0, 4, written);
    EXPECT_EQ(session.simulator.readX(0), 0u);
}

// The machine-level views after a stop: the trace and the counts name real instructions of
// the program, with the encodings objdump gives for them.
TEST_F(MeridixZEZARDebuggerTest, TraceCountsInstructionTextAndCodeBytes)
{
    Session session(programs.mainElf());
    MeridixZEZARDebugger &debugger = session.debugger;
    EXPECT_EQ(debugger.formatCodeAddress(0x8000ABCD), QStringLiteral("0x8000ABCD"));
    EXPECT_EQ(debugger.formatDataAddress(0x1F), QStringLiteral("0x0000001F"));
    ASSERT_NE(sourceBreakpoint(session, "square body"), nullptr);
    session.go();
    ASSERT_TRUE(session.runToStop());

    // objdump's encoding of every instruction, by address.
    std::map<std::uint32_t, QString> encodings;
    const QString listing = riscv::objdump({"-d", programs.mainElf()});
    for (const QString &row : listing.split(QLatin1Char('\n'))) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        if (fields.size() < 3 || !fields[0].endsWith(QLatin1Char(':')))
            continue;
        bool ok = false;
        const std::uint32_t address = fields[0].trimmed().chopped(1).toUInt(&ok, 16);
        if (ok)
            encodings[address] = fields[1].trimmed().toUpper();
    }
    ASSERT_FALSE(encodings.empty());

    const int entries = debugger.traceEntryCount(QString());
    ASSERT_GT(entries, 8);
    debugger.seekTrace(QString(), entries - 8);
    int read = 0;
    std::uint32_t address = 0;
    std::uint64_t value = 1;
    QString instruction;
    int kind = 0;
    int sequence = 0;
    while (debugger.nextTraceEntry(QString(), address, value, instruction, kind, sequence)) {
        EXPECT_EQ(sequence, entries - 8 + read);
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(kind, 1);
        ASSERT_EQ(encodings.count(address), 1u) << std::hex << address;
        const QString encoding = encodings[address];
        EXPECT_EQ(instruction.mid(4, encoding.size()), encoding) << instruction.toStdString();
        EXPECT_EQ(instruction.mid(4 + encoding.size(), 16 - 4 - encoding.size()).trimmed(), QString());
        EXPECT_NE(instruction.at(16), QLatin1Char(' ')) << instruction.toStdString();
        int size = 0;
        bool refers = false;
        std::uint32_t target = 0;
        ASSERT_NE(debugger.disassembleInstruction(address, size, refers, target), nullptr);
        EXPECT_EQ(size, encoding.size() / 2);
        ++read;
    }
    EXPECT_EQ(read, 8);
    int size = 0;
    bool refers = false;
    std::uint32_t target = 0;
    EXPECT_EQ(debugger.disassembleInstruction(0x10, size, refers, target), nullptr);

    // square has run its first instruction once; counts outside the program are not listed.
    const std::uint32_t square = symbol(session, "square");
    debugger.beginExecutionCounts();
    std::uint64_t count = 0;
    std::uint64_t squareCount = 0;
    int listed = 0;
    while (debugger.nextExecutionCount(address, count, kind, instruction)) {
        EXPECT_EQ(encodings.count(address), 1u) << std::hex << address;
        EXPECT_EQ(kind, 0);
        if (address == square)
            squareCount = count;
        ++listed;
    }
    EXPECT_GT(listed, 10);
    EXPECT_EQ(squareCount, 1u);
    EXPECT_GT(debugger.totalExecutionCount(), std::uint64_t(listed));

    // Code outside every loaded section: its counts are not listed, and its trace entries come
    // without instruction text.
    constexpr std::uint32_t outside = 0x80300000;
    const std::uint32_t code[] = {0x00128293, 0x00100073}; // addi t0, t0, 1; ebreak
    ASSERT_TRUE(session.simulator.writeUint32s(outside, 2, code));
    session.simulator.setPc(outside);
    session.go();
    ASSERT_TRUE(session.runToStop());
    debugger.beginExecutionCounts();
    while (debugger.nextExecutionCount(address, count, kind, instruction))
        EXPECT_TRUE(address < outside || address > outside + 4) << std::hex << address;
    const int total = debugger.traceEntryCount(QString());
    debugger.seekTrace(QString(), total - 2);
    instruction = QStringLiteral("kept");
    ASSERT_TRUE(debugger.nextTraceEntry(QString(), address, value, instruction, kind, sequence));
    EXPECT_EQ(address, outside);
    EXPECT_EQ(sequence, total - 2);
    EXPECT_EQ(instruction, QStringLiteral("kept"));

    // Code bytes come from the program; bytes past its last section read 0xFE.
    ElfFile elf;
    elf.load(programs.mainElf());
    std::uint32_t last = 0;
    const ElfSection *lastSection = nullptr;
    for (std::uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection *section = elf.section(i);
        if (section && section->isLoadable() && section->data() && section->type() != 8 && section->size() >= 4
            && section->address() + section->size() > last) {
            last = section->address() + section->size();
            lastSection = section;
        }
    }
    ASSERT_NE(lastSection, nullptr);
    std::uint8_t edge[8];
    debugger.readProgramMemory(last - 4, sizeof edge, edge);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(edge[i], lastSection->data()[lastSection->size() - 4 + std::uint32_t(i)]);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(edge[i], 0xFE);
}

// The same debugger on qemu's stub through the GDB-server target, with gdb-multiarch's view
// of the same stop as the reference.
TEST_F(MeridixZEZARDebuggerTest, OnQemuThroughTheGdbServerTarget)
{
    if (!programs.qemuAvailable())
        GTEST_SKIP() << "needs qemu-system-riscv32 and gdb-multiarch";
    const int port = unusedLoopbackPort();
    QProcess qemu;
    qemu.start(riscv::tool("qemu-system-riscv32"),
               {"-M", "virt", "-bios", "none", "-S", "-gdb", QStringLiteral("tcp:127.0.0.1:%1").arg(port), "-display",
                "none", "-monitor", "none", "-serial", "none", "-semihosting-config", "enable=on,target=native",
                "-kernel", programs.mainElf()});
    ASSERT_TRUE(qemu.waitForStarted(10000));
    RecordingHelpers helpers;
    helpers.properties[QStringLiteral("gdb_server_hostname")] = QStringLiteral("127.0.0.1");
    helpers.properties[QStringLiteral("gdb_server_port")] = QString::number(port);
    helpers.properties[QStringLiteral("gdb_server_command_line")] = QString();
    helpers.properties[QStringLiteral("gdb_server_autostart_server")] = QStringLiteral("No");
    ZEZARGdbServerTargetInterface target(&helpers);
    for (int attempt = 0; attempt < 50 && !target.isConnected(); ++attempt) {
        try {
            target.connect(QString(), false);
        } catch (...) {
            QThread::msleep(100);
        }
    }
    ASSERT_TRUE(target.isConnected());
    debugsession::Console console;
    TargetIOServer server(&console, &console);
    ElfDwarfFiles files;
    {
        MeridixZEZARDebugger debugger(&target, &server, &files);
        debugger.loadProgram(Path(programs.mainElf()), 0);
        const auto runToStop = [&] {
            for (int i = 0; i < 1000; ++i) {
                if (debugger.poll())
                    return true;
                QThread::msleep(5);
            }
            return false;
        };
        const auto value = [&](const char *expression) {
            EvaluationLocation location;
            location.frame = debugger.frame(0);
            ExpressionValue result;
            EXPECT_TRUE(debugger.evaluateValue(location, QString::fromLatin1(expression), result));
            return result.toInt64();
        };
        DebuggerBreakpoint *breakpoint = debugger.setSourceBreakpoint(QString(), mainC(), line("square body"), 0,
                                                                      false, false, QString(), QString());
        const std::uint32_t at = debugger.addressForLine(QString(), mainC(), line("square body"));
        debugger.go();
        ASSERT_TRUE(runToStop());
        EXPECT_EQ(target.pc(), at);
        EXPECT_EQ(debugger.stopBreakpoints().count(breakpoint), 1u);
        EXPECT_EQ(value("v"), 3);
        const QStringList gdb = debugsession::gdbValues(
            programs.mainElf(),
            {QStringLiteral("break main.c:%1").arg(line("square body")), "continue", "p/x $sp", "p/x $ra"});
        ASSERT_EQ(gdb.size(), 2);
        EXPECT_EQ(gdb[0].toUInt(nullptr, 16), target.readX(2));
        EXPECT_EQ(gdb[1].toUInt(nullptr, 16), target.readX(1));

        // Going on steps off the breakpoint and stops at its next hit.
        debugger.go();
        ASSERT_TRUE(runToStop());
        EXPECT_EQ(value("v"), 1);
        debugger.deleteBreakpoint(breakpoint);
        EXPECT_FALSE(target.hasBreakpointAt(at));

        ASSERT_NE(debugger.setSourceBreakpoint(QString(), mainC(), line("after accumulate"), 0, false, true, QString(),
                                               QString()),
                  nullptr);
        debugger.go();
        ASSERT_TRUE(runToStop());
        EXPECT_EQ(value("sum"), 52);
        EXPECT_TRUE(debugger.stopBreakpoints().empty());
        EXPECT_TRUE(debugger.breakpoints().empty());

        // A source step over, placed as a GDB breakpoint, ends where gdb's next ends.
        const QStringList next = debugsession::gdbValues(
            programs.mainElf(), {QStringLiteral("break main.c:%1").arg(line("after accumulate")), "continue", "next",
                                 "p/x $pc"});
        ASSERT_EQ(next.size(), 1);
        debugger.stepOver(false);
        ASSERT_TRUE(runToStop());
        EXPECT_EQ(target.pc(), next[0].toUInt(nullptr, 16));
        EXPECT_EQ(target.breakpointTable().count(), 0);
    }
    target.disconnect();
    qemu.kill();
    qemu.waitForFinished(10000);
}

} // namespace

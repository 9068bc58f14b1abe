/*
 * Runs Debug commands as script text against a real Loader and script context, with a fake
 * debugger and a fake console behind them. The LoaderScript fixture connects the four; run()
 * evaluates a script, the Loader turns it into calls on FakeDebugger and output on FakeHost, and
 * the tests compare the script's result, the call log and the printed items. No program is
 * executed: a stop happens when a test, or a poll of FakeHost, calls loader.onStopped(), and
 * commands that need a stop throw before that. State carries over between scripts of one test, so
 * the order of its steps matters.
 */
#include "Loader.h"
#include "LoaderHost.h"

#include "debug/DebuggerBreakpoint.h"
#include "debug/DebuggerBreakpointFailure.h"
#include "debug/EvaluationLocation.h"
#include "debug/ExpressionValue.h"
#include "debug/Frame.h"
#include "debug/SymbolicDebuggerInterface.h"
#include "debug/VariableListBuilder.h"
#include "script/ESAtom.h"
#include "script/ESCompletion.h"
#include "script/ESContext.h"
#include "script/ESObject.h"
#include "testsupport/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A call stack entry whose place is set by hand through addFrame. Registers read as 0 and writes
// are dropped, so tests can tell frames apart by address, function, file and line.
class FakeFrame : public Frame
{
public:
    void setRegister(std::int32_t, std::uint32_t, std::uint32_t) override {}
    std::uint64_t getRegister(std::int32_t) const override { return 0; }
    std::uint32_t pc() const override { return address; }
    std::uint32_t frameAddress() const override { return 0; }

    std::uint32_t address = 0;
    QString function;
    Path file;
    int line = 0;
};

// A debugger that answers from a fixed call stack and records what it was asked to do.
class FakeDebugger : public SymbolicDebuggerInterface
{
public:
    int frameCount() override { return int(frames.size()); }
    // The debugger keeps ownership. An index outside the stack, negative ones included after the
    // cast, makes at() throw instead of returning null.
    Frame *frame(int index) override { return frames.at(size_t(index)).get(); }
    void codeSymbolForAddress(std::uint32_t address, QString &name, std::uint32_t &value) override
    {
        // main covers 0x100 up to but not including 0x200. For other addresses name and value stay
        // as the caller set them, so 0x50 gives an empty function name.
        if (address >= 0x100 && address < 0x200) {
            name = QStringLiteral("main");
            value = 0x100;
        }
    }
    bool frameInformation(Frame *frame, QString &module, Path &file, QString &function, int &line,
                          std::uint32_t &pc, std::uint32_t &stackPointer) override
    {
        // The cast holds because frames contains FakeFrame objects and nothing else.
        const auto *fake = static_cast<FakeFrame *>(frame);
        module = QString();
        file = fake->file;
        function = fake->function;
        line = fake->line;
        pc = fake->address;
        stackPointer = 0x8000;
        return true;
    }
    DebuggerBreakpoint *setSourceBreakpoint(const QString &, const Path &file, int line, int, bool, bool,
                                            const QString &, const QString &) override
    {
        if (line == 0)
            throw DebuggerBreakpointFailure(QStringLiteral("No code for breakpoint"));
        calls.append(QStringLiteral("line %1:%2").arg(file.toString()).arg(line));
        return made();
    }
    DebuggerBreakpoint *setExpressionBreakpoint(const EvaluationLocation &, const QString &expression,
                                                const QString &, int, bool, bool temporary, const QString &,
                                                const QString &) override
    {
        if (expression == QLatin1String("nosuch"))
            throw DebuggerBreakpointFailure(QStringLiteral("Invalid expression"));
        // The temporary flag goes into the log because such a breakpoint returns no number to the
        // script, which leaves the log as the place to see that it was set.
        calls.append(QStringLiteral("expr %1%2").arg(expression, temporary ? QStringLiteral(" temporary") : QString()));
        return made();
    }
    void deleteBreakpoint(DebuggerBreakpoint *breakpoint) override
    {
        // Logs the position in order of creation, from 0, while script numbers start at 1:
        // deleting number 1 gives "delete 0". The object stays in the vector, so later positions
        // do not shift and pointers held elsewhere remain valid.
        for (size_t i = 0; i < breakpoints.size(); ++i) {
            if (breakpoints[i].get() == breakpoint)
                calls.append(QStringLiteral("delete %1").arg(i));
        }
    }
    std::map<DebuggerBreakpoint *, int> stopBreakpoints() override
    {
        // An empty map means a stop at no breakpoint, as after a step, and makes wait answer 0.
        std::map<DebuggerBreakpoint *, int> stops;
        if (stoppedAt)
            stops[stoppedAt] = 1;
        return stops;
    }
    void start(const QString &, bool) override {}
    void go() override { calls.append(QStringLiteral("go")); }
    void stop() override { calls.append(QStringLiteral("stop")); }
    // The flag is logged as 1 or 0, so "stepinto 1" is a step by instruction and "stepover 0" one
    // by statement.
    void stepInto(bool byInstruction) override { calls.append(QStringLiteral("stepinto %1").arg(byInstruction)); }
    void stepOver(bool byInstruction) override { calls.append(QStringLiteral("stepover %1").arg(byInstruction)); }
    // Logs the address of the frame it was given, in hexadecimal, which shows which frame the
    // Loader chose to return to.
    void stepOut(Frame *frame) override { calls.append(QStringLiteral("stepout %1").arg(frame->pc(), 0, 16)); }
    bool poll() override { return false; }
    void listGlobals(Frame *, VariableListBuilder *builder) override
    {
        builder->addValue(QStringLiteral("total"), QStringLiteral("total"), ExpressionValue(std::uint64_t(5), 4),
                          QStringLiteral("int"), QString());
    }
    void listLocals(Frame *, VariableListBuilder *builder) override
    {
        // Created with 1 as second argument, 26 prints as two hexadecimal digits, 0x1a, and 3
        // below as 0x03.
        builder->addValue(QStringLiteral("i"), QStringLiteral("i"), ExpressionValue(std::uint64_t(26), 1),
                          QStringLiteral("int"), QString());
        builder->addValue(QStringLiteral("j"), QStringLiteral("j"), ExpressionValue(std::uint64_t(3), 1),
                          QStringLiteral("int"), QString());
    }
    void listParameters(Frame *frame, VariableListBuilder *builder) override
    {
        // Only the innermost frame has a parameter, so a call stack listing shows whether each
        // frame was asked about its own: count(int n=0x0a), but main().
        if (frame == frames.front().get())
            builder->addValue(QStringLiteral("n"), QStringLiteral("n"), ExpressionValue(std::uint64_t(10), 1),
                              QStringLiteral("int"), QString());
    }
    bool readRegister(Frame *, std::uint32_t number, int, bool, std::uint64_t &value) override
    {
        // The value depends on the register number, so a mixed-up number becomes visible: location
        // 2 reads 32, printed as 0x00000020.
        value = number * 16;
        return true;
    }
    bool evaluate(const EvaluationLocation &, const QString &, const QString &expression,
                  VariableListBuilder *builder) override
    {
        // Three outcomes for the print tests: an unknown symbol throws, an incomplete expression
        // returns false without a value, and other text evaluates to 26 under its own name.
        if (expression == QLatin1String("nosuch"))
            throw ParserException("Unknown symbol 'nosuch'");
        if (expression == QLatin1String("1 +"))
            return false;
        builder->addValue(expression, expression, ExpressionValue(std::uint64_t(26), 1), QStringLiteral("int"),
                          QString());
        return true;
    }
    void computeCallStack() override { calls.append(QStringLiteral("locate")); }
    void computeCallStackFromRegisters(const std::uint32_t registers[32]) override
    {
        // The first entry is logged in hexadecimal and the last in decimal. Together they show
        // that a short script array fills the front and that the far end is zero.
        calls.append(QStringLiteral("registers %1 %2").arg(registers[0], 0, 16).arg(registers[31]));
    }
    void computeCallStackFromAddress(std::uint32_t pc) override
    {
        calls.append(QStringLiteral("pc %1").arg(pc, 0, 16));
    }
    QStringList exceptionNames() override { return {}; }
    bool exceptionEnabled(const QString &) override { return false; }
    void setExceptionEnabled(const QString &, bool) override {}
    bool disassemblyShowsLabels() override { return true; }
    bool disassemblyShowsSource() override { return true; }
    void displayError(const QString &) override {}
    Path findSourceFile(const Path &file) override { return file; }
    // Gives no text, so the lines a listing prints can only come from the file that sourceFile()
    // writes to disk.
    QString sourceLineText(const Path &, int) override { return QString(); }
    int maximumBacktraceCalls() override { return 100; }
    void setDisassemblyWindow(std::uint32_t address) override
    {
        // Logged so that a test can see where the listing was centred; the lines returned below
        // are the same for every address.
        calls.append(QStringLiteral("window %1").arg(address, 0, 16));
    }
    void disassemblyLines(QStringList &lines) override
    {
        lines = {QStringLiteral("    00000140    addi sp, sp, -16"), QStringLiteral("    00000144    ret")};
    }
    QStringList registerGroupNames() override { return {QStringLiteral("CPU")}; }
    const RegisterList *registerGroup(const QString &group) override
    {
        // Points at the member that SetUp fills. Null for another group leads to empty output, as
        // the 'FPU' case expects.
        return group == QLatin1String("CPU") ? &cpu : nullptr;
    }
    // The overrides from here down to made() return fixed neutral answers and log nothing, so a
    // test cannot tell whether they were called. One that starts to matter needs an entry in calls
    // first.
    void dataSymbolForAddress(std::uint32_t, QString &, std::uint32_t &) override {}
    bool setProgramCounter(std::uint32_t) override { return false; }
    bool setProgramCounterToLine(const Path &, int) override { return false; }
    QStringList moduleNames() override { return {}; }
    QStringList sourceFileNames(const QString &) override { return {}; }
    void linesWithCode(const QString &, const Path &, QList<int> &) override {}
    QStringList functionNames(const QString &, bool) override { return {}; }
    ObjectFileInterface * objectFile(const QString &) override { return nullptr; }
    bool breakpointAtLine(const QString &, const Path &, int, DebuggerBreakpoint *&) override { return false; }
    int pointerSize() override { return 0; }
    QString formatCodeAddress(std::uint32_t) override { return {}; }
    QString formatDataAddress(std::uint32_t) override { return {}; }
    std::uint32_t addressForLine(const QString &, const Path &, int) override { return 0; }
    int lineForAddress(std::uint32_t, QString &, Path &) override { return 0; }
    QString stopExceptionName() override { return {}; }
    void setInterruptsEnabled(bool) override {}
    bool interruptsEnabled() override { return false; }
    int registerNumber(const QString &) override { return 0; }
    QString registerName(int) override { return {}; }
    bool writeRegister(Frame *, std::uint32_t, int, std::uint32_t, std::uint32_t, bool) override { return false; }
    bool evaluateValue(const EvaluationLocation &, const QString &, ExpressionValue &) override { return false; }
    void assign(const EvaluationLocation &, const QString &, const ExpressionValue &) override {}
    QStringList addressSpaceNames() override { return {}; }
    std::uint32_t validMemoryLength(int, std::uint32_t) override { return 0; }
    void readMemory(int, std::uint32_t, std::uint32_t, int, bool, MemoryViewReceiver *) override {}
    void writeMemoryValue(int, std::uint32_t, std::uint64_t, int, bool) override {}
    std::uint32_t readMemoryBlock(int, std::uint32_t, std::uint32_t, std::uint8_t *) override { return 0; }
    std::uint32_t writeMemoryBlock(int, std::uint32_t, std::uint32_t, const std::uint8_t *) override { return 0; }
    void loadProgram(const Path &, std::uint32_t) override {}
    void unloadProgram(const Path &) override {}
    QString exceptionDescription(const QString &) override { return {}; }
    QStringList registerNames() override { return {}; }
    const char * disassembleInstruction(std::uint32_t, int &, bool &, std::uint32_t &) override { return nullptr; }
    void readProgramMemory(std::uint32_t, std::uint32_t, std::uint8_t *) override {}
    bool sourceLineStartingAt(std::uint32_t, Path &, int &) override { return false; }
    bool symbolAt(std::uint32_t, QString &) override { return false; }
    // The vector holds unique_ptrs, so the returned pointer stays valid when later breakpoints
    // make the vector grow.
    DebuggerBreakpoint *made()
    {
        breakpoints.push_back(std::make_unique<DebuggerBreakpoint>());
        return breakpoints.back().get();
    }

    // Index 0 is the innermost frame, the one where the program stopped.
    std::vector<std::unique_ptr<FakeFrame>> frames;
    std::vector<std::unique_ptr<DebuggerBreakpoint>> breakpoints;
    // Set by a test to one of the objects in breakpoints before the stop is reported; null means a
    // stop without a breakpoint.
    DebuggerBreakpoint *stoppedAt = nullptr;
    QStringList calls;
    RegisterList cpu;
};

// The console as a list of printed items; a poll may report a stop.
class FakeHost : public LoaderHost
{
public:
    SymbolicDebuggerInterface *sessionDebugger() override { return debugger; }
    void printText(const QString &text) override { printed.append(text); }
    // A block becomes one item with its lines joined by newlines, so tests can tell it from
    // several texts printed one after another.
    void printBlock(const QStringList &lines) override { printed.append(lines.join(QLatin1Char('\n'))); }
    bool pollSession() override
    {
        // The stop is reported from inside the poll, while wait is still looping. Equality makes
        // it happen at one poll count only, and the default of -1 is never reached because
        // counting goes up from 0.
        if (++polls == stopAfterPolls)
            loader->onStopped();
        // False tells the waiting Loader that the session is over, so it gives up before its time
        // limit.
        return !ended;
    }
    void quitSession() override { quit = true; }

    SymbolicDebuggerInterface *debugger = nullptr;
    Loader *loader = nullptr;
    QStringList printed;
    int polls = 0;
    int stopAfterPolls = -1;
    bool quit = false;
    bool ended = false;
};

// Members are destroyed in reverse order of declaration: the script context goes first, while the
// Loader installed in it and the objects behind the Loader still exist.
class LoaderScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.debugger = &debugger;
        host.loader = &loader;
        // The host leads the Loader to the debugger, so both pointers above are filled in before
        // any script can run.
        loader.setHost(&host);
        addFrame(0x140, QStringLiteral("count"), sourceFile(), 3);
        addFrame(0x1a0, QStringLiteral("main"), sourceFile(), 9);
        addFrame(0x400, QString(), Path(), 0);
        RegisterDescription pc;
        pc.name = QStringLiteral("pc");
        pc.location = 0;
        pc.size = 4;
        pc.isRegister = true;
        // Copies size and register flag from pc, so just the name and the location differ.
        RegisterDescription sp = pc;
        sp.name = QStringLiteral("sp");
        sp.location = 2;
        debugger.cpu = {pc, sp};
        context.reset(initialiseESContext());
        loader.install(context.get());
    }

    void addFrame(std::uint32_t pc, const QString &function, const Path &file, int line)
    {
        auto frame = std::make_unique<FakeFrame>();
        frame->address = pc;
        frame->function = function;
        frame->file = file;
        frame->line = line;
        debugger.frames.push_back(std::move(frame));
    }

    // An eleven-line source file.
    Path sourceFile()
    {
        const QString name = dir.filePath(QStringLiteral("count.c"));
        // Written at the first call and reused afterwards. The inner QFile is closed at the end of
        // its block, so the text is on disk before the path is returned.
        if (!QFile::exists(name)) {
            QFile file(name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            for (int i = 1; i <= 11; ++i)
                file.write(QStringLiteral("line %1\n").arg(i).toUtf8());
        }
        return Path(name);
    }

    // The script's value as text, or "throw: " and the error's message.
    QString run(const QString &script)
    {
        // The same context serves all calls of a test, so settings and breakpoints made by one
        // script are there for the next.
        const ESCompletion completion = context->evaluate(QString(), script);
        if (completion.type == ESCompletion::Throw) {
            // A thrown value is taken to be an error object, and its message property becomes the
            // result.
            ESValue message = context->getProperty(completion.value.object, ESAtom::intern(QStringLiteral("message")));
            return QStringLiteral("throw: ") + context->toString(message);
        }
        return context->toString(completion.value);
    }

    // Items are joined with '|' and lines within a block with a newline. Taking clears the list,
    // so tests also call it to drop output they do not look at. No item and one empty item both
    // give an empty string.
    QString takePrinted()
    {
        const QString text = host.printed.join(QLatin1Char('|'));
        host.printed.clear();
        return text;
    }

    QTemporaryDir dir;
    FakeDebugger debugger;
    FakeHost host;
    Loader loader;
    std::unique_ptr<ESContext> context;
};

TEST_F(LoaderScript, RunStateRules)
{
    struct Case
    {
        const char *script;
        const char *beforeStop;
    };
    // These run before the first stop. breaknow is the opposite of the others: it is accepted
    // while the program runs and refused once it has stopped.
    const Case cases[] = {
        {"Debug.stopped()", "false"},
        {"Debug.go()", "throw: not stopped"},
        {"Debug.stepinto()", "throw: not stopped"},
        {"Debug.print('i')", "throw: not stopped"},
        {"Debug.where()", "throw: not stopped"},
        {"Debug.getlinenumber()", "throw: not stopped"},
        {"Debug.breaknow()", "undefined"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(QString::fromLatin1(c.script)), QString::fromLatin1(c.beforeStop));
    }
    loader.onStopped();
    EXPECT_EQ(run("Debug.stopped()"), "true");
    EXPECT_EQ(run("Debug.breaknow()"), "throw: already stopped");
    EXPECT_EQ(run("Debug.getlinenumber()"), "3");
    EXPECT_EQ(run("Debug.getfilename()"), sourceFile().toString());
    // Running again clears the stop before the debugger is asked.
    EXPECT_EQ(run("Debug.go(); Debug.stopped()"), "false");
    EXPECT_EQ(debugger.calls.last(), "go");
}

TEST_F(LoaderScript, BreakpointNumbersRecordsAndFailures)
{
    EXPECT_EQ(run("Debug.breakexpr('count')"), "1");
    EXPECT_EQ(run(QStringLiteral("Debug.breakline('%1', 4)").arg(sourceFile().toString())), "2");
    // Temporary breakpoints get no record and no number.
    EXPECT_EQ(run(QStringLiteral("Debug.breakline('%1', 5, true)").arg(sourceFile().toString())), "undefined");
    EXPECT_EQ(run("Debug.breakexpr('main', true)"), "undefined");
    EXPECT_EQ(debugger.calls.last(), "expr main temporary");
    EXPECT_EQ(loader.breakpoints().size(), 2u);
    // A refused breakpoint prints the debugger's message and leaves the result alone.
    // (The engine's result slot holds the first argument then.)
    EXPECT_EQ(run("Debug.breakexpr('nosuch')"), "nosuch");
    // The first argument is the file path here, so its type is compared instead of its text.
    EXPECT_EQ(run(QStringLiteral("typeof Debug.breakline('%1', 0)").arg(sourceFile().toString())), "string");
    EXPECT_EQ(takePrinted(), "Invalid expression|No code for breakpoint");
    EXPECT_EQ(loader.breakpoints().size(), 2u);

    debugger.calls.clear();
    run("Debug.deletebreak(1)");
    EXPECT_EQ(debugger.calls, QStringList{"delete 0"});
    // An unknown number is ignored: the record with number 2 is still there afterwards.
    run("Debug.deletebreak(7)");
    EXPECT_EQ(loader.breakpoints().size(), 1u);
    // Two permanent breakpoints took 1 and 2. The temporary and refused ones used up no number,
    // and the deleted 1 is not given out again.
    EXPECT_EQ(run("Debug.breakexpr('count')"), "3");
    // Without an argument every record goes, but the counter does not restart, so the next
    // breakpoint is number 4.
    run("Debug.deletebreak()");
    EXPECT_TRUE(loader.breakpoints().empty());
    EXPECT_EQ(run("Debug.breakexpr('count')"), "4");
}

TEST_F(LoaderScript, WaitReportsTheBreakpointAtTheStop)
{
    EXPECT_EQ(run("Debug.wait(0)"), "0");
    // A wait of zero time answers without polling the session even once.
    EXPECT_EQ(host.polls, 0);
    EXPECT_EQ(run("Debug.breakexpr('count')"), "1");
    EXPECT_EQ(run("Debug.breakexpr('main')"), "2");
    // Position 1 in the fake's vector is the breakpoint that the script knows as number 2.
    debugger.stoppedAt = debugger.breakpoints[1].get();
    host.stopAfterPolls = 3;
    // The third poll calls onStopped(), and wait returns right after it instead of using up its
    // ten seconds.
    EXPECT_EQ(run("Debug.wait(10000)"), "2");
    EXPECT_EQ(host.polls, 3);
    // A stop at no recorded breakpoint (a step) answers 0.
    debugger.stoppedAt = nullptr;
    // No go has come in between, so the session is still in the same stop; only the breakpoint
    // behind it is gone.
    EXPECT_EQ(run("Debug.wait(10000)"), "0");
    // A program that has ended ends the wait at once.
    run("Debug.go()");
    // The go before this left the stopped state, so wait has to poll again; the first poll then
    // reports the end. Resetting the count makes the 1 below mean this wait alone.
    host.ended = true;
    host.polls = 0;
    EXPECT_EQ(run("Debug.wait(100000)"), "0");
    EXPECT_EQ(host.polls, 1);
    // The stop showed the located line.
    EXPECT_EQ(takePrinted(), "3:\tline 3");
}

TEST_F(LoaderScript, SourceListingAroundTheLocatedLine)
{
    struct Case
    {
        int frameLine;
        const char *script;
        const char *listing;
    };
    const Case cases[] = {
        {3, "Debug.source(0, 0)", "3:\tline 3"},
        {1, "Debug.source(2, 2)", "1:\tline 1|2:\tline 2|3:\tline 3"},
        {10, "Debug.source(2, 2)", "8:\tline 8|9:\tline 9|10:\tline 10|11:\tline 11"},
        {3, "Debug.source(5, 0)", "1:\tline 1|2:\tline 2|3:\tline 3"},
    };
    loader.onStopped();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        // Changed after the stop, so the listing is right only if the command asks the frame for
        // its line again.
        static_cast<FakeFrame *>(debugger.frames.front().get())->line = c.frameLine;
        takePrinted();
        run(QString::fromLatin1(c.script));
        EXPECT_EQ(takePrinted(), QString::fromLatin1(c.listing));
    }
    // A frame beyond the stack locates nothing; a frame without a file lists no lines.
    run("Debug.source(0, 0); Debug.locate(5)");
    // The stack has frames 0 to 2, so locate(5) keeps frame 0, whose line is 3 again after the
    // last case.
    EXPECT_EQ(run("Debug.getlinenumber()"), "3");
    takePrinted();
    run("Debug.locate(2)");
    EXPECT_EQ(takePrinted(), "");
    // Frame 2 did become the located one, and its line is 0.
    EXPECT_EQ(run("Debug.getlinenumber()"), "0");
}

TEST_F(LoaderScript, DisassemblyModeListsInstructionsAndStepsByInstruction)
{
    loader.onStopped();
    takePrinted();
    // Drops what the stop itself logged, so the comparison below sees the commands of this test
    // alone.
    debugger.calls.clear();
    run("Debug.disassembly(false, false, 4, 8)");
    EXPECT_EQ(takePrinted(), "    00000140    addi sp, sp, -16|    00000144    ret");
    EXPECT_FALSE(loader.showSource());
    EXPECT_FALSE(loader.showLabels());
    run("Debug.stepinto(); Debug.wait(0)");
    // The window is set at 0x140, the innermost frame's address, by the disassembly command; the
    // step then goes by instruction because that mode is still on. wait(0) adds no call.
    EXPECT_EQ(debugger.calls, (QStringList{"window 140", "stepinto 1"}));
    // Back to source mode: statements again, switches kept.
    loader.onStopped();
    debugger.calls.clear();
    run("Debug.source(); Debug.stepover()");
    EXPECT_EQ(debugger.calls, QStringList{"stepover 0"});
    EXPECT_FALSE(loader.showSource());
}

TEST_F(LoaderScript, CallStackAndLocateCommands)
{
    loader.onStopped();
    takePrinted();
    run("Debug.where()");
    const QString file = sourceFile().toString();
    // The whole stack arrives as one block. Both %1 markers are replaced by the same path, as the
    // two named frames share a file.
    EXPECT_EQ(takePrinted(), QStringLiteral("0) count(int n=0x0a)\t%1:3\n1) main()\t%1:9\n2) ???").arg(file));
    debugger.calls.clear();
    run("Debug.locatepc(0x1234); Debug.locate(); Debug.locateregisters([0x80, 1, 2])");
    // The log tells the three ways of locating apart: by address, by the debugger's own state, and
    // by a register array whose unset last entry reads 0.
    EXPECT_EQ(debugger.calls, (QStringList{"pc 1234", "locate", "registers 80 0"}));
    debugger.calls.clear();
    run("Debug.stepout()");
    // With frame 0 located, stepping out is given frame 1, the caller at 0x1a0.
    EXPECT_EQ(debugger.calls, QStringList{"stepout 1a0"});
    EXPECT_EQ(run("Debug.getfunction(0x150)"), "main");
    EXPECT_EQ(run("Debug.getfunction(0x50)"), "");
}

TEST_F(LoaderScript, PrintFormatsAndSettings)
{
    loader.onStopped();
    struct Case
    {
        const char *script;
        const char *printed;
    };
    // The cases run in order in one context, and their order matters: setprintradix(10) changes
    // the default for those after it, while a format letter holds for one print only, so 'x' gives
    // 0x1a and the next plain print 26 again. Registers stay hexadecimal whatever the radix. The
    // value 26 is 1a in hexadecimal, 32 in octal and 11010 in binary, the last padded to eight
    // digits.
    const Case cases[] = {
        {"Debug.print('i')", "i=0x1a"},
        {"Debug.print('i', 'd')", "i=26"},
        {"Debug.print('i', 'o')", "i=0032"},
        {"Debug.print('i', 'b')", "i=0b00011010"},
        // A third argument makes the format be ignored; an unknown letter changes nothing.
        {"Debug.print('i', 'd', 1)", "i=0x1a"},
        {"Debug.print('i', 'X')", "i=0x1a"},
        // Parser errors print their message; an expression that does not parse prints nothing.
        {"Debug.print('nosuch')", "Unknown symbol 'nosuch'"},
        {"Debug.print('1 +')", ""},
        {"Debug.printlocals()", "i=0x1a\nj=0x03"},
        {"Debug.setprintradix(10); Debug.printlocals()", "i=26\nj=3"},
        {"Debug.print('i', 'x')", "i=0x1a"},
        {"Debug.print('i')", "i=26"},
        {"Debug.printglobals()", "total=5"},
        {"Debug.printregisters()", "CPU"},
        {"Debug.printregisters('CPU')", "pc=0x00000000\nsp=0x00000020"},
        {"Debug.printregisters('FPU')", ""},
        {"Debug.echo('hello')", "hello"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        // Drops the line shown at the stop, and later anything left from the case before.
        takePrinted();
        run(QString::fromLatin1(c.script));
        EXPECT_EQ(takePrinted(), QString::fromLatin1(c.printed));
    }
}

TEST_F(LoaderScript, ShowBreakListsRecordsInOrder)
{
    run("Debug.breakexpr('count')");
    run(QStringLiteral("Debug.breakline('%1', 4)").arg(sourceFile().toString()));
    takePrinted();
    run("Debug.showbreak(2)");
    const QString second = takePrinted();
    // Only the start is compared, as the text after the place is not fixed by this test.
    EXPECT_TRUE(second.startsWith(QStringLiteral("2) %1:4 ").arg(sourceFile().toString()))) << second.toStdString();
    run("Debug.showbreak()");
    // The list is printed as one block, so its records are separated by newlines and not by '|'.
    const QStringList all = takePrinted().split(QLatin1Char('\n'));
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all[0].startsWith(QStringLiteral("1) count "))) << all[0].toStdString();
    // A number without a record prints nothing and raises no error.
    run("Debug.showbreak(9)");
    EXPECT_EQ(takePrinted(), "");
    run("Debug.quit()");
    // Quitting is passed on to the host, which here just remembers the request.
    EXPECT_TRUE(host.quit);
}

} // namespace

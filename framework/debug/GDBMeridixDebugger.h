/*
 * Implements the debugger interface with no target behind it. Commands have empty bodies and
 * queries answer fixed values. Output arguments are left as the caller set them, so a caller must
 * go by the return value, or initialise its variables where there is none. No state is kept, so a
 * setter has no influence on the matching getter. The exceptions are frame(), which throws, and
 * the window call-backs, which pass their arguments on to the main-window helper base class.
 */
#pragma once

#include "debug/AtriumWindowDebuggerHelperFunctions.h"
#include "debug/GDBDebugger.h"

// The debugger the GCC main window keeps for its whole life: every operation does nothing or
// answers an empty, zero or "none" result, so the debug views have something to ask.
class GDBMeridixDebugger : public GDBDebugger, public AtriumWindowDebuggerHelperFunctions
{
public:
    GDBMeridixDebugger();
    ~GDBMeridixDebugger() override;

    // Zero goes with frame() throwing: a loop over the indexes below frameCount() never reaches
    // the throw.
    int frameCount() override { return 0; }
    // Throws std::out_of_range for every index, 0 included.
    Frame *frame(int index) override;
    void clearDisassembly() override {}
    // The list is not cleared, so lines a caller already had in it remain.
    void disassemblyLines(QStringList &) override {}
    void extendDisassembly(bool) override {}
    // Here and in the next method -1 means no match, since 0 could be a real address.
    int disassemblyLineForAddress(std::uint32_t) override { return -1; }
    int disassemblyAddressForLine(int) override { return -1; }
    // Nothing signals that no symbol was found: both output arguments keep their earlier contents,
    // here and for data symbols.
    void codeSymbolForAddress(std::uint32_t, QString &, std::uint32_t &) override {}
    void dataSymbolForAddress(std::uint32_t, QString &, std::uint32_t &) override {}
    void locateDisassembly(std::uint32_t) override {}
    bool setProgramCounter(std::uint32_t) override { return false; }
    bool frameInformation(Frame *, QString &, Path &, QString &, int &, std::uint32_t &, std::uint32_t &) override
    {
        return false;
    }
    bool setProgramCounterToLine(const Path &, int) override { return false; }
    QStringList moduleNames() override { return {}; }
    QStringList sourceFileNames(const QString &) override { return {}; }
    void linesWithCode(const QString &, const Path &, QList<int> &) override {}
    QStringList functionNames(const QString &, bool) override { return {}; }
    ObjectFileInterface *objectFile(const QString &) override { return nullptr; }
    // A null result means that no breakpoint exists; deleteBreakpoint() ignores its argument, null
    // included.
    DebuggerBreakpoint *setSourceBreakpoint(const QString &, const Path &, int, int, bool, bool, const QString &,
                                            const QString &) override
    {
        return nullptr;
    }
    DebuggerBreakpoint *setExpressionBreakpoint(const EvaluationLocation &, const QString &, const QString &, int, bool,
                                                bool, const QString &, const QString &) override
    {
        return nullptr;
    }
    void deleteBreakpoint(DebuggerBreakpoint *) override {}
    // The breakpoint reference is not set to null, so it must not be used after a false answer.
    bool breakpointAtLine(const QString &, const Path &, int, DebuggerBreakpoint *&) override { return false; }
    int pointerSize() override { return 4; }
    QString formatCodeAddress(std::uint32_t) override { return QString(); }
    QString formatDataAddress(std::uint32_t) override { return QString(); }
    // All bits set marks a line without an address, as 0 could be a real one.
    std::uint32_t addressForLine(const QString &, const Path &, int) override { return 0xFFFFFFFFu; }
    int lineForAddress(std::uint32_t, QString &, Path &) override { return -1; }
    std::map<DebuggerBreakpoint *, int> stopBreakpoints() override { return {}; }
    QString stopExceptionName() override { return QString(); }
    // Control is reported as possible although the setter is ignored: after
    // setInterruptsEnabled(false), interruptsEnabled() still answers true.
    bool canControlInterrupts() override { return true; }
    void setInterruptsEnabled(bool) override {}
    bool interruptsEnabled() override { return true; }
    void start(const QString &, bool) override {}
    void go() override {}
    void stop() override {}
    void stepInto(bool) override {}
    void stepOver(bool) override {}
    void stepOut(Frame *) override {}
    bool poll() override { return false; }
    // The builder gets no call, here and in the two methods below.
    void listGlobals(Frame *, VariableListBuilder *) override {}
    void listLocals(Frame *, VariableListBuilder *) override {}
    void listParameters(Frame *, VariableListBuilder *) override {}
    // Every name gives 0, so the number does not tell a caller that the register is unknown.
    int registerNumber(const QString &) override { return 0; }
    QString registerName(int) override { return QString(); }
    bool readRegister(Frame *, std::uint32_t, int, bool, std::uint64_t &) override { return false; }
    bool writeRegister(Frame *, std::uint32_t, int, std::uint32_t, std::uint32_t, bool) override { return false; }
    bool evaluate(const EvaluationLocation &, const QString &, const QString &, VariableListBuilder *) override
    {
        return false;
    }
    bool evaluateValue(const EvaluationLocation &, const QString &, ExpressionValue &) override { return false; }
    void assign(const EvaluationLocation &, const QString &, const ExpressionValue &) override {}
    QStringList addressSpaceNames() override { return {}; }
    // Zero valid bytes agree with readMemoryBlock() and writeMemoryBlock(), which report zero
    // bytes moved and do not touch the buffer.
    std::uint32_t validMemoryLength(int, std::uint32_t) override { return 0; }
    // The receiver is not called back, not even with an empty result, so a caller must not wait
    // for it.
    void readMemory(int, std::uint32_t, std::uint32_t, int, bool, MemoryViewReceiver *) override {}
    void writeMemoryValue(int, std::uint32_t, std::uint64_t, int, bool) override {}
    std::uint32_t readMemoryBlock(int, std::uint32_t, std::uint32_t, std::uint8_t *) override { return 0; }
    std::uint32_t writeMemoryBlock(int, std::uint32_t, std::uint32_t, const std::uint8_t *) override { return 0; }
    void loadProgram(const Path &, std::uint32_t) override {}
    void unloadProgram(const Path &) override {}
    QStringList exceptionNames() override { return {}; }
    QString exceptionDescription(const QString &) override { return QString(); }
    bool exceptionEnabled(const QString &) override { return false; }
    void setExceptionEnabled(const QString &, bool) override {}
    QStringList registerNames() override { return {}; }
    // The three ways to compute a call stack all leave it empty, so frameCount() stays 0 after
    // them.
    void computeCallStack() override {}
    void computeCallStackFromRegisters(const std::uint32_t[32]) override {}
    void computeCallStackFromAddress(std::uint32_t) override {}
    // Answers null, not an empty string, so a caller must test the pointer before using the text
    // or the output arguments.
    const char *disassembleInstruction(std::uint32_t, int &, bool &, std::uint32_t &) override { return nullptr; }
    // The buffer is not filled and no failure is reported; it holds whatever the caller put there.
    void readProgramMemory(std::uint32_t, std::uint32_t, std::uint8_t *) override {}
    bool sourceLineStartingAt(std::uint32_t, Path &, int &) override { return false; }
    bool symbolAt(std::uint32_t, QString &) override { return false; }
    // The window call-backs go to the main window, as every debugger's do.
    bool disassemblyShowsLabels() override { return AtriumWindowDebuggerHelperFunctions::disassemblyShowsLabels(); }
    // The class name in front of the call is needed: an unqualified call would find this same
    // override and recurse without end.
    bool disassemblyShowsSource() override { return AtriumWindowDebuggerHelperFunctions::disassemblyShowsSource(); }
    void displayError(const QString &message) override { AtriumWindowDebuggerHelperFunctions::displayError(message); }
    Path findSourceFile(const Path &file) override { return AtriumWindowDebuggerHelperFunctions::findSourceFile(file); }
    QString sourceLineText(const Path &file, int line) override
    {
        return AtriumWindowDebuggerHelperFunctions::sourceLineText(file, line);
    }
    int maximumBacktraceCalls() override { return AtriumWindowDebuggerHelperFunctions::maximumBacktraceCalls(); }
};

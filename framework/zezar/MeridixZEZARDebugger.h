#pragma once

#include "debug/AtriumWindowDebuggerHelperFunctions.h"
#include "debug/ElfDwarfDebugger.h"
#include "zezar/ZEZARDisassembler.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class ElfDwarfFiles;
class ZEZARBreakpoint;
class ZEZARDebuggerDwarfExpressionEvaluator;
class ZEZARFrame;
class ZEZARProgramServices;
class ZEZARTargetInterface;

// The source- and machine-level debugger of every RISC-V target. It never plants breakpoint
// instructions itself: every placement goes to the target state, which counts uses per address
// and lets the target interface choose the mechanism. Steps run to one breakpoint with the
// target's go; the poll decides whether a step is finished, serves the program's host requests
// and reports the stop.
class MeridixZEZARDebugger : public ElfDwarfDebugger, public AtriumWindowDebuggerHelperFunctions
{
public:
    static constexpr std::uint32_t noStop = 0xFFFFFFFFu;

    // Neither the target, the I/O server nor the file set is owned; the server may be null
    // (no debug I/O or semihosting is served then).
    MeridixZEZARDebugger(ZEZARTargetInterface *target, TargetIOServer *targetIOServer, ElfDwarfFiles *files);
    ~MeridixZEZARDebugger() override;

    ZEZARTargetInterface *zezarTarget() const { return m_target; }

    // --- frames and the pc ---
    int frameCount() override;
    Frame *frame(int index) override;
    bool setProgramCounter(std::uint32_t address) override;
    bool frameInformation(Frame *frame, QString &module, Path &file, QString &function, int &line, std::uint32_t &pc,
                          std::uint32_t &stackPointer) override;
    bool setProgramCounterToLine(const Path &file, int line) override;
    void computeCallStack() override;
    void computeCallStackFromRegisters(const std::uint32_t registers[32]) override;
    void computeCallStackFromAddress(std::uint32_t pc) override;
    void clearProgramInformation() override;

    // --- breakpoints ---
    DebuggerBreakpoint *setSourceBreakpoint(const QString &module, const Path &file, int line, int ignoreCount,
                                            bool useHardware, bool temporary, const QString &action,
                                            const QString &hardwareBreakpoint) override;
    DebuggerBreakpoint *setExpressionBreakpoint(const EvaluationLocation &location, const QString &expression,
                                                const QString &triggerType, int ignoreCount, bool useHardware,
                                                bool temporary, const QString &action,
                                                const QString &hardwareBreakpoint) override;
    void deleteBreakpoint(DebuggerBreakpoint *breakpoint) override;
    bool breakpointAtLine(const QString &module, const Path &file, int line, DebuggerBreakpoint *&breakpoint) override;
    std::map<DebuggerBreakpoint *, int> stopBreakpoints() override;
    // The start-up completion breakpoint the window sets before the start: while it is
    // registered the poll serves neither the debug-I/O channel nor the terminal. Deleting it
    // ends that.
    void setStartupBreakpoint(DebuggerBreakpoint *breakpoint);
    bool startupPending() const { return m_startupBreakpoint != nullptr; }
    const std::vector<std::unique_ptr<ZEZARBreakpoint>> &breakpoints() const { return m_breakpoints; }
    // The breakpoint a step runs to; null when no step is under way.
    ZEZARBreakpoint *pendingStep() const { return m_step; }

    // --- run control ---
    void start(const QString &entryPoint, bool stopAtEntry) override;
    void attach() override;
    void go() override;
    void stop() override;
    void stepInto(bool byInstruction) override;
    void stepOver(bool byInstruction) override;
    void stepOut(Frame *frame) override;
    bool poll() override;
    // After the stop at the start-up completion breakpoint: enables the program's debug I/O,
    // the terminal and the semihosting halt routine.
    virtual void completeStartup();
    bool stopRequested() const { return m_stopRequested; }
    // The host services the poll hands every stop to first; null without an I/O server. A
    // console host sets its input readiness here.
    ZEZARProgramServices *programServices() const { return m_services.get(); }

    // --- registers and locations ---
    int registerNumber(const QString &name) override;
    QString registerName(int number) override;
    QStringList registerNames() override;
    bool readRegister(Frame *frame, std::uint32_t number, int size, bool isRegister, std::uint64_t &value) override;
    bool writeRegister(Frame *frame, std::uint32_t number, int size, std::uint32_t low, std::uint32_t high,
                       bool isRegister) override;
    void readFrameRegister(Frame *frame, std::uint32_t number, int length, std::uint8_t *bytes) override;
    void writeFrameRegister(Frame *frame, std::uint32_t number, int length, const std::uint8_t *bytes) override;
    TargetMemoryInterface *targetMemoryInterface(int space) override;

    // --- programs ---
    void loadProgram(const Path &file, std::uint32_t offset) override;
    void unloadProgram(const Path &file) override;
    ElfDwarfFile *openElfFile(const Path &path, std::uint32_t offset) override;
    void closeElfFile(ElfDwarfFile *file) override;
    ElfDwarfObjectFileInterface *createObjectFileInterface(ElfDwarfFile *file) override;
    void releaseObjectFileInterface(ElfDwarfObjectFileInterface *objectFile) override;
    // The debug_enable_KIVRA / debug_KIVRACB pair: channel 0 and the block's text when the
    // terminal is enabled, else -1 and an empty text.
    QString terminalControlBlockSetting(int &channel);
    QString stackPointerStartSetting();
    std::optional<std::uint32_t> terminalControlBlockAddress() const { return m_terminalBlock; }
    std::optional<std::uint32_t> semihostingHaltAddress() const;

    // --- views ---
    int pointerSize() override { return 4; }
    QString formatCodeAddress(std::uint32_t address) override;
    QString formatDataAddress(std::uint32_t address) override;
    std::uint64_t totalExecutionCount() override;
    void beginExecutionCounts() override;
    bool nextExecutionCount(std::uint32_t &address, std::uint64_t &count, int &kind, QString &instruction) override;
    int traceEntryCount(const QString &source) override;
    void seekTrace(const QString &source, int index) override;
    bool nextTraceEntry(const QString &source, std::uint32_t &address, std::uint64_t &value, QString &instruction,
                        int &kind, int &sequence) override;
    const char *disassembleInstruction(std::uint32_t address, int &size, bool &refersToAddress,
                                       std::uint32_t &target) override;
    void readProgramMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override;

    // --- fixed answers of operations this layer has no use for ---
    QString stopExceptionName() override { return QString(); }
    void setInterruptsEnabled(bool) override {}
    bool interruptsEnabled() override { return false; }
    QStringList addressSpaceNames() override { return {}; }
    QStringList exceptionNames() override { return {}; }
    QString exceptionDescription(const QString &) override { return QString(); }
    bool exceptionEnabled(const QString &) override { return false; }
    void setExceptionEnabled(const QString &, bool) override {}
    int debuggerHookD(int a) override { return ~a; }

    // --- host call-backs ---
    bool disassemblyShowsLabels() override;
    bool disassemblyShowsSource() override;
    void displayError(const QString &message) override;
    Path findSourceFile(const Path &file) override;
    QString sourceLineText(const Path &file, int line) override;
    int maximumBacktraceCalls() override;
    bool registerElementApplies(const XMLElement *element) override;
    // The installation's targets/cpu_registers_zezar.xml, read once and kept; none when it
    // cannot be read.
    XMLDocument *registerDescription() override;
    void releaseRegisterDescription(XMLDocument *document) override;
    // The active project's memory map, kept until it is released.
    MemoryMap *memoryMap() override;
    void releaseMemoryMap(MemoryMap *map) override;

protected:
    // Where a step that starts at the pc must stop; noStop when it cannot go anywhere.
    virtual std::uint32_t nextStopAddress(std::uint32_t start, std::uint32_t end, bool overCalls);
    // Replaces the call stack by the top frame and its callers.
    virtual void buildCallStack(std::unique_ptr<ZEZARFrame> top);
    std::vector<std::unique_ptr<ZEZARFrame>> &callStack() { return m_frames; }

private:
    void step(bool byInstruction, bool overCalls);
    // Continues a step from the pc (poll); false when the step is over.
    bool continueStep(std::uint32_t pc);
    void finishStep();
    // Makes the record the pending step, giving up any earlier one.
    void replaceStep(std::unique_ptr<ZEZARBreakpoint> step, bool handedOut);
    // Places every address; on a failure the addresses already placed are taken back.
    bool placeAll(const std::vector<std::uint32_t> &addresses, const std::vector<bool> &code);
    // Removes the record's placements once; a record already removed is left alone.
    void unplace(ZEZARBreakpoint *breakpoint);
    std::unique_ptr<ZEZARFrame> newFrame(std::uint32_t pc);
    std::optional<std::uint32_t> symbolOfFirstProgram(const QString &name) const;
    std::optional<std::uint32_t> readNumberOrSymbol(const QString &text) const;
    bool isTopFrame(const Frame *frame) const;
    QString projectText(const char *saveName);
    // Text of the instruction at the address when a loaded section holds it.
    bool instructionOfLoadedCode(std::uint32_t address, QString &instruction);

    ZEZARTargetInterface *m_target = nullptr;
    ElfDwarfFiles *m_files = nullptr;
    std::unique_ptr<ZEZARDebuggerDwarfExpressionEvaluator> m_zezarEvaluator;
    ZEZARDisassembler m_disassembler;
    std::unique_ptr<ZEZARProgramServices> m_services;
    std::vector<std::unique_ptr<ZEZARFrame>> m_frames;
    std::vector<std::unique_ptr<ZEZARBreakpoint>> m_breakpoints;
    // Pending steps and temporary expression breakpoints. A caller may still hold the latter
    // (m_handedOut), so those records live as long as the debugger.
    std::vector<std::unique_ptr<ZEZARBreakpoint>> m_stepRecords;
    std::set<const ZEZARBreakpoint *> m_handedOut;
    ZEZARBreakpoint *m_step = nullptr;
    // Records whose addresses are in the target's table now.
    std::set<const ZEZARBreakpoint *> m_placed;
    std::map<DebuggerBreakpoint *, int> m_hits;
    DebuggerBreakpoint *m_startupBreakpoint = nullptr;
    std::vector<std::unique_ptr<ElfDwarfObjectFileInterface>> m_objectInterfaces;

    Path m_stepFile;
    int m_stepLine = 0;
    std::uint32_t m_stepFrom = 0;
    std::uint32_t m_stepTo = 0;
    bool m_stepOver = false;
    bool m_stopRequested = false;

    std::optional<std::uint32_t> m_terminalBlock;
    int m_terminalChannel = -1;
    std::uint32_t m_traceIndex = 0;
    std::unique_ptr<XMLDocument> m_registerDocument;
    bool m_registerDocumentRead = false;
    std::shared_ptr<MemoryMap> m_memoryMap;
    // The text disassembleInstruction hands out, valid until its next call.
    char m_instructionLine[1024] = {};
};

/*
 * Defines the abstract view of a debug session: frames, disassembly, breakpoints, execution,
 * registers, memory and traces. The pure virtual methods are what a concrete debugger must supply;
 * the other virtual ones have a body that it may override. The register views depend on an order
 * of calls: registerGroupNames reads the description and creates the groups, and registerGroup
 * then fills a group's registers on first request. peripheralGroupNames and peripheralGroup work
 * the same way on the memory map. The groups keep raw pointers into the description and the map,
 * so both must outlive them.
 */
#pragma once

#include "base/Path.h"
#include "debug/RegisterDescription.h"
#include "editor/DebugFrameQueries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class DebuggerBreakpoint;
class ExpressionValue;
class Frame;
class MemoryMap;
class MemoryRangeList;
class MemoryViewReceiver;
class ObjectFileInterface;
class VariableListBuilder;
class XMLDocument;
class XMLElement;
struct DisassemblyBlock;
struct EvaluationLocation;
struct PeripheralGroup;
struct RegisterGroup;

// The source-level debugger every debug view, the debug menus, target scripts and the script
// consoles reach the debugged program through. The interface keeps a few caches of its own
// (the code bytes and blocks of the disassembly view, the register groups of the register
// description and of the memory map); the concrete debuggers supply the rest. Lookups report
// absence by false, -1, 0xFFFFFFFF, none or an empty text. A frame of none means the
// innermost one.
class SymbolicDebuggerInterface : public DebugFrameQueries
{
public:
    // The constructor and destructor need bodies in a source file where DisassemblyBlock,
    // RegisterGroup and PeripheralGroup are complete. Here they are only declared, and the
    // unique_ptr members cannot delete an incomplete type.
    SymbolicDebuggerInterface();
    // A copy would share the raw breakpoint, description and map pointers with the first object,
    // and the unique_ptr members cannot be copied at all.
    SymbolicDebuggerInterface(const SymbolicDebuggerInterface &) = delete;
    SymbolicDebuggerInterface &operator=(const SymbolicDebuggerInterface &) = delete;
    ~SymbolicDebuggerInterface() override;

    // Declared pure again although it overrides a base method, so a concrete debugger has to
    // define it itself.
    int frameCount() override = 0;
    // Throws std::out_of_range for an index at or past the count.
    Frame *frame(int index) override = 0;
    // From frameInformation and sourceFileNames.
    bool frameLocation(Frame *frame, Path &debugName, int &line, std::uint32_t &address) override;
    QStringList sourceFiles(const QString &program) override;
    virtual QStringList disassemblyModes();
    virtual void setDisassemblyMode(const QString &mode);
    virtual QString disassemblyMode();
    virtual void clearDisassembly();
    virtual void disassemblyLines(QStringList &lines);
    virtual void extendDisassembly(bool backwards);
    virtual int disassemblyLineForAddress(std::uint32_t address);
    // The address comes back as a signed int. One at or above 0x80000000 is therefore negative,
    // and -1 has the same bits as 0xFFFFFFFF; convert to std::uint32_t before comparing with other
    // addresses.
    virtual int disassemblyAddressForLine(int line);
    virtual bool sourceLineForAddress(std::uint32_t address, QString &module, Path &file, int &line,
                                      std::uint32_t &lineStart, std::uint32_t &lineEnd);
    virtual void codeSymbolForAddress(std::uint32_t address, QString &name, std::uint32_t &value) = 0;
    virtual void dataSymbolForAddress(std::uint32_t address, QString &name, std::uint32_t &value) = 0;
    virtual void locateDisassembly(std::uint32_t address);
    virtual bool setProgramCounter(std::uint32_t address) = 0;
    // The results come back through the reference arguments, so test the returned bool before
    // using them. frameLocation depends on this method, and a change to what it reports also shows
    // there.
    virtual bool frameInformation(Frame *frame, QString &module, Path &file, QString &function, int &line,
                                  std::uint32_t &pc, std::uint32_t &stackPointer) = 0;
    virtual bool setProgramCounterToLine(const Path &file, int line) = 0;
    virtual QStringList moduleNames() = 0;
    virtual QStringList sourceFileNames(const QString &module) = 0;
    virtual void linesWithCode(const QString &module, const Path &file, QList<int> &lines) = 0;
    virtual QStringList functionNames(const QString &module, bool functionsOnly) = 0;
    virtual ObjectFileInterface *objectFile(const QString &module) = 0;
    virtual void clearProgramInformation();
    virtual QString defaultTriggerType();
    virtual QStringList breakpointTriggerTypes();
    virtual QStringList breakpointActions();
    virtual QStringList hardwareBreakpointNames(const QString &action);
    virtual DebuggerBreakpoint *setSourceBreakpoint(const QString &module, const Path &file, int line, int ignoreCount,
                                                    bool useHardware, bool temporary, const QString &action,
                                                    const QString &hardwareBreakpoint) = 0;
    virtual DebuggerBreakpoint *setExpressionBreakpoint(const EvaluationLocation &location, const QString &expression,
                                                        const QString &triggerType, int ignoreCount, bool useHardware,
                                                        bool temporary, const QString &action,
                                                        const QString &hardwareBreakpoint) = 0;
    virtual void deleteBreakpoint(DebuggerBreakpoint *breakpoint) = 0;
    // The breakpoint is handed back through a reference to the caller's pointer, while the bool
    // says whether there is one.
    virtual bool breakpointAtLine(const QString &module, const Path &file, int line,
                                  DebuggerBreakpoint *&breakpoint) = 0;
    virtual int pointerSize() = 0;
    virtual int registerSize();
    virtual QString programCounterName();
    virtual QString stackPointerName();
    virtual QString formatCodeAddress(std::uint32_t address) = 0;
    virtual QString formatDataAddress(std::uint32_t address) = 0;
    virtual std::uint32_t addressForLine(const QString &module, const Path &file, int line) = 0;
    virtual int lineForAddress(std::uint32_t address, QString &module, Path &file) = 0;
    // The map is returned by value, so a caller can keep it or walk it while the debugger's own
    // state changes. The breakpoints it points to are not copied.
    virtual std::map<DebuggerBreakpoint *, int> stopBreakpoints() = 0;
    virtual QString stopExceptionName() = 0;
    virtual QStringList traceSourceNames();
    virtual void setTraceSource(const QString &name);
    virtual QString traceSource();
    virtual void setTraceFilter(bool enabled, const QStringList &names);
    virtual void resetExecutionCounts();
    virtual void setExecutionCountsEnabled(bool enabled);
    virtual bool executionCountsEnabled();
    virtual std::uint64_t totalExecutionCount();
    // Opens a walk that nextExecutionCount continues. The position is not an argument of either
    // method, so the debugger has to remember it, and two interleaved walks would disturb each
    // other.
    virtual void beginExecutionCounts();
    virtual bool nextExecutionCount(std::uint32_t &address, std::uint64_t &count, int &kind, QString &instruction);
    virtual void resetTrace();
    virtual void setTraceEnabled(bool enabled);
    virtual bool traceEnabled();
    virtual int traceEntryCount(const QString &source);
    virtual void seekTrace(const QString &source, int index);
    // Takes no index, so the place in the trace has to be kept by the debugger; seekTrace is the
    // call that names one. The bool must be tested before the output arguments are used.
    virtual bool nextTraceEntry(const QString &source, std::uint32_t &address, std::uint64_t &value,
                                QString &instruction, int &kind, int &sequence);
    virtual bool canControlInterrupts();
    virtual void setInterruptsEnabled(bool enabled) = 0;
    virtual bool interruptsEnabled() = 0;
    virtual void start(const QString &entryPoint, bool stopAtEntry) = 0;
    virtual void attach();
    virtual void go() = 0;
    virtual void stop() = 0;
    virtual void stepInto(bool byInstruction) = 0;
    virtual void stepOver(bool byInstruction) = 0;
    virtual void stepOut(Frame *frame) = 0;
    virtual bool poll() = 0;
    virtual bool supportsListDisplay();
    virtual void listGlobals(Frame *frame, VariableListBuilder *builder) = 0;
    virtual void listLocals(Frame *frame, VariableListBuilder *builder) = 0;
    virtual void listParameters(Frame *frame, VariableListBuilder *builder) = 0;
    // The register readers use this to resolve a start text such as "@name". They convert the
    // result to unsigned, so a -1 would be stored as location 0xFFFFFFFF.
    virtual int registerNumber(const QString &name) = 0;
    virtual QString registerName(int number) = 0;
    virtual bool readRegister(Frame *frame, std::uint32_t number, int size, bool isRegister, std::uint64_t &value) = 0;
    // The value goes in as two 32-bit parts, whereas readRegister gives back one 64-bit number. A
    // caller that writes back what it has read must split it first.
    virtual bool writeRegister(Frame *frame, std::uint32_t number, int size, std::uint32_t low, std::uint32_t high,
                               bool isRegister) = 0;
    // The result goes to the builder for display; evaluateValue is the variant that yields a
    // single value to calculate with.
    virtual bool evaluate(const EvaluationLocation &location, const QString &text, const QString &expression,
                          VariableListBuilder *builder) = 0;
    virtual bool evaluateValue(const EvaluationLocation &location, const QString &expression, ExpressionValue &value) = 0;
    virtual void assign(const EvaluationLocation &location, const QString &expression, const ExpressionValue &value) = 0;
    virtual QStringList addressSpaceNames() = 0;
    virtual std::uint32_t validMemoryLength(int space, std::uint32_t address) = 0;
    virtual void readMemory(int space, std::uint32_t address, std::uint32_t length, int unitSize, bool unitAccess,
                            MemoryViewReceiver *receiver) = 0;
    virtual void writeMemoryValue(int space, std::uint32_t address, std::uint64_t value, int unitSize,
                                  bool unitAccess) = 0;
    // The caller owns the buffer and must give it room for length bytes. Unlike readMemory, which
    // reports to a receiver, this fills plain storage.
    virtual std::uint32_t readMemoryBlock(int space, std::uint32_t address, std::uint32_t length,
                                          std::uint8_t *buffer) = 0;
    virtual std::uint32_t writeMemoryBlock(int space, std::uint32_t address, std::uint32_t length,
                                           const std::uint8_t *bytes) = 0;
    virtual void loadProgram(const Path &file, std::uint32_t offset) = 0;
    virtual void unloadProgram(const Path &file) = 0;
    virtual QStringList exceptionNames() = 0;
    virtual QString exceptionDescription(const QString &name) = 0;
    virtual bool exceptionEnabled(const QString &name) = 0;
    virtual void setExceptionEnabled(const QString &name, bool enabled) = 0;
    virtual QStringList registerNames() = 0;
    virtual void computeCallStack() = 0;
    // The array bound is not enforced by the language: the parameter is really a pointer, so the
    // caller must see to it that 32 values are there.
    virtual void computeCallStackFromRegisters(const std::uint32_t registers[32]) = 0;
    virtual void computeCallStackFromAddress(std::uint32_t pc) = 0;
    virtual bool readProgramWord(std::uint32_t address, bool halfword, std::uint32_t &value);
    virtual void addProgramMemoryRanges(MemoryRangeList &ranges);
    // Call this before registerGroupDefaults or registerGroup. It creates the groups that those
    // two look up by name, and until then they find nothing.
    virtual QStringList registerGroupNames();
    // For an unknown group both arguments keep the values they came in with, so the caller should
    // set its own defaults first.
    virtual void registerGroupDefaults(const QString &group, bool &visible, bool &open);
    // Null for an unknown group. The list belongs to the group inside this object, so the caller
    // must not delete it or use it once the group is gone.
    virtual const RegisterList *registerGroup(const QString &group);
    // The memory map's counterpart of registerGroupNames, with the same duty to be called before
    // peripheralGroupDefaults and peripheralGroup.
    virtual QStringList peripheralGroupNames();
    virtual void peripheralGroupDefaults(const QString &group, bool &visible, bool &open);
    virtual const RegisterList *peripheralGroup(const QString &group);
    // Null when the address cannot be disassembled; the text lives until the next call.
    virtual const char *disassembleInstruction(std::uint32_t address, int &size, bool &refersToAddress,
                                               std::uint32_t &target) = 0;
    virtual bool canDereference(std::uint32_t address);
    // Address arithmetic goes through these two virtual methods so that a concrete debugger can
    // replace it; code that works with target addresses should not bypass them.
    virtual std::uint32_t subtractAddress(std::uint32_t a, std::uint32_t b);
    virtual std::uint32_t addAddress(std::uint32_t a, std::uint32_t b);
    virtual DisassemblyBlock *buildDisassemblyBlock();
    virtual void setDisassemblyWindow(std::uint32_t address);
    // Bytes of the loaded image, else of the target; unknown bytes read 0xFE.
    virtual void readProgramMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) = 0;
    virtual bool sourceLineStartingAt(std::uint32_t address, Path &file, int &line) = 0;
    virtual bool symbolAt(std::uint32_t address, QString &name) = 0;
    virtual void enableDebugIO();
    // Window call-backs.
    virtual bool disassemblyShowsLabels() = 0;
    virtual bool disassemblyShowsSource() = 0;
    virtual void displayError(const QString &message) = 0;
    virtual Path findSourceFile(const Path &file) = 0;
    virtual QString sourceLineText(const Path &file, int line) = 0;
    virtual int maximumBacktraceCalls() = 0;
    // registerGroupNames calls this again each time it gets null. Once it gets a document it keeps
    // the pointer, and the groups then refer to elements inside that document.
    virtual XMLDocument *registerDescription();
    virtual void releaseRegisterDescription(XMLDocument *document);
    // Decides which parts of the register description count for the current target. It is asked
    // separately for groups, registers and fields, so a single field can be left out of a register
    // that otherwise applies.
    virtual bool registerElementApplies(const XMLElement *element);
    // peripheralGroupNames keeps the returned pointer and builds groups that refer to its
    // elements, so the map must not be released while those groups exist.
    virtual MemoryMap *memoryMap();
    virtual void releaseMemoryMap(MemoryMap *map);
    virtual int tlsBase();
    virtual void debuggerHookA(int a, int b, int c);
    virtual void debuggerHookB(int a, int b, int c);
    virtual void debuggerHookC(int a, int b, int c);
    virtual int debuggerHookD(int a);

    // The breakpoints a debug start sets for itself: where start-up is complete, and where the
    // user first wants to stop. The debugger owns them; designating one takes it out of the
    // user's enabled breakpoints.
    void setStartupCompletionBreakpoint(DebuggerBreakpoint *breakpoint);
    void setInitialBreakpoint(DebuggerBreakpoint *breakpoint);
    DebuggerBreakpoint *startupCompletionBreakpoint() const { return m_startupCompletionBreakpoint; }
    DebuggerBreakpoint *initialBreakpoint() const { return m_initialBreakpoint; }
    // After a stop: true when it was at the start-up completion breakpoint alone, which is then
    // deleted (and forgotten as the initial breakpoint too when it is that one).
    bool checkStartupCompletion();

    // The disassembly window [begin, end).
    std::uint32_t disassemblyBegin() const { return m_windowBegin; }
    // The end is exclusive: with begin 0x1000 and end 0x1100, address 0x10FF lies in the window
    // and 0x1100 does not. Both start at 0, which is an empty window.
    std::uint32_t disassemblyEnd() const { return m_windowEnd; }
    // A reference to the live vector, not a copy. Iterators and block pointers taken from it
    // become invalid once the blocks are replaced or cleared.
    const std::vector<std::unique_ptr<DisassemblyBlock>> &disassemblyBlocks() const { return m_blocks; }

protected:
    // Whether the code cache holds the whole range.
    bool codeCacheHolds(std::uint32_t address, std::uint32_t length) const;
    // Reads the range into the cache unless the cache holds it already.
    void fillCodeCache(std::uint32_t address, std::uint32_t length);
    // This overload takes the bytes from the caller, who must supply length of them; the one above
    // has to fetch them itself.
    void fillCodeCache(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes);
    const std::uint8_t *codeCacheAt(std::uint32_t address) const;

    // Cleared with the program information; the concrete debugger's own.
    std::uint32_t m_programWord = 0;

private:
    // The result points at a block that m_blocks owns. The method is const, yet the block it
    // returns can be changed.
    DisassemblyBlock *blockContaining(std::uint32_t address) const;
    DisassemblyBlock *windowBlock() const;
    RegisterGroup *findRegisterGroup(const QString &name) const;
    PeripheralGroup *findPeripheralGroup(const QString &name) const;
    // Builds a new list on each call and never returns null. Only registerGroup calls it among the
    // register methods, storing the list in the group so that the work is done once.
    std::unique_ptr<RegisterList> readRegisterGroup(const RegisterGroup &group);
    std::unique_ptr<RegisterList> readPeripheralGroup(const PeripheralGroup &group);

    // The buffer, its length and its target address describe one range and have to change
    // together. A length of 0, as at the start, means that nothing is cached.
    std::unique_ptr<std::uint8_t[]> m_codeCache;
    std::uint32_t m_codeCacheLength = 0;
    std::uint32_t m_codeCacheAddress = 0;
    // Both breakpoint pointers may name the same breakpoint. Whoever deletes it must then clear
    // both, or the second is left dangling.
    DebuggerBreakpoint *m_startupCompletionBreakpoint = nullptr;
    DebuggerBreakpoint *m_initialBreakpoint = nullptr;
    std::uint32_t m_windowBegin = 0;
    std::uint32_t m_windowEnd = 0;
    // Blocks are held by pointer, so a block stays at its address when the vector grows.
    std::vector<std::unique_ptr<DisassemblyBlock>> m_blocks;
    // Null until a description has been obtained; registerGroupNames takes a non-null value as the
    // sign that the groups are built. Resetting it without clearing the groups would add them a
    // second time.
    XMLDocument *m_registerDescription = nullptr;
    bool m_registerDescriptionRead = false;
    // The groups hold pointers into m_registerDescription, so clear them no later than the
    // document is released.
    std::vector<std::unique_ptr<RegisterGroup>> m_registerGroups;
    QStringList m_registerGroupNames;
    // Has the same double role as m_registerDescription: it keeps the map reachable and marks the
    // peripheral groups as collected.
    MemoryMap *m_memoryMap = nullptr;
    // Holds one entry per group name, even if the map has several elements of that name, because
    // peripheralGroupNames merges them.
    std::vector<std::unique_ptr<PeripheralGroup>> m_peripheralGroups;
    QStringList m_peripheralGroupNames;
};

#pragma once

#include "zezar/ZEZARCodeCache.h"
#include "zezar/ZEZARDecode.h"
#include "zezar/ZEZARMachineTimer.h"
#include "zezar/ZEZARMemoryAccess.h"

#include <cstdint>

class StandardARMSimulatorMemoryImpl;
class ZEZARTargetState;

// The simulated hart: an RV32IMAFDC core in machine mode that executes on a target state's
// registers and a simulator memory. Each address is decoded once (the code cache); a step
// runs one decoded instruction, then advances the counters, the machine timer, the trace and
// the execution counts, and takes a pending interrupt. The counters (mcycle, minstret, mtime,
// the cycle counter) follow the instruction count, so a step only counts instructions; the
// CSR cells get their values whenever a step or a run ends.
class ZEZARSimulatorCore final : public ZEZARDecode, private ZEZARMemoryWatcher
{
public:
    static constexpr int burstLength = 5000;

    explicit ZEZARSimulatorCore(ZEZARTargetState &state);
    ~ZEZARSimulatorCore();
    ZEZARSimulatorCore(const ZEZARSimulatorCore &) = delete;
    ZEZARSimulatorCore &operator=(const ZEZARSimulatorCore &) = delete;

    // The memory to run on (not owned; null detaches) and where mtime and mtimecmp lie in it.
    void attachMemory(StandardARMSimulatorMemoryImpl *memory, std::uint32_t timerAddress,
                      std::uint32_t comparatorAddress);
    bool hasMemory() const;

    // One instruction, whatever the breakpoints say.
    void step();
    // Up to count instructions; stops after one that stopped the hart or at a breakpoint.
    // Answers whether the hart is stopped.
    bool run(int count);
    bool isStopped() const { return stopped; }
    void go() { stopped = false; }
    void stop() { halt(); }
    // Clears the registers, the writable memory and mtime; halt leaves the hart stopped.
    void reset(bool halt);

    bool cycleCounterRunning() const;
    void setCycleCounter(bool run, bool zero);
    std::uint32_t cycleCount() const;

    // CSRs as the program sees them: fflags, frm and fcsr share one word.
    std::uint32_t readCsr(std::uint32_t number) const;
    void writeCsr(std::uint32_t number, std::uint32_t value);

    // Target memory from outside (downloads, the debugger's views).
    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data);
    // False when a byte is unmapped; such bytes read as 0.
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer);

    ZEZAR_DECODE_HANDLERS(ZEZAR_OVERRIDE_HANDLER)

private:
    static constexpr int timerRange = 0;
    static constexpr int comparatorRange = 1;

    bool execute(ZEZARCodeCache::Page *&page);
    template <bool withBreakpoints>
    void runBurst();
    void afterInstruction();
    // Has the step look at timer, interrupts and stops after the current instruction.
    void raiseEvent() { eventAt = 0; }
    void halt()
    {
        stopped = true;
        raiseEvent();
    }
    void loadCounters();
    void storeCounters();
    void beforeRead(int range) override;
    void afterWrite(int range) override;
    const ZEZARDecodedInstruction *fetch(std::uint32_t pc, ZEZARCodeCache::Page *&page);
    const ZEZARDecodedInstruction *fetchSlow(std::uint32_t pc);
    bool decodeAt(std::uint32_t pc, const std::uint8_t *bytes, ZEZARDecodedInstruction &instruction);
    void resolveTimer();
    void takeInterrupt(std::uint32_t pending);
    // Enters machine mode's trap handler and answers its address.
    std::uint32_t enterTrapVector(std::uint32_t cause, std::uint32_t returnAddress, std::uint32_t value,
                                  bool interrupt);
    void takeTrap(std::uint32_t cause);
    void illegalInstruction();

    std::uint32_t reg(std::uint32_t n) const;
    void setReg(std::uint32_t n, std::uint32_t value);
    void jumpTo(std::uint32_t target);
    void branchIf(bool taken, std::int32_t offset);
    void storeWord(std::uint32_t address, std::uint32_t value);
    template <typename T>
    void loadInto(std::uint32_t rd, std::uint32_t address);
    template <typename T>
    [[gnu::noinline]] void loadIntoSlow(std::uint32_t rd, std::uint32_t address);
    template <typename T>
    void storeFrom(std::uint32_t address, T value);
    template <typename T>
    [[gnu::noinline]] void storeFromSlow(std::uint32_t address, T value);
    template <typename Operation>
    void atomic(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, Operation operation);

    // Floating point.
    bool floatEnabled();
    void markFloatDirty();
    int roundingMode(std::uint32_t rm);
    float readSingle(std::uint32_t n) const;
    double readDoubleValue(std::uint32_t n) const;
    void writeSingle(std::uint32_t n, float value);
    void writeDoubleValue(std::uint32_t n, double value);
    void accrue(std::uint32_t flags);
    template <typename Operation>
    void arithmetic(std::uint32_t rd, std::uint32_t rm, std::uint32_t single, Operation operation);
    void fused(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t rs3,
               std::uint32_t single, bool negateProduct, bool negateAddend);
    void convertToWord(std::uint32_t rd, std::uint32_t rm, double value, bool isNan, std::uint32_t isUnsigned);

    ZEZARTargetState &s;
    ZEZARCodeCache code;
    ZEZARMemoryAccess bus;
    ZEZARMachineTimer timer;
    std::uint32_t timerAddress = 0;
    std::uint32_t comparatorAddress = 0;
    // The instruction count at which MTIP next changes, and whether mtime or mtimecmp moved.
    std::uint64_t timerDeadline = 0;
    bool timerChanged = true;
    // The instruction count after which afterInstruction must look (0: after this one), and
    // where the current run ends.
    std::uint64_t eventAt = 0;
    std::uint64_t burstEnd = 0;
    bool stopped = true;
    // mcycle = cycleOffset + the instruction count.
    std::uint64_t cycleOffset = 0;
    bool cycleCounterOn = false;
    std::uint32_t cycleCounterValue = 0;
    std::uint64_t cycleCounterMark = 0;
    // The address of the instruction being executed.
    std::uint32_t currentPc = 0;
    // Where an instruction that cannot be kept in the code cache is decoded, and the page
    // that counts the instruction fetchSlow found.
    ZEZARDecodedInstruction scratch;
    ZEZARCodeCache::Page *fetchedPage = nullptr;
};

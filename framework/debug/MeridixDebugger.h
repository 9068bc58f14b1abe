#pragma once

#include "debug/SymbolicDebuggerInterface.h"

class TargetIOServer;
class TargetInterface;
class TargetMemoryInterface;

// The product's debuggers over a connected target interface: memory views, frame buffers and
// exports read and write target memory through the target's memory side.
class MeridixDebugger : public SymbolicDebuggerInterface
{
public:
    MeridixDebugger(TargetInterface *targetInterface, TargetIOServer *targetIOServer);
    ~MeridixDebugger() override;

    // The memory of an address space; none without a target.
    virtual TargetMemoryInterface *targetMemoryInterface(int space) = 0;

    std::uint32_t validMemoryLength(int space, std::uint32_t address) override;
    void readMemory(int space, std::uint32_t address, std::uint32_t length, int unitSize, bool unitAccess,
                    MemoryViewReceiver *receiver) override;
    void writeMemoryValue(int space, std::uint32_t address, std::uint64_t value, int unitSize,
                          bool unitAccess) override;
    std::uint32_t readMemoryBlock(int space, std::uint32_t address, std::uint32_t length,
                                  std::uint8_t *buffer) override;
    std::uint32_t writeMemoryBlock(int space, std::uint32_t address, std::uint32_t length,
                                   const std::uint8_t *bytes) override;

    TargetInterface *targetInterface() const { return m_targetInterface; }
    TargetIOServer *targetIOServer() const { return m_targetIOServer; }

private:
    TargetInterface *m_targetInterface = nullptr;
    TargetIOServer *m_targetIOServer = nullptr;
};

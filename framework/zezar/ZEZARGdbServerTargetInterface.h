#pragma once

#include "zezar/ZEZARHardwareTargetInterface.h"

#include <memory>
#include <vector>

class GdbServerClientLink;
class GdbServerTargetInterfaceImpl;
struct GdbServerBreakpoint;

// The RISC-V target behind a GDB server. The register copy (pc, x0-x31) travels in the
// general-register packets; breakpoints are in the target only while it runs, and a run from
// a breakpoint address first steps off it.
class ZEZARGdbServerTargetInterface : public ZEZARHardwareTargetInterface
{
public:
    static constexpr std::uint32_t gdbServerCapabilities = 0x53F;
    // x0-x31, the pc and one further word.
    static constexpr int generalRegisterBytes = 34 * 4;
    // Polls (100 ms apart) a breakpoint change waits for the target to halt.
    static constexpr int haltPolls = 11;

    explicit ZEZARGdbServerTargetInterface(ProjectTargetInterfaceHelperFunctions *callbacks);
    ~ZEZARGdbServerTargetInterface() override;

    QString connectionText() override;
    void connect(const QString &connection, bool flag) override;
    void disconnect() override;
    bool isConnected() override;
    bool isStopped() override;
    void go() override;
    void goFrom(bool useAddress, std::uint32_t address) override;
    void step() override;
    void stop() override;
    void removeAllBreakpoints() override;
    void beginAccessHook() override;
    void endAccessHook() override;
    void hardwareReset() override;

    std::uint32_t readRegisters(std::uint32_t number) override;
    void writeRegisters(std::uint32_t number, std::uint32_t value) override;
    std::uint32_t setBreakpoint(std::uint32_t address, int kind) override;
    void clearBreakpoint(std::uint32_t handle, int kind) override;

    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes) override;
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override;
    void eraseRange(std::uint32_t address, std::uint32_t length, std::uint32_t *erasedStart,
                    std::uint32_t *erasedLength) override;
    // Both bases name this: the target's logged erase of all memory, which calls the memory
    // side's, which erases the server's flash regions.
    void eraseAll() override;

    GdbServerTargetInterfaceImpl &implementation() const { return *m_impl; }

private:
    GdbServerClientLink &link() const;
    void writeGeneralRegisters();
    void readGeneralRegisters();
    void sendBreakpoints(bool insert);
    // The halt around a breakpoint change of a running target, nested.
    void enterBreakpointChange();
    void leaveBreakpointChange();

    std::unique_ptr<GdbServerTargetInterfaceImpl> m_impl;
    // Handle n is entry n - 1; a cleared handle leaves an empty entry for reuse.
    std::vector<GdbServerBreakpoint *> m_handles;
    int m_haltNesting = 0;
    bool m_erasingAll = false;
    bool m_wasStopped = false;
};

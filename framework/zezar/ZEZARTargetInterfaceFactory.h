#pragma once

#include "debug/TargetInterfaceFactory.h"

#include <memory>

class ZEZARGdbServerTargetInterface;
class ZEZARSimulator;
class ZEZARTorvikTargetInterface;

// The three RISC-V targets, made once with the factory and handed out by connection name:
// "Simulator" or "sim", "GDB Server" and "Torvik" (exact, case included).
class ZEZARTargetInterfaceFactory : public TargetInterfaceFactory
{
public:
    explicit ZEZARTargetInterfaceFactory(ProjectTargetInterfaceHelperFunctions *callbacks);
    ~ZEZARTargetInterfaceFactory() override;

    TargetInterface *create(const char *name) override;

    ZEZARSimulator *simulator() const { return m_simulator.get(); }
    ZEZARGdbServerTargetInterface *gdbServer() const { return m_gdbServer.get(); }
    ZEZARTorvikTargetInterface *probe() const { return m_probe.get(); }

private:
    std::unique_ptr<ZEZARSimulator> m_simulator;
    std::unique_ptr<ZEZARGdbServerTargetInterface> m_gdbServer;
    std::unique_ptr<ZEZARTorvikTargetInterface> m_probe;
};

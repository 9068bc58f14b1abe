/*
 * A lookup by name hands out a plain pointer to an object the factory keeps owning, so repeated
 * requests for one name share the same target and its state, and callers must not delete it or use
 * it after the factory is gone.
 */
#include "zezar/ZEZARTargetInterfaceFactory.h"

#include "zezar/ZEZARGdbServerTargetInterface.h"
#include "zezar/ZEZARSimulator.h"
#include "zezar/ZEZARTorvikTargetInterface.h"

#include <cstring>

ZEZARTargetInterfaceFactory::ZEZARTargetInterfaceFactory(ProjectTargetInterfaceHelperFunctions *callbacks)
    : TargetInterfaceFactory(callbacks)
    , m_simulator(std::make_unique<ZEZARSimulator>(callbacks))
    , m_gdbServer(std::make_unique<ZEZARGdbServerTargetInterface>(callbacks))
    , m_probe(std::make_unique<ZEZARTorvikTargetInterface>(callbacks))
{
    m_simulator->setName(QStringLiteral("Simulator"));
    m_gdbServer->setName(QStringLiteral("GDB Server"));
    addEntry(TargetInterfaceEntry{"sim", "sim", "sim", true});
}

// Defaulted here because destroying the unique_ptr members needs the complete target types, which
// the header just declares.
ZEZARTargetInterfaceFactory::~ZEZARTargetInterfaceFactory() = default;

TargetInterface *ZEZARTargetInterfaceFactory::create(const char *name)
{
    // strcmp needs a valid string, so null is answered like an unknown name.
    if (!name)
        return nullptr;
    if (std::strcmp(name, "Simulator") == 0 || std::strcmp(name, "sim") == 0)
        return m_simulator.get();
    if (std::strcmp(name, "GDB Server") == 0)
        return m_gdbServer.get();
    if (std::strcmp(name, "Torvik") == 0)
        return m_probe.get();
    return nullptr;
}

#pragma once

#include "zezar/MeridixZEZARDebugger.h"

#include <functional>
#include <memory>

class ElfDwarfFiles;
class Loader;
class MemoryMap;
class TessLoadProjectTargetInterfaceHelperFunctions;

// The RISC-V debugger on the console: labels and source lines in listings follow the Debug
// object's switches, source text comes from the Debug object's line cache, errors the debugger
// would show in a window are dropped, and register descriptions come from the installation.
class TessLoadZEZARDebugger : public MeridixZEZARDebugger
{
public:
    TessLoadZEZARDebugger(ZEZARTargetInterface *target, TargetIOServer *server, ElfDwarfFiles *files, Loader &loader,
                          TessLoadProjectTargetInterfaceHelperFunctions &services);
    ~TessLoadZEZARDebugger() override;

    bool disassemblyShowsLabels() override;
    bool disassemblyShowsSource() override;
    void displayError(const QString &) override {}
    Path findSourceFile(const Path &file) override { return file; }
    QString sourceLineText(const Path &file, int line) override;
    int maximumBacktraceCalls() override { return 100; }
    XMLDocument *registerDescription() override;
    void releaseRegisterDescription(XMLDocument *document) override;
    bool registerElementApplies(const XMLElement *element) override;
    MemoryMap *memoryMap() override;
    void releaseMemoryMap(MemoryMap *) override {}

    // An element with a "property" attribute applies when that project property has one of
    // the values its "value" attribute lists (comma-separated); one without always applies.
    static bool elementApplies(const XMLElement &element,
                               const std::function<QString(const QString &)> &projectProperty);

private:
    Loader &m_loader;
    TessLoadProjectTargetInterfaceHelperFunctions &m_services;
    // The map the services made, kept while the debugger uses it.
    std::shared_ptr<MemoryMap> m_memoryMap;
};

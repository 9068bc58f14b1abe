/*
 * Answers the questions the debugger base class asks, using the console's loader and services.
 * Listing switches and source text come from the loader, project properties and the memory map
 * from the services. Both are held by reference and must outlive the debugger.
 */
#include "TessLoadZEZARDebugger.h"

#include "Loader.h"
#include "TessLoadProjectTargetInterfaceHelperFunctions.h"

#include "base/Directories.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "project/MemoryMap.h"

TessLoadZEZARDebugger::TessLoadZEZARDebugger(ZEZARTargetInterface *target, TargetIOServer *server,
                                             ElfDwarfFiles *files, Loader &loader,
                                             TessLoadProjectTargetInterfaceHelperFunctions &services)
    : MeridixZEZARDebugger(target, server, files)
    , m_loader(loader)
    , m_services(services)
{
}

TessLoadZEZARDebugger::~TessLoadZEZARDebugger() = default;

bool TessLoadZEZARDebugger::disassemblyShowsLabels()
{
    return m_loader.showLabels();
}

bool TessLoadZEZARDebugger::disassemblyShowsSource()
{
    return m_loader.showSource();
}

QString TessLoadZEZARDebugger::sourceLineText(const Path &file, int line)
{
    return m_loader.sourceLine(file, line);
}

XMLDocument *TessLoadZEZARDebugger::registerDescription()
{
    // The unique_ptr frees the document if reading fails; on success ownership passes to the
    // caller, who gives it back through releaseRegisterDescription.
    auto document = std::make_unique<XMLDocument>(false);
    if (!document->readFile(installationDirectory() + QStringLiteral("/targets/cpu_registers.xml")))
        return nullptr;
    return document.release();
}

void TessLoadZEZARDebugger::releaseRegisterDescription(XMLDocument *document)
{
    delete document;
}

bool TessLoadZEZARDebugger::registerElementApplies(const XMLElement *element)
{
    if (!element)
        return true;
    return elementApplies(*element, [this](const QString &name) {
        return m_services.projectPropertyText(name, true, m_services.configuration());
    });
}

bool TessLoadZEZARDebugger::elementApplies(const XMLElement &element,
                                           const std::function<QString(const QString &)> &projectProperty)
{
    if (!element.attribute("property"))
        return true;
    // Values are compared whole and untrimmed: "a,,b" lists "a" and "b", while "a, b" lists "a"
    // and " b".
    const QStringList values = element.attributeText("value").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return values.contains(projectProperty(element.attributeText("property")));
}

MemoryMap *TessLoadZEZARDebugger::memoryMap()
{
    // The map is fetched on first use and then reused. The shared pointer keeps it alive, which is
    // why releaseMemoryMap has nothing to do; a null map is asked for again next time.
    if (!m_memoryMap)
        m_memoryMap = m_services.memoryMap();
    return m_memoryMap.get();
}

/*
 * Keeps the list of loaded programs and picks the one that answers for a module, an address or a
 * symbol. The newest program is at the front, and the lookups scan from there, so it wins when
 * several match. loadProgram() and unloadProgram() keep one open use of a file per list entry,
 * pairing openElfFile() with closeElfFile(). Object file interfaces are made on demand by
 * objectFile() and kept in a second list.
 */
#include "debug/ElfDwarfDebugger.h"

#include "debug/DwarfFile.h"
#include "debug/ElfDwarfDebuggerDwarfExpressionEvaluator.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfDwarfObjectFileInterface.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"

#include <algorithm>

ElfDwarfDebugger::ElfDwarfDebugger(TargetInterface *targetInterface, TargetIOServer *targetIOServer,
                                   bool acceptGlobalCode)
    : MeridixDebugger(targetInterface, targetIOServer)
    , m_acceptGlobalCode(acceptGlobalCode)
{
}

ElfDwarfDebugger::~ElfDwarfDebugger() = default;

ElfDwarfFile *ElfDwarfDebugger::programFile(const QString &module) const
{
    if (module.isEmpty())
        return m_programs.empty() ? nullptr : m_programs.front();
    const Path wanted(module);
    for (ElfDwarfFile *program : m_programs) {
        if (program->path() == wanted)
            return program;
    }
    return nullptr;
}

ElfDwarfFile *ElfDwarfDebugger::programAt(std::uint32_t address) const
{
    for (ElfDwarfFile *program : m_programs) {
        if (program->elfFile() && program->elfFile()->segmentAt(address))
            return program;
    }
    // When no segment holds the address, a sole program still answers for it; with several loaded
    // the choice would be arbitrary, so there is none.
    return m_programs.size() == 1 ? m_programs.front() : nullptr;
}

ElfSymbol *ElfDwarfDebugger::findSymbolInPrograms(const QString &module, const QString &name,
                                                 ElfDwarfFile *&program) const
{
    for (ElfDwarfFile *candidate : m_programs) {
        ElfSymbol *symbol = candidate->elfFile() ? candidate->elfFile()->findSymbol(name) : nullptr;
        // program is written only on a match, so it keeps its old value when null is returned.
        if (symbol && (module.isEmpty() || Path(module) == candidate->path())) {
            program = candidate;
            return symbol;
        }
    }
    return nullptr;
}

void ElfDwarfDebugger::loadProgram(const Path &path, std::uint32_t offset)
{
    ElfDwarfFile *file = openElfFile(path, offset);
    if (!file)
        return;
    // The open returned a file that is already listed. The extra use is given back at once, and
    // the file keeps its place in the list.
    if (std::find(m_programs.begin(), m_programs.end(), file) != m_programs.end()) {
        closeElfFile(file);
        return;
    }
    const auto older = std::find_if(m_programs.begin(), m_programs.end(),
                                    [&path](const ElfDwarfFile *program) { return program->path() == path; });
    // Same path but another file object: the old entry leaves the list before it is closed, so the
    // list never holds a closed file.
    if (older != m_programs.end()) {
        ElfDwarfFile *replaced = *older;
        m_programs.erase(older);
        closeElfFile(replaced);
    }
    m_programs.insert(m_programs.begin(), file);
}

void ElfDwarfDebugger::unloadProgram(const Path &path)
{
    if (path.isEmpty()) {
        // The lists are emptied before anything is released, so a callback made meanwhile sees no
        // entry that is going away. Interfaces go before the programs they refer to.
        const std::vector<ElfDwarfObjectFileInterface *> objects = std::move(m_objectFiles);
        m_objectFiles.clear();
        for (ElfDwarfObjectFileInterface *object : objects)
            releaseObjectFileInterface(object);
        const std::vector<ElfDwarfFile *> programs = std::move(m_programs);
        m_programs.clear();
        for (ElfDwarfFile *program : programs)
            closeElfFile(program);
        return;
    }
    const auto found = std::find_if(m_programs.begin(), m_programs.end(),
                                    [&path](const ElfDwarfFile *program) { return program->path() == path; });
    if (found == m_programs.end())
        return;
    ElfDwarfFile *program = *found;
    m_programs.erase(found);
    closeElfFile(program);
}

ObjectFileInterface *ElfDwarfDebugger::objectFile(const QString &module)
{
    ElfDwarfFile *file = programFile(module);
    if (!file)
        return nullptr;
    for (ElfDwarfObjectFileInterface *object : m_objectFiles) {
        if (object->program() == file)
            return object;
    }
    ElfDwarfObjectFileInterface *object = createObjectFileInterface(file);
    // A failed creation is not remembered, so the next request tries again.
    if (object)
        m_objectFiles.push_back(object);
    return object;
}

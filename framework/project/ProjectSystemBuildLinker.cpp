// The linker's files of a project: linker script, memory map and section placement, the memory
// segments, register definitions and the defines of its property groups.
#include "project/ProjectSystem.h"

#include "base/TextFormatting.h"
#include "debug/MemoryRangeList.h"
#include "project/MemoryMap.h"
#include "project/ProjectKeys.h"
#include "project/PropertyValueGroupFile.h"
#include "properties/PropertyValueGroupClass.h"

#include <QFileInfo>

#include <cstdint>

namespace {

using ProjectKeys::commonConfiguration;

// A directory is refused. A relative name is looked up from the working directory of the process,
// which is why the callers try the project directory afterwards.
bool isFilePath(const QString &name)
{
    return !name.isEmpty() && QFileInfo(name).isFile();
}

// Turns the access of a segment into the number stored with its range. 0 stands for a segment that
// is none of the three, and memorySegments uses the same 0 and 1 for entries given as text.
int accessCode(const MemoryMapElement *segment)
{
    if (segment->accessIsReadOnly())
        return 1;
    if (segment->accessIsWriteOnly())
        return 2;
    if (segment->accessIsNone())
        return 3;
    return 0;
}

// A range of size 0 holds nothing, and one that runs past the address space is no range.
bool addRange(MemoryRangeList &ranges, std::uint32_t start, std::uint32_t size, int access, const QString &name)
{
    // The sum is made in 64 bits because it would wrap in 32. Start 0xFFFFF000 with size 0x1000
    // ends exactly at the top and is accepted; size 0x1001 is refused.
    if (size == 0 || std::uint64_t(start) + size > (std::uint64_t(1) << 32))
        return false;
    // The end is inclusive: start 0x1000 with size 0x100 gives 0x1000 to 0x10FF.
    ranges.add(start, start + (size - 1), access, false, name.toUtf8().constData());
    return true;
}

} // namespace

// Finds the script if the project is forced to use one or has it switched on. When neither holds,
// fileName is left as the caller passed it; after a failed search it holds the last path tried.
bool ProjectSystem::linkerScriptFileName(ProjectElement *node, const QString &configuration, QString &fileName)
{
    if (!forcesLinkerScriptFile(node, configuration)
        && buildPropertyValue(node, QStringLiteral("link_use_linker_script_file"), configuration)
            != QLatin1String("Yes"))
        return false;
    fileName = expandedPropertyValue(node, QStringLiteral("link_linker_script_file"), configuration);
    if (isFilePath(fileName))
        return true;
    if (fileName.isEmpty())
        return false;
    // The name as given did not lead to a file, so it is tried below the project directory.
    fileName = projectDirectory(projectOf(node)) + QLatin1Char('/') + fileName;
    return isFilePath(fileName);
}

namespace {

// Shared by the memory map and the section placement. Here an unset property clears fileName,
// while a file that is not found leaves the last path tried, so a caller can tell the two failures
// apart.
bool resolveProjectFile(ProjectSystem &system, ProjectElement *node, const QString &configuration,
                        const QString &propertyName, QString &fileName)
{
    const QString name = system.buildPropertyValue(node, propertyName, configuration);
    if (name.isEmpty()) {
        fileName.clear();
        return false;
    }
    // Macros are expanded before the name is tested, since they may supply the directory.
    fileName = system.expandMacros(node, name, configuration);
    if (isFilePath(fileName))
        return true;
    fileName = system.projectDirectory(system.projectOf(node)) + QLatin1Char('/') + fileName;
    return isFilePath(fileName);
}

} // namespace

bool ProjectSystem::memoryMapFileName(ProjectElement *node, const QString &configuration, QString &fileName)
{
    return resolveProjectFile(*this, node, configuration, QStringLiteral("linker_memory_map_file"), fileName);
}

bool ProjectSystem::sectionPlacementFileName(ProjectElement *node, const QString &configuration, QString &fileName)
{
    return resolveProjectFile(*this, node, configuration, QStringLiteral("linker_section_placement_file"), fileName);
}

// Returns null when no file is named or found, which memorySegments takes as the sign to read the
// segments from a property instead.
std::shared_ptr<MemoryMap> ProjectSystem::loadMemoryMap(ProjectElement *node, const QString &configuration)
{
    QString fileName;
    if (!memoryMapFileName(node, configuration, fileName))
        return nullptr;
    const QString macros = buildPropertyValue(node, QStringLiteral("linker_memory_map_macros"), configuration);
    return memoryMap(Path(fileName), macros, true);
}

// Fills the ranges from the memory map file if there is one, otherwise from a list in a property.
// The two sources are not mixed: once a map is loaded, the property is not read.
bool ProjectSystem::memorySegments(ProjectElement *node, const QString &configuration, MemoryRangeList &ranges)
{
    if (const std::shared_ptr<MemoryMap> map = loadMemoryMap(node, configuration)) {
        // The result of addRange is ignored, so an empty or overlong segment is left out and the
        // others are kept.
        for (const MemoryMapElement *segment : map->segments(true))
            addRange(ranges, segment->start(), segment->size(), accessCode(segment), segment->name());
        return true;
    }
    const QString text = expandedPropertyValue(node, QStringLiteral("linker_section_placements_segments"),
                                               configuration);
    const QStringList entries = splitSemicolonList(text, false);
    // The entries are added from last to first, so the ranges arrive in the reverse order of the
    // text.
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        const QStringList words = entry->split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // An entry is name, access, start and size. "FLASH RX 0x08000000 0x00100000" becomes the
        // read-only range 0x08000000 to 0x080FFFFF; an entry with another number of words is
        // skipped.
        if (words.size() != 4)
            continue;
        bool startValid = false;
        bool sizeValid = false;
        // Base 0 lets the prefix decide: 0x means hexadecimal, a leading 0 octal, anything else
        // decimal.
        const std::uint32_t start = words[2].toUInt(&startValid, 0);
        const std::uint32_t size = words[3].toUInt(&sizeValid, 0);
        if (!startValid || !sizeValid)
            continue;
        // Only "R" and "RX" are read-only; every other access word is stored as 0.
        const bool readOnly = words[1] == QLatin1String("R") || words[1] == QLatin1String("RX");
        addRange(ranges, start, size, readOnly ? 1 : 0, words[0]);
    }
    // Tells whether the list had entries, not whether any of them gave a range.
    return !entries.isEmpty();
}

// Null means that no definition file is set. The expanded name is passed on as it is, without the
// search in the project directory that the linker files get.
std::shared_ptr<MemoryMap> ProjectSystem::registerDefinitions(ProjectElement *node, const QString &configuration)
{
    const QString fileName = expandedPropertyValue(node, QStringLiteral("debug_register_definition_file"),
                                                   configuration);
    if (fileName.isEmpty())
        return nullptr;
    return memoryMap(Path(fileName), QString(), false);
}

// Applies the choices of the group file to the node, then drops the node's own reference to that
// file. Both steps work on the common configuration, and without a group file nothing is changed.
void ProjectSystem::flattenPropertyGroups(ProjectElement *node)
{
    PropertyValueGroupFile *file = propertyGroupFile(node, commonConfiguration);
    if (!file)
        return;
    file->applyChoices(node, commonConfiguration);
    removeLocalProperty(node, generalProperty(PropertyGroupsFilePath)->name(), commonConfiguration);
}

// Adds the defines of the chosen property groups to the list; without a group file the list stays
// as it was.
void ProjectSystem::appendPropertyGroupDefines(ProjectElement *node, const QString &configuration,
                                               QStringList &list, bool withTarget)
{
    PropertyValueGroupFile *file = propertyGroupFile(node, configuration);
    if (!file)
        return;
    if (withTarget) {
        // The define for the processor comes before those of the file, and is left out if the file
        // has no group named "Target".
        if (PropertyValueGroupClass *target = file->findGroup(QStringLiteral("Target"))) {
            list.append(QStringLiteral("-D__TARGET_PROCESSOR=")
                        + propertyGroupValue(node, configuration, target));
        }
    }
    file->cdefines(node, configuration, list);
}

/*
 * Answers questions about the current project and configuration: property texts, macro expansion,
 * the target script, memory segments and display texts. The project lookups share m_project and
 * m_configuration and give empty answers while no project is set. Memory segments come from the
 * memory map file if there is one, otherwise from a text property parsed here. Properties are
 * declared to and withdrawn from two registries, the project system and the standard project
 * system. The last method swaps text with a terminal through one buffer.
 */
#include "debug/ProjectTargetInterfaceHelperFunctions.h"

#include "base/Path.h"
#include "base/TextFormatting.h"
#include "base/XMLUtilities.h"
#include "debug/MemoryRangeList.h"
#include "debug/TargetIOServerTerminalInterface.h"
#include "project/MemoryMap.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupValue.h"
#include "project/StandardProjectSystem.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

QString expandWith(const QMap<QString, QString> &table, const QString &text, bool useGlobal, bool useSystem)
{
    const PropertyClassList *list = PropertyClassList::global();
    // Without a global list, an empty one still expands the names in the table, with global and
    // system macros switched off.
    if (!list) {
        PropertyClassList empty;
        return empty.expandMacros(table, text, false, false);
    }
    return list->expandMacros(table, text, useGlobal, useSystem);
}

// The access of a segment from its access text ("ReadOnly", "Read/Write", "RX", "RWX", ...).
std::int32_t accessOf(const QString &text)
{
    const QString lower = text.toLower();
    // A leading r without any w means read-only, so "RX" matches, while "Read/Write" and "RWX"
    // contain a w and fall through. Unknown or empty texts end as read/write.
    if (lower == QLatin1String("readonly") || lower == QLatin1String("read only")
        || (lower.startsWith(QLatin1Char('r')) && !lower.contains(QLatin1Char('w'))))
        return MemoryRange::ReadOnly;
    if (lower == QLatin1String("writeonly") || lower == QLatin1String("write only"))
        return MemoryRange::WriteOnly;
    return MemoryRange::ReadWrite;
}

// One segment written NAME ACCESS START SIZE; false for a malformed or empty one.
bool addSegmentText(MemoryRangeList &ranges, const QString &text)
{
    // Runs of blanks and tabs fold into one space, so columns may be padded freely. A name with a
    // space in it makes five words and is refused.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 4)
        return false;
    bool startOk = false;
    bool sizeOk = false;
    // Base 0 takes the C prefixes: 0x for hexadecimal and a leading 0 for octal.
    const quint64 start = words[2].toULongLong(&startOk, 0);
    const quint64 size = words[3].toULongLong(&sizeOk, 0);
    // Size 0 is refused because the last address is start + size - 1. Start 0xFFFFF000 with size
    // 0x1000 ends at 0xFFFFFFFF and passes; with size 0x1001 it does not.
    if (!startOk || !sizeOk || size == 0 || start + size - 1 > 0xFFFFFFFFu)
        return false;
    // Merging is off so that adjoining segments keep their own entries and names.
    ranges.add(std::uint32_t(start), std::uint32_t(start + size - 1), accessOf(words[1]), false,
               words[0].toUtf8().constData());
    return true;
}

} // namespace

TargetInterfaceHelperFunctions::~TargetInterfaceHelperFunctions() = default;

ProjectTargetInterfaceHelperFunctions::ProjectTargetInterfaceHelperFunctions() = default;

ProjectTargetInterfaceHelperFunctions::~ProjectTargetInterfaceHelperFunctions() = default;

bool ProjectTargetInterfaceHelperFunctions::cancelRequested()
{
    return false;
}

QString ProjectTargetInterfaceHelperFunctions::propertyText(const PropertyClass *propertyClass, bool expand,
                                                            const QString &configuration)
{
    // The object's own configuration must be set even when the call names another one.
    if (!m_project || m_configuration.isEmpty() || !propertyClass || !projectSystem)
        return QString();
    // An empty argument means the object's own configuration. Macros are expanded for the same
    // configuration the value came from.
    const QString used = configuration.isEmpty() ? m_configuration : configuration;
    const QString raw = projectSystem->propertyValue(m_project, propertyClass, used);
    return expand ? projectSystem->expandMacros(m_project, raw, used) : raw;
}

QString ProjectTargetInterfaceHelperFunctions::projectPropertyText(const QString &saveName, bool expand,
                                                                   const QString &configuration)
{
    const PropertyClass *propertyClass = nullptr;
    // Declared properties are looked up first and hide a class of the same name in the project
    // system. A null answer means that neither knows the name.
    if (standardProjectSystem)
        propertyClass = standardProjectSystem->findDeclaredProperty(saveName);
    if (!propertyClass && projectSystem)
        propertyClass = projectSystem->findPropertyClass(saveName);
    if (!propertyClass)
        return QString();
    // Found but unset still answers a (non-null) empty text.
    QString text = propertyText(propertyClass, expand, configuration);
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

QString ProjectTargetInterfaceHelperFunctions::targetPropertyText(const PropertyClass *propertyClass, bool expand,
                                                                  const QString &configuration)
{
    if (m_project && projectSystem && propertyClass) {
        // A non-empty entry of the project's Target group wins; an empty one falls back to the
        // ordinary property lookup.
        if (PropertyValueGroupClass *group = projectSystem->findPropertyGroup(m_project, QStringLiteral("Target"))) {
            const PropertyValueGroupValue value(group, m_project, m_configuration);
            const QString entry = value.groupPropertyValue(propertyClass->name(), configuration);
            if (!entry.isEmpty())
                return projectSystem->expandMacros(m_project, entry,
                                                   configuration.isEmpty() ? m_configuration : configuration);
        }
    }
    return propertyText(propertyClass, expand, configuration);
}

QString ProjectTargetInterfaceHelperFunctions::expandMacros(const QString &text)
{
    return expandWith({}, text, true, true);
}

QString ProjectTargetInterfaceHelperFunctions::expandSystemMacros(const QString &text)
{
    return expandWith({}, text, false, true);
}

QString ProjectTargetInterfaceHelperFunctions::expandProjectMacros(const QString &text)
{
    QMap<QString, QString> table;
    // Without a project the table stays empty, and global and system macros are still asked for.
    if (m_project && projectSystem)
        table = projectSystem->buildMacros(m_project, m_configuration);
    return expandWith(table, text, true, true);
}

QString ProjectTargetInterfaceHelperFunctions::expandMacrosWith(const QString &definitions, const QString &text)
{
    // Only the given definitions count here: global and system macros are switched off.
    return expandWith(parseMacroDefinitions(splitSemicolonList(definitions, false)), text, false, false);
}

QString ProjectTargetInterfaceHelperFunctions::targetScriptFile()
{
    if (!m_project || m_configuration.isEmpty() || !projectSystem)
        return QString();
    const PropertyClass *exclude = projectSystem->generalProperty(ProjectSystem::BuildExcludeFromBuild);
    // Depth first, each node before its children.
    std::function<ProjectElement *(ProjectElement *, const QString &)> find =
        [&](ProjectElement *node, const QString &type) -> ProjectElement * {
        for (ProjectElement *child = projectSystem->firstChild(node); child;
             child = projectSystem->nextSibling(child)) {
            // A node excluded from the build is passed over, but its children are still searched.
            if (projectSystem->fileType(child, m_configuration) == type
                && projectSystem->propertyValue(child, exclude, m_configuration) == QLatin1String("No"))
                return child;
            if (ProjectElement *inner = find(child, type))
                return inner;
        }
        return nullptr;
    };
    // The whole tree is searched for a target script before any reset script is considered, so a
    // deeply nested target script wins over a reset script at the top.
    ProjectElement *node = find(m_project, QStringLiteral("Target Script"));
    if (!node)
        node = find(m_project, QStringLiteral("Reset Script"));
    return node ? projectSystem->filePath(node, m_configuration) : QString();
}

void ProjectTargetInterfaceHelperFunctions::memorySegments(MemoryRangeList &ranges)
{
    // Clearing comes before the checks, so a missing project gives an empty list rather than the
    // previous contents.
    ranges.clear();
    if (!m_project || m_configuration.isEmpty() || !projectSystem)
        return;
    // A memory map replaces the segments property entirely, even when it lists no segment. The
    // shared pointer holds the map while its raw segment pointers are walked.
    if (const std::shared_ptr<MemoryMap> map = memoryMap()) {
        for (const MemoryMapElement *segment : map->segments(false)) {
            // An empty segment has no last address: start + 0 - 1 would lie before its start.
            if (segment->size() == 0)
                continue;
            // The 64-bit sum lets an overlong segment be cut at the top instead of wrapping:
            // 0xFFFFF000 with size 0x2000 would end at 0x100000FFF and is added up to 0xFFFFFFFF.
            const std::uint64_t last = std::uint64_t(segment->start()) + segment->size() - 1;
            ranges.add(segment->start(), std::uint32_t(std::min<std::uint64_t>(last, 0xFFFFFFFFu)),
                       accessOf(segment->access()), false, segment->name().toUtf8().constData());
        }
        return;
    }
    if (!standardProjectSystem)
        return;
    const QString text = propertyText(
        standardProjectSystem->standardProperty(StandardProjectSystem::LinkerSectionPlacementsSegments), true,
        QString());
    // A malformed segment is skipped and the rest still count. "FLASH RX 0x08000000 0x10000"
    // becomes the read-only range 0x08000000-0x0800FFFF.
    for (const QString &segment : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        addSegmentText(ranges, segment);
}

std::shared_ptr<MemoryMap> ProjectTargetInterfaceHelperFunctions::memoryMap()
{
    if (!m_project || m_configuration.isEmpty() || !projectSystem || !standardProjectSystem)
        return nullptr;
    const QString file = propertyText(
        standardProjectSystem->standardProperty(StandardProjectSystem::LinkerMemoryMapFile), true, QString());
    // No file set means no map, which sends memorySegments on to the segments property.
    if (file.isEmpty())
        return nullptr;
    const QString macros = propertyText(
        standardProjectSystem->standardProperty(StandardProjectSystem::LinkerMemoryMapMacros), true, QString());
    return projectSystem->memoryMap(Path(file), macros, true);
}

// Opens nothing and answers null, which the empty releaseProgramFile matches.
LoadFileInterface *ProjectTargetInterfaceHelperFunctions::openProgramFile(const QString &, std::uint32_t)
{
    return nullptr;
}

void ProjectTargetInterfaceHelperFunctions::releaseProgramFile(LoadFileInterface *) {}

void ProjectTargetInterfaceHelperFunctions::declareProperty(PropertyClass *propertyClass)
{
    if (!propertyClass)
        return;
    // Several interfaces declare classes of one name; the first one declared stands for all.
    if (projectSystem && !projectSystem->findPropertyClass(propertyClass->name()))
        projectSystem->registerPropertyClass(propertyClass);
    if (standardProjectSystem)
        standardProjectSystem->declareProperty(propertyClass);
}

void ProjectTargetInterfaceHelperFunctions::undeclareProperty(PropertyClass *propertyClass)
{
    if (!propertyClass)
        return;
    // Only this very class goes: another interface's class of the same name stays.
    if (projectSystem && projectSystem->findPropertyClass(propertyClass->name()) == propertyClass)
        projectSystem->unregisterPropertyClass(propertyClass);
    // Withdrawal goes by name alone, so the pointers are compared first; otherwise a different
    // class declared under that name would be removed.
    if (standardProjectSystem && standardProjectSystem->findDeclaredProperty(propertyClass->name()) == propertyClass)
        standardProjectSystem->undeclareProperty(propertyClass->name());
}

QString ProjectTargetInterfaceHelperFunctions::formatNumber(std::uint32_t value)
{
    // Eight lower-case digits, zero-padded and without a prefix: 8000 gives "00001f40".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

QString ProjectTargetInterfaceHelperFunctions::formatByteCount(std::uint64_t count)
{
    // The scaled format is given 32 bits, so larger counts are written out plainly: 2^32 gives
    // "4294967296 bytes".
    if (count > 0xFFFFFFFFu)
        return QStringLiteral("%1 bytes").arg(count);
    return formatScaledSize(quint32(count), 1, QStringLiteral("B"), true, true);
}

QString ProjectTargetInterfaceHelperFunctions::projectName()
{
    if (!m_project || !projectSystem)
        return QString();
    return projectSystem->projectName(m_project);
}

// The buffer works both ways: its text goes to the terminal, then waiting input replaces it. The
// answer points at the new terminator, so subtracting the buffer start gives the length read. A
// null buffer or a size below 1 returns at once with nothing exchanged.
char *ProjectTargetInterfaceHelperFunctions::exchangeTerminalText(TargetIOServerTerminalInterface &terminal,
                                                                 char *buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    // The search is bounded by size, so a buffer without a terminator is sent whole.
    const auto *end = static_cast<const char *>(std::memchr(buffer, 0, std::size_t(size)));
    const int shown = end ? int(end - buffer) : size;
    if (shown > 0)
        terminal.write(QString::fromLatin1(buffer, shown));
    int count = 0;
    // Takes only characters already waiting and keeps one place for the terminator; with size 1
    // nothing is read and the buffer becomes an empty text.
    while (count < size - 1 && terminal.characterAvailable())
        buffer[count++] = char(terminal.readCharacter());
    buffer[count] = '\0';
    return buffer + count;
}

/*
 * Builds a name-sorted list of global symbols so that a name can be found by binary search. The
 * records come from a lookup section through read(), or from the entries of compilation units
 * through addUnit(). Both append to the same vector. read() sorts when it is done, but addUnit()
 * does not, so sort() has to run after the last unit and before equalRange(). Iterators from
 * equalRange() hold only until the vector is changed again.
 */
#include "debug/DwarfPublicNameIndex.h"

#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfReader.h"

#include <algorithm>

DwarfPublicNameIndex::DwarfPublicNameIndex(bool bigEndian)
    : m_bigEndian(bigEndian)
{
}

void DwarfPublicNameIndex::read(const std::uint8_t *data, std::uint32_t size)
{
    if (!data)
        return;
    // A record takes at least five bytes, a 4-byte offset and a string terminator, so size / 4
    // slots are enough for the whole section.
    m_names.reserve(size / 4);
    DwarfReader::forEachLookupSet(data, size, m_bigEndian, [this](DwarfReader &set, std::uint32_t,
                                                                   std::uint32_t unitOffset) {
        const std::uint32_t unitLength = set.u32();
        while (set.ok()) {
            const std::uint32_t entryOffset = set.u32();
            // A zero offset closes the set. A read past the end of the set gives 0 as well, so a
            // set without that zero also stops here. Leaving the loop ends this set only, and the
            // walk goes on with the next one.
            if (entryOffset == 0)
                break;
            const char *name = set.string();
            if (!name)
                break;
            auto record = std::make_unique<DwarfPublicName>();
            record->name = QString::fromUtf8(name);
            record->unitOffset = unitOffset;
            record->unitLength = unitLength;
            record->entryOffset = entryOffset;
            m_names.push_back(std::move(record));
        }
    });
    sort();
}

void DwarfPublicNameIndex::addUnit(DwarfFile *file, DwarfCompilationUnit *unit)
{
    Q_UNUSED(file);
    if (!unit || !unit->entries())
        return;
    auto addExternal = [this, unit](const std::vector<DwarfDebuggingInformationEntry *> &entries) {
        for (const DwarfDebuggingInformationEntry *entry : entries) {
            DwarfAttributeValue external;
            if (!entry->lookupAttribute(Dwarf::DW_AT_external, external, false) || external.value == 0)
                continue;
            auto record = std::make_unique<DwarfPublicName>();
            record->name = entry->name();
            record->unitOffset = unit->offset();
            record->entryOffset = entry->offset();
            m_names.push_back(std::move(record));
        }
    };
    addExternal(unit->subprograms());
    addExternal(unit->variables());
}

void DwarfPublicNameIndex::sort()
{
    // Must order by the same comparison as the search in equalRange(). Records with equal names
    // end up next to each other, in no fixed order.
    std::sort(m_names.begin(), m_names.end(), [](const auto &a, const auto &b) { return a->name < b->name; });
}

std::pair<std::vector<std::unique_ptr<DwarfPublicName>>::const_iterator,
          std::vector<std::unique_ptr<DwarfPublicName>>::const_iterator>
DwarfPublicNameIndex::equalRange(const QString &name) const
{
    // With the names a, b, b, c, a search for "b" returns positions 1 and 3. A search for "bb"
    // returns position 3 twice, which is an empty range.
    const auto first = std::lower_bound(m_names.begin(), m_names.end(), name,
                                        [](const auto &record, const QString &wanted) { return record->name < wanted; });
    auto last = first;
    while (last != m_names.end() && (*last)->name == name)
        ++last;
    return {first, last};
}

void DwarfPublicNameIndex::dump(std::FILE *stream) const
{
    for (const auto &record : m_names)
        std::fprintf(stream, "%s cuoffset 0x%x cusize %d offset %d\n", record->name.toUtf8().constData(),
                     unsigned(record->unitOffset), int(record->unitLength), int(record->entryOffset));
}

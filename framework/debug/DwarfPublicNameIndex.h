#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class DwarfCompilationUnit;
class DwarfFile;

// One global name: the entry at entryOffset (from the unit header) of the unit at unitOffset.
struct DwarfPublicName
{
    QString name;
    std::uint32_t unitOffset = 0;
    std::uint32_t unitLength = 0; // 0 for names derived from a unit
    std::uint32_t entryOffset = 0;
};

// The names of ".debug_pubnames" or ".debug_pubtypes", or those derived from the units when
// the section is missing. Sorted by name once complete.
class DwarfPublicNameIndex
{
public:
    explicit DwarfPublicNameIndex(bool bigEndian);

    void read(const std::uint8_t *data, std::uint32_t size);
    // Appends the unit's external functions and variables.
    void addUnit(DwarfFile *file, DwarfCompilationUnit *unit);
    void sort();

    // The first record of that name and the end of its run of equal names.
    std::pair<std::vector<std::unique_ptr<DwarfPublicName>>::const_iterator,
              std::vector<std::unique_ptr<DwarfPublicName>>::const_iterator>
    equalRange(const QString &name) const;

    const std::vector<std::unique_ptr<DwarfPublicName>> &names() const { return m_names; }

    void dump(std::FILE *stream) const;

private:
    bool m_bigEndian = false;
    std::vector<std::unique_ptr<DwarfPublicName>> m_names;
};

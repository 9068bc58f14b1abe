#pragma once

#include "debug/CallFrameInformation.h"
#include "debug/DwarfAddressRangeIndex.h"
#include "debug/DwarfLocationLists.h"
#include "debug/DwarfMacroSection.h"
#include "debug/DwarfPublicNameIndex.h"
#include "debug/DwarfRangeLists.h"
#include "debug/SourceAddressMap.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

class DwarfCompilationUnit;
class DwarfDebuggingInformationEntry;
class ElfFile;
class Path;

// The contents of one section inside the loaded ELF image; null and 0 when it is missing.
struct DwarfSectionView
{
    const std::uint8_t *data = nullptr;
    std::uint32_t size = 0;
};

// The DWARF information of one ELF executable or object: its sections, units, indexes, range,
// location and macro lists, call-frame information and line table. The views point into the
// ELF file's image, which must outlive this object. Readers never throw: malformed data is
// reported through warning() and read no further than its section.
class DwarfFile
{
public:
    explicit DwarfFile(bool bigEndian);
    DwarfFile(const DwarfFile &) = delete;
    DwarfFile &operator=(const DwarfFile &) = delete;
    virtual ~DwarfFile();

    // Reads everything once. Addresses the queries report are shifted by the bias.
    void load(const ElfFile &file, std::uint32_t addressBias, bool skipAddressRanges, bool skipCallFrames);

    // printf-style diagnostics of malformed or unsupported data, and the trace of the line
    // programs as they run. Both do nothing here.
    virtual void warning(const char *format, ...) __attribute__((format(printf, 2, 3)));
    virtual void trace(const char *format, ...) __attribute__((format(printf, 2, 3)));

    // The zero-terminated string at the offset of ".debug_str" (".debug_line_str"); null when
    // it does not end inside the section.
    const char *stringAt(std::uint32_t offset) const;
    const char *lineStringAt(std::uint32_t offset) const;
    // A pointer into ".debug_ranges"; null when the offset is not inside it.
    const std::uint8_t *rangeListAt(std::uint32_t offset) const;

    const std::vector<std::unique_ptr<DwarfCompilationUnit>> &units() const { return m_units; }
    DwarfCompilationUnit *unitAtOffset(std::uint32_t offset) const;
    // The entry at a ".debug_info" offset (a DW_FORM_ref_addr reference).
    DwarfDebuggingInformationEntry *entryAtOffset(std::uint32_t offset) const;

    // Runs the unit's line-number program into the line table; called by load.
    void readLineProgram(DwarfCompilationUnit *unit, bool rangesRead);

    // Lookups by run-time address.
    DwarfDebuggingInformationEntry *subprogramAt(std::uint32_t address) const;
    DwarfDebuggingInformationEntry *variableAt(std::uint32_t address) const;
    bool describeAddress(std::uint32_t address, QString &functionName, QString &typeName, Path &path,
                         std::int32_t &line, std::uint32_t &from, std::uint32_t &to) const;
    // The entry of a global function or variable; parts are the text split at "::".
    DwarfDebuggingInformationEntry *findGlobal(const QString &text, const QStringList &parts) const;
    // The replacement text of a macro as seen from the source file; null when not found.
    QString macroText(const QString &name, const Path &path) const;

    void dump(std::FILE *stream);

    std::uint32_t addressBias() const { return m_addressBias; }
    bool isBigEndian() const { return m_bigEndian; }
    SourceAddressMap &sourceAddressMap() { return m_sourceAddressMap; }
    const SourceAddressMap &sourceAddressMap() const { return m_sourceAddressMap; }
    CallFrameInformation &callFrameInformation() { return m_callFrameInformation; }
    const DwarfLocationLists &locationLists() const { return m_locationLists; }
    const DwarfRangeLists &rangeLists() const { return m_rangeLists; }
    const DwarfPublicNameIndex &publicNames() const { return m_publicNames; }
    const DwarfPublicNameIndex &publicTypes() const { return m_publicTypes; }
    const DwarfAddressRangeIndex &addressRanges() const { return m_addressRanges; }
    DwarfAddressRangeIndex &addressRanges() { return m_addressRanges; }
    const DwarfMacroSection &macroSection() const { return m_macroSection; }
    // Qualified names already looked up, for the symbol lookups above this layer.
    std::map<QString, DwarfDebuggingInformationEntry *> &lookupCache() { return m_lookupCache; }

    const DwarfSectionView &abbreviationSection() const { return m_abbreviations; }
    const DwarfSectionView &infoSection() const { return m_info; }
    const DwarfSectionView &lineSection() const { return m_line; }
    const DwarfSectionView &stringOffsetsSection() const { return m_stringOffsets; }
    const DwarfSectionView &addressSection() const { return m_addresses; }
    const DwarfSectionView &locationListsSection() const { return m_locationListsView; }
    const DwarfSectionView &rangeListsSection() const { return m_rangeListsView; }

    // Bounds the nesting of unit parses that references between units start.
    bool enterParse();
    void leaveParse() { --m_parseDepth; }

private:
    SourceAddressMap m_sourceAddressMap;
    std::uint32_t m_addressBias = 0;
    DwarfSectionView m_strings;
    DwarfSectionView m_abbreviations;
    DwarfSectionView m_info;
    DwarfSectionView m_line;
    DwarfSectionView m_lineStrings;
    DwarfSectionView m_stringOffsets;
    DwarfSectionView m_addresses;
    DwarfSectionView m_locationListsView;
    DwarfSectionView m_rangeListsView;
    DwarfSectionView m_ranges;
    std::vector<std::unique_ptr<DwarfCompilationUnit>> m_units;
    CallFrameInformation m_callFrameInformation;
    DwarfLocationLists m_locationLists;
    DwarfRangeLists m_rangeLists;
    DwarfPublicNameIndex m_publicNames;
    DwarfPublicNameIndex m_publicTypes;
    DwarfAddressRangeIndex m_addressRanges;
    DwarfMacroSection m_macroSection;
    std::map<QString, DwarfDebuggingInformationEntry *> m_lookupCache;
    bool m_bigEndian = false;
    int m_parseDepth = 0;
};

// Whether the candidate scope holds the address (link-time) and lies within the current
// scope; the answer is the scope to go on with. Ranges are half-open.
const DwarfDebuggingInformationEntry *innermostScope(const DwarfFile *file, const DwarfDebuggingInformationEntry *current,
                                                     const DwarfDebuggingInformationEntry *candidate, std::uint32_t address);

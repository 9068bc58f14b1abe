#pragma once

#include "base/Path.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class DwarfAbbreviation;
class DwarfDebuggingInformationEntry;
class DwarfFile;
class DwarfReader;
struct DwarfAttributeValue;

// One unit of ".debug_info": its header, abbreviation table and root entry are read when it is
// made; its entry tree on first use. A unit whose header, address size or attribute forms
// this reader does not understand is kept but has no root entry and no entries.
class DwarfCompilationUnit
{
public:
    DwarfCompilationUnit(bool bigEndian, DwarfFile *file, std::uint32_t offset);
    DwarfCompilationUnit(const DwarfCompilationUnit &) = delete;
    DwarfCompilationUnit &operator=(const DwarfCompilationUnit &) = delete;
    ~DwarfCompilationUnit();

    // False when not even the unit length lies inside ".debug_info".
    bool isValid() const { return m_end != nullptr; }
    // False for a unit skipped whole.
    bool isReadable() const { return m_readable; }
    std::uint32_t offset() const { return m_offset; }
    const std::uint8_t *start() const { return m_start; }
    const std::uint8_t *end() const { return m_end; }
    DwarfFile *file() const { return m_file; }
    bool isBigEndian() const { return m_bigEndian; }
    std::uint16_t version() const { return m_version; }
    std::uint8_t addressSize() const { return m_addressSize; }
    std::uint8_t unitType() const { return m_unitType; }
    std::uint32_t abbreviationOffset() const { return m_abbreviationOffset; }
    // Offset of the first entry from the unit header.
    std::uint32_t firstEntryOffset() const { return std::uint32_t(m_firstEntry - m_start); }

    // The unit's compile-unit entry when it has a name; a copy apart from the tree.
    DwarfDebuggingInformationEntry *rootEntry() const { return m_rootEntry.get(); }
    // DW_AT_low_pc of the compile-unit entry: the base of its range and location lists.
    std::uint32_t baseAddress() const { return m_baseAddress; }
    // The address at the index of ".debug_addr" from the unit's address base; 0 outside it.
    std::uint32_t addressAt(std::uint32_t index) const;

    const DwarfAbbreviation *abbreviation(std::uint32_t code) const;
    const std::vector<std::unique_ptr<DwarfAbbreviation>> &abbreviations() const { return m_abbreviations; }

    // The first top-level entry; parses the tree on first use.
    DwarfDebuggingInformationEntry *entries();
    DwarfDebuggingInformationEntry *entryAt(std::uint32_t offset);
    DwarfDebuggingInformationEntry *subprogramAt(std::uint32_t address);
    DwarfDebuggingInformationEntry *variableAt(std::uint32_t address);
    DwarfDebuggingInformationEntry *findGlobal(const QString &name);
    DwarfDebuggingInformationEntry *findDeclared(const QString &name, const Path &path, std::int32_t line);

    // A unit made without a file (a debugger's own types) takes its entries here, each with an
    // offset above every offset the unit holds; the unit owns them.
    DwarfDebuggingInformationEntry *appendEntry(std::unique_ptr<DwarfDebuggingInformationEntry> entry);

    // Views after parsing: every entry by offset, functions by low pc, variables by static
    // address, named entries and namespaces by name.
    const std::vector<std::unique_ptr<DwarfDebuggingInformationEntry>> &allEntries();
    const std::vector<DwarfDebuggingInformationEntry *> &subprograms();
    const std::vector<DwarfDebuggingInformationEntry *> &variables();
    const std::vector<DwarfDebuggingInformationEntry *> &namedEntries();
    const std::vector<DwarfDebuggingInformationEntry *> &namespaces();

    // Line-table files. Up to version 4 directories and files count from 1 (directory 0 is
    // the compilation directory); from version 5 both count from 0.
    void setLineTableVersion(std::uint16_t version) { m_lineTableVersion = version; }
    void addIncludeDirectory(const char *directory);
    void addFileName(std::uint32_t directoryIndex, std::uint32_t time, std::uint32_t length, const char *name,
                     const char *compilationDirectory);
    Path fileName(std::uint32_t index) const;
    const char *includeDirectory(std::uint32_t index) const;
    bool hasFile(const Path &path) const;
    std::uint32_t fileNameCount() const { return std::uint32_t(m_fileNames.size()); }

    // Reads one attribute value of the form at the reader; false for a form this reader does
    // not know (the value is then empty and nothing is consumed).
    bool readValue(DwarfReader &reader, std::uint32_t form, DwarfAttributeValue &value, int depth = 0);

    void dump(std::FILE *stream);

    // Deeper trees are cut off there.
    static constexpr int maxNesting = 256;

private:
    void readHeader();
    void readAbbreviations();
    void readFirstEntry();
    std::unique_ptr<DwarfDebuggingInformationEntry> readEntry(DwarfReader &reader, std::uint32_t offset,
                                                              const DwarfAbbreviation &abbreviation);
    DwarfDebuggingInformationEntry *readEntries(DwarfReader &reader, DwarfDebuggingInformationEntry *parent, int depth);
    void parse();
    void nameEntries();
    void skip(const char *reason);
    void dumpTree(std::FILE *stream, const DwarfDebuggingInformationEntry *entry, int depth);
    const char *indexedString(std::uint32_t index) const;
    std::uint32_t listOffset(const std::uint8_t *data, std::uint32_t size, std::uint32_t base, std::uint32_t index) const;

    std::uint32_t m_offset = 0;
    std::uint8_t m_addressSize = 0;
    std::uint8_t m_unitType = 0;
    std::uint16_t m_version = 0;
    std::uint32_t m_abbreviationOffset = 0;
    const std::uint8_t *m_start = nullptr;
    const std::uint8_t *m_end = nullptr;
    const std::uint8_t *m_firstEntry = nullptr;
    DwarfDebuggingInformationEntry *m_entries = nullptr;
    std::unique_ptr<DwarfDebuggingInformationEntry> m_rootEntry;
    DwarfFile *m_file = nullptr;
    bool m_bigEndian = false;
    bool m_readable = true;
    bool m_parsed = false;
    // Index forms wait for the bases of the compile-unit entry.
    bool m_resolveIndexes = true;
    std::uint32_t m_baseAddress = 0;
    std::uint32_t m_stringOffsetsBase = 0;
    std::uint32_t m_addressBase = 0;
    std::uint32_t m_rangeListsBase = 0;
    std::uint32_t m_locationListsBase = 0;
    std::vector<std::unique_ptr<DwarfDebuggingInformationEntry>> m_allEntries;
    std::vector<std::unique_ptr<DwarfAbbreviation>> m_abbreviations;
    std::uint16_t m_lineTableVersion = 0;
    std::vector<Path> m_fileNames;
    std::vector<const char *> m_includeDirectories;
    std::vector<DwarfDebuggingInformationEntry *> m_subprograms;
    std::vector<std::uint32_t> m_subprogramLows;
    std::vector<DwarfDebuggingInformationEntry *> m_variables;
    std::vector<std::uint32_t> m_variableAddresses;
    std::vector<DwarfDebuggingInformationEntry *> m_namedEntries;
    std::vector<DwarfDebuggingInformationEntry *> m_namespaces;
    std::vector<DwarfDebuggingInformationEntry *> m_pendingEntries;
};

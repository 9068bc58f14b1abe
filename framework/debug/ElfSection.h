#pragma once

#include "debug/ElfRecords.h"

#include <QString>

#include <cstdint>
#include <cstdio>

class ElfFile;

// One section-header entry of an ElfFile. Its data points into the file's image; the reader
// has checked that the whole of it lies inside the image.
class ElfSection
{
public:
    ElfSection(ElfFile *file, const ElfSectionHeader &header, std::uint8_t *data);
    ElfSection(const ElfSection &) = delete;
    ElfSection &operator=(const ElfSection &) = delete;
    virtual ~ElfSection();

    const ElfSectionHeader &header() const { return m_header; }
    // Null for a section without file contents (SHT_NOBITS).
    std::uint8_t *data() const { return m_data; }
    // The bytes data() holds: sh_size, or 0 without data.
    std::uint32_t dataSize() const { return m_data ? m_header.sh_size : 0; }
    ElfFile *file() const { return m_file; }

    std::uint32_t type() const { return m_header.sh_type; }
    std::uint32_t flags() const { return m_header.sh_flags; }
    std::uint32_t address() const { return m_header.sh_addr; }
    std::uint32_t size() const { return m_header.sh_size; }
    // Occupies target memory: a code, data, array or unwind section with a write, alloc or
    // execute flag.
    bool isLoadable() const { return m_loadable; }

    // Empty when the file has no section-name table.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The NUL-terminated string at the offset. Throws HException "not a string section" for
    // another kind of section, and "truncated ELF file: " + path when the offset or the string
    // leaves the section.
    QString stringAt(std::uint32_t offset) const;

    // One section header as text, for diagnosis.
    virtual void dump(std::FILE *stream) const;

    // "SHT_PROGBITS" and the like; "UNKNOWN section type" for other values.
    static const char *typeName(std::uint32_t type);
    // The write, alloc and execute flags joined by '+' ("SHF_ALLOC+SHF_EXECINSTR").
    static QString flagsText(std::uint32_t flags);
    // One letter per set flag in the order W A X M S I L O G T E C y.
    static QString flagLetters(std::uint32_t flags);

    // A client's scratch mark; the ELF layer never reads it.
    std::uint32_t mark = 0;

private:
    ElfFile *m_file = nullptr;
    ElfSectionHeader m_header;
    std::uint8_t *m_data = nullptr;
    QString m_name;
    bool m_loadable = false;
};

#pragma once

#include "debug/ElfRecords.h"

#include <QString>

#include <cstdint>
#include <cstdio>

// One program-header entry of an ElfFile; its data points into the file's image.
class ElfProgram
{
public:
    ElfProgram(const ElfProgramHeader &header, std::uint8_t *data);
    ElfProgram(const ElfProgram &) = delete;
    ElfProgram &operator=(const ElfProgram &) = delete;
    ~ElfProgram();

    const ElfProgramHeader &header() const { return m_header; }
    // Null when the program has no file contents (p_filesz 0).
    std::uint8_t *data() const { return m_data; }

    // One program header as text, for diagnosis.
    void dump(std::FILE *stream) const;

    // "PT_LOAD" and the like; "0x%X" of the value for other types.
    static QString typeName(std::uint32_t type);

private:
    ElfProgramHeader m_header;
    std::uint8_t *m_data = nullptr;
};

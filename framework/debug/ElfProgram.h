#pragma once

#include "debug/ElfRecords.h"

#include <cstdint>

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

private:
    ElfProgramHeader m_header;
    std::uint8_t *m_data = nullptr;
};

#include "debug/ElfProgram.h"

ElfProgram::ElfProgram(const ElfProgramHeader &header, std::uint8_t *data)
    : m_header(header)
    , m_data(data)
{
}

ElfProgram::~ElfProgram() = default;

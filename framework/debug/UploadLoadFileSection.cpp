/*
 * Gives a load file section a buffer of its own, sized at construction.
 */
#include "debug/UploadLoadFileSection.h"

UploadLoadFileSection::UploadLoadFileSection(const char *name, std::uint32_t address, std::uint32_t size)
    : StandardLoadFileSection(name, address, size, nullptr)
    , m_buffer(std::make_unique<std::uint8_t[]>(size))
{
    // The base class is constructed before m_buffer exists, so it starts with a null pointer and
    // gets the real one here.
    m_data = m_buffer.get();
}

UploadLoadFileSection::~UploadLoadFileSection() = default;

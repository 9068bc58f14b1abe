#pragma once

#include "debug/StandardLoadFileSection.h"

#include <memory>

// A section read back from a target: it owns the bytes it describes.
class UploadLoadFileSection : public StandardLoadFileSection
{
public:
    // The buffer holds size bytes, zeroed until they are read in.
    UploadLoadFileSection(const char *name, std::uint32_t address, std::uint32_t size);
    ~UploadLoadFileSection() override;

    std::uint8_t *buffer() { return m_buffer.get(); }

private:
    std::unique_ptr<std::uint8_t[]> m_buffer;
};

#pragma once

#include "debug/StandardLoadFileSection.h"

#include <vector>

// The section the text readers grow record by record; unlike its base it owns its bytes.
class ExpandingLoadFileSection : public StandardLoadFileSection
{
public:
    ExpandingLoadFileSection(const char *name, std::uint32_t address);
    ~ExpandingLoadFileSection() override;

    // Adds n bytes to the end and returns the first of them for the caller to fill.
    std::uint8_t *grow(std::uint32_t n);

private:
    std::vector<std::uint8_t> m_bytes;
};

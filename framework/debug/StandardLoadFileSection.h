#pragma once

#include "debug/LoadFileSectionInterface.h"

#include <memory>
#include <string>

// A section over bytes it does not own: whoever built it keeps the bytes alive.
class StandardLoadFileSection : public LoadFileSectionInterface
{
public:
    StandardLoadFileSection(const char *name, std::uint32_t address, std::uint32_t size,
                            const std::uint8_t *data);
    ~StandardLoadFileSection() override;

    const char *name() const override { return m_name.c_str(); }
    std::uint32_t address() const override { return m_address; }
    std::uint32_t size() const override { return m_size; }
    const std::uint8_t *data(bool preferLoaded) const override;
    std::uint8_t *loadData() override;
    void freeData() override;

    // Same address and size, and either both without bytes or with identical bytes.
    bool equals(const StandardLoadFileSection &other) const;

protected:
    std::string m_name;
    std::uint32_t m_address = 0;
    std::uint32_t m_size = 0;
    const std::uint8_t *m_data = nullptr;
    std::unique_ptr<std::uint8_t[]> m_loaded;
};

#pragma once

#include "debug/LoadFileInterface.h"

// The base of the plain-format readers: keeps an entry point.
class StandardLoadFile : public LoadFileInterface
{
public:
    bool hasEntryPoint() const override { return m_hasEntry; }
    void setEntryPoint(std::uint32_t address) override
    {
        m_entry = address;
        m_hasEntry = true;
    }
    std::uint32_t entryPoint() const override { return m_entry; }

private:
    std::uint32_t m_entry = 0;
    bool m_hasEntry = false;
};

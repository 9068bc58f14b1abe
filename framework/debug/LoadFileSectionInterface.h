#pragma once

#include <cstdint>

// One run of bytes of a load file at a target address.
class LoadFileSectionInterface
{
public:
    virtual ~LoadFileSectionInterface() = default;

    virtual const char *name() const = 0;
    virtual std::uint32_t address() const = 0;
    virtual std::uint32_t size() const = 0;
    // The private copy when preferLoaded is set and one exists, else the section's own bytes.
    virtual const std::uint8_t *data(bool preferLoaded) const = 0;
    // A private, writable copy of the bytes, made on first use.
    virtual std::uint8_t *loadData() = 0;
    virtual void freeData() = 0;
};

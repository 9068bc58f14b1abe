#pragma once

#include "debug/LoadFileSections.h"

#include <cstdint>

// A program image on disk, read into sections on first use.
class LoadFileInterface
{
public:
    LoadFileInterface();
    LoadFileInterface(const LoadFileInterface &) = delete;
    LoadFileInterface &operator=(const LoadFileInterface &) = delete;
    virtual ~LoadFileInterface();

    virtual bool hasEntryPoint() const = 0;
    virtual void setEntryPoint(std::uint32_t address) = 0;
    virtual std::uint32_t entryPoint() const = 0;
    // False for a raw image, whose user supplies the address with setLoadAddress.
    virtual bool hasAddresses() const = 0;
    virtual void setLoadAddress(std::uint32_t address) = 0;
    // Replaces all sections by one "Contiguous section", gaps set to fill.
    virtual void mergeContiguous(std::uint8_t fill);
    // Reads the sections if need be and sorts them by address.
    virtual void load();
    virtual bool hasSymbols() const { return false; }
    virtual std::uintptr_t symbolArgument() const { return 0; }
    // Fills the section container; false on failure.
    virtual bool readSections() = 0;

    // A file whose mark is clear is left out of erase, download, verify and upload.
    bool isMarkedForDownload() const { return m_markedForDownload; }
    void setMarkedForDownload(bool marked) { m_markedForDownload = marked; }

    // Reads the file at most once; throws HException when it cannot be read.
    LoadFileSections &sections();
    void forgetSections();
    // Discards the private copies of every section without reading the file.
    void freeAllData();

protected:
    LoadFileSections m_sections;
    bool m_sectionsRead = false;
    bool m_markedForDownload = true;
};

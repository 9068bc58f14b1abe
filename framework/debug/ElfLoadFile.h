#pragma once

#include "debug/LoadFileInterface.h"

#include <QString>

#include <memory>

class ElfFile;

// An ELF executable as a load file: its loadable sections with contents, each at the address
// it is loaded to (the physical address of the segment that holds it), and its entry point.
class ElfLoadFile : public LoadFileInterface
{
public:
    // Throws the ELF reader's HException when the file cannot be read.
    explicit ElfLoadFile(const QString &path);
    ~ElfLoadFile() override;

    bool hasEntryPoint() const override { return true; }
    void setEntryPoint(std::uint32_t address) override { m_entryPoint = address; }
    std::uint32_t entryPoint() const override { return m_entryPoint; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    bool hasSymbols() const override { return true; }
    bool readSections() override;

    const ElfFile &elf() const { return *m_elf; }

private:
    std::unique_ptr<ElfFile> m_elf;
    std::uint32_t m_entryPoint = 0;
};

#pragma once

#include "base/Path.h"
#include "debug/LoadFileInterface.h"

#include <cstdint>
#include <memory>

class DwarfFile;
class ElfFile;

// One opened executable with its debug information, usable as a load file too. The DWARF
// information points into the ELF image, so it goes first when the file is destroyed.
class ElfDwarfFile : public LoadFileInterface
{
public:
    explicit ElfDwarfFile(const Path &path);
    ~ElfDwarfFile() override;

    bool hasEntryPoint() const override { return true; }
    void setEntryPoint(std::uint32_t) override {}
    std::uint32_t entryPoint() const override;
    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    // Debuggable: the session loads it into the debugger at offset 0.
    bool hasSymbols() const override { return true; }
    std::uintptr_t symbolArgument() const override { return 0; }
    // The loadable pieces from the section headers (placed at their load addresses) or from
    // the program headers.
    bool readSections() override;

    // The load-file view's own load (reading the sections) stays reachable beside this one.
    using LoadFileInterface::load;
    // Reads the ELF file, and with loadDebug its DWARF sections; throws the ELF reader's
    // HException ("cannot open ", "invalid ELF file: ", ...).
    void load(bool loadDebug, std::uint32_t offset, bool skipAranges, bool skipDebugFrame, bool useSectionHeaders);
    // Reads the DWARF sections of a file loaded without them.
    void loadDebugInformation(std::uint32_t offset, bool skipAranges, bool skipDebugFrame);

    ElfFile *elfFile() const { return m_elf.get(); }
    DwarfFile *dwarfFile() const { return m_dwarf.get(); }
    const Path &path() const { return m_path; }

protected:
    // Let a subclass substitute its own ELF or DWARF classes.
    virtual std::unique_ptr<ElfFile> createElfFile();
    virtual std::unique_ptr<DwarfFile> createDwarfFile(bool bigEndian);

private:
    Path m_path;
    // Declared after the ELF image so that it is destroyed first.
    std::unique_ptr<ElfFile> m_elf;
    std::unique_ptr<DwarfFile> m_dwarf;
    bool m_useSectionHeaders = false;
};

#pragma once

#include <QStringList>

#include <cstdint>

class AddressLineMap;
class ElfFile;
class ElfSection;

// Disassembly listings of ELF sections and of raw blocks (a load file's contents), with the
// labels of the ELF file being listed, and the text of the RISC-V ELF header flags. The
// listing context (file and section) is set only while one section is listed.
class ZEZARElfListing
{
public:
    // Lines appended to lines; with a map, one entry (line count after the append, address,
    // size) per instruction. Reads stay inside the section's contents.
    void disassembleSection(ElfFile &file, ElfSection &section, QStringList &lines, AddressLineMap *map);
    void disassembleBlock(std::uint32_t start, std::uint32_t count, const std::uint8_t *data, QStringList &lines,
                          AddressLineMap *map);
    static void appendElfFlagsText(const ElfFile &file, QStringList &lines);

    // The name of a symbol of the listed file whose value is the address, in a section of
    // program content (the listed section when one is set); empty otherwise.
    QString symbolNameAt(std::uint32_t address) const;

private:
    ElfFile *m_file = nullptr;
    ElfSection *m_section = nullptr;
};

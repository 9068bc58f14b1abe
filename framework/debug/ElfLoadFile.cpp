/*
 * Turns a parsed ELF file into load sections for a loader. Construction parses the file and takes
 * its entry point; readSections then walks the section table, works out each load address from the
 * program headers and fills the inherited section list.
 */
#include "debug/ElfLoadFile.h"

#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"
#include "debug/ElfSection.h"
#include "debug/StandardLoadFileSection.h"

namespace {

constexpr std::uint32_t programLoad = 1;
constexpr std::uint32_t sectionNoBits = 8;

// Where the bytes of a section are loaded: a section inside a loadable segment's file image is
// loaded at the segment's physical address, whatever address it runs at.
std::uint32_t loadAddressOf(const ElfFile &elf, const ElfSection &section)
{
    // Held in 64 bits so that offset plus size cannot wrap in the containment test below.
    const std::uint64_t offset = section.header().sh_offset;
    for (std::uint32_t i = 0; i < elf.programCount(); ++i) {
        const ElfProgramHeader &program = elf.program(i)->header();
        if (program.p_type != programLoad)
            continue;
        // With p_offset 0x1000, p_filesz 0x200 and p_paddr 0x8000, a section at offset 0x1100 of
        // size 0x80 ends at 0x1180, within 0x1200, and loads at 0x8100.
        if (offset >= program.p_offset && offset + section.size() <= std::uint64_t(program.p_offset) + program.p_filesz)
            return std::uint32_t(program.p_paddr + (offset - program.p_offset));
    }
    return section.address();
}

} // namespace

ElfLoadFile::ElfLoadFile(const QString &path)
    : m_elf(std::make_unique<ElfFile>())
{
    m_elf->load(path);
    m_entryPoint = m_elf->header().e_entry;
}

ElfLoadFile::~ElfLoadFile() = default;

bool ElfLoadFile::readSections()
{
    for (std::uint32_t i = 0; i < m_elf->sectionCount(); ++i) {
        const ElfSection *section = m_elf->section(i);
        if (!section || !section->isLoadable() || section->type() == sectionNoBits || section->dataSize() == 0)
            continue;
        m_sections.add(std::make_unique<StandardLoadFileSection>(section->name().toUtf8().constData(),
                                                                 loadAddressOf(*m_elf, *section),
                                                                 section->dataSize(), section->data()));
    }
    // Section-table order need not follow load addresses, so sorting waits until every section is
    // added.
    m_sections.sortByAddress();
    return true;
}

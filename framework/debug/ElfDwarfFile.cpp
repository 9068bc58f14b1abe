/*
 * Opens an ELF file together with its DWARF data and offers its loadable contents as load-file
 * sections. load has to run first: it creates both objects, and readSections takes its bytes from
 * the ELF image. The flag stored by load decides whether readSections walks the section headers or
 * the program headers.
 */
#include "debug/ElfDwarfFile.h"

#include "debug/DwarfFile.h"
#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"
#include "debug/ElfSection.h"
#include "debug/StandardLoadFileSection.h"

namespace {

// These three are the ELF values PT_LOAD, SHT_NOBITS and SHF_ALLOC.
constexpr std::uint32_t programLoad = 1;
constexpr std::uint32_t sectionNoBits = 8;
constexpr std::uint32_t flagAlloc = 2;

} // namespace

ElfDwarfFile::ElfDwarfFile(const Path &path)
    : m_path(path)
{
}

ElfDwarfFile::~ElfDwarfFile()
{
    m_dwarf.reset();
    m_elf.reset();
}

// Also 0 before load has created the ELF image.
std::uint32_t ElfDwarfFile::entryPoint() const
{
    return m_elf ? m_elf->header().e_entry : 0;
}

std::unique_ptr<ElfFile> ElfDwarfFile::createElfFile()
{
    return std::make_unique<ElfFile>(true);
}

std::unique_ptr<DwarfFile> ElfDwarfFile::createDwarfFile(bool bigEndian)
{
    return std::make_unique<DwarfFile>(bigEndian);
}

void ElfDwarfFile::load(bool loadDebug, std::uint32_t offset, bool skipAranges, bool skipDebugFrame,
                        bool useSectionHeaders)
{
    // The old DWARF data refers to the old ELF image, so it must go before the next line replaces
    // that image. If reading the file throws, no DWARF object is left.
    m_dwarf.reset();
    m_elf = createElfFile();
    m_elf->load(m_path.toString());
    m_dwarf = createDwarfFile(m_elf->isBigEndian());
    // The DWARF object exists even when it is not filled, so loadDebugInformation can fill that
    // same object later.
    if (loadDebug)
        m_dwarf->load(*m_elf, offset, skipAranges, skipDebugFrame);
    m_useSectionHeaders = useSectionHeaders;
}

void ElfDwarfFile::loadDebugInformation(std::uint32_t offset, bool skipAranges, bool skipDebugFrame)
{
    // The object stays the same: clients may hold it already.
    if (m_elf && m_dwarf)
        m_dwarf->load(*m_elf, offset, skipAranges, skipDebugFrame);
}

bool ElfDwarfFile::readSections()
{
    if (!m_elf)
        return false;
    if (m_useSectionHeaders) {
        for (std::uint32_t i = 0; i < m_elf->sectionCount(); ++i) {
            const ElfSection *section = m_elf->section(i);
            // Skips what is not part of the memory image, and sections such as .bss that occupy
            // memory but have no bytes in the file.
            if (!section || !(section->flags() & flagAlloc) || section->type() == sectionNoBits
                || section->dataSize() == 0)
                continue;
            std::uint32_t address = section->address();
            // Moves the section from its run address to its load address. With p_vaddr 0x20000000
            // and p_paddr 0x08001000, a section at 0x20000010 is placed at 0x08001010; the
            // unsigned difference wraps, and the addition wraps it back.
            if (const ElfProgram *program = m_elf->programAtOffset(section->header().sh_offset))
                address += program->header().p_paddr - program->header().p_vaddr;
            m_sections.add(std::make_unique<StandardLoadFileSection>(section->name().toUtf8().constData(), address,
                                                                     section->dataSize(), section->data()));
        }
        return true;
    }
    for (std::uint32_t i = 0; i < m_elf->programCount(); ++i) {
        const ElfProgram *program = m_elf->program(i);
        if (!program || program->header().p_type != programLoad || program->header().p_filesz == 0 || !program->data())
            continue;
        const ElfProgramHeader &header = program->header();
        QByteArray name;
        // Program headers carry no names, so one is borrowed from an allocated section with the
        // same address and size. If none matches, the name stays empty.
        for (std::uint32_t s = 0; s < m_elf->sectionCount(); ++s) {
            const ElfSection *section = m_elf->section(s);
            if (section && (section->flags() & flagAlloc) && section->address() == header.p_paddr
                && section->size() == header.p_filesz) {
                name = section->name().toUtf8();
                break;
            }
        }
        m_sections.add(std::make_unique<StandardLoadFileSection>(name.constData(), header.p_paddr, header.p_filesz,
                                                                 program->data()));
    }
    return true;
}

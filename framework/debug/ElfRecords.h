/*
 * Plain records for the ELF32 tables, with the constants needed to interpret them. Fields follow
 * the order of the file format and start at zero, so a default-constructed record is empty. The
 * size constants count bytes in the file.
 */
#pragma once

#include <cstdint>

// The fixed ELF32 records, decoded into host byte order. The image itself keeps the file's
// byte order, so writing it back reproduces the file.

struct ElfHeader
{
    std::uint8_t e_ident[16] = {};
    std::uint16_t e_type = 0;
    std::uint16_t e_machine = 0;
    std::uint32_t e_version = 0;
    std::uint32_t e_entry = 0;
    std::uint32_t e_phoff = 0;
    std::uint32_t e_shoff = 0;
    std::uint32_t e_flags = 0;
    std::uint16_t e_ehsize = 0;
    std::uint16_t e_phentsize = 0;
    std::uint16_t e_phnum = 0;
    std::uint16_t e_shentsize = 0;
    std::uint16_t e_shnum = 0;
    std::uint16_t e_shstrndx = 0;
};

struct ElfSectionHeader
{
    std::uint32_t sh_name = 0;
    std::uint32_t sh_type = 0;
    std::uint32_t sh_flags = 0;
    std::uint32_t sh_addr = 0;
    // For SHT_NOBITS this is only a nominal position, as the section has no bytes in the file.
    std::uint32_t sh_offset = 0;
    std::uint32_t sh_size = 0;
    std::uint32_t sh_link = 0;
    std::uint32_t sh_info = 0;
    std::uint32_t sh_addralign = 0;
    std::uint32_t sh_entsize = 0;
};

struct ElfProgramHeader
{
    std::uint32_t p_type = 0;
    std::uint32_t p_offset = 0;
    std::uint32_t p_vaddr = 0;
    std::uint32_t p_paddr = 0;
    std::uint32_t p_filesz = 0;
    // May exceed p_filesz; the extra memory is zero-filled, as for uninitialised data.
    std::uint32_t p_memsz = 0;
    std::uint32_t p_flags = 0;
    std::uint32_t p_align = 0;
};

struct ElfSymbolEntry
{
    std::uint32_t st_name = 0;
    std::uint32_t st_value = 0;
    std::uint32_t st_size = 0;
    // Binding sits in the high four bits and type in the low four: 0x12 is STB_GLOBAL with
    // STT_FUNC.
    std::uint8_t st_info = 0;
    std::uint8_t st_other = 0;
    std::uint16_t st_shndx = 0;
};

namespace Elf {

// The sum of the field widths: 16 identification bytes, two 16-bit, five 32-bit and six 16-bit
// fields give 16 + 4 + 20 + 12 = 52.
inline constexpr std::uint32_t headerSize = 52;
inline constexpr std::uint32_t sectionHeaderSize = 40;
inline constexpr std::uint32_t programHeaderSize = 32;
inline constexpr std::uint32_t symbolSize = 16;

inline constexpr std::uint32_t SHT_PROGBITS = 1;
inline constexpr std::uint32_t SHT_SYMTAB = 2;
inline constexpr std::uint32_t SHT_STRTAB = 3;
inline constexpr std::uint32_t SHT_NOBITS = 8;
inline constexpr std::uint32_t SHT_INIT_ARRAY = 14;
inline constexpr std::uint32_t SHT_FINI_ARRAY = 15;
inline constexpr std::uint32_t SHT_ARM_EXIDX = 0x70000001;

// Bit flags that combine, so test them with a mask: allocated code has 2 | 4 = 6.
inline constexpr std::uint32_t SHF_WRITE = 1;
inline constexpr std::uint32_t SHF_ALLOC = 2;
inline constexpr std::uint32_t SHF_EXECINSTR = 4;

inline constexpr std::uint32_t PT_LOAD = 1;

inline constexpr std::uint16_t SHN_UNDEF = 0;
// This and the next two are reserved markers, not positions in the section table, so they must be
// ruled out before st_shndx is used as an index.
inline constexpr std::uint16_t SHN_ABS = 0xfff1;
inline constexpr std::uint16_t SHN_COMMON = 0xfff2;
inline constexpr std::uint16_t SHN_XINDEX = 0xffff;

// STT values compare with the low half of st_info, STB values with the high half; equal numbers in
// the two groups are unrelated.
inline constexpr std::uint8_t STT_OBJECT = 1;
inline constexpr std::uint8_t STT_FUNC = 2;
inline constexpr std::uint8_t STB_LOCAL = 0;
inline constexpr std::uint8_t STB_GLOBAL = 1;
inline constexpr std::uint8_t STB_WEAK = 2;

inline constexpr std::uint16_t EM_ARM = 40;

} // namespace Elf

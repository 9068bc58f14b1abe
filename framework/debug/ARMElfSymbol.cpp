/*
 * Sorts symbols into ARM code, Thumb code and others by their type and, for functions, the low
 * address bit, then translates the address through the file.
 */
#include "debug/ARMElfSymbol.h"

#include "debug/ElfFile.h"

ARMElfSymbol::ARMElfSymbol(const QString &name, const ElfSymbolEntry &entry, int index, const ElfFile &file)
    : ElfSymbol(name, entry, index)
{
    const std::uint32_t type = entry.st_info & 0xf;
    m_address = entry.st_value;
    if (type == Elf::STT_FUNC) {
        m_kind = (entry.st_value & 1) ? ThumbCode : ArmCode;
        // A function value of 0x8001 gives ThumbCode and address 0x8000 before translation.
        m_address = entry.st_value & ~std::uint32_t(1);
    } else if ((entry.st_info & 0xd) == 0xd) {
        // Types 13 and 15 mark Thumb code.
        m_kind = ThumbCode;
    }
    m_address = file.translateAddress(m_address);
}

ARMElfSymbol::~ARMElfSymbol() = default;

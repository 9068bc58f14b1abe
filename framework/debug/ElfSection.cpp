#include "debug/ElfSection.h"

#include "base/HException.h"
#include "debug/ElfFile.h"

#include <cstring>

ElfSection::ElfSection(ElfFile *file, const ElfSectionHeader &header, std::uint8_t *data)
    : m_file(file)
    , m_header(header)
    , m_data(data)
{
    switch (header.sh_type) {
    case Elf::SHT_PROGBITS:
    case Elf::SHT_NOBITS:
    case Elf::SHT_INIT_ARRAY:
    case Elf::SHT_FINI_ARRAY:
    case Elf::SHT_ARM_EXIDX:
        m_loadable = (header.sh_flags & (Elf::SHF_WRITE | Elf::SHF_ALLOC | Elf::SHF_EXECINSTR)) != 0;
        break;
    default:
        break;
    }
}

ElfSection::~ElfSection() = default;

QString ElfSection::stringAt(std::uint32_t offset) const
{
    if (m_header.sh_type != Elf::SHT_STRTAB)
        throw HException("not a string section");
    const std::uint32_t available = dataSize();
    if (offset >= available)
        throw HException(QStringLiteral("truncated ELF file: ") + m_file->path());
    const auto *start = reinterpret_cast<const char *>(m_data + offset);
    const void *end = std::memchr(start, 0, available - offset);
    if (!end)
        throw HException(QStringLiteral("truncated ELF file: ") + m_file->path());
    return QString::fromLatin1(start, int(static_cast<const char *>(end) - start));
}

/*
 * Pairs one ELF section header with its bytes. The constructor decides whether the section takes
 * target memory, and that answer stays fixed for the object's life; stringAt() reads text out of
 * string tables within the section's bounds. The type and flag formatters are static and work on
 * raw numbers, so they can be used without a section object, and dump() combines two of them with
 * the stored header. The file and the image bytes are borrowed, so both must outlive the section.
 */
#include "debug/ElfSection.h"

#include "base/HException.h"
#include "debug/ElfFile.h"

#include <cstring>

ElfSection::ElfSection(ElfFile *file, const ElfSectionHeader &header, std::uint8_t *data)
    : m_file(file)
    , m_header(header)
    , m_data(data)
{
    // Type and flags must both qualify. A SHT_PROGBITS section with none of the three flags stays
    // unloadable, and so does a string or symbol table whatever its flags say.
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
    // Without data this is 0, so the check below rejects every offset before m_data is used for
    // pointer arithmetic.
    const std::uint32_t available = dataSize();
    if (offset >= available)
        throw HException(QStringLiteral("truncated ELF file: ") + m_file->path());
    const auto *start = reinterpret_cast<const char *>(m_data + offset);
    // The search ends at the section's last byte. In a 10-byte table, offset 7 leaves 3 bytes to
    // look at, and if none of them is NUL the string is refused.
    const void *end = std::memchr(start, 0, available - offset);
    if (!end)
        throw HException(QStringLiteral("truncated ELF file: ") + m_file->path());
    return QString::fromLatin1(start, int(static_cast<const char *>(end) - start));
}

const char *ElfSection::typeName(std::uint32_t type)
{
    // The range marks match as exact values only: 0x70000006 lies between SHT_LOPROC and
    // SHT_HIPROC, yet gets the default text.
    switch (type) {
    case 0: return "SHT_NULL";
    case 1: return "SHT_PROGBITS";
    case 2: return "SHT_SYMTAB";
    case 3: return "SHT_STRTAB";
    case 4: return "SHT_RELA";
    case 5: return "SHT_HASH";
    case 6: return "SHT_DYNAMIC";
    case 7: return "SHT_NOTE";
    case 8: return "SHT_NOBITS";
    case 9: return "SHT_REL";
    case 10: return "SHT_SHLIB";
    case 11: return "SHT_DYNSYM";
    case 14: return "SHT_INIT_ARRAY";
    case 15: return "SHT_FINI_ARRAY";
    case 16: return "SHT_PREINIT_ARRAY";
    case 17: return "SHT_GROUP";
    case 18: return "SHT_SYMTAB_SHNDX";
    case 0x70000000: return "SHT_LOPROC";
    case 0x70000001: return "SHT_ARM_EXIDX";
    case 0x70000002: return "SHT_ARM_PREEMPTMAP";
    case 0x70000003: return "SHT_ARM_ATTRIBUTES";
    case 0x70000004: return "SHT_ARM_DEBUGOVERLAY";
    case 0x70000005: return "SHT_ARM_OVERLAYSECTION";
    case 0x7fffffff: return "SHT_HIPROC";
    case 0x80000000: return "SHT_LOUSER";
    case 0xffffffff: return "SHT_HIUSER";
    default: return "UNKNOWN section type";
    }
}

QString ElfSection::flagsText(std::uint32_t flags)
{
    QString text;
    const struct
    {
        std::uint32_t bit;
        const char *name;
    } names[] = {{Elf::SHF_WRITE, "SHF_WRITE"}, {Elf::SHF_ALLOC, "SHF_ALLOC"}, {Elf::SHF_EXECINSTR, "SHF_EXECINSTR"}};
    // Bits outside the table leave no trace, so 0x16 gives the same text as 0x6.
    for (const auto &name : names) {
        if (!(flags & name.bit))
            continue;
        if (!text.isEmpty())
            text += u'+';
        text += QLatin1String(name.name);
    }
    return text;
}

QString ElfSection::flagLetters(std::uint32_t flags)
{
    // The table's order, not the bit value, sets the order of the letters: 'E' (0x80000000) comes
    // before 'C' (0x800). Flags of 0x6 give "AX".
    const struct
    {
        std::uint32_t bit;
        char letter;
    } letters[] = {{0x1, 'W'}, {0x2, 'A'}, {0x4, 'X'}, {0x10, 'M'}, {0x20, 'S'}, {0x40, 'I'}, {0x80, 'L'},
                   {0x100, 'O'}, {0x200, 'G'}, {0x400, 'T'}, {0x80000000, 'E'}, {0x800, 'C'}, {0x20000000, 'y'}};
    QString text;
    for (const auto &letter : letters) {
        if (flags & letter.bit)
            text += QLatin1Char(letter.letter);
    }
    return text;
}

void ElfSection::dump(std::FILE *stream) const
{
    const ElfSectionHeader &h = m_header;
    std::fprintf(stream, "\nsection header\n");
    // The temporary byte array lives until the call's full expression ends, so constData() stays
    // valid while fprintf reads it.
    std::fprintf(stream, "sh_name     : 0x%X %s\n", unsigned(h.sh_name), m_name.toLatin1().constData());
    std::fprintf(stream, "sh_type     : 0x%X %s\n", unsigned(h.sh_type), typeName(h.sh_type));
    std::fprintf(stream, "sh_flags    : 0x%X %s\n", unsigned(h.sh_flags), flagsText(h.sh_flags).toLatin1().constData());
    std::fprintf(stream, "sh_addr     : 0x%X\n", unsigned(h.sh_addr));
    std::fprintf(stream, "sh_offset   : 0x%X\n", unsigned(h.sh_offset));
    std::fprintf(stream, "sh_size     : 0x%X\n", unsigned(h.sh_size));
    std::fprintf(stream, "sh_link     : 0x%X\n", unsigned(h.sh_link));
    std::fprintf(stream, "sh_info     : 0x%X\n", unsigned(h.sh_info));
    std::fprintf(stream, "sh_addralign: 0x%X\n", unsigned(h.sh_addralign));
    std::fprintf(stream, "sh_entsize  : 0x%X\n", unsigned(h.sh_entsize));
}

/*
 * Pairs a decoded program header with a pointer to its bytes and prints the header as text, with
 * typeName supplying the readable p_type. The pointer is borrowed and never freed here, so the
 * image must outlive the object.
 */
#include "debug/ElfProgram.h"

ElfProgram::ElfProgram(const ElfProgramHeader &header, std::uint8_t *data)
    : m_header(header)
    , m_data(data)
{
}

ElfProgram::~ElfProgram() = default;

QString ElfProgram::typeName(std::uint32_t type)
{
    switch (type) {
    case 0: return QStringLiteral("PT_NULL");
    case 1: return QStringLiteral("PT_LOAD");
    case 2: return QStringLiteral("PT_DYNAMIC");
    case 3: return QStringLiteral("PT_INTERP");
    case 4: return QStringLiteral("PT_NOTE");
    case 5: return QStringLiteral("PT_SHLIB");
    case 6: return QStringLiteral("PT_PHDR");
    case 7: return QStringLiteral("PT_TLS");
    case 0x60000000: return QStringLiteral("PT_LOOS");
    case 0x6474e551: return QStringLiteral("GNU_STACK");
    case 0x6fffffff: return QStringLiteral("PT_HIOS");
    case 0x70000001: return QStringLiteral("EXIDX");
    // Only the digits are upper-cased, which keeps the prefix a lowercase "0x": 0x6474e552 gives
    // "0x6474E552".
    default: return QStringLiteral("0x") + QString::number(type, 16).toUpper();
    }
}

void ElfProgram::dump(std::FILE *stream) const
{
    const ElfProgramHeader &h = m_header;
    std::fprintf(stream, "\nprogram header\n");
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid throughout the fprintf call.
    std::fprintf(stream, "p_type      : %s\n", typeName(h.p_type).toLatin1().constData());
    std::fprintf(stream, "p_offset    : 0x%X\n", unsigned(h.p_offset));
    // The casts give each %X argument the unsigned int type that the format requires.
    std::fprintf(stream, "p_vaddr     : 0x%X\n", unsigned(h.p_vaddr));
    std::fprintf(stream, "p_paddr     : 0x%X\n", unsigned(h.p_paddr));
    std::fprintf(stream, "p_filesz    : 0x%X\n", unsigned(h.p_filesz));
    std::fprintf(stream, "p_memsz     : 0x%X\n", unsigned(h.p_memsz));
    std::fprintf(stream, "p_flags     : 0x%X\n", unsigned(h.p_flags));
    std::fprintf(stream, "p_align     : 0x%X\n", unsigned(h.p_align));
}

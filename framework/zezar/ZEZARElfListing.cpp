/*
 * Builds a text listing of an ELF section, one line per instruction, with symbol labels above and
 * names after known jump targets. Section listing first works out how many leading alignment bytes
 * to pass over, then hands the rest to the block loop, which drives a ZEZARDisassembler and can
 * record which address range each line covers. Symbol lookup relies on the file and section
 * pointers that the section listing holds only while it runs. The ELF header flags are rendered
 * separately and use none of that state.
 */
#include "zezar/ZEZARElfListing.h"

#include "debug/AddressLineMap.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"
#include "zezar/ZEZARDisassembler.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t relocatable = 1;
constexpr std::uint32_t relaSection = 4;
constexpr std::uint32_t alignRelocation = 43;
constexpr std::uint32_t relaEntrySize = 12;
constexpr std::size_t lineBufferSize = 1024;
// Must equal the length of the hex prefix in each format below: 4 + 8 + 4 for a word, 4 + 4 + 8
// for a halfword. The instruction text starts at this index.
constexpr int columnWidth = 16;

// Accepts the listed section types only if at least one of the ELF write, alloc or execute flags
// (mask 0x7) is set, so symbols in debug or string tables never become labels.
bool holdsProgramContent(const ElfSection &section)
{
    const std::uint32_t type = section.type();
    const bool contentType = type == 1 || type == 8 || type == 14 || type == 15 || type == 0x70000001u;
    return contentType && (section.flags() & 0x7) != 0;
}

// Needs four readable bytes. memcpy allows an unaligned pointer, and swap32 applies the file's
// byte order.
std::uint32_t read32(const ElfFile &file, const std::uint8_t *bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return file.swap32(value);
}

} // namespace

QString ZEZARElfListing::symbolNameAt(std::uint32_t address) const
{
    if (!m_file)
        return QString();
    std::vector<ElfSymbol *> symbols;
    if (!m_file->symbolsAt(address, symbols))
        return QString();
    for (const ElfSymbol *symbol : symbols) {
        ElfSection *section = m_file->sectionOfSymbol(symbol);
        if (!section || !holdsProgramContent(*section))
            continue;
        // While a section is being listed, a symbol from another section is rejected even if its
        // address matches, as can happen when several sections share a start address.
        if (m_section && section != m_section)
            continue;
        if (!symbol->name().isEmpty())
            return symbol->name();
    }
    return QString();
}

void ZEZARElfListing::disassembleSection(ElfFile &file, ElfSection &section, QStringList &lines, AddressLineMap *map)
{
    m_file = &file;
    m_section = &section;
    std::uint32_t skip = 0;
    // With an addend of 6 in a 100-byte section, decoding starts 6 bytes in and covers 94. If the
    // addend equals the section size, nothing is decoded.
    if (file.header().e_type == relocatable) {
        for (std::uint32_t i = 0; i < file.sectionCount(); ++i) {
            const ElfSection *candidate = file.section(i);
            if (!candidate || candidate->type() != relaSection || file.section(candidate->header().sh_info) != &section)
                continue;
            // Only the first relocation section of the listed one, and its first entry.
            if (candidate->dataSize() >= relaEntrySize) {
                const std::uint8_t *entry = candidate->data();
                const std::uint32_t offset = read32(file, entry);
                const std::uint32_t info = read32(file, entry + 4);
                // Entry layout is offset, info, addend, 4 bytes each. Comparing the whole info
                // word also requires its symbol index to be 0.
                const std::uint32_t addend = read32(file, entry + 8);
                // An addend beyond the section would skip what is not there: it skips nothing.
                if (offset == 0 && info == alignRelocation && addend <= section.dataSize()) {
                    skip = addend;
                    lines.append(QStringLiteral("  R_ZEZAR_ALIGN %1 bytes").arg(addend));
                    if (map)
                        map->add(std::int32_t(lines.size()), 0, skip);
                }
            }
            break;
        }
    }
    const std::uint32_t size = section.dataSize();
    if (section.data() && size > skip)
        disassembleBlock(section.address() + skip, size - skip, section.data() + skip, lines, map);
    // The pointers are borrowed for this call only; from here symbolNameAt returns an empty
    // string.
    m_file = nullptr;
    m_section = nullptr;
}

void ZEZARElfListing::disassembleBlock(std::uint32_t start, std::uint32_t count, const std::uint8_t *data,
                                       QStringList &lines, AddressLineMap *map)
{
    ZEZARDisassembler disassembler;
    std::uint32_t offset = 0;
    while (offset < count) {
        const std::uint32_t address = start + offset;
        const QString label = symbolNameAt(address);
        if (!label.isEmpty())
            lines.append(QLatin1Char('<') + label + QLatin1Char('>'));
        char line[lineBufferSize];
        std::uint32_t size = 2;
        // The low two bits select the length: a first byte of 0x13 gives 3, so four bytes; 0x01
        // gives 1, so two.
        const bool wide = (data[offset] & 3) == 3;
        disassembler.setOutput(line + columnWidth, sizeof line - columnWidth);
        disassembler.setAddress(address);
        disassembler.clearTarget();
        if (wide && count - offset >= 4) {
            const std::uint32_t word = std::uint32_t(data[offset]) | std::uint32_t(data[offset + 1]) << 8
                                       | std::uint32_t(data[offset + 2]) << 16 | std::uint32_t(data[offset + 3]) << 24;
            // The prefix goes in before decoding because its NUL lands at index 16, where the
            // handler's text then begins and joins the two.
            std::snprintf(line, sizeof line, "    %08X    ", word);
            size = 4;
            disassembler.decode(address, word);
        } else if (count - offset >= 2) {
            const std::uint16_t half = std::uint16_t(data[offset] | data[offset + 1] << 8);
            std::snprintf(line, sizeof line, "    %04X        ", half);
            // A four-byte instruction cut off by the end of the block: its first two bytes are
            // shown undecoded, and a third would get its own line.
            if (wide)
                std::snprintf(line + columnWidth, sizeof line - columnWidth, "??????");
            else
                disassembler.decodeCompressed(address, half);
        } else {
            // One byte left: shown, not decoded.
            std::snprintf(line, sizeof line, "    %02X          ??????", data[offset]);
            size = 1;
        }
        QString text = QString::fromLatin1(line);
        std::uint32_t target = 0;
        // Only lines that were really decoded are asked for a target.
        if (size > 1 && !(wide && size == 2) && disassembler.takeTarget(target)) {
            const QString name = symbolNameAt(target);
            if (!name.isEmpty())
                text += QStringLiteral(" <") + name + QLatin1Char('>');
        }
        lines.append(text);
        // Called after the append, so line numbers count from 1; label lines get no entry.
        if (map)
            map->add(std::int32_t(lines.size()), address, size);
        offset += size;
    }
}

void ZEZARElfListing::appendElfFlagsText(const ElfFile &file, QStringList &lines)
{
    const std::uint32_t flags = file.header().e_flags;
    QString text = QStringLiteral("e_flags ");
    if (flags & 1)
        text += QStringLiteral("EF_ZEZAR_RVC ");
    // Bits 1 and 2 form one field, not two flags, so 6 is its own case and 0 adds nothing. Flags
    // of 5 give the RVC and DOUBLE names.
    switch (flags & 6) {
    case 2: text += QStringLiteral("EF_ZEZAR_FLOAT_ABI_SINGLE "); break;
    case 4: text += QStringLiteral("EF_ZEZAR_FLOAT_ABI_DOUBLE "); break;
    case 6: text += QStringLiteral("EF_ZEZAR_FLOAT_ABI_QUAD "); break;
    default: break;
    }
    if (flags & 8)
        text += QStringLiteral("EF_ZEZAR_RVE");
    lines.append(text);
}

/*
 * Finds the location expression that applies at a given program counter. A caller starts with an
 * attribute's value: a block is the expression itself, while an offset leads through the unit's
 * file to its location lists. The version of the unit then chooses between the older lists of
 * plain address pairs and the version 5 lists, whose entries begin with a kind byte. Both searches
 * walk the entries in order, keep a running base address that starts as the unit's, and return a
 * pointer into the section data, which is not copied.
 */
#include "debug/DwarfLocationLists.h"

#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfReader.h"

namespace {

// Prints rows of 16 bytes in hexadecimal with their text beside them. A short last row is padded:
// for 20 bytes, the second row has 4 bytes and 12 blanks of the same width, so the text column
// stays aligned.
void hexDump(std::FILE *stream, const std::uint8_t *bytes, std::uint32_t count)
{
    for (std::uint32_t start = 0; start < count; start += 16) {
        for (std::uint32_t i = start; i < start + 16; ++i) {
            if (i < count)
                std::fprintf(stream, " %02X", unsigned(bytes[i]));
            else
                std::fputs("   ", stream);
        }
        std::fputs("  ", stream);
        for (std::uint32_t i = start; i < start + 16; ++i) {
            if (i >= count)
                std::fputc(' ', stream);
            else
                std::fputc(bytes[i] >= 0x20 && bytes[i] < 0x7f ? char(bytes[i]) : '.', stream);
        }
        std::fputc('\n', stream);
    }
}

// The end is exclusive, so neighbouring ranges do not overlap: 0x20 belongs to 0x20-0x30 and not
// to 0x10-0x20. A range with equal ends covers nothing.
bool covers(std::uint32_t start, std::uint32_t end, std::uint32_t pc)
{
    return start <= pc && pc < end;
}

} // namespace

DwarfLocationLists::DwarfLocationLists(bool bigEndian)
    : m_bigEndian(bigEndian)
{
}

// Keeps the pointer without copying, so the data must outlive this object and the expressions
// found in it.
void DwarfLocationLists::setLocations(const std::uint8_t *data, std::uint32_t size)
{
    m_locations = data;
    // With no data the size is forced to 0, and the offset test in the search then turns down any
    // offset.
    m_locationsSize = data ? size : 0;
}

void DwarfLocationLists::setLocationLists(const std::uint8_t *data, std::uint32_t size)
{
    m_locationLists = data;
    m_locationListsSize = data ? size : 0;
}

const std::uint8_t *DwarfLocationLists::find(std::uint32_t offset, std::uint32_t pc, std::uint32_t &length,
                                             const DwarfCompilationUnit *unit) const
{
    // Set first, so that a null result comes with length 0.
    length = 0;
    if (!unit)
        return nullptr;
    return unit->version() >= 5 ? findInLocationLists(offset, pc, length, unit) : findInLocations(offset, pc, length, unit);
}

const std::uint8_t *DwarfLocationLists::findInLocations(std::uint32_t offset, std::uint32_t pc, std::uint32_t &length,
                                                        const DwarfCompilationUnit *unit) const
{
    if (offset >= m_locationsSize)
        return nullptr;
    DwarfReader reader = DwarfReader::inSection(m_locations, m_locationsSize, offset, m_bigEndian);
    // Entry addresses are relative to this base until a base-address entry replaces it.
    std::uint32_t base = unit->baseAddress();
    while (reader.ok()) {
        const std::uint32_t start = reader.u32();
        const std::uint32_t end = reader.u32();
        // The end marker has no size field, so it must be recognised before one is read.
        if (!reader.ok() || (start == 0 && end == 0))
            return nullptr;
        // A start of all ones selects a new base, held in the second word, and has no expression
        // either.
        if (start == 0xffffffff) {
            base = end;
            continue;
        }
        const std::uint16_t size = reader.u16();
        const std::uint8_t *expression = reader.bytes(size);
        // With a base of 0x1000, an entry of 0x10 to 0x20 covers 0x1010 up to 0x101F. The
        // expression has been read in any case, which moves the reader to the next entry.
        if (expression && covers(base + start, base + end, pc)) {
            length = size;
            return expression;
        }
    }
    return nullptr;
}

const std::uint8_t *DwarfLocationLists::findInLocationLists(std::uint32_t offset, std::uint32_t pc,
                                                            std::uint32_t &length, const DwarfCompilationUnit *unit) const
{
    if (offset >= m_locationListsSize)
        return nullptr;
    DwarfReader reader = DwarfReader::inSection(m_locationLists, m_locationListsSize, offset, m_bigEndian);
    std::uint32_t base = unit->baseAddress();
    // A default location applies when no bounded entry does, so it is held back until the end of
    // the list is reached.
    const std::uint8_t *fallback = nullptr;
    std::uint32_t fallbackLength = 0;
    while (reader.ok()) {
        const std::uint8_t kind = reader.u8();
        if (!reader.ok())
            break;
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        bool bounded = true;
        switch (kind) {
        case 0: // DW_LLE_end_of_list
            length = fallbackLength;
            return fallback;
        // The entries that end in continue carry no expression; going on to the size below would
        // read the next entry's bytes as one.
        case 1: // DW_LLE_base_addressx
            base = unit->addressAt(reader.uleb());
            continue;
        case 2: // DW_LLE_startx_endx
            // The operands are indices that the unit turns into addresses, so the base address
            // plays no part.
            start = unit->addressAt(reader.uleb());
            end = unit->addressAt(reader.uleb());
            break;
        case 3: // DW_LLE_startx_length
            start = unit->addressAt(reader.uleb());
            end = start + reader.uleb();
            break;
        case 4: // DW_LLE_offset_pair
            // Only this kind adds the base: its two operands are offsets from it, start first.
            start = base + reader.uleb();
            end = base + reader.uleb();
            break;
        case 5: // DW_LLE_default_location
            bounded = false;
            break;
        case 6: // DW_LLE_base_address
            base = reader.u32();
            continue;
        case 7: // DW_LLE_start_end
            start = reader.u32();
            end = reader.u32();
            break;
        case 8: // DW_LLE_start_length
            start = reader.u32();
            end = start + reader.uleb();
            break;
        case 9: // DW_LLE_GNU_view_pair: views only
            reader.uleb();
            reader.uleb();
            continue;
        default:
            // An unknown kind has an unknown layout, so the following entries cannot be located.
            return nullptr;
        }
        // The size is a variable-length number here, unlike the two-byte size of the older lists.
        const std::uint32_t size = reader.uleb();
        const std::uint8_t *expression = reader.bytes(size);
        if (!expression)
            break;
        // A default location has no range to test, and the walk goes on since a later bounded
        // entry takes precedence.
        if (!bounded) {
            fallback = expression;
            fallbackLength = size;
        } else if (covers(start, end, pc)) {
            length = size;
            return expression;
        }
    }
    return nullptr;
}

// Prints the older lists, first as raw bytes and then entry by entry. Addresses appear as stored,
// without a base added.
void DwarfLocationLists::dump(std::FILE *stream) const
{
    if (!m_locations)
        return;
    hexDump(stream, m_locations, m_locationsSize);
    DwarfReader reader(m_locations, m_locations + m_locationsSize, m_bigEndian);
    while (!reader.atEnd()) {
        const std::uint32_t offset = reader.offset();
        const std::uint32_t start = reader.u32();
        const std::uint32_t end = reader.u32();
        if (!reader.ok())
            break;
        std::fprintf(stream, "offset  : 0x%x\n", unsigned(offset));
        std::fprintf(stream, "address1: 0x%08X\n", unsigned(start));
        std::fprintf(stream, "address2: 0x%08X\n", unsigned(end));
        // End-of-list and base-address entries carry no expression.
        if ((start == 0 && end == 0) || start == 0xffffffff)
            continue;
        const std::uint16_t size = reader.u16();
        const std::uint8_t *expression = reader.bytes(size);
        if (!expression)
            break;
        std::fprintf(stream, "length  : %d\n", int(size));
        hexDump(stream, expression, size);
    }
}

// Block data is returned as it is, with value as its length in bytes. For the other two classes
// value is an offset into the location lists.
const std::uint8_t *locationExpression(std::uint32_t pc, const DwarfDebuggingInformationEntry *entry,
                                       DwarfValueClass valueClass, std::uint32_t value, const std::uint8_t *data,
                                       std::uint32_t &length)
{
    length = 0;
    switch (valueClass) {
    case DwarfValueClass::Block:
        length = data ? value : 0;
        return data;
    case DwarfValueClass::Unsigned:
    case DwarfValueClass::Reference: {
        const DwarfCompilationUnit *unit = entry ? entry->unit() : nullptr;
        const DwarfFile *file = unit ? unit->file() : nullptr;
        if (!file)
            return nullptr;
        // The lists hold addresses as the file has them, so the bias is taken off the running
        // program counter before the search.
        return file->locationLists().find(value, pc - file->addressBias(), length, unit);
    }
    default:
        return nullptr;
    }
}

/*
 * Turns an encoded DWARF range list into plain [start, end) pairs. The two setters only keep
 * pointers to the section bytes, so those bytes must stay alive while lists are read. Both public
 * ranges() overloads end in one of two private readers, chosen by the unit's version. Each reader
 * starts from the unit's base address, decodes through a DwarfReader and appends by way of
 * addRange().
 */
#include "debug/DwarfRangeLists.h"

#include "debug/DwarfAttributeValue.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfReader.h"

namespace {

// Drops empty and reversed pairs, so each stored range holds at least one address.
void addRange(std::vector<DwarfRange> &ranges, std::uint32_t start, std::uint32_t end)
{
    if (start < end)
        ranges.push_back({start, end});
}

} // namespace

DwarfRangeLists::DwarfRangeLists(bool bigEndian)
    : m_bigEndian(bigEndian)
{
}

void DwarfRangeLists::setRanges(const std::uint8_t *data, std::uint32_t size)
{
    m_ranges = data;
    // A null section gets size 0, so that the offset check in readRanges() turns down each offset
    // before the pointer is used.
    m_rangesSize = data ? size : 0;
}

void DwarfRangeLists::setRangeLists(const std::uint8_t *data, std::uint32_t size)
{
    m_rangeLists = data;
    m_rangeListsSize = data ? size : 0;
}

bool DwarfRangeLists::ranges(const DwarfCompilationUnit *unit, const DwarfAttributeValue &value,
                             std::vector<DwarfRange> &ranges) const
{
    // Only these two classes are taken as a section offset. A value of another class is refused
    // before its number is used.
    if (value.valueClass != DwarfValueClass::Reference && value.valueClass != DwarfValueClass::Unsigned)
        return false;
    // The parameter named ranges hides the member functions of that name, hence the explicit this.
    return this->ranges(unit, value.value, ranges);
}

bool DwarfRangeLists::ranges(const DwarfCompilationUnit *unit, std::uint32_t offset, std::vector<DwarfRange> &ranges) const
{
    if (!unit)
        return false;
    return unit->version() >= 5 ? readRangeLists(unit, offset, ranges) : readRanges(unit, offset, ranges);
}

bool DwarfRangeLists::readRanges(const DwarfCompilationUnit *unit, std::uint32_t offset, std::vector<DwarfRange> &ranges) const
{
    if (offset >= m_rangesSize)
        return false;
    DwarfReader reader = DwarfReader::inSection(m_ranges, m_rangesSize, offset, m_bigEndian);
    std::uint32_t base = unit->baseAddress();
    while (reader.ok()) {
        const std::uint32_t start = reader.u32();
        const std::uint32_t end = reader.u32();
        // A failed read gives 0, so a list that breaks off could look like the 0, 0 end pair. ok()
        // must therefore be tested first.
        if (!reader.ok())
            break;
        if (start == 0 && end == 0)
            return true;
        // A start of all ones marks a base change, and the second word is the new base for the
        // pairs that follow. Otherwise both words are offsets: with base 0x8000 the pair 0x10,
        // 0x20 becomes [0x8010, 0x8020).
        if (start == 0xffffffff)
            base = end;
        else
            addRange(ranges, base + start, base + end);
    }
    return false;
}

bool DwarfRangeLists::readRangeLists(const DwarfCompilationUnit *unit, std::uint32_t offset,
                                     std::vector<DwarfRange> &ranges) const
{
    if (offset >= m_rangeListsSize)
        return false;
    DwarfReader reader = DwarfReader::inSection(m_rangeLists, m_rangeListsSize, offset, m_bigEndian);
    std::uint32_t base = unit->baseAddress();
    while (reader.ok()) {
        const std::uint8_t kind = reader.u8();
        // Kind 0 is also what a failed u8() returns, so without this test a cut-off list would
        // pass for a complete one.
        if (!reader.ok())
            break;
        switch (kind) {
        case 0: // DW_RLE_end_of_list
            return true;
        case 1: // DW_RLE_base_addressx
            base = unit->addressAt(reader.uleb());
            break;
        case 2: { // DW_RLE_startx_endx
            // The start is read into a variable of its own here and in the cases below, because
            // C++ does not fix the order in which function arguments are evaluated, and both reads
            // move the same cursor.
            const std::uint32_t start = unit->addressAt(reader.uleb());
            addRange(ranges, start, unit->addressAt(reader.uleb()));
            break;
        }
        case 3: { // DW_RLE_startx_length
            const std::uint32_t start = unit->addressAt(reader.uleb());
            addRange(ranges, start, start + reader.uleb());
            break;
        }
        // The only range kind here that uses the base; the others carry or look up full addresses.
        // With base 0x1000, the operands 0x10 and 0x30 give [0x1010, 0x1030).
        case 4: { // DW_RLE_offset_pair
            const std::uint32_t start = reader.uleb();
            addRange(ranges, base + start, base + reader.uleb());
            break;
        }
        case 5: // DW_RLE_base_address
            base = reader.u32();
            break;
        case 6: { // DW_RLE_start_end
            const std::uint32_t start = reader.u32();
            addRange(ranges, start, reader.u32());
            break;
        }
        case 7: { // DW_RLE_start_length
            const std::uint32_t start = reader.u32();
            addRange(ranges, start, start + reader.uleb());
            break;
        }
        // The operands of an unknown kind have no known length, so the next entry cannot be found.
        default:
            return false;
        }
    }
    return false;
}

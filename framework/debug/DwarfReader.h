#pragma once

#include <cstdint>

// A bounds-checked cursor over one range of a DWARF section. A read that would leave the
// range fails: it answers 0 (or null), moves the cursor to the end and clears ok(), so a
// walk over damaged data ends instead of reading outside its section.
class DwarfReader
{
public:
    DwarfReader() = default;
    DwarfReader(const std::uint8_t *begin, const std::uint8_t *end, bool bigEndian);
    // The range [data + offset, data + offset + size) cut to [data, data + sectionSize); an
    // offset outside the section gives an empty, failed reader.
    static DwarfReader inSection(const std::uint8_t *data, std::uint32_t sectionSize, std::uint32_t offset,
                                 bool bigEndian);
    // The sets of a lookup section (.debug_aranges, .debug_pubnames): a 32-bit length, a
    // version and the offset of the set's unit in .debug_info, then records of the section's
    // own layout. visit(set, setStart, unitOffset) gets a reader over one set from after the
    // unit offset to the set's end; a 64-bit set or one that overruns the section ends the walk.
    template <typename Visit>
    static void forEachLookupSet(const std::uint8_t *data, std::uint32_t size, bool bigEndian, Visit visit)
    {
        DwarfReader reader(data, data + size, bigEndian);
        while (reader.left() >= 4) {
            const std::uint32_t setStart = reader.offset();
            const std::uint32_t length = reader.u32();
            if (length == 0xffffffffu || length > reader.left())
                break;
            const std::uint32_t setEnd = reader.offset() + length;
            DwarfReader set = inSection(data, setEnd, setStart + 4, bigEndian);
            set.u16(); // version
            const std::uint32_t unitOffset = set.u32();
            visit(set, setStart, unitOffset);
            reader.seek(setEnd);
        }
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_cursor >= m_end; }
    bool bigEndian() const { return m_bigEndian; }
    const std::uint8_t *begin() const { return m_begin; }
    const std::uint8_t *end() const { return m_end; }
    const std::uint8_t *cursor() const { return m_cursor; }
    std::uint32_t left() const { return std::uint32_t(m_end - m_cursor); }
    std::uint32_t offset() const { return std::uint32_t(m_cursor - m_begin); }

    // Moves inside [begin, end]; anything else fails.
    bool seek(std::uint32_t offset);
    bool setCursor(const std::uint8_t *position);
    // Narrows the end to position when it lies inside; fails otherwise.
    bool limit(const std::uint8_t *position);
    void fail();

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u24();
    std::uint32_t u32();
    std::uint64_t u64();
    // An unsigned value of 1, 2, 3, 4 or 8 bytes, cut to 32 bits.
    std::uint32_t sized(unsigned bytes);
    // The LEB128 number may use every byte left; one that runs to the end fails.
    std::uint32_t uleb();
    std::int32_t sleb();
    // A zero-terminated string that ends inside the range, or null.
    const char *string(std::uint32_t *length = nullptr);
    const std::uint8_t *bytes(std::uint32_t count);
    bool skip(std::uint32_t count);

private:
    const std::uint8_t *m_begin = nullptr;
    const std::uint8_t *m_end = nullptr;
    const std::uint8_t *m_cursor = nullptr;
    bool m_bigEndian = false;
    bool m_ok = true;
};

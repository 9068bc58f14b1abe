/*
 * Writes DWARF section contents byte by byte in a chosen byte order and packs them into an ELF
 * image for the tests to load. The write calls append to one shared byte array and return the
 * object, so a section reads as a chain. Lengths not known in advance go in as a placeholder from
 * beginLength or beginUnit and are filled in by endLength once the content is written. The
 * finished arrays go to dwarfImage under their section names.
 */
#pragma once

#include "debug/ByteOrder.h"
#include "testsupport/ElfImageBuilder.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <initializer_list>
#include <utility>

// Bytes of hand-made DWARF sections in either byte order, for the cases a compiler does not
// write: damaged lengths, unknown forms and opcodes, loops.
class DwarfBytes
{
public:
    explicit DwarfBytes(bool bigEndian = false)
        : m_bigEndian(bigEndian)
    {
    }

    DwarfBytes &u8(std::uint32_t value)
    {
        data += char(value);
        return *this;
    }
    DwarfBytes &u16(std::uint32_t value)
    {
        const qsizetype at = data.size();
        data.resize(at + 2);
        putUInt16(data.data(), std::size_t(at), value, m_bigEndian);
        return *this;
    }
    DwarfBytes &u32(std::uint32_t value)
    {
        const qsizetype at = data.size();
        data.resize(at + 4);
        putUInt32(data.data(), std::size_t(at), value, m_bigEndian);
        return *this;
    }
    DwarfBytes &u64(std::uint64_t value)
    {
        const qsizetype at = data.size();
        data.resize(at + 8);
        putUInt64(data.data(), std::size_t(at), value, m_bigEndian);
        return *this;
    }
    DwarfBytes &uleb(std::uint64_t value)
    {
        // Low seven bits go first, and the top bit marks that more follow: 300 becomes 0xac 0x02.
        // The loop tests after writing, so 0 still gives one byte.
        do {
            std::uint8_t byte = value & 0x7f;
            value >>= 7;
            if (value)
                byte |= 0x80;
            data += char(byte);
        } while (value);
        return *this;
    }
    DwarfBytes &sleb(std::int64_t value)
    {
        bool more = true;
        while (more) {
            std::uint8_t byte = value & 0x7f;
            value >>= 7;
            // Stops once the rest is pure sign and bit 6 of this byte shows that same sign. 64
            // needs 0xc0 0x00, since 0x40 alone would read as -64, while -2 fits in 0x7e.
            more = !((value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40)));
            if (more)
                byte |= 0x80;
            data += char(byte);
        }
        return *this;
    }
    DwarfBytes &str(const char *text)
    {
        data += QByteArray(text);
        data += '\0';
        return *this;
    }
    DwarfBytes &raw(const QByteArray &bytes)
    {
        data += bytes;
        return *this;
    }

    std::uint32_t size() const { return std::uint32_t(data.size()); }
    // A 4-byte length field to be filled by endLength with the bytes written after it.
    std::uint32_t beginLength()
    {
        const std::uint32_t at = size();
        u32(0);
        return at;
    }
    // The length leaves out its own four bytes. Lengths may nest, but an inner one must be closed
    // before content that lies outside it is appended.
    void endLength(std::uint32_t at) { putUInt32(data.data(), at, size() - at - 4, m_bigEndian); }
    void patch32(std::uint32_t at, std::uint32_t value) { putUInt32(data.data(), at, value, m_bigEndian); }

    // A unit header up to the first entry; answers the offset for endLength.
    std::uint32_t beginUnit(std::uint16_t version, std::uint32_t abbreviationOffset = 0, std::uint8_t unitType = 1)
    {
        const std::uint32_t at = beginLength();
        u16(version);
        // Version 5 puts unit type and address size before the abbreviation offset, which makes a
        // 12-byte header instead of 11.
        if (version >= 5)
            u8(unitType).u8(4).u32(abbreviationOffset);
        else
            u32(abbreviationOffset).u8(4);
        return at;
    }

    struct AttributeForm
    {
        std::uint32_t attribute;
        std::uint32_t form;
        std::int64_t implicitConstant = 0;
    };
    // One abbreviation declaration; end the table with u8(0).
    DwarfBytes &abbreviation(std::uint32_t code, std::uint32_t tag, bool children, std::initializer_list<AttributeForm> attributeForms)
    {
        uleb(code).uleb(tag).u8(children ? 1 : 0);
        for (const AttributeForm &s : attributeForms) {
            uleb(s.attribute).uleb(s.form);
            // Form 0x21 keeps its value in the abbreviation table, so the entry itself holds no
            // bytes for it.
            if (s.form == 0x21)
                sleb(s.implicitConstant);
        }
        return u8(0).u8(0);
    }

    QByteArray data;

private:
    bool m_bigEndian = false;
};

// An executable image holding the given sections after a small code section.
inline QByteArray dwarfImage(const QList<std::pair<QByteArray, QByteArray>> &sections, bool bigEndian = false)
{
    ElfImageBuilder builder;
    // This does not convert the sections, whose bytes were fixed when written: pass the flag the
    // DwarfBytes objects had.
    builder.bigEndian = bigEndian;
    builder.addSection({".text", 1, 6, 0x1000, QByteArray(0x100, '\x13')});
    for (const auto &[name, bytes] : sections)
        builder.addSection({name, 1, 0, 0, bytes});
    return builder.build();
}

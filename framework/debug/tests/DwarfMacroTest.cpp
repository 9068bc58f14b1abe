/*
 * Builds a ".debug_macro" section in memory and checks looking up macros by name as well as
 * dumping the section as text. The fixture appends the units one after another, notes the offset
 * at which each starts, and loads the finished image; the tests then use those offsets as lookup
 * keys and in the expected dump. Strings are laid out before the units because indirect
 * definitions store their offsets. Lookups run in both byte orders, the dump in big-endian only.
 */
#include "debug/DwarfFile.h"
#include "debug/DwarfMacroSection.h"

#include "DwarfImage.h"
#include "DwarfTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Macro units of both versions: definitions inline and in ".debug_str", an include cycle,
// 8-byte offsets, a vendor opcode declared in the operand table and an unknown opcode.
struct MacroFixture
{
    explicit MacroFixture(bool bigEndian)
    {
        DwarfBytes strings(bigEndian);
        strings.u8(0);
        const std::uint32_t fromString = strings.size();
        strings.str("FROMSTR x+1");
        const std::uint32_t wide = strings.size();
        strings.str("WIDE 64");
        DwarfBytes macros(bigEndian);
        // An include of offset 0 is passed over, so the first unit is no include target.
        macros.u16(5).u8(0).u8(1).uleb(1).str("ZERO 0").u8(0);
        // unit a: version 5 with a line offset
        a = macros.size();
        // Flag bit 1 announces the line offset that follows; with bit 0 clear, offsets in this
        // unit take 4 bytes.
        macros.u16(5).u8(2).u32(0x40);
        macros.u8(3).uleb(0).uleb(1);
        macros.u8(1).uleb(1).str("ANSWER 42");
        macros.u8(1).uleb(2).str("LONGER_NAME 1");
        macros.u8(1).uleb(3).str("ALONE");
        macros.u8(1).uleb(4).str("CALL(x) (x)");
        macros.u8(1).uleb(5).str("SPACED    padded");
        macros.u8(5).uleb(6).u32(fromString);
        macros.u8(2).uleb(7).str("ANSWER");
        macros.u8(6).uleb(8).u32(fromString);
        // The operand begins one byte after the opcode. Unit b's offset is not known yet, so the
        // position is kept for patch32 once b has been placed.
        const std::uint32_t importAt = macros.size() + 1;
        macros.u8(7).u32(0); // patched to unit b
        macros.u8(4).u8(0);
        // unit b: GNU version 4, includes a again
        b = macros.size();
        macros.patch32(importAt, b);
        macros.u16(4).u8(0);
        macros.u8(1).uleb(1).str("INCLUDED yes");
        macros.u8(7).u32(a);
        macros.u8(0);
        // unit c: 8-byte offsets
        c = macros.size();
        // Flags 3 combine 8-byte offsets with a line offset, so the line, string and include
        // offsets in this unit are all written with u64.
        macros.u16(5).u8(3).u64(0x80);
        macros.u8(5).uleb(1).u64(wide);
        macros.u8(7).u64(a);
        macros.u8(0);
        // unit d: a vendor opcode with declared operands
        d = macros.size();
        // Flag bit 2 announces an operand table: one entry, for opcode 0xe0 with two operands of
        // forms 0x0f (ULEB128) and 0x08 (inline string). With it a reader can step over the opcode
        // and still find AFTERVENDOR.
        macros.u16(5).u8(4).u8(1).u8(0xe0).uleb(2).u8(0x0f).u8(0x08);
        macros.u8(0xe0).uleb(300).str("vendor text");
        macros.u8(1).uleb(2).str("AFTERVENDOR 3");
        macros.u8(0);
        // unit e: an opcode nobody declared
        e = macros.size();
        // Without a table the length of opcode 0x0d is unknown, so reading cannot resume behind it
        // and AFTER is not found.
        macros.u16(5).u8(0).u8(0x0d).u8(1).uleb(1).str("AFTER 1").u8(0);
        // unit f: a string offset outside ".debug_str"
        f = macros.size();
        // The bad string offset ends the search of this unit, so the well-formed LATE behind it is
        // not found either.
        macros.u16(5).u8(0).u8(5).uleb(1).u32(0x7000).u8(1).uleb(2).str("LATE 1").u8(0);
        end = macros.size();
        // A constructor can use only the non-fatal form, since a fatal assertion needs a function
        // returning void.
        EXPECT_TRUE(loaded.load(dwarfImage({{".debug_str", strings.data}, {".debug_macro", macros.data}}, bigEndian)));
    }
    const DwarfMacroSection &section() const { return loaded.dwarf->macroSection(); }
    LoadedDwarf loaded;
    std::uint32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, end = 0;
};

TEST(DwarfMacroTest, LookupFindsTheFirstDefinition)
{
    for (bool bigEndian : {false, true}) {
        MacroFixture m(bigEndian);
        // Names must match whole, so LONGER does not find LONGER_NAME, and function-like macros
        // such as CALL give null. A macro without a body reads as "1", and blanks before a body
        // are dropped. ANSWER stays 42 although unit a undefines it later. At a + 1 the version
        // reads as 0x0200 in little-endian or 0x0502 in big-endian, neither of them a known
        // version.
        const struct
        {
            std::uint32_t unit;
            const char *name;
            const char *text; // null: none
        } cases[] = {
            {m.a, "ANSWER", "42"},
            {m.a, "LONGER", nullptr},
            {m.a, "ALONE", "1"},
            {m.a, "CALL", nullptr},
            {m.a, "SPACED", "padded"},
            {m.a, "FROMSTR", "x+1"},
            {m.a, "INCLUDED", "yes"},
            {m.a, "NOWHERE", nullptr}, // the cycle a -> b -> a ends
            {m.b, "ANSWER", "42"},
            {m.c, "WIDE", "64"},
            {m.c, "ALONE", "1"},
            {m.d, "AFTERVENDOR", "3"},
            {m.e, "AFTER", nullptr},
            {m.f, "LATE", nullptr},
            {m.end, "ANSWER", nullptr},
            {m.a + 1, "ANSWER", nullptr},
            {0, "ZERO", "0"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? " big-endian" : ""));
            const char *text = m.section().lookup(c.unit, QByteArray(c.name));
            if (c.text)
                EXPECT_STREQ(text, c.text);
            else
                EXPECT_EQ(text, nullptr);
        }
    }
}

TEST(DwarfMacroTest, DumpWritesEveryUnit)
{
    MacroFixture m(true);
    const QString text = dumpText([&](std::FILE *stream) { m.section().dump(stream); });
    // Units are dumped in section order, so the one at offset 0 comes before a. Offsets are
    // formatted in base 16 from the fixture's values, which keeps the text valid if the layout
    // shifts.
    EXPECT_TRUE(text.startsWith(QStringLiteral("\noffset 0x0 version 0x5 flags 0x00\nDW_MACRO_define lineno 1 macro ZERO 0\n"
                                               "\noffset 0x%1 version 0x5 flags 0x02\ndebug_line offset 0x40\n"
                                               "DW_MACRO_start_file lineno 0 filenum 1\n"
                                               "DW_MACRO_define lineno 1 macro ANSWER 42\n").arg(m.a, 0, 16)))
        << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DW_MACRO_define_indirect lineno 6 macro FROMSTR x+1\n"
                                             "DW_MACRO_undef lineno 7 macro ANSWER\n"
                                             "DW_MACRO_undef_indirect lineno 8 macro FROMSTR x+1\n")));
    // The dump shows an include as an offset and goes straight on to the next entry; the included
    // unit appears under its own header.
    EXPECT_TRUE(text.contains(QStringLiteral("DW_MACRO_transparent_include offset 0x%1\nDW_MACRO_end_file\n").arg(m.b, 0, 16)));
    EXPECT_TRUE(text.contains(QStringLiteral("\noffset 0x%1 version 0x4 flags 0x00\nDW_MACRO_define lineno 1 macro INCLUDED yes\n").arg(m.b, 0, 16)));
    // Depends on the 8-byte width: the first 4 bytes of a big-endian 64-bit 0x80 would read as 0.
    EXPECT_TRUE(text.contains(QStringLiteral("debug_line offset 0x80\nDW_MACRO_define_indirect lineno 1 macro WIDE 64\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("DW_MACRO_define lineno 2 macro AFTERVENDOR 3\n")));
}

} // namespace

/*
 * Builds small DWARF sections byte by byte, joins them into an image, loads it and checks what the
 * reader makes of unit headers, attribute forms, entry trees, names, addresses, scopes and text
 * dumps. DwarfBytes collects the bytes, dwarfImage packs the named sections and LoadedDwarf holds
 * the loaded result that the assertions query. A unit opened with beginUnit or beginLength is
 * closed with endLength after its last byte, because the length depends on what was written
 * between. FormSections with formImage, twoUnits and NamedUnit provide the larger inputs. Tests
 * build their own images and share no state, so they can run in any order.
 */
#include "debug/DwarfAbbreviation.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfDebuggingInformationSubprogram.h"
#include "debug/DwarfDebuggingInformationVariable.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfNames.h"

#include "DwarfImage.h"
#include "DwarfTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Dwarf;

// Carries the form under test in formImage and twoUnits, next to attributes in simple forms that
// show whether decoding kept its place.
constexpr std::uint32_t DW_AT_const_value = 0x1c;
// Tag of a type unit's root. The header test expects such a root to be readable through entries()
// but not to be returned by rootEntry().
constexpr std::uint32_t DW_TAG_type_unit = 0x41;

// Whether the unit holds one entry of that tag and name.
DwarfDebuggingInformationEntry *firstChild(DwarfCompilationUnit &unit)
{
    // Null has two causes here, a unit whose tree could not be read and a root without children,
    // so callers assert on the result before they use it.
    DwarfDebuggingInformationEntry *root = unit.entries();
    return root ? root->firstChild() : nullptr;
}

// Runs each header layout in both byte orders with a single root entry behind the header, then
// looks that entry up through the unit and through the whole section.
TEST(DwarfUnitTest, HeadersOfEveryVersionAndUnitType)
{
    const struct
    {
        const char *name;
        std::uint16_t version;
        std::uint8_t unitType;
        // The 12 bytes of a type unit are an 8-byte signature and a 4-byte type offset; the 8
        // bytes of a skeleton unit are its 64-bit identifier.
        std::uint32_t extra; // header bytes after the common ones
        std::uint32_t tag;
        // Size of the header, as the unit starts at offset 0. Versions 2 to 4 take 4 (length) + 2
        // (version) + 4 (abbreviation offset) + 1 (address size) = 11; version 5 adds a unit type
        // byte for 12, and the extra bytes give 12 + 12 = 24 or 12 + 8 = 20.
        std::uint32_t firstEntry;
        // Whether rootEntry() returns the root. In these cases it does so for DW_TAG_compile_unit,
        // while partial, type and skeleton roots are reachable through entries() alone.
        bool root;
    } cases[] = {
        {"version 2", 2, 0, 0, DW_TAG_compile_unit, 11, true},
        {"version 3", 3, 0, 0, DW_TAG_compile_unit, 11, true},
        {"version 4", 4, 0, 0, DW_TAG_compile_unit, 11, true},
        {"version 5 compile", 5, DW_UT_compile, 0, DW_TAG_compile_unit, 12, true},
        {"version 5 partial", 5, DW_UT_partial, 0, DW_TAG_partial_unit, 12, false},
        {"version 5 type", 5, DW_UT_type, 12, DW_TAG_type_unit, 24, false},
        {"version 5 skeleton", 5, DW_UT_skeleton, 8, DW_TAG_skeleton_unit, 20, false},
    };
    for (bool bigEndian : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? " big-endian" : ""));
            DwarfBytes abbrev(bigEndian);
            abbrev.u8(0x55); // the table starts at offset 1
            // The false says the root has no children, so no null entry has to follow it in the
            // unit.
            abbrev.abbreviation(1, c.tag, false, {{DW_AT_name, DW_FORM_string}}).u8(0);
            DwarfBytes info(bigEndian);
            // The second argument is the abbreviation offset. Passing 1 skips the filler byte, so
            // a reader that took the table from offset 0 would start on 0x55 and fail.
            const std::uint32_t unit = info.beginUnit(c.version, 1, c.unitType);
            // The filler 0x01 is also a valid abbreviation code here. A reader that skipped too
            // few header bytes would decode an entry at the wrong place, which the offset checks
            // below would show.
            info.raw(QByteArray(int(c.extra), '\x01'));
            info.uleb(1).str("unit.c");
            info.endLength(unit);
            LoadedDwarf loaded;
            // A failed ASSERT leaves the whole test, not just this case, which protects the
            // front() call below from an empty list.
            ASSERT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}}, bigEndian)));
            ASSERT_EQ(loaded.dwarf->units().size(), 1u);
            DwarfCompilationUnit &u = *loaded.dwarf->units().front();
            EXPECT_TRUE(u.isReadable());
            EXPECT_EQ(u.version(), c.version);
            EXPECT_EQ(u.unitType(), c.unitType);
            EXPECT_EQ(u.addressSize(), 4);
            EXPECT_EQ(u.abbreviationOffset(), 1u);
            EXPECT_EQ(u.firstEntryOffset(), c.firstEntry);
            EXPECT_EQ(u.rootEntry() != nullptr, c.root);
            ASSERT_NE(u.entries(), nullptr);
            EXPECT_EQ(u.entries()->offset(), c.firstEntry);
            EXPECT_EQ(u.entries()->name(), QStringLiteral("unit.c"));
            // entryAt works on the unit and entryAtOffset on the section. The same number serves
            // for both because this unit begins at offset 0.
            EXPECT_EQ(u.entryAt(c.firstEntry), u.entries());
            // An offset inside the header names no entry.
            EXPECT_EQ(loaded.dwarf->entryAtOffset(4), nullptr);
            EXPECT_EQ(loaded.dwarf->entryAtOffset(c.firstEntry), u.entries());
            EXPECT_EQ(loaded.dwarf->unitAtOffset(0), &u);
            // A unit is found by its exact start. Offset 1 lies within the unit's bytes and still
            // gives null.
            EXPECT_EQ(loaded.dwarf->unitAtOffset(1), nullptr);
            EXPECT_TRUE(loaded.dwarf->warnings.isEmpty());
        }
    }
}

// The sections every form below refers to: strings, string offsets, addresses and the
// offset tables of the location and range lists.
struct FormSections
{
    // All six sections get the byte order of the image they will be part of; mixing orders would
    // make the offsets and headers below unreadable.
    explicit FormSections(bool bigEndian)
        : strings(bigEndian)
        , lineStrings(bigEndian)
        , stringOffsets(bigEndian)
        , addresses(bigEndian)
        , locationLists(bigEndian)
        , rangeLists(bigEndian)
    {
        // After the empty string at 0, "hello" occupies 1 to 6 with its terminator and "world"
        // starts at 7. The string offset table below holds these two numbers.
        strings.u8(0).str("hello").str("world");
        lineStrings.u8(0).str("line");
        const std::uint32_t offsets = stringOffsets.beginLength();
        // Version and padding complete an 8-byte header together with the length, so the entries
        // start at 8, which is the base the root in formImage gives. Index 0 leads to "hello" and
        // index 1 to "world".
        stringOffsets.u16(5).u16(0).u32(1).u32(7);
        stringOffsets.endLength(offsets);
        const std::uint32_t table = addresses.beginLength();
        // Version, address size and segment selector size follow the length, so the addresses also
        // start at 8. Index 0 is 0x1000 and index 1 is 0x2000.
        addresses.u16(5).u8(4).u8(0).u32(0x1000).u32(0x2000);
        addresses.endLength(table);
        for (DwarfBytes *lists : {&locationLists, &rangeLists}) {
            const std::uint32_t at = lists->beginLength();
            // The header is 4 + 2 + 1 + 1 + 4 = 12 bytes, its last field being the offset count of
            // 2. The offsets 8 and 20 count from that base of 12, so index 1 resolves to 32 in the
            // section. The 24 zero bytes keep both targets inside the section.
            lists->u16(5).u8(4).u8(0).u32(2).u32(8).u32(20).raw(QByteArray(24, '\0'));
            lists->endLength(at);
        }
    }

    // Adds the caller's abbreviations and entries to the fixed sections, giving the name and data
    // pairs that dwarfImage takes.
    QList<std::pair<QByteArray, QByteArray>> list(const DwarfBytes &abbrev, const DwarfBytes &info) const
    {
        return {{".debug_abbrev", abbrev.data},         {".debug_info", info.data},
                {".debug_str", strings.data},           {".debug_line_str", lineStrings.data},
                {".debug_str_offsets", stringOffsets.data}, {".debug_addr", addresses.data},
                {".debug_loclists", locationLists.data}, {".debug_rnglists", rangeLists.data}};
    }

    DwarfBytes strings, lineStrings, stringOffsets, addresses, locationLists, rangeLists;
};

// A version 5 unit whose root carries the bases and whose one child has the attribute in the
// form, followed by a data1 attribute that shows where decoding went on.
QByteArray formImage(bool bigEndian, std::uint32_t form, const QByteArray &bytes, std::int64_t implicitConstant = 0)
{
    FormSections sections(bigEndian);
    DwarfBytes abbrev(bigEndian);
    // The four bases belong to the root because indexed forms in the child are resolved through
    // them; without a base an index has no table to refer to.
    abbrev.abbreviation(1, DW_TAG_compile_unit, true,
                        {{DW_AT_name, DW_FORM_string}, {DW_AT_str_offsets_base, DW_FORM_sec_offset},
                         {DW_AT_addr_base, DW_FORM_sec_offset}, {DW_AT_loclists_base, DW_FORM_sec_offset},
                         {DW_AT_rnglists_base, DW_FORM_sec_offset}});
    // The implicit constant is stored here in the abbreviation and matters for
    // DW_FORM_implicit_const, which has no bytes in the entry itself.
    abbrev.abbreviation(2, DW_TAG_variable, false, {{DW_AT_const_value, form, implicitConstant}, {DW_AT_decl_line, DW_FORM_data1}});
    abbrev.u8(0);
    DwarfBytes info(bigEndian);
    const std::uint32_t unit = info.beginUnit(5);
    // The numbers are the bases in the order of the abbreviation: 8 for string offsets, 8 for
    // addresses, 12 for location lists and 12 for range lists, each being the header size of its
    // section.
    info.uleb(1).str("forms.c").u32(8).u32(8).u32(12).u32(12);
    // The marker 0x5a directly follows the tested value. If the reader consumes one byte too many
    // or too few, the second attribute no longer reads as 0x5a.
    info.uleb(2).raw(bytes).u8(0x5a);
    // Null entry that ends the root's children.
    info.u8(0);
    info.endLength(unit);
    return dwarfImage(sections.list(abbrev, info), bigEndian);
}

// Packs the numbers into bytes in the order given, without swapping anything, so it serves the
// big-endian columns as well. Values above 127 are narrowed to char and keep their bit pattern.
QByteArray le(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int b : bytes)
        data += char(b);
    return data;
}

// Loads one image per form and byte order, then checks class, value, owning unit and text of the
// attribute as well as the position after it.
TEST(DwarfUnitTest, EveryFormDecodesAndLeavesTheCursorAfterItsValue)
{
    using C = DwarfValueClass;
    const struct
    {
        const char *name;
        std::uint32_t form;
        QByteArray littleEndian; // bytes of the value; multi-byte numbers are swapped for big-endian
        QByteArray bigEndian;
        C valueClass;
        // The number kept depends on the class. Blocks and 8-byte references hold their size in
        // bytes, and wide constants their low 32 bits, so -2^63 gives 0. An inline string counts
        // its terminator ("abc" is 4), whereas a string from another section does not ("hello" is
        // 5). A string that cannot be found gives 0.
        std::uint32_t value;
        // Null means the text is not checked at all, which differs from "-", where text() is
        // required to be null.
        const char *text; // strings; "-" for a string that cannot be found
        // True for references that count from the start of their unit. These carry a pointer to
        // the unit, as the number alone would not identify the target in a section with several
        // units.
        bool unitRelative;
    } cases[] = {
        {"addr", DW_FORM_addr, le({0x78, 0x56, 0x34, 0x12}), le({0x12, 0x34, 0x56, 0x78}), C::Unsigned, 0x12345678, nullptr, false},
        {"block2", DW_FORM_block2, le({2, 0, 0xaa, 0xbb}), le({0, 2, 0xaa, 0xbb}), C::Block, 2, nullptr, false},
        {"block4", DW_FORM_block4, le({1, 0, 0, 0, 0xaa}), le({0, 0, 0, 1, 0xaa}), C::Block, 1, nullptr, false},
        {"data2", DW_FORM_data2, le({0x34, 0x12}), le({0x12, 0x34}), C::Unsigned, 0x1234, nullptr, false},
        {"data4", DW_FORM_data4, le({4, 3, 2, 1}), le({1, 2, 3, 4}), C::Unsigned, 0x01020304, nullptr, false},
        {"data8", DW_FORM_data8, QByteArray(8, '\x11'), QByteArray(8, '\x11'), C::Block, 8, nullptr, false},
        {"string", DW_FORM_string, QByteArray("abc", 4), QByteArray("abc", 4), C::String, 4, "abc", false},
        {"block", DW_FORM_block, le({3, 1, 2, 3}), le({3, 1, 2, 3}), C::Block, 3, nullptr, false},
        {"block1", DW_FORM_block1, le({1, 9}), le({1, 9}), C::Block, 1, nullptr, false},
        {"data1", DW_FORM_data1, le({0xfe}), le({0xfe}), C::Unsigned, 0xfe, nullptr, false},
        {"flag", DW_FORM_flag, le({1}), le({1}), C::Unsigned, 1, nullptr, false},
        {"sdata", DW_FORM_sdata, le({0x7f}), le({0x7f}), C::Signed, 0xffffffff, nullptr, false},
        // A 64-bit constant is consumed whole.
        {"sdata long", DW_FORM_sdata, le({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7f}),
         le({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7f}), C::Signed, 0, nullptr, false},
        {"strp", DW_FORM_strp, le({1, 0, 0, 0}), le({0, 0, 0, 1}), C::String, 5, "hello", false},
        {"strp outside", DW_FORM_strp, le({0xff, 0, 0, 0}), le({0, 0, 0, 0xff}), C::String, 0, "-", false},
        {"udata", DW_FORM_udata, le({0xac, 0x02}), le({0xac, 0x02}), C::Unsigned, 300, nullptr, false},
        {"udata long", DW_FORM_udata, le({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
         le({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}), C::Unsigned, 0xffffffff, nullptr, false},
        {"ref_addr", DW_FORM_ref_addr, le({0x20, 0, 0, 0}), le({0, 0, 0, 0x20}), C::Reference, 0x20, nullptr, false},
        {"ref1", DW_FORM_ref1, le({0x0c}), le({0x0c}), C::Reference, 0x0c, nullptr, true},
        {"ref2", DW_FORM_ref2, le({0x0c, 0}), le({0, 0x0c}), C::Reference, 0x0c, nullptr, true},
        {"ref4", DW_FORM_ref4, le({0x0c, 0, 0, 0}), le({0, 0, 0, 0x0c}), C::Reference, 0x0c, nullptr, true},
        {"ref8", DW_FORM_ref8, QByteArray(8, '\x01'), QByteArray(8, '\x01'), C::Reference, 8, nullptr, false},
        {"ref_udata", DW_FORM_ref_udata, le({0x0c}), le({0x0c}), C::Reference, 0x0c, nullptr, true},
        {"indirect", DW_FORM_indirect, le({DW_FORM_data2, 0x34, 0x12}), le({DW_FORM_data2, 0x12, 0x34}), C::Unsigned, 0x1234, nullptr, false},
        {"sec_offset", DW_FORM_sec_offset, le({0x10, 0, 0, 0}), le({0, 0, 0, 0x10}), C::Reference, 0x10, nullptr, false},
        {"exprloc", DW_FORM_exprloc, le({2, 0x91, 0x7c}), le({2, 0x91, 0x7c}), C::Block, 2, nullptr, false},
        {"flag_present", DW_FORM_flag_present, QByteArray(), QByteArray(), C::Unsigned, 1, nullptr, false},
        {"strx", DW_FORM_strx, le({1}), le({1}), C::String, 5, "world", false},
        {"addrx", DW_FORM_addrx, le({1}), le({1}), C::Unsigned, 0x2000, nullptr, false},
        {"ref_sup4", DW_FORM_ref_sup4, le({1, 0, 0, 0}), le({0, 0, 0, 1}), C::Reference, 1, nullptr, false},
        {"strp_sup", DW_FORM_strp_sup, le({1, 0, 0, 0}), le({0, 0, 0, 1}), C::String, 0, "-", false},
        {"data16", DW_FORM_data16, QByteArray(16, '\x02'), QByteArray(16, '\x02'), C::Block, 16, nullptr, false},
        {"line_strp", DW_FORM_line_strp, le({1, 0, 0, 0}), le({0, 0, 0, 1}), C::String, 4, "line", false},
        {"ref_sig8", DW_FORM_ref_sig8, QByteArray(8, '\x03'), QByteArray(8, '\x03'), C::Reference, 8, nullptr, false},
        {"loclistx", DW_FORM_loclistx, le({1}), le({1}), C::Reference, 12 + 20, nullptr, false},
        {"rnglistx", DW_FORM_rnglistx, le({0}), le({0}), C::Reference, 12 + 8, nullptr, false},
        {"ref_sup8", DW_FORM_ref_sup8, QByteArray(8, '\x04'), QByteArray(8, '\x04'), C::Reference, 8, nullptr, false},
        {"strx1", DW_FORM_strx1, le({0}), le({0}), C::String, 5, "hello", false},
        {"strx2", DW_FORM_strx2, le({1, 0}), le({0, 1}), C::String, 5, "world", false},
        {"strx3", DW_FORM_strx3, le({1, 0, 0}), le({0, 0, 1}), C::String, 5, "world", false},
        {"strx4", DW_FORM_strx4, le({0, 0, 0, 0}), le({0, 0, 0, 0}), C::String, 5, "hello", false},
        {"strx outside", DW_FORM_strx1, le({9}), le({9}), C::String, 0, "-", false},
        {"addrx1", DW_FORM_addrx1, le({0}), le({0}), C::Unsigned, 0x1000, nullptr, false},
        {"addrx2", DW_FORM_addrx2, le({1, 0}), le({0, 1}), C::Unsigned, 0x2000, nullptr, false},
        {"addrx3", DW_FORM_addrx3, le({1, 0, 0}), le({0, 0, 1}), C::Unsigned, 0x2000, nullptr, false},
        {"addrx4", DW_FORM_addrx4, le({0, 0, 0, 0}), le({0, 0, 0, 0}), C::Unsigned, 0x1000, nullptr, false},
        {"GNU_addr_index", DW_FORM_GNU_addr_index, le({1}), le({1}), C::Unsigned, 0x2000, nullptr, false},
        {"GNU_str_index", DW_FORM_GNU_str_index, le({0}), le({0}), C::String, 5, "hello", false},
        {"GNU_ref_alt", DW_FORM_GNU_ref_alt, le({2, 0, 0, 0}), le({0, 0, 0, 2}), C::Reference, 2, nullptr, false},
        {"GNU_strp_alt", DW_FORM_GNU_strp_alt, le({2, 0, 0, 0}), le({0, 0, 0, 2}), C::String, 0, "-", false},
    };
    for (bool bigEndian : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? " big-endian" : ""));
            LoadedDwarf loaded;
            // Byte sequences such as LEB128 numbers are the same in both columns; fixed-size
            // numbers are reversed. The image and the value bytes have to use the same order.
            ASSERT_TRUE(loaded.load(formImage(bigEndian, c.form, bigEndian ? c.bigEndian : c.littleEndian)));
            DwarfCompilationUnit &unit = *loaded.dwarf->units().front();
            const DwarfDebuggingInformationEntry *entry = firstChild(unit);
            ASSERT_NE(entry, nullptr);
            // Checked before indexing, since both attributes are read by position below.
            ASSERT_EQ(entry->attributes().size(), 2u);
            const DwarfAttributeValue &value = entry->attributes()[0];
            EXPECT_EQ(value.valueClass, c.valueClass);
            EXPECT_EQ(value.value, c.value);
            // Absolute references such as DW_FORM_ref_addr and values that are not references have
            // no unit.
            EXPECT_EQ(value.unit, c.unitRelative ? &unit : nullptr);
            if (c.text && std::strcmp(c.text, "-") == 0) {
                EXPECT_EQ(value.text(), nullptr);
            } else if (c.text) {
                EXPECT_STREQ(value.text(), c.text);
            }
            // A block is represented by a pointer and a size, so the size compared above is useful
            // only together with a non-null pointer.
            if (c.valueClass == C::Block) {
                EXPECT_NE(value.data, nullptr);
            }
            EXPECT_EQ(entry->attributes()[1].value, 0x5au) << "the next attribute starts after the value";
            EXPECT_TRUE(loaded.dwarf->warnings.isEmpty());
        }
    }
}

// An implicit constant is moved behind the attributes that have bytes in the entry, so code that
// goes by position sees a different order from that of the abbreviation.
TEST(DwarfUnitTest, ImplicitConstantsComeLastAsSignedData1)
{
    LoadedDwarf loaded;
    // The value bytes are empty because -7 comes from the abbreviation. The first byte after the
    // entry's code is therefore the 0x5a of the line attribute.
    ASSERT_TRUE(loaded.load(formImage(false, DW_FORM_implicit_const, QByteArray(), -7)));
    const DwarfDebuggingInformationEntry *entry = firstChild(*loaded.dwarf->units().front());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->attributes().size(), 2u);
    EXPECT_EQ(entry->attributes()[0].attribute, DW_AT_decl_line);
    EXPECT_EQ(entry->attributes()[0].value, 0x5au);
    const DwarfAttributeValue &constant = entry->attributes()[1];
    EXPECT_EQ(constant.attribute, DW_AT_const_value);
    // The form is reported as data1 although the abbreviation says implicit_const. The class has
    // to be consulted to know that the number is signed.
    EXPECT_EQ(constant.form, DW_FORM_data1);
    EXPECT_EQ(constant.valueClass, DwarfValueClass::Signed);
    // The value is stored unsigned, so -7 is held as 0xfffffff9 and is converted back for the
    // comparison.
    EXPECT_EQ(std::int32_t(constant.value), -7);
}

// Two units; the first has an entry with the form in its tree or in its root.
QByteArray twoUnits(std::uint32_t form, bool inRoot)
{
    DwarfBytes abbrev;
    abbrev.abbreviation(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
    abbrev.abbreviation(2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_const_value, form}});
    // Same root as code 1 plus the tested form, for the cases in which the root itself cannot be
    // decoded.
    abbrev.abbreviation(3, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_const_value, form}});
    abbrev.abbreviation(4, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}});
    abbrev.u8(0);
    DwarfBytes info;
    std::uint32_t unit = info.beginUnit(4);
    // Both branches end with eight 0x16 bytes. 0x16 is the code of DW_FORM_indirect, so with that
    // form each byte names another indirection; for the other forms the bytes are just data of
    // unknown size.
    if (inRoot)
        info.uleb(3).str("bad.c").raw(QByteArray(8, '\x16'));
    else
        info.uleb(1).str("bad.c").uleb(2).str("v").raw(QByteArray(8, '\x16'));
    info.u8(0).u8(0);
    info.endLength(unit);
    // The second unit shows that reading continues from the first unit's length. The size of an
    // unknown form cannot be known, so there is no other way to find the next unit.
    unit = info.beginUnit(4);
    info.uleb(1).str("good.c").uleb(4).str("w");
    info.u8(0);
    info.endLength(unit);
    return dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}});
}

// A form of unknown size makes everything after it in the unit undecodable, so the unit gives up
// all its entries, including those read before the form, and the following unit is still read.
TEST(DwarfUnitTest, AUnitWithAnUnknownFormIsSkippedWhole)
{
    const struct
    {
        const char *name;
        std::uint32_t form;
        bool inRoot;
    } cases[] = {
        {"reserved form in the tree", 0x02, false},
        {"reserved form in the root", 0x02, true},
        {"vendor form", 0x1f03, false},
        // DW_FORM_indirect naming DW_FORM_indirect again and again.
        {"endless indirection", DW_FORM_indirect, false},
        {"indirect implicit constant", DW_FORM_indirect, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray image = twoUnits(c.form, c.inRoot);
        // 0x21 is DW_FORM_implicit_const, whose value belongs in an abbreviation and cannot be
        // supplied through an indirect form. The replacement is also eight bytes long, so lengths
        // and offsets in the finished image remain correct.
        if (std::strcmp(c.name, "indirect implicit constant") == 0)
            image.replace(QByteArray(8, '\x16'), QByteArray("\x21", 1) + QByteArray(7, '\0'));
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.load(image));
        ASSERT_EQ(loaded.dwarf->units().size(), 2u);
        DwarfCompilationUnit &bad = *loaded.dwarf->units()[0];
        // Even when the bad form is in the child and the root was readable, no partial tree is
        // left behind.
        EXPECT_EQ(bad.entries(), nullptr);
        EXPECT_TRUE(bad.allEntries().empty());
        EXPECT_EQ(bad.rootEntry(), nullptr);
        EXPECT_FALSE(bad.isReadable());
        EXPECT_TRUE(loaded.dwarf->warned(QStringLiteral("unhandled DW_FORM")));
        DwarfCompilationUnit &good = *loaded.dwarf->units()[1];
        ASSERT_NE(firstChild(good), nullptr);
        EXPECT_EQ(firstChild(good)->name(), QStringLiteral("w"));
    }
}

// An unknown code is treated more mildly than an unknown form: the entries already read are kept,
// but the list in which the code occurs is not attached to its parent.
TEST(DwarfUnitTest, UnknownAbbreviationEndsItsSiblingList)
{
    DwarfBytes abbrev;
    abbrev.abbreviation(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
    abbrev.abbreviation(2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}});
    abbrev.u8(0);
    DwarfBytes info;
    const std::uint32_t unit = info.beginUnit(4);
    // The header ends at 0xb, the root takes 1 + 4 bytes and the variable 1 + 2, so the undefined
    // code 9 is at 0x13, the offset named in the warning below.
    info.uleb(1).str("u.c").uleb(2).str("a").uleb(9);
    info.endLength(unit);
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}})));
    DwarfCompilationUnit &u = *loaded.dwarf->units().front();
    ASSERT_NE(u.entries(), nullptr);
    // The variable read before the bad code is not linked as a child, so walking the tree misses
    // it while allEntries() still lists it beside the root.
    EXPECT_EQ(u.entries()->firstChild(), nullptr) << "the parent records no children";
    EXPECT_EQ(u.allEntries().size(), 2u) << "what was read stays";
    EXPECT_TRUE(loaded.dwarf->warnings.contains(QStringLiteral("Could find abbreviation 0x9 offset 0x13\n")));
}

// Damaged units never read outside their sections; what can be read stays usable.
TEST(DwarfUnitTest, DamagedUnitsStayInsideTheirSections)
{
    DwarfBytes abbrev;
    abbrev.abbreviation(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
    abbrev.abbreviation(2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_location, DW_FORM_block1}});
    abbrev.u8(0);
    // Appends a valid unit with a root and an empty child list. Placed after a damaged one, it
    // shows whether the reader found its way to the next unit. It is captured by reference below
    // and so has to outlive the case table.
    auto goodUnit = [](DwarfBytes &info) {
        const std::uint32_t unit = info.beginUnit(4);
        info.uleb(1).str("good.c").u8(0);
        info.endLength(unit);
    };
    const struct
    {
        const char *name;
        std::function<void(DwarfBytes &)> write;
        // Number of units recorded, damaged ones included. A unit counts if its length leads to an
        // end inside the section, even when its contents are unusable; a length of 0x1000 in a
        // 6-byte section gives none, and two trailing bytes are too few for a length.
        std::size_t units;
        // Describes the last unit, which is the valid one in most rows. For "header cut short" it
        // is the damaged unit itself, with 3 bytes after the length where version 4 needs 7.
        bool lastReadable;
    } cases[] = {
        {"length beyond the section", [](DwarfBytes &info) { info.u32(0x1000).u16(4); }, 0, false},
        {"length of zero", [&](DwarfBytes &info) { info.u32(0); goodUnit(info); }, 2, true},
        {"64-bit unit", [&](DwarfBytes &info) { info.u32(0xffffffff).u64(11).u16(4).u64(0).u8(4); goodUnit(info); }, 2, true},
        {"address size 8", [&](DwarfBytes &info) { const auto u = info.beginLength(); info.u16(4).u32(0).u8(8).uleb(1).str("x.c"); info.endLength(u); goodUnit(info); }, 2, true},
        {"unknown version", [&](DwarfBytes &info) { const auto u = info.beginLength(); info.u16(9).u32(0).u8(4); info.endLength(u); goodUnit(info); }, 2, true},
        {"abbreviations beyond their section", [&](DwarfBytes &info) { const auto u = info.beginUnit(4, 0x4000); info.uleb(1).str("x.c"); info.endLength(u); goodUnit(info); }, 2, true},
        {"string running to the unit end", [&](DwarfBytes &info) { const auto u = info.beginUnit(4); info.uleb(1).raw("open"); info.endLength(u); goodUnit(info); }, 2, true},
        {"block beyond the unit", [&](DwarfBytes &info) { const auto u = info.beginUnit(4); info.uleb(1).str("x.c").uleb(2).str("v").u8(200).u8(1); info.endLength(u); goodUnit(info); }, 2, true},
        {"header cut short", [](DwarfBytes &info) { const auto u = info.beginLength(); info.u16(4).u8(0); info.endLength(u); }, 1, false},
        {"trailing bytes", [&](DwarfBytes &info) { goodUnit(info); info.u8(1).u8(2); }, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DwarfBytes info;
        c.write(info);
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}})));
        const auto &units = loaded.dwarf->units();
        ASSERT_EQ(units.size(), c.units);
        // The results are dropped on purpose. The calls make the reader go through the damaged
        // bytes and build names from them, which is where a read past the end would occur.
        for (const auto &unit : units) {
            (void)unit->entries();
            for (const auto &entry : unit->allEntries())
                (void)entry->name();
        }
        // Without units there is no back() to ask, and the expected readability of that row is not
        // used.
        if (c.units > 0) {
            EXPECT_EQ(units.back()->isReadable() && units.back()->rootEntry() != nullptr, c.lastReadable);
        }
    }
}

// Entries whose declaration and origin chains loop, deep trees and self-references.
TEST(DwarfUnitTest, LoopsAndDeepTreesEnd)
{
    DwarfBytes abbrev;
    abbrev.abbreviation(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
    // An entry with this code is 5 bytes long, one for the code and four for the reference, which
    // the offset arithmetic below relies on.
    abbrev.abbreviation(2, DW_TAG_subprogram, false, {{DW_AT_specification, DW_FORM_ref4}});
    abbrev.abbreviation(3, DW_TAG_variable, false, {{DW_AT_abstract_origin, DW_FORM_ref4}, {DW_AT_specification, DW_FORM_ref_addr}});
    abbrev.abbreviation(4, DW_TAG_lexical_block, true, {});
    abbrev.u8(0);
    DwarfBytes info;
    const std::uint32_t unit = info.beginUnit(4);
    info.uleb(1).str("loop.c");
    // The unit begins at section offset 0, so the current size can be used both for unit-relative
    // ref4 values and for the section-relative ref_addr below.
    const std::uint32_t a = info.size();
    info.uleb(2).u32(a + 5); // a -> b
    info.uleb(2).u32(a); // b -> a
    const std::uint32_t c = info.size();
    // The first reference counts from the unit and the second from the section, so both ways of
    // resolving a target lead back to the same entry.
    info.uleb(3).u32(c).u32(c); // itself, both ways
    // Each block has the children flag and none is closed, so every code opens one more level. The
    // count has to stay above DwarfCompilationUnit::maxNesting, or the warning expected below
    // would not appear.
    for (int i = 0; i < 2000; ++i)
        info.uleb(4);
    info.endLength(unit);
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}})));
    DwarfCompilationUnit &u = *loaded.dwarf->units().front();
    const auto &entries = u.allEntries();
    ASSERT_GE(entries.size(), 4u);
    // Starts at 1 because the root does have a name. The queries follow references or parents, so
    // a missing loop guard would show here as a test that does not end.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const auto &entry = entries[i];
        EXPECT_TRUE(entry->name().isEmpty());
        DwarfAttributeValue value;
        EXPECT_FALSE(entry->lookupAttribute(DW_AT_low_pc, value, true));
        EXPECT_EQ(entry->enclosingStructure(), nullptr);
    }
    // A declaration is one step along the chain. The first function yields the second, although
    // that one points back again.
    EXPECT_EQ(entries[1]->getDeclaration(), entries[2].get());
    // The 4 stands for the root, the two functions and the variable. The rest are nested blocks,
    // bounded by the nesting limit with one to spare instead of reaching 2000.
    EXPECT_LE(entries.size(), std::size_t(4 + DwarfCompilationUnit::maxNesting + 1));
    EXPECT_TRUE(loaded.dwarf->warned(QStringLiteral("nested too deeply")));
    // Dumping prints the targets of references, so it also has to end on entries that refer to
    // themselves.
    EXPECT_FALSE(dumpText([&](std::FILE *stream) { loaded.dwarf->dump(stream); }).isEmpty());
}

// A small C++-like unit: a structure with a member function declared and defined outside,
// a namespace, functions with parameters, typedefs and variables.
struct NamedUnit
{
    // Writes the unit and notes the offsets of the entries that tests look up later. The unit
    // starts at offset 0, so these offsets serve as ref4 values as well.
    NamedUnit()
    {
        DwarfBytes abbrev;
        abbrev.abbreviation(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}});
        abbrev.abbreviation(2, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}});
        abbrev.abbreviation(3, DW_TAG_subprogram, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_declaration, DW_FORM_flag_present}});
        // The definition has no name of its own. It points to the declaration inside the
        // structure, from which both its name and its enclosing structure are derived.
        abbrev.abbreviation(4, DW_TAG_subprogram, true, {{DW_AT_specification, DW_FORM_ref4}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}});
        abbrev.abbreviation(5, DW_TAG_formal_parameter, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_artificial, DW_FORM_flag_present}});
        abbrev.abbreviation(6, DW_TAG_formal_parameter, false, {{DW_AT_name, DW_FORM_string}});
        // Here the high pc is an address, while codes 1, 4 and 14 use a data form that means a
        // distance from the low pc. Both readings are needed to get the function ranges right.
        abbrev.abbreviation(7, DW_TAG_subprogram, false, {{DW_AT_linkage_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_addr}, {DW_AT_external, DW_FORM_flag}});
        abbrev.abbreviation(8, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_location, DW_FORM_exprloc}, {DW_AT_external, DW_FORM_flag_present}});
        abbrev.abbreviation(9, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_declaration, DW_FORM_flag_present}});
        abbrev.abbreviation(10, DW_TAG_namespace, true, {{DW_AT_name, DW_FORM_string}});
        abbrev.abbreviation(11, DW_TAG_typedef, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}});
        abbrev.abbreviation(12, DW_TAG_const_type, false, {{DW_AT_type, DW_FORM_ref4}});
        abbrev.abbreviation(13, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string}});
        abbrev.abbreviation(14, DW_TAG_subprogram, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}});
        abbrev.abbreviation(15, DW_TAG_class_type, true, {{DW_AT_name, DW_FORM_string}});
        abbrev.u8(0);
        DwarfBytes info;
        const std::uint32_t unit = info.beginUnit(4);
        info.uleb(1).str("named.cpp").u32(0x1000).u32(0x100);
        structure = info.size();
        info.uleb(2).str("Box");
        declaration = info.size();
        // The zero closes the structure, which puts the definition that follows outside it.
        info.uleb(3).str("area").u8(0);
        definition = info.size();
        // Covers 0x1010 up to but not including 0x1020, as the last number is a size of 0x10.
        info.uleb(4).u32(declaration).u32(0x1010).u32(0x10);
        info.uleb(5).str("this").uleb(6).str("scale").uleb(6).str("offset").u8(0);
        mangled = info.size();
        info.uleb(7).str("_Z7computei").u32(0x1040).u32(0x1050).u8(1);
        variable = info.size();
        // The expression is 5 bytes long, one for DW_OP_addr and four for the address. A wrong
        // length would shift all entries behind it.
        info.uleb(8).str("table").uleb(5).u8(DW_OP_addr).u32(0x2000);
        // Has neither a location nor the external flag, just the declaration flag, so searches for
        // a global can be checked to pass over it.
        info.uleb(9).str("declared");
        info.uleb(10).str("outer");
        info.uleb(8).str("inner").uleb(5).u8(DW_OP_addr).u32(0x2010);
        info.u8(0);
        base = info.size();
        info.uleb(13).str("int");
        constant = info.size();
        // References go to entries already written because their offsets must be known at this
        // point: the base type first, then the const type, then the typedef.
        info.uleb(12).u32(base);
        typedefed = info.size();
        info.uleb(11).str("count_t").u32(constant);
        info.uleb(14).str("later").u32(0x1080).u32(0x20);
        info.uleb(15).str("Klass");
        info.uleb(14).str("method").u32(0x10c0).u32(0x10);
        // This zero ends the class and the next one the children of the root.
        info.u8(0);
        info.u8(0);
        info.endLength(unit);
        // EXPECT is used since the ASSERT macros return from the function and cannot be used in a
        // constructor. The accessors below need the load to have produced a unit.
        EXPECT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}})));
    }

    DwarfCompilationUnit &unit() const { return *loaded.dwarf->units().front(); }
    // Needs the exact start of an entry, as noted in the offset fields below.
    DwarfDebuggingInformationEntry *at(std::uint32_t offset) const { return unit().entryAt(offset); }

    LoadedDwarf loaded;
    std::uint32_t structure = 0, declaration = 0, definition = 0, mangled = 0, variable = 0, base = 0, constant = 0,
                  typedefed = 0;
};

// Checks where names come from: the entry itself, the declaration it refers to, or a demangled
// linkage name.
TEST(DwarfUnitTest, EntriesGetTheirNames)
{
    NamedUnit u;
    DwarfCompilationUnit &unit = u.unit();
    // Expected in sorted order by character code, so "Box" and "Klass" precede the lower-case
    // names. The root, the parameters and the namespace are not in the list, while class members
    // and namespace members are.
    QStringList named;
    for (const DwarfDebuggingInformationEntry *entry : unit.namedEntries())
        named << entry->name();
    // The definition takes the declaration's name, the mangled function its demangled text;
    // declarations stay out.
    EXPECT_EQ(named, (QStringList{"Box", "Klass", "area", "compute(int)", "count_t", "inner", "int", "later", "method", "table"}));
    EXPECT_EQ(u.at(u.definition)->name(), QStringLiteral("area"));
    ASSERT_EQ(unit.namespaces().size(), 1u);
    EXPECT_EQ(unit.namespaces().front()->name(), QStringLiteral("outer"));
    std::size_t declaredVariables = 0;
    // Adding the bool counts the matches, so a declaration listed twice would fail as well as a
    // missing one.
    for (const DwarfDebuggingInformationEntry *entry : unit.variables())
        declaredVariables += entry->name() == QStringLiteral("declared");
    EXPECT_EQ(declaredVariables, 1u) << "declarations are among the variables";
    // The tree reader picks the class of an entry by its tag, and code that needs function or
    // variable behaviour can rely on the cast.
    EXPECT_NE(dynamic_cast<DwarfDebuggingInformationSubprogram *>(u.at(u.definition)), nullptr);
    EXPECT_NE(dynamic_cast<DwarfDebuggingInformationVariable *>(u.at(u.variable)), nullptr);
}

// Names have to agree in full, except that a single position may have a dollar on one side and a
// dot on the other.
TEST(DwarfUnitTest, NameMatchingAllowsOneDollarForADot)
{
    NamedUnit u;
    const struct
    {
        const char *name;
        const char *text;
        bool matches;
    } cases[] = {{"table", "table", true}, {"table", "tablet", false}, {"table", "tabl", false}, {"table", "tabel", false}};
    for (const auto &c : cases)
        EXPECT_EQ(u.at(u.variable)->nameMatches(QLatin1String(c.text)), c.matches) << c.text;
    // The rule itself, on names set the way the tree reader sets derived names.
    DwarfDebuggingInformationEntry &entry = *u.at(u.variable);
    // The exception works in both directions but once per name: "a$b$c" against "a.b.c" has two
    // such positions and fails. It also excuses no other difference, so "a$b" does not match
    // "a.c".
    const struct
    {
        const char *name;
        const char *text;
        bool matches;
    } dollars[] = {{"a$b", "a.b", true}, {"a.b", "a$b", true}, {"a$b$c", "a.b.c", false}, {"a$b", "a$c", false}, {"a$b", "a.c", false}};
    for (const auto &c : dollars) {
        // Overwrites the name of the variable for the rest of this test, which is why the checks
        // on its real name come first.
        entry.setName(QLatin1String(c.name));
        EXPECT_EQ(entry.nameMatches(QLatin1String(c.text)), c.matches) << c.name << " " << c.text;
    }
}

// Ranges include their low pc and exclude their high pc, and lookups by address or name go through
// the unit.
TEST(DwarfUnitTest, AddressesOfFunctionsAndVariables)
{
    NamedUnit u;
    DwarfCompilationUnit &unit = u.unit();
    const DwarfDebuggingInformationEntry *definition = u.at(u.definition);
    EXPECT_EQ(definition->lowPC(), 0x1010u);
    EXPECT_EQ(definition->highPC(), 0x1020u) << "a data form is an offset from low pc";
    EXPECT_EQ(u.at(u.mangled)->highPC(), 0x1050u) << "an address form is the address";
    const struct
    {
        // Tries both edges of each range: 0x101f is the last byte of the definition and 0x1020 is
        // already outside. 0x1030 lies in the gap before the next function at 0x1040.
        std::uint32_t address;
        std::uint32_t function; // offset, 0 for none
    } cases[] = {{0x1010, u.definition}, {0x101f, u.definition}, {0x1020, 0}, {0x1030, 0}, {0x1040, u.mangled}, {0x100f, 0}, {0x1050, 0}};
    for (const auto &c : cases) {
        const DwarfDebuggingInformationEntry *found = unit.subprogramAt(c.address);
        EXPECT_EQ(found, c.function ? u.at(c.function) : nullptr) << std::hex << c.address;
    }
    EXPECT_EQ(u.at(u.variable)->staticAddress(), 0x2000u);
    EXPECT_EQ(unit.variableAt(0x2000), u.at(u.variable));
    // Four bytes past the start of the variable nothing is found; its entry has no type that could
    // give it a size.
    EXPECT_EQ(unit.variableAt(0x2004), nullptr);
    // An entry without a location reports 0, so 0 cannot be told apart from a real address of
    // zero.
    EXPECT_EQ(u.at(u.structure)->staticAddress(), 0u);
    // A global is searched by its demangled name, the same text that name() gives, and not by the
    // linkage name stored in the entry.
    EXPECT_EQ(unit.findGlobal(QStringLiteral("compute(int)")), u.at(u.mangled));
    EXPECT_EQ(unit.findGlobal(QStringLiteral("table")), u.at(u.variable));
    EXPECT_EQ(unit.findGlobal(QStringLiteral("later")), nullptr) << "not external";
    EXPECT_EQ(unit.findGlobal(QStringLiteral("declared")), nullptr);
}

TEST(DwarfUnitTest, ScopesParametersStructuresAndTypes)
{
    NamedUnit u;
    DwarfCompilationUnit &unit = u.unit();
    DwarfDebuggingInformationEntry *definition = u.at(u.definition);
    // Through the declaration the definition belongs to the structure; a class does not count.
    EXPECT_EQ(definition->enclosingStructure(), u.at(u.structure));
    // The method is inside a class and has no offset field of its own, so it is picked out by
    // name.
    for (const DwarfDebuggingInformationEntry *entry : unit.namedEntries()) {
        if (entry->name() == QStringLiteral("method")) {
            EXPECT_EQ(entry->enclosingStructure(), nullptr);
        }
    }
    // The function's parameters are appended in the order of the entries, so the indexes below
    // correspond to their position in the signature without the artificial "this".
    std::vector<DwarfDebuggingInformationEntry *> parameters;
    DwarfDebuggingInformationEntry::parameters(definition, parameters);
    ASSERT_EQ(parameters.size(), 2u) << "the artificial one is left out";
    EXPECT_EQ(parameters[0]->name(), QStringLiteral("scale"));
    EXPECT_EQ(parameters[1]->name(), QStringLiteral("offset"));
    // A null function leaves the vector as it was, neither cleared nor extended.
    DwarfDebuggingInformationEntry::parameters(nullptr, parameters);
    EXPECT_EQ(parameters.size(), 2u);
    // Parameters are found in the function, globals in its parents up to the stop scope.
    EXPECT_EQ(DwarfDebuggingInformationEntry::findInScope(definition, nullptr, QStringLiteral("scale")), parameters[0]);
    EXPECT_EQ(DwarfDebuggingInformationEntry::findInScope(definition, nullptr, QStringLiteral("table")), u.at(u.variable));
    // With the function itself as the stop scope, its parents are not searched, so a variable at
    // unit level stays hidden.
    EXPECT_EQ(DwarfDebuggingInformationEntry::findInScope(definition, definition, QStringLiteral("table")), nullptr);
    EXPECT_EQ(DwarfDebuggingInformationEntry::findInScope(definition, nullptr, QStringLiteral("declared")), nullptr);
    EXPECT_EQ(DwarfDebuggingInformationEntry::findInScope(nullptr, nullptr, QStringLiteral("table")), nullptr);
    // typedef -> const -> int, within three levels.
    EXPECT_EQ(stripTypeQualifiers(u.loaded.dwarf.get(), u.at(u.typedefed)), u.at(u.base));
    // The last argument is the level already reached, and stripping stops at 3. From level 2 one
    // step remains, from the typedef to the const type; from level 3 none does and the typedef
    // comes back unchanged. Reaching the base type takes two steps.
    EXPECT_EQ(stripTypeQualifiers(u.loaded.dwarf.get(), u.at(u.typedefed), 2), u.at(u.constant));
    EXPECT_EQ(stripTypeQualifiers(u.loaded.dwarf.get(), u.at(u.typedefed), 3), u.at(u.typedefed));
    EXPECT_EQ(stripTypeQualifiers(u.loaded.dwarf.get(), u.at(u.base)), u.at(u.base));
}

// A string is returned only if its terminator lies within the section, which keeps callers from
// running past the end.
TEST(DwarfUnitTest, StringsEndInsideTheirSection)
{
    DwarfBytes strings;
    // "first" takes offsets 0 to 5 with its terminator, and "open" takes 6 to 9 without one. The
    // section is thus 10 bytes long, and offset 10 is the first one outside it.
    strings.str("first").raw("open");
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.load(dwarfImage({{".debug_str", strings.data}})));
    EXPECT_STREQ(loaded.dwarf->stringAt(0), "first");
    // An offset into the middle of a string is valid and gives the rest of it.
    EXPECT_STREQ(loaded.dwarf->stringAt(2), "rst");
    EXPECT_EQ(loaded.dwarf->stringAt(6), nullptr) << "no terminator before the end";
    EXPECT_EQ(loaded.dwarf->stringAt(strings.size()), nullptr) << "the end itself holds no string";
    EXPECT_EQ(loaded.dwarf->stringAt(0xffffffff), nullptr);
    // The image has no .debug_line_str section, so even offset 0 gives null. In the same way the
    // missing .debug_info gives an empty unit list.
    EXPECT_EQ(loaded.dwarf->lineStringAt(0), nullptr);
    EXPECT_TRUE(loaded.dwarf->units().empty());
}

// With a name table present the trees are read on first request, otherwise during loading. The
// moment at which a warning appears tells the two apart.
TEST(DwarfUnitTest, TreesWaitForFirstUseWhenNameTablesExist)
{
    DwarfBytes abbrev;
    abbrev.abbreviation(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
    abbrev.u8(0);
    DwarfBytes info;
    const std::uint32_t unit = info.beginUnit(4);
    // Code 7 is not in the table. It is harmless until the tree is read, and then it leaves a
    // visible warning.
    info.uleb(1).str("lazy.c").uleb(7);
    info.endLength(unit);
    DwarfBytes names;
    const std::uint32_t set = names.beginLength();
    // A set header with version, unit offset 0 and unit length, then the zero that ends the list.
    // It names nothing; the presence of the section is what makes the difference.
    names.u16(2).u32(0).u32(info.size()).u32(0);
    names.endLength(set);
    for (bool withNames : {true, false}) {
        SCOPED_TRACE(withNames ? "with .debug_pubnames" : "without");
        QList<std::pair<QByteArray, QByteArray>> sections{{".debug_abbrev", abbrev.data}, {".debug_info", info.data}};
        if (withNames)
            sections.append({".debug_pubnames", names.data});
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.load(dwarfImage(sections)));
        // The unknown abbreviation of the tree is only met when the tree is read.
        EXPECT_EQ(loaded.dwarf->warned(QStringLiteral("Could find abbreviation")), !withNames);
        (void)loaded.dwarf->units().front()->entries();
        // After entries() both variants have read the tree, so the warning is there in either
        // case.
        EXPECT_TRUE(loaded.dwarf->warned(QStringLiteral("Could find abbreviation")));
    }
}

// Covers the order of the table, its end and lookup by code, then the text of a single
// abbreviation.
TEST(DwarfUnitTest, AbbreviationTablesAndTheirDump)
{
    DwarfBytes abbrev;
    // Written with code 3 ahead of code 1 so that sorting can be seen. The 4 is the implicit
    // constant kept in the abbreviation.
    abbrev.abbreviation(3, DW_TAG_subprogram, true, {{DW_AT_name, DW_FORM_strp}, {DW_AT_decl_line, DW_FORM_implicit_const, 4}});
    abbrev.abbreviation(1, DW_TAG_compile_unit, false, {{DW_AT_name, DW_FORM_string}});
    // The zero ends the table. Code 9 follows in the section but does not belong to this unit, so
    // its lookup below gives null.
    abbrev.u8(0).abbreviation(9, DW_TAG_variable, false, {}); // after the end
    DwarfBytes info;
    const std::uint32_t unit = info.beginUnit(5);
    info.uleb(1).str("a.c");
    info.endLength(unit);
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}})));
    const DwarfCompilationUnit &u = *loaded.dwarf->units().front();
    ASSERT_EQ(u.abbreviations().size(), 2u);
    EXPECT_EQ(u.abbreviations()[0]->code(), 1) << "sorted by code";
    ASSERT_NE(u.abbreviation(3), nullptr);
    EXPECT_EQ(u.abbreviation(3)->implicitConstants().size(), 1u);
    EXPECT_EQ(u.abbreviation(9), nullptr);
    // The dump lists the attributes that have a value in the entry. The line number with its
    // implicit constant is held separately and does not appear.
    EXPECT_EQ(dumpText([&](std::FILE *stream) { u.abbreviation(3)->dump(stream); }),
              QStringLiteral("0x3 DW_TAG_subprogram DW_CHILDREN_yes\n  DW_AT_name DW_FORM_strp\n"));
}

// Compares parts of the text literally, so a change to spacing or number format in the dump has to
// be made here too.
TEST(DwarfUnitTest, EntryDumpShowsValuesAndTargets)
{
    NamedUnit u;
    const QString text = dumpText([&](std::FILE *stream) { u.unit().dump(stream); });
    // The 0xB in brackets is the offset of the root, the 11 bytes of a version 4 header. Children
    // are indented by two spaces.
    EXPECT_TRUE(text.startsWith(QStringLiteral("DW_TAG_compile_unit (0xB)\nDW_AT_name DW_FORM_string named.cpp\n"
                                               "DW_AT_low_pc DW_FORM_addr 0x1000 \nDW_AT_high_pc DW_FORM_data4 0x100 \n"
                                               "  DW_TAG_structure_type (0x")))
        << text.left(300).toStdString();
    // A reference prints its value, then the name and offset of the target, with the offset in
    // upper-case hex. Here the root takes 19 bytes from 11 and the structure 5 from 30, so the
    // declaration is at 35 and both numbers read 23.
    const QString declaration = QStringLiteral("DW_AT_specification DW_FORM_ref4 0x%1 area (0x%2)\n")
                                      .arg(QString::number(u.declaration, 16), QString::number(u.declaration, 16).toUpper());
    EXPECT_TRUE(text.contains(declaration)) << declaration.toStdString();
    // Blocks are printed byte by byte: 0x03 is DW_OP_addr, followed by the address 0x2000 with its
    // low byte first. The space before the line end is part of the format.
    EXPECT_TRUE(text.contains(QStringLiteral("DW_AT_location DW_FORM_exprloc 0x03 0x00 0x20 0x00 0x00 \n")));
}

// Samples each lookup function, including vendor codes, numbered families such as DW_OP_lit1 at
// 0x30 + 1 and DW_OP_breg31 at 0x70 + 31, and codes without a name.
TEST(DwarfUnitTest, NamesOfCodes)
{
    const struct
    {
        // All lookups share this signature, which lets one table cover them. An unknown code gives
        // a text with its family and the number in hex instead of null, so callers can print the
        // result directly.
        const char *(*function)(std::uint32_t);
        std::uint32_t code;
        const char *name;
    } cases[] = {
        {dwarfTagName, 0x2e, "DW_TAG_subprogram"},
        {dwarfTagName, 0x49, "DW_TAG_call_parameter"},
        {dwarfTagName, 0x4106, "DW_TAG_GNU_template_template_param"},
        {dwarfTagName, 0x3e, "DW_TAG_mutable_type"},
        {dwarfTagName, 0x4c, "unexpected DW_TAG 0x4c"},
        {dwarfChildrenName, 1, "DW_CHILDREN_yes"},
        {dwarfAttributeName, 0x2119, "DW_AT_GNU_macros"},
        {dwarfAttributeName, 0x3fe1, "DW_AT_APPLE_optimized"},
        {dwarfAttributeName, 0x8c, "DW_AT_loclists_base"},
        {dwarfFormName, 0x1f21, "DW_FORM_GNU_strp_alt"},
        {dwarfFormName, 0x2c, "DW_FORM_addrx4"},
        {dwarfFormName, 0x02, "unexpected DW_FORM 0x2"},
        {dwarfOperationName, 0x31, "DW_OP_lit1"},
        {dwarfOperationName, 0x8f, "DW_OP_breg31"},
        {dwarfOperationName, 0xf3, "DW_OP_GNU_entry_value"},
        {dwarfBaseTypeEncodingName, 0x10, "DW_ATE_UTF"},
        {dwarfDecimalSignName, 4, "DW_DS_leading_seperate"},
        {dwarfEndianityName, 2, "DW_END_little"},
        {dwarfAccessibilityName, 3, "DW_ACCESS_private"},
        {dwarfVisibilityName, 2, "DW_VIS_exported"},
        {dwarfVirtualityName, 2, "DW_VIRTUALITY_pure_virtual"},
        {dwarfLanguageName, 0x1d, "DW_LANG_C11"},
        {dwarfLanguageName, 0x1c, "unexpected DW_LANG 0x1c"},
        {dwarfIdentifierCaseName, 3, "DW_ID_case_insensitive"},
        {dwarfCallingConventionName, 3, "DW_CC_nocall"},
        {dwarfInlineName, 3, "DW_INL_declared_inlined"},
        {dwarfArrayOrderingName, 1, "DW_ORD_col_major"},
        {dwarfDiscriminantName, 1, "DW_DSC_range"},
        {dwarfLineStandardOpcodeName, 12, "DW_LNS_set_isa"},
        {dwarfLineExtendedOpcodeName, 3, "DW_LNE_define_file"},
        {dwarfMacinfoName, 0xff, "DW_MACINFO_vendor_ext"},
        {dwarfMacinfoName, 5, "unexpected DW_MACINFO 0x5"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(c.function(c.code), c.name);
}

} // namespace

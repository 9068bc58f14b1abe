/*
 * Checks the lookup tables and list readers of the DWARF code against small hand-written sections.
 * The number and cursor tests work on raw memory, and the two index tests hand a section straight
 * to the index. The list and scope tests load a whole image through a fixture, which must outlive
 * the unit and entry pointers taken from it. Much of the input is cut short or damaged, to show
 * what is kept from before the damage.
 */
#include "debug/DwarfAddressRangeIndex.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfLEB128.h"
#include "debug/DwarfLocationLists.h"
#include "debug/DwarfPublicNameIndex.h"
#include "debug/DwarfRangeLists.h"
#include "debug/DwarfReader.h"

#include "DwarfImage.h"
#include "DwarfTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Dwarf;

TEST(DwarfIndexTest, LEB128Numbers)
{
    // Both readers run over the same bytes and must stop at the same place. For ff 7e the payload
    // is 0x7f + (0x7e << 7) = 0x3f7f; bit 6 of the last byte is set, so the signed reader extends
    // from 14 bits and gets 0x3f7f - 0x4000 = -129. In 80 80 80 80 78 the last byte adds 0x78 <<
    // 28, of which the low 32 bits keep 0x80000000.
    const struct
    {
        QByteArray bytes;
        // The largest number of bytes a reader may take. With limit 2, 80 80 01 stops after two
        // bytes although the second asks for more, and limit 0 leaves the cursor where it was.
        std::uint32_t limit;
        std::uint32_t unsignedValue;
        std::int32_t signedValue;
        std::uint32_t consumed;
    } cases[] = {
        {QByteArray("\x02", 1), 5, 2, 2, 1},
        {QByteArray("\x7f", 1), 5, 127, -1, 1},
        {QByteArray("\x80\x01", 2), 5, 128, 128, 2},
        {QByteArray("\xff\x7e", 2), 5, 0x3f7f, -129, 2},
        {QByteArray("\xff\xff\xff\xff\x0f", 5), 5, 0xffffffff, -1, 5},
        // After five bytes (35 bits) no sign is extended.
        {QByteArray("\x80\x80\x80\x80\x78", 5), 5, 0x80000000, std::int32_t(0x80000000), 5},
        // A longer number is consumed whole when the limit allows; the low 32 bits stay.
        {QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 10), 10, 0xffffffff, -1, 10},
        {QByteArray("\x80\x80\x01", 3), 2, 0, 0, 2},
        {QByteArray("\x05", 1), 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(c.bytes.constData());
        const std::uint8_t *cursor = bytes;
        EXPECT_EQ(readULEB128(cursor, c.limit), c.unsignedValue);
        EXPECT_EQ(std::uint32_t(cursor - bytes), c.consumed);
        cursor = bytes;
        EXPECT_EQ(readSLEB128(cursor, c.limit), c.signedValue);
        EXPECT_EQ(std::uint32_t(cursor - bytes), c.consumed);
    }
}

TEST(DwarfIndexTest, ReaderFailsInsteadOfLeavingItsRange)
{
    const QByteArray bytes("\x01\x02\x03\x80\x80", 5);
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    // The u16 takes 01 02 and leaves 03 80 80, too little for the u32: it answers 0, marks the
    // reader failed and moves it to the end, so a loop on atEnd stops.
    DwarfReader reader(data, data + bytes.size(), false);
    EXPECT_EQ(reader.u16(), 0x0201);
    EXPECT_EQ(reader.u32(), 0u) << "only three bytes are left";
    EXPECT_FALSE(reader.ok());
    EXPECT_TRUE(reader.atEnd());
    DwarfReader leb(data + 3, data + 5, false);
    (void)leb.uleb();
    EXPECT_FALSE(leb.ok()) << "a number that runs to the end";
    DwarfReader text(data, data + 3, false);
    EXPECT_EQ(text.string(), nullptr);
    EXPECT_FALSE(text.ok());
    // Offset 6 lies beyond the five-byte section, so the reader is failed from the start and a
    // read gives 0.
    DwarfReader outside = DwarfReader::inSection(data, 5, 6, false);
    EXPECT_FALSE(outside.ok());
    EXPECT_EQ(outside.u8(), 0);
    DwarfReader none(nullptr, nullptr, false);
    EXPECT_EQ(none.u32(), 0u);
    EXPECT_EQ(none.bytes(1), nullptr);
}

TEST(DwarfIndexTest, AddressRangeTables)
{
    DwarfBytes aranges;
    std::uint32_t set = aranges.beginLength();
    // The header takes 12 bytes, so four bytes of padding bring the first tuple to offset 16, a
    // multiple of the 8-byte tuple. The tuple at 0x3000 has length 0 but a nonzero address: it is
    // skipped without ending the set, and 0x2000 after it still counts.
    aranges.u16(2).u32(0x40).u8(4).u8(0).u32(0).u32(0x1000).u32(0x100).u32(0x3000).u32(0).u32(0x2000).u32(0x10).u32(0).u32(0);
    aranges.endLength(set);
    // A set with 8-byte addresses is passed over whole.
    set = aranges.beginLength();
    aranges.u16(2).u32(0x80).u8(8).u8(0).u32(0).u64(0x5000).u64(0x10).u64(0).u64(0);
    aranges.endLength(set);
    set = aranges.beginLength();
    aranges.u16(2).u32(0xc0).u8(4).u8(0).u32(0).u32(0x1200).u32(0x20).u32(0).u32(0);
    aranges.endLength(set);
    aranges.u32(0x100000); // a set running past the section ends the table
    DwarfAddressRangeIndex index(false);
    index.read(reinterpret_cast<const std::uint8_t *>(aranges.data.constData()), aranges.size());
    ASSERT_EQ(index.ranges().size(), 3u) << "tuples of length 0 add nothing";
    // Addresses sit on both sides of the edges: 0x1000 + 0x100 makes 0x10ff the last hit and
    // 0x1100 the first miss. 0x5000 misses because its set had 8-byte addresses.
    const struct
    {
        std::uint32_t address;
        std::uint32_t unit; // 0xffffffff: none
    } cases[] = {{0x1000, 0x40}, {0x10ff, 0x40}, {0x1100, 0xffffffff}, {0x11ff, 0xffffffff}, {0x1200, 0xc0},
                 {0x121f, 0xc0}, {0x1220, 0xffffffff}, {0x2008, 0x40}, {0xfff, 0xffffffff}, {0x5000, 0xffffffff}};
    for (const auto &c : cases) {
        const DwarfAddressRange *range = index.find(c.address);
        EXPECT_EQ(range ? range->unitOffset : 0xffffffff, c.unit) << std::hex << c.address;
    }
    EXPECT_EQ(dumpText([&](std::FILE *stream) { index.dump(stream); }).split(QLatin1Char('\n')).first(),
              QStringLiteral("cuoffset 0x40 address 0x1000 length 256"));
}

TEST(DwarfIndexTest, PublicNameTables)
{
    DwarfBytes names;
    std::uint32_t set = names.beginLength();
    // After the version come the unit offset and unit size, then pairs of entry offset and name
    // until an offset of 0. Entry offsets count from the unit start, so 0x2a is dumped as 42,
    // without 0x10 added.
    names.u16(2).u32(0x10).u32(0x80).u32(0x2a).str("zeta").u32(0x30).str("alpha").u32(0);
    names.endLength(set);
    set = names.beginLength();
    // The second name has no zero byte before the set ends, so it is dropped while the alpha
    // before it is kept: three names in total.
    names.u16(2).u32(0x90).u32(0x40).u32(0x20).str("alpha").u32(0x24).raw("unterminated");
    names.endLength(set);
    DwarfPublicNameIndex index(false);
    index.read(reinterpret_cast<const std::uint8_t *>(names.data.constData()), names.size());
    ASSERT_EQ(index.names().size(), 3u);
    EXPECT_EQ(index.names()[0]->name, QStringLiteral("alpha"));
    EXPECT_EQ(index.names()[2]->name, QStringLiteral("zeta"));
    const auto [first, last] = index.equalRange(QStringLiteral("alpha"));
    EXPECT_EQ(last - first, 2);
    const auto [none, noneEnd] = index.equalRange(QStringLiteral("beta"));
    EXPECT_EQ(none, noneEnd);
    EXPECT_TRUE(dumpText([&](std::FILE *stream) { index.dump(stream); }).contains(QStringLiteral("zeta cuoffset 0x10 cusize 128 offset 42\n")));
}

// A version 4 or 5 unit with the given range-list value on a lexical block.
struct ListFixture
{
    // Loads one unit whose root carries the base address and whose block points at offset 0 of the
    // range and location sections; the lists start there without a table header. The load is
    // checked with EXPECT because a fatal gtest assertion cannot stand in a constructor.
    ListFixture(std::uint16_t version, std::uint32_t unitBase, const DwarfBytes &ranges, const DwarfBytes &locations)
    {
        DwarfBytes abbrev;
        abbrev.abbreviation(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_addr_base, DW_FORM_sec_offset}});
        abbrev.abbreviation(2, DW_TAG_lexical_block, false, {{DW_AT_ranges, DW_FORM_sec_offset}, {DW_AT_location, DW_FORM_sec_offset}});
        abbrev.u8(0);
        DwarfBytes info;
        const std::uint32_t unit = info.beginUnit(version);
        // The 8 is the address base, just past the eight header bytes of .debug_addr (length 4,
        // version 2, address size 1, segment size 1). Index 0 is thus 0x7000 and index 1 is
        // 0x7100.
        info.uleb(1).str("lists.c").u32(unitBase).u32(8).uleb(2).u32(0).u32(0).u8(0);
        info.endLength(unit);
        DwarfBytes addresses;
        const std::uint32_t table = addresses.beginLength();
        addresses.u16(5).u8(4).u8(0).u32(0x7000).u32(0x7100);
        addresses.endLength(table);
        const QByteArray rangeSection = ranges.data, locationSection = locations.data;
        EXPECT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}, {".debug_addr", addresses.data},
                                            {version >= 5 ? ".debug_rnglists" : ".debug_ranges", rangeSection},
                                            {version >= 5 ? ".debug_loclists" : ".debug_loc", locationSection},
                                            // The other version's sections, which these units must not read.
                                            {version >= 5 ? ".debug_ranges" : ".debug_rnglists", QByteArray(64, '\x11')},
                                            {version >= 5 ? ".debug_loc" : ".debug_loclists", QByteArray(64, '\x11')}})));
    }
    DwarfCompilationUnit &unit() { return *loaded.dwarf->units().front(); }
    DwarfDebuggingInformationEntry *block() { return unit().entries()->firstChild(); }
    LoadedDwarf loaded;
};

TEST(DwarfIndexTest, RangeListsHonourBasesAndEndOnlyAtTheirEnd)
{
    using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // In an old list 0xffffffff as the start makes the next word the new base: with 0x9000, the
    // pair 4, 8 becomes 0x9004 to 0x9008. An entry that starts at 0, such as 0, 0x10, is a normal
    // one; the list ends at 0, 0.
    const struct
    {
        const char *name;
        std::uint16_t version;
        std::function<void(DwarfBytes &)> write;
        // False when the list stopped before its end mark. Entries read up to then stay in the
        // result, so the cut and unknown-kind cases still expect one range.
        bool complete;
        // Half-open ranges after bases are applied. In the indexed case kind 1 sets the base to
        // address 1, 0x7100, so the pair 0, 2 gives 0x7100 to 0x7102; kind 2 takes both ends by
        // index, and kind 3 an indexed start with a length.
        Ranges expected;
    } cases[] = {
        {"old list relative to the unit base", 4, [](DwarfBytes &b) { b.u32(0).u32(0x10).u32(0x20).u32(0x24).u32(0).u32(0); }, true,
         {{0x4000, 0x4010}, {0x4020, 0x4024}}},
        {"old list with a base-address entry", 4, [](DwarfBytes &b) { b.u32(0x10).u32(0x14).u32(0xffffffff).u32(0x9000).u32(4).u32(8).u32(0).u32(0); }, true,
         {{0x4010, 0x4014}, {0x9004, 0x9008}}},
        {"old list cut short", 4, [](DwarfBytes &b) { b.u32(0).u32(0x10).u32(0x20); }, false, {{0x4000, 0x4010}}},
        {"empty entries are left out", 4, [](DwarfBytes &b) { b.u32(8).u32(8).u32(0).u32(0); }, true, {}},
        {"offset pairs", 5, [](DwarfBytes &b) { b.u8(4).uleb(0).uleb(0x10).u8(0); }, true, {{0x4000, 0x4010}}},
        {"base address", 5, [](DwarfBytes &b) { b.u8(5).u32(0x8000).u8(4).uleb(4).uleb(8).u8(0); }, true, {{0x8004, 0x8008}}},
        {"start and end, start and length", 5, [](DwarfBytes &b) { b.u8(6).u32(0x100).u32(0x110).u8(7).u32(0x200).uleb(0x20).u8(0); }, true,
         {{0x100, 0x110}, {0x200, 0x220}}},
        {"indexed addresses", 5, [](DwarfBytes &b) { b.u8(1).uleb(1).u8(4).uleb(0).uleb(2).u8(2).uleb(0).uleb(1).u8(3).uleb(1).uleb(4).u8(0); }, true,
         {{0x7100, 0x7102}, {0x7000, 0x7100}, {0x7100, 0x7104}}},
        {"unknown kind", 5, [](DwarfBytes &b) { b.u8(4).uleb(0).uleb(2).u8(0x42).u8(0); }, false, {{0x4000, 0x4002}}},
        {"list without its end", 5, [](DwarfBytes &b) { b.u8(4).uleb(0).uleb(2); }, false, {{0x4000, 0x4002}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DwarfBytes ranges;
        c.write(ranges);
        ListFixture f(c.version, 0x4000, ranges, DwarfBytes());
        std::vector<DwarfRange> found;
        EXPECT_EQ(f.loaded.dwarf->rangeLists().ranges(&f.unit(), 0, found), c.complete);
        Ranges pairs;
        for (const DwarfRange &range : found)
            pairs.emplace_back(range.start, range.end);
        EXPECT_EQ(pairs, c.expected);
        found.clear();
        EXPECT_FALSE(f.loaded.dwarf->rangeLists().ranges(&f.unit(), ranges.size() + 8, found)) << "outside the section";
        EXPECT_TRUE(found.empty());
    }
}

TEST(DwarfIndexTest, LocationListsHonourBasesAndTheirVersion)
{
    // Kind numbers differ from those of range lists: base address is 6 here and 5 there. A
    // location carries an expression, whose length is a u16 in old lists and a ULEB in version 5.
    // The expressions hold one byte, so that byte tells which entry was picked.
    const struct
    {
        const char *name;
        std::uint16_t version;
        std::function<void(DwarfBytes &)> write;
        // The end is exclusive: with entries 0 to 0x10 and 0x10 to 0x20 on base 0x4000, pc 0x400f
        // gives 0x50 and 0x4010 gives 0x51. The default entry answers where no other matches:
        // 0x200 lies outside 0x100 to 0x103 and gets 0x56. After an unknown kind the search gives
        // up, even though a matching pair follows.
        std::vector<std::pair<std::uint32_t, int>> lookups; // pc, first expression byte or -1
    } cases[] = {
        {"old list relative to the unit base", 4,
         [](DwarfBytes &b) { b.u32(0).u32(0x10).u16(1).u8(0x50).u32(0x10).u32(0x20).u16(1).u8(0x51).u32(0).u32(0); },
         {{0x4000, 0x50}, {0x400f, 0x50}, {0x4010, 0x51}, {0x4020, -1}, {0x3fff, -1}}},
        {"old list with a base-address entry", 4,
         [](DwarfBytes &b) { b.u32(0xffffffff).u32(0x9000).u32(0).u32(4).u16(1).u8(0x52).u32(0).u32(0); },
         {{0x9000, 0x52}, {0x4000, -1}}},
        {"old list whose expression leaves the section", 4, [](DwarfBytes &b) { b.u32(0).u32(0x10).u16(40).u8(0x50); }, {{0x4000, -1}}},
        {"offset pairs", 5, [](DwarfBytes &b) { b.u8(4).uleb(0).uleb(8).uleb(1).u8(0x53).u8(0); }, {{0x4004, 0x53}, {0x4008, -1}}},
        {"base address, then pairs", 5, [](DwarfBytes &b) { b.u8(6).u32(0x8000).u8(4).uleb(0).uleb(4).uleb(1).u8(0x54).u8(0); },
         {{0x8000, 0x54}, {0x4000, -1}}},
        {"start and length, default", 5,
         [](DwarfBytes &b) { b.u8(8).u32(0x100).uleb(4).uleb(1).u8(0x55).u8(5).uleb(1).u8(0x56).u8(0); },
         {{0x100, 0x55}, {0x200, 0x56}}},
        {"indexed starts, views between", 5,
         [](DwarfBytes &b) { b.u8(9).uleb(0).uleb(1).u8(3).uleb(1).uleb(0x10).uleb(1).u8(0x57).u8(2).uleb(0).uleb(1).uleb(1).u8(0x58).u8(0); },
         {{0x7100, 0x57}, {0x7000, 0x58}, {0x7110, -1}}},
        {"unknown kind", 5, [](DwarfBytes &b) { b.u8(0x33).u8(4).uleb(0).uleb(8).uleb(1).u8(0x53).u8(0); }, {{0x4000, -1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DwarfBytes locations;
        c.write(locations);
        ListFixture f(c.version, 0x4000, DwarfBytes(), locations);
        for (const auto &[pc, first] : c.lookups) {
            std::uint32_t length = 0;
            const std::uint8_t *expression = f.loaded.dwarf->locationLists().find(0, pc, length, &f.unit());
            EXPECT_EQ(expression ? int(expression[0]) : -1, first) << std::hex << pc;
            EXPECT_EQ(length, expression ? 1u : 0u);
            // Through the attribute value at the run-time pc.
            const std::uint8_t *viaValue = locationExpression(pc, f.block(), DwarfValueClass::Reference, 0, nullptr, length);
            EXPECT_EQ(viaValue, expression);
        }
    }
    // A block is its own expression; other classes have none.
    ListFixture f(5, 0x4000, DwarfBytes(), DwarfBytes());
    const std::uint8_t bytes[] = {0x91, 0x7c};
    std::uint32_t length = 0;
    EXPECT_EQ(locationExpression(0, f.block(), DwarfValueClass::Block, 2, bytes, length), bytes);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(locationExpression(0, f.block(), DwarfValueClass::String, 2, bytes, length), nullptr);
}

TEST(DwarfIndexTest, LocationListDump)
{
    DwarfBytes locations;
    // The base entry takes 8 bytes and the location 4 + 4 + 2 + 2 = 12, so the end mark stands at
    // 0x14. The dump prints the words as stored, without adding the base: address1 is 0, not
    // 0x9000.
    locations.u32(0xffffffff).u32(0x9000).u32(0).u32(4).u16(2).u8(0x50).u8(0x9f).u32(0).u32(0);
    ListFixture f(4, 0, DwarfBytes(), locations);
    const QString text = dumpText([&](std::FILE *stream) { f.loaded.dwarf->locationLists().dump(stream); });
    EXPECT_TRUE(text.contains(QStringLiteral("offset  : 0x0\naddress1: 0xFFFFFFFF\naddress2: 0x00009000\noffset  : 0x8\n"
                                             "address1: 0x00000000\naddress2: 0x00000004\nlength  : 2\n 50 9F")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("offset  : 0x14\naddress1: 0x00000000\naddress2: 0x00000000\n")));
}

// A function [0x1000, 0x1100) with a block [0x1010, 0x1020) and a block of ranges.
struct ScopeFixture
{
    ScopeFixture()
    {
        DwarfBytes abbrev;
        abbrev.abbreviation(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
        // The form of the high pc decides its meaning: data4 in the function is a size, so 0x1000
        // + 0x100 ends it at 0x1100, while the address form in the blocks is the end itself.
        abbrev.abbreviation(2, DW_TAG_subprogram, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}});
        abbrev.abbreviation(3, DW_TAG_lexical_block, false, {{DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_addr}});
        abbrev.abbreviation(4, DW_TAG_lexical_block, false, {{DW_AT_ranges, DW_FORM_sec_offset}});
        abbrev.u8(0);
        DwarfBytes info;
        const std::uint32_t unit = info.beginUnit(4);
        info.uleb(1).str("scope.c").uleb(2).str("f").u32(0x1000).u32(0x100);
        // The last block runs from 0x0f00 to 0x1010 and so begins before its function. Of the two
        // closing zeros, the first ends the function's children and the second the unit's.
        info.uleb(3).u32(0x1010).u32(0x1020).uleb(4).u32(0).uleb(3).u32(0x0f00).u32(0x1010).u8(0).u8(0);
        info.endLength(unit);
        DwarfBytes ranges;
        ranges.u32(0x1040).u32(0x1048).u32(0x1080).u32(0x1090).u32(0).u32(0);
        EXPECT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}, {".debug_ranges", ranges.data}})));
        // The entries are reached by position, so the order written into info must stay: block,
        // ranged block, outside.
        function = loaded.dwarf->units().front()->entries()->firstChild();
        block = function->firstChild();
        rangedBlock = block->nextSibling();
        outside = rangedBlock->nextSibling();
    }
    LoadedDwarf loaded;
    const DwarfDebuggingInformationEntry *function = nullptr, *block = nullptr, *rangedBlock = nullptr, *outside = nullptr;
};

TEST(DwarfIndexTest, InnermostScopeTakesHalfOpenRanges)
{
    ScopeFixture f;
    // 0x1060 lies between the two ranges of the ranged block and is refused, so the list is not
    // taken as one span from 0x1040 to 0x1090. The third block covers 0x0f80, but the function
    // does not, and the function stays the scope.
    const struct
    {
        std::uint32_t address;
        int candidate; // 0 block, 1 ranged block, 2 outside
        bool taken;
    } cases[] = {{0x1010, 0, true}, {0x101f, 0, true}, {0x1020, 0, false}, {0x100f, 0, false}, {0x1044, 1, true}, {0x1048, 1, false},
                 {0x108f, 1, true}, {0x1060, 1, false}, {0x0f80, 2, false}};
    for (const auto &c : cases) {
        const DwarfDebuggingInformationEntry *candidate = c.candidate == 0 ? f.block : c.candidate == 1 ? f.rangedBlock : f.outside;
        const DwarfDebuggingInformationEntry *scope = innermostScope(f.loaded.dwarf.get(), f.function, candidate, c.address);
        EXPECT_EQ(scope, c.taken ? candidate : f.function) << std::hex << c.address << " candidate " << c.candidate;
    }
    // A current scope without a pc range stays.
    EXPECT_EQ(innermostScope(f.loaded.dwarf.get(), f.rangedBlock, f.block, 0x1010), f.rangedBlock);
}

TEST(DwarfIndexTest, DescribeAddressOutsideFunctions)
{
    ScopeFixture f;
    f.loaded.dwarf->sourceAddressMap().addLine(Path("/src/x.c"), 4, 0x2000);
    // Filled beforehand to show that describeAddress clears names it cannot find, rather than
    // leaving an earlier answer in place.
    QString function = QStringLiteral("stale"), type = QStringLiteral("stale");
    Path path;
    std::int32_t line = 0;
    std::uint32_t from = 0, to = 0;
    // Outside a function an address has to match a record exactly: 0x2000 is found, 0x2002 is not.
    EXPECT_TRUE(f.loaded.dwarf->describeAddress(0x2000, function, type, path, line, from, to));
    EXPECT_TRUE(function.isEmpty());
    EXPECT_TRUE(type.isEmpty());
    EXPECT_EQ(line, 4);
    EXPECT_FALSE(f.loaded.dwarf->describeAddress(0x2002, function, type, path, line, from, to));
    // Without an address-range table nothing leads to the function.
    EXPECT_EQ(f.loaded.dwarf->subprogramAt(0x1000), nullptr);
}

} // namespace

/*
 * Checks how line-number programs become address and line records, and how the resulting map
 * answers lookups. LineProgram collects opcodes and header fields, build turns them into a
 * .debug_line section, and lineImage adds a unit that points at it; the tests then load the image
 * and compare rows. Header fields may be changed until build runs, as it writes out their current
 * values. The tests of the map at the end skip the image and fill a SourceAddressMap directly.
 */
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfFile.h"
#include "debug/SourceAddressMap.h"

#include "DwarfImage.h"
#include "DwarfTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using namespace Dwarf;

// A line-number program with its header, written by hand.
struct LineProgram
{
    explicit LineProgram(std::uint16_t version = 4, bool bigEndian = false)
        : version(version)
        , bigEndian(bigEndian)
        , program(bigEndian)
    {
    }

    std::uint16_t version;
    bool bigEndian;
    std::uint8_t minimumInstructionLength = 1;
    bool defaultIsStmt = true;
    std::int8_t lineBase = -5;
    std::uint8_t lineRange = 14;
    // Operand counts of standard opcodes 1 to 12. build writes the size plus one as the opcode
    // base, here 13, so adding an entry turns opcode 13 from a special into a standard one.
    std::vector<std::uint8_t> opcodeLengths{0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
    QList<QByteArray> directories;
    // File numbers start at 1 up to version 4 and at 0 in version 5. The second value is the
    // directory index; up to version 4, 0 stands for the compilation directory and the directories
    // list counts from 1.
    QList<std::pair<QByteArray, std::uint32_t>> files{{"main.c", 0}};
    QByteArray headerPadding; // between the file table and the program
    DwarfBytes program;

    LineProgram &setAddress(std::uint32_t address)
    {
        // An extended opcode: 0, then the length of what follows, here one opcode byte and four
        // address bytes.
        program.u8(0).uleb(5).u8(2).u32(address);
        return *this;
    }
    LineProgram &advanceLine(std::int32_t delta)
    {
        program.u8(3).sleb(delta);
        return *this;
    }
    LineProgram &advancePc(std::uint32_t delta)
    {
        program.u8(2).uleb(delta);
        return *this;
    }
    LineProgram &copy()
    {
        program.u8(1);
        return *this;
    }
    LineProgram &setFile(std::uint32_t file)
    {
        program.u8(4).uleb(file);
        return *this;
    }
    LineProgram &endSequence()
    {
        program.u8(0).uleb(1).u8(1);
        return *this;
    }

    QByteArray build() const
    {
        DwarfBytes out(bigEndian);
        const std::uint32_t unit = out.beginLength();
        out.u16(version);
        if (version >= 5)
            out.u8(4).u8(0);
        // The inner of two nested lengths: it counts from the byte after it to the start of the
        // program, padding included, while the outer one runs to the end of the program.
        const std::uint32_t header = out.beginLength();
        out.u8(minimumInstructionLength);
        if (version >= 4)
            out.u8(1);
        out.u8(defaultIsStmt ? 1 : 0).u8(std::uint8_t(lineBase)).u8(lineRange).u8(std::uint8_t(opcodeLengths.size() + 1));
        for (std::uint8_t length : opcodeLengths)
            out.u8(length);
        if (version >= 5) {
            out.u8(1).uleb(DW_LNCT_path).uleb(DW_FORM_string);
            out.uleb(std::uint32_t(directories.size()));
            for (const QByteArray &directory : directories)
                out.str(directory.constData());
            // Three fields describe a file: path, directory index and a 16-byte MD5. The reader
            // has to step over the MD5 by its form to reach the next name.
            out.u8(3).uleb(DW_LNCT_path).uleb(DW_FORM_string).uleb(DW_LNCT_directory_index).uleb(DW_FORM_udata)
                .uleb(5 /* MD5 */).uleb(DW_FORM_data16);
            out.uleb(std::uint32_t(files.size()));
            for (const auto &[name, directory] : files)
                out.str(name.constData()).uleb(directory).raw(QByteArray(16, '\x5a'));
        } else {
            for (const QByteArray &directory : directories)
                out.str(directory.constData());
            out.u8(0);
            for (const auto &[name, directory] : files)
                out.str(name.constData()).uleb(directory).uleb(0).uleb(0);
            out.u8(0);
        }
        out.raw(headerPadding);
        out.endLength(header);
        out.raw(program.data);
        out.endLength(unit);
        return out.data;
    }
};

struct UnitOptions
{
    const char *compilationDirectory = "/work";
    std::uint16_t unitVersion = 4;
    // Called with the abbreviation table and the root's values. An attribute and form added to the
    // first needs its value in the second, in the same order.
    std::function<void(DwarfBytes &abbrev, DwarfBytes &entry)> rootAttributes; // more attributes of the root
};

// One unit whose root names the program; more sections may follow.
QByteArray lineImage(const LineProgram &line, const UnitOptions &options = {},
                     QList<std::pair<QByteArray, QByteArray>> more = {})
{
    DwarfBytes abbrev(line.bigEndian);
    DwarfBytes rootExtra(line.bigEndian);
    // Written out instead of calling abbreviation, so that rootAttributes can add pairs before the
    // list is closed. Of the three zeros after that, two end the attribute list and one ends the
    // table.
    abbrev.uleb(1).uleb(DW_TAG_compile_unit).u8(0);
    abbrev.uleb(DW_AT_name).uleb(DW_FORM_string).uleb(DW_AT_comp_dir).uleb(DW_FORM_string).uleb(DW_AT_stmt_list).uleb(DW_FORM_sec_offset);
    if (options.rootAttributes)
        options.rootAttributes(abbrev, rootExtra);
    abbrev.u8(0).u8(0).u8(0);
    DwarfBytes info(line.bigEndian);
    const std::uint32_t unit = info.beginUnit(options.unitVersion);
    info.uleb(1).str("main.c").str(options.compilationDirectory).u32(0).raw(rootExtra.data);
    info.endLength(unit);
    more.prepend({".debug_line", line.build()});
    more.prepend({".debug_info", info.data});
    more.prepend({".debug_abbrev", abbrev.data});
    return dwarfImage(more, line.bigEndian);
}

using Row = std::tuple<QString, std::int32_t, std::uint32_t>;

std::vector<Row> rows(const DwarfFile &file)
{
    std::vector<Row> result;
    for (const auto &record : file.sourceAddressMap().lines())
        result.emplace_back(record->file->path.toString(), record->line, record->address);
    return result;
}

TEST(DwarfLineTest, ProgramsEnterTheirRows)
{
    const QString main = QStringLiteral("/work/main.c");
    const QString other = QStringLiteral("/work/other.c");
    const struct
    {
        // In the case of removed code the first sequence has no set_address, so it starts at 0 and
        // its row at 0x20 is left out. The end of a sequence resets the line to 1, which is why an
        // advance of 6 then gives 7.
        const char *name;
        std::function<void(LineProgram &)> write;
        std::vector<Row> expected;
    } cases[] = {
        {"10 then 12 at one address keeps 12",
         [](LineProgram &p) { p.setAddress(0x1000).advanceLine(9).copy().advanceLine(2).copy().advancePc(4).copy().advancePc(4).endSequence(); },
         {{main, 12, 0x1000}, {main, 12, 0x1004}}},
        {"12 then 10 keeps 12",
         [](LineProgram &p) { p.setAddress(0x1000).advanceLine(11).copy().advanceLine(-2).copy().advancePc(2).endSequence(); },
         {{main, 12, 0x1000}}},
        {"a second file at an address is dropped",
         [](LineProgram &p) { p.setAddress(0x1000).advanceLine(4).copy().setFile(2).advanceLine(10).copy().advancePc(2).copy().advancePc(2).endSequence(); },
         {{main, 5, 0x1000}, {other, 15, 0x1002}}},
        {"no row at the end of a sequence",
         [](LineProgram &p) { p.setAddress(0x1000).copy().advancePc(8).endSequence(); },
         {{main, 1, 0x1000}}},
        {"sequences of removed code are not entered",
         [](LineProgram &p) { p.advancePc(0x20).copy().endSequence().setAddress(0x1100).advanceLine(6).copy().advancePc(2).endSequence(); },
         {{main, 7, 0x1100}}},
        {"rows that are no statements are not entered",
         [](LineProgram &p) { p.setAddress(0x1000).copy(); p.program.u8(6); p.advancePc(2).advanceLine(1).copy(); p.program.u8(6); p.advancePc(2).copy().advancePc(2).endSequence(); },
         {{main, 1, 0x1000}, {main, 2, 0x1004}}},
        {"special opcodes and constant advances",
         // special 0x4b: adjusted 62 -> line +1, address +4; const_add_pc +17; fixed advance +0x100
         [](LineProgram &p) { p.setAddress(0x1000).program.u8(0x4b).u8(8).u8(1).u8(9).u16(0x100).u8(1); p.advancePc(2).endSequence(); },
         {{main, 2, 0x1004}, {main, 2, 0x1015}, {main, 2, 0x1115}}},
        {"an unknown standard opcode is skipped by its declared operands",
         [](LineProgram &p) { p.opcodeLengths.push_back(2); p.setAddress(0x1000).program.u8(13).uleb(300).uleb(5); p.advanceLine(2).copy().advancePc(2).endSequence(); },
         {{main, 3, 0x1000}}},
        {"an unknown extended opcode is skipped by its length",
         [](LineProgram &p) { p.setAddress(0x1000).program.u8(0).uleb(4).u8(0x80).u8(2).u8(1).u8(1); p.advanceLine(3).copy().advancePc(2).endSequence(); },
         {{main, 4, 0x1000}}},
        {"set_address reads what its length gives",
         [](LineProgram &p) { p.program.u8(0).uleb(9).u8(2).u64(0x2000); p.copy().advancePc(2).endSequence(); },
         {{main, 1, 0x2000}}},
        {"the program starts where the header length says",
         [](LineProgram &p) {
             // These bytes are counted in the header length. A reader that started right after the
             // file table would set 0x3000 and add a row there.
             DwarfBytes padding;
             padding.u8(0).uleb(5).u8(2).u32(0x3000).u8(1); // a row, if it were run
             p.headerPadding = padding.data;
             p.setAddress(0x1000).copy().advancePc(2).endSequence();
         },
         {{main, 1, 0x1000}}},
        {"files defined in the program",
         [](LineProgram &p) { p.setAddress(0x1000); p.program.u8(0).uleb(10).u8(3).str("new.c").uleb(0).uleb(0).uleb(0); p.setFile(3).copy().advancePc(2).endSequence(); },
         {{QStringLiteral("/work/new.c"), 1, 0x1000}}},
        {"a file index without a file is dropped",
         [](LineProgram &p) { p.setAddress(0x1000).setFile(9).copy().setFile(1).advancePc(2).copy().advancePc(2).endSequence(); },
         {{main, 1, 0x1002}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineProgram program;
        // Added before write runs, so the cases find other.c as file 2, and a file defined in the
        // program becomes file 3.
        program.files.append({"other.c", 0});
        c.write(program);
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.load(lineImage(program)));
        EXPECT_EQ(rows(*loaded.dwarf), c.expected);
    }
}

TEST(DwarfLineTest, VersionFiveHeadersCountFilesFromZero)
{
    for (bool bigEndian : {false, true}) {
        LineProgram program(5, bigEndian);
        // Directory 0 comes from the table itself here, so main.c lands in /build although the
        // unit's compilation directory is /work.
        program.directories = {"/build", "lib"};
        program.files = {{"main.c", 0}, {"util.h", 1}, {"/abs/x.c", 1}};
        // The file register starts at 1 in version 5 too, though files count from 0, so the first
        // row belongs to util.h. File 0 has to be set explicitly to reach main.c.
        program.setAddress(0x1000).copy().setFile(0).advancePc(2).advanceLine(1).copy().setFile(2).advancePc(2).copy().advancePc(2).endSequence();
        UnitOptions options;
        options.unitVersion = 5;
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.load(lineImage(program, options)));
        const DwarfCompilationUnit &unit = *loaded.dwarf->units().front();
        EXPECT_EQ(unit.fileName(0).toString(), QStringLiteral("/build/main.c"));
        // A relative directory is not joined with the compilation directory.
        EXPECT_EQ(unit.fileName(1).toString(), QStringLiteral("lib/util.h"));
        EXPECT_EQ(unit.fileName(2).toString(), QStringLiteral("/abs/x.c"));
        EXPECT_TRUE(unit.fileName(3).isEmpty());
        EXPECT_STREQ(unit.includeDirectory(0), "/build");
        EXPECT_EQ(rows(*loaded.dwarf), (std::vector<Row>{{"lib/util.h", 1, 0x1000}, {"/build/main.c", 2, 0x1002}, {"/abs/x.c", 2, 0x1004}}));
    }
}

TEST(DwarfLineTest, FileNamesJoinTheirDirectories)
{
    LineProgram program;
    program.directories = {"/usr/include", "inc"};
    program.files = {{"main.c", 0}, {"stdio.h", 1}, {"local.h", 2}, {"/abs/y.c", 2}, {"../up.c", 0}};
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.load(lineImage(program)));
    const DwarfCompilationUnit &unit = *loaded.dwarf->units().front();
    // Indexes 0 and 6 lie on either side of the five files and give an empty path. ../up.c is
    // joined to /work and cleaned, which gives /up.c; /abs/y.c keeps its own path in spite of
    // directory 2.
    const struct
    {
        std::uint32_t index;
        const char *path;
    } cases[] = {{0, ""}, {1, "/work/main.c"}, {2, "/usr/include/stdio.h"}, {3, "inc/local.h"}, {4, "/abs/y.c"}, {5, "/up.c"}, {6, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(unit.fileName(c.index).toString(), QLatin1String(c.path)) << c.index;
    // The request is cleaned before it is compared, but it must be the full path: the bare name is
    // not enough.
    EXPECT_TRUE(unit.hasFile(Path(QStringLiteral("/work/./main.c"))));
    EXPECT_FALSE(unit.hasFile(Path(QStringLiteral("main.c"))));
    EXPECT_EQ(unit.includeDirectory(0), nullptr);
    EXPECT_STREQ(unit.includeDirectory(2), "inc");
    EXPECT_EQ(unit.includeDirectory(3), nullptr);

    UnitOptions noDirectory;
    noDirectory.compilationDirectory = "";
    ASSERT_TRUE(loaded.load(lineImage(program, noDirectory)));
    EXPECT_EQ(loaded.dwarf->units().front()->fileName(1).toString(), QStringLiteral("/main.c"));
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> indexRanges(const DwarfFile &file)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    for (const auto &range : file.addressRanges().ranges())
        result.emplace_back(range->start, range->length);
    return result;
}

TEST(DwarfLineTest, UnitRangesAreDerivedWithoutAddressRangeTables)
{
    DwarfBytes ranges;
    // The first pair moves the base to 0x4000, so the root's low pc of 0x9000 does not count. The
    // entries then give 0x4000 with length 0x10 and 0x4020 with length 8; 0x30, 0x30 is empty and
    // adds nothing.
    ranges.u32(0xffffffff).u32(0x4000).u32(0).u32(0x10).u32(0x20).u32(0x28).u32(0x30).u32(0x30).u32(0).u32(0);
    DwarfBytes rangeLists;
    const std::uint32_t table = rangeLists.beginLength();
    // The header takes 4 + 2 + 1 + 1 + 4 = 12 bytes, which is the list offset that the version 5
    // root names.
    rangeLists.u16(5).u8(4).u8(0).u32(0);
    rangeLists.u8(4).uleb(0).uleb(0x10).u8(5).u32(0x6000).u8(4).uleb(0).uleb(8).u8(6).u32(0x7000).u32(0x7004).u8(7).u32(0x8000).uleb(2).u8(0);
    rangeLists.endLength(table);
    const struct
    {
        const char *name;
        std::uint16_t version;
        // Attributes and values of the root, or null for a unit without pc attributes. In that
        // case the range comes from the rows: from 0x1000 to the end of the sequence at 0x1010,
        // length 0x10. Where the root gives ranges, the rows add none.
        std::function<void(DwarfBytes &, DwarfBytes &)> root;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
    } cases[] = {
        {"low pc and a high pc offset", 4,
         [](DwarfBytes &a, DwarfBytes &e) { a.uleb(DW_AT_low_pc).uleb(DW_FORM_addr).uleb(DW_AT_high_pc).uleb(DW_FORM_data4); e.u32(0x100).u32(0x20); },
         {{0x100, 0x20}}},
        {"low pc and a high pc address", 4,
         [](DwarfBytes &a, DwarfBytes &e) { a.uleb(DW_AT_low_pc).uleb(DW_FORM_addr).uleb(DW_AT_high_pc).uleb(DW_FORM_addr); e.u32(0x100).u32(0x180); },
         {{0x100, 0x80}}},
        // A base-address entry moves the base; an entry starting at 0 is no end of the list.
        {"old range list", 4,
         [](DwarfBytes &a, DwarfBytes &e) { a.uleb(DW_AT_low_pc).uleb(DW_FORM_addr).uleb(DW_AT_ranges).uleb(DW_FORM_sec_offset); e.u32(0x9000).u32(0); },
         {{0x4000, 0x10}, {0x4020, 0x8}}},
        {"version 5 range list", 5,
         [](DwarfBytes &a, DwarfBytes &e) { a.uleb(DW_AT_low_pc).uleb(DW_FORM_addr).uleb(DW_AT_ranges).uleb(DW_FORM_sec_offset); e.u32(0x5000).u32(12); },
         {{0x5000, 0x10}, {0x6000, 8}, {0x7000, 4}, {0x8000, 2}}},
        {"rows only", 4, nullptr, {{0x1000, 0x10}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineProgram program;
        program.setAddress(0x1000).copy().advancePc(8).advanceLine(1).copy().advancePc(8).endSequence();
        UnitOptions options;
        options.unitVersion = c.version;
        options.rootAttributes = c.root;
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.load(lineImage(program, options, {{".debug_ranges", ranges.data}, {".debug_rnglists", rangeLists.data}})));
        EXPECT_EQ(indexRanges(*loaded.dwarf), c.expected);
    }
}

TEST(DwarfLineTest, WithAddressRangeTablesRowsOutsideTheUnitAreDropped)
{
    DwarfBytes aranges;
    const std::uint32_t set = aranges.beginLength();
    aranges.u16(2).u32(0).u8(4).u8(0).u32(0).u32(0x1000).u32(0x10).u32(0x3000).u32(4).u32(0).u32(0);
    aranges.endLength(set);
    LineProgram program;
    program.setAddress(0x1000).copy();
    program.program.u8(6); // not a statement: entered all the same
    program.advancePc(4).advanceLine(1).copy().advancePc(0xc).advanceLine(1).copy().advancePc(2).endSequence();
    program.setAddress(0x3000).copy().advancePc(4).copy().endSequence();
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.load(lineImage(program, {}, {{".debug_aranges", aranges.data}})));
    EXPECT_EQ(rows(*loaded.dwarf), (std::vector<Row>{{"/work/main.c", 1, 0x1000}, {"/work/main.c", 2, 0x1004}, {"/work/main.c", 1, 0x3000}}));
    // The table of the section stays; nothing is derived.
    EXPECT_EQ(indexRanges(*loaded.dwarf), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x1000, 0x10}, {0x3000, 4}}));
}

TEST(DwarfLineTest, DamagedProgramsEnterNothing)
{
    // Byte offsets in a version 4 header: version at 4, header length at 6, line range at 14,
    // opcode base at 15. The counted part starts at 10, so a length of 14 + 12 = 26 ends it at 36:
    // past six fields, twelve opcode lengths, the directory end and main.c with its zero, but
    // before the numbers that complete the file entry.
    const struct
    {
        const char *name;
        std::function<void(QByteArray &)> damage;
        const char *warning;
    } cases[] = {
        {"unit length beyond the section", [](QByteArray &line) { putUInt32(line.data(), 0, 0x7fffffff, false); }, "length beyond the section"},
        {"header length beyond the program", [](QByteArray &line) { putUInt32(line.data(), 6, 0x7fffffff, false); }, "header beyond the program"},
        {"line range 0", [](QByteArray &line) { line[14] = 0; }, "unusable header"},
        {"opcode base 0", [](QByteArray &line) { line[15] = 0; }, "unusable header"},
        {"unknown version", [](QByteArray &line) { line[4] = 9; }, "unknown version"},
        {"file table without its end", [](QByteArray &line) { putUInt32(line.data(), 6, 14 + 12, false); }, "damaged directory or file table"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineProgram program;
        program.setAddress(0x1000).copy().advancePc(2).endSequence();
        QByteArray line = program.build();
        c.damage(line);
        DwarfBytes abbrev;
        abbrev.abbreviation(1, DW_TAG_compile_unit, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_stmt_list, DW_FORM_sec_offset}}).u8(0);
        DwarfBytes info;
        const std::uint32_t unit = info.beginUnit(4);
        info.uleb(1).str("main.c").u32(0);
        info.endLength(unit);
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}, {".debug_line", line}})));
        EXPECT_TRUE(loaded.dwarf->sourceAddressMap().lines().empty());
        EXPECT_TRUE(loaded.dwarf->warned(QLatin1String(c.warning))) << loaded.dwarf->warnings.join(QLatin1Char('|')).toStdString();
    }
    // A statement list beyond the section is passed over quietly.
    LineProgram program;
    DwarfBytes abbrev;
    abbrev.abbreviation(1, DW_TAG_compile_unit, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_stmt_list, DW_FORM_sec_offset}}).u8(0);
    DwarfBytes info;
    const std::uint32_t unit = info.beginUnit(4);
    // 0x400 is far past the 40 bytes that build writes for an empty program.
    info.uleb(1).str("main.c").u32(0x400);
    info.endLength(unit);
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.load(dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}, {".debug_line", program.build()}})));
    EXPECT_EQ(loaded.dwarf->units().front()->fileNameCount(), 0u);
}

TEST(DwarfLineTest, TraceNamesTheHeaderAndEveryOpcode)
{
    LineProgram program;
    program.setAddress(0x1000).advanceLine(4).copy();
    program.program.u8(10).u8(0x4b);
    program.endSequence();
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.load(lineImage(program), 0, false, false, true));
    const QStringList &traces = loaded.dwarf->traces;
    ASSERT_GE(traces.size(), 12);
    EXPECT_EQ(traces[0], QStringLiteral("offset 0x0\n"));
    EXPECT_EQ(traces[2], QStringLiteral("version: 4\n"));
    EXPECT_TRUE(traces.contains(QStringLiteral("line_range: 14\n")));
    EXPECT_TRUE(traces.contains(QStringLiteral("file_names: /work/main.c\n")));
    EXPECT_TRUE(traces.filter(QStringLiteral("DW_LNE_set_address(0x1000)\n")).size() == 1);
    EXPECT_TRUE(traces.filter(QStringLiteral("DW_LNS_advance_line(4) = 5\n")).size() == 1);
    EXPECT_TRUE(traces.filter(QStringLiteral("Special opcode (62) line: 6 address: 0x1004\n")).size() == 1);
    EXPECT_TRUE(traces.last().endsWith(QStringLiteral("] DW_LNE_end_sequence\n\n")));
    EXPECT_TRUE(loaded.dwarf->warnings.filter(QStringLiteral("unhandled DW_LNS_set_prologue_end")).size() == 1);
}

// ---- the map itself

struct MapFixture
{
    MapFixture()
    {
        map.addLine(Path("src/a.c"), 10, 0x100);
        map.addLine(Path("src/a.c"), 0, 0x108);
        map.addLine(Path("src/a.c"), 12, 0x110);
        map.addLine(Path("src/a.c"), 14, 0x120);
        map.addLine(Path("src/a.c"), 14, 0x140);
        map.addLine(Path("/abs/b.c"), 3, 0x200);
        map.addLine(Path("main.c"), 1, 0x300);
        map.addLine(Path("lib/x.c"), 5, 0x400);
        map.addLine(Path("other/x.c"), 5, 0x500);
        map.addLine(Path("x.c"), 5, 0x600);
    }
    SourceAddressMap map;
};

TEST(DwarfLineTest, LineOfAnAddress)
{
    MapFixture f;
    const struct
    {
        const char *name;
        // For lineRange, low and high bound the function. At 0x10c the record at 0x108 lies before
        // low, so the range is cut to begin at 0x10a. At 0x114 the next record sits on high, so
        // the range ends at 0x120 itself; at 0x620 there is no next record and it runs to 0x6ff.
        std::uint32_t address, low, high;
        bool range; // lineRange, else lineAt
        bool found;
        std::int32_t line;
        std::uint32_t from, to;
    } cases[] = {
        {"exact", 0x100, 0, 0, false, true, 10, 0x100, 0x107},
        {"between records", 0x104, 0, 0, false, false, 0, 0, 0},
        {"line 0 takes the next line", 0x108, 0, 0, false, true, 12, 0x108, 0x10f},
        {"the last record", 0x600, 0, 0, false, true, 5, 0x600, 0x600},
        {"inside a function", 0x104, 0x100, 0x11f, true, true, 10, 0x100, 0x107},
        {"record before the function", 0x10c, 0x10a, 0x11f, true, true, 12, 0x10a, 0x10f},
        {"next record at the function end", 0x114, 0x100, 0x120, true, true, 12, 0x110, 0x120},
        {"no record before", 0x50, 0x40, 0x60, true, false, 0, 0, 0},
        {"last record in the function", 0x620, 0x600, 0x6ff, true, true, 5, 0x600, 0x6ff},
        {"records outside the function", 0x230, 0x230, 0x240, true, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Path path;
        std::int32_t line = 0;
        std::uint32_t from = 0, to = 0;
        const bool found = c.range ? f.map.lineRange(c.address, c.low, c.high, path, line, from, to)
                                   : f.map.lineAt(c.address, path, line, from, to);
        ASSERT_EQ(found, c.found);
        if (found) {
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(from, c.from);
            EXPECT_EQ(to, c.to);
        }
    }
}

TEST(DwarfLineTest, AddressesOfASourceLine)
{
    MapFixture f;
    // A recorded relative path matches a request that ends in it at a component boundary:
    // /home/me/main.c finds main.c, othermain.c does not. The reverse does not hold, so b.c misses
    // /abs/b.c. /p/lib/x.c fits both lib/x.c and x.c, and the one that sorts first gives 0x400.
    const struct
    {
        const char *name;
        const char *path;
        std::int32_t line;
        std::vector<std::uint32_t> addresses; // empty: not found
    } cases[] = {
        {"every start of a split line", "src/a.c", 14, {0x140, 0x120}},
        {"cleaned paths are the same file", "./src//a.c", 10, {0x100}},
        {"an absolute path ending in a relative record", "/home/me/src/a.c", 12, {0x110}},
        {"a relative request against an absolute record", "b.c", 3, {}},
        {"whole path components only", "/home/me/othermain.c", 1, {}},
        {"a trailing component", "/home/me/main.c", 1, {0x300}},
        {"the one relative record that matches", "/p/x.c", 5, {0x600}},
        {"the first relative record in path order wins", "/p/lib/x.c", 5, {0x400}},
        {"a line without code", "src/a.c", 11, {}},
        {"an unknown file", "/nowhere.c", 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> addresses;
        EXPECT_EQ(f.map.addressesOfLine(Path(QLatin1String(c.path)), c.line, addresses), !c.addresses.empty());
        EXPECT_EQ(addresses, c.addresses);
        std::uint32_t lowest = 0xdead;
        const bool found = f.map.lowestAddressOfLine(Path(QLatin1String(c.path)), c.line, lowest);
        EXPECT_EQ(found, !c.addresses.empty());
        EXPECT_EQ(lowest, found ? *std::min_element(c.addresses.begin(), c.addresses.end()) : 0xdeadu);
    }
    EXPECT_EQ(f.map.findFile(Path("src/./a.c")), f.map.findFile(Path("src/a.c")));
    EXPECT_EQ(f.map.findFile(Path("a.c")), nullptr);
}

TEST(DwarfLineTest, MapDump)
{
    SourceAddressMap empty;
    EXPECT_EQ(dumpText([&](std::FILE *stream) { empty.dump(stream); }), QStringLiteral("Addresses:\nSources:\n"));
    EXPECT_EQ(empty.findFile(Path("a.c")), nullptr);
    std::vector<std::uint32_t> addresses;
    EXPECT_FALSE(empty.addressesOfLine(Path("a.c"), 1, addresses));
    EXPECT_EQ(empty.addLine(Path(), 1, 0x10), nullptr);
    SourceAddressMap map;
    // The rows go in out of order; the dump lists addresses ascending and files by path, but the
    // lines of a file from the highest address down: 0x30 before 0x10.
    map.addLine(Path("b.c"), 7, 0x20);
    map.addLine(Path("a.c"), 3, 0x10);
    map.addLine(Path("a.c"), 3, 0x30);
    EXPECT_EQ(dumpText([&](std::FILE *stream) { map.dump(stream); }),
              QStringLiteral("Addresses:\n0x10 3 a.c\n0x20 7 b.c\n0x30 3 a.c\nSources:\nFile: a.c\nLine: 3 0x30\nLine: 3 0x10\nFile: b.c\nLine: 7 0x20\n"));
}

} // namespace

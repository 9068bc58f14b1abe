/*
 * Compares the text reports and the dump that ElfFile, ElfSection and ElfProgram produce with
 * exact expected strings, so spacing, column widths and the case of hex digits all count. The
 * first tests build small images in memory with ElfImageBuilder and hand them to
 * ElfFile::setImage; sampleFile keeps one such image for the two tests that check the report
 * blocks line by line. ReportsMatchReadelf works on a linked executable from ElfToolchainFiles
 * instead: it parses readelf's rows and the report's rows with separate patterns, brings both to
 * one form and compares the lists. It is skipped when the toolchain files are not available.
 */
#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"
#include "debug/ElfSection.h"

#include "testsupport/ElfImageBuilder.h"
#include "testsupport/QStringPrinter.h"
#include "ElfToolchainFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using Section = ElfImageBuilder::Section;

// Captures as a string what a callable writes to a FILE. A null string comes back when the memory
// stream cannot be opened, so a text check on the result then fails instead of reading a null
// buffer.
template<typename Dump>
QString dumpText(Dump dump)
{
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *stream = open_memstream(&buffer, &size);
    if (!stream)
        return QString();
    dump(stream);
    // buffer and size are only brought up to date by a flush or close, so the stream must be
    // closed before they are read. The buffer then belongs to the caller and is released with
    // free.
    std::fclose(stream);
    const QString text = QString::fromLatin1(buffer, qsizetype(size));
    std::free(buffer);
    return text;
}

// The three blocks go into one list because each append method adds to the end of the list it is
// given. Callers tell the blocks apart by the shape of the rows.
QStringList report(const ElfFile &file)
{
    QStringList lines;
    file.appendHeaderReport(lines);
    file.appendProgramHeaderReport(lines);
    file.appendSectionHeaderReport(lines);
    return lines;
}

// Two sections, the longer name 14 characters, and a stack program of an unnamed type.
ElfFile &sampleFile()
{
    // Filled on the first call and shared afterwards, so expectations that read offsets from
    // sampleFile() describe the same image as the report under test.
    static ElfFile file;
    if (!file.isLoaded()) {
        ElfImageBuilder builder;
        // The last two values are the entry size and the alignment: 0 and 2 here appear as ES 0x00
        // and Al 0x02 in the section row.
        builder.addSection(Section{".text", 1, 6, 0x1000, QByteArray(8, '\x13'), 0, 0, 0, 2});
        builder.addSection(Section{".a_long_name14", 1, 0x32, 0, QByteArray("abc\0", 4), 0, 0, 1, 1});
        // Both programs refer to section 1, so their rows show the file offset of .text and its
        // size of 8. The flags R X and the alignment 4 in those rows are not set here but come
        // from the builder.
        builder.programs = {{1, 1, 0x1000, 0x1000}, {0x6474e552, 1, 0x1000, 0x1000}};
        file.setImage(builder.build());
    }
    return file;
}

TEST(ElfReportTest, HeaderReportLines)
{
    QStringList lines;
    sampleFile().appendHeaderReport(lines);
    // e_shnum is 4 because the null section and the section name table are counted with the two
    // added sections; the name table comes last, hence e_shstrndx 3. e_shoff depends on how the
    // builder lays out the image, so it is read from the header and only its formatting is tested.
    const QStringList expected{
        "ELF Header:",
        "e_ident     : 0x7f 0x45 0x4c 0x46 0x1 0x1 0x1 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0",
        "CLASS       : ELFCLASS32",
        "EI_DATA     : ELFDATA2LSB",
        "VERSION     : 0x1",
        "OSABI       : 0x0",
        "ABIVERSION  : 0x0",
        "e_type      : 0x2",
        "e_machine   : 0xf3",
        "e_version   : 0x1",
        "e_entry     : 0x100",
        "e_phoff     : 0x34",
        QStringLiteral("e_shoff     : 0x%1").arg(sampleFile().header().e_shoff, 0, 16),
        "e_flags     : 0x0",
        "e_ehsize    : 0x34",
        "e_phentsize : 0x20",
        "e_phnum     : 0x2",
        "e_shentsize : 0x28",
        "e_shnum     : 0x4",
        "e_shstrndx  : 0x3",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ElfReportTest, ProgramAndSectionRowsHaveFixedColumns)
{
    const ElfFile &file = sampleFile();
    // Index 0 is the null section, so .text, the first one added, is section 1. Its offset is
    // chosen by the builder and is therefore read back, not written as a constant.
    const std::uint32_t textOffset = file.section(1)->header().sh_offset;
    QStringList programs;
    file.appendProgramHeaderReport(programs);
    const QStringList expectedPrograms{
        "Program Headers:",
        "Type       Offset     VirtAddr   PhysAddr   FileSiz    MemSiz     Flg Align",
        QStringLiteral("PT_LOAD    0x%1 0x00001000 0x00001000 0x00000008 0x00000008 R X 0x04").arg(textOffset, 8, 16, QLatin1Char('0')),
        // A type without a name is shown as its number.
        QStringLiteral("0x6474E552 0x%1 0x00001000 0x00001000 0x00000008 0x00000008 R X 0x04").arg(textOffset, 8, 16, QLatin1Char('0')),
        "",
    };
    EXPECT_EQ(programs, expectedPrograms);

    QStringList sections;
    file.appendSectionHeaderReport(sections);
    // Seven lines: the heading, the column titles, four section rows and a closing empty line. The
    // check is fatal because the fixed indexes below need these entries.
    ASSERT_EQ(sections.size(), 7);
    EXPECT_EQ(sections[0], QStringLiteral("Section Headers:"));
    // The name column is one wider than the longest name.
    EXPECT_EQ(sections[1], QStringLiteral("[Nr] Name           Type               Addr       Offset     Size       ES   Flg  Lk   Inf  Al   "));
    EXPECT_EQ(sections[2], QStringLiteral("[ 0]                SHT_NULL           0x00000000 0x00000000 0x00000000 0x00      0x00 0x00 0x00"));
    // Flags 0x6 show as A and X, right-aligned in five characters.
    EXPECT_EQ(sections[3], QStringLiteral("[ 1] .text          SHT_PROGBITS       0x00001000 0x%1 0x00000008 0x00   AX 0x00 0x00 0x02")
                               .arg(textOffset, 8, 16, QLatin1Char('0')));
    // The offset in the middle of the row depends on the layout, so only the parts on either side
    // are compared. The flags 0x32 are 0x20 + 0x10 + 0x2 and show as AMS; the size 4 includes the
    // explicit zero byte after "abc".
    EXPECT_TRUE(sections[4].startsWith(QStringLiteral("[ 2] .a_long_name14 SHT_PROGBITS       0x00000000 0x")));
    EXPECT_TRUE(sections[4].endsWith(QStringLiteral(" 0x00000004 0x01  AMS 0x00 0x00 0x01")));
    EXPECT_EQ(sections[6], QString());
}

// A three-digit section number fills the whole number column, so the name follows the bracket
// without the space seen in "[ 1] .text".
TEST(ElfReportTest, WideSectionNumbersAndFilesWithoutPrograms)
{
    ElfImageBuilder builder;
    for (int i = 1; i <= 101; ++i)
        builder.addSection(Section{QByteArray(".s") + QByteArray::number(i), 1, 2, std::uint32_t(i * 16), QByteArray(4, 'x')});
    ElfFile file;
    file.setImage(builder.build());
    QStringList lines;
    file.appendProgramHeaderReport(lines);
    EXPECT_TRUE(lines.isEmpty()) << "no block, not even the empty line";
    file.appendSectionHeaderReport(lines);
    // The list was still empty before the section report, so two lines, the heading and the column
    // titles, precede the row of section 0. Section 100 is thus at index 102, and the loop named
    // it .s100.
    const QString row = lines.at(2 + 100);
    EXPECT_TRUE(row.startsWith(QStringLiteral("[100].s100 "))) << row.toStdString();
}

TEST(ElfReportTest, NamesOfTypesAndFlags)
{
    // Numbers without a section type name give one fixed text. Program types differ: there an
    // unnamed number is returned as upper-case hex, as 0x6474E552 below.
    const struct
    {
        std::uint32_t type;
        const char *name;
    } sectionTypes[] = {{0, "SHT_NULL"}, {2, "SHT_SYMTAB"}, {14, "SHT_INIT_ARRAY"}, {18, "SHT_SYMTAB_SHNDX"},
                        {0x70000003, "SHT_ARM_ATTRIBUTES"}, {0x7fffffff, "SHT_HIPROC"}, {0xffffffff, "SHT_HIUSER"},
                        {12, "UNKNOWN section type"}, {0x6ffffff6, "UNKNOWN section type"}};
    for (const auto &c : sectionTypes)
        EXPECT_STREQ(ElfSection::typeName(c.type), c.name) << c.type;
    const struct
    {
        std::uint32_t type;
        const char *name;
    } programTypes[] = {{0, "PT_NULL"}, {1, "PT_LOAD"}, {7, "PT_TLS"}, {0x6474e551, "GNU_STACK"}, {0x70000001, "EXIDX"},
                        {0x6474e552, "0x6474E552"}, {0x70000003, "0x70000003"}};
    for (const auto &c : programTypes)
        EXPECT_EQ(ElfProgram::typeName(c.type), QLatin1String(c.name)) << c.type;
    EXPECT_EQ(ElfSection::flagsText(0x6), QStringLiteral("SHF_ALLOC+SHF_EXECINSTR"));
    EXPECT_EQ(ElfSection::flagsText(0x7), QStringLiteral("SHF_WRITE+SHF_ALLOC+SHF_EXECINSTR"));
    // flagsText has no names for these two bits and returns an empty string, although the letter
    // form shows the same bits as M and S in the sample report.
    EXPECT_EQ(ElfSection::flagsText(0x30), QString());
    // The value has thirteen bits set, eleven in 0xff7 and two in the top digit, and gives
    // thirteen letters.
    EXPECT_EQ(ElfSection::flagLetters(0xa0000ff7), QStringLiteral("WAXMSILOGTECy"));
}

// The dump has its own spelling, for example 7F and 0xF3 where the report has 0x7f and 0xf3.
// Pieces that do not depend on the file layout are searched for, while startsWith and endsWith fix
// the first block and the symbol list by address as the last one.
TEST(ElfReportTest, DumpWritesHeaderSectionsProgramsAndSymbols)
{
    ElfImageBuilder builder;
    builder.addSection(Section{".text", 1, 6, 0x1000, QByteArray(8, '\x13')});
    builder.programs = {{0x6474e552, 1, 0x1000, 0x1000}};
    builder.symbols = {{"main", 0x1000, 8, 0x12, 1}};
    ElfFile file;
    file.setImage(builder.build());
    const QString text = dumpText([&](std::FILE *stream) { file.dump(stream); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("\nelf header\ne_ident    : 7F 45 4C 46 01 01 01 00 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("             EI_MAG1   : E\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("             EI_CLASS  : ELFCLASS32\n             EI_DATA   : ELFDATA2LSB\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("e_machine   : 0xF3\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nHeader ok.\nSections\n--------\n\nsection header\nsh_name     : 0x0 \n")));
    EXPECT_TRUE(text.contains(QStringLiteral("sh_flags    : 0x6 SHF_ALLOC+SHF_EXECINSTR\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Programs\n--------\n\nprogram header\np_type      : 0x6474E552\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Symbols by name\n---------------\nmain:\n  st_value: 0x1000\n  st_size : 0x8\n"
                                             "  st_info : 0x12\n  st_other: 0x0\n  st_shndx: 0x1\n\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Symbols by address\n------------------\n0x1000 : main\n")));
}

// Drops leading zeros so that columns of different width compare equal: "00001000" and "001000"
// both become "1000". Text that is not a hex number becomes "0".
QString hexField(const QString &text)
{
    return QString::number(text.toUInt(nullptr, 16), 16);
}

TEST(ElfReportTest, ReportsMatchReadelf)
{
    const ElfToolchainFiles &files = ElfToolchainFiles::instance();
    if (!files.available())
        GTEST_SKIP() << "RISC-V toolchain not installed";
    ElfFile file;
    file.load(files.path(QStringLiteral("program.elf")));
    const QStringList lines = report(file);

    QString header;
    ASSERT_TRUE(files.run(QStringLiteral("readelf"), {"-h", "program.elf"}, &header));
    static const QRegularExpression entry(QStringLiteral(R"(Entry point address:\s+0x([0-9a-f]+))"));
    EXPECT_TRUE(lines.contains(QStringLiteral("e_entry     : 0x") + entry.match(header).captured(1)));

    QString programText;
    ASSERT_TRUE(files.run(QStringLiteral("readelf"), {"-l", "-W", "program.elf"}, &programText));
    // The -W option keeps a program header on one line, which this pattern needs. readelf marks
    // execute permission with E where the report uses X, so the rows below translate it.
    static const QRegularExpression readelfProgram(QStringLiteral(
        R"(^\s+(LOAD|\S+)\s+0x([0-9a-f]+) 0x([0-9a-f]+) 0x([0-9a-f]+) 0x([0-9a-f]+) 0x([0-9a-f]+) (R?)\s?(W?)\s?(E?)\s+0x([0-9a-f]+)$)"));
    static const QRegularExpression ourProgram(QStringLiteral(
        R"(^(\S+)\s+0x([0-9a-f]{8}) 0x([0-9a-f]{8}) 0x([0-9a-f]{8}) 0x([0-9a-f]{8}) 0x([0-9a-f]{8}) (R| )(W| )(X| ) 0x([0-9a-f]+)$)"));
    QStringList expectedRows, ourRows;
    for (const QString &line : programText.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = readelfProgram.match(line);
        // Only loadable segments are compared, because the two sides spell the type differently
        // and LOAD against PT_LOAD is the one pair mapped here.
        if (m.hasMatch() && m.captured(1) == QLatin1String("LOAD"))
            expectedRows << QStringLiteral("LOAD %1 %2 %3 %4 %5 %6%7%8 %9")
                                .arg(hexField(m.captured(2)), hexField(m.captured(3)), hexField(m.captured(4)), hexField(m.captured(5)),
                                     hexField(m.captured(6)), m.captured(7), m.captured(8), m.captured(9).isEmpty() ? QString() : "X",
                                     hexField(m.captured(10)));
    }
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = ourProgram.match(line);
        if (m.hasMatch() && m.captured(1) == QLatin1String("PT_LOAD"))
            ourRows << QStringLiteral("LOAD %1 %2 %3 %4 %5 %6%7%8 %9")
                           .arg(hexField(m.captured(2)), hexField(m.captured(3)), hexField(m.captured(4)), hexField(m.captured(5)),
                                hexField(m.captured(6)), m.captured(7).trimmed(), m.captured(8).trimmed(), m.captured(9).trimmed(),
                                hexField(m.captured(10)));
    }
    // Without this check two empty lists would compare equal if readelf's output no longer fitted
    // the pattern.
    ASSERT_FALSE(expectedRows.isEmpty());
    EXPECT_EQ(ourRows, expectedRows);

    QString sectionText;
    ASSERT_TRUE(files.run(QStringLiteral("readelf"), {"-S", "-W", "program.elf"}, &sectionText));
    // Neither section pattern captures the type column, so types are not compared here. The name
    // may be empty, which lets the null section's row match.
    static const QRegularExpression readelfSection(QStringLiteral(
        R"(^\s*\[\s*(\d+)\] (\S*)\s+\S+\s+([0-9a-f]{8}) ([0-9a-f]{6,}) ([0-9a-f]{6,}) ([0-9a-f]{2})\s+([A-Za-z]*)\s+(\d+)\s+(\d+)\s+(\d+)$)"));
    static const QRegularExpression ourSection(QStringLiteral(
        R"(^\[\s*(\d+)\]\s*(\S*)\s+SHT_\w+\s+0x([0-9a-f]{8}) 0x([0-9a-f]{8}) 0x([0-9a-f]{8}) 0x([0-9a-f]{2})\s*([A-Za-z]*) 0x([0-9a-f]+) 0x([0-9a-f]+) 0x([0-9a-f]+)$)"));
    // The lists still hold the program rows compared above.
    expectedRows.clear();
    ourRows.clear();
    for (const QString &line : sectionText.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = readelfSection.match(line);
        if (m.hasMatch())
            expectedRows << QStringList{m.captured(1), m.captured(2), hexField(m.captured(3)), hexField(m.captured(4)), hexField(m.captured(5)),
                                        hexField(m.captured(6)), m.captured(7), m.captured(8), m.captured(9), m.captured(10)}
                                .join(QLatin1Char('|'));
    }
    // readelf prints link, info and alignment in decimal and the report in hex, so the report's
    // values are converted: 0x10 becomes 16.
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = ourSection.match(line);
        if (m.hasMatch())
            ourRows << QStringList{m.captured(1), m.captured(2).trimmed(), hexField(m.captured(3)), hexField(m.captured(4)), hexField(m.captured(5)),
                                   hexField(m.captured(6)), m.captured(7), QString::number(m.captured(8).toUInt(nullptr, 16)),
                                   QString::number(m.captured(9).toUInt(nullptr, 16)), QString::number(m.captured(10).toUInt(nullptr, 16))}
                           .join(QLatin1Char('|'));
    }
    ASSERT_GE(expectedRows.size(), 8);
    EXPECT_EQ(ourRows, expectedRows);
}

} // namespace

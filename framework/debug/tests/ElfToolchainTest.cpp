/*
 * Checks the ELF and archive readers against the RISC-V command-line tools: the same file is read
 * by ElfFile or ElfArchive and listed by readelf, ar or nm, and the two results must agree. For
 * readelf the helpers come in pairs, one formatting the parsed headers and one picking the same
 * columns out of the tool's text; both give rows joined by "|", so field order and padding must
 * change on both sides together. Lookups by name and address are then checked on the linked
 * program. The fixture skips the tests when the toolchain is not available.
 */
#include "debug/ByteOrder.h"
#include "debug/ElfArchive.h"
#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"

#include "ElfToolchainFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The spelling must be readelf's, because the result is compared as text. A type without a case
// comes out as a decimal number, so a file with an INIT_ARRAY section (type 14) would differ from
// readelf until a case is added.
QString sectionTypeName(std::uint32_t type)
{
    switch (type) {
    case 0: return QStringLiteral("NULL");
    case 1: return QStringLiteral("PROGBITS");
    case 2: return QStringLiteral("SYMTAB");
    case 3: return QStringLiteral("STRTAB");
    case 4: return QStringLiteral("RELA");
    case 8: return QStringLiteral("NOBITS");
    case 0x70000003: return QStringLiteral("RISCV_ATTRIBUTES");
    default: return QString::number(type);
    }
}

QString flagLetters(std::uint32_t flags)
{
    QString text;
    // Table order is output order and has to follow readelf's: flags 6 give "AX" and 0x30 gives
    // "MS". A bit that is not in the table adds no letter.
    const struct {
        std::uint32_t bit;
        char letter;
    } letters[] = {{1, 'W'}, {2, 'A'}, {4, 'X'}, {0x10, 'M'}, {0x20, 'S'}, {0x40, 'I'}};
    for (const auto &l : letters) {
        if (flags & l.bit)
            text += QLatin1Char(l.letter);
    }
    return text;
}

QString symbolTypeName(std::uint8_t type)
{
    static const char *const names[] = {"NOTYPE", "OBJECT", "FUNC", "SECTION", "FILE", "COMMON", "TLS"};
    // The bound is the length of the table; a larger type is printed as a number instead of being
    // read past the end.
    return type < 7 ? QLatin1String(names[type]) : QString::number(type);
}

QString bindingName(std::uint8_t binding)
{
    static const char *const names[] = {"LOCAL", "GLOBAL", "WEAK"};
    return binding < 3 ? QLatin1String(names[binding]) : QString::number(binding);
}

QString sectionIndexText(std::uint16_t index)
{
    // These three values are reserved by ELF for undefined, absolute and common symbols and are
    // not positions in the section table.
    switch (index) {
    case 0: return QStringLiteral("UND");
    case 0xfff1: return QStringLiteral("ABS");
    case 0xfff2: return QStringLiteral("COM");
    default: return QString::number(index);
    }
}

QString hex(std::uint32_t value, int width)
{
    // Padding never shortens: hex(0x1a, 6) is "00001a", while a value wider than the field keeps
    // its digits.
    return QString::number(value, 16).rightJustified(width, QLatin1Char('0'));
}

// The section table as readelf -W -S prints its columns.
QStringList sectionRows(const ElfFile &file)
{
    QStringList rows;
    for (std::uint32_t i = 0; i < file.sectionCount(); ++i) {
        const ElfSectionHeader &h = file.section(i)->header();
        // Each arg call fills the lowest-numbered markers still left: i takes %1, the seven
        // strings take %2 to %8, and link, info and alignment take %9 to %11. Reordering the calls
        // would therefore move the columns.
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
                    .arg(i)
                    .arg(file.section(i)->name(), sectionTypeName(h.sh_type), hex(h.sh_addr, 8), hex(h.sh_offset, 6),
                         hex(h.sh_size, 6), hex(h.sh_entsize, 2), flagLetters(h.sh_flags))
                    .arg(h.sh_link)
                    .arg(h.sh_info)
                    .arg(h.sh_addralign);
    }
    return rows;
}

QStringList readelfSectionRows(const QString &output)
{
    // The name is matched lazily and may be empty, which lets the unnamed section 0 through; the
    // flags column may be blank as well. Headings and the flag legend fail the pattern and drop
    // out.
    static const QRegularExpression row(QStringLiteral(
        R"(^\s*\[\s*(\d+)\]\s(.*?)\s*(\S+)\s+([0-9a-f]{8})\s+([0-9a-f]{6,})\s+([0-9a-f]{6,})\s+([0-9a-f]{2})\s+([A-Za-z]*)\s+(\d+)\s+(\d+)\s+(\d+)$)"));
    QStringList rows;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch()) {
            QStringList fields;
            // Capture 0 is the whole line, so the fields start at 1.
            for (int i = 1; i <= 11; ++i)
                fields << m.captured(i);
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

QStringList programRows(const ElfFile &file)
{
    QStringList rows;
    for (std::uint32_t i = 0; i < file.programCount(); ++i) {
        const ElfProgramHeader &h = file.program(i)->header();
        // Segment type and flags are left out here and skipped by the readelf pattern, so only
        // offset, addresses, sizes and alignment are compared, in hex without padding.
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(h.p_offset, 0, 16)
                    .arg(h.p_vaddr, 0, 16)
                    .arg(h.p_paddr, 0, 16)
                    .arg(h.p_filesz, 0, 16)
                    .arg(h.p_memsz, 0, 16)
                    .arg(h.p_align, 0, 16);
    }
    return rows;
}

QStringList readelfProgramRows(const QString &output)
{
    // The flags column is matched as exactly three characters because it can hold blanks, as in "R
    // E", which a \S+ would split.
    static const QRegularExpression row(QStringLiteral(
        R"(^\s+\S+\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+.{3}\s+0x([0-9a-f]+)$)"));
    QStringList rows;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch()) {
            QStringList fields;
            // Converting to a number and back strips readelf's zero padding: "00001000" becomes
            // "1000", as programRows writes it.
            for (int i = 1; i <= 6; ++i)
                fields << QString::number(m.captured(i).toUInt(nullptr, 16), 16);
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

QStringList symbolRows(const ElfFile &file)
{
    QStringList rows;
    for (const ElfSymbol *symbol : file.symbolTable()) {
        // readelf names a section symbol after its section.
        QString name = symbol->name();
        // Type 3 is SECTION. The lookup is tested for null first, so a symbol without a section
        // keeps its empty name.
        if (symbol->type() == 3 && name.isEmpty() && file.sectionOfSymbol(symbol))
            name = file.sectionOfSymbol(symbol)->name();
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(symbol->index())
                    .arg(hex(symbol->value(), 8))
                    .arg(symbol->size())
                    .arg(symbolTypeName(symbol->type()), bindingName(symbol->binding()),
                         sectionIndexText(symbol->sectionIndex()), name);
    }
    return rows;
}

QStringList readelfSymbolRows(const QString &output)
{
    // The visibility column is matched but not captured, as symbolRows has no such field. The name
    // may be empty, as it is for symbol 0.
    static const QRegularExpression row(QStringLiteral(
        R"(^\s*(\d+):\s+([0-9a-f]{8})\s+(\d+)\s+(\S+)\s+(\S+)\s+\S+\s+(\S+)\s?(.*)$)"));
    QStringList rows;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch()) {
            QStringList fields;
            for (int i = 1; i <= 7; ++i)
                fields << m.captured(i);
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// One row per line, so a difference shows as readable text.
std::string lines(const QStringList &rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}

class ElfToolchainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the bodies can use the files
        // without asking again.
        if (!files().available())
            GTEST_SKIP() << "RISC-V toolchain not installed";
    }
    static const ElfToolchainFiles &files() { return ElfToolchainFiles::instance(); }
};

// Sections, programs and symbols of objects and of a linked program read as readelf shows them.
TEST_F(ElfToolchainTest, AgreesWithReadelf)
{
    for (const char *name : {"code.o", "a_very_long_object_name.o", "program.elf"}) {
        SCOPED_TRACE(name);
        ElfFile file;
        file.load(files().path(QLatin1String(name)));
        QString sections, programs, symbols;
        ASSERT_TRUE(files().run(QStringLiteral("readelf"), {"-W", "-S", name}, &sections));
        ASSERT_TRUE(files().run(QStringLiteral("readelf"), {"-W", "-l", name}, &programs));
        ASSERT_TRUE(files().run(QStringLiteral("readelf"), {"-W", "-s", name}, &symbols));
        const QStringList expectedSections = readelfSectionRows(sections);
        // Without a lower limit, two empty lists would compare equal and the test would pass
        // without having checked a row. The symbol rows get the same guard below.
        ASSERT_GT(expectedSections.size(), 5);
        EXPECT_EQ(lines(sectionRows(file)), lines(expectedSections));
        // There is no lower limit here because relocatable objects normally have no program
        // headers; both texts are then empty and equal.
        EXPECT_EQ(lines(programRows(file)), lines(readelfProgramRows(programs)));
        const QStringList expectedSymbols = readelfSymbolRows(symbols);
        ASSERT_GT(expectedSymbols.size(), 5);
        EXPECT_EQ(lines(symbolRows(file)), lines(expectedSymbols));
        // Every named section and every global symbol is found by name.
        for (std::uint32_t i = 1; i < file.sectionCount(); ++i)
            EXPECT_NE(file.findSection(file.section(i)->name()), nullptr);
        for (const ElfSymbol *symbol : file.symbolTable()) {
            // Binding 0 is LOCAL. Local names may repeat within a file, so a lookup by name need
            // not return this very symbol.
            if (symbol->binding() != 0) {
                EXPECT_EQ(file.findSymbol(symbol->name()), symbol) << symbol->name().toStdString();
            }
        }
    }
}

TEST_F(ElfToolchainTest, LinkedProgramLookups)
{
    ElfFile file;
    file.load(files().path(QStringLiteral("program.elf")));
    ASSERT_GE(file.programCount(), 2u);
    const ElfSymbol *counter = file.findSymbol(QStringLiteral("counter"));
    ASSERT_NE(counter, nullptr);
    // The initial value of counter, read from the load image.
    std::uint8_t bytes[4] = {};
    ASSERT_NE(file.peek(counter->value(), 4, true, bytes, 0, true), nullptr);
    // The four bytes all differ, so a wrong byte order cannot go unnoticed: reversed, they would
    // read 0x44332211.
    EXPECT_EQ(getUInt32(bytes, 0, false), 0x11223344u);
    EXPECT_EQ(file.findObjectSymbol(counter->value(), false), counter);
    const ElfSymbol *compute = file.findSymbol(QStringLiteral("compute"));
    ASSERT_NE(compute, nullptr);
    // Two bytes past the start, the address equals no symbol value of compute, so the lookup has
    // to find the function that contains it.
    EXPECT_EQ(file.findFunctionSymbol(compute->value() + 2, true, false), compute);
    bool isCode = false;
    std::uint32_t size = 0;
    ASSERT_TRUE(file.symbolExtent(compute->value(), isCode, size));
    EXPECT_TRUE(isCode);
    // The extent may be larger than the size recorded in the symbol, hence no test for equality.
    EXPECT_GE(size, compute->size());
    EXPECT_EQ(file.sectionOfSymbol(compute)->name(), QStringLiteral(".text"));
    EXPECT_NE(file.segmentAt(compute->value()), nullptr);
}

// Members and symbol index agree with the archiver's own listing.
TEST_F(ElfToolchainTest, ArchiveAgreesWithNm)
{
    // The member list is compared whole and in order; the symbol index is checked entry by entry,
    // by looking up each symbol that nm lists and comparing the member found.
    ElfArchive archive;
    archive.load(files().bytes(QStringLiteral("library.a")));
    QString members, index;
    ASSERT_TRUE(files().run(QStringLiteral("ar"), {"t", "library.a"}, &members));
    ASSERT_TRUE(files().run(QStringLiteral("nm"), {"--print-armap", "library.a"}, &index));
    QStringList names;
    for (const auto &[offset, name] : archive.memberNames())
        names << name;
    EXPECT_EQ(lines(names), lines(members.split(QLatin1Char('\n'), Qt::SkipEmptyParts)));
    // Index entries read "symbol in member". The rest of nm's output, such as member headings and
    // symbol values, does not match and is passed over.
    static const QRegularExpression entry(QStringLiteral(R"(^(\S+) in (\S+)$)"));
    int entries = 0;
    for (const QString &line : index.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        ++entries;
        QString member;
        // One call gives two results: the parsed member that defines the symbol, and its name
        // through the second argument. The null check has to stop the test, since the file is used
        // right after.
        const ElfFile *file = archive.findMember(m.captured(1), member);
        ASSERT_NE(file, nullptr) << line.toStdString();
        EXPECT_EQ(member, m.captured(2));
        EXPECT_NE(file->findSymbol(m.captured(1)), nullptr);
    }
    // Shows that the loop really met index entries; if the pattern stopped matching, the checks
    // inside would silently not run.
    EXPECT_GE(entries, 5);
}

} // namespace

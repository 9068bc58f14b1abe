/*
 * Compares the DWARF readers with readelf and addr2line on programs compiled at run time. A
 * comparison test loads a program through LoadedDwarf, runs a tool on the same file, turns the
 * printed text into structs, maps or string lists with regular expressions, and checks them
 * against what the readers return. Other tests expect fixed names, lines and macro texts taken
 * from the sources in DwarfToolchainPrograms, so both must change together. Many loops skip what
 * the two sides can't be compared on; minimum counts make sure that enough was left to compare.
 */
#include "debug/CallFrameInformation.h"
#include "debug/DwarfAbbreviation.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfNames.h"
#include "debug/ElfSymbol.h"

#include "DwarfTestSupport.h"
#include "DwarfToolchainPrograms.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const DwarfToolchainPrograms &programs()
{
    return DwarfToolchainPrograms::instance();
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in. It has to
// come first in a test body, before a program is opened.
#define REQUIRE_TOOLCHAIN()                                                                                            \
    if (!programs().available())                                                                                       \
    GTEST_SKIP() << "RISC-V toolchain not installed"

// The program is a bare file name, since the tool runs in the programs' folder. A failed run is
// recorded as a test failure but doesn't stop the test; the caller then parses whatever is in
// output, which is empty.
QString readelf(const QString &program, const QString &dump)
{
    QString output;
    EXPECT_TRUE(programs().run(QStringLiteral("readelf"), {QStringLiteral("--debug-dump=") + dump, program}, &output));
    return output;
}

// Reads the number at the start of the text and ignores what follows it, such as the explanations
// readelf adds. "0x1f (x)" gives 31, and text without a leading number gives 0 with ok set to
// false.
std::uint64_t number(const QString &text, bool *ok = nullptr)
{
    // The hexadecimal alternative has to stand before the decimal one, or "0x1f" would match as
    // the single digit 0.
    static const QRegularExpression leading(QStringLiteral(R"(^(-?)(0x[0-9a-fA-F]+|\d+))"));
    const QRegularExpressionMatch m = leading.match(text);
    if (ok)
        *ok = m.hasMatch();
    if (!m.hasMatch())
        return 0;
    const QString digits = m.captured(2);
    const std::uint64_t value = digits.startsWith(QLatin1String("0x")) ? digits.mid(2).toULongLong(nullptr, 16) : digits.toULongLong();
    // Negative numbers come back in two's complement: "-8" becomes 0xfffffffffffffff8, so a cast
    // to a signed or unsigned 32-bit type gives -8 or 0xfffffff8.
    return m.captured(1).isEmpty() ? value : std::uint64_t(-std::int64_t(value));
}

// ---- units and entries

struct ReadelfAttribute
{
    QString name;
    QString value;
};

struct ReadelfEntry
{
    // Nesting level as printed between the first angle brackets; the root entry of a unit has 0.
    int depth = 0;
    // Counted from the start of the section, whereas the offset() of our entries counts from the
    // start of their unit.
    std::uint32_t offset = 0;
    QString tag;
    std::vector<ReadelfAttribute> attributes;
};

struct ReadelfUnit
{
    std::uint32_t offset = 0;
    // Doesn't include the four bytes of the length field itself.
    std::uint32_t length = 0;
    int version = 0;
    // Stays 0 when the dump has no such line; unit headers carry a type only from DWARF 5 on.
    int unitType = 0;
    std::uint32_t abbreviationOffset = 0;
    int pointerSize = 0;
    std::vector<ReadelfEntry> entries;
};

std::vector<ReadelfUnit> readelfUnits(const QString &text)
{
    // The parser goes line by line and keeps its state in the result: the last unit and its last
    // entry are the ones being filled. Lines that fit no pattern are skipped.
    static const QRegularExpression unitLine(QStringLiteral(R"(^\s*Compilation Unit @ offset (\S+):)"));
    static const QRegularExpression field(QStringLiteral(R"(^\s+(Length|Version|Unit Type|Abbrev Offset|Pointer Size):\s+(.*)$)"));
    // " <1><2d>: Abbrev Number: 5 (DW_TAG_base_type)" gives depth 1, offset 0x2d and the tag name.
    // The tag is optional so that the null entries, which have number 0, match as well.
    static const QRegularExpression entryLine(QStringLiteral(R"(^\s*<(\d+)><([0-9a-f]+)>: Abbrev Number: (\d+)(?: \((\S+)\))?)"));
    // Only one blank after the colon is dropped, so further blanks remain part of the value.
    static const QRegularExpression attributeLine(QStringLiteral(R"(^\s+<[0-9a-f]+>\s+(DW_AT_\w+)\s*: ?(.*)$)"));
    // Takes the number out of a text such as "DW_UT_compile (1)".
    static const QRegularExpression unitType(QStringLiteral(R"(\((\d+)\))"));
    std::vector<ReadelfUnit> units;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m;
        if ((m = unitLine.match(line)).hasMatch()) {
            units.emplace_back();
            units.back().offset = std::uint32_t(number(m.captured(1)));
        } else if (units.empty()) {
            // Has to come before the branches below, which all use units.back().
            continue;
        } else if ((m = entryLine.match(line)).hasMatch()) {
            // Abbreviation number 0 ends a list of siblings. It is no entry of its own, and
            // storing it would shift the index by which the test pairs entries.
            if (m.captured(3) == QLatin1String("0"))
                continue;
            ReadelfEntry entry;
            entry.depth = m.captured(1).toInt();
            entry.offset = m.captured(2).toUInt(nullptr, 16);
            entry.tag = m.captured(4);
            units.back().entries.push_back(entry);
        } else if ((m = attributeLine.match(line)).hasMatch()) {
            if (!units.back().entries.empty())
                units.back().entries.back().attributes.push_back({m.captured(1), m.captured(2)});
        } else if ((m = field.match(line)).hasMatch() && units.back().entries.empty()) {
            // Reached only while the unit has no entries yet, so a later line that looks like a
            // header field can't overwrite the header.
            ReadelfUnit &unit = units.back();
            const QString name = m.captured(1);
            const QString value = m.captured(2);
            if (name == QLatin1String("Length"))
                unit.length = std::uint32_t(number(value));
            else if (name == QLatin1String("Version"))
                unit.version = value.toInt();
            else if (name == QLatin1String("Unit Type"))
                unit.unitType = unitType.match(value).captured(1).toInt();
            else if (name == QLatin1String("Abbrev Offset"))
                unit.abbreviationOffset = std::uint32_t(number(value));
            else
                unit.pointerSize = value.toInt();
        }
    }
    return units;
}

// readelf spells one tag by the DWARF 5 name where ours keeps the older one.
QString readelfTagName(std::uint32_t tag)
{
    return tag == 0x49 ? QStringLiteral("DW_TAG_call_site_parameter") : QString::fromLatin1(dwarfTagName(tag));
}

// Empty when our value is the one readelf printed.
QString valueMismatch(const DwarfCompilationUnit &unit, const DwarfAttributeValue &value, const QString &text)
{
    // The value class decides how the printed text is read. A mismatch returns our value as text,
    // which the test puts into its failure message next to readelf's.
    switch (value.valueClass) {
    case DwarfValueClass::String: {
        // readelf puts a note before strings stored in another section: "(indirect string, offset:
        // 0x1b): main.c" is reduced to "main.c". Text without such a note is compared whole.
        static const QRegularExpression indirect(QStringLiteral(R"(^\((?:indirect string|indirect line string|indexed string)[^)]*\): (.*)$)"));
        const QRegularExpressionMatch m = indirect.match(text);
        const QString expected = m.hasMatch() ? m.captured(1) : text;
        const QString ours = QString::fromUtf8(value.text() ? value.text() : "(null)");
        return ours == expected ? QString() : QStringLiteral("string '%1'").arg(ours);
    }
    case DwarfValueClass::Reference: {
        static const QRegularExpression reference(QStringLiteral(R"(^<0x([0-9a-f]+)>)"));
        const QRegularExpressionMatch m = reference.match(text);
        const std::uint64_t expected = m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : number(text);
        // readelf prints references as section offsets. When the value has a unit it is relative
        // to that unit: with the unit at 0x100, a value of 0x2d matches "<0x12d>". Without one it
        // is compared as it stands.
        const std::uint64_t ours = value.unit ? unit.offset() + value.value : value.value;
        return ours == expected ? QString() : QStringLiteral("reference 0x%1").arg(ours, 0, 16);
    }
    // The printed number is cut to 32 bits before the comparison, so "-1" matches 0xffffffff.
    case DwarfValueClass::Unsigned:
        return std::uint32_t(number(text)) == value.value ? QString() : QStringLiteral("unsigned 0x%1").arg(value.value, 0, 16);
    // Both sides are compared as signed 32-bit numbers; a stored 0xfffffff8 matches "-8".
    case DwarfValueClass::Signed:
        return std::int32_t(number(text)) == std::int32_t(value.value) ? QString()
                                                                        : QStringLiteral("signed %1").arg(std::int32_t(value.value));
    case DwarfValueClass::Block: {
        // Stops after the last byte and its blank, which leaves out the decoded expression that
        // readelf may print behind the bytes.
        static const QRegularExpression block(QStringLiteral(R"(^(\d+) byte block: ((?:[0-9a-f]+ )*))"));
        const QRegularExpressionMatch m = block.match(text);
        if (!m.hasMatch()) {
            // An 8-byte constant, printed as one number.
            std::uint64_t ours = 0;
            // The least significant byte comes first in the data, so the loop runs from the last
            // byte down: ef cd ab 89 67 45 23 01 gives 0x123456789abcdef. Missing data counts as
            // 0.
            for (std::uint32_t i = value.value; i > 0 && value.data; --i)
                ours = (ours << 8) | value.data[i - 1];
            return ours == number(text) ? QString() : QStringLiteral("constant 0x%1").arg(ours, 0, 16);
        }
        QStringList bytes;
        for (std::uint32_t i = 0; value.data && i < value.value; ++i)
            bytes << QString::number(value.data[i], 16);
        // Rebuilds readelf's spelling: no leading zeros and a blank after each byte. The bytes
        // 0x91 and 0x06 give "2 byte block: 91 6 ", while an empty block ends right after the
        // colon and its blank.
        const QString ours = QString::number(value.value) + QStringLiteral(" byte block: ") + bytes.join(QLatin1Char(' '))
                             + (bytes.isEmpty() ? QString() : QStringLiteral(" "));
        return ours == m.captured(0) ? QString() : QStringLiteral("block '%1'").arg(ours);
    }
    }
    // Reached by a value class that has no case above, so the test reports it and doesn't pass
    // over it.
    return QStringLiteral("unknown class");
}

// Counts the parents up to the root, which gives the root 0 and its children 1, the same numbering
// as readelf's.
int depthOf(const DwarfDebuggingInformationEntry *entry)
{
    int depth = 0;
    for (const DwarfDebuggingInformationEntry *parent = entry->parent(); parent; parent = parent->parent())
        ++depth;
    return depth;
}

// Units and entries are paired by index, so both sides must list them in the same order. Differing
// counts stop the test, because indexing would run past the shorter list; differing values are
// only recorded, and the walk goes on.
TEST(DwarfToolchainTest, UnitsAndEntriesMatchReadelf)
{
    REQUIRE_TOOLCHAIN();
    for (const QString &name : DwarfToolchainPrograms::programNames() + QStringList{"nopub.elf"}) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(name)));
        const std::vector<ReadelfUnit> expected = readelfUnits(readelf(name, QStringLiteral("info")));
        const auto &units = loaded.dwarf->units();
        ASSERT_EQ(units.size(), expected.size());
        // Without a minimum, two empty lists would compare as equal and the test would pass
        // without checking a unit.
        ASSERT_GE(units.size(), 3u);
        std::set<int> versions;
        for (std::size_t u = 0; u < units.size(); ++u) {
            DwarfCompilationUnit &unit = *units[u];
            const ReadelfUnit &want = expected[u];
            SCOPED_TRACE(QStringLiteral("unit at 0x%1").arg(want.offset, 0, 16).toStdString());
            versions.insert(unit.version());
            EXPECT_TRUE(unit.isReadable());
            EXPECT_EQ(unit.offset(), want.offset);
            // Our span from start to end includes the four-byte length field and the printed
            // length doesn't: a span of 0x50 bytes must match a length of 0x4c.
            EXPECT_EQ(std::uint32_t(unit.end() - unit.start() - 4), want.length);
            EXPECT_EQ(unit.version(), want.version);
            EXPECT_EQ(unit.unitType(), want.unitType);
            EXPECT_EQ(unit.abbreviationOffset(), want.abbreviationOffset);
            EXPECT_EQ(unit.addressSize(), want.pointerSize);
            ASSERT_NE(unit.rootEntry(), nullptr);
            const auto &entries = unit.allEntries();
            ASSERT_EQ(entries.size(), want.entries.size());
            for (std::size_t e = 0; e < entries.size(); ++e) {
                const DwarfDebuggingInformationEntry &entry = *entries[e];
                const ReadelfEntry &wantEntry = want.entries[e];
                SCOPED_TRACE(QStringLiteral("entry <0x%1>").arg(wantEntry.offset, 0, 16).toStdString());
                // Adds the unit's offset to turn our unit-relative offset into the section offset
                // that readelf prints.
                EXPECT_EQ(unit.offset() + entry.offset(), wantEntry.offset);
                EXPECT_EQ(depthOf(&entry), wantEntry.depth);
                EXPECT_EQ(readelfTagName(entry.tag()), wantEntry.tag);
                // Implicit constants come last in our entries; compare by attribute name.
                std::map<QString, QString> wanted;
                for (const ReadelfAttribute &attribute : wantEntry.attributes)
                    wanted[attribute.name] = attribute.value;
                // With equal counts, looking up each of our attributes below is enough to show
                // that none is missing on our side, as an entry has at most one attribute of a
                // name.
                ASSERT_EQ(entry.attributes().size(), wantEntry.attributes.size());
                for (const DwarfAttributeValue &value : entry.attributes()) {
                    const QString attributeName = QString::fromLatin1(dwarfAttributeName(value.attribute));
                    const auto found = wanted.find(attributeName);
                    if (found == wanted.end()) {
                        ADD_FAILURE() << "no " << attributeName.toStdString();
                        // The iterator is the end of the map here and must not be used for the
                        // comparison below.
                        continue;
                    }
                    const QString mismatch = valueMismatch(unit, value, found->second);
                    EXPECT_TRUE(mismatch.isEmpty()) << attributeName.toStdString() << ": readelf '"
                                                    << found->second.toStdString() << "', ours " << mismatch.toStdString();
                }
            }
        }
        // Checked after the walk, so that warnings raised while entries and their values were read
        // count too.
        EXPECT_TRUE(loaded.dwarf->warnings.isEmpty()) << loaded.dwarf->warnings.join(QLatin1Char('|')).toStdString();
        // The DWARF 4 option applies to hello.c and util.c, which are compiled here; units of
        // version 5 have to come from what is linked in with them.
        if (name.startsWith(QLatin1String("pico4"))) {
            EXPECT_EQ(versions, (std::set<int>{4, 5})) << "a picolibc program mixes unit versions";
        }
    }
}

// ---- line table

struct ReadelfRow
{
    QString file;
    std::int32_t line = 0;
    std::uint32_t address = 0;
    bool isStmt = false;
};

std::vector<ReadelfRow> readelfRows(const QString &text)
{
    static const QRegularExpression rowLine(QStringLiteral(R"(^(\S+)\s+(\d+)\s+(0x[0-9a-f]+)(?:\s+\d+)?(\s+x)?\s*$)"));
    std::vector<ReadelfRow> rows;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = rowLine.match(line);
        if (m.hasMatch())
            rows.push_back({m.captured(1), m.captured(2).toInt(), std::uint32_t(number(m.captured(3))), !m.captured(4).isEmpty()});
    }
    return rows;
}

// Without a slash lastIndexOf() returns -1, so the text is taken from position 0, that is whole.
QString baseName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

TEST(DwarfToolchainTest, LineRowsMatchReadelf)
{
    REQUIRE_TOOLCHAIN();
    for (const QString &name : DwarfToolchainPrograms::programNames()) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(name)));
        // With ".debug_aranges" every row inside a unit's ranges counts; at one address the
        // first file keeps it and within that file the highest line wins.
        std::map<std::uint32_t, std::pair<QString, std::int32_t>> expected;
        for (const ReadelfRow &row : readelfRows(readelf(name, QStringLiteral("decodedline")))) {
            if (!loaded.dwarf->addressRanges().find(row.address))
                continue;
            // The order of the printed rows matters here. If one address has the rows main.c 12,
            // main.c 14 and util.c 30, the entry starts as main.c 12, rises to 14 and ignores
            // util.c, as the file differs.
            const auto found = expected.find(row.address);
            if (found == expected.end())
                expected[row.address] = {row.file, row.line};
            else if (found->second.first == row.file && found->second.second < row.line)
                found->second.second = row.line;
        }
        // Paths are cut to their last part because the readelf rows are matched by that short
        // name. Both maps are ordered by address, so a failure prints them in a form that is easy
        // to compare.
        std::map<std::uint32_t, std::pair<QString, std::int32_t>> ours;
        for (const auto &record : loaded.dwarf->sourceAddressMap().lines())
            ours[record->address] = {baseName(record->file->path.toString()), record->line};
        // Makes sure the filters above left enough rows; two empty maps would be equal.
        ASSERT_GT(expected.size(), 20u);
        EXPECT_EQ(ours, expected);
    }
}

TEST(DwarfToolchainTest, LinesOfASourceFileFindTheirAddresses)
{
    REQUIRE_TOOLCHAIN();
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.loadFile(programs().path("plain5.elf")));
    const SourceAddressMap &map = loaded.dwarf->sourceAddressMap();
    // The line numbers below count from the first line of the main.c text in
    // DwarfToolchainPrograms: 14 is the for statement in add(), 11 the brace that opens its body.
    const Path main(programs().path("main.c"));
    ASSERT_NE(map.findFile(main), nullptr);
    std::vector<std::uint32_t> addresses;
    // The loop head of add() has code in more than one place.
    ASSERT_TRUE(map.addressesOfLine(main, 14, addresses));
    std::uint32_t lowest = 0;
    ASSERT_TRUE(map.lowestAddressOfLine(main, 14, lowest));
    // The two queries must agree whatever order the addresses come in, so the minimum is searched
    // for and not taken from the front.
    EXPECT_EQ(lowest, *std::min_element(addresses.begin(), addresses.end()));
    for (std::uint32_t address : addresses) {
        Path path;
        std::int32_t line = 0;
        std::uint32_t from = 0, to = 0;
        EXPECT_TRUE(map.lineAt(address, path, line, from, to));
        EXPECT_EQ(line, 14);
        EXPECT_EQ(path, main);
    }
    // A comment or blank line has no code, even when the next line has.
    addresses.clear();
    EXPECT_FALSE(map.addressesOfLine(main, 11, addresses));
}

// ---- address lookups

struct Addr2lineAnswer
{
    // Name from the last function and position pair of an address. With inlined calls that is the
    // function whose code really holds the address.
    QString outerFunction;
    // File and line come from the first pair, the innermost inlined position. They may therefore
    // belong to another function than outerFunction.
    QString file;
    std::int32_t line = 0;
};

std::map<std::uint32_t, Addr2lineAnswer> addr2line(const QString &program, const std::vector<std::uint32_t> &addresses)
{
    // -a prints each address before its answer, which is what the parser splits the output by; -f
    // adds function names and -i the chain of inlined callers. All addresses go into one run of
    // the tool.
    QStringList arguments{"-a", "-f", "-i", "-e", program};
    for (std::uint32_t address : addresses)
        arguments << QStringLiteral("0x%1").arg(address, 0, 16);
    QString output;
    EXPECT_TRUE(programs().run(QStringLiteral("addr2line"), arguments, &output));
    // Allows for a discriminator note after the line number, and for a question mark in place of
    // the number, which toInt() below turns into 0.
    static const QRegularExpression position(QStringLiteral(R"(^(.*):(\d+|\?)(?: \(discriminator \d+\))?$)"));
    std::map<std::uint32_t, Addr2lineAnswer> answers;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::uint32_t current = 0;
    bool first = false;
    for (int i = 0; i < lines.size(); ++i) {
        // An address line starts a new answer; the pairs of lines up to the next one belong to it.
        if (lines[i].startsWith(QLatin1String("0x"))) {
            current = std::uint32_t(number(lines[i]));
            first = true;
            continue;
        }
        // A function name without a position line after it can't form a pair, and reading on would
        // go past the end of the list.
        if (i + 1 >= lines.size())
            break;
        Addr2lineAnswer &answer = answers[current];
        answer.outerFunction = lines[i];
        // The increment takes the position line too, so the loop goes on with the next pair or
        // address.
        const QRegularExpressionMatch m = position.match(lines[++i]);
        if (first) {
            answer.file = baseName(m.captured(1));
            answer.line = m.captured(2).toInt();
            first = false;
        }
    }
    return answers;
}

TEST(DwarfToolchainTest, AddressLookupsMatchAddr2line)
{
    REQUIRE_TOOLCHAIN();
    // Strict checks are limited to the sources compiled here. Code linked in from a library may
    // come without the debug information they need.
    const std::set<QString> ownFiles{"main.c", "util.c", "hello.c", "shapes.cpp"};
    for (const QString &name : DwarfToolchainPrograms::programNames()) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(name)));
        // Addresses whose rows all name one line, so both readers must agree on it.
        std::map<std::uint32_t, std::set<std::pair<QString, std::int32_t>>> rowLines;
        // Sets drop repeated rows, so an address listed several times with the same file and line
        // still counts as naming one line.
        for (const ReadelfRow &row : readelfRows(readelf(name, QStringLiteral("decodedline"))))
            rowLines[row.address].insert({row.file, row.line});
        std::vector<std::uint32_t> addresses;
        for (const auto &[address, lines] : rowLines) {
            if (lines.size() == 1 && loaded.dwarf->addressRanges().find(address))
                addresses.push_back(address);
        }
        // Function starts are added whatever their rows say. The line check further down looks at
        // the rows again and leaves out those with none or with several lines.
        for (const ElfSymbol *symbol : loaded.elf.symbolsByAddress()) {
            if (symbol->type() == Elf::STT_FUNC)
                addresses.push_back(symbol->value());
        }
        const std::map<std::uint32_t, Addr2lineAnswer> answers = addr2line(name, addresses);
        int compared = 0;
        for (std::uint32_t address : addresses) {
            SCOPED_TRACE(QStringLiteral("address 0x%1").arg(address, 0, 16).toStdString());
            const auto answer = answers.find(address);
            // Stops the test, since the answer is used in all that follows.
            ASSERT_NE(answer, answers.end());
            QString function, type;
            Path path;
            std::int32_t line = 0;
            std::uint32_t from = 0, to = 0;
            const bool described = loaded.dwarf->describeAddress(address, function, type, path, line, from, to);
            const bool own = ownFiles.count(answer->second.file) != 0;
            if (own) {
                // Code that addr2line places in one of our own sources must lie in a function that
                // our reader knows.
                EXPECT_NE(loaded.dwarf->subprogramAt(address), nullptr);
                EXPECT_TRUE(described);
            }
            // C++ names are the linkage names there and "Box::area" here; labels of assembly
            // units that share an address name one function each.
            if (own && !function.isEmpty() && !answer->second.outerFunction.startsWith(QLatin1String("_Z"))) {
                // The outer name is the right one to compare with: our lookup names the function
                // that holds the code, even where the line belongs to an inlined one.
                EXPECT_EQ(function, answer->second.outerFunction);
                ++compared;
            }
            // Addresses that came from symbols may have no row at all, hence the check against the
            // end of the map.
            const auto rows = rowLines.find(address);
            if (described && rows != rowLines.end() && rows->second.size() == 1) {
                EXPECT_EQ(line, answer->second.line);
                // addr2line numbers the files of version 5 line tables as version 4 ones, so
                // only the units whose first two files are the same can be compared.
                if (own) {
                    EXPECT_EQ(baseName(path.toString()), answer->second.file);
                }
                // The reported range has to contain the address that was asked for.
                EXPECT_LE(from, address);
                EXPECT_GE(to, address);
            }
        }
        // Counts the function names that were compared, so the conditions above can't filter out
        // nearly everything unnoticed.
        EXPECT_GT(compared, 5);
    }
}

TEST(DwarfToolchainTest, MemberFunctionsAreNamedWithTheirStructure)
{
    REQUIRE_TOOLCHAIN();
    LoadedDwarf loaded;
    ASSERT_TRUE(loaded.loadFile(programs().path("plain5.elf")));
    // The symbol table holds the linkage name, here of geometry::Box::area() const, so the lookup
    // uses that spelling.
    const ElfSymbol *area = loaded.elf.findSymbol(QStringLiteral("_ZNK8geometry3Box4areaEv"));
    ASSERT_NE(area, nullptr);
    QString function, type;
    Path path;
    std::int32_t line = 0;
    std::uint32_t from = 0, to = 0;
    ASSERT_TRUE(loaded.dwarf->describeAddress(area->value(), function, type, path, line, from, to));
    // The structure is part of the name and the namespace around it is not.
    EXPECT_EQ(function, QStringLiteral("Box::area"));
    EXPECT_EQ(type, QStringLiteral("int"));
    EXPECT_EQ(baseName(path.toString()), QStringLiteral("shapes.cpp"));
    // The line in shapes.cpp on which area() is defined, counted from the start of its text in
    // DwarfToolchainPrograms.
    EXPECT_EQ(line, 7);
}

// ---- call frames

struct ReadelfFrameRow
{
    // First address the row applies to; it holds up to the location of the next row or the end of
    // the range.
    std::uint32_t location = 0;
    // Register and offset as printed, for example "sp+16".
    QString cfa;
    // Rule text by column name, for example "c-4" under "ra": saved four bytes below the CFA.
    std::map<QString, QString> registers;
};

struct ReadelfFde
{
    // The range runs from low up to but not including high.
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::vector<ReadelfFrameRow> rows;
};

// Returns the FDEs in the order printed. The rows of the CIEs go into cieRows by CIE offset,
// because an FDE can refer to one for its first rules.
std::vector<ReadelfFde> readelfFrames(const QString &text, std::map<std::uint32_t, ReadelfFrameRow> &cieRows)
{
    // "00000010 0000000c 00000000 FDE cie=00000000 pc=00010074..00010090" gives the offset, the
    // kind, the offset of its CIE and the address range. A CIE line ends after the kind, so that
    // last part is optional.
    static const QRegularExpression header(QStringLiteral(R"(^([0-9a-f]{8}) [0-9a-f]{8} ([0-9a-f]{8}) (CIE|FDE)(?: cie=([0-9a-f]{8}) pc=([0-9a-f]+)\.\.([0-9a-f]+))?)"));
    // The register columns differ from entry to entry, so their names are read from the heading
    // before the rows.
    static const QRegularExpression columns(QStringLiteral(R"(^\s+LOC\s+CFA\s*(.*)$)"));
    static const QRegularExpression row(QStringLiteral(R"(^([0-9a-f]{8}) (\S+)\s*(.*)$)"));
    std::vector<ReadelfFde> fdes;
    QStringList names;
    bool inCie = false;
    std::uint32_t cieOffset = 0;
    // CIE offset by index of the FDE. It is looked up after the whole text is read, so the order
    // in which CIEs and FDEs are printed doesn't matter.
    std::map<std::uint32_t, std::uint32_t> fdeCie;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m;
        // Has to be tried first: a header line starts with two groups of digits and would fit the
        // row pattern as well.
        if ((m = header.match(line)).hasMatch()) {
            inCie = m.captured(3) == QLatin1String("CIE");
            if (inCie) {
                cieOffset = m.captured(1).toUInt(nullptr, 16);
            } else {
                ReadelfFde fde;
                fde.low = m.captured(5).toUInt(nullptr, 16);
                fde.high = m.captured(6).toUInt(nullptr, 16);
                fdes.push_back(fde);
                fdeCie[std::uint32_t(fdes.size() - 1)] = m.captured(4).toUInt(nullptr, 16);
            }
            // Names of the entry before must not be applied to this one; rows count only after a
            // new heading line.
            names.clear();
        } else if ((m = columns.match(line)).hasMatch()) {
            names = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if ((m = row.match(line)).hasMatch() && !names.isEmpty()) {
            ReadelfFrameRow frameRow;
            frameRow.location = m.captured(1).toUInt(nullptr, 16);
            frameRow.cfa = m.captured(2);
            const QStringList values = m.captured(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Values are matched to names by position, up to the end of the shorter list.
            for (int i = 0; i < names.size() && i < values.size(); ++i)
                frameRow.registers[names[i]] = values[i];
            // A CIE keeps one row, and a later one replaces it; an FDE collects all of its rows.
            if (inCie)
                cieRows[cieOffset] = frameRow;
            else if (!fdes.empty())
                fdes.back().rows.push_back(frameRow);
        }
    }
    // An FDE without instructions has the row of its CIE.
    for (std::size_t i = 0; i < fdes.size(); ++i) {
        if (fdes[i].rows.empty() && cieRows.count(fdeCie[std::uint32_t(i)])) {
            ReadelfFrameRow only = cieRows[fdeCie[std::uint32_t(i)]];
            // The copied row carries the location printed for the CIE, while the rules apply from
            // the start of this function.
            only.location = fdes[i].low;
            fdes[i].rows.push_back(only);
        }
    }
    return fdes;
}

// Gives the DWARF register number, which is the position in the list: sp is 2, s0 is 8, a0 is 10,
// t3 is 28. An unknown name gives -1.
int riscvRegister(const QString &name)
{
    static const QStringList names{"zero", "ra", "sp", "gp", "tp", "t0", "t1", "t2", "s0", "s1", "a0", "a1", "a2", "a3",
                                   "a4", "a5", "a6", "a7", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11",
                                   "t3", "t4", "t5", "t6"};
    // Names such as "r5" carry their number. The digit check keeps "ra" out of this branch, so it
    // is found in the list as 1.
    if (name.startsWith(u'r') && name.size() > 1 && name.at(1).isDigit())
        return name.mid(1).toInt();
    return int(names.indexOf(name));
}

// Empty when the rules are those of the readelf row.
QString ruleMismatch(const RuleSet &rules, const ReadelfFrameRow &row)
{
    // Only a CFA of the form register plus offset can match: "sp+16" needs a rule with register 2
    // and offset 16. A CFA given by an expression is reported as a mismatch.
    static const QRegularExpression cfa(QStringLiteral(R"(^(\w+)\+(-?\d+)$)"));
    const QRegularExpressionMatch m = cfa.match(row.cfa);
    // The rule of the CFA is kept in the same map as those of the registers, under a key of its
    // own.
    const auto cfaRule = rules.find(CallFrameInformation::cfaKey);
    if (!m.hasMatch() || cfaRule == rules.end() || cfaRule->second.kind != RegisterRule::RegisterOffset
        || cfaRule->second.reg != riscvRegister(m.captured(1)) || cfaRule->second.offset != m.captured(2).toInt())
        return QStringLiteral("CFA ") + row.cfa;
    for (const auto &[name, text] : row.registers) {
        const auto rule = rules.find(riscvRegister(name));
        // A register without a rule and one with the rule "same value" are treated alike. When it
        // has none, rule is the end of the map, so the conditions below test unset before they
        // look at the rule.
        const bool unset = rule == rules.end() || rule->second.kind == RegisterRule::SameValue;
        bool matches = false;
        // "u" also accepts a register without a rule, "s" demands that it is unchanged, "c-4" a
        // save slot at CFA minus 4 and "r5" a copy in register 5. Other texts leave matches false
        // and are reported.
        if (text == QLatin1String("u"))
            matches = unset || rule->second.kind == RegisterRule::Undefined;
        else if (text == QLatin1String("s"))
            matches = unset;
        else if (text.startsWith(QLatin1String("c")))
            matches = !unset && rule->second.kind == RegisterRule::Offset && rule->second.offset == text.mid(1).toInt();
        else if (text.startsWith(QLatin1String("r")))
            matches = !unset && rule->second.kind == RegisterRule::Register && rule->second.reg == riscvRegister(text);
        if (!matches)
            return name + QLatin1Char(' ') + text;
    }
    return QString();
}

TEST(DwarfToolchainTest, FrameRulesMatchReadelf)
{
    REQUIRE_TOOLCHAIN();
    for (const QString &name : DwarfToolchainPrograms::programNames()) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(name)));
        CallFrameInformation &frames = loaded.dwarf->callFrameInformation();
        std::map<std::uint32_t, ReadelfFrameRow> cieRows;
        const std::vector<ReadelfFde> fdes = readelfFrames(readelf(name, QStringLiteral("frames-interp")), cieRows);
        // An FDE is expected for several functions at least; an empty list would let the loops
        // below pass without a lookup.
        ASSERT_GE(fdes.size(), 4u);
        int rowsCompared = 0;
        for (const ReadelfFde &fde : fdes) {
            SCOPED_TRACE(QStringLiteral("FDE 0x%1..0x%2").arg(fde.low, 0, 16).arg(fde.high, 0, 16).toStdString());
            std::int32_t deepest = 0;
            for (std::size_t r = 0; r < fde.rows.size(); ++r) {
                const ReadelfFrameRow &row = fde.rows[r];
                // Hand-written frame programs go on past the end of their range.
                if (row.location >= fde.high)
                    break;
                // Last address the row applies to. With rows at 0x100 and 0x104 and the end at
                // 0x110, the lookups are made at 0x100 and 0x103, then at 0x104 and 0x10f.
                const std::uint32_t last = (r + 1 < fde.rows.size() ? fde.rows[r + 1].location : fde.high) - 1;
                // Both ends of the row, so a rule leaking from one lookup into the next shows.
                for (std::uint32_t address : {row.location, last}) {
                    // Has to succeed before currentRules() is read, since that returns the rules
                    // of the latest lookup.
                    ASSERT_TRUE(frames.computeRegisters(address));
                    const QString mismatch = ruleMismatch(frames.currentRules(), row);
                    EXPECT_TRUE(mismatch.isEmpty()) << "at 0x" << std::hex << address << ": " << mismatch.toStdString();
                }
                // The number after the plus sign is the distance from the register to the CFA:
                // "sp+16" counts as 16. The largest one over the rows is what stackUsage() must
                // return for the function.
                deepest = std::max(deepest, std::int32_t(number(row.cfa.mid(row.cfa.indexOf(u'+') + 1))));
                ++rowsCompared;
            }
            EXPECT_EQ(frames.stackUsage(fde.low), deepest);
        }
        EXPECT_GE(rowsCompared, 5);
        // No function of these programs is at address 0, so this lookup has to fail.
        EXPECT_FALSE(frames.computeRegisters(0));
    }
}

// ---- macros

// Opcode, line and text of each operation, unit by unit.
QStringList readelfMacros(const QString &text)
{
    // Both macro parsers produce the same plain lines, such as "unit 0x0", "import 0x1b", "define
    // 3 TWICE(x) ((x) * 2)" and "end_file", so the test can compare two string lists.
    static const QRegularExpression unit(QStringLiteral(R"(^\s+Offset:\s+(\S+))"));
    static const QRegularExpression operation(QStringLiteral(R"(^ DW_MACRO_(\w+)(?: - (.*))?$)"));
    // Splits the rest into line number and text. Blanks inside a macro body stay part of the text.
    static const QRegularExpression lineAndText(QStringLiteral(R"(lineno ?: (\d+) (?:macro|filenum) ?: ?(\S*(?: .*)?)$)"));
    static const QRegularExpression offset(QStringLiteral(R"(offset : (\S+))"));
    QStringList result;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m;
        if ((m = unit.match(line)).hasMatch()) {
            result << QStringLiteral("unit 0x%1").arg(number(m.captured(1)), 0, 16);
        } else if ((m = operation.match(line)).hasMatch()) {
            const QString kind = m.captured(1);
            const QString rest = m.captured(2);
            if (kind == QLatin1String("import")) {
                result << QStringLiteral("import 0x%1").arg(number(offset.match(rest).captured(1)), 0, 16);
            } else if (kind == QLatin1String("end_file")) {
                result << kind;
            } else {
                const QRegularExpressionMatch lt = lineAndText.match(rest);
                QString value = lt.captured(2);
                // Only the first word, the file number, is kept; text that follows it has no
                // counterpart in our dump.
                if (kind == QLatin1String("start_file"))
                    value = value.section(QLatin1Char(' '), 0, 0);
                // The kind is cut at its first underscore, so "define_strp" and "define" both
                // become "define": how the string was stored doesn't matter. For the same reason
                // "start_file" appears as "start", on both sides.
                result << kind.section(QLatin1Char('_'), 0, 0) + QLatin1Char(' ') + lt.captured(1) + QLatin1Char(' ') + value;
            }
        }
    }
    return result;
}

// The same from our dump.
QStringList ourMacros(const QString &text)
{
    // Patterns for the layout of our own dump, so a change to the format of its macro part has to
    // be made here too.
    static const QRegularExpression unit(QStringLiteral(R"(^offset (\S+) version)"));
    static const QRegularExpression operation(QStringLiteral(R"(^DW_MACRO_(\w+)(?: (.*))?$)"));
    static const QRegularExpression lineAndText(QStringLiteral(R"(^lineno (\d+) (?:macro|filenum) (.*)$)"));
    QStringList result;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m;
        if ((m = unit.match(line)).hasMatch()) {
            result << QStringLiteral("unit 0x%1").arg(number(m.captured(1)), 0, 16);
        } else if ((m = operation.match(line)).hasMatch()) {
            const QString kind = m.captured(1);
            // Our dump uses the older name for what readelf calls an import. The offset is the
            // second word after it.
            if (kind == QLatin1String("transparent_include")) {
                result << QStringLiteral("import 0x%1").arg(number(m.captured(2).section(QLatin1Char(' '), 1, 1)), 0, 16);
            } else if (kind == QLatin1String("end_file")) {
                result << kind;
            } else {
                const QRegularExpressionMatch lt = lineAndText.match(m.captured(2));
                // Must be put together exactly as in readelfMacros(), or equal operations would
                // compare as different.
                result << kind.section(QLatin1Char('_'), 0, 0) + QLatin1Char(' ') + lt.captured(1) + QLatin1Char(' ') + lt.captured(2);
            }
        }
    }
    return result;
}

TEST(DwarfToolchainTest, MacrosMatchReadelf)
{
    REQUIRE_TOOLCHAIN();
    for (const QString &name : DwarfToolchainPrograms::programNames()) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(name)));
        const QStringList expected = readelfMacros(readelf(name, QStringLiteral("macro")));
        // The programs are compiled with -g3, which records the compiler's built-in definitions as
        // well, so a much shorter list means that the parsing failed.
        ASSERT_GT(expected.size(), 100);
        // Compares lists, so the order of units and operations has to agree and not only their
        // content.
        EXPECT_EQ(ourMacros(dumpText([&](std::FILE *stream) { loaded.dwarf->macroSection().dump(stream); })), expected);
    }
}

TEST(DwarfToolchainTest, MacroTextsAsSeenFromASourceFile)
{
    REQUIRE_TOOLCHAIN();
    // Each case names a program, the source file the macro is looked up from, the macro and the
    // expected text.
    const struct
    {
        const char *program;
        const char *file;
        const char *macro;
        const char *text; // null: not found
    } cases[] = {
        {"plain4.elf", "main.c", "ANSWER", "42"},
        {"plain5.elf", "main.c", "ANSWER", "42"},
        {"plain5.elf", "util.c", "ANSWER", "7"}, // the first definition in the unit wins
        {"plain5.elf", "main.c", "EMPTY", ""},
        {"plain5.elf", "main.c", "ANSWERE", nullptr}, // a longer name is another macro
        {"plain5.elf", "main.c", "TWICE", nullptr}, // function-like
        {"plain5.elf", "main.c", "__riscv_xlen", "32"}, // from the built-in definitions
        {"pico5.elf", "hello.c", "GREETING", "\"value %d\""},
        {"pico4.elf", "hello.c", "EOF", "(-1)"}, // from an included header
        {"plain5.elf", "nowhere.c", "ANSWER", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.file + " " + c.macro);
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(QLatin1String(c.program))));
        // The file is given by its full path in the programs' folder, where the compiler ran.
        const QString text = loaded.dwarf->macroText(QLatin1String(c.macro), Path(programs().path(QLatin1String(c.file))));
        if (c.text) {
            // An empty macro must give an empty string that isn't null, as null means not found.
            // The comparison below can't tell them apart, because Qt treats a null and an empty
            // string as equal.
            EXPECT_FALSE(text.isNull());
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(text.isNull()) << text.toStdString();
        }
    }
}

// ---- name indexes and global lookups

TEST(DwarfToolchainTest, PublicNamesMatchReadelf)
{
    REQUIRE_TOOLCHAIN();
    // This heading opens the names of one unit; its offset is kept and applied to the rows up to
    // the next heading.
    static const QRegularExpression set(QStringLiteral(R"(^\s+Offset into \.debug_info section:\s+(\S+))"));
    // The offsets have no 0x prefix, so they are converted with base 16 below. number() would read
    // "10" as ten and not as sixteen.
    static const QRegularExpression row(QStringLiteral(R"(^\s+([0-9a-f]+)\s+(\S+)$)"));
    for (const QString &name : DwarfToolchainPrograms::programNames()) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(name)));
        // Multisets make the order irrelevant but still notice a name that is listed twice on one
        // side and once on the other.
        std::multiset<std::tuple<std::uint32_t, std::uint32_t, QString>> expected;
        std::uint32_t unitOffset = 0;
        for (const QString &line : readelf(name, QStringLiteral("pubnames")).split(QLatin1Char('\n'))) {
            QRegularExpressionMatch m;
            if ((m = set.match(line)).hasMatch())
                unitOffset = std::uint32_t(number(m.captured(1)));
            else if ((m = row.match(line)).hasMatch())
                expected.insert({unitOffset, m.captured(1).toUInt(nullptr, 16), m.captured(2)});
        }
        std::multiset<std::tuple<std::uint32_t, std::uint32_t, QString>> ours;
        for (const auto &record : loaded.dwarf->publicNames().names())
            ours.insert({record->unitOffset, record->entryOffset, record->name});
        // Rules out a pass in which neither side found a name.
        ASSERT_GE(expected.size(), 4u);
        EXPECT_EQ(ours, expected);
    }
}

TEST(DwarfToolchainTest, GlobalsAreFoundByName)
{
    REQUIRE_TOOLCHAIN();
    // The cases cover both ways to find a global: through the name tables, and in nopub.elf
    // through the units alone.
    const struct
    {
        const char *program;
        const char *text;
        std::uint32_t tag; // 0: not found
        const char *unitFile;
    } cases[] = {
        {"plain5.elf", "counter", Dwarf::DW_TAG_variable, "main.c"},
        {"plain4.elf", "add", Dwarf::DW_TAG_subprogram, "main.c"},
        {"plain5.elf", "geometry::counter", Dwarf::DW_TAG_variable, "shapes.cpp"},
        // Without name tables: the namespace walk over the names derived from the units.
        {"nopub.elf", "geometry::counter", Dwarf::DW_TAG_variable, "shapes.cpp"},
        {"nopub.elf", "scale", Dwarf::DW_TAG_subprogram, "util.c"},
        // A static function is listed in the name table but not derived from a unit.
        {"plain5.elf", "helper", Dwarf::DW_TAG_subprogram, "main.c"},
        {"nopub.elf", "helper", 0, nullptr},
        {"pico5.elf", "scale", Dwarf::DW_TAG_subprogram, "util.c"},
        {"pico4.elf", "main", Dwarf::DW_TAG_subprogram, "hello.c"},
        {"plain5.elf", "nothing", 0, nullptr},
        {"plain5.elf", "other::counter", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.text);
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(QLatin1String(c.program))));
        const QString text = QLatin1String(c.text);
        // Takes the whole name and its parts: "geometry::counter" is passed together with
        // "geometry" and "counter".
        const DwarfDebuggingInformationEntry *found = loaded.dwarf->findGlobal(text, text.split(QStringLiteral("::")));
        if (!c.tag) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->tag(), c.tag);
        // The file of the unit tells the two variables called counter apart: the plain one is in
        // main.c, the one of the namespace in shapes.cpp.
        EXPECT_EQ(baseName(found->unit()->rootEntry()->name()), QLatin1String(c.unitFile));
        // An entry holds only its own name, which is the part after the last "::".
        EXPECT_EQ(found->name(), text.section(QStringLiteral("::"), -1));
    }
}

TEST(DwarfToolchainTest, VariablesAreFoundByAddress)
{
    REQUIRE_TOOLCHAIN();
    for (const QString &name : DwarfToolchainPrograms::programNames()) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        // Loads the program as if it were placed 0x1000 higher than it was linked. The symbols of
        // the ELF image keep their linked addresses, so the test adds the bias itself.
        ASSERT_TRUE(loaded.loadFile(programs().path(name), 0x1000));
        // Defined in util.c, which is part of all four programs, and so is scale() below.
        const ElfSymbol *wide = loaded.elf.findSymbol(QStringLiteral("wide"));
        ASSERT_NE(wide, nullptr);
        // The bias shifts every address the queries take.
        const DwarfDebuggingInformationEntry *variable = loaded.dwarf->variableAt(wide->value() + 0x1000);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->name(), QStringLiteral("wide"));
        // The address stored in the entry is the linked one, without the bias.
        EXPECT_EQ(variable->staticAddress(), wide->value());
        // The address without the bias has to miss, which shows that the bias is really applied.
        EXPECT_EQ(loaded.dwarf->variableAt(wide->value()), nullptr);
        const ElfSymbol *scale = loaded.elf.findSymbol(QStringLiteral("scale"));
        ASSERT_NE(scale, nullptr);
        // Two bytes past the start, so the function has to be found by its range and not just by
        // its first address.
        const DwarfDebuggingInformationEntry *function = loaded.dwarf->subprogramAt(scale->value() + 0x1000 + 2);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->name(), QStringLiteral("scale"));
        Path path;
        std::int32_t line = 0;
        std::uint32_t from = 0, to = 0;
        QString functionName, typeName;
        ASSERT_TRUE(loaded.dwarf->describeAddress(scale->value() + 0x1000, functionName, typeName, path, line, from, to));
        EXPECT_EQ(functionName, QStringLiteral("scale"));
        // Returned addresses include the bias as well, so a caller can use them next to the
        // address it asked for.
        EXPECT_EQ(from, scale->value() + 0x1000);
    }
}

TEST(DwarfToolchainTest, EntriesAreFoundByTheirDeclaration)
{
    REQUIRE_TOOLCHAIN();
    // Only the plain programs are used: they are linked without start files and main.c comes first
    // on the command line, so the first unit is the one of main.c.
    for (const QString &name : {QStringLiteral("plain4.elf"), QStringLiteral("plain5.elf")}) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(name)));
        DwarfCompilationUnit &unit = *loaded.dwarf->units().front();
        const Path main(programs().path("main.c"));
        const DwarfDebuggingInformationEntry *counter = unit.findDeclared(QStringLiteral("counter"), main, 6);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->tag(), Dwarf::DW_TAG_variable);
        EXPECT_EQ(unit.findDeclared(QStringLiteral("add"), main, 10)->tag(), Dwarf::DW_TAG_subprogram);
        // This lookup and the next change one condition each, first the line and then the file,
        // and both have to fail.
        EXPECT_EQ(unit.findDeclared(QStringLiteral("counter"), main, 7), nullptr);
        EXPECT_EQ(unit.findDeclared(QStringLiteral("counter"), Path(programs().path("util.c")), 6), nullptr);
        const QString text = dumpText([&](std::FILE *stream) { loaded.dwarf->dump(stream); });
        // These checks look for the heading of each part and the first words under it, which shows
        // that the part was written; the values are compared in other tests.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Line\n----\nAddresses:\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("Frame\n-----\n\nlength: ")));
        EXPECT_TRUE(text.contains(QStringLiteral("Debugging Information\n---------------------\nDW_TAG_compile_unit (0x")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nPubnames\n--------\n_start cuoffset 0x")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nMacros\n-------\n\noffset 0x0 version 0x")));
    }
}

// ---- range and location lists

// The lists of one section as readelf prints them, keyed by the offset the attributes use.
struct ReadelfLists
{
    // list offset -> entries (begin, end, first operation)
    std::map<std::uint32_t, std::vector<std::tuple<std::uint32_t, std::uint32_t, QString>>> lists;
};

std::map<QString, ReadelfLists> readelfLists(const QString &text)
{
    static const QRegularExpression section(QStringLiteral(R"(^Contents of the (\.debug_\w+) section:)"));
    // "    00000012 00010074 00010080 (DW_OP_reg10 (a0))" gives the offset 0x12, begin, end and
    // the first operation. Range lists have no expression, so that part is optional.
    static const QRegularExpression entry(QStringLiteral(R"(^    ([0-9a-f]{8}) ([0-9a-f]{8}) ([0-9a-f]{8})(?: \((DW_OP_\w+)?.*\))?\s*$)"));
    static const QRegularExpression endOfList(QStringLiteral(R"(^    ([0-9a-f]{8}) <End of list>$)"));
    std::map<QString, ReadelfLists> sections;
    QString current;
    // True while entries continue the list that starts at listOffset; the next entry after it
    // turns false opens a new list.
    bool listOpen = false;
    std::uint32_t listOffset = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m;
        if ((m = section.match(line)).hasMatch()) {
            // A new section also ends an open list, so its first entry can't be added to a list of
            // the section before.
            current = m.captured(1);
            listOpen = false;
        } else if ((m = entry.match(line)).hasMatch() && !current.isEmpty()) {
            const std::uint32_t offset = m.captured(1).toUInt(nullptr, 16);
            // The old range lists print the list's offset on every entry, the others the
            // entry's own offset.
            if (current == QLatin1String(".debug_ranges")) {
                listOffset = offset;
            } else if (!listOpen) {
                // Entries printed at 0x12 and 0x1b in one list are both stored under 0x12, the
                // offset that an attribute refers to.
                listOffset = offset;
                listOpen = true;
            }
            // The entries of a list stay in the order printed, which the tests rely on.
            sections[current].lists[listOffset].emplace_back(m.captured(2).toUInt(nullptr, 16), m.captured(3).toUInt(nullptr, 16),
                                                             m.captured(4));
        } else if ((m = endOfList.match(line)).hasMatch()) {
            listOpen = false;
        } else if (!line.trimmed().isEmpty() && !line.contains(QLatin1String("Offset"))) {
            // Anything readelf could not print as an entry ends the list it was in.
            listOpen = false;
        }
    }
    return sections;
}

TEST(DwarfToolchainTest, RangeListsMatchReadelf)
{
    REQUIRE_TOOLCHAIN();
    for (const QString &name : DwarfToolchainPrograms::programNames()) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        ASSERT_TRUE(loaded.loadFile(programs().path(name)));
        // Not const, because the lookups below use operator[], which adds an empty set of lists
        // for a section that readelf didn't print.
        std::map<QString, ReadelfLists> expected = readelfLists(readelf(name, QStringLiteral("Ranges")));
        int compared = 0;
        for (const auto &unit : loaded.dwarf->units()) {
            // Chosen for each unit and not for the program, as one program can hold units of both
            // versions and the same offset means another list in the other section.
            const QString sectionName = unit->version() >= 5 ? QStringLiteral(".debug_rnglists") : QStringLiteral(".debug_ranges");
            for (const auto &entry : unit->allEntries()) {
                DwarfAttributeValue value;
                if (!entry->findAttribute(Dwarf::DW_AT_ranges, value))
                    continue;
                const auto list = expected[sectionName].lists.find(value.value);
                // readelf reads some lists of programs that mix versions in the wrong section.
                if (list == expected[sectionName].lists.end())
                    continue;
                SCOPED_TRACE(QStringLiteral("list 0x%1 of unit 0x%2").arg(value.value, 0, 16).arg(unit->offset(), 0, 16).toStdString());
                std::vector<DwarfRange> ranges;
                // The program was loaded without a bias, so the ranges can be compared directly
                // with the printed addresses.
                EXPECT_TRUE(loaded.dwarf->rangeLists().ranges(unit.get(), value, ranges));
                std::vector<std::pair<std::uint32_t, std::uint32_t>> ours, wanted;
                for (const DwarfRange &range : ranges)
                    ours.emplace_back(range.start, range.end);
                for (const auto &[begin, end, operation] : list->second)
                    wanted.emplace_back(begin, end);
                EXPECT_EQ(ours, wanted);
                ++compared;
            }
        }
        // Lists that readelf doesn't show are skipped above, so at least one comparison per
        // program is required.
        EXPECT_GT(compared, 0);
    }
}

TEST(DwarfToolchainTest, LocationListsMatchReadelf)
{
    REQUIRE_TOOLCHAIN();
    for (const QString &name : DwarfToolchainPrograms::programNames()) {
        SCOPED_TRACE(name.toStdString());
        LoadedDwarf loaded;
        // Loaded with a bias of 0x100. The printed lists contain linked addresses, so the lookups
        // below add it to each pc.
        ASSERT_TRUE(loaded.loadFile(programs().path(name), 0x100));
        std::map<QString, ReadelfLists> expected = readelfLists(readelf(name, QStringLiteral("loc")));
        int compared = 0;
        for (const auto &unit : loaded.dwarf->units()) {
            const QString sectionName = unit->version() >= 5 ? QStringLiteral(".debug_loclists") : QStringLiteral(".debug_loc");
            for (const auto &entry : unit->allEntries()) {
                DwarfAttributeValue value;
                // A block is a single expression that holds everywhere and has no list to compare
                // with.
                if (!entry->findAttribute(Dwarf::DW_AT_location, value) || value.valueClass == DwarfValueClass::Block)
                    continue;
                const auto list = expected[sectionName].lists.find(value.value);
                if (list == expected[sectionName].lists.end())
                    continue;
                SCOPED_TRACE(QStringLiteral("list 0x%1 of unit 0x%2").arg(value.value, 0, 16).arg(unit->offset(), 0, 16).toStdString());
                for (const auto &[begin, end, ignored] : list->second) {
                    // The first and the last address of each entry, as the end itself no longer
                    // belongs to it.
                    for (std::uint32_t pc : {begin, end - 1}) {
                        // The first entry of the list that holds the pc applies.
                        QString wanted;
                        // Entries may overlap, so the expected operation is searched for again and
                        // not taken from the entry that supplied the pc.
                        for (const auto &[b, e, operation] : list->second) {
                            if (b <= pc && pc < e) {
                                wanted = operation;
                                break;
                            }
                        }
                        std::uint32_t length = 0;
                        const std::uint8_t *expression = locationExpression(pc + 0x100, entry.get(), value.valueClass, value.value,
                                                                            value.data, length);
                        ASSERT_NE(expression, nullptr) << "at 0x" << std::hex << pc;
                        // Guards the access to the first byte of the expression just below.
                        ASSERT_GT(length, 0u);
                        // Only the first operation is compared, because that is all the parser
                        // keeps of the printed expression.
                        EXPECT_EQ(QString::fromLatin1(dwarfOperationName(expression[0])), wanted) << "at 0x" << std::hex << pc;
                        ++compared;
                    }
                }
                // Below the first entry nothing applies.
                std::uint32_t length = 0;
                // Tuples are ordered by their first element, so the smallest entry is the one with
                // the lowest begin address.
                const std::uint32_t lowest = std::get<0>(*std::min_element(list->second.begin(), list->second.end()));
                // At 0 there is no address below, and the subtraction would wrap around.
                if (lowest > 0) {
                    EXPECT_EQ(locationExpression(lowest - 1 + 0x100, entry.get(), value.valueClass, value.value, value.data, length),
                              nullptr);
                }
            }
        }
        // Lists missing from the printed text were skipped, so this makes sure that a fair number
        // of lookups took place.
        EXPECT_GT(compared, 10);
    }
}

} // namespace

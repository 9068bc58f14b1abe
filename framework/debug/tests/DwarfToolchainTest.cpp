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

#define REQUIRE_TOOLCHAIN()                                                                                            \
    if (!programs().available())                                                                                       \
    GTEST_SKIP() << "RISC-V toolchain not installed"

QString readelf(const QString &program, const QString &dump)
{
    QString output;
    EXPECT_TRUE(programs().run(QStringLiteral("readelf"), {QStringLiteral("--debug-dump=") + dump, program}, &output));
    return output;
}

std::uint64_t number(const QString &text, bool *ok = nullptr)
{
    static const QRegularExpression leading(QStringLiteral(R"(^(-?)(0x[0-9a-fA-F]+|\d+))"));
    const QRegularExpressionMatch m = leading.match(text);
    if (ok)
        *ok = m.hasMatch();
    if (!m.hasMatch())
        return 0;
    const QString digits = m.captured(2);
    const std::uint64_t value = digits.startsWith(QLatin1String("0x")) ? digits.mid(2).toULongLong(nullptr, 16) : digits.toULongLong();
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
    int depth = 0;
    std::uint32_t offset = 0;
    QString tag;
    std::vector<ReadelfAttribute> attributes;
};

struct ReadelfUnit
{
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    int version = 0;
    int unitType = 0;
    std::uint32_t abbreviationOffset = 0;
    int pointerSize = 0;
    std::vector<ReadelfEntry> entries;
};

std::vector<ReadelfUnit> readelfUnits(const QString &text)
{
    static const QRegularExpression unitLine(QStringLiteral(R"(^\s*Compilation Unit @ offset (\S+):)"));
    static const QRegularExpression field(QStringLiteral(R"(^\s+(Length|Version|Unit Type|Abbrev Offset|Pointer Size):\s+(.*)$)"));
    static const QRegularExpression entryLine(QStringLiteral(R"(^\s*<(\d+)><([0-9a-f]+)>: Abbrev Number: (\d+)(?: \((\S+)\))?)"));
    static const QRegularExpression attributeLine(QStringLiteral(R"(^\s+<[0-9a-f]+>\s+(DW_AT_\w+)\s*: ?(.*)$)"));
    static const QRegularExpression unitType(QStringLiteral(R"(\((\d+)\))"));
    std::vector<ReadelfUnit> units;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m;
        if ((m = unitLine.match(line)).hasMatch()) {
            units.emplace_back();
            units.back().offset = std::uint32_t(number(m.captured(1)));
        } else if (units.empty()) {
            continue;
        } else if ((m = entryLine.match(line)).hasMatch()) {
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
    switch (value.valueClass) {
    case DwarfValueClass::String: {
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
        const std::uint64_t ours = value.unit ? unit.offset() + value.value : value.value;
        return ours == expected ? QString() : QStringLiteral("reference 0x%1").arg(ours, 0, 16);
    }
    case DwarfValueClass::Unsigned:
        return std::uint32_t(number(text)) == value.value ? QString() : QStringLiteral("unsigned 0x%1").arg(value.value, 0, 16);
    case DwarfValueClass::Signed:
        return std::int32_t(number(text)) == std::int32_t(value.value) ? QString()
                                                                        : QStringLiteral("signed %1").arg(std::int32_t(value.value));
    case DwarfValueClass::Block: {
        static const QRegularExpression block(QStringLiteral(R"(^(\d+) byte block: ((?:[0-9a-f]+ )*))"));
        const QRegularExpressionMatch m = block.match(text);
        if (!m.hasMatch()) {
            // An 8-byte constant, printed as one number.
            std::uint64_t ours = 0;
            for (std::uint32_t i = value.value; i > 0 && value.data; --i)
                ours = (ours << 8) | value.data[i - 1];
            return ours == number(text) ? QString() : QStringLiteral("constant 0x%1").arg(ours, 0, 16);
        }
        QStringList bytes;
        for (std::uint32_t i = 0; value.data && i < value.value; ++i)
            bytes << QString::number(value.data[i], 16);
        const QString ours = QString::number(value.value) + QStringLiteral(" byte block: ") + bytes.join(QLatin1Char(' '))
                             + (bytes.isEmpty() ? QString() : QStringLiteral(" "));
        return ours == m.captured(0) ? QString() : QStringLiteral("block '%1'").arg(ours);
    }
    }
    return QStringLiteral("unknown class");
}

int depthOf(const DwarfDebuggingInformationEntry *entry)
{
    int depth = 0;
    for (const DwarfDebuggingInformationEntry *parent = entry->parent(); parent; parent = parent->parent())
        ++depth;
    return depth;
}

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
        ASSERT_GE(units.size(), 3u);
        std::set<int> versions;
        for (std::size_t u = 0; u < units.size(); ++u) {
            DwarfCompilationUnit &unit = *units[u];
            const ReadelfUnit &want = expected[u];
            SCOPED_TRACE(QStringLiteral("unit at 0x%1").arg(want.offset, 0, 16).toStdString());
            versions.insert(unit.version());
            EXPECT_TRUE(unit.isReadable());
            EXPECT_EQ(unit.offset(), want.offset);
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
                EXPECT_EQ(unit.offset() + entry.offset(), wantEntry.offset);
                EXPECT_EQ(depthOf(&entry), wantEntry.depth);
                EXPECT_EQ(readelfTagName(entry.tag()), wantEntry.tag);
                // Implicit constants come last in our entries; compare by attribute name.
                std::map<QString, QString> wanted;
                for (const ReadelfAttribute &attribute : wantEntry.attributes)
                    wanted[attribute.name] = attribute.value;
                ASSERT_EQ(entry.attributes().size(), wantEntry.attributes.size());
                for (const DwarfAttributeValue &value : entry.attributes()) {
                    const QString attributeName = QString::fromLatin1(dwarfAttributeName(value.attribute));
                    const auto found = wanted.find(attributeName);
                    if (found == wanted.end()) {
                        ADD_FAILURE() << "no " << attributeName.toStdString();
                        continue;
                    }
                    const QString mismatch = valueMismatch(unit, value, found->second);
                    EXPECT_TRUE(mismatch.isEmpty()) << attributeName.toStdString() << ": readelf '"
                                                    << found->second.toStdString() << "', ours " << mismatch.toStdString();
                }
            }
        }
        EXPECT_TRUE(loaded.dwarf->warnings.isEmpty()) << loaded.dwarf->warnings.join(QLatin1Char('|')).toStdString();
        if (name.startsWith(QLatin1String("pico4"))) {
            EXPECT_EQ(versions, (std::set<int>{4, 5})) << "a picolibc program mixes unit versions";
        }
    }
}

} // namespace

/*
 * Checks how a marker describes its location as text, when two markers count as the same location,
 * and how they sort. TestMarker supplies the overrides that DebugMarkerType needs and lets a test
 * choose the label, while OtherMarker stands for an unrelated kind of marker in the comparisons.
 * The sort tests compare the resulting texts, so they rely on toText() being right.
 */
#include "debug/DebugMarkerType.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

class TestMarker : public DebugMarkerType
{
public:
    using DebugMarkerType::DebugMarkerType;
    ExpressionValue value() override { return ExpressionValue(); }
    void setLocationText(const QString &) override {}
    QString registerName() const override { return QStringLiteral("r%1").arg(m_address); }
    const char *name() const override { return label; }

    // Not owned; the string must outlive the marker's use, as the literals in the table do.
    const char *label = nullptr;
};

// Derives from MarkerType directly, so comparing a DebugMarkerType with it meets an object of a
// foreign class. Its own answers are fixed placeholders.
class OtherMarker : public MarkerType
{
public:
    QString toText(int) const override { return QString(); }
    ExpressionValue value() override { return ExpressionValue(); }
    bool equals(const MarkerType *) const override { return false; }
    bool lessThan(const MarkerType *) const override { return false; }
    void setLocationText(const QString &) override {}
    QString registerName() const override { return QString(); }
    bool addressLess(uint32_t, uint32_t) const override { return false; }
    const char *name() const override { return nullptr; }
};

} // namespace

TEST(DebugMarkerType, LocationTexts)
{
    // The address size sets a minimum number of digits, two per byte: size 2 still shows all of
    // 0x12345. The sum of address, offset and the toText() argument is cut to 32 bits. Bit ranges
    // here count from the other end of the object: in 4 bytes, offset 0 with 3 bits is 32 - 0 - 3
    // = 29 up to 31, and offset 5 with one bit is 26.
    struct Case { const char *name; TestMarker marker; int offset; const char *label; const char *text; };
    const Case cases[] = {
        {"memory", TestMarker(0, true, 4, 0x20000010, 4, 4), 0, nullptr, "0x20000014"},
        {"moved", TestMarker(0, true, 4, 0x20000010, 4, 4), 2, nullptr, "0x20000016"},
        {"wide", TestMarker(1, true, 8, 0x10, 0, 4), 0, nullptr, "0x0000000000000010"},
        {"short address", TestMarker(0, true, 2, 0x12345, 0, 4), 0, nullptr, "0x12345"},
        {"wraps at 32 bits", TestMarker(0, true, 4, 0xFFFFFFFF, 1, 4), 0, nullptr, "0x00000000"},
        {"register", TestMarker(4, true, 4, 9, 0, 4), 0, nullptr, "r9"},
        {"constant", TestMarker(5, true, 4, 42, 0, 4), 0, nullptr, ""},
        {"named constant", TestMarker(5, true, 4, 42, 0, 4), 0, "k", ":k"},
        {"named", TestMarker(0, true, 4, 0x100, 0, 4), 0, "main", "0x00000100:main"},
        {"bit field", TestMarker(0, true, 4, 0x100, 0, 4, 0, 3), 0, nullptr, "0x00000100 <29-31>"},
        {"one bit", TestMarker(0, true, 4, 0x100, 0, 4, 5, 1), 0, nullptr, "0x00000100 <26-26>"},
    };
    // Taken by value, because the label is set on the marker and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.marker.label = c.label;
        EXPECT_EQ(c.marker.toText(c.offset), c.text);
    }
}

TEST(DebugMarkerType, EqualityIgnoresByteOrderAndAddressSize)
{
    const TestMarker a(0, true, 4, 0x100, 2, 4, 1, 3);
    EXPECT_TRUE(a.equals(&a));
    const TestMarker sameButOrder(0, false, 8, 0x100, 2, 4, 1, 3);
    EXPECT_TRUE(a.equals(&sameButOrder));
    // Each marker differs from the first one in a single field: kind, address, offset, byte size,
    // bit offset, bit size.
    const TestMarker differences[] = {
        TestMarker(1, true, 4, 0x100, 2, 4, 1, 3), TestMarker(0, true, 4, 0x101, 2, 4, 1, 3),
        TestMarker(0, true, 4, 0x100, 3, 4, 1, 3), TestMarker(0, true, 4, 0x100, 2, 2, 1, 3),
        TestMarker(0, true, 4, 0x100, 2, 4, 2, 3), TestMarker(0, true, 4, 0x100, 2, 4, 1, 4),
    };
    for (const TestMarker &d : differences)
        EXPECT_FALSE(a.equals(&d));
    const OtherMarker other;
    EXPECT_FALSE(a.equals(&other));
    // Neither equal nor less: a foreign marker is turned down by both comparisons.
    EXPECT_FALSE(a.lessThan(&other));
}

TEST(DebugMarkerType, SortOrder)
{
    auto order = [](std::vector<TestMarker> &markers) {
        // Sorts pointers, so the markers stay where they are; the vector must not grow while these
        // are in use.
        std::vector<TestMarker *> sorted;
        for (TestMarker &m : markers)
            sorted.push_back(&m);
        std::sort(sorted.begin(), sorted.end(), [](TestMarker *a, TestMarker *b) { return a->lessThan(b); });
        QStringList texts;
        for (TestMarker *m : sorted)
            texts << m->toText(0);
        return texts.join(QLatin1Char(','));
    };
    std::vector<TestMarker> mixed = {TestMarker(4, true, 4, 2, 0, 4), TestMarker(0, true, 4, 0x20, 0, 4),
                                     TestMarker(4, true, 4, 1, 0, 4), TestMarker(0, true, 4, 0x10, 4, 4),
                                     TestMarker(0, true, 4, 0x10, 0, 4)};
    // Memory comes before registers, then the address including its offset decides: 0x10 + 4 falls
    // between 0x10 and 0x20.
    EXPECT_EQ(order(mixed), "0x00000010,0x00000014,0x00000020,r1,r2");

    // Address and size are equal, so the bit offset decides, and the byte order decides its
    // direction: with little endian offset 28, shown as <0-3>, comes before offset 0. Both lists
    // start in the reverse of the expected order.
    std::vector<TestMarker> little = {TestMarker(0, true, 4, 0x10, 0, 4, 0, 4), TestMarker(0, true, 4, 0x10, 0, 4, 28, 4)};
    EXPECT_EQ(order(little), "0x00000010 <0-3>,0x00000010 <28-31>");
    std::vector<TestMarker> big = {TestMarker(0, false, 4, 0x10, 0, 4, 28, 4), TestMarker(0, false, 4, 0x10, 0, 4, 0, 4)};
    EXPECT_EQ(order(big), "0x00000010 <28-31>,0x00000010 <0-3>");

    const TestMarker a(0, true, 4, 0x10, 0, 4);
    // std::sort needs a strict ordering; a marker less than itself would make the sort undefined.
    EXPECT_FALSE(a.lessThan(&a));
}

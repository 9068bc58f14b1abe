/*
 * Checks how a version text turns into major, minor and revision numbers, how these print again,
 * and how two versions order. The parse and compare cases sit in tables whose rows run through the
 * same assertions, with SCOPED_TRACE naming the failing row. A part that the text leaves out can
 * stay at -1, and the comparison then treats it as matching anything or as the smallest value,
 * depending on its position. The last test covers a sort predicate that puts names in ascending
 * and versions in descending order.
 */
#include "base/VersionNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionNumberTest, ParseTable)
{
    // The printed form has its own column because printing normalises the text: "4.5" gives minor
    // 5 and prints as "4.05", and revision 3 prints as the letter c. Revision 0 prints nothing.
    struct Case {
        const char *text;
        int major, minor, revision;
        const char *shown;
    } cases[] = {
        {"4.22", 4, 22, 0, "4.22"},
        {"4.22a", 4, 22, 1, "4.22a"},
        {"4.22.3", 4, 22, 3, "4.22c"},
        {"4.22.0", 4, 22, 0, "4.22"},
        {"4.22a.7", 4, 22, 1, "4.22a"},   // a third part after a letter is ignored
        {"4", 4, -1, -1, "4"},
        {"4.5", 4, 5, 0, "4.05"},
        {"4.05", 4, 5, 0, "4.05"},
        {"4.100", 4, 100, 0, "4.100"},
        {"abc", 0, -1, -1, "0"},
        {"", -1, -1, -1, ""},
        {"..", -1, -1, -1, ""},
        {"4..22", 4, 22, 0, "4.22"},       // empty parts are dropped
        {"x.y", 0, 0, 25, "0.00y"},     // a letter alone is the revision
        {"4.22.27", 4, 22, 27, "4.22{"},   // the character after z
        {"4.22.1.9", 4, 22, 1, "4.22a"},   // parts after the third are ignored
        {"99999999999.1", 0, 1, 0, "0.01"}, // too large for a number reads as 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const VersionNumber v = VersionNumber::fromString(QString::fromLatin1(c.text));
        EXPECT_EQ(v.major(), c.major);
        EXPECT_EQ(v.minor(), c.minor);
        EXPECT_EQ(v.revision(), c.revision);
        EXPECT_EQ(v.toString(), QString::fromLatin1(c.shown));
    }
}

TEST(VersionNumberTest, ParseReplacesEarlierValue)
{
    // Starting from 5.1.2 shows that parsing a null string clears the old numbers instead of
    // leaving them in place.
    VersionNumber v(5, 1, 2);
    v.parse(QString());
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(VersionNumber().isNull());
    // A revision of 0 is enough for the version to count as set, even with major and minor at -1.
    EXPECT_FALSE(VersionNumber(-1, -1, 0).isNull());
}

TEST(VersionNumberTest, CompareTable)
{
    struct Case {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"4.22", "4.22.0", 0},
        {"4.22.1", "4.22a", 0},
        {"4.5", "4.05", 0},
        {"4.20", "4.22", -1},
        {"4.22", "4.22a", -1},
        {"5.01", "4.99z", 1},
        {"4", "4.22a", 0},   // an unset minor matches any minor
        {"4.22a", "4", 0},
        {"", "0.01", -1},    // an unset major is less than every set one
        {"", "", 0},
        {"3", "4", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const VersionNumber a = VersionNumber::fromString(QString::fromLatin1(c.a));
        const VersionNumber b = VersionNumber::fromString(QString::fromLatin1(c.b));
        const int result = a.compare(b);
        // Only the sign of the result is checked, so a value such as 7 is reduced to 1 and -7 to
        // -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        EXPECT_EQ(a < b, c.sign < 0);
        EXPECT_EQ(a > b, c.sign > 0);
        // Equality follows compare, wildcard included, so it is not transitive: "4" equals both
        // "4.20" and "4.22", which differ from each other.
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a <= b, c.sign <= 0);
        EXPECT_EQ(a >= b, c.sign >= 0);
        // The comparison is antisymmetric.
        const int back = b.compare(a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(VersionNumberTest, ExtremeNumbersCompareBySign)
{
    // The difference of these two majors does not fit in an int, so a comparison by subtraction
    // could overflow and give the wrong sign.
    const VersionNumber low(-2147483647, 0, 0);
    const VersionNumber high(2147483647, 0, 0);
    EXPECT_LT(low.compare(high), 0);
    EXPECT_GT(high.compare(low), 0);
}

TEST(VersionNumberTest, NameThenNewerVersionOrder)
{
    const VersionNumber v420 = VersionNumber::fromString(QStringLiteral("4.20"));
    const VersionNumber v422 = VersionNumber::fromString(QStringLiteral("4.22"));
    // The name decides first, so A goes before B although its version is older.
    EXPECT_TRUE(lessByNameThenNewerVersion(QStringLiteral("A"), v420, QStringLiteral("B"), v422));
    EXPECT_FALSE(lessByNameThenNewerVersion(QStringLiteral("b"), v420, QStringLiteral("B"), v422)); // case-sensitive
    EXPECT_TRUE(lessByNameThenNewerVersion(QStringLiteral("A"), v422, QStringLiteral("A"), v420));
    EXPECT_FALSE(lessByNameThenNewerVersion(QStringLiteral("A"), v420, QStringLiteral("A"), v422));
    // Two equal entries give false, as the strict weak ordering of a sort predicate requires.
    EXPECT_FALSE(lessByNameThenNewerVersion(QStringLiteral("A"), v422, QStringLiteral("A"), v422));
}

} // namespace

/*
 * Checks free functions that turn numbers, sizes, paths, dates, command lines, lists and bytes
 * into text or back again. Tables pair inputs with the expected result; a loop calls the function
 * for each row, and SCOPED_TRACE names the row that failed. The expected strings fix the rounding,
 * the boundaries and the labels, so a deliberate change to any of these has to be made here too.
 * The tables that depend on the calendar pass their own "today", which keeps them independent of
 * the clock.
 */
#include "base/TextFormatting.h"


#include <QDateTime>
#include <QObject>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Empty literals stay as items: words({""}) is a list of one empty string, whereas {} in the
// tables is a list with no items.
QStringList words(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

TEST(TextFormattingTest, FormatThousands)
{
    // The flag does more than add a plus: a negative number is grouped only when it is set, so
    // -1234 gives "-1,234" with it and "-1234" without. Zero never gets a sign. INT_MIN is listed
    // because its magnitude, 2147483648, does not fit in a qint32, so simply negating the value
    // would overflow.
    const struct
    {
        qint32 value;
        bool sign;
        const char *expected;
    } cases[] = {
        {0, false, "0"},
        {0, true, "0"},
        {5, true, "+5"},
        {999, false, "999"},
        {1000, false, "1,000"},
        {1001, false, "1,001"},
        {1234567, false, "1,234,567"},
        {1000000, true, "+1,000,000"},
        {-1234, true, "-1,234"},
        {-999, true, "-999"},
        {-1234, false, "-1234"},
        {INT_MAX, false, "2,147,483,647"},
        {INT_MIN, true, "-2,147,483,648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatThousands(c.value, c.sign), QString::fromLatin1(c.expected));
    }
}

TEST(TextFormattingTest, FormatScaledSize)
{
    // System 0 divides by 1000, systems 1 and 2 by 1024 with different unit names. The decimal is
    // cut, not rounded: 999 / 1000 = 0.999 gives "0.9 kB". The larger unit starts only above its
    // own size, so 1048576 is still "1,024.0 KB" and 1048577 becomes "1.0 MB". With countBelow,
    // values too small for the first unit are written as a count of bytes, with "byte" for exactly
    // 1.
    const struct
    {
        quint32 value;
        int system;
        const char *suffix;
        bool spaced;
        bool countBelow;
        const char *expected;
    } cases[] = {
        {1536, 1, "B", true, false, "1.5 KB"},
        {1536, 1, "B", false, false, "1.5KB"},
        {999, 0, "B", true, false, "0.9 kB"},
        {999, 0, "B", true, true, "999 bytes"},
        {1, 0, "B", true, true, "1 byte"},
        {0, 2, "B", true, true, "0 bytes"},
        {1048576, 1, "B", true, false, "1,024.0 KB"},
        {1048577, 1, "B", true, false, "1.0 MB"},
        {1000000, 0, "Hz", true, false, "1,000.0 kHz"},
        {2500000, 0, "Hz", false, false, "2.5MHz"},
        {3072, 2, "B", true, false, "3.0 kiB"},
        {3145729, 2, "B", true, false, "3.0 MiB"},
        {4294967295u, 1, "B", true, false, "4,095.9 MB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatScaledSize(c.value, c.system, QString::fromLatin1(c.suffix), c.spaced,
                                   c.countBelow),
                  QString::fromLatin1(c.expected));
    }
}

TEST(TextFormattingTest, FormatByteSize)
{
    // Unlike formatScaledSize, the mega unit starts at exactly one million (or 1048576), and a
    // whole result there loses its decimal: 1000000 gives "1 MB", not "1,000.0 kB". Kilo values
    // keep theirs, as in "2.0 KB", and digits are still cut, so 999999 gives "999.9 kB".
    const struct
    {
        quint32 count;
        int system;
        bool countBelow;
        const char *expected;
    } cases[] = {
        {1, 0, true, "1 byte"},
        {0, 0, true, "0 bytes"},
        {0, 0, false, "0.0 kB"},
        {1000000, 0, false, "1 MB"},
        {1500000, 0, false, "1.5 MB"},
        {999999, 0, false, "999.9 kB"},
        {1048576, 1, false, "1 MB"},
        {1048576, 2, true, "1 MiB"},
        {1572864, 2, false, "1.5 MiB"},
        {2048, 1, true, "2.0 KB"},
        {4294967295u, 1, false, "4,095.9 MB"},
        {4294967295u, 0, false, "4,294.9 MB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatByteSize(c.count, c.system, c.countBelow), QString::fromLatin1(c.expected));
    }
}

TEST(TextFormattingTest, AbbreviatePathKeepsRootAndTail)
{
    // The result keeps a short root, then "...", then as many trailing folders as fit. With 26,
    // "/ho..." (6) plus "/projects/app/main.c" (20) just fits; with 25 the whole "/projects" part
    // goes. Below 13 only the file name is left, and it is never cut, even when longer than the
    // maximum. For a server path the root runs to the backslash after the server name, and is
    // empty if there is none. Only forward slashes separate folders, so a path with backslashes
    // alone counts as one file name and comes back whole.
    const struct
    {
        const char *path;
        int maximum;
        const char *expected;
    } cases[] = {
        {"/home/user/projects/app/main.c", 26, "/ho.../projects/app/main.c"},
        {"/home/user/projects/app/main.c", 25, "/ho.../app/main.c"},
        {"/home/user/projects/app/main.c", 30, "/home/user/projects/app/main.c"},
        {"/home/user/projects/app/main.c", 13, "/ho.../main.c"},
        {"/home/user/projects/app/main.c", 12, "main.c"},
        {"/home/user/projects/app/main.c", 4, "main.c"},
        {"/a/verylongfilename.c", 10, "verylongfilename.c"},
        {"\\\\server\\share\\dir\\file.c", 20, "\\\\server\\share\\dir\\file.c"},
        {"\\\\server\\share/dir/sub/file.c", 22, "\\\\server\\.../file.c"},
        {"\\\\server\\share/dir/sub/file.c", 23, "\\\\server\\.../sub/file.c"},
        {"\\\\nobackslash/dir/file.c", 15, ".../dir/file.c"},
        {"", 0, ""},
        {"abc", -5, "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        SCOPED_TRACE(c.maximum);
        EXPECT_EQ(abbreviatePath(QString::fromLatin1(c.path), 0, c.maximum),
                  QString::fromLatin1(c.expected));
    }
}

TEST(TextFormattingTest, AbbreviatePathNameFirstUsesTheDash)
{
    // The maximum applies to the path before it is rearranged: the path is shortened to 26
    // characters, and moving the name to the front with the dash then makes 29.
    EXPECT_EQ(abbreviatePath(QStringLiteral("/home/user/projects/app/main.c"), 1, 26),
              QStringLiteral("main.c -- /ho.../projects/app"));
    EXPECT_EQ(abbreviatePath(QStringLiteral("/src/main.c"), 1, 100),
              QStringLiteral("main.c -- /src"));

    EXPECT_EQ(abbreviatePath(QStringLiteral("/src/main.c"), 1, 100, QString(QChar(0x2014))),
              QStringLiteral("main.c ") + QChar(0x2014) + QStringLiteral(" /src"));
}

// Rules are tried from the newest group to the oldest. Up to six days back is "Last Seven Days",
// even where those days reach into the previous week. After that, weeks starting on Monday decide:
// for Wednesday 2019-09-04 last week is 08-26 to 09-01, but 08-29 onwards is already taken,
// leaving 08-26 to 08-28. "Last Month" then reaches back to the first day of the previous month.
// "Older" covers 364 days back, and 365 is "Ancient", as with 2020-02-29 seen from 2021-02-28.
TEST(TextFormattingTest, DateGroupsFollowTheCalendar)
{
    // 2019-09-02 is a Monday; 2020-01-01 a Wednesday; 2019-12-29 a Sunday.
    const struct
    {
        const char *today;
        const char *date;
        const char *expected;
    } cases[] = {
        {"2019-09-04", "2019-09-05", "Future"},
        {"2019-09-04", "2019-09-04", "Today"},
        {"2019-09-04", "2019-09-03", "Yesterday"},
        {"2019-09-04", "2019-09-02", "Last Seven Days"},
        {"2019-09-04", "2019-08-29", "Last Seven Days"},
        {"2019-09-04", "2019-08-28", "Last Week"},
        {"2019-09-04", "2019-08-26", "Last Week"},
        {"2019-09-04", "2019-08-25", "Two Weeks Ago"},
        {"2019-09-04", "2019-08-19", "Two Weeks Ago"},
        {"2019-09-04", "2019-08-18", "Three Weeks Ago"},
        {"2019-09-04", "2019-08-12", "Three Weeks Ago"},
        {"2019-09-04", "2019-08-11", "Last Month"},
        {"2019-09-04", "2019-08-01", "Last Month"},
        {"2019-09-04", "2019-07-31", "Older"},
        {"2019-09-04", "2018-09-05", "Older"},
        {"2019-09-04", "2018-09-04", "Ancient"},
        // On a Monday last week's Monday is seven days back.
        {"2019-09-02", "2019-08-27", "Last Seven Days"},
        {"2019-09-02", "2019-08-26", "Last Week"},
        {"2019-09-02", "2019-08-25", "Two Weeks Ago"},
        // On a Sunday this week began six days back.
        {"2019-09-08", "2019-09-02", "Last Seven Days"},
        {"2019-09-08", "2019-09-01", "Last Week"},
        {"2019-09-08", "2019-08-27", "Last Week"},
        {"2019-09-08", "2019-08-26", "Last Week"},
        {"2019-09-08", "2019-08-25", "Two Weeks Ago"},
        {"2019-09-08", "2019-08-19", "Two Weeks Ago"},
        {"2019-09-08", "2019-08-18", "Three Weeks Ago"},
        {"2019-09-08", "2019-08-12", "Three Weeks Ago"},
        {"2019-09-08", "2019-08-11", "Last Month"},
        // Across New Year.
        {"2020-01-01", "2019-12-31", "Yesterday"},
        {"2020-01-01", "2019-12-26", "Last Seven Days"},
        {"2020-01-01", "2019-12-25", "Last Week"},
        {"2020-01-01", "2019-12-24", "Last Week"},
        {"2020-01-01", "2019-12-23", "Last Week"},
        {"2020-01-01", "2019-12-22", "Two Weeks Ago"},
        {"2020-01-01", "2019-12-09", "Three Weeks Ago"},
        {"2020-01-01", "2019-12-08", "Last Month"},
        {"2020-01-01", "2019-12-01", "Last Month"},
        {"2020-01-01", "2019-11-30", "Older"},
        {"2020-01-01", "2019-01-02", "Older"},
        {"2020-01-01", "2019-01-01", "Ancient"},
        {"2019-12-29", "2019-12-23", "Last Seven Days"},
        {"2019-12-29", "2019-12-16", "Last Week"},
        {"2019-12-29", "2019-12-15", "Two Weeks Ago"},
        // A leap day inside the year.
        {"2021-02-28", "2020-02-29", "Ancient"},
        {"2020-03-01", "2020-02-29", "Yesterday"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + c.date);
        const QDate today = QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate);
        const QDate date = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        // An invalid date is itself reported as "Ancient", so a mistyped date in such a row would
        // pass unnoticed without these checks.
        ASSERT_TRUE(today.isValid());
        ASSERT_TRUE(date.isValid());
        EXPECT_EQ(dateGroupName(date, today), QString::fromLatin1(c.expected));
    }
}

TEST(TextFormattingTest, DateGroupOfAnInvalidDateIsAncient)
{
    EXPECT_EQ(dateGroupName(QDate(), QDate(2019, 9, 4)), QStringLiteral("Ancient"));
}

TEST(TextFormattingTest, DateGroupDefaultsToToday)
{
    EXPECT_EQ(dateGroupName(QDate::currentDate()), QStringLiteral("Today"));
}

TEST(TextFormattingTest, RelativeDateText)
{
    // The weekday name is used for the whole ISO week of today, including days still to come, and
    // is decided before the year is compared: 2019-12-30 seen from 2020-01-02 is "Monday". Outside
    // that week, the same year gives month and day, or the month alone with monthOnly, and another
    // year gives month and year. The last row needs the ISO year as well as the week number, since
    // 2022-01-02 belongs to week 52 of 2021.
    const struct
    {
        const char *today;
        const char *date;
        bool monthOnly;
        const char *expected;
    } cases[] = {
        {"2019-09-04", "2019-09-04", false, "Today"},
        {"2019-09-04", "2019-09-03", false, "Yesterday"},
        {"2019-09-04", "2019-09-02", false, "Monday"},
        {"2019-09-04", "2019-09-08", false, "Sunday"},
        {"2019-09-04", "2019-09-01", false, "Sep 1"},
        {"2019-09-04", "2019-09-01", true, "Sep"},
        {"2019-09-04", "2018-09-04", false, "Sep 2018"},
        // ISO week 1 of 2020 begins on 2019-12-30.
        {"2020-01-02", "2019-12-30", false, "Monday"},
        // Same week number, a year apart.
        {"2022-12-30", "2022-01-02", false, "Jan 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + c.date);
        const QDate today = QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate);
        const QDate date = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        EXPECT_EQ(relativeDateText(date, c.monthOnly, today), QString::fromLatin1(c.expected));
    }
}

TEST(TextFormattingTest, DateTimeText)
{
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2019, 3, 5), QTime(14, 7))),
              QStringLiteral("05/03/2019 14:07"));
    // Seconds are dropped, not rounded, so 00:00:59 stays 00:00.
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2001, 12, 31), QTime(0, 0, 59))),
              QStringLiteral("31/12/2001 00:00"));
    EXPECT_EQ(dateTimeText(QDateTime()), QStringLiteral("(not available)"));
}

TEST(TextFormattingTest, SplitCommandLine)
{
    // Only a space outside quotes ends a word; a tab is ordinary text. Quotes may open in the
    // middle of a word and are removed, and an unclosed one runs to the end of the text. A
    // backslash is special only before a quote, which keeps Windows paths intact. An empty pair of
    // quotes produces no word.
    const struct
    {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"a \"b c\" d\\\"e", words({"a", "b c", "d\"e"})},
        {"\"\"", {}},
        {"", {}},
        {"   a    b  ", words({"a", "b"})},
        {"a\tb", words({"a\tb"})},
        {"\"a \\\" b\"", words({"a \" b"})},
        {"c:\\dir\\x y", words({"c:\\dir\\x", "y"})},
        {"ab\"cd ef\"gh", words({"abcd efgh"})},
        {"\"open", words({"open"})},
        {"trailing\\", words({"trailing\\"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitCommandLine(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(TextFormattingTest, SplitSemicolonList)
{
    // A backslash makes the next character literal, whatever it is: "\x" gives "x", and a doubled
    // one before a semicolon gives a single backslash followed by a real separator. A lone
    // backslash at the end is kept. With keepEmpty there is one more item than there are
    // separators, so an empty text gives one empty item.
    const struct
    {
        const char *text;
        bool keepEmpty;
        QStringList expected;
    } cases[] = {
        {"a;;b\\;c", true, words({"a", "", "b;c"})},
        {"a;;b\\;c", false, words({"a", "b;c"})},
        {"", true, words({""})},
        {"", false, {}},
        {"a;", true, words({"a", ""})},
        {"a;", false, words({"a"})},
        {"a\\\\;b", false, words({"a\\", "b"})},
        {"a\\", false, words({"a\\"})},
        {"\\x\\y", false, words({"xy"})},
        {";", true, words({"", ""})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitSemicolonList(QString::fromLatin1(c.text), c.keepEmpty), c.expected);
    }
}

TEST(TextFormattingTest, RemoveAdjacentDuplicates)
{
    const struct
    {
        QStringList in;
        QStringList expected;
    } cases[] = {
        {words({"a", "a", "a", "b", "a", "b", "b"}), words({"a", "b", "a", "b"})},
        {{}, {}},
        {words({"x"}), words({"x"})},
        {words({"A", "a"}), words({"A", "a"})},
        {words({"", "", "c"}), words({"", "c"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.join(QLatin1Char(',')).toStdString());
        // The function edits its argument in place, so it works on a copy of the const row.
        QStringList list = c.in;
        removeAdjacentDuplicates(list);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(TextFormattingTest, Base64Texts)
{
    // The last row gives its length explicitly because its first byte is zero, which would
    // otherwise end the literal and leave an empty array.
    const struct
    {
        QByteArray bytes;
        const char *text;
    } cases[] = {
        {QByteArray("abc"), "YWJj"},
        {QByteArray("ab"), "YWI="},
        {QByteArray("a"), "YQ=="},
        {QByteArray("\x00\xff\x10\x80", 4), "AP8QgA=="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Text(c.bytes), QString::fromLatin1(c.text));
        EXPECT_EQ(base64Text(c.bytes.constData(), int(c.bytes.size())), QString::fromLatin1(c.text));
        EXPECT_EQ(fromBase64Text(QString::fromLatin1(c.text)), c.bytes);
    }
    // QString compares null and empty as equal, so this fixes only that the text is empty.
    EXPECT_EQ(base64Text(QByteArray()), QString());
    // Texts whose length is not a multiple of four are rejected as a whole; the valid group at the
    // start of "YWJjY" is not returned.
    for (const char *bad : {"", "YWJ", "YWJjY"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(fromBase64Text(QString::fromLatin1(bad)).isEmpty());
    }
}

TEST(TextFormattingTest, NonLatin1Characters)
{
    EXPECT_FALSE(hasNonLatin1Characters(QString()));
    EXPECT_FALSE(hasNonLatin1Characters(QStringLiteral("plain")));
    // This text ends in U+00FF, the last Latin-1 character; the last check below uses U+0100, the
    // first one beyond it.
    EXPECT_FALSE(hasNonLatin1Characters(QString::fromUtf8("caf\xc3\xa9 \xc3\xbf")));
    EXPECT_TRUE(hasNonLatin1Characters(QString::fromUtf8("\xe2\x80\x94")));
    EXPECT_TRUE(hasNonLatin1Characters(QString::fromUtf8("a\xc4\x80")));
}

TEST(TextFormattingTest, DescendantObjects)
{
    // The children belong to root through their parent pointers and are deleted with it.
    QObject root;
    auto *child = new QObject(&root);
    auto *grandChild = new QObject(child);
    QObject stranger;
    EXPECT_TRUE(isDescendantObject(&root, &root));
    EXPECT_TRUE(isDescendantObject(child, &root));
    EXPECT_TRUE(isDescendantObject(grandChild, &root));
    EXPECT_FALSE(isDescendantObject(&root, child));
    EXPECT_FALSE(isDescendantObject(grandChild, &stranger));
    // Null is nobody's descendant, not even its own, although an object does count as its own. A
    // parent chain ends in null, so a walk up from child must not take that end for a match with a
    // null ancestor.
    EXPECT_FALSE(isDescendantObject(nullptr, &root));
    EXPECT_FALSE(isDescendantObject(nullptr, nullptr));
    EXPECT_FALSE(isDescendantObject(child, nullptr));
}

} // namespace

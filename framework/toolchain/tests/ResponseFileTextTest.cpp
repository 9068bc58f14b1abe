/*
 * Checks that writing an item and reading it back gives the same text, and pins the exact bytes of
 * the quoted form.
 */
#include "toolchain/ResponseFileText.h"

#include <gtest/gtest.h>

TEST(ResponseFileTextTest, ItemsComeBackAsTheyWereWritten)
{
    // The hard cases are a final backslash, whose escape must not swallow the closing quote, and
    // the empty item, written as "".
    const char *const items[] = {
        "main.o", "/home/user/my project/a b.o", "quote\"d.o", "back\\slash.o", "\\\"", "",
        "tr\xc3\xa4ger.o", "trailing\\",
    };
    for (const char *item : items) {
        const QString text = QString::fromUtf8(item);
        SCOPED_TRACE(item);
        EXPECT_EQ(responseFileItem(responseFileLine(text)), text);
    }
}

TEST(ResponseFileTextTest, LinesAreQuotedAndEscapedAsGnuToolsReadThem)
{
    EXPECT_EQ(responseFileLine(QStringLiteral("a b")), QByteArray("\"a b\"\n"));
    EXPECT_EQ(responseFileLine(QStringLiteral("a\"b\\c")), QByteArray("\"a\\\"b\\\\c\"\n"));
}

TEST(ResponseFileTextTest, UnquotedLinesLoseTheirQuotes)
{
    EXPECT_EQ(responseFileItem("plain.o\n"), QStringLiteral("plain.o"));
    EXPECT_EQ(responseFileItem("pl\"ain.o\n"), QStringLiteral("plain.o"));
}

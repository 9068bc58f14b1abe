/*
 * Pins the exact output of the text helpers; SCOPED_TRACE adds the row's text to a failure
 * message, since the table loops share one assertion.
 */
#include "project/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(TextHelpersTest, HexTextForRange)
{
    // The maximum sets the padding: 0xfffff has five hex digits, so 0x1234 gains one zero.
    const struct {
        uint64_t value;
        uint64_t maximum;
        const char *text;
    } cases[] = {
        {5, 255, "0x05"},
        {5, 15, "0x5"},
        {0x1234, 0xfffff, "0x01234"},
        {0, 0, "0x0"},
        {0xab, 0xffffffff, "0x000000ab"},
        {1, 0xffffffffffULL, "0x00000001"}, // never more than eight digits of padding
        {0x12345, 0xff, "0x12345"},         // a larger value is not cut
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexTextForRange(c.value, c.maximum).toStdString(), c.text);
    }
}

TEST(TextHelpersTest, FileNamesAndTexts)
{
    // Number 1 gives a bare suffix; 2 and 10 are appended.
    EXPECT_EQ(backupFileName("main.c", 1), "main.c.bak");
    EXPECT_EQ(backupFileName("main.c", 2), "main.c.bak.2");
    EXPECT_EQ(backupFileName("/src/a.s", 10), "/src/a.s.bak.10");

    // Only the digits at the end go, so "x1y2" keeps its 1.
    const struct {
        const char *text;
        const char *stripped;
    } cases[] = {{"R12", "R"}, {"42", ""}, {"", ""}, {"x1y2", "x1y"}, {"PC", "PC"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stripTrailingDigits(c.text).toStdString(), c.stripped);
    }

    EXPECT_EQ(toStdString(QString()), "");
    EXPECT_EQ(toStdString("main.c"), "main.c");
    // The two UTF-8 bytes become one, the character's Latin-1 code.
    EXPECT_EQ(toStdString(QString::fromUtf8("caf\xc3\xa9")), "caf\xe9");
}

} // namespace

/*
 * Checks the text an HException carries, that a copy keeps it, and that the type stands apart from
 * std::exception.
 */
#include "base/HException.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>

TEST(HException, PositionSuffixIsAlwaysWritten)
{
    struct Case { const char *text; int line; int column; const char *expected; };
    // The position is added even when it is zero, and an empty text leaves the leading space in
    // place.
    const Case cases[] = {
        {"Unexpected token", 12, 4, "Unexpected token line: 12 column: 4"},
        {"At start", 0, 0, "At start line: 0 column: 0"},
        {"", 3, 7, " line: 3 column: 7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HException(QString::fromUtf8(c.text), c.line, c.column).message, c.expected);
    }
}

TEST(HException, CopyOutlivesOriginal)
{
    auto original = std::make_unique<HException>(QStringLiteral("Cannot open /tmp/x for reading"));
    HException copy(*original);
    // Destroying the original first shows that the copy has its own text.
    original.reset();
    EXPECT_EQ(copy.message, "Cannot open /tmp/x for reading");
}

TEST(HException, IsNotCaughtAsStandardException)
{
    bool caughtAsStd = false;
    bool caughtAsH = false;
    try {
        try {
            // The inner handler must let this pass to the outer one: code catching only
            // std::exception does not stop it.
            throw HException("boom");
        } catch (const std::exception &) {
            caughtAsStd = true;
        }
    } catch (const HException &e) {
        caughtAsH = e.message == "boom";
    }
    EXPECT_FALSE(caughtAsStd);
    EXPECT_TRUE(caughtAsH);
}

TEST(HException, NonAsciiTextIsStoredAsUtf8)
{
    HException e(QString::fromUtf8("Kann /tmp/\u00e4 nicht \u00f6ffnen"));
    // The literal is split because a hex escape would otherwise take in the "ff" after it.
    EXPECT_EQ(e.message, "Kann /tmp/\xc3\xa4 nicht \xc3\xb6" "ffnen");
    EXPECT_EQ(e.text(), QString::fromUtf8("Kann /tmp/\u00e4 nicht \u00f6ffnen"));
}

/*
 * Checks the dash and the quotes in both modes, and that instance() hands out a single object.
 * That object is shared by the whole process, so each test that switches the mode saves it first
 * and puts it back at the end.
 */
#include "editor/PunctuationProvider.h"

#include <gtest/gtest.h>

namespace {

TEST(PunctuationProviderTest, OneProviderForTheProgram)
{
    EXPECT_EQ(&PunctuationProvider::instance(), &PunctuationProvider::instance());
}

TEST(PunctuationProviderTest, DashFollowsTypographicMode)
{
    PunctuationProvider &provider = PunctuationProvider::instance();
    const bool wasTypographic = provider.isTypographic();
    // Plain mode comes again after the typographic one, to show that switching back takes effect.
    const struct
    {
        bool typographic;
        QString expected;
    } cases[] = {
        {false, QStringLiteral("--")},
        {true, QString(QChar(0x2014))},
        {false, QStringLiteral("--")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typographic);
        provider.setTypographic(c.typographic);
        EXPECT_EQ(provider.dash(), c.expected);
    }
    // Reached even when a check fails, since EXPECT_ macros carry on; an ASSERT_ in the loop would
    // return early and leave the mode switched.
    provider.setTypographic(wasTypographic);
}

TEST(PunctuationProviderTest, QuotedUsesTheModesSingleQuotes)
{
    PunctuationProvider &provider = PunctuationProvider::instance();
    const bool wasTypographic = provider.isTypographic();
    const QString left(QChar(0x2018));
    const QString right(QChar(0x2019));
    // The text is not inspected: an empty one still gets both marks, and an apostrophe inside is
    // left as it is.
    const struct
    {
        bool typographic;
        QString text;
        QString expected;
    } cases[] = {
        {false, QStringLiteral("main.c"), QStringLiteral("'main.c'")},
        {false, QString(), QStringLiteral("''")},
        {false, QStringLiteral("it's"), QStringLiteral("'it's'")},
        {true, QStringLiteral("main.c"), left + QStringLiteral("main.c") + right},
        {true, QString(), left + right},
        {true, QStringLiteral("Debug Build"), left + QStringLiteral("Debug Build") + right},
        {false, QStringLiteral("Debug"), QStringLiteral("'Debug'")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typographic);
        SCOPED_TRACE(c.text.toStdString());
        provider.setTypographic(c.typographic);
        EXPECT_EQ(provider.quoted(c.text), c.expected);
    }
    provider.setTypographic(wasTypographic);
}

} // namespace

/*
 * Checks that the provider is one shared object and that its dash follows the typographic mode in
 * both directions.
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
    // The mode outlives this test because the provider is shared, so it is put back at the end;
    // the checks between are non-fatal and cannot skip that.
    const bool wasTypographic = provider.isTypographic();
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
    provider.setTypographic(wasTypographic);
}

} // namespace

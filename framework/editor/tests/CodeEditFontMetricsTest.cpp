/*
 * Checks how a base font becomes eight style variants, how line spacing and ascent are derived
 * from them, and when the font counts as fixed pitch. The first four tests feed
 * CodeEditFontMetrics through update(); the last goes through a CodeEdit, which has to measure its
 * font on construction and again on setFont(). The fixed-pitch tests skip themselves when the
 * fonts they compare are not installed.
 */
#include "editor/CodeEditFontMetrics.h"
#include "editor/CodeEdit.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QFont family(const char *name)
{
    QFont font(QString::fromLatin1(name), 11);
    return font;
}

bool installed(const char *name)
{
    return QFontDatabase::families().contains(QString::fromLatin1(name));
}

TEST(CodeEditFontMetricsTest, EightVariantsByStyleBits)
{
    CodeEditFontMetrics metrics;
    metrics.update(family("DejaVu Sans Mono"), QStringLiteral("Auto"));
    // Bit 0 is bold, bit 1 italic and bit 2 underline, so index 5 is bold and underlined but
    // upright.
    for (int bits = 0; bits < 8; ++bits) {
        SCOPED_TRACE(bits);
        const QFont &variant = metrics.variant(bits);
        EXPECT_EQ(variant.weight(), (bits & 1) ? QFont::Bold : QFont::Normal);
        EXPECT_EQ(variant.italic(), (bits & 2) != 0);
        EXPECT_EQ(variant.underline(), (bits & 4) != 0);
        EXPECT_EQ(variant.pointSize(), 11);
    }
}

TEST(CodeEditFontMetricsTest, LineSpacingAndAscentFromTheLargestVariant)
{
    CodeEditFontMetrics metrics;
    metrics.update(family("DejaVu Sans"), QStringLiteral("Auto"));
    int spacing = 0, ascent = 0;
    // The expected maximum covers the plain variant and each style on its own; combinations such
    // as 3 (bold italic) do not enter it.
    for (int bits : {0, 1, 2, 4}) {
        spacing = std::max(spacing, QFontMetrics(metrics.variant(bits)).lineSpacing());
        ascent = std::max(ascent, QFontMetrics(metrics.variant(bits)).ascent());
    }
    // One pixel is added to the largest spacing, but none to the ascent.
    EXPECT_EQ(metrics.lineSpacing(), spacing + 1);
    EXPECT_EQ(metrics.ascent(), ascent);
    EXPECT_DOUBLE_EQ(metrics.blankWidth(), QFontMetricsF(metrics.variant(0)).horizontalAdvance(QLatin1Char(' ')));
    EXPECT_GT(metrics.blankWidth(), 0);
}

TEST(CodeEditFontMetricsTest, FixedPitchFollowsTheRenderingSetting)
{
    if (!installed("DejaVu Sans Mono") || !installed("DejaVu Sans"))
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    struct Case {
        const char *font;
        const char *rendering;
        bool fixed;
    } cases[] = {
        {"DejaVu Sans Mono", "Auto", true},
        {"DejaVu Sans", "Auto", false},
        {"DejaVu Sans", "Fixed Pitch", true},  // the user insists
        {"DejaVu Sans Mono", "Proportional", false},
        {"DejaVu Sans Mono", "", false},
    };
    // "Auto" lets the font decide, while "Fixed Pitch" and "Proportional" override what the font
    // itself is.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.font) + " / " + c.rendering);
        CodeEditFontMetrics metrics;
        metrics.update(family(c.font), QString::fromLatin1(c.rendering));
        EXPECT_EQ(metrics.isFixedPitch(), c.fixed);
    }
}

TEST(CodeEditFontMetricsTest, WithoutSettingsAutoDecides)
{
    if (!installed("DejaVu Sans Mono"))
        GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    CodeEditFontMetrics metrics;
    metrics.update(family("DejaVu Sans Mono"));
    EXPECT_TRUE(metrics.isFixedPitch());
}

TEST(CodeEditFontMetricsTest, TheEditorMeasuresItsFontWhenMadeAndWhenTheFontChanges)
{
    CodeEdit editor;
    EXPECT_GT(editor.fontMetrics().lineSpacing(), 0);
    editor.setFont(family("DejaVu Sans Mono"));
    // Kept as a plain number, so it still holds the 11-point spacing after the font grows to 33
    // points.
    const int small = editor.fontMetrics().lineSpacing();
    EXPECT_EQ(editor.fontMetrics().variant(1).family(), editor.font().family());
    QFont large = family("DejaVu Sans Mono");
    large.setPointSize(33);
    editor.setFont(large);
    EXPECT_GT(editor.fontMetrics().lineSpacing(), small);
    EXPECT_EQ(editor.fontMetrics().variant(3).pointSize(), 33);
}

} // namespace

/*
 * Checks how numeric palette codes turn into side, stop and text colours, and how the painting
 * functions put such colours on an image. The palette tests compare a PaletteColor with fixed
 * colours and codes. The painting tests draw on small in-memory images, then examine the returned
 * rectangle or single pixels. Where pixels are read, the painter is finished first. The last tests
 * cover the shortening of text to a pixel width.
 */
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct SideCase {
    const char *name;
    int code;
    bool left, right, top, bottom;
};

TEST(PaletteColorTest, SidesFollowTheCodeOrTheEntry)
{
    // The low byte is the entry, and 0x100, 0x200, 0x400 and 0x800 add top, bottom, left and
    // right. So 0x503 is entry 3 with left and top, and 0x127 is entry 39 with top. Entries 27, 29
    // and 40 have sides without any flag.
    const SideCase cases[] = {
        {"entry 3, top and left", 0x503, true, false, true, false},
        {"entry 3 without flags", 3, false, false, false, false},
        {"entry 39, top", 0x127, false, false, true, false},
        {"entry 27 always all", 27, true, true, true, true},
        {"entry 29 always all", 29, true, true, true, true},
        {"entry 40 always top", 40, false, false, true, false},
        {"entry 33 all flags", 0xF21, true, true, true, true},
    };
    for (const SideCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PaletteColor color(c.code);
        EXPECT_EQ(color.component(0x400).isValid(), c.left);
        EXPECT_EQ(color.component(0x800).isValid(), c.right);
        EXPECT_EQ(color.component(0x100).isValid(), c.top);
        EXPECT_EQ(color.component(0x200).isValid(), c.bottom);
    }
    EXPECT_EQ(PaletteColor(0x503).component(0x100), QColor(180, 128, 2));
    EXPECT_EQ(PaletteColor(0x127).textColor(), QColor(173, 0, 0));
    // Asking without a side bit gives no colour, even though this code has all four sides.
    EXPECT_FALSE(PaletteColor(0xF21).component(0).isValid());
}

TEST(PaletteColorTest, NullAndUndefinedEntries)
{
    EXPECT_TRUE(PaletteColor().isNull());
    EXPECT_TRUE(PaletteColor(0).isNull());
    // A code with no colours behind it is still not null. Callers have to look at stops() or
    // textColor() to learn that there is nothing to paint with.
    for (int code : {26, 70}) {
        SCOPED_TRACE(code);
        const PaletteColor color(code);
        EXPECT_FALSE(color.isNull());
        EXPECT_TRUE(color.stops().isEmpty());
        EXPECT_FALSE(color.textColor().isValid());
    }
}

TEST(PaletteColorTest, AliasesStopsAndRecoding)
{
    // 0x3A is 58, which reads back as 54: the alias is resolved and the side bits are gone from
    // the code as well.
    const PaletteColor alias(0xF3A);
    EXPECT_EQ(alias.code(), 54);
    EXPECT_TRUE(alias == PaletteColor(54));
    const PaletteColor glossy(52);
    EXPECT_EQ(glossy.stop(0.5f), QColor(90, 174, 230));
    // Stops are looked up by position and not interpolated, so a position without a stop gives an
    // invalid colour.
    EXPECT_FALSE(glossy.stop(0.45f).isValid());
    PaletteColor recoded(54);
    recoded.setCode(57);
    EXPECT_EQ(recoded.stop(0.41f), QColor(189, 181, 189));
    EXPECT_EQ(recoded.textColor(), QColor(Qt::white));
}

TEST(PaletteColorTest, EqualityIgnoresHighCodeBitsButNotSides)
{
    // 0x1000 lies above the side bits and does not count; 0x100 and 0x200 give entry 33 different
    // sides, so those two differ.
    EXPECT_TRUE(PaletteColor(0x1021) == PaletteColor(0x21));
    EXPECT_TRUE(PaletteColor(0x121) != PaletteColor(0x221));
    const PaletteColor normal = itemStateColors(false, false, false);
    EXPECT_EQ(normal.textColor(), QColor(48, 48, 48));
    EXPECT_EQ(normal.component(0x400), QColor(224, 224, 224));
    EXPECT_EQ(itemStateColors(true, true, false).code(), 0xF02);
    EXPECT_EQ(itemStateColors(false, true, false).code(), 0xF1C);
    EXPECT_EQ(itemStateColors(false, false, true).code(), 0xF1C);
}

TEST(PaintingTest, BadgeGeometryFollowsAlignmentAndMinimumWidth)
{
    QImage image(100, 40, QImage::Format_ARGB32);
    // Declared after the image, so the painter is destroyed before the surface it paints on.
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(10);
    // One letter at 10 pixels is narrower than the minimum of 30, so the badge is 30 wide and,
    // aligned right, starts at 100 - 30 = 70.
    const QRect badge = paintBadge(PaletteColor(33), &painter, QStringLiteral("x"), font, QRect(0, 0, 100, 40), 0x82, 0,
                                   0, 3, -1, 30);
    EXPECT_EQ(badge.width(), 30);
    EXPECT_EQ(badge.left(), 70);
    const QRect left = paintBadge(PaletteColor(33), &painter, QStringLiteral("x"), font, QRect(0, 0, 100, 40), 0x21, 0,
                                  0, 3, -1, 30);
    EXPECT_EQ(left.topLeft(), QPoint(0, 0));
}

TEST(PaintingTest, ProgressBadgePaintsOnlyItsDonePart)
{
    QImage image(100, 30, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; after this fill, alpha 0 means that nothing was painted
    // there.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(10);
        paintBadge(PaletteColor(35), &painter, QString(), font, QRect(0, 0, 100, 30), 0x21, 50, 5, 0, 0.5, 0);
    }
    EXPECT_NE(qAlpha(image.pixel(20, 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(80, 5)), 0);
}

TEST(PaintingTest, ProgressMeterSplitsDoneAndRemaining)
{
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintProgressMeter(&painter, 0, 0, 12, 8, 3, 1);
    }
    // Inner width 10; one third rounded up is 4 blue pixels from x = 1.
    const QColor done(image.pixel(4, 2));
    // x = 5 is the first remaining pixel and x = 4 the last done one, so a split off by one in
    // either direction fails.
    const QColor remaining(image.pixel(5, 2));
    EXPECT_GT(done.blue(), done.red() + 20);
    EXPECT_LT(std::abs(remaining.blue() - remaining.red()), 12);
    // The frame leaves its corner pixels empty.
    EXPECT_EQ(QColor::fromRgba(image.pixel(0, 0)).alpha(), 0);
    EXPECT_EQ(QColor(image.pixel(1, 0)), QColor(163, 163, 163));
}

TEST(PaintingTest, MeterBarPicksTheEntryByExactColour)
{
    auto topPixel = [](const QColor &color) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintMeterBar(&painter, QRect(0, 0, 4, 4), color);
        // The painter lives until the lambda returns, so it is ended by hand before the pixel is
        // read.
        painter.end();
        return QColor(image.pixel(1, 0));
    };
    const QColor red = topPixel(QColor(255, 0, 0));
    // One step away from pure red is no match and falls back to grey.
    const QColor grey = topPixel(QColor(254, 0, 0));
    EXPECT_GT(red.red(), red.green() + 40);
    EXPECT_LT(std::abs(grey.red() - grey.green()), 12);
}

TEST(PaintingTest, ElidedTextShortensWithDots)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString word = QStringLiteral("abcdef");
    EXPECT_EQ(elidedText(word, metrics, 0), QString());
    EXPECT_EQ(elidedText(word, metrics, 1000), word);
    // Measured with the same metrics, so the check does not depend on which font is really
    // installed.
    const int two = metrics.horizontalAdvance(QStringLiteral("ab..."));
    EXPECT_EQ(elidedText(word, metrics, two), QStringLiteral("ab..."));
    // Too narrow for three dots, yet the first letter must stay and be followed by something.
    const QString tiny = elidedText(word, metrics, metrics.horizontalAdvance(QStringLiteral("a.")));
    EXPECT_TRUE(tiny.startsWith(u'a'));
    EXPECT_TRUE(tiny.size() >= 2);
}

TEST(PaintingTest, ElidedTextNeverSplitsASurrogatePair)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    // Widths below the full one force a cut, and small steps move it through the text, whose
    // characters take two code units each.
    for (int width = 1; width < metrics.horizontalAdvance(text); width += 3) {
        SCOPED_TRACE(width);
        const QString elided = elidedText(text, metrics, width);
        for (qsizetype i = 0; i < elided.size(); ++i) {
            if (elided.at(i).isHighSurrogate()) {
                // Fatal on purpose: a high half at the very end would make the next line read past
                // the string.
                ASSERT_TRUE(i + 1 < elided.size());
                EXPECT_TRUE(elided.at(i + 1).isLowSurrogate());
            }
            if (elided.at(i).isLowSurrogate()) {
                EXPECT_TRUE(i > 0 && elided.at(i - 1).isHighSurrogate());
            }
        }
    }
}

} // namespace

/*
 * Draws the shared looks of the widgets: gradient backgrounds, badges, selections, headings and
 * meters, and shortens text to a pixel width. Selections, headings and meter bars all end in
 * paintGradientBackground, which takes both the fill and the side lines from a PaletteColor. The
 * meters draw a frame first, then fill its inside with bars. A few file-level variables hold how
 * disabled icons should look; they are set and read through the functions at the end.
 */
#include "widgets/PaintingFunctions.h"

#include "widgets/PaletteColor.h"
#include "widgets/qt3/Q3ListView.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include <cmath>

// While this is true, paintItemSelection fills with the palette's Highlight brush instead of the
// gradient, whether or not the list has focus.
bool styleSheetActive = false;

namespace {
// 0 until a setter runs, then 1 for a tint or 2 for a fade. The last setter called decides the
// mode; the value stored by the other remains but belongs to the inactive mode.
int g_disabledIconMode = 0;
QRgb g_disabledIconTint = 0;
double g_disabledIconFade = 1.0;

QPen outlinePen(const QColor &color, qreal width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// The masks name the sides: 0x400 left, 0x800 right, 0x100 top, 0x200 bottom. A rounded outline is
// drawn in one stroke with one pen, so it is used only when all four sides are valid and equal.
bool allSidesEqual(const PaletteColor &color)
{
    const QColor left = color.component(0x400);
    return left.isValid() && left == color.component(0x800) && left == color.component(0x100)
        && left == color.component(0x200);
}
} // namespace

void paintGradientBackground(const PaletteColor &color, QPainter *painter, const QRectF &rect, bool vertical,
                             int radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QBrush brush = color.brush(rect.topLeft(), vertical ? rect.bottomLeft() : rect.topRight());
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Square corners allow each side its own colour, and an invalid colour leaves that side out.
    // The lines are centred on the edge of the rectangle, so half their thickness falls outside
    // it; callers that must not paint there set a clip first, as paintItemSelection does.
    if (radius <= 0) {
        painter->fillRect(rect, brush);
        const QColor left = color.component(0x400), bottom = color.component(0x200);
        const QColor top = color.component(0x100), right = color.component(0x800);
        if (left.isValid()) {
            painter->setPen(left);
            painter->drawLine(QPointF(x, y), QPointF(x, y + h));
        }
        if (bottom.isValid()) {
            painter->setPen(bottom);
            painter->drawLine(QPointF(x, y + h), QPointF(x + w, y + h));
        }
        if (top.isValid()) {
            painter->setPen(top);
            painter->drawLine(QPointF(x, y), QPointF(x + w, y));
        }
        if (right.isValid()) {
            painter->setPen(right);
            painter->drawLine(QPointF(x + w, y), QPointF(x + w, y + h));
        }
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        painter->drawRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
        if (allSidesEqual(color)) {
            painter->setPen(outlinePen(color.component(0x400), 0.25));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
        }
    }
    painter->restore();
}

// Sizes the badge from the text plus padding, places it in the area and returns its rectangle
// rounded to whole pixels. The full rectangle is returned even when progress has clipped the
// painting. Without a left or centre flag it goes to the right, and without a top or centre flag
// to the bottom.
QRect paintBadge(const PaletteColor &color, QPainter *painter, const QString &text, const QFont &font,
                 const QRect &area, int alignment, int horizontalPadding, int verticalPadding, int radius,
                 double progress, int minimumWidth)
{
    const QFontMetricsF metrics(font);
    qreal width = metrics.horizontalAdvance(text) + 2 * horizontalPadding;
    const qreal height = metrics.height() + 1 + 2 * verticalPadding;
    if (width < minimumWidth)
        width = minimumWidth;
    qreal x;
    if (alignment & Qt::AlignLeft)
        x = area.left();
    else if (alignment & Qt::AlignHCenter)
        x = area.left() + (area.width() - width) / 2;
    else
        x = area.right() + 1 - width;
    qreal y;
    if (alignment & Qt::AlignTop)
        y = area.top();
    else if (alignment & Qt::AlignVCenter)
        y = area.top() + (area.height() - height) / 2;
    else
        y = area.bottom() + 1 - height;
    const QRectF badge(x, y, width, height);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // A progress from 0 to 1 shows only that share from the left, text included: 0.5 of a badge 40
    // wide paints 20 pixels. A value outside the range paints it whole. The clip replaces the
    // caller's own until restore.
    if (progress >= 0.0 && progress <= 1.0)
        painter->setClipRect(QRect(int(x), int(y), int(progress * width), int(height)), Qt::ReplaceClip);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color.brush(badge.topLeft(), badge.bottomLeft()));
    painter->drawRoundedRect(badge, radius, radius, Qt::AbsoluteSize);
    if (allSidesEqual(color)) {
        painter->setPen(outlinePen(color.component(0x400), 0.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(badge, radius, radius, Qt::AbsoluteSize);
    }
    painter->setFont(font);
    painter->setPen(color.textColor());
    painter->drawText(badge, Qt::AlignCenter, text);
    painter->restore();
    auto round = [](qreal value) { return int(std::floor(value + 0.5)); };
    return QRect(round(x), round(y), round(width), round(height));
}

void paintItemSelection(const Q3ListViewItem *item, QPainter *painter, const QPalette &palette, const QRect &rect)
{
    if (styleSheetActive) {
        painter->fillRect(rect, palette.brush(QPalette::Highlight));
        return;
    }
    // A null item, or one without a list view, is painted as unfocused.
    const bool focused = item && item->listView() && item->listView()->hasFocus();
    const PaletteColor color(focused ? 40 : 41);
    painter->save();
    painter->setClipRect(rect);
    paintGradientBackground(color, painter, QRectF(rect), true, 0);
    painter->restore();
}

void paintCurrentHeadingBackground(QPainter *painter, const QRect &rect)
{
    PaletteColor color;
    color.setStop(0.0f, QColor(249, 247, 159));
    color.setStop(1.0f, QColor(241, 193, 95));
    painter->save();
    painter->setClipRect(rect);
    paintGradientBackground(color, painter, QRectF(rect), true, 0);
    painter->restore();
    // The edge lines come after the gradient so that they stay visible on top of it. They are also
    // outside the save and restore pair, so the painter is left with a white pen and no brush.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QColor(242, 149, 54));
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->setPen(Qt::white);
    painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
}

// The lines stop one pixel short of each corner, which rounds the frame slightly: with x 0 and
// width 10 the top line runs from 1 to 8. The painter keeps the grey pen afterwards.
void drawMeterFrame(QPainter *painter, int x, int y, int width, int height)
{
    painter->setPen(QColor(163, 163, 163));
    painter->drawLine(x + 1, y, x + width - 2, y);
    painter->drawLine(x + 1, y + height - 1, x + width - 2, y + height - 1);
    painter->drawLine(x, y + 1, x, y + height - 2);
    painter->drawLine(x + width - 1, y + 1, x + width - 1, y + height - 2);
}

// Only exact red, green and blue have their own palette entries; every other colour, grey
// included, is painted with entry 57.
void paintMeterBar(QPainter *painter, const QRect &rect, const QColor &color)
{
    int entry = 57;
    if (color == QColor(Qt::red))
        entry = 55;
    else if (color == QColor(Qt::green))
        entry = 54;
    else if (color == QColor(Qt::blue))
        entry = 56;
    // An empty bar is skipped, which the meters rely on: at full progress the grey remainder ends
    // one pixel before it starts.
    if (rect.right() >= rect.left())
        paintGradientBackground(PaletteColor(entry), painter, QRectF(rect), true, 0);
}

void paintProgressMeter(QPainter *painter, int x, int y, int width, int height, int total, int progress)
{
    const int inner = width - 2;
    drawMeterFrame(painter, x, y, width, height);
    if (total <= 0 || progress <= 0) {
        paintMeterBar(painter, QRect(QPoint(x + 1, y + 1), QPoint(x + width - 2, y + height - 2)), Qt::gray);
        return;
    }
    // Rounding up makes the smallest progress show at least one pixel. With width 102, total 3 and
    // progress 1, done is 34 of 100 inner pixels. It is not capped, so progress must not exceed
    // total.
    const int done = int(std::ceil(double(progress) / double(total) * inner));
    paintMeterBar(painter, QRect(QPoint(x + 1 + done, y + 1), QPoint(x + width - 2, y + height - 2)), Qt::gray);
    paintMeterBar(painter, QRect(QPoint(x + 1, y + 1), QPoint(x + done, y + height - 2)), Qt::blue);
}

void paintSegmentMeter(QPainter *painter, int x, int y, int width, int height, int total,
                       const QList<MeterSegment> &segments)
{
    const int inner = width - 2;
    drawMeterFrame(painter, x, y, width, height);
    paintMeterBar(painter, QRect(QPoint(x + 1, y + 1), QPoint(x + width - 2, y + height - 2)), Qt::gray);
    if (total == 0)
        return;
    for (const MeterSegment &segment : segments) {
        // The start is rounded down and the length up, so neighbours leave no gap. With 100 inner
        // pixels and total 3, a segment at 0 of length 1 covers offsets 0 to 33 and the next one
        // starts at 33, painting over the shared pixel.
        const int s = int(std::floor(inner * (double(segment.start) / double(total))));
        const int n = int(std::ceil(inner * (double(segment.length) / double(total))));
        const int left = x + 1 + s;
        int right = left + n - 1;
        // This takes back a single pixel and is no general limit, so segments should lie within
        // the total.
        if (s + n > inner)
            --right;
        paintMeterBar(painter, QRect(QPoint(left, y + 1), QPoint(right, y + height - 2)), segment.color);
    }
}

namespace {
// Shortens the text to at most the given length without splitting a surrogate pair.
void truncateAtCharacter(QString &text, qsizetype length)
{
    // The character at this position is the first one cut off; if it is the second half of a pair,
    // the first half has to go too. A lone pair cut to length 1 therefore becomes empty.
    if (length > 0 && length < text.size() && text.at(length).isLowSurrogate())
        --length;
    text.truncate(length);
}
} // namespace

// The value is passed as the total against which the segments are scaled, not as an amount to
// fill.
void paintMeter(QPainter *painter, int x, int y, int width, int height, int value, const QList<MeterSegment> &segments)
{
    paintSegmentMeter(painter, x, y, width, height, value, segments);
}

// Returns the text unchanged if it fits, and an empty string for a width below 1. Otherwise it
// shortens in steps: halving, then single characters, then the dots themselves.
QString elidedText(const QString &text, const QFontMetrics &metrics, int width)
{
    if (width < 1)
        return QString();
    if (width >= metrics.horizontalAdvance(text))
        return text;
    QString result = text;
    auto characters = [](const QString &value) {
        qsizetype count = 0;
        for (qsizetype i = 0; i < value.size(); ++i)
            if (!value.at(i).isLowSurrogate())
                ++count;
        return count;
    };
    auto chopCharacter = [](QString &value) { truncateAtCharacter(value, value.size() - 1); };
    // Halving goes on while even the half is too wide, which saves measuring long texts one
    // character at a time. If each character is 10 wide and the width is 50, 40 characters drop to
    // 20 and then 10; the loop below goes on to 2, which with the dots fills 50.
    while (characters(result) > 1) {
        QString half = result;
        truncateAtCharacter(half, result.size() / 2);
        if (half.isEmpty() || metrics.horizontalAdvance(half) <= width)
            break;
        result = half;
    }
    const QString dots = QStringLiteral("...");
    while (characters(result) > 1 && metrics.horizontalAdvance(result + dots) > width)
        chopCharacter(result);
    result += dots;
    // In very narrow spaces the dots are cut as well, but two characters are kept even if they do
    // not fit.
    while (characters(result) > 2 && metrics.horizontalAdvance(result) > width)
        chopCharacter(result);
    return result;
}

void setDisabledIconColor(const QColor &color)
{
    g_disabledIconMode = 1;
    // rgb() drops the alpha of the colour, so a translucent tint is stored as opaque.
    g_disabledIconTint = color.rgb();
}

void setDisabledIconOpacity(double opacity)
{
    g_disabledIconMode = 2;
    g_disabledIconFade = opacity;
}

int disabledIconMode()
{
    return g_disabledIconMode;
}

QRgb disabledIconTint()
{
    return g_disabledIconTint;
}

double disabledIconFade()
{
    return g_disabledIconFade;
}

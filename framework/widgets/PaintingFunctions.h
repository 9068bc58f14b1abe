#pragma once

#include <QColor>
#include <QList>
#include <QString>

class PaletteColor;
class Q3ListViewItem;
class QFont;
class QFontMetrics;
class QPainter;
class QPalette;
class QRect;
class QRectF;

// One coloured part of a segment meter, in the caller's units.
struct MeterSegment {
    quint32 start = 0;
    quint32 length = 0;
    QColor color;
};

// Set by the start-up once a theme's style sheet is applied; selections and links then take
// their colours from the palette.
extern bool styleSheetActive;

void paintGradientBackground(const PaletteColor &color, QPainter *painter, const QRectF &rect, bool vertical,
                             int radius);
QRect paintBadge(const PaletteColor &color, QPainter *painter, const QString &text, const QFont &font,
                 const QRect &area, int alignment, int horizontalPadding, int verticalPadding, int radius,
                 double progress, int minimumWidth);
void paintItemSelection(const Q3ListViewItem *item, QPainter *painter, const QPalette &palette, const QRect &rect);
void paintCurrentHeadingBackground(QPainter *painter, const QRect &rect);
void drawMeterFrame(QPainter *painter, int x, int y, int width, int height);
void paintMeterBar(QPainter *painter, const QRect &rect, const QColor &color);
void paintProgressMeter(QPainter *painter, int x, int y, int width, int height, int total, int progress);
void paintSegmentMeter(QPainter *painter, int x, int y, int width, int height, int total,
                       const QList<MeterSegment> &segments);
// The meter bar of a memory row: the segments over the value in the given box.
void paintMeter(QPainter *painter, int x, int y, int width, int height, int value,
                const QList<MeterSegment> &segments);
// The text cut with "..." to fit the width.
QString elidedText(const QString &text, const QFontMetrics &metrics, int width);

// The disabled form of icons: 0 the style's own, 1 tinted, 2 faded. The last setter wins.
void setDisabledIconColor(const QColor &color);
void setDisabledIconOpacity(double opacity);
int disabledIconMode();
QRgb disabledIconTint();
double disabledIconFade();

/*
 * Paints the calculator stack as lines of text over a gradient, with badges for mode and word
 * width. The setters store their value and request a repaint; paintEvent() then asks cellRects()
 * for the lines that fit and cellText() for the text of the cell at the same index. Index 0 is the
 * top of the stack and the lowest line.
 */
#include "widgets/CalcpadDisplay.h"

#include "widgets/FontListItem.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"
#include "widgets/PaletteNames.h"

#include <QPainter>

#include <cstring>

CalcpadDisplay::CalcpadDisplay(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(100);
}

void CalcpadDisplay::setWordWidth(int bits)
{
    m_wordWidth = bits;
    update();
}

void CalcpadDisplay::setMode(int mode)
{
    m_mode = mode;
    update();
}

void CalcpadDisplay::setStack(const QList<qint64> &cells)
{
    m_stack = cells;
    update();
}

QString CalcpadDisplay::modeText() const
{
    switch (m_mode) {
    case Float: return QStringLiteral("FLT");
    case Binary: return QStringLiteral("BIN");
    case Decimal: return QStringLiteral("DEC");
    default: return QStringLiteral("HEX");
    }
}

QString CalcpadDisplay::cellText(qint64 cell) const
{
    if (m_mode == Float && m_wordWidth == 32) {
        // Takes the low 32 bits as a float: cell 0x3F800000 reads 1. Copying the bytes avoids a
        // pointer cast that would break the aliasing rules.
        const quint32 bits = quint32(quint64(cell) & 0xFFFFFFFFu);
        float number = 0;
        std::memcpy(&number, &bits, sizeof number);
        return QString::number(double(number), 'g', 7);
    }
    if (m_mode == Float && m_wordWidth == 64) {
        double number = 0;
        std::memcpy(&number, &cell, sizeof number);
        return QString::number(number, 'g', 13);
    }
    // Floating constants of other widths are refused by the pad; decimal is the safe reading.
    const int base = m_mode == Binary || m_mode == Hexadecimal ? m_mode : 10;
    // The mode values double as number bases, so cell 255 reads ff in Hexadecimal and 11111111 in
    // Binary.
    return QString::number(cell, base);
}

void CalcpadDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGradientBackground(PaletteColor(817), &painter, QRectF(rect()), true, 0);
    const QPixmap modeBadge = badgePixmap(PaletteColor(50), modeText(), font(), 5, 0, 7);
    painter.drawPixmap(10, 5, modeBadge);
    const QPixmap widthBadge = badgePixmap(PaletteColor(50), QString::number(m_wordWidth), font(), 5, 0, 7);
    painter.drawPixmap(modeBadge.width() + 15, 5, widthBadge);

    const QFont digits = fixedPitchFont(15);
    painter.setFont(digits);
    painter.setPen(QColor(26, 75, 104));
    // At most one rectangle per stack entry comes back, which keeps at(i) in range.
    const QList<QRect> rects = cellRects(size(), QFontMetrics(digits).height(), int(m_stack.size()));
    for (int i = 0; i < rects.size(); ++i)
        painter.drawText(rects.at(i), Qt::AlignRight | Qt::AlignVCenter, cellText(m_stack.at(i)));
}

QList<QRect> CalcpadDisplay::cellRects(const QSize &size, int lineHeight, int cells)
{
    QList<QRect> rects;
    if (lineHeight <= 0)
        return rects;
    const int h = size.height();
    const int shown = std::min(h / lineHeight, cells);
    // With height 100 and lines of 18, five fit and 10 pixels are spare: y starts at 100 - 5 - 18
    // = 77 and climbs to 5.
    int y = h - (h % lineHeight) / 2 - lineHeight;
    for (int i = 0; i < shown; ++i) {
        rects << QRect(QPoint(0, y), QPoint(size.width() - 11, y + lineHeight - 1));
        y -= lineHeight;
    }
    return rects;
}

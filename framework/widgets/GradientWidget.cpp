/*
 * Paints gradient backgrounds for a whole widget, for a clipped rectangle and for a framed label,
 * all through paintGradientBackground() with the same last two arguments.
 */
#include "widgets/GradientWidget.h"

#include "widgets/PaintingFunctions.h"

#include <QPainter>

GradientWidget::GradientWidget(QWidget *parent)
    : QWidget(parent)
{
}

void GradientWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGradientBackground(m_color, &painter, QRectF(0, 0, width(), height()), true, 0);
}

void paintGradientRect(const PaletteColor &color, QPainter *painter, const QRect &rect)
{
    painter->save();
    // The rectangle replaces the painter's current clip instead of narrowing it; the surrounding
    // save and restore bring the caller's clip back.
    painter->setClipRect(rect, Qt::ReplaceClip);
    paintGradientBackground(color, painter, QRectF(rect), true, 0);
    painter->restore();
}

// Unlike paintGradientRect(), this does not save the painter, so the caller gets it back with the
// pen and brush set here.
void paintGradientLabel(QPainter *painter, const QRect &rect, const PaletteColor &color, const QColor &frameColor,
                        const QColor &textColor, const QString &text)
{
    paintGradientBackground(color, painter, QRectF(rect), true, 0);
    if (frameColor.isValid()) {
        painter->setPen(frameColor);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect);
    }
    if (textColor.isValid()) {
        painter->setPen(textColor);
        painter->drawText(rect, Qt::AlignCenter, text);
    }
}

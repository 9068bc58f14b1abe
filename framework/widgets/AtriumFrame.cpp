/*
 * Draws a thin outline in a chosen colour, or one horizontal line when the frame style is a plain
 * HLine, and keeps an optional size grip in the bottom-right corner. The grip is placed once when
 * it is added and again on each resize.
 */
#include "widgets/AtriumFrame.h"

#include <QPainter>
#include <QSizeGrip>

AtriumFrame::AtriumFrame(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3Frame(parent, name, flags)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

void AtriumFrame::setFrameColor(const QColor &color)
{
    m_frameColor = color;
    update();
}

void AtriumFrame::addSizeGrip()
{
    // A second call keeps the existing grip, so a frame has at most one.
    if (m_sizeGrip)
        return;
    m_sizeGrip = new QSizeGrip(this);
    m_sizeGrip->resize(m_sizeGrip->sizeHint());
    m_sizeGrip->move(width() - m_sizeGrip->width(), height() - m_sizeGrip->height());
    m_sizeGrip->raise();
    m_sizeGrip->show();
}

QWidget *AtriumFrame::sizeGrip() const
{
    return m_sizeGrip;
}

void AtriumFrame::resizeEvent(QResizeEvent *)
{
    if (m_sizeGrip)
        m_sizeGrip->move(width() - m_sizeGrip->width(), height() - m_sizeGrip->height());
}

void AtriumFrame::drawFrame(QPainter *painter)
{
    const int style = frameStyle();
    // Until a valid colour is set, the palette's Mid colour is used.
    const QColor color = m_frameColor.isValid() ? m_frameColor : palette().color(QPalette::Mid);
    if (style == (QFrame::HLine | QFrame::Plain)) {
        const QRect rect = frameRect();
        const int y = (rect.bottom() - rect.top() + 1) / 2;
        const QPen saved = painter->pen();
        painter->setPen(color);
        painter->drawLine(rect.left(), y, rect.right() + 1, y);
        painter->setPen(saved);
    } else if (style != 0) {
        painter->setPen(color);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's size: for a 100 by 50 widget
        // this 99 by 49 rectangle puts its far edges on pixels 99 and 49, the last ones.
        painter->drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
    }
}

/*
 * Draws a thin divider whose size across the line is fixed at the thickness, while the surrounding
 * layout decides its length.
 */
#include "widgets/WidgetSeparator.h"

#include <QPainter>

WidgetSeparator::WidgetSeparator(QWidget *parent, int orientation)
    : WidgetSeparator(3, parent, orientation)
{
}

WidgetSeparator::WidgetSeparator(int thickness, QWidget *parent, int orientation)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_thickness(thickness)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(thickness);
    else
        setFixedWidth(thickness);
}

QSize WidgetSeparator::sizeHint() const
{
    // The 0 asks for no length of its own: thickness 3 gives 0 x 3 when horizontal and 3 x 0 when
    // vertical.
    return m_orientation == Qt::Horizontal ? QSize(0, m_thickness) : QSize(m_thickness, 0);
}

QSize WidgetSeparator::minimumSizeHint() const
{
    return sizeHint();
}

void WidgetSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(QColor(204, 204, 204));
    // At the default thickness, 3 / 2 gives row 1, the middle of rows 0 to 2.
    if (m_orientation == Qt::Horizontal)
        painter.drawLine(0, height() / 2, width(), height() / 2);
    else
        painter.drawLine(1, 1, 1, height() - 1);
}

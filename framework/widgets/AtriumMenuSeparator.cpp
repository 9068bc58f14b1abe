/*
 * Draws a thin menu line in palette colours, with an orientation code that fixes its thickness and
 * lets it stretch the other way.
 */
#include "widgets/AtriumMenuSeparator.h"

#include <QBoxLayout>
#include <QPainter>

AtriumMenuSeparator::AtriumMenuSeparator(QWidget *parent, int orientation)
    : QWidget(parent)
    , m_orientation(orientation)
{
    if (orientation == 2)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Qt no longer clears the background, so paintEvent() must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

QSize AtriumMenuSeparator::sizeHint() const
{
    return m_orientation == 1 ? QSize(0, 3) : QSize(3, 0);
}

void AtriumMenuSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    // At the hinted height of 3 the line falls on y = 1, between two background rows.
    if (m_orientation == 1)
        painter.drawLine(0, height() / 2, width(), height() / 2);
    else
        painter.drawLine(1, 1, 1, height() - 1);
}

void addSeparatorToLayout(QWidget *content, QBoxLayout *layout)
{
    layout->addWidget(new AtriumMenuSeparator(content, 1), 0);
}

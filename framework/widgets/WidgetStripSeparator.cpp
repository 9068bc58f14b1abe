/*
 * Borrows the current style's tool-bar separator, using the same style option for measuring and
 * painting so that both agree.
 */
#include "widgets/WidgetStripSeparator.h"

#include <QPainter>
#include <QStyleOption>

WidgetStripSeparator::WidgetStripSeparator(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // A disabled divider takes no mouse or keyboard input.
    setEnabled(false);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

void WidgetStripSeparator::initOption(QStyleOption *option) const
{
    option->initFrom(this);
    // This state describes the bar, not the line: a horizontal bar has upright dividers.
    option->state |= QStyle::State_Horizontal;
}

QSize WidgetStripSeparator::sizeHint() const
{
    QStyleOption option;
    initOption(&option);
    const int extent = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &option, this);
    return QSize(extent, extent);
}

void WidgetStripSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    initOption(&option);
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
}

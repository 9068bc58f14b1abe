/*
 * Arranges small widgets in left-aligned rows stacked inside one outer vertical layout. The add
 * methods work on the row m_row points at, so addRow decides where later items land. clear empties
 * the rows but keeps their layouts, and m_row stays usable afterwards.
 */
#include "widgets/WidgetStrip.h"

#include "widgets/WidgetStripSeparator.h"

#include <QBoxLayout>

WidgetStrip::WidgetStrip(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AtriumFrame(parent, name, flags)
{
    setFrameStyle(0);
    m_outer = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    // Ties the strip's minimum size to its contents, so it cannot be squeezed smaller than its
    // rows need.
    m_outer->setSizeConstraint(QLayout::SetMinimumSize);
    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->setAlignment(Qt::AlignLeft);
    m_outer->addLayout(m_row);
}

void WidgetStrip::setMargin(int margin)
{
    m_outer->setContentsMargins(margin, margin, margin, margin);
}

void WidgetStrip::addWidget(QWidget *widget, int stretch, Qt::Alignment alignment)
{
    m_row->addWidget(widget, stretch, alignment);
}

void WidgetStrip::addSeparator()
{
    m_row->addWidget(new WidgetStripSeparator(this), 0);
}

void WidgetStrip::addSpacing(int size)
{
    m_row->addSpacing(size);
}

void WidgetStrip::addStretch(int stretch)
{
    m_row->addStretch(stretch);
}

void WidgetStrip::addLayout(QLayout *layout)
{
    m_row->addLayout(layout, 0);
}

void WidgetStrip::addItem(QLayoutItem *item)
{
    m_row->addItem(item);
}

void WidgetStrip::addRow()
{
    // Replacing the pointer loses nothing, because m_outer still owns the earlier row.
    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->setAlignment(Qt::AlignLeft);
    m_outer->addLayout(m_row);
}

void WidgetStrip::clear()
{
    for (int index = 0; index < m_outer->count(); ++index) {
        QLayout *row = m_outer->itemAt(index)->layout();
        if (!row)
            continue;
        // takeAt(0) moves the rest up and returns null once the row is empty. An item does not own
        // its widget, so both are deleted, the widget first because it is reached through the
        // item.
        while (QLayoutItem *item = row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
}

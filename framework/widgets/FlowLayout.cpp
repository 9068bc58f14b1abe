/*
 * Places items in rows from left to right and starts a new row when the next item would not fit.
 * doLayout does the arithmetic both for heightForWidth, which only measures, and for setGeometry,
 * which also positions, so the two agree on the row breaks. The layout owns its items from addItem
 * until takeAt hands them out or the destructor deletes them.
 */
#include "widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int margin, int spacing, const char *name)
    : QLayout(parent)
{
    setContentsMargins(margin, margin, margin, margin);
    init(spacing, name);
}

FlowLayout::FlowLayout(QLayout *parentLayout, int spacing, const char *name)
{
    init(spacing, name);
    if (parentLayout)
        parentLayout->addItem(this);
}

FlowLayout::FlowLayout(int spacing, const char *name)
{
    init(spacing, name);
}

FlowLayout::~FlowLayout()
{
    qDeleteAll(m_items);
}

void FlowLayout::init(int spacing, const char *name)
{
    // A negative spacing leaves QLayout's own default in force.
    if (spacing >= 0)
        setSpacing(spacing);
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    if (width == m_cachedWidth)
        return m_cachedHeight;
    m_cachedHeight = doLayout(QRect(0, 0, width, 0), true);
    m_cachedWidth = width;
    return m_cachedHeight;
}

QSize FlowLayout::minimumSize() const
{
    // Rows can break down to one item each, so the largest item sets the bound; the height of all
    // rows together comes from heightForWidth.
    QSize size(0, 0);
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect &rect, bool measureOnly) const
{
    // With a width of 100, a gap of 5 and three items of 40 by 20, the first two end at 40 and 85.
    // The third would end at 130, past the right edge of 99, so it moves to y = 25 and the height
    // becomes 45.
    const int gap = spacing();
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + gap;
        // An item wider than the rectangle stays on its row when it is the row's first.
        if (nextX - gap > rect.right() && rowHeight > 0) {
            x = rect.x();
            y = y + rowHeight + gap;
            nextX = x + hint.width() + gap;
            rowHeight = 0;
        }
        if (!measureOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y();
}

QLayoutItem *FlowLayout::findItem(const QWidget *widget) const
{
    for (QLayoutItem *item : m_items)
        if (item->widget() == widget)
            return item;
    return nullptr;
}

void FlowLayout::moveItem(QLayoutItem *item, QLayoutItem *target)
{
    if (!item || !target)
        return;
    // The index is read before the removal, so the item takes the slot the target had: in A B C D,
    // moving A to C gives B C A D, and moving D to B gives A D B C.
    const int index = int(m_items.indexOf(target));
    if (index < 0)
        return;
    m_items.removeAll(item);
    m_items.insert(std::min(index, int(m_items.size())), item);
    invalidate();
}

void FlowLayout::moveWidget(const QWidget *widget, const QWidget *target)
{
    // A widget that is not in this layout yields a null item, and moveItem then changes nothing.
    moveItem(findItem(widget), findItem(target));
}

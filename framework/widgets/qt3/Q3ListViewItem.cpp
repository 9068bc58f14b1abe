/*
 * Keeps one row's texts, pictures, state flags and children, and tells the view when something has
 * to be laid out or painted again. Sorting is lazy: attaching, inserting or changing a text only
 * marks the child list concerned as dirty, and firstChild() or nextSibling() sorts it on the next
 * walk if the view has a sort column. A row without a view still holds its data and children, but
 * measuring, focus painting and renaming do nothing. A parent deletes its children with itself,
 * except those handed out by takeItem() before.
 */
#include "widgets/qt3/Q3ListViewItem.h"

#include "widgets/qt3/Q3ListView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

// Leaves the row with neither view nor parent. It is private, so outside this class only the view,
// as a friend, can create such a row.
Q3ListViewItem::Q3ListViewItem() = default;

Q3ListViewItem::Q3ListViewItem(Q3ListView *parent)
{
    attach(parent, nullptr, nullptr);
}

Q3ListViewItem::Q3ListViewItem(Q3ListView *parent, Q3ListViewItem *after)
{
    attach(parent, nullptr, after);
}

Q3ListViewItem::Q3ListViewItem(Q3ListView *parent, Q3ListViewItem *after, const QString &text0, const QString &text1,
                               const QString &text2, const QString &text3, const QString &text4, const QString &text5,
                               const QString &text6, const QString &text7)
{
    const QString texts[] = {text0, text1, text2, text3, text4, text5, text6, text7};
    // The texts go in before attach(), so the row is complete when it joins its siblings and no
    // update is requested for each text.
    setTexts(texts, 8);
    attach(parent, nullptr, after);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem *parent)
{
    // A null parent gives a detached row: it has no view, and no other row will delete it.
    attach(parent ? parent->m_listView : nullptr, parent, nullptr);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
{
    attach(parent ? parent->m_listView : nullptr, parent, after);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &text0,
                               const QString &text1, const QString &text2, const QString &text3, const QString &text4,
                               const QString &text5, const QString &text6, const QString &text7)
{
    const QString texts[] = {text0, text1, text2, text3, text4, text5, text6, text7};
    setTexts(texts, 8);
    attach(parent ? parent->m_listView : nullptr, parent, after);
}

void Q3ListViewItem::setTexts(const QString *texts, int count)
{
    // A null string is an argument left out and stores nothing, while an empty but non-null one is
    // stored.
    for (int i = 0; i < count; ++i)
        if (!texts[i].isNull())
            m_texts.insert(i, texts[i]);
}

// Links the row under its parent, or under the view's hidden root when only a view is given. With
// siblings A and B, a null predecessor gives new, A, B and predecessor A gives A, new, B; a
// predecessor that is not among the siblings puts the row last. If the view has a sort column, the
// next walk sorts the list, and this position then only decides between rows that compare equal.
void Q3ListViewItem::attach(Q3ListView *view, Q3ListViewItem *parent, Q3ListViewItem *after)
{
    if (!parent && view)
        parent = view->m_root.get();
    m_listView = view;
    m_parent = parent;
    if (!parent)
        return;
    auto &siblings = parent->m_children;
    auto position = siblings.begin();
    if (after) {
        const auto found = std::find(siblings.begin(), siblings.end(), after);
        position = found == siblings.end() ? siblings.end() : found + 1;
    }
    siblings.insert(position, this);
    parent->m_sortDirty = true;
    if (view)
        view->triggerUpdate();
}

Q3ListViewItem::~Q3ListViewItem()
{
    // The view has to drop its pointers to this row while the row is still whole and linked.
    if (m_listView)
        m_listView->itemDeleted(this);
    if (m_parent) {
        auto &siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_parent = nullptr;
    }
    std::vector<Q3ListViewItem *> children;
    // The list is emptied first and each child loses its parent pointer before deletion, so that
    // the child's destructor does not search and erase from a list that is being walked. Each
    // child still has its view and announces its own deletion.
    children.swap(m_children);
    for (Q3ListViewItem *child : children) {
        child->m_parent = nullptr;
        delete child;
    }
    if (m_listView)
        m_listView->triggerUpdate();
}

QString Q3ListViewItem::text(int column) const
{
    return m_texts.value(column);
}

void Q3ListViewItem::setText(int column, const QString &text)
{
    // Compares with the stored text, not with text(), which a subclass may override. An empty text
    // on a column that has none counts as equal and changes nothing.
    if (column < 0 || m_texts.value(column) == text)
        return;
    m_texts.insert(column, text);
    // The text may be a sort key, so the siblings are sorted again on the next walk. A loop that
    // changes texts while calling nextSibling() can therefore see the order shift under it.
    if (m_parent)
        m_parent->m_sortDirty = true;
    widthChanged(column);
    repaint();
}

const QPixmap *Q3ListViewItem::pixmap(int column) const
{
    const auto found = m_pixmaps.constFind(column);
    return found == m_pixmaps.constEnd() ? nullptr : &found.value();
}

void Q3ListViewItem::setPixmap(int column, const QPixmap &pixmap)
{
    if (column < 0)
        return;
    if (pixmap.isNull())
        m_pixmaps.remove(column);
    else
        m_pixmaps.insert(column, pixmap);
    // The height depends on the tallest picture, so the row must be measured again; setText()
    // skips this because setup() uses the font height and not the text.
    m_configured = false;
    widthChanged(column);
    if (m_listView)
        m_listView->triggerUpdate();
}

QString Q3ListViewItem::key(int column, bool) const
{
    return text(column);
}

int Q3ListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    return key(column, ascending).localeAwareCompare(other->key(column, ascending));
}

// An override of compare() should give the ascending order whatever its flag says, because the
// reversal below already makes the order descending. Rows with equal keys are reversed too: b, a1,
// a2 becomes a1, a2, b ascending and b, a2, a1 descending.
void Q3ListViewItem::sortChildItems(int column, bool ascending)
{
    std::stable_sort(m_children.begin(), m_children.end(), [column, ascending](Q3ListViewItem *a, Q3ListViewItem *b) {
        return a->compare(b, column, ascending) < 0;
    });
    // The descending order is the ascending one reversed, groups included.
    if (!ascending)
        std::reverse(m_children.begin(), m_children.end());
    m_sortDirty = false;
    if (m_listView)
        m_listView->triggerUpdate();
}

void Q3ListViewItem::setOpen(bool open)
{
    if (open == m_open)
        return;
    // The flag changes before the signal goes out, so a slot that asks isOpen() gets the new
    // state.
    m_open = open;
    if (m_listView) {
        m_listView->triggerUpdate();
        if (open)
            emit m_listView->expanded(this);
        else
            emit m_listView->collapsed(this);
    }
}

void Q3ListViewItem::setSelected(bool selected)
{
    // Asking to select a disabled or unselectable row leaves it unselected. Nothing is repainted
    // or signalled here; that is up to the caller.
    m_selected = selected && m_selectable && m_enabled;
}

void Q3ListViewItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    repaint();
}

void Q3ListViewItem::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    if (m_listView)
        m_listView->triggerUpdate();
}

// The height is the larger of font height and tallest picture, plus the margin twice, rounded up
// to an even number. A font height of 15 with margin 1 gives 17 and so 18; a picture 20 high gives
// 22.
void Q3ListViewItem::setup()
{
    if (!m_listView)
        return;
    const QFontMetrics metrics(m_listView->font());
    int h = metrics.height();
    for (const QPixmap &picture : m_pixmaps)
        h = std::max(h, picture.height());
    h += 2 * m_listView->itemMargin();
    h = std::max(h, 0);
    if (h % 2 > 0)
        ++h;
    setHeight(h);
}

void Q3ListViewItem::invalidateHeight()
{
    m_configured = false;
    if (m_listView)
        m_listView->triggerUpdate();
}

void Q3ListViewItem::setHeight(int height)
{
    if (m_height == height)
        return;
    m_height = height;
    if (m_listView)
        m_listView->triggerUpdate();
}

int Q3ListViewItem::width(const QFontMetrics &metrics, const Q3ListView *listView, int column) const
{
    const int margin = listView ? listView->itemMargin() : 1;
    // Mirrors the layout in paintCell(), with 2 pixels to spare. A text 40 wide with margin 1
    // needs 44, and a picture 16 wide makes it 61; paintCell() then starts the text at 18 and
    // leaves it 61 - 18 - 1 = 42 pixels.
    int w = metrics.horizontalAdvance(text(column)) + 2 * margin + 2;
    if (const QPixmap *picture = pixmap(column))
        w += picture->width() + margin;
    return std::max(w, 0);
}

void Q3ListViewItem::widthChanged(int) const
{
    if (m_listView) {
        m_listView->m_widthDirty = true;
        m_listView->viewport()->update();
    }
}

void Q3ListViewItem::repaint() const
{
    if (m_listView)
        m_listView->repaintItem(this);
}

void Q3ListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment)
{
    const Q3ListView *view = m_listView;
    // A selected row highlights just its first column unless the view shows focus across all
    // columns.
    const bool highlighted = m_selected && (column == 0 || (view && view->allColumnsShowFocus()));
    painter->fillRect(0, 0, width, m_height, palette.brush(highlighted ? QPalette::Highlight : QPalette::Base));
    const int margin = view ? view->itemMargin() : 1;
    int x = margin;
    if (const QPixmap *picture = pixmap(column)) {
        painter->drawPixmap(x, (m_height - picture->height()) / 2, *picture);
        x += picture->width() + margin;
    }
    painter->setPen(palette.color(highlighted ? QPalette::HighlightedText
                                              : (m_enabled ? QPalette::Text : QPalette::PlaceholderText)));
    painter->drawText(QRect(x, 0, width - x - margin, m_height), alignment | Qt::AlignVCenter, text(column));
}

void Q3ListViewItem::paintFocus(QPainter *painter, const QPalette &palette, const QRect &rect)
{
    if (!m_listView)
        return;
    QStyleOptionFocusRect option;
    option.rect = rect;
    option.palette = palette;
    option.backgroundColor = palette.color(m_selected ? QPalette::Highlight : QPalette::Base);
    m_listView->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, painter, m_listView);
}

Q3ListViewItem *Q3ListViewItem::parent() const
{
    // The hidden root is not a row for callers, so top-level rows report no parent.
    if (!m_parent || (m_listView && m_parent == m_listView->m_root.get()))
        return nullptr;
    return m_parent;
}

Q3ListViewItem *Q3ListViewItem::firstChild() const
{
    // Const for callers, yet it may reorder the children here, so that a walk starts in sorted
    // order.
    if (m_listView && m_sortDirty && m_listView->sortColumn() >= 0)
        const_cast<Q3ListViewItem *>(this)->sortChildItems(m_listView->sortColumn(), m_listView->sortAscending());
    return m_children.empty() ? nullptr : m_children.front();
}

int Q3ListViewItem::indexInParent() const
{
    if (!m_parent)
        return -1;
    const auto &siblings = m_parent->m_children;
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    return found == siblings.end() ? -1 : int(found - siblings.begin());
}

Q3ListViewItem *Q3ListViewItem::nextSibling() const
{
    if (!m_parent)
        return nullptr;
    // Sorting has to come before the index lookup, since it can move this row. The lookup searches
    // the siblings from the start on each call.
    if (m_listView && m_parent->m_sortDirty && m_listView->sortColumn() >= 0)
        m_parent->sortChildItems(m_listView->sortColumn(), m_listView->sortAscending());
    const int position = indexInParent();
    const auto &siblings = m_parent->m_children;
    return position >= 0 && position + 1 < int(siblings.size()) ? siblings[size_t(position) + 1] : nullptr;
}

Q3ListViewItem *Q3ListViewItem::itemAbove() const
{
    if (!m_listView)
        return nullptr;
    // Neighbours come from the view's laid-out rows and not from the tree, so the row above may be
    // a parent or a sibling's descendant.
    const auto &rows = m_listView->visibleRows();
    const auto found = std::find(rows.begin(), rows.end(), this);
    return found == rows.end() || found == rows.begin() ? nullptr : *(found - 1);
}

Q3ListViewItem *Q3ListViewItem::itemBelow() const
{
    if (!m_listView)
        return nullptr;
    const auto &rows = m_listView->visibleRows();
    const auto found = std::find(rows.begin(), rows.end(), this);
    return found == rows.end() || found + 1 == rows.end() ? nullptr : *(found + 1);
}

// Counts the ancestors below the hidden root: a top-level row ends the loop with level at -1 and
// returns 0, its child returns 1.
int Q3ListViewItem::depth() const
{
    int level = -1;
    for (const Q3ListViewItem *item = parent(); item; item = item->parent())
        ++level;
    return level + 1;
}

// The whole subtree must point to the same view, and its heights are measured anew because font
// and margin come from the view.
void Q3ListViewItem::setListViewRecursive(Q3ListView *view)
{
    m_listView = view;
    m_configured = false;
    for (Q3ListViewItem *child : m_children)
        child->setListViewRecursive(view);
}

void Q3ListViewItem::insertItem(Q3ListViewItem *item)
{
    if (!item || item == this)
        return;
    // The old parent lets go first, so the row is never in two child lists and would not be
    // deleted twice.
    if (item->m_parent)
        item->m_parent->takeItem(item);
    item->m_parent = this;
    item->setListViewRecursive(m_listView);
    m_children.insert(m_children.begin(), item);
    m_sortDirty = true;
    if (m_listView)
        m_listView->triggerUpdate();
}

// Unlinks the row and passes its ownership to the caller; the rows below it stay attached to it. A
// row that is not a direct child is ignored.
void Q3ListViewItem::takeItem(Q3ListViewItem *item)
{
    const auto found = std::find(m_children.begin(), m_children.end(), item);
    if (found == m_children.end())
        return;
    // Must run before the unlinking, while the row still has its parent and its view.
    if (m_listView)
        m_listView->itemTaken(item);
    m_children.erase(found);
    item->m_parent = nullptr;
    item->setListViewRecursive(nullptr);
    if (m_listView)
        m_listView->triggerUpdate();
}

void Q3ListViewItem::moveItem(Q3ListViewItem *after)
{
    if (!m_parent || !after || after == this || after->m_parent != m_parent)
        return;
    auto &siblings = m_parent->m_children;
    // Erasing shifts the siblings, so the predecessor is looked up only afterwards. Moving A after
    // C in A, B, C gives B, C and then B, C, A. The list is not marked dirty, so this order holds
    // until a sort is due.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.insert(std::find(siblings.begin(), siblings.end(), after) + 1, this);
    if (m_listView)
        m_listView->triggerUpdate();
}

void Q3ListViewItem::setRenameEnabled(int column, bool enabled)
{
    if (enabled)
        m_renameColumns.insert(column);
    else
        m_renameColumns.erase(column);
}

void Q3ListViewItem::startRename(int column)
{
    if (m_listView && renameEnabled(column))
        m_listView->startRename(this, column);
}

void Q3ListViewItem::okRename(int column)
{
    if (!m_listView || !m_listView->m_renameBox)
        return;
    // Copied before setText() runs, so the signal carries the text as typed even if an override
    // stores something else.
    const QString text = m_listView->m_renameBox->text();
    setText(column, text);
    emit m_listView->itemRenamed(this, column, text);
}

// Does nothing by default; subclasses can override it to react to an abandoned edit.
void Q3ListViewItem::cancelRename(int)
{
}

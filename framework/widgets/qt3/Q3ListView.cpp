/*
 * Shows a tree of items as rows and columns under a header, with sorting, selection, mouse and key
 * handling and in-place renaming. The items hang below a hidden root; layoutRows flattens the
 * open, visible branches into m_rows, with their top offsets in m_rowTops, and hit testing,
 * scrolling, painting and key moves read those arrays. Changes are not laid out at once:
 * triggerUpdate marks layout and widths dirty, and the next reader or paint rebuilds them. Mouse
 * handlers receive contents coordinates, whereas itemAt and itemRect use viewport coordinates.
 */
#include "widgets/qt3/Q3ListView.h"

#include "widgets/qt3/Q3ListViewItem.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOption>

#include <algorithm>

Q3ListView::Q3ListView(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QAbstractScrollArea(parent)
    , m_root(new Q3ListViewItem)
{
    // Empty flags are skipped, so a plain child widget keeps the window type it was created with.
    if (flags)
        setWindowFlags(flags);
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The root has to be open and bound to this view before updateGeometries runs below, because
    // that call already lays out rows starting from it. It parents the top-level items and does
    // not become a row itself.
    m_root->m_listView = this;
    m_root->m_open = true;
    m_headerModel = new QStandardItemModel(0, 0, this);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setModel(m_headerModel);
    m_header->setSectionsClickable(true);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setStretchLastSection(false);
    // A resized section changes the header's total length, from which the horizontal scroll range
    // is computed.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateScrollBars();
        viewport()->update();
    });
    // Clicks have an effect only once a sort column is set. From column 1 ascending, a click on 1
    // gives descending, while a click on 2 gives column 2 ascending.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_sortColumn >= 0)
            setSorting(section, section == m_sortColumn ? !m_sortAscending : true);
    });
    // Makes move events arrive without a held button, which the onItem and onViewport signals
    // depend on.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    updateGeometries();
}

Q3ListView::~Q3ListView()
{
    // The rename ends first, while its item still exists. The top-level items are then moved out
    // of the root, and each is detached from parent and view before it is deleted.
    finishRename(false);
    std::vector<Q3ListViewItem *> items;
    items.swap(m_root->m_children);
    m_current = m_pressed = m_hovered = nullptr;
    for (Q3ListViewItem *item : items) {
        item->m_parent = nullptr;
        item->setListViewRecursive(nullptr);
        delete item;
    }
}

// Appends a column and returns its logical index. A negative width makes it a Maximum column that
// starts at the label's width plus 16 and is widened to fit its cells at a later paint; other
// widths are used as given, in Manual mode. m_widthModes and m_alignments each gain an entry
// because they are indexed by the header model's column numbers.
int Q3ListView::addColumn(const QString &label, int width)
{
    const int column = m_headerModel->columnCount();
    m_headerModel->insertColumn(column);
    m_headerModel->setHeaderData(column, Qt::Horizontal, label);
    m_widthModes.push_back(width < 0 ? Maximum : Manual);
    m_alignments.push_back(Qt::AlignLeft);
    m_header->resizeSection(column, width < 0 ? fontMetrics().horizontalAdvance(label) + 16 : width);
    m_widthDirty = true;
    updateGeometries();
    return column;
}

// Both per-column vectors must lose the same entry as the model, or the columns after it would
// pick up a neighbour's mode and alignment.
void Q3ListView::removeColumn(int column)
{
    if (column < 0 || column >= columns())
        return;
    m_headerModel->removeColumn(column);
    m_widthModes.erase(m_widthModes.begin() + column);
    m_alignments.erase(m_alignments.begin() + column);
    m_widthDirty = true;
    updateGeometries();
    viewport()->update();
}

void Q3ListView::setColumnText(int column, const QString &label)
{
    if (column >= 0 && column < columns())
        m_headerModel->setHeaderData(column, Qt::Horizontal, label);
}

QString Q3ListView::columnText(int column) const
{
    return m_headerModel->headerData(column, Qt::Horizontal).toString();
}

int Q3ListView::columns() const
{
    return m_headerModel->columnCount();
}

int Q3ListView::columnWidth(int column) const
{
    return m_header->sectionSize(column);
}

void Q3ListView::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < columns())
        m_header->resizeSection(column, width);
}

// Sets the dirty flag without asking for a repaint, so a switch to Maximum shows its effect at the
// next paint.
void Q3ListView::setColumnWidthMode(int column, WidthMode mode)
{
    if (column >= 0 && column < int(m_widthModes.size())) {
        m_widthModes[size_t(column)] = mode;
        m_widthDirty = true;
    }
}

// Unknown columns report Manual, the mode that widenColumns leaves alone.
Q3ListView::WidthMode Q3ListView::columnWidthMode(int column) const
{
    return column >= 0 && column < int(m_widthModes.size()) ? m_widthModes[size_t(column)] : Manual;
}

void Q3ListView::setColumnAlignment(int column, int alignment)
{
    if (column >= 0 && column < int(m_alignments.size())) {
        m_alignments[size_t(column)] = alignment;
        viewport()->update();
    }
}

int Q3ListView::columnAlignment(int column) const
{
    return column >= 0 && column < int(m_alignments.size()) ? m_alignments[size_t(column)] : int(Qt::AlignLeft);
}

void Q3ListView::setResizeMode(ResizeMode mode)
{
    m_resizeMode = mode;
    m_header->setStretchLastSection(mode == LastColumn);
    if (mode == AllColumns)
        m_header->setSectionResizeMode(QHeaderView::Stretch);
}

int Q3ListView::sectionPos(int section) const
{
    return m_header->sectionPosition(section);
}

void Q3ListView::adjustHeaderSize(int)
{
    // The header stretches its last section itself; only the geometry needs refreshing.
    updateGeometries();
}

// Stores the order and marks the whole tree for sorting, closed branches included; layoutRows does
// the sorting when it reaches a level. A negative column turns sorting off and leaves the children
// in their present order.
void Q3ListView::setSorting(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        m_header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Every level sorts again before it is next laid out.
    std::vector<Q3ListViewItem *> pending{m_root.get()};
    while (!pending.empty()) {
        Q3ListViewItem *item = pending.back();
        pending.pop_back();
        item->m_sortDirty = true;
        pending.insert(pending.end(), item->m_children.begin(), item->m_children.end());
    }
    triggerUpdate();
}

// Setting the same order again marks each level dirty, so items whose texts have changed since the
// last sort find their new places.
void Q3ListView::sort()
{
    setSorting(m_sortColumn, m_sortAscending);
}

void Q3ListView::setOpen(Q3ListViewItem *item, bool open)
{
    if (item)
        item->setOpen(open);
}

bool Q3ListView::isOpen(const Q3ListViewItem *item) const
{
    return item && item->isOpen();
}

void Q3ListView::setTreeStepSize(int size)
{
    m_treeStepSize = size;
    triggerUpdate();
}

// Clears m_configured throughout the tree, so layoutRows calls setup() again on each row before
// reading its height. changeEvent depends on this side effect: it passes the unchanged margin to
// have the rows measured with the new font.
void Q3ListView::setItemMargin(int margin)
{
    m_itemMargin = margin;
    std::vector<Q3ListViewItem *> pending{m_root.get()};
    while (!pending.empty()) {
        Q3ListViewItem *item = pending.back();
        pending.pop_back();
        item->m_configured = false;
        pending.insert(pending.end(), item->m_children.begin(), item->m_children.end());
    }
    triggerUpdate();
}

void Q3ListView::setRootIsDecorated(bool decorated)
{
    m_rootIsDecorated = decorated;
    triggerUpdate();
}

Q3ListViewItem *Q3ListView::firstChild() const
{
    return m_root->firstChild();
}

// Returns the last laid-out row, which can be a nested item; hidden items and the contents of
// closed branches do not count.
Q3ListViewItem *Q3ListView::lastItem() const
{
    const auto &rows = visibleRows();
    return rows.empty() ? nullptr : rows.back();
}

int Q3ListView::childCount() const
{
    return m_root->childCount();
}

void Q3ListView::insertItem(Q3ListViewItem *item)
{
    m_root->insertItem(item);
}

// Top-level items have the hidden root as their parent, so they take the same path as nested ones.
// An item without a parent is left alone.
void Q3ListView::takeItem(Q3ListViewItem *item)
{
    if (item && item->m_parent)
        item->m_parent->takeItem(item);
}

void Q3ListView::clear()
{
    finishRename(false);
    std::vector<Q3ListViewItem *> items;
    // The root is emptied and the item pointers are reset before the first delete, so code run by
    // an item's destructor finds the tree already without these items.
    items.swap(m_root->m_children);
    m_current = m_pressed = m_hovered = nullptr;
    for (Q3ListViewItem *item : items) {
        item->m_parent = nullptr;
        delete item;
    }
    verticalScrollBar()->setValue(0);
    triggerUpdate();
}

void Q3ListView::itemTaken(Q3ListViewItem *item)
{
    // Pointers into the taken branch must not survive it.
    for (Q3ListViewItem *pointer = m_current; pointer; pointer = pointer->m_parent)
        if (pointer == item) {
            m_current = nullptr;
            break;
        }
    // Climbs from p towards the root, so it is true for the taken item and for anything below it.
    // It uses just the links below the item, and so works whether or not the item's own parent
    // link has been cut.
    auto inside = [item](Q3ListViewItem *p) {
        for (; p; p = p->m_parent)
            if (p == item)
                return true;
        return false;
    };
    if (inside(m_pressed))
        m_pressed = nullptr;
    if (inside(m_hovered))
        m_hovered = nullptr;
    if (inside(m_renameItem))
        finishRename(false);
    triggerUpdate();
}

// Compares addresses only, unlike itemTaken, which covers the whole branch; a pointer to a
// descendant is therefore not cleared by its ancestor's call.
void Q3ListView::itemDeleted(Q3ListViewItem *item)
{
    if (m_renameItem == item)
        finishRename(false);
    if (m_current == item)
        m_current = nullptr;
    if (m_pressed == item)
        m_pressed = nullptr;
    if (m_hovered == item)
        m_hovered = nullptr;
    m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), item), m_rows.end());
    triggerUpdate();
}

// Ignores null and items of another view. In Single mode the selection follows the current item,
// even when that item was current already, and selectionChanged is emitted before currentChanged.
void Q3ListView::setCurrentItem(Q3ListViewItem *item)
{
    if (!item || item->m_listView != this)
        return;
    const bool changed = item != m_current;
    Q3ListViewItem *previous = m_current;
    m_current = item;
    if (m_selectionMode == Single && item->isSelectable())
        setSelected(item, true);
    if (changed) {
        if (previous)
            repaintItem(previous);
        repaintItem(item);
        emit currentChanged(item);
    }
}

// Searches the whole tree, including closed and hidden branches, so the cost grows with the number
// of items. The stack yields the last child first, so with several rows selected the result need
// not be the topmost one.
Q3ListViewItem *Q3ListView::selectedItem() const
{
    std::vector<Q3ListViewItem *> pending{m_root.get()};
    while (!pending.empty()) {
        Q3ListViewItem *item = pending.back();
        pending.pop_back();
        if (item != m_root.get() && item->m_selected)
            return item;
        pending.insert(pending.end(), item->m_children.begin(), item->m_children.end());
    }
    return nullptr;
}

void Q3ListView::setSelected(Q3ListViewItem *item, bool selected)
{
    if (!item || item->m_listView != this || m_selectionMode == NoSelection)
        return;
    // These conditions apply to selecting only; a row that has since been disabled can still be
    // deselected.
    if (selected && (!item->isSelectable() || !item->isEnabled()))
        return;
    if (item->m_selected == selected)
        return;
    // The old row's flag is cleared directly instead of through a nested setSelected call, so
    // swapping the selection emits selectionChanged() once, not twice.
    if (selected && m_selectionMode == Single) {
        if (Q3ListViewItem *other = selectedItem()) {
            other->m_selected = false;
            repaintItem(other);
        }
    }
    item->m_selected = selected;
    repaintItem(item);
    emit selectionChanged();
    if (selected)
        emit selectionChanged(item);
}

void Q3ListView::clearSelection()
{
    // Multi and Extended views hold many selected rows; every one goes.
    while (Q3ListViewItem *item = selectedItem())
        setSelected(item, false);
}

bool Q3ListView::isSelected(const Q3ListViewItem *item) const
{
    return item && item->m_selected;
}

void Q3ListView::triggerUpdate()
{
    // Requests that arrive during layoutRows, for instance from code reached through setup(), are
    // dropped; that pass clears m_layoutDirty at its end anyway.
    if (m_inLayout)
        return;
    m_layoutDirty = true;
    m_widthDirty = true;
    viewport()->update();
    // One scroll-bar update per batch of changes, so bulk insertions stay linear.
    if (!m_scrollUpdatePending) {
        m_scrollUpdatePending = true;
        // Queued, so it runs after the current batch of changes. Having this view as context
        // object means the call is discarded if the view is destroyed first.
        QMetaObject::invokeMethod(this, [this] {
            m_scrollUpdatePending = false;
            updateScrollBars();
        }, Qt::QueuedConnection);
    }
}

// The reference is to the cached vector itself, so its contents can change at the next layout; do
// not keep it across changes to the tree.
const std::vector<Q3ListViewItem *> &Q3ListView::visibleRows() const
{
    layoutRows();
    return m_rows;
}

// Rebuilds m_rows and m_rowTops in step: entry i of one belongs to entry i of the other. It is
// const because readers call it on demand, and m_inLayout makes a nested call return instead of
// starting over.
void Q3ListView::layoutRows() const
{
    if (!m_layoutDirty || m_inLayout)
        return;
    m_inLayout = true;
    m_rows.clear();
    m_rowTops.clear();
    int y = 0;
    // Depth first, each level sorted before it is walked.
    std::vector<Q3ListViewItem *> pending;
    auto pushChildren = [&](Q3ListViewItem *item) {
        if (m_sortColumn >= 0 && item->m_sortDirty)
            item->sortChildItems(m_sortColumn, m_sortAscending);
        // Pushed in reverse because the stack pops from the back: children A, B, C go in as C, B,
        // A and come out as A, B, C.
        for (auto child = item->m_children.rbegin(); child != item->m_children.rend(); ++child)
            pending.push_back(*child);
    };
    pushChildren(m_root.get());
    while (!pending.empty()) {
        Q3ListViewItem *item = pending.back();
        pending.pop_back();
        // Skipping here also leaves out the item's children, since they are pushed only further
        // down.
        if (!item->m_visible)
            continue;
        // Setup is put off until an item first becomes a row, and it has to come before height()
        // is read below.
        if (!item->m_configured) {
            item->m_configured = true;
            item->setup();
        }
        m_rows.push_back(item);
        m_rowTops.push_back(y);
        // Heights of 20, 30 and 20 give tops 0, 20 and 50 and a total of 70.
        y += item->height();
        if (item->m_open)
            pushChildren(item);
    }
    m_totalHeight = y;
    m_layoutDirty = false;
    m_inLayout = false;
}

// Measures the cells of Maximum columns in the laid-out rows, adding the tree indent for column 0.
// Rows inside closed branches are not measured.
void Q3ListView::widenColumns() const
{
    if (!m_widthDirty)
        return;
    m_widthDirty = false;
    layoutRows();
    const QFontMetrics metrics(font());
    for (int column = 0; column < columns(); ++column) {
        if (columnWidthMode(column) != Maximum)
            continue;
        // Starting from the present size means a column grows but does not shrink: at 80 wide with
        // a widest cell of 60 it stays at 80.
        int widest = m_header->sectionSize(column);
        for (const Q3ListViewItem *item : m_rows) {
            int w = item->width(metrics, this, column);
            if (column == 0)
                w += rowIndent(item);
            widest = std::max(widest, w);
        }
        if (widest != m_header->sectionSize(column))
            m_header->resizeSection(column, widest);
    }
}

// With a step of 20, a depth() of 2 gives 40, or 60 when the root is decorated, which leaves
// top-level rows room for a branch sign.
int Q3ListView::rowIndent(const Q3ListViewItem *item) const
{
    return m_treeStepSize * (item->depth() + (m_rootIsDecorated ? 1 : 0));
}

// Takes a contents x. The header adds its own scroll offset when it looks up a section, so the
// offset is removed first.
int Q3ListView::columnAt(int x) const
{
    return m_header->logicalIndexAt(x - contentsX());
}

// Takes a viewport point and returns null above the first row or below the last one.
Q3ListViewItem *Q3ListView::itemAt(const QPoint &point) const
{
    layoutRows();
    const int y = point.y() + contentsY();
    if (y < 0 || y >= m_totalHeight)
        return nullptr;
    // Finds the first row that starts below y and steps back one. With tops 0, 20 and 50, y = 25
    // stops at 50, so row 1 is returned. The first top is 0 and y is not negative here, so the
    // index cannot drop below 0.
    const auto found = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), y);
    return m_rows[size_t(found - m_rowTops.begin()) - 1];
}

// The result is in viewport coordinates, and is an invalid rectangle both for items that are not
// laid out and for rows scrolled fully out of view; startRename tests for that.
QRect Q3ListView::itemRect(const Q3ListViewItem *item) const
{
    const int top = itemPos(item);
    if (top < 0)
        return QRect();
    const QRect rect(0, top - contentsY(), viewport()->width(), item->height());
    return rect.intersects(viewport()->rect()) ? rect : QRect();
}

// Returns the row's top in contents coordinates, or -1 when the item is not a row, such as null or
// a child of a closed item. The search is linear.
int Q3ListView::itemPos(const Q3ListViewItem *item) const
{
    layoutRows();
    const auto found = std::find(m_rows.begin(), m_rows.end(), item);
    return found == m_rows.end() ? -1 : m_rowTops[size_t(found - m_rows.begin())];
}

void Q3ListView::ensureItemVisible(const Q3ListViewItem *item)
{
    const int top = itemPos(item);
    if (top < 0)
        return;
    // The queued scroll-bar update may still be pending, and setValue would clamp to the old
    // range, so newly added rows could not be reached.
    updateScrollBars();
    const int bottom = top + item->height();
    // Scrolls as little as possible. With 100 visible from offset 0, a row from 480 to 500 gives
    // offset 400. A row from 480 to 630 is taller than the view, and min(480, 530) puts its top
    // edge at the top.
    if (top < contentsY())
        verticalScrollBar()->setValue(top);
    else if (bottom > contentsY() + visibleHeight())
        verticalScrollBar()->setValue(std::min(top, bottom - visibleHeight()));
}

void Q3ListView::repaintItem(const Q3ListViewItem *item) const
{
    if (!item)
        return;
    const int top = itemPos(item);
    if (top >= 0)
        viewport()->update(QRect(0, top - contentsY(), viewport()->width(), item->height()));
}

int Q3ListView::contentsX() const
{
    return horizontalScrollBar()->value();
}

int Q3ListView::contentsY() const
{
    return verticalScrollBar()->value();
}

int Q3ListView::contentsHeight() const
{
    layoutRows();
    return m_totalHeight;
}

int Q3ListView::visibleWidth() const
{
    return viewport()->width();
}

int Q3ListView::visibleHeight() const
{
    return viewport()->height();
}

QPoint Q3ListView::viewportToContents(const QPoint &point) const
{
    return point + QPoint(contentsX(), contentsY());
}

QPoint Q3ListView::contentsToViewport(const QPoint &point) const
{
    return point - QPoint(contentsX(), contentsY());
}

QSize Q3ListView::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return QSize(std::max(m_header->length(), 100) + frame, 150 + frame);
}

QSize Q3ListView::minimumSizeHint() const
{
    return QSize(50, 50);
}

// Reserves a strip above the viewport through its top margin and places the header there; a hidden
// header gets no strip. Scroll ranges come last because the margin changes the viewport's height.
void Q3ListView::updateGeometries()
{
    const int headerHeight = m_header->isHidden() ? 0 : std::max(m_header->height(), m_header->sizeHint().height());
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = contentsRect();
    m_header->setGeometry(area.left(), area.top(), area.width(), headerHeight);
    updateScrollBars();
}

// The range ends where the last row touches the bottom edge: 500 of content in a viewport of 200
// gives 0 to 300, and content that fits gives 0 to 0.
void Q3ListView::updateScrollBars()
{
    const int total = contentsHeight();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, fontMetrics().height()));
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, m_header->length() - viewport()->width()));
}

// The header is not part of the viewport and has to be moved along by hand. The rename box sits at
// fixed viewport coordinates and would end up over another row, so the rename is cancelled.
void Q3ListView::scrollContentsBy(int, int)
{
    m_header->setOffset(contentsX());
    if (m_renameBox)
        finishRename(false);
    viewport()->update();
}

void Q3ListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        setItemMargin(m_itemMargin);
    QAbstractScrollArea::changeEvent(event);
}

bool Q3ListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        viewportResizeEvent(static_cast<QResizeEvent *>(event));
        return true;
    }
    // Forgetting the hover state lets the next move inside the viewport announce its item or empty
    // area again, even if it is the same as before.
    if (event->type() == QEvent::Leave) {
        m_hovered = nullptr;
        m_overViewport = false;
    }
    if (event->type() == QEvent::Drop) {
        emit dropped(static_cast<QDropEvent *>(event));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void Q3ListView::viewportResizeEvent(QResizeEvent *)
{
    updateScrollBars();
}

void Q3ListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateGeometries();
}

void Q3ListView::paintEvent(QPaintEvent *event)
{
    viewportPaintEvent(event);
}

void Q3ListView::paintBranch(QPainter *painter, const Q3ListViewItem *item, const QRect &rect) const
{
    if (!item->isExpandable())
        return;
    QStyleOption option;
    option.initFrom(this);
    // The sign goes into the last step of the indent, next to the cell. For an indent of 60
    // starting at 0 and a step of 20, right() is 59, so the strip covers 40 to 59.
    // contentsMousePressEvent tests the same strip.
    option.rect = QRect(rect.right() - m_treeStepSize + 1, rect.top(), m_treeStepSize, rect.height());
    option.state = QStyle::State_Children | QStyle::State_Item;
    if (item->isOpen())
        option.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
}

void Q3ListView::viewportPaintEvent(QPaintEvent *event)
{
    // Column widths are settled before anything is drawn. A resize here schedules another paint,
    // but m_widthDirty is already cleared, so that paint does not measure again unless something
    // changes.
    widenColumns();
    layoutRows();
    // The queued update may not have run yet; a stale range is corrected before the scroll offset
    // is read below.
    if (verticalScrollBar()->maximum() != std::max(0, m_totalHeight - viewport()->height()))
        updateScrollBars();
    QPainter painter(viewport());
    const QPalette palette = this->palette();
    painter.fillRect(event->rect(), palette.brush(QPalette::Base));
    const int offsetY = contentsY();
    const QRect exposed = event->rect();
    // Steps back one row from the first that starts below the exposed top, so a row partly cut off
    // by that edge is drawn too. The loop then ends at the first row below the exposed area.
    auto first = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), exposed.top() + offsetY);
    size_t index = first == m_rowTops.begin() ? 0 : size_t(first - m_rowTops.begin()) - 1;
    for (; index < m_rows.size(); ++index) {
        Q3ListViewItem *item = m_rows[index];
        const int y = m_rowTops[index] - offsetY;
        if (y > exposed.bottom())
            break;
        const int h = item->height();
        for (int visual = 0; visual < m_header->count(); ++visual) {
            const int column = m_header->logicalIndex(visual);
            if (m_header->isSectionHidden(column))
                continue;
            int x = m_header->sectionViewportPosition(column);
            int w = m_header->sectionSize(column);
            if (column == 0) {
                const int indent = rowIndent(item);
                if (indent > 0) {
                    const QRect branch(x, y, indent, h);
                    painter.fillRect(branch, palette.brush(QPalette::Base));
                    if (indent >= m_treeStepSize)
                        paintBranch(&painter, item, branch);
                }
                x += indent;
                w -= indent;
            }
            // The indent can use up a narrow column 0 completely. Skipping has to happen before
            // save(), which must stay paired with restore().
            if (w <= 0 || x > exposed.right() || x + w < exposed.left())
                continue;
            painter.save();
            painter.setClipRect(QRect(x, y, w, h));
            // paintCell draws from the origin within width w; the clip keeps long text out of the
            // neighbouring column.
            painter.translate(x, y);
            painter.setFont(font());
            item->paintCell(&painter, palette, column, w, columnAlignment(column));
            painter.restore();
        }
        if (item == m_current && hasFocus()) {
            const int indent = rowIndent(item);
            const int x0 = m_header->sectionViewportPosition(0) + indent;
            const int w = m_allColumnsShowFocus ? m_header->length() - indent : m_header->sectionSize(0) - indent;
            item->paintFocus(&painter, palette, QRect(x0, y, w, h));
        }
    }
}

// Returns a copy whose position is shifted by the scroll offset, with the global position
// unchanged: viewport (10, 5) scrolled down by 100 becomes (10, 105).
std::unique_ptr<QMouseEvent> Q3ListView::contentsEvent(QMouseEvent *event) const
{
    const QPointF local = event->position() + QPointF(contentsX(), contentsY());
    return std::make_unique<QMouseEvent>(event->type(), local, event->globalPosition(), event->button(),
                                         event->buttons(), event->modifiers(), event->pointingDevice());
}

void Q3ListView::mousePressEvent(QMouseEvent *event)
{
    auto contents = contentsEvent(event);
    contentsMousePressEvent(contents.get());
    // The handler worked on a copy with its own accepted flag, so its decision has to be carried
    // back to the real event.
    event->setAccepted(contents->isAccepted());
}

void Q3ListView::mouseReleaseEvent(QMouseEvent *event)
{
    auto contents = contentsEvent(event);
    contentsMouseReleaseEvent(contents.get());
}

// Emits onItem once on entering a row and onViewport once on entering the empty area, not for each
// move; m_overViewport remembers that the latter has been reported.
void Q3ListView::mouseMoveEvent(QMouseEvent *event)
{
    Q3ListViewItem *item = itemAt(event->position().toPoint());
    if (item && item != m_hovered) {
        m_hovered = item;
        m_overViewport = false;
        emit onItem(item);
    } else if (!item && !m_overViewport) {
        m_hovered = nullptr;
        m_overViewport = true;
        emit onViewport();
    }
    auto contents = contentsEvent(event);
    contentsMouseMoveEvent(contents.get());
}

void Q3ListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    auto contents = contentsEvent(event);
    contentsMouseDoubleClickEvent(contents.get());
}

void Q3ListView::contentsMousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    Q3ListViewItem *item = itemAt(contentsToViewport(point));
    m_pressed = item;
    if (m_renameBox)
        finishRename(false);
    setFocus(Qt::MouseFocusReason);
    const QPoint global = event->globalPosition().toPoint();
    const int column = item ? columnAt(point.x()) : -1;
    // Sent for any button and before the branch sign is tested, so it also reports presses that
    // only open or close an item.
    emit mouseButtonPressed(int(event->button()), item, global, column);
    if (!item) {
        emit pressed(nullptr);
        emit pressed(nullptr, global, -1);
        return;
    }
    // All values are contents coordinates. With column 0 at 0, an indent of 40 and a step of 20,
    // presses at x from 20 to 39 toggle the item and leave the current item alone. If column 0 has
    // been moved from first place, this test does not apply.
    const int cellLeft = sectionPos(0) + rowIndent(item);
    if (item->isExpandable() && point.x() < cellLeft && point.x() >= cellLeft - m_treeStepSize
        && m_header->visualIndex(0) == 0) {
        setOpen(item, !item->isOpen());
        return;
    }
    // A disabled row does not become current, yet its pressed signals are still sent.
    if (item->isEnabled())
        setCurrentItem(item);
    emit pressed(item);
    emit pressed(item, global, column);
}

void Q3ListView::contentsMouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    Q3ListViewItem *item = itemAt(contentsToViewport(point));
    // Releasing on a different row than the one pressed reports a null item, though the column is
    // still the one under the pointer. The clicked signal further requires the left button.
    emit mouseButtonClicked(int(event->button()), item == m_pressed ? item : nullptr,
                            event->globalPosition().toPoint(), item ? columnAt(point.x()) : -1);
    if (item && item == m_pressed && event->button() == Qt::LeftButton)
        emit clicked(item);
    m_pressed = nullptr;
}

// Empty because mouseMoveEvent has already done the hover tracking by the time it calls this.
void Q3ListView::contentsMouseMoveEvent(QMouseEvent *)
{
}

void Q3ListView::contentsMouseDoubleClickEvent(QMouseEvent *event)
{
    Q3ListViewItem *item = itemAt(contentsToViewport(event->position().toPoint()));
    if (!item || event->button() != Qt::LeftButton)
        return;
    emit doubleClicked(item);
    emit doubleClicked(item, event->globalPosition().toPoint(), columnAt(event->position().toPoint().x()));
    if (item->isExpandable())
        setOpen(item, !item->isOpen());
}

void Q3ListView::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu opened without the mouse, for example by key, applies to the current item. That may
    // be null, and then the column is -1.
    Q3ListViewItem *item = event->reason() == QContextMenuEvent::Mouse
                               ? itemAt(viewport()->mapFrom(this, event->pos()))
                               : m_current;
    const int column = item ? columnAt(viewportToContents(viewport()->mapFrom(this, event->pos())).x()) : -1;
    emit contextMenuRequested(item, event->globalPos(), column);
    event->accept();
}

// Ignoring null lets the key handler pass parent() and firstChild() unchecked.
void Q3ListView::moveCurrentTo(Q3ListViewItem *item)
{
    if (!item)
        return;
    setCurrentItem(item);
    ensureItemVisible(item);
}

void Q3ListView::keyPressEvent(QKeyEvent *event)
{
    const auto &rows = visibleRows();
    if (rows.empty()) {
        event->ignore();
        return;
    }
    // Without a current item the first row stands in, and Up and Down both go to row 0 instead of
    // moving past it. A current item that is not laid out also counts as index 0.
    Q3ListViewItem *current = m_current ? m_current : rows.front();
    const auto found = std::find(rows.begin(), rows.end(), current);
    const int index = found == rows.end() ? 0 : int(found - rows.begin());
    // The page is measured in rows of the current row's height: 200 visible and 20 per row gives
    // 10. The inner max prevents a division by zero, the outer one keeps a page at one row or
    // more.
    const int page = std::max(1, visibleHeight() / std::max(1, current->height()));
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrentTo(rows[size_t(std::max(0, m_current ? index - 1 : 0))]);
        break;
    case Qt::Key_Down:
        moveCurrentTo(rows[size_t(std::min(int(rows.size()) - 1, m_current ? index + 1 : 0))]);
        break;
    case Qt::Key_Home:
        moveCurrentTo(rows.front());
        break;
    case Qt::Key_End:
        moveCurrentTo(rows.back());
        break;
    case Qt::Key_PageUp:
        moveCurrentTo(rows[size_t(std::max(0, index - page))]);
        break;
    case Qt::Key_PageDown:
        // Clamped to the last row: from index 25 of 30 with a page of 10, min(29, 35) gives 29.
        moveCurrentTo(rows[size_t(std::min(int(rows.size()) - 1, index + page))]);
        break;
    // Left first closes an open branch and, once there is nothing to close, goes to the parent.
    // Right mirrors this: it opens first, and a second press goes to the first child.
    case Qt::Key_Left:
        if (current->isOpen() && current->isExpandable())
            setOpen(current, false);
        else
            moveCurrentTo(current->parent());
        break;
    case Qt::Key_Right:
        if (!current->isOpen() && current->isExpandable())
            setOpen(current, true);
        else if (current->isOpen())
            moveCurrentTo(current->firstChild());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit returnPressed(m_current);
        break;
    case Qt::Key_Space:
        emit spacePressed(m_current);
        break;
    default:
        // Leaves unhandled keys to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

void Q3ListView::startRename(Q3ListViewItem *item, int column)
{
    finishRename(false);
    // Scrolling has to happen before the box exists, since scrollContentsBy cancels a rename in
    // progress. If the item still has no visible rectangle, no rename starts.
    ensureItemVisible(item);
    const QRect row = itemRect(item);
    if (!row.isValid())
        return;
    int x = m_header->sectionViewportPosition(column);
    int w = m_header->sectionSize(column);
    // Shifts the box past the tree indent so that it covers the cell's text and not the branch
    // sign.
    if (column == 0) {
        x += rowIndent(item);
        w -= rowIndent(item);
    }
    m_renameBox = new QLineEdit(viewport());
    m_renameBox->setObjectName(QStringLiteral("qt_renamebox"));
    m_renameBox->setFrame(false);
    m_renameBox->setText(item->text(column));
    m_renameBox->selectAll();
    m_renameBox->setGeometry(x, row.top(), std::max(w, 20), row.height());
    m_renameBox->installEventFilter(this);
    m_renameItem = item;
    m_renameColumn = column;
    m_renameBox->show();
    m_renameBox->setFocus(Qt::OtherFocusReason);
}

// Ends the rename, if there is one, through okRename or cancelRename; without a box it does
// nothing, so callers need not check first.
void Q3ListView::finishRename(bool accept)
{
    if (!m_renameBox)
        return;
    QLineEdit *box = m_renameBox;
    Q3ListViewItem *item = m_renameItem;
    const int column = m_renameColumn;
    // Removed first because hiding a focused box sends it a FocusOut, which eventFilter would
    // otherwise take as a request to cancel.
    box->removeEventFilter(this);
    // The hooks run while m_renameBox is still set, so the typed text remains reachable; the
    // fields are reset afterwards.
    if (item) {
        if (accept)
            item->okRename(column);
        else
            item->cancelRename(column);
    }
    m_renameBox = nullptr;
    m_renameItem = nullptr;
    m_renameColumn = -1;
    box->hide();
    // This can run inside the box's own key or focus event, so the box must outlive the call and
    // is deleted later from the event loop.
    box->deleteLater();
    if (accept)
        setFocus(Qt::OtherFocusReason);
}

bool Q3ListView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_renameBox && watched == m_renameBox) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Returning true consumes the key, so neither the line edit nor the view acts on it as
            // well.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                finishRename(true);
                return true;
            }
            if (key == Qt::Key_Escape) {
                finishRename(false);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Losing focus cancels the rename, except to a popup such as the box's context menu or
            // when the window is deactivated; editing goes on after those.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                finishRename(false);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

/*
 * Implements a scrolling list of entries that measure and paint themselves, along with the text
 * and pixmap entries. The box owns its entries, and each entry points back to its box, so deleting
 * an entry takes it out of the list and deleting the box deletes the entries. Vertical positions
 * are not stored but summed from the entry heights whenever painting, scrolling or hit testing
 * needs them. Mouse and keyboard input ends in setCurrentItem, which moves the current index,
 * selects that entry alone and emits the change signals.
 */
#include "widgets/qt3/Q3ListBox.h"

#include "widgets/qt3/Q3ListBoxItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

// ---- entries ----

Q3ListBoxItem::Q3ListBoxItem(Q3ListBox *listBox)
{
    if (listBox)
        listBox->insertItem(this);
}

Q3ListBoxItem::Q3ListBoxItem(Q3ListBox *listBox, Q3ListBoxItem *after)
{
    if (listBox)
        listBox->insertItem(this, after);
}

Q3ListBoxItem::~Q3ListBoxItem()
{
    // An entry may be deleted directly: it leaves its box first, so the box keeps no dangling
    // pointer. The box clears m_listBox before deleting entries itself, which skips this step.
    if (m_listBox)
        m_listBox->takeItem(this);
}

bool Q3ListBoxItem::isCurrent() const
{
    return m_listBox && m_listBox->item() == this;
}

Q3ListBoxItem *Q3ListBoxItem::next() const
{
    // One past the last entry is out of range, so item returns null there and a loop over next
    // ends.
    return m_listBox ? m_listBox->item(m_listBox->index(this) + 1) : nullptr;
}

Q3ListBoxItem *Q3ListBoxItem::prev() const
{
    return m_listBox ? m_listBox->item(m_listBox->index(this) - 1) : nullptr;
}

int Q3ListBoxItem::height(const Q3ListBox *listBox) const
{
    return listBox ? listBox->fontMetrics().lineSpacing() + 2 : 0;
}

int Q3ListBoxItem::width(const Q3ListBox *) const
{
    return 0;
}

Q3ListBoxText::Q3ListBoxText(const QString &text)
{
    setText(text);
}

Q3ListBoxText::Q3ListBoxText(Q3ListBox *listBox, const QString &text)
{
    // The text is set and the entry inserted in this constructor's body, not by the base
    // constructor, so virtual calls during insertion already reach this class and see the text.
    setText(text);
    if (listBox)
        listBox->insertItem(this);
}

Q3ListBoxText::Q3ListBoxText(Q3ListBox *listBox, const QString &text, Q3ListBoxItem *after)
{
    setText(text);
    if (listBox)
        listBox->insertItem(this, after);
}

int Q3ListBoxText::height(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    return std::max(listBox->fontMetrics().lineSpacing() + 2, 0);
}

int Q3ListBoxText::width(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    // The 6 extra pixels are a margin of 3 on either side; paint starts the text at 3.
    return std::max(listBox->fontMetrics().horizontalAdvance(text()) + 6, 0);
}

void Q3ListBoxText::paint(QPainter *painter)
{
    const int h = height(listBox());
    const QFontMetrics metrics = painter->fontMetrics();
    // drawText expects the baseline. With a row of 20, a font height of 16 and an ascent of 12, it
    // lies at (20 - 16) / 2 + 12 = 14.
    painter->drawText(3, (h - metrics.height()) / 2 + metrics.ascent(), text());
}

Q3ListBoxPixmap::Q3ListBoxPixmap(const QPixmap &pixmap, const QString &text)
    : m_pixmap(pixmap)
{
    setText(text);
}

Q3ListBoxPixmap::Q3ListBoxPixmap(Q3ListBox *listBox, const QPixmap &pixmap, const QString &text)
    : m_pixmap(pixmap)
{
    setText(text);
    if (listBox)
        listBox->insertItem(this);
}

int Q3ListBoxPixmap::height(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    // The taller of picture and text line sets the row height, so neither is cut off.
    return std::max(m_pixmap.height(), listBox->fontMetrics().lineSpacing() + 2);
}

int Q3ListBoxPixmap::width(const Q3ListBox *listBox) const
{
    if (!listBox)
        return m_pixmap.width();
    return m_pixmap.width() + listBox->fontMetrics().horizontalAdvance(text()) + 6;
}

void Q3ListBoxPixmap::paint(QPainter *painter)
{
    const int h = height(listBox());
    painter->drawPixmap(3, (h - m_pixmap.height()) / 2, m_pixmap);
    if (!text().isEmpty()) {
        const QFontMetrics metrics = painter->fontMetrics();
        // Leaves a gap of 2 after the picture: one 16 wide covers 3 to 19 and the text starts at
        // 21.
        painter->drawText(m_pixmap.width() + 5, (h - metrics.height()) / 2 + metrics.ascent(), text());
    }
}

// ---- box ----

Q3ListBox::Q3ListBox(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QAbstractScrollArea(parent)
{
    // Set only when given, so that a box without flags stays an ordinary child of its parent.
    if (flags)
        setWindowFlags(flags);
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and onItem would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(fontMetrics().lineSpacing());
}

Q3ListBox::~Q3ListBox()
{
    std::vector<Q3ListBoxItem *> items;
    // The entries are moved out and detached before deletion, so their destructors do not call
    // takeItem on a box that is being destroyed.
    items.swap(m_items);
    for (Q3ListBoxItem *entry : items) {
        entry->m_listBox = nullptr;
        delete entry;
    }
}

// Takes ownership of the entry. A negative or too large position appends.
void Q3ListBox::insertItem(Q3ListBoxItem *entry, int position)
{
    if (!entry)
        return;
    // An entry belongs to one box at a time. If it was already in this box, position refers to the
    // list after its removal.
    if (entry->m_listBox)
        entry->m_listBox->takeItem(entry);
    entry->m_listBox = this;
    if (position < 0 || position > count())
        position = count();
    m_items.insert(m_items.begin() + position, entry);
    // Keeps the same entry current: with 1 current, inserting at 0 makes it 2. An index of -1 is
    // never changed here, since position is at least 0.
    if (m_current >= position)
        ++m_current;
    triggerUpdate();
}

void Q3ListBox::insertItem(Q3ListBoxItem *entry, Q3ListBoxItem *after)
{
    // Without a preceding entry the new one goes to the front; the same happens if after is not in
    // this box, as index then gives -1.
    insertItem(entry, after ? index(after) + 1 : 0);
}

void Q3ListBox::insertItem(const QString &text, int position)
{
    insertItem(new Q3ListBoxText(text), position);
}

void Q3ListBox::insertItem(const QPixmap &pixmap, const QString &text, int position)
{
    insertItem(new Q3ListBoxPixmap(pixmap, text), position);
}

void Q3ListBox::insertStringList(const QStringList &texts, int position)
{
    for (const QString &text : texts) {
        insertItem(text, position);
        if (position >= 0)
            ++position;
    }
}

void Q3ListBox::removeItem(int position)
{
    // The entry's destructor takes it out of the list. An invalid position yields null, and
    // deleting null does nothing.
    delete item(position);
}

// Releases the entry without deleting it, so the caller owns it afterwards. It also runs from the
// entry's destructor, where the derived part is already gone, so only base members may be touched.
void Q3ListBox::takeItem(Q3ListBoxItem *entry)
{
    const int position = index(entry);
    if (position < 0)
        return;
    m_items.erase(m_items.begin() + position);
    entry->m_listBox = nullptr;
    entry->m_selected = false;
    // Drop the mouse state as well, since these pointers could outlive the entry.
    if (m_hovered == entry)
        m_hovered = nullptr;
    if (m_pressed == entry)
        m_pressed = nullptr;
    // If the current entry goes, its successor takes over the index, or the new last entry does:
    // of three entries, taking 2 while it is current gives min(2, 1) = 1. Taking an earlier entry
    // lowers the index by one.
    if (m_current == position)
        m_current = m_items.empty() ? -1 : std::min(position, count() - 1);
    else if (m_current > position)
        --m_current;
    triggerUpdate();
}

void Q3ListBox::clear()
{
    std::vector<Q3ListBoxItem *> items;
    // Empties the list before any entry is deleted, so entry destructors running below find the
    // box already cleared.
    items.swap(m_items);
    m_current = -1;
    m_hovered = nullptr;
    m_pressed = nullptr;
    for (Q3ListBoxItem *entry : items) {
        entry->m_listBox = nullptr;
        delete entry;
    }
    verticalScrollBar()->setValue(0);
    triggerUpdate();
}

Q3ListBoxItem *Q3ListBox::item(int position) const
{
    return position >= 0 && position < count() ? m_items[size_t(position)] : nullptr;
}

int Q3ListBox::index(const Q3ListBoxItem *entry) const
{
    // A linear search by pointer. Null is never stored, so looking it up gives -1, which the
    // callers treat as no entry.
    const auto found = std::find(m_items.begin(), m_items.end(), entry);
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

QString Q3ListBox::text(int position) const
{
    const Q3ListBoxItem *entry = item(position);
    return entry ? entry->text() : QString();
}

Q3ListBoxItem *Q3ListBox::findItem(const QString &text, int flags) const
{
    // Ignores case unless the flag asks otherwise. Of the match flags, ExactMatch wins over
    // Contains and Contains over EndsWith; with none of them set, the start of the text is
    // compared.
    const Qt::CaseSensitivity sensitivity = (flags & CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (Q3ListBoxItem *entry : m_items) {
        const QString itemText = entry->text();
        bool match = false;
        if (flags & ExactMatch)
            match = itemText.compare(text, sensitivity) == 0;
        else if (flags & Contains)
            match = itemText.contains(text, sensitivity);
        else if (flags & EndsWith)
            match = itemText.endsWith(text, sensitivity);
        else
            match = itemText.startsWith(text, sensitivity);
        if (match)
            return entry;
    }
    return nullptr;
}

void Q3ListBox::setCurrentItem(int position)
{
    // Setting the entry that is already current emits nothing, so handlers that set it again do
    // not loop.
    if (position < 0 || position >= count() || position == m_current)
        return;
    Q3ListBoxItem *entry = item(position);
    m_current = position;
    for (Q3ListBoxItem *other : m_items)
        other->m_selected = false;
    entry->m_selected = true;
    ensureCurrentVisible();
    viewport()->update();
    // Signals come after the state is updated, so slots read the new current index and selection.
    emit highlighted(position);
    emit highlighted(entry);
    emit highlighted(entry->text());
    emit currentChanged(entry);
    emit selectionChanged();
}

void Q3ListBox::setCurrentItem(Q3ListBoxItem *entry)
{
    setCurrentItem(index(entry));
}

Q3ListBoxItem *Q3ListBox::selectedItem() const
{
    for (Q3ListBoxItem *entry : m_items)
        if (entry->m_selected)
            return entry;
    return nullptr;
}

void Q3ListBox::setSelected(int position, bool on)
{
    Q3ListBoxItem *entry = item(position);
    if (!entry || entry->m_selected == on)
        return;
    // At most one entry is selected, so selecting one clears the rest. The current index does not
    // move here.
    if (on)
        for (Q3ListBoxItem *other : m_items)
            other->m_selected = false;
    entry->m_selected = on;
    viewport()->update();
    emit selectionChanged();
}

void Q3ListBox::setSelected(Q3ListBoxItem *entry, bool on)
{
    setSelected(index(entry), on);
}

bool Q3ListBox::isSelected(int position) const
{
    const Q3ListBoxItem *entry = item(position);
    return entry && entry->m_selected;
}

void Q3ListBox::clearSelection()
{
    bool changed = false;
    for (Q3ListBoxItem *entry : m_items) {
        changed = changed || entry->m_selected;
        entry->m_selected = false;
    }
    if (changed) {
        viewport()->update();
        emit selectionChanged();
    }
}

int Q3ListBox::itemTop(int position) const
{
    int y = 0;
    // Adds up the heights of the entries before position. The sum stops at the last entry, so
    // passing count() gives the total height.
    for (int i = 0; i < position && i < count(); ++i)
        y += m_items[size_t(i)]->height(this);
    return y;
}

int Q3ListBox::contentsHeight() const
{
    return itemTop(count());
}

int Q3ListBox::topItem() const
{
    const int offset = verticalScrollBar()->value();
    int y = 0;
    for (int i = 0; i < count(); ++i) {
        y += m_items[size_t(i)]->height(this);
        // The first entry whose lower edge lies below the scroll offset is the top one: with rows
        // of 20 and an offset of 25, entry 0 ends at 20 and entry 1 at 40, so the result is 1.
        if (y > offset)
            return i;
    }
    return 0;
}

void Q3ListBox::setTopItem(int position)
{
    if (position < 0 || position >= count())
        return;
    verticalScrollBar()->setValue(itemTop(position));
}

void Q3ListBox::setBottomItem(int position)
{
    if (position < 0 || position >= count())
        return;
    // The top of the next entry is the lower edge of this one. With rows of 20, position 9 ends at
    // 200, and a viewport of 100 scrolls to 100.
    const int bottom = itemTop(position + 1);
    verticalScrollBar()->setValue(std::max(0, bottom - viewport()->height()));
}

void Q3ListBox::ensureCurrentVisible()
{
    if (m_current < 0)
        return;
    const int top = itemTop(m_current);
    const int bottom = top + m_items[size_t(m_current)]->height(this);
    const int offset = verticalScrollBar()->value();
    // Scrolls no further than needed: up to the entry's top or down to its lower edge, and not at
    // all if it is already in view.
    if (top < offset)
        verticalScrollBar()->setValue(top);
    else if (bottom > offset + viewport()->height())
        verticalScrollBar()->setValue(bottom - viewport()->height());
}

int Q3ListBox::numItemsVisible() const
{
    const int offset = verticalScrollBar()->value();
    const int limit = offset + viewport()->height();
    int visible = 0;
    int y = 0;
    for (int i = 0; i < count() && y < limit; ++i) {
        const int h = m_items[size_t(i)]->height(this);
        // Partly visible rows count too: with rows of 20, an offset of 10 and a viewport of 40,
        // entries 0 to 2 are counted.
        if (y + h > offset)
            ++visible;
        y += h;
    }
    return visible;
}

int Q3ListBox::itemHeight(int position) const
{
    const Q3ListBoxItem *entry = item(position);
    return entry ? entry->height(this) : 0;
}

QRect Q3ListBox::itemRect(Q3ListBoxItem *entry) const
{
    const int position = index(entry);
    if (position < 0)
        return QRect();
    // In viewport coordinates, so an entry scrolled out of view gets a rectangle outside the
    // viewport.
    return QRect(0, itemTop(position) - verticalScrollBar()->value(), viewport()->width(), entry->height(this));
}

Q3ListBoxItem *Q3ListBox::itemAt(const QPoint &point) const
{
    int y = -verticalScrollBar()->value();
    for (Q3ListBoxItem *entry : m_items) {
        const int h = entry->height(this);
        // Only the vertical position matters. The lower edge is exclusive, so a point on the
        // border of two rows belongs to the lower one.
        if (point.y() >= y && point.y() < y + h)
            return entry;
        y += h;
    }
    return nullptr;
}

int Q3ListBox::maxItemWidth() const
{
    int widest = 0;
    for (const Q3ListBoxItem *entry : m_items)
        widest = std::max(widest, entry->width(this));
    return widest;
}

int Q3ListBox::visibleWidth() const
{
    return viewport()->width();
}

void Q3ListBox::setVScrollBarMode(ScrollBarMode mode)
{
    setVerticalScrollBarPolicy(mode == AlwaysOff ? Qt::ScrollBarAlwaysOff
                               : mode == AlwaysOn ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void Q3ListBox::setHScrollBarMode(ScrollBarMode mode)
{
    setHorizontalScrollBarPolicy(mode == AlwaysOff ? Qt::ScrollBarAlwaysOff
                                 : mode == AlwaysOn ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

QSize Q3ListBox::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const int rows = std::min(count(), 10);
    // Room for up to ten entries, or four text lines if the list is empty.
    const int h = rows > 0 ? itemTop(rows) : fontMetrics().lineSpacing() * 4;
    return QSize(std::max(maxItemWidth(), 100) + frame, h + frame);
}

QSize Q3ListBox::minimumSizeHint() const
{
    return QSize(50, 30);
}

void Q3ListBox::updateScrollBars()
{
    const int total = contentsHeight();
    verticalScrollBar()->setPageStep(viewport()->height());
    // The maximum is the part that does not fit: 300 of content in a viewport of 120 gives 180,
    // and content that fits gives 0.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    horizontalScrollBar()->setRange(0, std::max(0, maxItemWidth() - viewport()->width()));
}

void Q3ListBox::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette palette = this->palette();
    int y = -verticalScrollBar()->value();
    const int width = viewport()->width();
    for (Q3ListBoxItem *entry : m_items) {
        const int h = entry->height(this);
        // Rows outside the viewport are skipped, but their height still counts towards y below.
        if (y + h > 0 && y < viewport()->height()) {
            painter.save();
            // Moves the origin to the row's corner, because entries paint themselves relative to
            // 0, 0.
            painter.translate(-horizontalScrollBar()->value(), y);
            if (entry->m_selected && entry->isSelectable()) {
                // The origin is shifted left by the horizontal offset, so the highlight is widened
                // by it to reach the right edge.
                painter.fillRect(0, 0, width + horizontalScrollBar()->value(), h, palette.brush(QPalette::Highlight));
                painter.setPen(palette.color(QPalette::HighlightedText));
            } else {
                painter.setPen(palette.color(QPalette::Text));
            }
            painter.setFont(font());
            entry->paint(&painter);
            painter.restore();
        }
        y += h;
    }
}

void Q3ListBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void Q3ListBox::scrollContentsBy(int, int)
{
    // Painting reads the scroll bars itself, so a repaint is enough and no child widgets need
    // moving.
    viewport()->update();
}

void Q3ListBox::mousePressEvent(QMouseEvent *event)
{
    Q3ListBoxItem *entry = itemAt(event->position().toPoint());
    // Remembered for any button and any entry, so the release can check that it ends on the entry
    // where it began.
    m_pressed = entry;
    if (entry && entry->isSelectable() && event->button() == Qt::LeftButton)
        setCurrentItem(entry);
    event->accept();
}

void Q3ListBox::mouseReleaseEvent(QMouseEvent *event)
{
    Q3ListBoxItem *entry = itemAt(event->position().toPoint());
    // Dragging to another entry before letting go cancels the click.
    if (entry && entry == m_pressed && event->button() == Qt::LeftButton)
        emit clicked(entry);
    m_pressed = nullptr;
    event->accept();
}

void Q3ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so m_pressed stays null and the release
    // that follows emits no second clicked.
    Q3ListBoxItem *entry = itemAt(event->position().toPoint());
    if (!entry || event->button() != Qt::LeftButton)
        return;
    emit doubleClicked(entry);
    if (entry->isSelectable())
        emitSelected(index(entry));
}

void Q3ListBox::mouseMoveEvent(QMouseEvent *event)
{
    Q3ListBoxItem *entry = itemAt(event->position().toPoint());
    // Signals only when the pointer crosses from one entry to another or to empty space, not for
    // every move.
    if (entry == m_hovered)
        return;
    m_hovered = entry;
    if (entry)
        emit onItem(entry);
    else
        emit onViewport();
}

void Q3ListBox::leaveEvent(QEvent *event)
{
    // Forgotten so that coming back to the same entry emits onItem again.
    m_hovered = nullptr;
    QAbstractScrollArea::leaveEvent(event);
}

int Q3ListBox::nextSelectable(int from, int step) const
{
    // The start position itself is tested too. A start outside the list, as in an empty box or
    // past either end, gives -1.
    for (int i = from; i >= 0 && i < count(); i += step)
        if (m_items[size_t(i)]->isSelectable())
            return i;
    return -1;
}

void Q3ListBox::moveCurrent(int position)
{
    // Having found no selectable entry, the current one simply stays.
    if (position >= 0)
        setCurrentItem(position);
}

void Q3ListBox::emitSelected(int position)
{
    Q3ListBoxItem *entry = item(position);
    if (!entry)
        return;
    emit selected(position);
    emit selected(entry);
    emit selected(entry->text());
}

void Q3ListBox::keyPressEvent(QKeyEvent *event)
{
    // At least one, so the page keys still move in a very small viewport.
    const int visible = std::max(1, numItemsVisible());
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrent(nextSelectable(m_current < 0 ? 0 : m_current - 1, -1));
        break;
    case Qt::Key_Down:
        // With no current entry, -1 + 1 starts the search at the first one.
        moveCurrent(nextSelectable(m_current + 1, 1));
        break;
    case Qt::Key_Home:
        moveCurrent(nextSelectable(0, 1));
        break;
    case Qt::Key_End:
        moveCurrent(nextSelectable(count() - 1, -1));
        break;
    case Qt::Key_PageUp:
        // Aims one page up, then searches back towards the current entry: from 12 with 5 visible
        // it tries 7, then 8 if 7 is not selectable. Page down mirrors this.
        moveCurrent(nextSelectable(std::max(0, m_current - visible), 1));
        break;
    case Qt::Key_PageDown:
        moveCurrent(nextSelectable(std::min(count() - 1, m_current + visible), -1));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Q3ListBoxItem *entry = item(m_current)) {
            emit returnPressed(entry);
            // Looks the entry up again by position, because slots on returnPressed may have
            // changed the list.
            emitSelected(m_current);
        }
        break;
    default:
        // Unhandled keys are passed on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

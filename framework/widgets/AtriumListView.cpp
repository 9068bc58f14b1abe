/*
 * Extends the tree list with saved column widths, nested suspension of sorting, a message shown
 * while the list is empty, hover tracking, checkbox and heading clicks, and alternating row
 * colours. The hovered row is held as a bare pointer that hover signals, leaving, clearing and row
 * removal keep up to date. Column widths pass through a settings value that exists only when the
 * constructor was asked to keep them and settings are available. Free functions at the end compute
 * checkbox sizes and row backgrounds for the items.
 */
#include "widgets/AtriumListView.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "widgets/AdornedListViewItem.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {
// Shared by all views. updateRowBackground compares a row's colour with the first one to choose
// the next, so the two must differ.
QColor g_firstRowColor(255, 255, 255, 255);
QColor g_secondRowColor(240, 240, 240, 255);

// Visits each row before its children, in display order, with an explicit stack instead of
// recursion. Children are pushed in reverse so the first is popped first: A with children A1 and
// A2, followed by B, is visited as A, A1, A2, B. The children are read after the visit, so a visit
// may add some but must not delete the row.
template <typename Visit>
void forEachItem(Q3ListView *view, Visit visit)
{
    std::vector<Q3ListViewItem *> pending;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        pending.push_back(item);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        Q3ListViewItem *item = pending.back();
        pending.pop_back();
        visit(item);
        std::vector<Q3ListViewItem *> children;
        for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
            children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// Returns the nearest enclosing dialog, otherwise the outermost ancestor, or null for a view
// without a parent.
QWidget *owningWindow(QWidget *view)
{
    QWidget *top = nullptr;
    for (QWidget *ancestor = view->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<QDialog *>(ancestor))
            return ancestor;
        top = ancestor;
    }
    return top;
}
} // namespace

QColor AtriumListView::firstRowColor()
{
    return g_firstRowColor;
}

QColor AtriumListView::secondRowColor()
{
    return g_secondRowColor;
}

AtriumListView::AtriumListView(QWidget *parent, const char *name, Qt::WindowFlags flags, int options)
    : QTx::ListView(parent, name, flags)
{
    g_firstRowColor = QColor(255, 255, 255, 255);
    g_secondRowColor = QColor(240, 240, 240, 255);
    header()->setFixedHeight(fontMetrics().lineSpacing() + 8);
    setResizeMode(LastColumn);
    // Widths are kept only for a named view, since the name is part of the key. A view "files" in
    // a window "main" uses "Environment/main/Headers/files". The window is looked up now, so its
    // object name must be set before the view is built.
    if (name && *name && (options & KeepHeaderSizes)) {
        m_keepHeaderSizes = true;
        QWidget *window = owningWindow(this);
        m_headerSizesKey = QStringLiteral("Environment/%1/Headers/%2")
                               .arg(window ? window->objectName() : QString(), QString::fromLatin1(name));
        // Without settings the value stays null, which turns saving and restoring into no-ops.
        if (EnvironmentSettings::instance()) {
            m_headerSizesClass = std::make_unique<PropertyClass>(m_headerSizesKey, int(PropertyClass::String), QString(),
                                                                 QString(), QString(), QString(), QString(), 0);
            m_headerSizesValue = std::make_unique<EnvironmentPropertyValue>(m_headerSizesClass.get(), 1);
        }
    }
    setContentsMargins(0, 0, 0, 0);
    if (options & BoxFrame) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    setItemMargin(0);
    setFocusPolicy(Qt::ClickFocus);
    header()->setSectionsMovable(false);
    connect(this, &Q3ListView::onItem, this, &AtriumListView::hyperlinkOnItem);
    connect(this, &Q3ListView::onViewport, this, &AtriumListView::hyperlinkOnViewport);
    connect(header(), &QHeaderView::sectionResized, this, &AtriumListView::headerSizeChange);
    header()->installEventFilter(this);
    // Mouse events of a header view arrive at its viewport, so watching the header alone would
    // miss the presses.
    header()->viewport()->installEventFilter(this);
}

AtriumListView::~AtriumListView()
{
    // Must run first, while the header still has its sections to read.
    saveHeaderSizes();
    m_hovered = nullptr;
    // The rows go while this view is whole, so their destructors may still call it.
    QTx::ListView::clear();
}

void AtriumListView::saveHeaderSizes()
{
    if (!m_headerSizesValue)
        return;
    QStringList widths;
    // The last column is left out because it stretches to fill the view: widths 120, 80 and 300
    // are saved as "120,80".
    for (int section = 0; section + 1 < header()->count(); ++section)
        widths << QString::number(header()->sectionSize(section));
    m_headerSizesValue->setValue(widths.join(u','));
}

void AtriumListView::restoreHeaderSizes()
{
    if (!m_headerSizesValue)
        return;
    const QString text = m_headerSizesValue->value();
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    // Widths are matched by position. Surplus entries are ignored, and columns without an entry
    // keep their width.
    for (int i = 0; i < parts.size() && i < header()->count(); ++i)
        header()->resizeSection(i, parts.at(i).toInt());
}

void AtriumListView::setSorting(int column, bool ascending)
{
    // Remembered so that resumeSorting can bring the same order back.
    m_savedSortColumn = column;
    m_savedSortAscending = ascending;
    Q3ListView::setSorting(column, ascending);
}

void AtriumListView::suspendSorting()
{
    // Calling the base class directly leaves the saved column and direction untouched. Column -1
    // turns sorting off.
    if (m_suspendCount == 0)
        Q3ListView::setSorting(-1, true);
    ++m_suspendCount;
}

void AtriumListView::resumeSorting()
{
    // A resume without a matching suspend is ignored, so the count cannot go negative. After two
    // suspends the first resume only lowers it to 1, and the second restores sorting.
    if (m_suspendCount <= 0)
        return;
    if (--m_suspendCount == 0)
        Q3ListView::setSorting(m_savedSortColumn, m_savedSortAscending);
}

void AtriumListView::setDrawFlags(int flags)
{
    if (flags == m_drawFlags)
        return;
    m_drawFlags = flags;
    viewport()->update();
}

void AtriumListView::setMessage(const QString &text, int colorCode, float progress)
{
    bool changed = false;
    if (text != m_messageText) {
        m_messageText = text;
        m_messageProgress = progress;
        m_messageColor = colorCode;
        changed = true;
    } else {
        // A NaN progress counts as a change on every call, so it always triggers another paint.
        if (double(progress) != m_messageProgress || std::isnan(progress)) {
            m_messageProgress = progress;
            changed = true;
        }
        if (colorCode != m_messageColor) {
            m_messageColor = colorCode;
            changed = true;
        }
    }
    if (!changed)
        return;
    ++m_messageRepaints;
    // repaint() draws before returning, so a progress bar moves even if the caller is busy and
    // does not get back to the event loop. Other messages can wait for update().
    if (m_messageProgress >= 0.0 && m_messageProgress <= 1.0)
        viewport()->repaint();
    else
        viewport()->update();
}

void AtriumListView::forgetHoveredItem(const AtriumListViewItem *item)
{
    // Has to happen before a hovered row is destroyed; otherwise the next hover change would
    // repaint a deleted row.
    if (m_hovered == item)
        m_hovered = nullptr;
}

void AtriumListView::setOpenAll(bool open)
{
    forEachItem(this, [this, open](Q3ListViewItem *item) { Q3ListView::setOpen(item, open); });
}

void AtriumListView::expandAll()
{
    setOpenAll(true);
}

void AtriumListView::collapseAll()
{
    setOpenAll(false);
}

void AtriumListView::clear()
{
    // Dropped before the rows are deleted, so it never points at a dead one.
    m_hovered = nullptr;
    QTx::ListView::clear();
}

void AtriumListView::hyperlinkOnItem(Q3ListViewItem *item)
{
    AtriumListViewItem *previous = m_hovered;
    // Changed before the repaints, so both rows are drawn with the new hover state. Rows of
    // another type give null.
    m_hovered = dynamic_cast<AtriumListViewItem *>(item);
    if (m_hovered)
        m_hovered->repaint();
    if (previous && previous != m_hovered)
        previous->repaint();
}

void AtriumListView::hyperlinkOnViewport()
{
    AtriumListViewItem *previous = m_hovered;
    m_hovered = nullptr;
    if (previous)
        previous->repaint();
    unsetCursor();
}

void AtriumListView::leaveEvent(QEvent *event)
{
    AtriumListViewItem *previous = m_hovered;
    m_hovered = nullptr;
    if (previous)
        previous->repaint();
    Q3ListView::leaveEvent(event);
}

void AtriumListView::updateAdornments(Q3ListViewItem *item)
{
    // Stripping every row first leaves adornments on one row at most. A null item, or one of
    // another type, only strips them.
    forEachItem(this, [](Q3ListViewItem *row) {
        if (auto *adorned = dynamic_cast<AdornedListViewItem *>(row))
            adorned->removeAdornments();
    });
    if (auto *adorned = dynamic_cast<AdornedListViewItem *>(item))
        adorned->adorn();
}

void AtriumListView::headerSizeChange(int section, int oldSize, int newSize)
{
    // The header also reports resizes made by code, such as restoreHeaderSizes. The pressed flag
    // limits the signal to changes made while a mouse button is held on the header.
    if (m_headerPressed)
        emit userHeaderSizeChange(section, oldSize, newSize);
}

bool AtriumListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == header() || watched == header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_headerPressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_headerPressed = false;
    }
    return Q3ListView::eventFilter(watched, event);
}

QSize AtriumListView::sizeHint() const
{
    QSize hint = Q3ListView::sizeHint();
    if (qobject_cast<QMenu *>(parentWidget())) {
        // Inside a menu the height hint is a fixed 10 and the width gains room for a scroll bar:
        // 200 by 300 with a 16-pixel bar becomes 216 by 10.
        hint.setHeight(10);
        hint.setWidth(hint.width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    return hint;
}

QSize AtriumListView::minimumSizeHint() const
{
    return QSize(40, header()->isHidden() ? 15 : 40);
}

void AtriumListView::keyPressEvent(QKeyEvent *event)
{
    Q3ListView::keyPressEvent(event);
}

bool AtriumListView::focusNextPrevChild(bool)
{
    // Returning true tells Qt the focus move is done, so Tab leaves the focus in this view.
    setFocus(Qt::OtherFocusReason);
    return true;
}

void AtriumListView::resizeEvent(QResizeEvent *event)
{
    // While the flag is set, viewportResizeEvent skips its own header adjustment.
    m_resizing = true;
    Q3ListView::resizeEvent(event);
    m_resizing = false;
}

void AtriumListView::contentsMousePressEvent(QMouseEvent *event)
{
    const QPoint contents = event->position().toPoint();
    // The event is in contents coordinates, which include the scroll offset, while itemAt and the
    // header expect viewport coordinates.
    const QPoint viewportPoint = contentsToViewport(contents);
    Q3ListViewItem *item = itemAt(viewportPoint);
    auto *row = dynamic_cast<AtriumListViewItem *>(item);
    if (row && row->isCheckable() && row->isEnabled()) {
        const int s = checkBoxSize(row) - 3;
        // Moves the press into the checkbox's own coordinates by removing indentation and margins.
        // At depth 1 with a step of 20 and no item margin, x 30 becomes 5; a box of 13 gives s =
        // 10, so that is a hit. The signal does not end the handling, and the press still goes on
        // to the code below.
        const int x = contents.x() - row->depth() * treeStepSize() - itemMargin() - 5;
        const int y = viewportPoint.y() - itemRect(row).top() - 2;
        if (x >= 0 && x <= s && y >= 0 && y <= s)
            emit checkboxClicked(row);
    }
    if (row && row->headingStyle() == AtriumListViewItem::SelectableHeading) {
        event->accept();
        // Other buttons are accepted without any effect on a selectable heading.
        if (event->button() != Qt::LeftButton)
            return;
        if (header()->logicalIndexAt(viewportPoint.x()) == 0) {
            setSelected(row, true);
            Q3ListView::contentsMousePressEvent(event);
        } else {
            Q3ListView::contentsMousePressEvent(event);
        }
        return;
    }
    // On other headings a press in the leftmost 17 pixels opens or closes the group and does not
    // reach the base class.
    if (row && row->headingStyle() != 0 && viewportPoint.x() <= 17) {
        event->accept();
        if (QWidget *renameBox = viewport()->findChild<QWidget *>(QStringLiteral("qt_renamebox")))
            QCoreApplication::postEvent(renameBox, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        Q3ListView::setOpen(row, !row->isOpen());
        return;
    }
    Q3ListView::contentsMousePressEvent(event);
}

void AtriumListView::contentsMouseReleaseEvent(QMouseEvent *event)
{
    Q3ListView::contentsMouseReleaseEvent(event);
}

void AtriumListView::contentsMouseMoveEvent(QMouseEvent *event)
{
    Q3ListView::contentsMouseMoveEvent(event);
}

void AtriumListView::viewportPaintEvent(QPaintEvent *event)
{
    Q3ListView::viewportPaintEvent(event);
    // The message appears only while no top-level row is visible, so hidden rows do not suppress
    // it.
    if (m_messageText.isEmpty() || hasVisibleTopLevelItem(this))
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    // NaN fails both comparisons and gives a plain badge in the message's own colour.
    const bool progress = m_messageProgress >= 0.0 && m_messageProgress <= 1.0;
    if (!progress) {
        paintBadge(PaletteColor(m_messageColor), &painter, m_messageText, font(), area, 0x84, 15, 10, 8, -1, 0);
    } else {
        paintBadge(PaletteColor(33), &painter, m_messageText, font(), area, 0x84, 15, 10, 8, -1, 0);
        // Painted over the full badge from the line before, with the progress passed in, using the
        // same geometry so that the two line up.
        paintBadge(PaletteColor(35), &painter, m_messageText, font(), area, 0x84, 15, 10, 8, m_messageProgress, 0);
    }
}

void AtriumListView::viewportResizeEvent(QResizeEvent *event)
{
    Q3ListView::viewportResizeEvent(event);
    // The height of a wrapped row depends on the view's width, so it has to be worked out again.
    forEachItem(this, [](Q3ListViewItem *item) {
        if (auto *row = dynamic_cast<AtriumListViewItem *>(item); row && row->wordWrap())
            row->invalidateHeight();
    });
    restoreHeaderSizes();
    if (!m_resizing)
        adjustHeaderSize(-1);
}

bool hasVisibleTopLevelItem(const Q3ListView *view)
{
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        if (item->isVisible())
            return true;
    return false;
}

int checkBoxSize(const Q3ListViewItem *item)
{
    const Q3ListView *view = item->listView();
    const int button = view ? view->style()->pixelMetric(QStyle::PM_IndicatorWidth) : 13;
    // The box cannot be taller than its row: a row 10 high with a 13-pixel indicator gives 10. A
    // row outside any view assumes 13.
    return std::min(item->height(), button);
}

void updateRowBackground(AtriumListViewItem *item)
{
    const AtriumListView *view = item->atriumListView();
    if (!view || !(view->drawFlags() & AtriumListView::AlternateRows))
        return;
    // The colour follows from the row above, so that row must be up to date first. Below a row in
    // the first colour comes the second; the view's first row, or one below a row of another type,
    // gets the first colour.
    auto *above = dynamic_cast<AtriumListViewItem *>(item->itemAbove());
    const bool first = view->firstChild() == item;
    if (above && !first && above->backgroundColor() == AtriumListView::firstRowColor())
        item->setBackgroundColor(AtriumListView::secondRowColor());
    else
        item->setBackgroundColor(AtriumListView::firstRowColor());
}

QColor rowBackgroundColor(AtriumListViewItem *item)
{
    const AtriumListView *view = item->atriumListView();
    if (view && (view->drawFlags() & AtriumListView::AlternateRows)) {
        // With alternating rows, asking for the colour also recomputes and stores it on the item.
        // Otherwise the item is left alone and the view's base colour is returned, or white
        // without a view.
        updateRowBackground(item);
        return item->backgroundColor();
    }
    return view ? view->palette().color(QPalette::Base) : QColor(Qt::white);
}

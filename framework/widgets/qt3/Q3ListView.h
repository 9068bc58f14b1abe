/*
 * Declares the scrolling view of a tree whose texts and pictures live in the rows, while the view
 * keeps the columns, the sort choice, the selection mode and a cached row layout. Top-level rows
 * hang from a hidden root row, and each row owns its children. Rows report changes through
 * triggerUpdate(), repaintItem() and the width flag, and itemAbove() and itemBelow() read the
 * cached order back. The view holds plain pointers to some rows, so a row calls itemDeleted() or
 * itemTaken() before it leaves the tree.
 */
#pragma once

#include <QAbstractScrollArea>
// Signals carry drop events; moc needs the whole type.
#include <QDropEvent>

#include <memory>
#include <vector>

class Q3ListViewItem;
class QHeaderView;
class QLineEdit;
class QStandardItemModel;

// A tree of rows under a header of columns. Rows paint their own cells; the view lays them out,
// sorts them by a column when asked, scrolls, selects one row and edits a cell in place.
class Q3ListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum WidthMode { Manual, Maximum };
    enum ResizeMode { NoColumn, AllColumns, LastColumn };
    enum SelectionMode { Single, Multi, Extended, NoSelection };

    explicit Q3ListView(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    // Defined out of line because m_root is a unique_ptr to a type that is only forward-declared
    // here. Row destructors call back into their view, so teardown order matters: members declared
    // after m_root, the row cache among them, are destroyed before it.
    ~Q3ListView() override;

    int addColumn(const QString &label, int width = -1);
    // Removes the column; the rows' texts of later columns keep their indexes.
    void removeColumn(int column);
    void setColumnText(int column, const QString &label);
    QString columnText(int column) const;
    int columns() const;
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    void setColumnWidthMode(int column, WidthMode mode);
    WidthMode columnWidthMode(int column) const;
    void setColumnAlignment(int column, int alignment);
    int columnAlignment(int column) const;
    void setResizeMode(ResizeMode mode);
    ResizeMode resizeMode() const { return m_resizeMode; }
    QHeaderView *header() const { return m_header; }
    // The position of a section in header coordinates, scrolling ignored.
    int sectionPos(int section) const;
    void adjustHeaderSize(int section = -1);

    virtual void setSorting(int column, bool ascending = true);
    // Rows sort their children only while this is 0 or more; with a negative column they stay in
    // the order in which they were placed.
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    void sort();

    virtual void setOpen(Q3ListViewItem *item, bool open);
    bool isOpen(const Q3ListViewItem *item) const;
    int treeStepSize() const { return m_treeStepSize; }
    void setTreeStepSize(int size);
    // Rows use the margin above and below the text, at both sides of a cell and between picture
    // and text, so a margin of 3 adds 6 pixels to the row height.
    int itemMargin() const { return m_itemMargin; }
    void setItemMargin(int margin);
    void setRootIsDecorated(bool decorated);
    bool rootIsDecorated() const { return m_rootIsDecorated; }
    // Only stores the flag; a row reads it in paintCell() to decide whether columns after the
    // first are highlighted too, so the change shows at the next paint.
    void setAllColumnsShowFocus(bool on) { m_allColumnsShowFocus = on; }
    bool allColumnsShowFocus() const { return m_allColumnsShowFocus; }
    void setSelectionMode(SelectionMode mode) { m_selectionMode = mode; }
    SelectionMode selectionMode() const { return m_selectionMode; }

    Q3ListViewItem *firstChild() const;
    Q3ListViewItem *lastItem() const;
    int childCount() const;
    virtual void insertItem(Q3ListViewItem *item);
    virtual void takeItem(Q3ListViewItem *item);
    virtual void clear();

    Q3ListViewItem *currentItem() const { return m_current; }
    virtual void setCurrentItem(Q3ListViewItem *item);
    Q3ListViewItem *selectedItem() const;
    virtual void setSelected(Q3ListViewItem *item, bool selected);
    void clearSelection();
    bool isSelected(const Q3ListViewItem *item) const;

    Q3ListViewItem *itemAt(const QPoint &viewportPoint) const;
    QRect itemRect(const Q3ListViewItem *item) const;
    int itemPos(const Q3ListViewItem *item) const;
    void ensureItemVisible(const Q3ListViewItem *item);
    void repaintItem(const Q3ListViewItem *item) const;
    // Rows call this after a change to their order, height, visibility, open state or place in the
    // tree.
    void triggerUpdate();

    int contentsX() const;
    int contentsY() const;
    int contentsHeight() const;
    int visibleWidth() const;
    int visibleHeight() const;
    QPoint viewportToContents(const QPoint &point) const;
    QPoint contentsToViewport(const QPoint &point) const;
    // The rows as laid out for painting, in display order.
    const std::vector<Q3ListViewItem *> &visibleRows() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void onItem(Q3ListViewItem *item);
    void onViewport();
    // Overloaded like pressed() and doubleClicked(), so a connect by member pointer needs
    // qOverload to choose a form.
    void selectionChanged();
    void selectionChanged(Q3ListViewItem *item);
    void currentChanged(Q3ListViewItem *item);
    void pressed(Q3ListViewItem *item);
    // The forms with a position carry the global position and the column under the mouse.
    void pressed(Q3ListViewItem *item, const QPoint &globalPos, int column);
    void mouseButtonPressed(int button, Q3ListViewItem *item, const QPoint &globalPos, int column);
    void clicked(Q3ListViewItem *item);
    void mouseButtonClicked(int button, Q3ListViewItem *item, const QPoint &globalPos, int column);
    void doubleClicked(Q3ListViewItem *item);
    void doubleClicked(Q3ListViewItem *item, const QPoint &globalPos, int column);
    void dropped(QDropEvent *event);
    void returnPressed(Q3ListViewItem *item);
    void spacePressed(Q3ListViewItem *item);
    void expanded(Q3ListViewItem *item);
    void collapsed(Q3ListViewItem *item);
    // Sent by the row's okRename() after it has called setText().
    void itemRenamed(Q3ListViewItem *item, int column, const QString &text);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &globalPos, int column);

protected:
    // Mouse events of the viewport in contents coordinates.
    virtual void contentsMousePressEvent(QMouseEvent *event);
    virtual void contentsMouseReleaseEvent(QMouseEvent *event);
    virtual void contentsMouseMoveEvent(QMouseEvent *event);
    virtual void contentsMouseDoubleClickEvent(QMouseEvent *event);
    virtual void viewportPaintEvent(QPaintEvent *event);
    virtual void viewportResizeEvent(QResizeEvent *event);

    // The scroll area hands these handlers the paint, mouse and resize events of its viewport, so
    // mouse positions are in viewport coordinates and a painter has to be opened on viewport().
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

    // The column under a contents x position, or -1.
    int columnAt(int contentsX) const;
    // The left edge of the cell of column 0 for the row, in contents coordinates.
    int rowIndent(const Q3ListViewItem *item) const;

private:
    // Rows reach into m_root, m_widthDirty and m_renameBox and call the private notices below.
    friend class Q3ListViewItem;
    // Called first thing in the row's destructor, while the row is still linked to its parent and
    // children. The derived part is already gone by then, so virtual calls on the row reach the
    // base versions.
    void itemDeleted(Q3ListViewItem *item);
    // Called once for the row being taken, before it is unlinked; the rows below it are not
    // announced separately.
    void itemTaken(Q3ListViewItem *item);
    // Being const, this can store its results only in the mutable members at the end of the class.
    void layoutRows() const;
    void widenColumns() const;
    void updateGeometries();
    void updateScrollBars();
    void startRename(Q3ListViewItem *item, int column);
    void finishRename(bool accept);
    void moveCurrentTo(Q3ListViewItem *item);
    void paintBranch(QPainter *painter, const Q3ListViewItem *item, const QRect &rect) const;
    std::unique_ptr<QMouseEvent> contentsEvent(QMouseEvent *event) const;

    // The hidden parent of the top-level rows. Q3ListViewItem::parent() reports it as null, so
    // callers do not meet it when walking upwards.
    std::unique_ptr<Q3ListViewItem> m_root;
    QHeaderView *m_header = nullptr;
    QStandardItemModel *m_headerModel = nullptr;
    std::vector<WidthMode> m_widthModes;
    std::vector<int> m_alignments;
    ResizeMode m_resizeMode = NoColumn;
    SelectionMode m_selectionMode = Single;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    int m_treeStepSize = 20;
    int m_itemMargin = 1;
    bool m_rootIsDecorated = false;
    bool m_allColumnsShowFocus = false;
    // Not owned, like m_pressed, m_hovered and m_renameItem: rows belong to their parent row, and
    // these pointers must not outlast them.
    Q3ListViewItem *m_current = nullptr;
    Q3ListViewItem *m_pressed = nullptr;
    Q3ListViewItem *m_hovered = nullptr;
    bool m_overViewport = false;
    // The row's okRename() reads the typed text from here, so the box must still exist when that
    // is called; with a null box the rename changes nothing.
    QLineEdit *m_renameBox = nullptr;
    Q3ListViewItem *m_renameItem = nullptr;
    int m_renameColumn = -1;
    // Rows find their neighbours above and below by searching this list, so a row that is not in
    // it has neither.
    mutable std::vector<Q3ListViewItem *> m_rows;
    mutable std::vector<int> m_rowTops;
    mutable int m_totalHeight = 0;
    mutable bool m_layoutDirty = true;
    // Set directly by a row's widthChanged(), whichever column changed.
    mutable bool m_widthDirty = true;
    mutable bool m_inLayout = false;
    bool m_scrollUpdatePending = false;
};

/*
 * Declares a scrolling list widget whose entries can be reached by position or by pointer. The
 * entries sit in one vector of pointers, m_items, and the current entry is kept as a position in
 * it, so the accessors without an argument look up m_current. Painting, mouse and key handling are
 * overrides of the scroll area's event handlers. The highlighted and selected signals each come in
 * three overloads, carrying position, entry or text.
 */
#pragma once

#include <QAbstractScrollArea>
#include <QStringList>

#include <vector>

class Q3ListBoxItem;
class QPixmap;

// A scrolling list of entries painted by the entries themselves; one current entry, which a
// click or the arrow keys move, and at most one selected entry.
class Q3ListBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum ScrollBarMode { Auto, AlwaysOff, AlwaysOn };
    // The values are separate bits, so they can be joined in findItem's int parameter: BeginsWith
    // | CaseSensitive is 4 + 2 = 6.
    enum ComparisonFlag { ExactMatch = 1, CaseSensitive = 2, BeginsWith = 4, EndsWith = 8, Contains = 16 };

    explicit Q3ListBox(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~Q3ListBox() override;

    void insertItem(Q3ListBoxItem *item, int index = -1);
    void insertItem(Q3ListBoxItem *item, Q3ListBoxItem *after);
    void insertItem(const QString &text, int index = -1);
    void insertItem(const QPixmap &pixmap, const QString &text, int index = -1);
    void insertStringList(const QStringList &texts, int index = -1);
    void removeItem(int index);
    // Takes the entry out of the box without deleting it.
    void takeItem(Q3ListBoxItem *item);
    virtual void clear();

    int count() const { return int(m_items.size()); }
    Q3ListBoxItem *item(int index) const;
    int index(const Q3ListBoxItem *item) const;
    QString text(int index) const;
    Q3ListBoxItem *findItem(const QString &text, int flags = BeginsWith) const;

    int currentItem() const { return m_current; }
    // With no current entry m_current is -1 and this calls item(-1), just as currentText() calls
    // text(-1), so both lookups have to accept -1.
    Q3ListBoxItem *item() const { return item(m_current); }
    QString currentText() const { return text(m_current); }
    virtual void setCurrentItem(int index);
    void setCurrentItem(Q3ListBoxItem *item);
    Q3ListBoxItem *selectedItem() const;
    void setSelected(int index, bool selected);
    void setSelected(Q3ListBoxItem *item, bool selected);
    bool isSelected(int index) const;
    void clearSelection();

    int topItem() const;
    void setTopItem(int index);
    void setBottomItem(int index);
    void ensureCurrentVisible();
    int numItemsVisible() const;
    int itemHeight(int index = 0) const;
    QRect itemRect(Q3ListBoxItem *item) const;
    Q3ListBoxItem *itemAt(const QPoint &viewportPoint) const;
    int maxItemWidth() const;
    int visibleWidth() const;
    int contentsHeight() const;

    void setVScrollBarMode(ScrollBarMode mode);
    void setHScrollBarMode(ScrollBarMode mode);
    // The scroll ranges are refreshed at once, while update() merely schedules a paint, so several
    // calls in a row can share one repaint.
    void triggerUpdate() { updateScrollBars(); viewport()->update(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void highlighted(int index);
    void highlighted(Q3ListBoxItem *item);
    void highlighted(const QString &text);
    void selected(int index);
    void selected(Q3ListBoxItem *item);
    void selected(const QString &text);
    void clicked(Q3ListBoxItem *item);
    void doubleClicked(Q3ListBoxItem *item);
    void returnPressed(Q3ListBoxItem *item);
    void onItem(Q3ListBoxItem *item);
    void onViewport();
    void currentChanged(Q3ListBoxItem *item);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class Q3ListBoxItem;
    void updateScrollBars();
    int itemTop(int index) const;
    void moveCurrent(int index);
    int nextSelectable(int from, int step) const;
    void emitSelected(int index);

    std::vector<Q3ListBoxItem *> m_items;
    // A position in m_items, with -1 for none; inserting or removing an entry before it changes
    // which entry it names unless it is adjusted too.
    int m_current = -1;
    // Plain pointers that do not keep an entry alive, so they have to be cleared when that entry
    // leaves the box.
    Q3ListBoxItem *m_hovered = nullptr;
    Q3ListBoxItem *m_pressed = nullptr;
};

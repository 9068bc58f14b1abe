#pragma once

#include <QMap>
#include <QPixmap>
#include <QString>

#include <set>
#include <vector>

class Q3ListView;
class QFontMetrics;
class QPainter;
class QPalette;
class QRect;

// A row of a tree list view. Items own their children; a new item without a predecessor goes
// first among its siblings, one with a predecessor right after it.
class Q3ListViewItem
{
public:
    explicit Q3ListViewItem(Q3ListView *parent);
    Q3ListViewItem(Q3ListView *parent, Q3ListViewItem *after);
    Q3ListViewItem(Q3ListView *parent, Q3ListViewItem *after, const QString &text0, const QString &text1 = QString(),
                   const QString &text2 = QString(), const QString &text3 = QString(), const QString &text4 = QString(),
                   const QString &text5 = QString(), const QString &text6 = QString(), const QString &text7 = QString());
    explicit Q3ListViewItem(Q3ListViewItem *parent);
    Q3ListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);
    Q3ListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &text0, const QString &text1 = QString(),
                   const QString &text2 = QString(), const QString &text3 = QString(), const QString &text4 = QString(),
                   const QString &text5 = QString(), const QString &text6 = QString(), const QString &text7 = QString());
    virtual ~Q3ListViewItem();
    Q3ListViewItem(const Q3ListViewItem &) = delete;
    Q3ListViewItem &operator=(const Q3ListViewItem &) = delete;

    virtual QString text(int column) const;
    virtual void setText(int column, const QString &text);
    virtual const QPixmap *pixmap(int column) const;
    virtual void setPixmap(int column, const QPixmap &pixmap);
    virtual QString key(int column, bool ascending) const;
    // Negative, zero or positive as this item sorts before, with or after the other.
    virtual int compare(Q3ListViewItem *other, int column, bool ascending) const;
    virtual void sortChildItems(int column, bool ascending);

    virtual void setOpen(bool open);
    bool isOpen() const { return m_open; }
    void setExpandable(bool expandable) { m_expandable = expandable; }
    bool isExpandable() const { return m_expandable || !m_children.empty(); }
    virtual void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isSelectable() const { return m_selectable; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    // Measures the row; the view calls it before the row is first laid out.
    virtual void setup();
    virtual void invalidateHeight();
    int height() const { return m_height; }
    void setHeight(int height);
    virtual int width(const QFontMetrics &metrics, const Q3ListView *listView, int column) const;
    void widthChanged(int column = -1) const;
    void repaint() const;

    // Paints one cell at the painter's origin; the view has clipped the painter to the cell.
    virtual void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment);
    virtual void paintFocus(QPainter *painter, const QPalette &palette, const QRect &rect);

    Q3ListView *listView() const { return m_listView; }
    // The parent row; null for a top-level row.
    Q3ListViewItem *parent() const;
    Q3ListViewItem *firstChild() const;
    Q3ListViewItem *nextSibling() const;
    Q3ListViewItem *itemAbove() const;
    Q3ListViewItem *itemBelow() const;
    int childCount() const { return int(m_children.size()); }
    int depth() const;
    // Inserts an item taken from elsewhere as the first child.
    virtual void insertItem(Q3ListViewItem *item);
    virtual void takeItem(Q3ListViewItem *item);
    void moveItem(Q3ListViewItem *after);

    void setRenameEnabled(int column, bool enabled);
    bool renameEnabled(int column) const { return m_renameColumns.count(column) > 0; }
    void startRename(int column);
    virtual int rtti() const { return 0; }

protected:
    virtual void okRename(int column);
    virtual void cancelRename(int column);

private:
    friend class Q3ListView;
    Q3ListViewItem();
    void attach(Q3ListView *view, Q3ListViewItem *parent, Q3ListViewItem *after);
    void setTexts(const QString *texts, int count);
    int indexInParent() const;
    void setListViewRecursive(Q3ListView *view);

    Q3ListView *m_listView = nullptr;
    Q3ListViewItem *m_parent = nullptr;
    std::vector<Q3ListViewItem *> m_children;
    QMap<int, QString> m_texts;
    QMap<int, QPixmap> m_pixmaps;
    std::set<int> m_renameColumns;
    int m_height = 0;
    bool m_open = false;
    bool m_expandable = false;
    bool m_selectable = true;
    bool m_selected = false;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_configured = false;
    bool m_sortDirty = true;
};

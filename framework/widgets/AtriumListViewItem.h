#pragma once

#include "widgets/qt3/QTxListViewItem.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QMap>

#include <memory>

class AtriumListView;
class PropertyListView;
class QWidget;

// The row of the library's list views: heading styles, bold, underlined and fixed-pitch text,
// a check box, an icon before the first column, a sort group that orders rows before their
// text, a highlighted match and word wrap of the first column.
class AtriumListViewItem : public QTx::ListViewItem
{
public:
    enum HeadingStyle { NormalRow = 0, TopHeading = 1, SubHeading = 2, MinorHeading = 3, ByDepth = 4,
                        SelectableHeading = 5 };

    AtriumListViewItem(Q3ListView *parent, Q3ListViewItem *after);
    AtriumListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);
    AtriumListViewItem(Q3ListView *parent, Q3ListViewItem *after, const QString &text0,
                       const QString &text1 = QString(), const QString &text2 = QString(),
                       const QString &text3 = QString(), const QString &text4 = QString(),
                       const QString &text5 = QString(), const QString &text6 = QString(),
                       const QString &text7 = QString());
    AtriumListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &text0,
                       const QString &text1 = QString(), const QString &text2 = QString(),
                       const QString &text3 = QString(), const QString &text4 = QString(),
                       const QString &text5 = QString(), const QString &text6 = QString(),
                       const QString &text7 = QString());
    ~AtriumListViewItem() override;

    void invalidateHeight() override;
    int width(const QFontMetrics &metrics, const Q3ListView *listView, int column) const override;
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    void setup() override;
    void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment) override;
    void paintFocus(QPainter *painter, const QPalette &palette, const QRect &rect) override;

    virtual void setIcon(const QPixmap &pixmap);
    virtual const QPixmap *icon() const { return m_icon.get(); }
    virtual QColor columnColor(int column) const;
    virtual int columnFlags(int column) const;
    virtual void setBold(bool bold);
    virtual void setUnderlined(bool underlined);
    virtual void setMonospace(bool monospace);
    virtual void setHeadingStyle(int style);
    virtual void updateHeight();
    virtual QString annotationText(int column, int index) const;

    AtriumListView *atriumListView() const { return m_listView; }
    int headingStyle() const { return m_headingStyle; }
    bool isBold() const { return m_bold; }
    bool isUnderlined() const { return m_underlined; }
    bool isMonospace() const { return m_monospace; }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return m_wordWrap; }
    void setCheckable(bool checkable);
    bool isCheckable() const { return m_checkable; }
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setSortGroup(int group);
    int sortGroup() const { return m_sortGroup; }
    void setMatchHighlight(int start, int length, const QColor &color);
    void clearHighlight();
    int matchStart() const { return m_matchStart; }
    int matchLength() const { return m_matchLength; }
    QColor matchColor() const { return m_matchColor; }
    bool isHovered() const;
    void setSecondColumnText(const QString &text) { setText(1, text); }
    bool isHeightDirty() const { return m_heightDirty; }
    void setColumnColor(int column, const QColor &color);
    // Palette colour codes behind a cell and behind its text; 0 paints none. Column -1 sets
    // every column of the view.
    int columnBackground(int column) const;
    void setColumnBackground(int column, int code);
    int columnTextBackground(int column) const;
    void setColumnTextBackground(int column, int code);
    void setColumnFlags(int column, int flags);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }

private:
    void init();
    void paintTopHeading(QPainter *painter, const QPalette &palette, int column, int width);
    void paintSubHeading(QPainter *painter, int column, int width);
    void paintRichCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment);
    void paintSimpleCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment);
    void setColumnCode(std::unique_ptr<QMap<int, int>> &map, int column, int code);
    void recomputeWidths() { widthChanged(-1); }

    AtriumListView *m_listView = nullptr;
    int m_headingStyle = NormalRow;
    bool m_bold = false;
    bool m_underlined = false;
    bool m_monospace = false;
    int m_sortGroup = 0;
    bool m_checked = false;
    bool m_checkable = false;
    bool m_heightDirty = false;
    int m_matchStart = -1;
    int m_matchLength = 0;
    bool m_wordWrap = false;
    std::unique_ptr<QPixmap> m_icon;
    // Made on first write; reading never makes them.
    std::unique_ptr<QMap<int, int>> m_columnBackgrounds;
    std::unique_ptr<QMap<int, int>> m_columnTextBackgrounds;
    QMap<int, QColor> m_columnColors;
    QMap<int, int> m_columnFlags;
    QColor m_matchColor;
    QColor m_backgroundColor;
};

// The font of a cell: bold and underline act on the first column, and on every column of a
// fixed-pitch row.
QFont itemFont(const QWidget *widget, int column, bool bold, bool underlined, bool monospace);
// The program-wide fixed-pitch font of list rows.
QFont &monospaceFont();
void setMonospaceFont(const QFont &font);
AtriumListViewItem *lastChildItem(Q3ListViewItem *item);
AtriumListViewItem *lastTopLevelItem(Q3ListView *view);
AtriumListViewItem *findOrCreatePropertyGroup(PropertyListView *view, const QString &name);
AtriumListViewItem *findOrCreateConfigurationGroup(Q3ListView *editor, Q3ListViewItem *parent, const QString &name,
                                                   const QPixmap &pixmap, int sortGroup);
AtriumListViewItem *findOrCreateDependencyGroup(Q3ListView *editor, Q3ListViewItem *parent, const QString &name,
                                                const QPixmap &pixmap, int sortGroup);
// Applies a build-log row's style word; the row passes where it keeps the word and its stamp.
void applyStyleFlags(AtriumListViewItem *item, quint32 flags, quint32 *styleWord = nullptr,
                     QDateTime *timeStamp = nullptr);
// The grid-line colour of list cells.
QColor gridLineColor(const QPalette &palette);

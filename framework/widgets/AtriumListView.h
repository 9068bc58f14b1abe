#pragma once

#include "widgets/qt3/QTxListView.h"

#include <QColor>
#include <QString>

#include <memory>

class AtriumListViewItem;
class EnvironmentPropertyValue;
class PropertyClass;

// The tree view behind every list window: hovered rows for hyperlink rows, clickable check
// boxes, headings that toggle with one click, a message badge over an empty view, alternating
// row backgrounds, column widths kept between runs and sorting that can be suspended.
class AtriumListView : public QTx::ListView
{
    Q_OBJECT

public:
    enum Option { KeepHeaderSizes = 1, BoxFrame = 2 };
    enum DrawFlag { AlternateRows = 0x1000, GridLines = 0x800, DrawFlag400 = 0x400 };

    explicit AtriumListView(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {},
                            int options = 0);
    ~AtriumListView() override;

    void setSorting(int column, bool ascending = true) override;
    void suspendSorting();
    void resumeSorting();
    int savedSortColumn() const { return m_savedSortColumn; }
    bool savedSortAscending() const { return m_savedSortAscending; }

    void setDrawFlags(int flags);
    int drawFlags() const { return m_drawFlags; }
    void setMessage(const QString &text, int colorCode, float progress);
    QString message() const { return m_messageText; }
    int messageColor() const { return m_messageColor; }
    double messageProgress() const { return m_messageProgress; }
    int messageRepaints() const { return m_messageRepaints; }

    AtriumListViewItem *hoveredItem() const { return m_hovered; }
    void forgetHoveredItem(const AtriumListViewItem *item);
    bool keepsHeaderSizes() const { return m_keepHeaderSizes; }
    QString headerSizesKey() const { return m_headerSizesKey; }
    bool isResizing() const { return m_resizing; }

    void clear() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The two program-wide colours of alternating rows.
    static QColor firstRowColor();
    static QColor secondRowColor();

public slots:
    void expandAll();
    void collapseAll();
    void hyperlinkOnItem(Q3ListViewItem *item);
    void hyperlinkOnViewport();
    void updateAdornments(Q3ListViewItem *item);
    void headerSizeChange(int section, int oldSize, int newSize);

signals:
    void checkboxClicked(Q3ListViewItem *item);
    void userHeaderSizeChange(int section, int oldSize, int newSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void contentsMousePressEvent(QMouseEvent *event) override;
    void contentsMouseReleaseEvent(QMouseEvent *event) override;
    void contentsMouseMoveEvent(QMouseEvent *event) override;
    void viewportPaintEvent(QPaintEvent *event) override;
    void viewportResizeEvent(QResizeEvent *event) override;

private:
    void setOpenAll(bool open);
    void restoreHeaderSizes();
    void saveHeaderSizes();

    int m_suspendCount = 0;
    int m_savedSortColumn = 0;
    bool m_savedSortAscending = true;
    int m_drawFlags = 1;
    bool m_resizing = false;
    bool m_keepHeaderSizes = false;
    std::unique_ptr<PropertyClass> m_headerSizesClass;
    std::unique_ptr<EnvironmentPropertyValue> m_headerSizesValue;
    QString m_headerSizesKey;
    QString m_messageText;
    int m_messageColor = 0xF21;
    double m_messageProgress = -1.0;
    int m_messageRepaints = 0;
    bool m_headerPressed = false;
    AtriumListViewItem *m_hovered = nullptr;
};

// True when some top-level row is visible.
bool hasVisibleTopLevelItem(const Q3ListView *view);
// The side of a row's check box.
int checkBoxSize(const Q3ListViewItem *item);
// The row colour of alternating backgrounds, updated for the row.
void updateRowBackground(AtriumListViewItem *item);
QColor rowBackgroundColor(AtriumListViewItem *item);

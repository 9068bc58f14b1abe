#pragma once

#include "widgets/AtriumDialog.h"

#include <QFont>
#include <QRect>
#include <QWidget>

#include <vector>

class PrintInterface;
class Q3ListView;
class QLabel;
class QPaintDevice;
class QPainter;
class QScrollBar;
class QToolButton;

// The page layout handed to a printable object.
struct PrintLayout {
    int reserved = 1;
    int pageWidth = 0;
    int pageHeight = 0;
    QPainter *painter = nullptr;
    QPaintDevice *metrics = nullptr;
    PrintInterface *printer = nullptr;
    QRect bodyMm = QRect(QPoint(0, 0), QPoint(-1, -1));
    QRect bodyPixels = QRect(QPoint(0, 0), QPoint(-1, -1));
};

// What every printable thing implements: told the layout, it counts and paints its pages.
class PrintInterface
{
public:
    virtual void setUpPrinting(const PrintLayout &layout) = 0;
    virtual void beginPrinting(const PrintLayout &layout) = 0;
    virtual int pageCount() = 0;
    virtual void printPage(int page) = 0;
    virtual void endPrinting() = 0;

protected:
    ~PrintInterface() = default;
};

// One page scaled onto a white sheet with a drop shadow; its scroll bar selects the page.
class PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget *parent = nullptr);

    void setPrintLayout(const PrintLayout &layout) { m_layout = layout; }
    const PrintLayout &printLayout() const { return m_layout; }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    // The sheet's size (w, h) for the current widget size.
    QSize sheetSize() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QScrollBar *m_scrollBar = nullptr;
    PrintLayout m_layout;
};

// Shows the pages of a printable object one by one with First / Previous / Next / Last.
class PrintPreviewDialog : public AtriumDialog
{
    Q_OBJECT

public:
    PrintPreviewDialog(PrintInterface *printable, QWidget *parent = nullptr);

    int currentPage() const { return m_currentPage; }
    PreviewWidget *previewWidget() const { return m_preview; }
    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }
    QString pageLabelText() const;

public slots:
    void setPageNumber(int page);
    void firstPage();
    void lastPage();
    void nextPage();
    void previousPage();

private:
    PrintLayout m_layout;
    PrintInterface *m_printable = nullptr;
    PreviewWidget *m_preview = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QLabel *m_pageLabel = nullptr;
    int m_currentPage = -1;
};

// Prints the rows of a list view as lines of fixed-pitch text.
class ListViewPrinter : public PrintInterface
{
public:
    ListViewPrinter();
    virtual ~ListViewPrinter() = default;

    void setListView(Q3ListView *view) { m_listView = view; }
    void setUpPrinting(const PrintLayout &layout) override;
    void beginPrinting(const PrintLayout &layout) override;
    int pageCount() override;
    void printPage(int page) override;
    void endPrinting() override {}
    int linesPerPage() const { return m_linesPerPage; }
    int totalLines() const { return m_totalLines; }
    // Sets the counts directly; the pagination of a list sets them from its rows.
    void setCounts(int linesPerPage, int totalLines);

private:
    QFont m_font;
    PrintLayout m_layout;
    int m_lineSpacing = 0;
    int m_ascent = 0;
    int m_linesPerPage = 0;
    std::vector<int> m_columnWidths;
    int m_totalLines = 0;
    Q3ListView *m_listView = nullptr;
};

/*
 * Shows printable pages on a drawn sheet of paper, with a dialog to move between them, and prints
 * a list view as lines of text. The dialog fills a layout, lets the printable prepare its pages
 * and gives the layout to the preview, which paints the page its scroll bar stands at. The order
 * matters: setUpPrinting() with a painter, beginPrinting(), then setUpPrinting() again before each
 * printPage(), as each paint brings a new painter. Page numbers count from 0 except in the label.
 */
#include "widgets/PrintPreview.h"

#include "widgets/AtriumFrame.h"
#include "widgets/DocumentPrinting.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/FontListItem.h"
#include "widgets/qt3/Q3Accel.h"
#include "widgets/qt3/Q3ListView.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintDevice>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

PreviewWidget::PreviewWidget(QWidget *parent)
    : QWidget(parent)
{
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    setMinimumSize(100, 100);
}

QSize PreviewWidget::sizeHint() const
{
    return QSize(500, 580);
}

void PreviewWidget::resizeEvent(QResizeEvent *event)
{
    const int s = m_scrollBar->width();
    // QRect's corner points are inclusive: at width 500 a 16 pixel bar covers 482 to 497, leaving
    // 2 pixels free at the right. Its x is also the width left for the sheet.
    m_scrollBar->setGeometry(QRect(QPoint(width() - s - 2, 2), QPoint(width() - 3, height() - 3)));
    QWidget::resizeEvent(event);
}

// Fits the page into the room beside the scroll bar, keeping 20 pixels of the height free. For a
// 210 x 297 page in 482 x 580, full width would need a height of 681, so 580 is taken and the
// width is 210 * 560 / 297 = 395. Without a page size the result is invalid and paintEvent() draws
// nothing.
QSize PreviewWidget::sheetSize() const
{
    if (m_layout.pageWidth <= 0 || m_layout.pageHeight <= 0)
        return QSize();
    const int A = m_scrollBar->x();
    const int H = height();
    const int h = std::min(A * m_layout.pageHeight / m_layout.pageWidth, H);
    const int d = h - 20;
    return QSize(m_layout.pageWidth * d / m_layout.pageHeight, h);
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    const QSize sheet = sheetSize();
    if (!sheet.isValid() || !m_layout.metrics)
        return;
    const int A = m_scrollBar->x();
    const int H = height();
    const double dpmm = m_layout.metrics->logicalDpiX() / 25.4;
    const int h = sheet.height(), d = h - 20, w = sheet.width();
    const int tx = A / 2 - w / 2, ty = H / 2 - d / 2;
    {
        // The scope ends this painter before the next one starts, as Qt allows a single active
        // painter per widget.
        QPainter painter(this);
        painter.translate(tx, ty);
        painter.setPen(Qt::black);
        painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 3, h - 23)).adjusted(0, 0, -1, -1));
        painter.drawLine(2, h - 22, w - 1, h - 22);
        painter.drawLine(2, h - 21, w - 1, h - 21);
        painter.drawLine(w - 2, 2, w - 2, h - 21);
        painter.drawLine(w - 1, 2, w - 1, h - 21);
        painter.fillRect(QRect(QPoint(1, 1), QPoint(w - 4, h - 24)), Qt::white);
    }
    if (!m_layout.printer)
        return;
    QPainter painter(this);
    m_layout.painter = &painter;
    // Set before the translation and scale, so the clip is in widget pixels and keeps the page off
    // the sheet's edge and shadow.
    painter.setClipRect(QRect(tx + 1, ty + 1, w - 4, h - 24), Qt::ReplaceClip);
    painter.translate(tx + 1, ty + 1);
    // Shrinks the page from its size at the layout's resolution to the sheet: 210 mm at 96 dpi is
    // about 794 pixels, so 393 pixels on screen give a scale of about 0.495.
    const double scale = (w - 2) / dpmm / m_layout.pageWidth;
    painter.scale(scale, scale);
    painter.translate(m_layout.bodyPixels.left(), m_layout.bodyPixels.top());
    m_layout.printer->setUpPrinting(m_layout);
    m_layout.printer->printPage(m_scrollBar->value());
    // The painter ends with this function, so the layout must not keep its address.
    m_layout.painter = nullptr;
}

PrintPreviewDialog::PrintPreviewDialog(PrintInterface *printable, QWidget *parent)
    : AtriumDialog(parent, nullptr, true, "Print Preview Dialog")
    , m_printable(printable)
{
    setCaption(QStringLiteral("Preview"));
    setTitle(QStringLiteral("Preview"));
    AtriumFrame *frame = mainFrame();
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_preview = new PreviewWidget(frame);
    layout->addWidget(m_preview, 100);

    AtriumFrame *buttons = buttonFrame(true);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(11, 11, 11, 11);
    buttonLayout->setSpacing(8);
    auto makeButton = [buttons, buttonLayout](const QString &text, EmbeddedImage picture) {
        auto *button = new QToolButton(buttons);
        button->setText(text);
        button->setIcon(embeddedIcon(picture));
        button->setToolTip(QString());
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        buttonLayout->addWidget(button);
        return button;
    };
    m_first = makeButton(QStringLiteral("&First"), EmbeddedImage::FirstPage);
    m_previous = makeButton(QStringLiteral("&Previous"), EmbeddedImage::PreviousPage);
    m_next = makeButton(QStringLiteral("&Next"), EmbeddedImage::NextPage);
    m_last = makeButton(QStringLiteral("&Last"), EmbeddedImage::LastPage);
    m_previous->setAutoRepeat(true);
    m_next->setAutoRepeat(true);
    connect(m_first, &QToolButton::clicked, this, &PrintPreviewDialog::firstPage);
    connect(m_previous, &QToolButton::clicked, this, &PrintPreviewDialog::previousPage);
    connect(m_next, &QToolButton::clicked, this, &PrintPreviewDialog::nextPage);
    connect(m_last, &QToolButton::clicked, this, &PrintPreviewDialog::lastPage);
    buttonLayout->addStretch(100);
    auto *close = new QPushButton(QStringLiteral("Close"), buttons);
    connect(close, &QPushButton::clicked, this, &PrintPreviewDialog::reject);
    buttonLayout->addWidget(close);

    auto *keys = new Q3Accel(this);
    const int pageDown = keys->insertItem(QKeySequence(Qt::Key_PageDown));
    const int pageUp = keys->insertItem(QKeySequence(Qt::Key_PageUp));
    const int home = keys->insertItem(QKeySequence(Qt::Key_Home));
    const int end = keys->insertItem(QKeySequence(Qt::Key_End));
    connect(keys, &Q3Accel::activated, this, [=, this](int id) {
        if (id == pageDown)
            nextPage();
        else if (id == pageUp)
            previousPage();
        else if (id == home)
            firstPage();
        else if (id == end)
            lastPage();
    });

    m_layout.printer = printable;
    // The fonts are measured on a painter of the preview, as the sheet will be painted there.
    QPixmap scratch(1, 1);
    QPainter measuring(&scratch);
    m_layout.painter = &measuring;
    // Has to come before beginPrinting(): ListViewPrinter, for one, measures its line height here
    // and divides by it there.
    if (printable)
        printable->setUpPrinting(m_layout);
    fillPrintLayout(m_layout, printSettingsFromEnvironment(), m_preview);
    m_preview->setPrintLayout(m_layout);
    if (printable)
        printable->beginPrinting(m_layout);
    measuring.end();
    // The measuring painter is finished, so its address is cleared before the layout is handed
    // over again.
    m_layout.painter = nullptr;
    m_preview->setPrintLayout(m_layout);
    // Five pages give positions 0 to 4; no pages give 0 rather than -1.
    m_preview->scrollBar()->setMaximum(std::max(0, (printable ? printable->pageCount() : 0) - 1));
    m_preview->scrollBar()->setPageStep(1);
    // From here a change of value reaches the page label, which is only created below, so nothing
    // in between may move the bar.
    connect(m_preview->scrollBar(), &QScrollBar::valueChanged, this, &PrintPreviewDialog::setPageNumber);

    AtriumFrame *extra = extraButtonFrame(false);
    auto *extraLayout = new QHBoxLayout(extra);
    extraLayout->setSpacing(0);
    extraLayout->setContentsMargins(11, 11, 11, 11);
    m_pageLabel = new QLabel(extra);
    m_pageLabel->setMargin(0);
    m_pageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pageLabel->setTextFormat(Qt::PlainText);
    m_pageLabel->setFrameStyle(QFrame::NoFrame);
    extraLayout->addWidget(m_pageLabel);
    // Fills in the label and the button states, provided m_currentPage doesn't already hold 0, as
    // setPageNumber() would then return at once.
    setPageNumber(0);
}

QString PrintPreviewDialog::pageLabelText() const
{
    return m_pageLabel->text();
}

// Buttons, keys and scroll bar all end here, so they needn't check bounds: a page past the end is
// cut to the last one, and anything below 1 becomes page 0. Moving the bar emits valueChanged and
// enters this function again; the nested call finds the bar already in place, so no further signal
// follows.
void PrintPreviewDialog::setPageNumber(int page)
{
    const int count = m_printable ? m_printable->pageCount() : 0;
    const int p = std::min(page, count - 1);
    if (p < 1) {
        if (m_currentPage == 0)
            return;
        m_preview->scrollBar()->setValue(0);
        m_currentPage = 0;
        m_first->setEnabled(false);
    } else {
        if (p == m_currentPage)
            return;
        m_preview->scrollBar()->setValue(p);
        m_currentPage = p;
        m_first->setEnabled(count > 1);
    }
    m_last->setEnabled(m_currentPage < count - 1 && count > 1);
    m_next->setEnabled(m_currentPage < count - 1);
    m_previous->setEnabled(m_currentPage != 0);
    m_preview->update();
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_currentPage + 1).arg(count));
}

void PrintPreviewDialog::firstPage()
{
    setPageNumber(0);
}

void PrintPreviewDialog::lastPage()
{
    setPageNumber((m_printable ? m_printable->pageCount() : 0) - 1);
}

void PrintPreviewDialog::nextPage()
{
    setPageNumber(m_currentPage + 1);
}

void PrintPreviewDialog::previousPage()
{
    setPageNumber(m_currentPage - 1);
}

// Columns are lined up by counting characters, which works only with a fixed-pitch font.
ListViewPrinter::ListViewPrinter()
    : m_font(fixedPitchFont(10))
{
    m_font.setPointSize(8);
}

// beginPrinting() works out both counts itself, so values set before it are lost.
void ListViewPrinter::setCounts(int linesPerPage, int totalLines)
{
    m_linesPerPage = linesPerPage;
    m_totalLines = totalLines;
}

void ListViewPrinter::setUpPrinting(const PrintLayout &layout)
{
    // The painter changes from one paint to the next; the pages use the latest one.
    m_layout.painter = layout.painter;
    if (!layout.painter)
        return;
    layout.painter->setFont(m_font);
    const QFontMetrics metrics = layout.painter->fontMetrics();
    m_lineSpacing = metrics.lineSpacing();
    m_ascent = metrics.ascent();
}

void ListViewPrinter::beginPrinting(const PrintLayout &layout)
{
    m_layout = layout;
    // The + 1 counts both edge pixels: a body from 0 to 999 with 15 pixel lines holds 66. Before
    // any measurement the spacing may be 0, hence the test.
    m_linesPerPage = m_lineSpacing > 0 ? (layout.bodyPixels.bottom() - layout.bodyPixels.top() + 1) / m_lineSpacing : 0;
    m_totalLines = 0;
    m_columnWidths.assign(size_t(m_listView ? std::max(0, m_listView->columns()) : 0), 0);
    if (!m_listView)
        return;
    for (Q3ListViewItem *item : m_listView->visibleRows()) {
        ++m_totalLines;
        for (size_t c = 0; c < m_columnWidths.size(); ++c) {
            // Widths are in characters: ten letters at depth 2 count 10 + 8 = 18, matching the
            // indent that printPage() adds.
            int w = int(item->text(int(c)).size());
            if (c == 0)
                w += 4 * item->depth();
            m_columnWidths[c] = std::max(m_columnWidths[c], w);
        }
    }
}

int ListViewPrinter::pageCount()
{
    // A body too short for one line has nothing to print on.
    if (m_linesPerPage < 1)
        return 0;
    // Rounds up: with 66 lines per page, 132 rows fill 2 pages and 133 need 3.
    return (m_totalLines + m_linesPerPage - 1) / m_linesPerPage;
}

void ListViewPrinter::printPage(int page)
{
    if (m_linesPerPage < 1 || !m_listView || !m_layout.painter)
        return;
    QPainter *painter = m_layout.painter;
    painter->setPen(Qt::black);
    painter->setFont(m_font);
    // The rows are read afresh while the column widths date from beginPrinting(), so the list has
    // to stay unchanged in between for the columns to line up.
    const auto &rows = m_listView->visibleRows();
    const size_t first = size_t(page) * size_t(m_linesPerPage);
    for (size_t i = 0; i < size_t(m_linesPerPage) && first + i < rows.size(); ++i) {
        const Q3ListViewItem *item = rows[first + i];
        QString line;
        for (size_t c = 0; c < m_columnWidths.size(); ++c) {
            QString cell = item->text(int(c));
            if (c == 0)
                cell.prepend(QString(4 * item->depth(), u' '));
            line += cell.leftJustified(m_columnWidths[c], u' ') + QStringLiteral("    ");
        }
        // The y value is the baseline: with spacing 15 and ascent 12 the third line sits at 42.
        painter->drawText(0, int(i) * m_lineSpacing + m_ascent, line);
    }
}

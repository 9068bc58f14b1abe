/*
 * Lets the user choose paper, orientation and margins while a small drawing of the page follows
 * each choice. One table of paper sizes feeds both the combo box and the drawing, and its index is
 * the page size value passed around. User changes reach updatePreview, which copies the dialog's
 * whole state into the preview; the preview only stores values and works out its rectangles again
 * at each paint. The dialog's setters write to the control and the preview together, so callers
 * can fill in values before running it.
 */
#include "widgets/PageSetupDialog.h"

#include "widgets/AtriumFrame.h"
#include "widgets/EmbeddedImages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Sizes are in points, 72 to the inch, so A4 is 595 by 842. Ledger is the one entry wider than it
// is tall, which is why pageGeometry compares the two sides instead of relying on the orientation.
struct PaperSize {
    const char *name;
    int width;
    int height;
};
// The position in this table is the page size index used by the combo box, the dialog and the
// preview, so entries must not be reordered. The count of 30 is written out in pageSizeName,
// pageSizePoints and the loop that fills the combo box; change them together.
const PaperSize kPaperSizes[] = {
    {"A4", 595, 842},       {"B5 (JIS)", 499, 709}, {"Letter", 612, 792},   {"Legal", 612, 1008},
    {"Executive", 540, 720}, {"A0", 2384, 3370},    {"A1", 1684, 2384},     {"A2", 1191, 1684},
    {"A3", 842, 1191},      {"A5", 420, 595},       {"A6", 298, 420},       {"A7", 210, 298},
    {"A8", 147, 210},       {"A9", 105, 147},       {"B0", 2835, 4008},     {"B1", 2004, 2835},
    {"B10", 88, 125},       {"B2", 1417, 2004},     {"B3", 1001, 1417},     {"B4", 709, 1001},
    {"B6", 354, 499},       {"B7", 249, 354},       {"B8", 176, 249},       {"B9", 125, 176},
    {"Envelope C5", 462, 649}, {"Envelope #10", 298, 683}, {"Envelope DL", 312, 624}, {"Folio", 595, 935},
    {"Ledger", 1225, 791},  {"Tabloid", 791, 1225},
};
const char *const kPaperSources[] = {"Only One", "Lower", "Middle", "Manual", "Envelope", "Envelope (Manual)",
                                     "Automatically Select", "Tractor", "Small Format", "Large format",
                                     "Large Capacity", "Cassette", "Form Source"};

} // namespace

QString pageSizeName(int index)
{
    if (index >= 0 && index < 30)
        return QString::fromLatin1(kPaperSizes[index].name);
    // Index 30 has a name but no table entry, so pageSizePoints refuses it and the preview stays
    // blank for it.
    return index == 30 ? QStringLiteral("Custom") : QStringLiteral("Unknown");
}

QString paperSourceName(int index)
{
    return index >= 0 && index <= 12 ? QString::fromLatin1(kPaperSources[index]) : QStringLiteral("Unknown");
}

// On false the two outputs are left untouched, so callers must test the result. Both pointers must
// be valid, since they are written without a check.
bool pageSizePoints(int index, int *width, int *height)
{
    if (index < 0 || index >= 30)
        return false;
    *width = kPaperSizes[index].width;
    *height = kPaperSizes[index].height;
    return true;
}

PagePreviewWidget::PagePreviewWidget(QWidget *parent)
    : QWidget(parent)
{
}

// Like the other preview setters, this stores the value and asks for a repaint; Qt merges several
// such requests into one paint, so setting everything in a row is cheap.
void PagePreviewWidget::setLeftMargin(int millimetres)
{
    m_left = millimetres;
    update();
}

void PagePreviewWidget::setRightMargin(int millimetres)
{
    m_right = millimetres;
    update();
}

void PagePreviewWidget::setTopMargin(int millimetres)
{
    m_top = millimetres;
    update();
}

void PagePreviewWidget::setBottomMargin(int millimetres)
{
    m_bottom = millimetres;
    update();
}

void PagePreviewWidget::setOrientation(int orientation)
{
    m_orientation = orientation;
    update();
}

void PagePreviewWidget::setPageSize(int pageSize)
{
    m_pageSize = pageSize;
    update();
}

// Fits the page into the widget with 10 pixels kept free along its longer side and centres it
// along the other. For upright A4 in a 300 by 300 widget, h is 280, w is 280 * 595 / 842 = 197 and
// x is (300 - 197) / 2 = 51. Both outputs stay untouched when the size has no table entry.
bool PagePreviewWidget::pageGeometry(QRect *page, QRect *margins) const
{
    int pw = 0, ph = 0;
    if (!pageSizePoints(m_pageSize, &pw, &ph))
        return false;
    // The swap comes before the comparison below, so a landscape Ledger, 791 by 1225 after it, is
    // drawn upright.
    if (m_orientation == 1)
        std::swap(pw, ph);
    const int W = width(), H = height();
    int x, y, w, h;
    if (ph < pw) {
        x = 10;
        w = W - 20;
        h = ph * (W - 20) / pw;
        y = (H - h) / 2;
    } else {
        y = 10;
        h = H - 20;
        w = (H - 20) * pw / ph;
        x = (W - w) / 2;
    }
    *page = QRect(x, y, w, h);
    // Converts millimetres to points in whole numbers: 720 / 254 is 72 / 25.4, and adding 127,
    // half the divisor, rounds to the nearest. 15 mm gives 10927 / 254 = 43 points.
    auto points = [](int mm) { return (mm * 720 + 127) / 254; };
    // Margins shrink by the same scale as the page: 43 points on A4 drawn 197 pixels wide become
    // 197 * 43 / 595 = 14 pixels. The multiplication comes first because dividing first in
    // integers would give 0. If opposite margins meet or cross, the margin rectangle is left null
    // and paintEvent omits the dotted frame.
    const int l = w * points(m_left) / pw, r = w * points(m_right) / pw;
    const int t = points(m_top) * h / ph, b = points(m_bottom) * h / ph;
    *margins = (l + r < w && t + b < h) ? QRect(QPoint(x + l, y + t), QPoint(x + w - r - 1, y + h - b - 1)) : QRect();
    return true;
}

void PagePreviewWidget::paintEvent(QPaintEvent *)
{
    QRect page, margins;
    if (!pageGeometry(&page, &margins))
        return;
    QPainter painter(this);
    const int x = page.x(), y = page.y(), w = page.width(), h = page.height();
    // The shadow has the page's size but sits 5 pixels right and down, so it must be painted
    // before the page that covers most of it.
    painter.fillRect(QRect(QPoint(x + 5, y + 5), QPoint(x + w + 4, y + h + 4)), palette().color(QPalette::Dark));
    painter.setBrush(palette().color(QPalette::Base));
    painter.setPen(QPen());
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the adjustment by -1 here and for the margins.
    painter.drawRect(QRect(QPoint(x, y), QPoint(x + w - 1, y + h - 1)).adjusted(0, 0, -1, -1));
    if (margins.isValid()) {
        painter.setPen(Qt::DotLine);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(margins.adjusted(0, 0, -1, -1));
    }
}

PageSetupDialog::PageSetupDialog(QWidget *parent, const char *name, int, Qt::WindowFlags flags)
    : AtriumDialog(parent, name, true, "Page Setup Dialog", QSize(-1, -1), flags)
{
    setCaption(QStringLiteral("Page Setup"));
    // This printer object serves only to supply a name for the title; the settings made in the
    // dialog are not applied to it.
    const QPrinter screen(QPrinter::ScreenResolution);
    setTitle(QStringLiteral("Set up page sizes for ") + screen.printerName());
    AtriumFrame *frame = mainFrame();
    auto *outer = new QVBoxLayout(frame);
    outer->setSpacing(6);
    outer->setContentsMargins(7, 7, 7, 7);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(row);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->setContentsMargins(0, 0, 0, 0);
    row->addLayout(left);
    // Each group: a column with no spacing holding its grid or box of spacing 6 and margin 11.
    auto inner = [](QGroupBox *box, QLayout *content) {
        auto *column = new QVBoxLayout(box);
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        content->setSpacing(6);
        content->setContentsMargins(11, 11, 11, 11);
        content->setAlignment(Qt::AlignCenter);
        column->addLayout(content);
    };

    auto *paper = new QGroupBox(QStringLiteral("Paper"), frame);
    paper->setObjectName(QStringLiteral("paperGroupBox"));
    auto *paperLayout = new QGridLayout;
    inner(paper, paperLayout);
    auto *sizeLabel = new QLabel(QStringLiteral("Si&ze:"), paper);
    sizeLabel->setObjectName(QStringLiteral("paperSizeLabel"));
    m_paperSize = new QComboBox(paper);
    m_paperSize->setObjectName(QStringLiteral("paperSizeCombo"));
    m_paperSize->setEditable(false);
    // Rows are added in table order, so a row number is also a page size index and
    // paperSizeChanged can pass it on unchanged.
    for (int i = 0; i < 30; ++i)
        m_paperSize->addItem(embeddedIcon(pageSizeName(i).startsWith(QLatin1String("Envelope")) ? EmbeddedImage::Envelope
                                                                                                  : EmbeddedImage::PageSheet),
                             pageSizeName(i));
    sizeLabel->setBuddy(m_paperSize);
    auto *sourceLabel = new QLabel(QStringLiteral("&Source:"), paper);
    sourceLabel->setObjectName(QStringLiteral("paperSourceLabel"));
    m_paperSource = new QComboBox(paper);
    m_paperSource->setObjectName(QStringLiteral("paperSourceCombo"));
    m_paperSource->setEditable(false);
    // The list starts at source 1 and ends at 11, so row 0 is source 1, "Lower"; add one to a row
    // to get the index that paperSourceName takes.
    for (int i = 1; i <= 11; ++i)
        m_paperSource->addItem(embeddedIcon(EmbeddedImage::PaperSource), paperSourceName(i));
    sourceLabel->setBuddy(m_paperSource);
    for (QComboBox *combo : {m_paperSize, m_paperSource})
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    paperLayout->addWidget(sizeLabel, 0, 0);
    paperLayout->addWidget(m_paperSize, 0, 1);
    paperLayout->addWidget(sourceLabel, 1, 0);
    paperLayout->addWidget(m_paperSource, 1, 1);
    left->addWidget(paper);

    auto *lower = new QHBoxLayout;
    lower->setSpacing(6);
    lower->setContentsMargins(0, 0, 0, 0);
    left->addLayout(lower);
    auto *orientationBox = new QGroupBox(QStringLiteral("Orientation"), frame);
    orientationBox->setObjectName(QStringLiteral("orientationGroupBox"));
    auto *orientationLayout = new QVBoxLayout;
    inner(orientationBox, orientationLayout);
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), orientationBox);
    m_portrait->setObjectName(QStringLiteral("portraitRadioButton"));
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), orientationBox);
    m_landscape->setObjectName(QStringLiteral("landscapeRadioButton"));
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    lower->addWidget(orientationBox);

    auto *marginBox = new QGroupBox(QStringLiteral("Margins (millimeters)"), frame);
    marginBox->setObjectName(QStringLiteral("marginGroupBox"));
    auto *marginLayout = new QGridLayout;
    inner(marginBox, marginLayout);
    auto makeSpin = [marginBox](const char *objectName) {
        auto *spin = new QSpinBox(marginBox);
        spin->setObjectName(QString::fromLatin1(objectName));
        // The spin box clamps what the margin setters give it: 0 is held as 1 and 300 as 250.
        spin->setRange(1, 250);
        spin->setSingleStep(1);
        return spin;
    };
    m_left = makeSpin("margin-left-spin");
    m_right = makeSpin("margin-right-spin");
    m_top = makeSpin("margin-top-spin");
    m_bottom = makeSpin("margin-bottom-spin");
    // Each label goes into the given column and its spin box into the next, so the pairs fill
    // columns 0 and 1 and columns 3 and 4. Column 2 is left to the spacer, which spans both rows.
    // The spin boxes must exist before this table is built, because it copies their pointers.
    const struct {
        const char *objectName;
        const char *text;
        QSpinBox *spin;
        int row;
        int column;
    } cells[] = {{"marginLeftLabel", "&Left:", m_left, 0, 0}, {"marginRightLabel", "&Right", m_right, 0, 3},
                 {"marginTopLabel", "&Top", m_top, 1, 0}, {"marginBottomLabel", "&Bottom", m_bottom, 1, 3}};
    for (const auto &cell : cells) {
        auto *label = new QLabel(QString::fromLatin1(cell.text), marginBox);
        label->setObjectName(QString::fromLatin1(cell.objectName));
        label->setBuddy(cell.spin);
        marginLayout->addWidget(label, cell.row, cell.column);
        marginLayout->addWidget(cell.spin, cell.row, cell.column + 1);
    }
    marginLayout->addItem(new QSpacerItem(20, 20), 0, 2, 2, 1);
    lower->addWidget(marginBox);

    auto *previewBox = new QGroupBox(QStringLiteral("Preview"), frame);
    previewBox->setObjectName(QStringLiteral("previewGroupBox"));
    previewBox->setMinimumSize(150, 0);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(10, 10, 10, 10);
    m_preview = new PagePreviewWidget(previewBox);
    previewLayout->addWidget(m_preview);
    // Of the two columns only the preview has a stretch factor, so it takes the spare width when
    // the dialog grows.
    row->addWidget(previewBox, 100);

    buttonFrame(false);
    // The buttons must be added before the tab order is set, because buttonAt is used there to
    // reach them.
    addStandardButtons(0x2101, 0x4202);
    setTabOrder(m_paperSize, m_paperSource);
    setTabOrder(m_paperSource, m_portrait);
    setTabOrder(m_portrait, m_left);
    setTabOrder(m_left, m_right);
    setTabOrder(m_right, m_top);
    setTabOrder(m_top, m_bottom);
    setTabOrder(m_bottom, buttonAt(0));
    setTabOrder(buttonAt(0), buttonAt(1));

    // The starting values are set before the signals are connected, so they do not each run
    // updatePreview; the single call at the end does it once. The setters also use m_preview,
    // which must therefore exist by now.
    setLeftMargin(15);
    setRightMargin(15);
    setTopMargin(15);
    setBottomMargin(15);
    setOrientation(0);
    connect(m_portrait, &QRadioButton::clicked, this, &PageSetupDialog::updatePreview);
    connect(m_landscape, &QRadioButton::clicked, this, &PageSetupDialog::updatePreview);
    for (QSpinBox *spin : {m_left, m_right, m_top, m_bottom})
        connect(spin, &QSpinBox::valueChanged, this, &PageSetupDialog::updatePreview);
    connect(m_paperSize, &QComboBox::activated, this, &PageSetupDialog::paperSizeChanged);
    updatePreview();
}

// Returns 0 for portrait and 1 for landscape, the values pageGeometry expects.
int PageSetupDialog::orientation() const
{
    return m_portrait->isChecked() ? 0 : 1;
}

// The order is left, right, top, bottom; another index gives null, which the caller must handle.
QSpinBox *PageSetupDialog::marginSpin(int index) const
{
    switch (index) {
    case 0: return m_left;
    case 1: return m_right;
    case 2: return m_top;
    case 3: return m_bottom;
    default: return nullptr;
    }
}

int PageSetupDialog::leftMargin() const { return m_left->value(); }
int PageSetupDialog::rightMargin() const { return m_right->value(); }
int PageSetupDialog::topMargin() const { return m_top->value(); }
int PageSetupDialog::bottomMargin() const { return m_bottom->value(); }

// Pass 0 or 1, since the preview turns the page for 1 alone. The preview is told directly because
// the radio buttons are connected through clicked, which setChecked does not emit.
void PageSetupDialog::setOrientation(int orientation)
{
    // The two buttons exclude each other, and Qt ignores an attempt to uncheck the checked one. It
    // is the call with true that moves the choice, so both calls are needed to cover both
    // directions.
    m_landscape->setChecked(orientation != 0);
    m_portrait->setChecked(orientation == 0);
    m_preview->setOrientation(orientation);
}

void PageSetupDialog::setLeftMargin(int millimetres)
{
    // Once connected, a changed value already runs updatePreview through valueChanged. An
    // unchanged value emits nothing, and in the constructor nothing is connected yet, so the
    // preview is also set directly.
    m_left->setValue(millimetres);
    m_preview->setLeftMargin(millimetres);
}

void PageSetupDialog::setRightMargin(int millimetres)
{
    m_right->setValue(millimetres);
    m_preview->setRightMargin(millimetres);
}

void PageSetupDialog::setTopMargin(int millimetres)
{
    m_top->setValue(millimetres);
    m_preview->setTopMargin(millimetres);
}

void PageSetupDialog::setBottomMargin(int millimetres)
{
    m_bottom->setValue(millimetres);
    m_preview->setBottomMargin(millimetres);
}

// Takes an index into the paper size table without checking it; one outside 0 to 29 is stored, and
// the preview then draws nothing.
void PageSetupDialog::setPageSize(int pageSize)
{
    m_pageSize = pageSize;
    m_preview->setPageSize(pageSize);
}

void PageSetupDialog::paperSizeChanged(int index)
{
    setPageSize(index);
}

// Copies everything, not just what changed, so one slot can serve the radio buttons and all four
// spin boxes. The page size comes from m_pageSize, which paperSizeChanged has updated when the
// user picks a row.
void PageSetupDialog::updatePreview()
{
    m_preview->setOrientation(orientation());
    m_preview->setPageSize(m_pageSize);
    m_preview->setLeftMargin(m_left->value());
    m_preview->setRightMargin(m_right->value());
    m_preview->setTopMargin(m_top->value());
    m_preview->setBottomMargin(m_bottom->value());
}

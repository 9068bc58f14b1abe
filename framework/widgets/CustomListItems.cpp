/*
 * Implements list rows with their own painting, sorting or icons: headings with tool buttons,
 * meter rows, window rows that compare by number, folder rows and logo headings. For meter and
 * logo rows, setup() fixes the height and paintCell() lays out with matching constants, so the two
 * must be changed together. Folder rows let the base class change the open state first and then
 * choose the icon from it. Logo pixmaps belong to a program-wide cache or to the caller, and the
 * rows hold only pointers to them.
 */
#include "widgets/CustomListItems.h"

#include "base/VendorLogos.h"
#include "widgets/PaletteNames.h"

#include "widgets/AtriumListView.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/Edit.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/PaletteColor.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>

#include <map>

TitleItemWithButtons::TitleItemWithButtons(Q3ListView *view)
    : AtriumListViewItem(view, lastTopLevelItem(view))
{
    setHeadingStyle(TopHeading);
    setOpen(true);
}

TitleItemWithButtons::~TitleItemWithButtons()
{
    // The buttons are children of the list's viewport, not of this row, so they would outlive the
    // row if it did not delete them.
    qDeleteAll(m_buttons);
}

AtriumToolButton *TitleItemWithButtons::button(int index)
{
    if (index < 0 || index > 4)
        return nullptr;
    // A button is made on first request and kept, so later calls with the same index return the
    // same object. m_slots finds it by index, while m_buttons keeps the order of creation, which
    // decides its place in the row.
    if (!m_slots[size_t(index)]) {
        static const EmbeddedImage icons[] = {EmbeddedImage::TitleButton0, EmbeddedImage::TitleButton1,
                                              EmbeddedImage::TitleButton2, EmbeddedImage::TitleButton3,
                                              EmbeddedImage::TitleButton4};
        auto *created = new AtriumToolButton(listView() ? listView()->viewport() : nullptr);
        created->setFixedSize(22, 22);
        // Stays hidden until paintCell() has given it a position.
        created->hide();
        created->setIcon(embeddedIcon(icons[index]));
        m_buttons.append(created);
        m_slots[size_t(index)] = created;
    }
    return m_slots[size_t(index)];
}

void TitleItemWithButtons::hideButtons()
{
    for (AtriumToolButton *created : m_buttons)
        created->hide();
}

void TitleItemWithButtons::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment)
{
    AtriumListViewItem::paintCell(painter, palette, column, width, alignment);
    Q3ListView *view = listView();
    // The buttons are placed once the whole row is painted, from its right end leftwards.
    if (!view || column != view->columns() - 1)
        return;
    // An invalid rectangle means the row is outside the visible area. The positions below are
    // taken from that rectangle, so the row is scrolled into view first.
    if (!view->itemRect(this).isValid())
        view->ensureItemVisible(this);
    int tallest = 0;
    for (const AtriumToolButton *made : m_buttons)
        tallest = std::max(tallest, made->height());
    int total = width;
    for (int other = 0; other < view->columns(); ++other)
        if (other != column)
            total += view->columnWidth(other);
    const QRect row = view->itemRect(this);
    // Subtracting contentsX() turns the row's right end into a viewport position. With 300 pixels
    // of columns and no scrolling, x starts at 297, so the first button made, 22 wide, lands at
    // 272 and the second at 247.
    int x = total - 3 - view->contentsX();
    const int y = row.bottom() - tallest - 2;
    for (AtriumToolButton *made : m_buttons) {
        x -= made->width() + 3;
        made->move(x, y);
    }
    for (AtriumToolButton *made : m_buttons)
        made->show();
}

MeterListViewItem::MeterListViewItem(const QString &text1, const QString &text2, const QString &text3, int number,
                                     Q3ListView *view, Q3ListViewItem *after)
    : AtriumListViewItem(view, after, text1)
    , m_text1(text1)
    , m_text2(text2)
    , m_text3(text3)
    , m_number(number)
{
}

MeterListViewItem::MeterListViewItem(const QString &text1, const QString &text2, const QString &text3, int number,
                                     Q3ListViewItem *parent, Q3ListViewItem *after)
    : AtriumListViewItem(parent, after, text1)
    , m_text1(text1)
    , m_text2(text2)
    , m_text3(text3)
    , m_number(number)
{
}

void MeterListViewItem::setMeter(int total, const QList<MeterSegment> &segments)
{
    m_total = total;
    m_segments = segments;
    repaint();
}

int MeterListViewItem::width(const QFontMetrics &metrics, const Q3ListView *view, int column) const
{
    // The width follows the column, not the text: a 300 pixel column gives 232, or 280 in the wide
    // layout.
    if (column == 0 && view)
        return view->columnWidth(0) - (m_wideLayout ? 20 : 68);
    return AtriumListViewItem::width(metrics, view, column);
}

void MeterListViewItem::setup()
{
    AtriumListViewItem::setup();
    if (!listView())
        return;
    const int h = QFontMetrics(listView()->font()).height();
    // Makes room for the lines paintCell() draws. With a font height of 16 the row is 42 high, or
    // 60 with the third text, which is painted from y 42 to 57.
    setHeight(m_text3.isEmpty() ? h + 26 : 2 * h + 28);
}

void MeterListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment)
{
    if (column != 0) {
        AtriumListViewItem::paintCell(painter, palette, column, width, alignment);
        return;
    }
    const int h = height();
    const int t = painter->fontMetrics().height();
    const QRect cell(0, 0, width, h);
    // Without a style sheet a hovered row gets a gradient clipped to the cell; with one it gets
    // the palette's highlight colour. The background must come first, as everything below is drawn
    // over it.
    if (isHovered() && !styleSheetActive) {
        PaletteColor hover(27);
        hover.setComponents(0x400 | 0x800, QColor());
        painter->save();
        painter->setClipRect(cell);
        paintGradientBackground(hover, painter, QRectF(cell), true, 0);
        painter->restore();
    } else if (isHovered()) {
        painter->fillRect(cell, palette.color(QPalette::Highlight));
    } else {
        painter->fillRect(cell, palette.color(QPalette::Base));
    }
    // A number of zero means no chip and no branch mark, and the texts and the meter then start at
    // x 2 instead of 50.
    const bool withIcon = m_number != 0;
    if (withIcon) {
        painter->drawPixmap(8, (h - 32) / 2, embeddedPixmap(EmbeddedImage::Chip));
        if (childCount() > 0)
            painter->drawPixmap(40, h - 14,
                                embeddedPixmap(isOpen() ? EmbeddedImage::BranchExpanded : EmbeddedImage::BranchCollapsed));
    }
    const int x = withIcon ? 50 : 2;
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(QRect(QPoint(x, 2), QPoint(width - 1, t + 1)), Qt::AlignLeft | Qt::AlignTop, m_text1);
    if (!styleSheetActive)
        painter->setPen(palette.color(QPalette::Dark));
    if (!m_text2.isEmpty())
        painter->drawText(QRect(QPoint(x, 2), QPoint(width - 21, t + 1)), Qt::AlignRight | Qt::AlignTop, m_text2);
    // The meter is sized from the column, not from the cell width passed in: a 300 pixel column
    // gives 230, or 278 in the wide layout.
    const int columnWidth = listView() ? listView()->columnWidth(0) : width;
    paintMeter(painter, x, t + 4, columnWidth - 70 + (m_wideLayout ? 48 : 0), 20, m_total, m_segments);
    painter->setPen(palette.color(styleSheetActive ? QPalette::Text : QPalette::Dark));
    painter->drawText(QRect(QPoint(x, t + 26), QPoint(width - 1, 2 * t + 25)), Qt::AlignTop, m_text3);
}

WindowListViewItem::WindowListViewItem(Q3ListView *view, Q3ListViewItem *after, Edit *window)
    : AtriumListViewItem(view, after)
    , m_window(window)
{
}

WindowListViewItem::WindowListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, Edit *window)
    : AtriumListViewItem(parent, after)
    , m_window(window)
{
}

int WindowListViewItem::compare(Q3ListViewItem *other, int column, bool) const
{
    const auto *row = dynamic_cast<const WindowListViewItem *>(other);
    // Line counts and sizes are compared as numbers, since as text 9 would sort after 10. Two
    // comparisons give -1, 0 or 1 without a subtraction that could overflow. Other columns, and
    // rows without a window, go to the base class.
    if (row && m_window && row->m_window && (column == 1 || column == 2)) {
        const int mine = column == 1 ? m_window->lineCount() : m_window->size();
        const int theirs = column == 1 ? row->m_window->lineCount() : row->m_window->size();
        return (mine > theirs) - (mine < theirs);
    }
    return AtriumListViewItem::compare(other, column, true);
}

FolderListViewItem::FolderListViewItem(Q3ListView *view, Q3ListViewItem *after)
    : AtriumListViewItem(view, after)
{
    init();
}

FolderListViewItem::FolderListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : AtriumListViewItem(parent, after)
{
    init();
}

void FolderListViewItem::init()
{
    setPixmap(0, embeddedPixmap(EmbeddedImage::FolderClosed));
}

// A pixmap set for the current state wins over the built-in folder image. The choice depends on
// isOpen(), so this must run after the state has changed.
void FolderListViewItem::updateIcon()
{
    if (isOpen())
        setPixmap(0, m_openPixmap ? *m_openPixmap : embeddedPixmap(EmbeddedImage::FolderOpen));
    else
        setPixmap(0, m_closedPixmap ? *m_closedPixmap : embeddedPixmap(EmbeddedImage::FolderClosed));
}

void FolderListViewItem::setOpen(bool open)
{
    if (open == isOpen())
        return;
    AtriumListViewItem::setOpen(open);
    updateIcon();
}

void FolderListViewItem::setOpenPixmap(const QPixmap &pixmap)
{
    // The row keeps its own copy, so the caller's pixmap need not outlive this call. The icon is
    // refreshed at once because the row may already be open.
    m_openPixmap = std::make_unique<QPixmap>(pixmap);
    updateIcon();
}

void FolderListViewItem::setClosedPixmap(const QPixmap &pixmap)
{
    m_closedPixmap = std::make_unique<QPixmap>(pixmap);
    updateIcon();
}

// The row does not own the logo, which must live at least as long as the row. A null logo is
// allowed: setup() counts it as height 0 and paintCell() leaves it out.
CompanyLogoListViewItem::CompanyLogoListViewItem(Q3ListView *view, Q3ListViewItem *after, const QPixmap *logo,
                                                 bool noSeparator)
    : AtriumListViewItem(view, after)
    , m_logo(logo)
    , m_noSeparator(noSeparator)
{
}

namespace {
// Node-based, so the pixmaps never move while rows point at them.
std::map<QString, QPixmap> &companyLogoCache()
{
    static std::map<QString, QPixmap> cache;
    return cache;
}
} // namespace

CompanyLogoListViewItem::CompanyLogoListViewItem(Q3ListView *view, Q3ListViewItem *after, const QString &text)
    : AtriumListViewItem(view, after, text)
{
    std::map<QString, QPixmap> &cache = companyLogoCache();
    // The key is the text as given, while the logo is looked up in lower case, so two spellings
    // that differ only in case get separate entries.
    auto found = cache.find(text);
    if (found == cache.end()) {
        QPixmap made;
        int length = 0;
        const unsigned char *png = vendorLogo(text.toLower(), &length);
        // A missing logo and image data that fails to load both end in a badge of the text. It is
        // made with the font of the first list that asks, and later lists share it.
        if (!png || length <= 0 || !made.loadFromData(png, uint(length), "PNG"))
            made = badgePixmap(PaletteColor(3875), text, view->font(), 20, 15, 7);
        found = cache.emplace(text, made).first;
    }
    m_logo = &found->second;
}

void CompanyLogoListViewItem::setLeading(bool leading)
{
    // Only a real change goes on to setup(), which is needed because the row's height depends on
    // the flag.
    if (m_noSeparator == leading)
        return;
    m_noSeparator = leading;
    setup();
}

void CompanyLogoListViewItem::setup()
{
    AtriumListViewItem::setup();
    const int logoHeight = m_logo ? m_logo->height() : 0;
    // A logo 40 high gives a row of 90, or 120 with a separator. The logo sits 20 above the
    // bottom, so 30 pixels stay free above it, or 30 between it and the separator at y 30.
    setHeight(logoHeight + (m_noSeparator ? 50 : 80));
}

const QPixmap *CompanyLogoListViewItem::pixmap(int column) const
{
    return column == 0 ? m_logo : nullptr;
}

void CompanyLogoListViewItem::setOpen(bool open)
{
    // Requests to close are ignored, so this heading cannot be collapsed through setOpen().
    if (open)
        AtriumListViewItem::setOpen(true);
}

void CompanyLogoListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int)
{
    const int h = height();
    // Cell coordinates start at the column's left edge. Subtracting the column's position lets a
    // logo wider than the first column continue in the next: in a column starting at 100 it is
    // drawn at x -80.
    const int p = listView() ? listView()->sectionPos(column) : 0;
    painter->fillRect(0, 0, width, h, palette.color(QPalette::Base));
    if (!m_noSeparator) {
        painter->setPen(gridLineColor(palette));
        painter->drawLine(0, 30, width - 1, 30);
    }
    if (!m_logo)
        return;
    const int lw = m_logo->width(), lh = m_logo->height();
    // Under a style sheet the logo gets a white rounded plate reaching 10 pixels beyond it on each
    // side. It must be painted before the logo, or it would cover it.
    if (styleSheetActive) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(QRect(10 - p, h - lh - 30, lw + 20, lh + 20), 10, 10, Qt::AbsoluteSize);
        painter->restore();
    }
    painter->drawPixmap(20 - p, h - lh - 20, *m_logo);
}

/*
 * Row classes for the Q3 list view, each adapting AtriumListViewItem through the few virtual calls
 * it needs. A row's height is fixed in setup and its content is placed in paintCell with pixel
 * offsets that assume that height, so the two must be changed together. Rows that change their
 * look while on display, by new meter values or another pixmap, store the new state first and then
 * repaint or set the pixmap again. The title row differs in carrying real tool button widgets,
 * which it creates on request and moves into place while it is being painted.
 */
#include "widgets/SpecialListItems.h"

#include "widgets/AtriumListView.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/Edit.h"
#include "widgets/EmbeddedImages.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>

TitleItemWithButtons::TitleItemWithButtons(Q3ListView *view)
    : AtriumListViewItem(view, lastTopLevelItem(view))
{
    setHeadingStyle(TopHeading);
    setOpen(true);
}

TitleItemWithButtons::~TitleItemWithButtons()
{
    // The buttons are children of the viewport and not of this row, so without this they would
    // stay behind in the view when the row is deleted.
    qDeleteAll(m_buttons);
}

// Creates the button of a slot on its first request and returns the same one afterwards; an index
// outside 0 to 4 gives null. The new button stays hidden because its place is known only when
// paintCell runs.
AtriumToolButton *TitleItemWithButtons::button(int index)
{
    if (index < 0 || index > 4)
        return nullptr;
    if (!m_slots[size_t(index)]) {
        static const EmbeddedImage icons[] = {EmbeddedImage::TitleButton0, EmbeddedImage::TitleButton1,
                                              EmbeddedImage::TitleButton2, EmbeddedImage::TitleButton3,
                                              EmbeddedImage::TitleButton4};
        auto *created = new AtriumToolButton(listView() ? listView()->viewport() : nullptr);
        created->setFixedSize(22, 22);
        created->hide();
        created->setIcon(embeddedIcon(icons[index]));
        m_buttons.append(created);
        m_slots[size_t(index)] = created;
    }
    return m_slots[size_t(index)];
}

// Hides the buttons but keeps them, so the next paintCell of column 0 shows them again.
void TitleItemWithButtons::hideButtons()
{
    for (AtriumToolButton *created : m_buttons)
        created->hide();
}

void TitleItemWithButtons::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment)
{
    AtriumListViewItem::paintCell(painter, palette, column, width, alignment);
    if (column != 0 || !listView())
        return;
    const QRect row = listView()->itemRect(this);
    // Works leftwards from the right edge of column 0 in viewport coordinates, so slot 4 ends up
    // rightmost. Each button takes 22 pixels plus a gap of 2: with the edge at 300, slot 4 lands
    // at 276 and slot 3 at 252. A slot that was never requested takes no room.
    int x = listView()->header()->sectionViewportPosition(0) + listView()->columnWidth(0);
    for (int i = 4; i >= 0; --i) {
        if (AtriumToolButton *slot = m_slots[size_t(i)]) {
            x -= slot->width() + 2;
            slot->move(x, row.top() + (row.height() - slot->height()) / 2);
            slot->show();
        }
    }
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

// Column 0 reports a width taken from the column itself and not from its texts: a column of 300
// gives 232, or 280 in the wide layout.
int MeterListViewItem::width(const QFontMetrics &metrics, const Q3ListView *view, int column) const
{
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
    // Leaves room for the offsets in paintCell. With a font height of 16 the first line starts at
    // 4 and the meter covers 22 to 36, which gives 42; a third line from 40 to 56 raises that to
    // 60.
    setHeight(m_text3.isEmpty() ? h + 26 : 2 * h + 28);
}

void MeterListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int)
{
    // The background comes before the column test, so the other columns are filled too, though
    // they show no text.
    painter->fillRect(0, 0, width, height(), isSelected() ? palette.color(QPalette::AlternateBase) : rowBackgroundColor(this));
    if (column != 0)
        return;
    const QFontMetrics metrics = painter->fontMetrics();
    // The wide layout asks for more than the cell holds and is cut back below: at a width of 300
    // it wants 328 and gets 288, while the normal layout gets 232. The lower bound of 4 keeps the
    // meter from vanishing in a very narrow column.
    const int meterWidth = width - (m_wideLayout ? 20 : 68) + (m_wideLayout ? 48 : 0);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(6, 4 + metrics.ascent(), m_text1);
    painter->drawText(QRect(6, 4, std::max(0, width - 12), metrics.height()), Qt::AlignRight, m_text2);
    paintSegmentMeter(painter, 6, 6 + metrics.height(), std::max(4, std::min(meterWidth, width - 12)), 14, m_total,
                      m_segments);
    if (!m_text3.isEmpty())
        painter->drawText(6, 24 + metrics.height() + metrics.ascent(), m_text3);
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

// Sorts columns 1 and 2 by number, so that 9 comes before 10, which a text comparison would
// reverse. If either row has no window, or the other is no window row, the base comparison
// decides.
int WindowListViewItem::compare(Q3ListViewItem *other, int column, bool) const
{
    const auto *row = dynamic_cast<const WindowListViewItem *>(other);
    if (row && m_window && row->m_window && (column == 1 || column == 2)) {
        const int mine = column == 1 ? m_window->lineCount() : m_window->size();
        const int theirs = column == 1 ? row->m_window->lineCount() : row->m_window->size();
        // Gives 1, 0 or -1 without a subtraction that could overflow.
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

// Picks the pixmap from the current open state; one set by the caller wins over the embedded
// folder image.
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
    // The state must change before updateIcon, which reads isOpen to choose the pixmap.
    AtriumListViewItem::setOpen(open);
    updateIcon();
}

void FolderListViewItem::setOpenPixmap(const QPixmap &pixmap)
{
    // Keeps a copy, so the caller's pixmap need not outlive the call.
    m_openPixmap = std::make_unique<QPixmap>(pixmap);
    updateIcon();
}

void FolderListViewItem::setClosedPixmap(const QPixmap &pixmap)
{
    m_closedPixmap = std::make_unique<QPixmap>(pixmap);
    updateIcon();
}

// Only the pointer to the logo is stored, so the pixmap must live as long as the row. It may be
// null, and then nothing but the background and the separator is drawn.
CompanyLogoListViewItem::CompanyLogoListViewItem(Q3ListView *view, Q3ListViewItem *after, const QPixmap *logo,
                                                 bool noSeparator)
    : AtriumListViewItem(view, after)
    , m_logo(logo)
    , m_noSeparator(noSeparator)
{
}

void CompanyLogoListViewItem::setup()
{
    AtriumListViewItem::setup();
    const int logoHeight = m_logo ? m_logo->height() : 0;
    // A logo 60 high gives 110, or 140 with the separator at 30. Since paintCell puts the logo 20
    // above the bottom, either way 30 pixels stay free above it, counted from the top or from the
    // line.
    setHeight(logoHeight + (m_noSeparator ? 50 : 80));
}

const QPixmap *CompanyLogoListViewItem::pixmap(int column) const
{
    return column == 0 ? m_logo : nullptr;
}

// Requests to close are ignored, so an open row cannot be collapsed.
void CompanyLogoListViewItem::setOpen(bool open)
{
    if (open)
        AtriumListViewItem::setOpen(true);
}

void CompanyLogoListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int)
{
    const int h = height();
    // Subtracting the column's position turns row coordinates into cell coordinates, so a logo
    // wider than its column continues in the next. In a column starting at 100 it is drawn at -80
    // and the cell shows the part from there on.
    const int p = listView() ? listView()->sectionPos(column) : 0;
    painter->fillRect(0, 0, width, h, palette.color(QPalette::Base));
    if (!m_noSeparator) {
        painter->setPen(gridLineColor(palette));
        painter->drawLine(0, 30, width - 1, 30);
    }
    if (!m_logo)
        return;
    const int lw = m_logo->width(), lh = m_logo->height();
    // Puts a white plate behind the logo, reaching 10 pixels beyond it on each side; save and
    // restore keep its pen, brush and antialiasing from affecting later drawing.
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

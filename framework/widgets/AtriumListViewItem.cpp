/*
 * Draws and measures the rows of the list views: headings, check boxes, pictures, badges, match
 * highlights and wrapped text. Setters store a state, then where needed recompute widths or height
 * and ask for a repaint. The view later calls paintCell for a cell, which refreshes an outdated
 * height and hands over to one of four painters, chosen by heading style and by whether the view
 * shows focus across all columns. updateHeight, width and the painters rely on the same fonts and
 * spacing, so a change in one usually needs a matching change in the others. Free functions at the
 * end supply fonts and find or create group rows.
 */
#include "widgets/AtriumListViewItem.h"

#include "widgets/AtriumListView.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/GradientWidget.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"
#include "widgets/PropertyListView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

AtriumListViewItem::AtriumListViewItem(Q3ListView *parent, Q3ListViewItem *after)
    : QTx::ListViewItem(parent, after)
{
    init();
}

AtriumListViewItem::AtriumListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : QTx::ListViewItem(parent, after)
{
    init();
}

AtriumListViewItem::AtriumListViewItem(Q3ListView *parent, Q3ListViewItem *after, const QString &text0,
                                       const QString &text1, const QString &text2, const QString &text3,
                                       const QString &text4, const QString &text5, const QString &text6,
                                       const QString &text7)
    : QTx::ListViewItem(parent, after, text0, text1, text2, text3, text4, text5, text6, text7)
{
    init();
}

AtriumListViewItem::AtriumListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &text0,
                                       const QString &text1, const QString &text2, const QString &text3,
                                       const QString &text4, const QString &text5, const QString &text6,
                                       const QString &text7)
    : QTx::ListViewItem(parent, after, text0, text1, text2, text3, text4, text5, text6, text7)
{
    init();
}

void AtriumListViewItem::init()
{
    // The cast gives null when the row sits in a list view of another class. Code that needs
    // hovering, draw flags or the view's font therefore tests m_listView first, while the rest
    // asks listView().
    m_listView = dynamic_cast<AtriumListView *>(listView());
}

AtriumListViewItem::~AtriumListViewItem()
{
    // The view holds a plain pointer to the hovered row, so a dying row has to withdraw itself or
    // that pointer would dangle. m_listView is set once at construction, and listView() is asked
    // as well so that a row no longer in a view leaves the cached pointer alone.
    if (m_listView && listView())
        m_listView->forgetHoveredItem(this);
}

void AtriumListViewItem::invalidateHeight()
{
    // Only marks the height as outdated. The next setup() or paintCell() calculates it.
    m_heightDirty = true;
    Q3ListViewItem::invalidateHeight();
}

void AtriumListViewItem::setup()
{
    // The base class must run first because it sets a default height, which updateHeight() then
    // replaces for headings and styled rows. In the other order the special heights would be lost.
    Q3ListViewItem::setup();
    updateHeight();
    m_heightDirty = false;
}

void AtriumListViewItem::setIcon(const QPixmap &pixmap)
{
    // A null pixmap removes the icon. The row owns its copy, and width() counts the icon in column
    // 0, hence the new widths.
    m_icon.reset(pixmap.isNull() ? nullptr : new QPixmap(pixmap));
    recomputeWidths();
    repaint();
}

int AtriumListViewItem::columnFlags(int column) const
{
    // A column that was never given flags yields 0.
    return m_columnFlags.value(column);
}

void AtriumListViewItem::setColumnColor(int column, const QColor &color)
{
    m_columnColors.insert(column, color);
    repaint();
}

void AtriumListViewItem::setColumnFlags(int column, int flags)
{
    m_columnFlags.insert(column, flags);
    repaint();
}

void AtriumListViewItem::setBold(bool bold)
{
    if (bold == m_bold)
        return;
    m_bold = bold;
    recomputeWidths();
    repaint();
}

void AtriumListViewItem::setUnderlined(bool underlined)
{
    if (underlined == m_underlined)
        return;
    m_underlined = underlined;
    recomputeWidths();
    // The height is measured with the row's own font, so a change of font can change it as well as
    // the widths.
    updateHeight();
    repaint();
}

void AtriumListViewItem::setMonospace(bool monospace)
{
    if (monospace == m_monospace)
        return;
    m_monospace = monospace;
    recomputeWidths();
    updateHeight();
    repaint();
}

void AtriumListViewItem::setHeadingStyle(int style)
{
    if (style == m_headingStyle)
        return;
    // ByDepth is a request, not a state: it is turned at once into a style that fits the current
    // depth and is never stored itself. Top-level rows become TopHeading, their children
    // SubHeading, and deeper rows NormalRow. The result does not follow later moves in the tree,
    // but the call can be repeated because ByDepth gets past the equality test above.
    if (style == ByDepth) {
        const Q3ListViewItem *up = parent();
        if (!up) {
            m_headingStyle = TopHeading;
            setSelectable(false);
        } else if (!up->parent()) {
            m_headingStyle = SubHeading;
            setSelectable(false);
        } else {
            m_headingStyle = NormalRow;
        }
    } else {
        m_headingStyle = style;
        if (style >= TopHeading && style <= MinorHeading)
            setSelectable(false);
    }
    recomputeWidths();
    updateHeight();
    repaint();
}

// Calculates the height from the view's font and the row's style. With a font height of 16, a top
// heading gets 40 pixels and the lower headings 18. Rows outside an AtriumListView keep the height
// the base class gave them.
void AtriumListViewItem::updateHeight()
{
    if (!m_listView)
        return;
    const QFontMetrics metrics(m_listView->font());
    if (m_headingStyle == TopHeading) {
        setHeight(int(metrics.height() * 2.5));
        return;
    }
    if (m_headingStyle == SubHeading || m_headingStyle == MinorHeading) {
        setHeight(metrics.height() + 2);
        return;
    }
    // A plain row needs nothing beyond the height already set by the base class.
    if (!m_bold && !m_underlined && !m_monospace && !m_wordWrap && m_headingStyle == NormalRow)
        return;
    const QFontMetrics cell(itemFont(m_listView, 0, m_bold, m_underlined, m_monospace));
    const QPixmap *picture = pixmap(0);
    const int p = picture ? picture->height() : 0;
    int h = std::max(p, cell.height());
    // Counts the lines that word wrapping will need, starting with one. g is the space taken up
    // before the text; pictures narrower than 16 pixels count as 16, giving 16 + 7 = 23.
    // paintRichCell() breaks lines with a similar test, so both must change together or the text
    // will no longer fit its row.
    if (m_wordWrap) {
        int g;
        if (picture && picture->width() < 16)
            g = 23;
        else if (picture)
            g = picture->width() + 7;
        else
            g = m_listView->itemMargin() + 4;
        const int columnWidth = m_listView->columnWidth(0);
        int lineWidth = 0;
        for (const QString &word : text(0).split(u' ', Qt::SkipEmptyParts)) {
            const int w = cell.horizontalAdvance(word + u' ');
            // The test on lineWidth keeps the first word from causing a break, however long it is.
            // Example: column width 200 and g = 5 give a limit of 185. With words of 60 pixels,
            // the third reaches 5 + 120 + 60 = 185 and starts a new line.
            if (lineWidth != 0 && g + lineWidth + w >= columnWidth - g - 10) {
                h += cell.height();
                lineWidth = w;
            } else {
                lineWidth += w;
            }
        }
    }
    // Adds the margin above and below: two lines of 16 pixels with an item margin of 1 make 34.
    setHeight(std::max(0, h + 2 * m_listView->itemMargin()));
}

QString AtriumListViewItem::annotationText(int, int) const
{
    // An empty text means no badge. paintTopHeading() asks for column 0 and index 0,
    // paintRichCell() for indexes 0 to 2 of the column it paints.
    return QString();
}

void AtriumListViewItem::setWordWrap(bool wrap)
{
    if (wrap == m_wordWrap)
        return;
    m_wordWrap = wrap;
    updateHeight();
    recomputeWidths();
}

void AtriumListViewItem::setCheckable(bool checkable)
{
    if (checkable == m_checkable)
        return;
    m_checkable = checkable;
    recomputeWidths();
}

void AtriumListViewItem::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    repaint();
}

void AtriumListViewItem::setSortGroup(int group)
{
    if (group == m_sortGroup)
        return;
    m_sortGroup = group;
    Q3ListView *view = listView();
    // A negative sort column means the view is unsorted, so the row stays where it was inserted.
    if (!view || view->sortColumn() < 0)
        return;
    // The new group affects the order among siblings, so sorting the parent's children is enough.
    // A top-level row has no parent and needs the view itself sorted.
    if (Q3ListViewItem *up = parent())
        up->sortChildItems(view->sortColumn(), view->sortAscending());
    else
        view->sort();
}

// The range counts characters of the text in column 0. It is painted by paintRichCell() when start
// is at least 0 and length at least 1; simple cells and headings ignore it.
void AtriumListViewItem::setMatchHighlight(int start, int length, const QColor &color)
{
    if (start == m_matchStart && length == m_matchLength && color == m_matchColor)
        return;
    m_matchStart = start;
    m_matchLength = length;
    m_matchColor = color;
    repaint();
}

void AtriumListViewItem::clearHighlight()
{
    // A start of -1 switches the highlight off, so the colour passed here is never painted.
    setMatchHighlight(-1, 0, Qt::red);
}

bool AtriumListViewItem::isHovered() const
{
    return m_listView && m_listView->hoveredItem() == this;
}

int AtriumListViewItem::width(const QFontMetrics &metrics, const Q3ListView *view, int column) const
{
    int w = Q3ListViewItem::width(metrics, view, column);
    // Room for the gaps around the text, slightly more when the column has a picture.
    w += pixmap(column) ? 18 : 15;
    if (column == 0 && m_icon)
        w += m_icon->width() + 3;
    if (m_checkable && view)
        w += view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 3;
    // The base class measured the text with the metrics passed in, so that share is taken out and
    // replaced by the width in the row's own font plus 10. Example: a total of 95 with 60 for the
    // text becomes 95 - 60 + 70 + 10 = 115 when the styled text is 70 wide.
    if (column > 0 && m_listView && (m_bold || m_underlined || m_monospace)) {
        const QString cellText = text(column);
        w -= metrics.horizontalAdvance(cellText);
        w += QFontMetrics(itemFont(m_listView, column, m_bold, m_underlined, m_monospace)).horizontalAdvance(cellText) + 10;
    }
    return w;
}

int AtriumListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    // The sort group outranks the text: a row in group -3 compares as less than one in group 0,
    // whatever the two say. Rows of the same group, or of another class, fall through to the base
    // comparison.
    if (const auto *row = dynamic_cast<const AtriumListViewItem *>(other); row && row->m_sortGroup != m_sortGroup)
        return m_sortGroup > row->m_sortGroup ? 1 : -1;
    return Q3ListViewItem::compare(other, column, ascending);
}

// Left empty to suppress the focus frame of the base class. Current headings and selected rows are
// marked by their backgrounds instead.
void AtriumListViewItem::paintFocus(QPainter *, const QPalette &, const QRect &)
{
}

void AtriumListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment)
{
    // Catches rows whose height was invalidated without a setup() since. It has to come before the
    // painters, which read height() for their layout.
    if (m_heightDirty) {
        updateHeight();
        m_heightDirty = false;
    }
    switch (m_headingStyle) {
    case TopHeading: paintTopHeading(painter, palette, column, width); break;
    case SubHeading:
    case MinorHeading: paintSubHeading(painter, column, width); break;
    default:
        // With focus shown across all columns the whole row is painted as a unit, with hover and
        // alternating backgrounds. Otherwise the simple look is used, where selection marks just
        // the text of column 0.
        if (listView() && listView()->allColumnsShowFocus())
            paintRichCell(painter, palette, column, width, alignment);
        else
            paintSimpleCell(painter, palette, column, width, alignment);
        break;
    }
}

// One heading text runs across the whole row: every column paints it shifted by its position.
void AtriumListViewItem::paintTopHeading(QPainter *painter, const QPalette &palette, int column, int width)
{
    Q3ListView *view = listView();
    const int h = height();
    painter->save();
    if (view && view->currentItem() == this && view->hasFocus())
        paintItemSelection(this, painter, palette, QRect(0, 0, width, h));
    else
        painter->fillRect(QRect(0, 0, width, h), palette.color(QPalette::Base));
    // Example: in a column that starts at 200, x becomes 13 - 200 = -187, which is the same spot
    // in the row as 13 in a first column that starts at 0. Arrow, picture and text thus line up
    // whichever column is painted.
    int x = 13;
    if (column > 0 && view)
        x = 13 - view->sectionPos(column);
    if (isExpandable() || childCount() > 0) {
        const int fontHeight = view ? view->fontMetrics().height() : painter->fontMetrics().height();
        painter->drawPixmap(x - 3, h - (fontHeight + 14) / 2 - 2,
                            embeddedPixmap(isOpen() ? EmbeddedImage::BranchExpanded : EmbeddedImage::BranchCollapsed));
        x += 11;
    }
    if (const QPixmap *picture = pixmap(0)) {
        // Centres the picture on the text line, which ends 4 pixels above the bottom. With a
        // height of 40 and a font height of 16, the text spans 20 to 36 and a 24-pixel picture
        // starts at 36 - 20 = 16, so both are centred on 28.
        painter->drawPixmap(x, (h - 4) - (painter->fontMetrics().height() + picture->height()) / 2, *picture);
        x += picture->width() + 9;
    }
    QFont bold = painter->font();
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    painter->setPen(palette.color(QPalette::Text));
    const int viewWidth = view ? view->width() : width;
    painter->drawText(QRect(x, 0, viewWidth, h - 4), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text(0));
    // Unlike the heading text, the badge is confined to the first column: it starts 8 pixels after
    // the text and ends 5 before the column's edge. In a row 40 high it spans 19 to 37, the lower
    // half, beside the bottom-aligned text.
    if (column == 0) {
        const QString annotation = annotationText(0, 0);
        if (!annotation.isEmpty()) {
            x += painter->fontMetrics().horizontalAdvance(text(0)) + 8;
            QFont small = view ? view->font() : painter->font();
            small.setPointSize(int(small.pointSize() * 0.9));
            const bool focused = view && view->hasFocus();
            paintBadge(itemStateColors(focused, isSelected(), isHovered()), painter, annotation, small,
                       QRect(QPoint(x, (h - 1) / 2), QPoint(width - 5, 2 * ((h - 1) / 2) - 1)),
                       Qt::AlignLeft | Qt::AlignVCenter, 5, 0, 7, -1.0, 0);
        }
    }
    painter->setPen(gridLineColor(palette));
    painter->drawLine(0, h - 1, viewWidth, h - 1);
    painter->restore();
}

// In contrast to a top heading, each column shows its own text here. The current row gets a
// special background, other SubHeading rows a gradient with a white line on top, and MinorHeading
// rows a flat fill.
void AtriumListViewItem::paintSubHeading(QPainter *painter, int column, int width)
{
    Q3ListView *view = listView();
    const int h = height();
    painter->save();
    QFont bold = painter->font();
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    const bool current = view && view->currentItem() == this;
    if (current) {
        paintCurrentHeadingBackground(painter, QRect(0, 0, width, h));
    } else if (m_headingStyle == SubHeading) {
        PaletteColor gradient;
        gradient.setStop(0.0f, QColor(249, 252, 253));
        gradient.setStop(1.0f, QColor(211, 219, 233));
        paintGradientRect(gradient, painter, QRect(0, 0, width, h));
        painter->setPen(QColor(158, 182, 206));
        painter->drawLine(0, h - 1, width - 1, h - 1);
        painter->setPen(Qt::white);
        painter->drawLine(0, 0, width - 1, 0);
    } else {
        painter->fillRect(QRect(0, 0, width, h), QColor(235, 242, 247));
        painter->setPen(QColor(207, 216, 235));
        painter->drawLine(0, h - 1, width - 1, h - 1);
        painter->setPen(view ? view->palette().color(QPalette::Base) : QColor(Qt::white));
        painter->drawLine(0, 1, width - 1, 1);
    }
    // Expandable rows start their first column 5 pixels further right.
    const int x = column == 0 && (isExpandable() || childCount() > 0) ? 18 : 13;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The text is drawn twice, first in light grey one pixel lower and then in the dark colour,
    // for an embossed look. The order matters, as the second pass must cover the first.
    painter->setPen(QColor(229, 229, 229));
    painter->drawText(QRect(QPoint(x, 1), QPoint(width - 1, h)), flags, text(column));
    painter->setPen(current ? QColor(30, 30, 30) : QColor(39, 65, 62));
    painter->drawText(QRect(QPoint(x, 0), QPoint(width - 1, h - 1)), flags, text(column));
    painter->restore();
}

// Paints from back to front: background, check box, pictures, text background, badge, text, grid
// lines. x moves right past each part that is drawn, while available shrinks by the width given to
// the larger ones.
void AtriumListViewItem::paintRichCell(QPainter *painter, const QPalette &palette, int column, int width,
                                       int alignment)
{
    Q3ListView *view = listView();
    const int h = height();
    const int margin = view ? view->itemMargin() : 1;
    const QRect cell(0, 0, width, h);
    const int code = columnBackground(column);
    if (isSelected()) {
        // A column with a background code of its own keeps it when the row is selected, so the
        // marking stays visible. Column 0 always shows the selection, and so does the whole row
        // under a style sheet.
        if (column == 0 || styleSheetActive || code == 0)
            paintItemSelection(this, painter, palette, cell);
        else
            paintGradientRect(PaletteColor(code), painter, cell);
    } else if (!styleSheetActive) {
        // For unselected rows a column code beats the hover effect, which beats the alternating
        // row colour. With an active style sheet nothing is filled here, and whatever is already
        // behind the cell stays visible.
        if (code != 0) {
            paintGradientRect(PaletteColor(code), painter, cell);
        } else if (isHovered()) {
            PaletteColor hover(27);
            hover.setComponents(0x400 | 0x800, QColor());
            paintGradientRect(hover, painter, cell);
        } else {
            painter->fillRect(cell, rowBackgroundColor(this));
        }
    }

    int x = margin;
    int available = width;
    if (m_checkable && column == 0) {
        const int box = checkBoxSize(this);
        const int s = box - 3;
        const int y = (h - box) / 2;
        const int left = 2 * margin + 5, top = y + 2;
        const int right = left + s - 1, bottom = top + s - 1;
        // The disabled colour is used when either the row or its view is disabled.
        const QColor color = isEnabled() && view && view->isEnabled()
                                 ? palette.color(QPalette::Text)
                                 : (view ? view->palette() : palette).color(QPalette::Disabled, QPalette::Text);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(left, top, s, s), 3.0, 3.0);
        painter->drawPath(frame);
        if (m_checked) {
            // The tick scales with the box. Example: a box of 16 with margin 1 in a row 20 high
            // gives s = 13 and a frame at left 7 and top 4. Then t = 5, and the tick runs from
            // (10, 11) through (12, 14) to (16, 7).
            const int t = s / 3 + 1;
            QPainterPath tick;
            tick.moveTo(left + 3, bottom - t);
            tick.lineTo(left + t, bottom - 2);
            tick.lineTo(right - 3, top + 3);
            painter->setPen(QPen(color, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter->drawPath(tick);
        }
        painter->restore();
        x = margin + box + 9;
        available -= box + 4;
    }

    const QPixmap *ownIcon = column == 0 ? icon() : nullptr;
    const QPixmap *picture = pixmap(column);
    if (ownIcon || picture) {
        x += column == 0 ? 2 : 8;
        if (ownIcon) {
            painter->drawPixmap(x, (h - ownIcon->height()) / 2, *ownIcon);
            x += ownIcon->width() + 2;
            available -= ownIcon->width() + 2;
        }
        if (picture) {
            // Rows with and without small pictures keep their texts in line.
            const int slot = std::max(16, picture->width());
            // A narrow picture sits at the right of its slot: one 12 pixels wide is drawn at x +
            // 4, and the text still starts at x + 21.
            painter->drawPixmap(x + slot - picture->width(), (h - picture->height()) / 2, *picture);
            x += slot + 5;
            available -= slot + 5;
        }
    } else {
        x += 4;
    }

    QColor pen = columnColor(column);
    // The font must be set before anything is measured, because the text background, the badge and
    // the highlighted pieces are placed by the painter's font metrics.
    if (m_listView)
        painter->setFont(itemFont(m_listView, column, m_bold, m_underlined, m_monospace));
    const QString cellText = text(column);
    const int textWidth = painter->fontMetrics().horizontalAdvance(cellText);
    if (const int textCode = columnTextBackground(column); textCode != 0) {
        const PaletteColor behind(textCode);
        paintGradientRect(behind, painter, QRect(QPoint(x - 2, 1), QPoint(x + textWidth + 2, h - 2)));
        // A text background may bring its own text colour, which then replaces the column colour
        // so the text suits what lies behind it.
        if (behind.textColor().isValid())
            pen = behind.textColor();
    }
    painter->setPen(pen);
    for (int index = 0; index < 3; ++index) {
        const QString annotation = annotationText(column, index);
        if (annotation.isEmpty())
            continue;
        QFont small = view ? view->font() : painter->font();
        small.setPointSize(int(small.pointSize() * 0.9));
        const bool focused = view && view->hasFocus();
        paintBadge(itemStateColors(focused, isSelected(), isHovered()), painter, annotation, small,
                   QRect(QPoint(x + textWidth + 8, 0), QPoint(available - 1, h - 1)), Qt::AlignLeft | Qt::AlignVCenter,
                   5, 0, 7, -1.0, 0);
        // One badge per cell: the first non-empty annotation wins and later ones are not asked
        // for.
        break;
    }

    const int remaining = available;
    // The order of these cases sets their priority. Right alignment comes first, so a
    // right-aligned column 0 shows neither highlight nor wrapping, and a highlighted row is drawn
    // on a single line even when wrapping is on.
    if (alignment & Qt::AlignRight) {
        painter->drawText(QRect(x, 0, remaining - 4, h), alignment | Qt::AlignVCenter, cellText);
    } else if (column != 0) {
        painter->drawText(QRect(x, 0, remaining, h), alignment | Qt::AlignVCenter, cellText);
    } else if (m_matchStart >= 0 && m_matchLength >= 1) {
        const int right = x + remaining - 1;
        const int flags = Qt::AlignLeft | Qt::AlignVCenter;
        // Splits the text into three pieces, each placed after the measured width of those before.
        // Example: "main.cpp" with start 5 and length 3 gives "main.", "cpp" in the match colour,
        // and an empty rest.
        const QString before = cellText.left(m_matchStart);
        const QString match = cellText.mid(m_matchStart, m_matchLength);
        const QString after = cellText.mid(m_matchStart + m_matchLength);
        int left = x;
        painter->drawText(QRect(QPoint(left, 0), QPoint(right, h - 1)), flags, before);
        left += painter->fontMetrics().horizontalAdvance(before);
        painter->save();
        painter->setPen(m_matchColor);
        painter->drawText(QRect(QPoint(left, 0), QPoint(right, h - 1)), flags, match);
        painter->restore();
        left += painter->fontMetrics().horizontalAdvance(match);
        painter->drawText(QRect(QPoint(left, 0), QPoint(right, h - 1)), flags, after);
    } else if (m_wordWrap) {
        const QFontMetrics metrics = painter->fontMetrics();
        const int usable = (view ? view->columnWidth(0) : width) - x - 10;
        // Drawing at a point places the baseline, not the top, so the first line starts one ascent
        // down. Lines are filled from the top of the row, without vertical centring.
        int baseline = metrics.ascent();
        int lineWidth = 0;
        for (const QString &word : cellText.split(u' ', Qt::SkipEmptyParts)) {
            const int wordWidth = metrics.horizontalAdvance(word + u' ');
            // Same kind of break as in updateHeight(): with a column width of 200 and x = 5,
            // usable is 185, the limit used there as well.
            if (lineWidth != 0 && x + lineWidth + wordWidth >= usable) {
                baseline += metrics.height();
                lineWidth = 0;
            }
            painter->drawText(x + lineWidth, baseline, word);
            lineWidth += wordWidth;
        }
    } else {
        painter->drawText(QRect(x, 0, remaining, h), Qt::AlignLeft | Qt::AlignVCenter, cellText);
    }

    if (m_listView) {
        painter->setPen(gridLineColor(palette));
        // The line begins 99 pixels left of the cell's origin, so it also reaches under the space
        // before the first column's content.
        if (m_listView->drawFlags() & AtriumListView::DrawFlag400)
            painter->drawLine(-99, h - 1, width - 1, h - 1);
        if ((m_listView->drawFlags() & AtriumListView::GridLines) && column > 0)
            painter->drawLine(0, 0, 0, h - 1);
    }
}

// The plain look: no hover, alternating rows, badges or match highlight. Column background codes
// are not used either.
void AtriumListViewItem::paintSimpleCell(QPainter *painter, const QPalette &palette, int column, int width,
                                         int alignment)
{
    Q3ListView *view = listView();
    const int h = height();
    const int margin = view ? view->itemMargin() : 1;
    if (m_listView)
        painter->setFont(itemFont(m_listView, column, m_bold, m_underlined, m_monospace));
    painter->fillRect(QRect(0, 0, width, h), palette.color(QPalette::Base));
    int available = width - 4;
    int x = 4;
    if (m_checkable && column == 0) {
        const int box = checkBoxSize(this);
        const int s = box - 3;
        const int y = (h - box) / 2;
        const QColor color = isEnabled() && view && view->isEnabled()
                                 ? palette.color(QPalette::Text)
                                 : (view ? view->palette() : palette).color(QPalette::Disabled, QPalette::Text);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(margin + 4, y + 2, s, s);
        if (m_checked) {
            static const int tops[7] = {5, 6, 7, 6, 5, 4, 3};
            painter->translate(2, 2);
            // Seven upright strokes, one pixel apart, form the tick: their tops go down for three
            // steps and then climb for four.
            for (int i = 0; i < 7; ++i)
                painter->drawLine(margin + 5 + i, y + tops[i], margin + 5 + i, y + tops[i] + 2);
        }
        painter->restore();
        x = box + 8;
        available -= box + 4;
    }
    if (const QPixmap *picture = pixmap(column)) {
        painter->drawPixmap(x - 2, (h - picture->height()) / 2, *picture);
        x += picture->width() + 5;
        available -= picture->width() + 5;
    }
    // Text that does not fit is shortened to the space left after box and picture. Monospace text
    // is passed on in full.
    const QString cellText = m_monospace ? text(column) : elidedText(text(column), painter->fontMetrics(), available);
    const int flags = column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : (alignment | Qt::AlignVCenter);
    if (isSelected() && column == 0) {
        // Measures the text actually drawn, after any shortening, so the selection hugs it with 2
        // extra pixels on each side. The frame and warm fill appear while the view has focus;
        // otherwise a frameless palette colour is used.
        QRect bounds = painter->fontMetrics().boundingRect(QRect(x, 0, available, h), flags, cellText);
        bounds = QRect(bounds.left() - 2, bounds.top(), bounds.width() + 4, h);
        painter->save();
        if (view && view->hasFocus()) {
            painter->setPen(QColor(255, 189, 105));
            painter->setBrush(QColor(255, 231, 162));
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette.color(QPalette::Midlight));
        }
        painter->drawRect(bounds);
        painter->restore();
    }
    painter->setPen((view ? view->palette() : palette).color(QPalette::Text));
    painter->setClipping(false);
    painter->drawText(QRect(x, 0, available, h), flags, cellText);
    if (m_listView && (m_listView->drawFlags() & AtriumListView::GridLines) && column > 0) {
        painter->setPen(gridLineColor(palette));
        painter->drawLine(0, 0, 0, h - 1);
    }
}

QColor AtriumListViewItem::columnColor(int column) const
{
    // A colour set for the column always wins, even on a selected row. Without one, column 0 and
    // selected rows use the normal text colour and the remaining columns the Shadow colour.
    if (const auto found = m_columnColors.constFind(column); found != m_columnColors.constEnd())
        return found.value();
    const QPalette palette = listView() ? listView()->palette() : QApplication::palette();
    return column == 0 || isSelected() ? palette.color(QPalette::Text) : palette.color(QPalette::Shadow);
}

int AtriumListViewItem::columnBackground(int column) const
{
    // The maps are created on first use, so rows without codes cost no map. A missing map and a
    // missing entry both read as 0, meaning no background.
    return m_columnBackgrounds ? m_columnBackgrounds->value(column) : 0;
}

int AtriumListViewItem::columnTextBackground(int column) const
{
    return m_columnTextBackgrounds ? m_columnTextBackgrounds->value(column) : 0;
}

void AtriumListViewItem::setColumnBackground(int column, int code)
{
    setColumnCode(m_columnBackgrounds, column, code);
}

void AtriumListViewItem::setColumnTextBackground(int column, int code)
{
    setColumnCode(m_columnTextBackgrounds, column, code);
}

void AtriumListViewItem::setColumnCode(std::unique_ptr<QMap<int, int>> &map, int column, int code)
{
    // Column -1 stands for all columns the view has now; columns added later are not covered. A
    // row without a view has none to set, so the call then does nothing.
    if (column == -1) {
        const int columns = listView() ? listView()->columns() : 0;
        for (int each = 0; each < columns; ++each)
            setColumnCode(map, each, code);
        return;
    }
    if (!map)
        map = std::make_unique<QMap<int, int>>();
    // A missing entry reads as 0, so setting 0 on an untouched column ends here without a repaint.
    // Setting 0 over another code does get stored and removes the background.
    if (map->value(column) == code)
        return;
    map->insert(column, code);
    repaint();
}

QFont itemFont(const QWidget *widget, int column, bool bold, bool underlined, bool monospace)
{
    const QFont base = widget ? widget->font() : QApplication::font();
    // Bold and underline apply to column 0, while later columns keep the widget's font. A
    // monospace row is the exception: there the fixed font, bold and underline reach every column.
    if (column > 0 && !monospace)
        return base;
    QFont font = monospace ? monospaceFont() : base;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(underlined);
    return font;
}

QFont &monospaceFont()
{
    // One font shared by the whole program, created on the first call and handed out by reference
    // so that setMonospaceFont() can change it in place.
    static QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return font;
}

void setMonospaceFont(const QFont &chosen)
{
    // Changes just these four properties of the shared font. Rows are not notified; they use the
    // new font the next time they are measured or painted, since itemFont() reads it on each call.
    QFont &font = monospaceFont();
    font.setFamily(chosen.family());
    font.setPointSize(chosen.pointSize());
    font.setWeight(chosen.weight());
    font.setItalic(chosen.italic());
}

// Walks the whole sibling chain, so the cost grows with the number of children. The result serves
// as the "after" row when appending; it is null for an empty branch or when the last child is of
// another class.
AtriumListViewItem *lastChildItem(Q3ListViewItem *item)
{
    if (!item)
        return nullptr;
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        last = child;
    return dynamic_cast<AtriumListViewItem *>(last);
}

AtriumListViewItem *lastTopLevelItem(Q3ListView *view)
{
    if (!view)
        return nullptr;
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *child = view->firstChild(); child; child = child->nextSibling())
        last = child;
    return dynamic_cast<AtriumListViewItem *>(last);
}

AtriumListViewItem *findOrCreatePropertyGroup(PropertyListView *view, const QString &name)
{
    // The text in column 0 identifies a group, compared exactly. An existing group is returned as
    // it is, so its open state and style survive repeated calls; the result is null if the
    // matching row is of another class.
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        if (item->text(0) == name)
            return dynamic_cast<AtriumListViewItem *>(item);
    auto *group = new AtriumListViewItem(view, lastTopLevelItem(view));
    group->setBold(true);
    group->setText(0, name);
    group->setHeadingStyle(view->compactHeadings() ? AtriumListViewItem::MinorHeading : AtriumListViewItem::TopHeading);
    group->setOpen(true);
    group->setPixmap(0, embeddedPixmap(EmbeddedImage::Group));
    // Negative numbers bring the special groups ahead of the ordinary ones at 0 in ascending
    // order: favorites first, then information, then build macro values.
    int sortGroup = 0;
    if (name == QLatin1String("(Favorites)"))
        sortGroup = -3;
    else if (name == QLatin1String("(Information)"))
        sortGroup = -2;
    else if (name == QLatin1String("(Build Macro Values)"))
        sortGroup = -1;
    group->setSortGroup(sortGroup);
    return group;
}

namespace {
AtriumListViewItem *findOrCreateGroup(Q3ListView *editor, Q3ListViewItem *parent, const QString &name,
                                      const QPixmap &pixmap, int sortGroup, bool afterFirst)
{
    // Searches just one level: the parent's children, or the top level without a parent. For a
    // group that already exists, the pixmap and sort group passed in are ignored.
    for (Q3ListViewItem *item = parent ? parent->firstChild() : editor->firstChild(); item; item = item->nextSibling())
        if (item->text(0) == name)
            return dynamic_cast<AtriumListViewItem *>(item);
    AtriumListViewItem *group;
    if (parent) {
        group = new AtriumListViewItem(parent, lastChildItem(parent));
        group->setPixmap(0, pixmap);
        // Gaining a group turns the parent into a heading that suits its depth: TopHeading at the
        // top level, SubHeading one below, and a normal row further down.
        if (auto *heading = dynamic_cast<AtriumListViewItem *>(parent))
            heading->setHeadingStyle(AtriumListViewItem::ByDepth);
    } else if (afterFirst) {
        // Places the group directly behind the first top-level row instead of at the end.
        // afterFirst has no effect when a parent is given.
        group = new AtriumListViewItem(editor, editor->firstChild());
    } else {
        group = new AtriumListViewItem(editor, lastTopLevelItem(editor));
    }
    group->setText(0, name);
    group->setOpen(true);
    group->setSortGroup(sortGroup);
    return group;
}
} // namespace

AtriumListViewItem *findOrCreateConfigurationGroup(Q3ListView *editor, Q3ListViewItem *parent, const QString &name,
                                                   const QPixmap &pixmap, int sortGroup)
{
    // New top-level groups go to the end of the list, which is the one difference from
    // findOrCreateDependencyGroup().
    return findOrCreateGroup(editor, parent, name, pixmap, sortGroup, false);
}

AtriumListViewItem *findOrCreateDependencyGroup(Q3ListView *editor, Q3ListViewItem *parent, const QString &name,
                                                const QPixmap &pixmap, int sortGroup)
{
    return findOrCreateGroup(editor, parent, name, pixmap, sortGroup, true);
}

void applyStyleFlags(AtriumListViewItem *item, quint32 flags, quint32 *styleWord, QDateTime *timeStamp)
{
    // The caller gets the complete word, including bits that have no effect on the row here.
    if (styleWord)
        *styleWord = flags;
    // Bits switch attributes on but never off: 0x300 makes a row bold and underlined, and a later
    // call with 0x100 leaves the underline in place.
    if (flags & 0x100)
        item->setBold(true);
    if (flags & 0x200)
        item->setUnderlined(true);
    if (flags & 0x400)
        item->setMonospace(true);
    if (flags & 0x100000)
        item->setWordWrap(true);
    if (flags & 0x200000)
        item->setOpen(true);
    // The time is taken at the moment of the call, and just when the caller supplied a place for
    // it.
    if ((flags & 0x4000) && timeStamp)
        *timeStamp = QDateTime::currentDateTime();
}

QColor gridLineColor(const QPalette &palette)
{
    // Under a style sheet the colour follows the palette; otherwise it is a fixed light grey,
    // whatever the palette says.
    return styleSheetActive ? palette.color(QPalette::Mid) : QColor(0xE0, 0xE0, 0xE0);
}

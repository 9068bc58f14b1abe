#include "widgets/AtriumListViewItem.h"

#include "widgets/AtriumListView.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"
#include "widgets/PropertyListView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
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
    m_listView = dynamic_cast<AtriumListView *>(listView());
}

AtriumListViewItem::~AtriumListViewItem()
{
    if (m_listView && listView())
        m_listView->forgetHoveredItem(this);
}

void AtriumListViewItem::invalidateHeight()
{
    m_heightDirty = true;
    Q3ListViewItem::invalidateHeight();
}

void AtriumListViewItem::setup()
{
    Q3ListViewItem::setup();
    updateHeight();
    m_heightDirty = false;
}

void AtriumListViewItem::setIcon(const QPixmap &pixmap)
{
    m_icon.reset(pixmap.isNull() ? nullptr : new QPixmap(pixmap));
    recomputeWidths();
    repaint();
}

QColor AtriumListViewItem::columnColor(int column) const
{
    return m_columnColors.value(column);
}

int AtriumListViewItem::columnFlags(int column) const
{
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
    if (!m_bold && !m_underlined && !m_monospace && !m_wordWrap && m_headingStyle == NormalRow)
        return;
    const QFontMetrics cell(itemFont(m_listView, 0, m_bold, m_underlined, m_monospace));
    const QPixmap *picture = pixmap(0);
    const int p = picture ? picture->height() : 0;
    int h = std::max(p, cell.height());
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
            if (lineWidth != 0 && g + lineWidth + w >= columnWidth - g - 10) {
                h += cell.height();
                lineWidth = w;
            } else {
                lineWidth += w;
            }
        }
    }
    setHeight(std::max(0, h + 2 * m_listView->itemMargin()));
}

QString AtriumListViewItem::annotationText(int, int) const
{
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
    if (!view || view->sortColumn() < 0)
        return;
    if (Q3ListViewItem *up = parent())
        up->sortChildItems(view->sortColumn(), view->sortAscending());
    else
        view->sort();
}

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
    setMatchHighlight(-1, 0, Qt::red);
}

bool AtriumListViewItem::isHovered() const
{
    return m_listView && m_listView->hoveredItem() == this;
}

int AtriumListViewItem::width(const QFontMetrics &metrics, const Q3ListView *view, int column) const
{
    int w = Q3ListViewItem::width(metrics, view, column);
    w += pixmap(column) ? 18 : 15;
    if (column == 0 && m_icon)
        w += m_icon->width() + 3;
    if (m_checkable && view)
        w += view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 3;
    if (column > 0 && m_listView && (m_bold || m_underlined || m_monospace)) {
        const QString cellText = text(column);
        w -= metrics.horizontalAdvance(cellText);
        w += QFontMetrics(itemFont(m_listView, column, m_bold, m_underlined, m_monospace)).horizontalAdvance(cellText) + 10;
    }
    return w;
}

int AtriumListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    if (const auto *row = dynamic_cast<const AtriumListViewItem *>(other); row && row->m_sortGroup != m_sortGroup)
        return m_sortGroup > row->m_sortGroup ? 1 : -1;
    return Q3ListViewItem::compare(other, column, ascending);
}

void AtriumListViewItem::paintFocus(QPainter *, const QPalette &, const QRect &)
{
}

void AtriumListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment)
{
    const int h = height();
    const QRect cell(0, 0, width, h);
    const bool selected = isSelected() && isSelectable();
    if (selected)
        paintItemSelection(this, painter, palette, cell);
    else if (m_headingStyle == TopHeading)
        paintGradientBackground(PaletteColor(0x235), painter, QRectF(cell), true, 0);
    else if (m_headingStyle == SubHeading || m_headingStyle == MinorHeading)
        painter->fillRect(cell, palette.color(QPalette::AlternateBase));
    else
        painter->fillRect(cell, rowBackgroundColor(this));
    if (m_listView && (m_listView->drawFlags() & AtriumListView::GridLines) && column > 0) {
        painter->setPen(gridLineColor(palette));
        painter->drawLine(0, 0, 0, h - 1);
    }

    const int margin = m_listView ? m_listView->itemMargin() : 1;
    int x = margin + 2;
    if (column == 0) {
        if (m_checkable) {
            const int side = checkBoxSize(this) - 3;
            QStyleOptionButton option;
            option.rect = QRect(x + 3, (h - side) / 2, side, side);
            option.state = QStyle::State_Enabled | (m_checked ? QStyle::State_On : QStyle::State_Off);
            option.palette = palette;
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter);
            x += side + 6;
        }
        if (m_icon) {
            painter->drawPixmap(x, (h - m_icon->height()) / 2, *m_icon);
            x += m_icon->width() + 3;
        }
    }
    if (const QPixmap *picture = pixmap(column)) {
        painter->drawPixmap(x, (h - picture->height()) / 2, *picture);
        x += picture->width() + 3;
    }

    QFont font = itemFont(m_listView ? static_cast<QWidget *>(m_listView) : nullptr, column, m_bold, m_underlined,
                          m_monospace);
    if (m_headingStyle != NormalRow && column == 0)
        font.setWeight(QFont::Bold);
    if (isHovered() && column == 0)
        font.setUnderline(true);
    painter->setFont(font);
    QColor pen = columnColor(column);
    if (!pen.isValid())
        pen = palette.color(isEnabled() ? QPalette::Text : QPalette::PlaceholderText);
    painter->setPen(pen);
    const QString cellText = text(column);
    const QRect textRect(x, 0, width - x - margin, h);
    const QFontMetrics metrics(font);
    if (column == 0 && m_wordWrap) {
        painter->drawText(textRect, Qt::TextWordWrap | Qt::AlignVCenter | alignment, cellText);
    } else if (column == 0 && m_matchStart >= 0 && m_matchLength > 0) {
        const QString before = cellText.left(m_matchStart);
        const QString match = cellText.mid(m_matchStart, m_matchLength);
        const QString after = cellText.mid(m_matchStart + m_matchLength);
        int tx = x;
        painter->drawText(QRect(tx, 0, width, h), Qt::AlignVCenter | Qt::AlignLeft, before);
        tx += metrics.horizontalAdvance(before);
        painter->setPen(m_matchColor.isValid() ? m_matchColor : QColor(Qt::red));
        painter->drawText(QRect(tx, 0, width, h), Qt::AlignVCenter | Qt::AlignLeft, match);
        tx += metrics.horizontalAdvance(match);
        painter->setPen(pen);
        painter->drawText(QRect(tx, 0, width, h), Qt::AlignVCenter | Qt::AlignLeft, after);
    } else {
        painter->drawText(textRect, Qt::AlignVCenter | alignment,
                          elidedText(cellText, metrics, std::max(0, textRect.width())));
    }
    if (column == 0) {
        const QString annotation = annotationText(0, 0);
        if (!annotation.isEmpty()) {
            const int start = x + metrics.horizontalAdvance(cellText) + 8;
            const bool focused = m_listView && m_listView->hasFocus();
            paintBadge(itemStateColors(focused, selected, isHovered()), painter, annotation, font,
                       QRect(start, 0, std::max(0, width - start - 4), h), 0x81, 5, 0, 7, -1, 0);
        }
    }
}

QFont itemFont(const QWidget *widget, int column, bool bold, bool underlined, bool monospace)
{
    const QFont base = widget ? widget->font() : QApplication::font();
    if (column > 0 && !monospace)
        return base;
    QFont font = monospace ? monospaceFont() : base;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(underlined);
    return font;
}

QFont &monospaceFont()
{
    static QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return font;
}

void setMonospaceFont(const QFont &chosen)
{
    QFont &font = monospaceFont();
    font.setFamily(chosen.family());
    font.setPointSize(chosen.pointSize());
    font.setWeight(chosen.weight());
    font.setItalic(chosen.italic());
}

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
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        if (item->text(0) == name)
            return dynamic_cast<AtriumListViewItem *>(item);
    auto *group = new AtriumListViewItem(view, lastTopLevelItem(view));
    group->setBold(true);
    group->setText(0, name);
    group->setHeadingStyle(view->compactHeadings() ? AtriumListViewItem::MinorHeading : AtriumListViewItem::TopHeading);
    group->setOpen(true);
    group->setPixmap(0, embeddedPixmap(EmbeddedImage::Group));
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
    for (Q3ListViewItem *item = parent ? parent->firstChild() : editor->firstChild(); item; item = item->nextSibling())
        if (item->text(0) == name)
            return dynamic_cast<AtriumListViewItem *>(item);
    AtriumListViewItem *group;
    if (parent) {
        group = new AtriumListViewItem(parent, lastChildItem(parent));
        group->setPixmap(0, pixmap);
        if (auto *heading = dynamic_cast<AtriumListViewItem *>(parent))
            heading->setHeadingStyle(AtriumListViewItem::ByDepth);
    } else if (afterFirst) {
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
    return findOrCreateGroup(editor, parent, name, pixmap, sortGroup, false);
}

AtriumListViewItem *findOrCreateDependencyGroup(Q3ListView *editor, Q3ListViewItem *parent, const QString &name,
                                                const QPixmap &pixmap, int sortGroup)
{
    return findOrCreateGroup(editor, parent, name, pixmap, sortGroup, true);
}

void applyStyleFlags(AtriumListViewItem *item, quint32 flags, quint32 *styleWord, QDateTime *timeStamp)
{
    if (styleWord)
        *styleWord = flags;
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
    if ((flags & 0x4000) && timeStamp)
        *timeStamp = QDateTime::currentDateTime();
}

QColor gridLineColor(const QPalette &palette)
{
    return styleSheetActive ? palette.color(QPalette::Mid) : QColor(0xE0, 0xE0, 0xE0);
}

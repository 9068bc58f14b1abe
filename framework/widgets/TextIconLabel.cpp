/*
 * Lays out and paints a row of cells from left to right, each with an icon, a text and a bold
 * flag. The cell setters ignore an index out of range, store the value and go through changed(),
 * which repaints and, where the size may differ, has the layout ask for the size hint again.
 * sizeHint() and paintEvent() each walk the cells in index order with a running width or x
 * position.
 */
#include "widgets/TextIconLabel.h"

#include <QPainter>

TextIconLabel::TextIconLabel(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AtriumLabel(parent, name, flags)
    , m_boldFont(font())
{
    m_boldFont.setWeight(QFont::Bold);
}

void TextIconLabel::changed(bool geometry)
{
    if (geometry)
        updateGeometry();
    update();
}

void TextIconLabel::setIcon(int cell, const QPixmap &pixmap)
{
    if (cell < 0 || cell >= cellCount)
        return;
    m_icons[size_t(cell)] = pixmap;
    changed(true);
}

void TextIconLabel::setItemText(int cell, const QString &text)
{
    // An unchanged text returns early, which spares a repaint when callers set the same text
    // repeatedly.
    if (cell < 0 || cell >= cellCount || m_texts[size_t(cell)] == text)
        return;
    m_texts[size_t(cell)] = text;
    // Equal minimum and maximum widths mean a fixed width, where a new text needs only a repaint
    // and no new layout.
    changed(minimumWidth() != maximumWidth());
}

void TextIconLabel::setItemBold(int cell, bool bold)
{
    if (cell < 0 || cell >= cellCount || m_bold[size_t(cell)] == bold)
        return;
    m_bold[size_t(cell)] = bold;
    changed(true);
}

QPixmap TextIconLabel::icon(int cell) const
{
    return cell >= 0 && cell < cellCount ? m_icons[cell] : QPixmap();
}

QString TextIconLabel::itemText(int cell) const
{
    return cell >= 0 && cell < cellCount ? m_texts[size_t(cell)] : QString();
}

void TextIconLabel::setSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void TextIconLabel::setIconPosition(int position)
{
    m_iconPosition = position;
    update();
}

void TextIconLabel::setLeftMargin(int margin)
{
    if (margin == m_leftMargin)
        return;
    m_leftMargin = margin;
    update();
}

QSize TextIconLabel::sizeHint() const
{
    int w = m_leftMargin + 4;
    int h = -1;
    bool first = true;
    for (int i = 0; i < cellCount; ++i) {
        const QPixmap &icon = m_icons[size_t(i)];
        if (!icon.isNull()) {
            // Spacing goes before an icon only when something precedes it. With margin 2, spacing
            // 4, a 16 pixel icon and a 30 pixel text in cell 0, the width is 2 + 4 + 16 + 30 + 2 =
            // 54.
            w += icon.width() + (first ? 0 : m_spacing);
            h = std::max(h, icon.height());
            first = false;
        }
        const QString &text = m_texts[size_t(i)];
        if (!text.isEmpty()) {
            const QFontMetrics metrics(m_bold[size_t(i)] ? m_boldFont : font());
            w += metrics.horizontalAdvance(text) + 2;
            h = std::max(h, fontMetrics().height());
            first = false;
        }
    }
    // Without content h is still -1, so with no vertical margin the hint is an invalid size, which
    // recommends nothing to a layout.
    return QSize(w, h + 2 * m_verticalMargin);
}

QSize TextIconLabel::minimumSizeHint() const
{
    return sizeHint();
}

void TextIconLabel::paintEvent(QPaintEvent *event)
{
    if (!paletteColor().isNull())
        AtriumLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    int x = m_leftMargin;
    const int h = height();
    for (int i = 0; i < cellCount; ++i) {
        const QPixmap &icon = m_icons[size_t(i)];
        if (m_iconPosition == 1) {
            if (!icon.isNull()) {
                painter.drawPixmap(x, (h - icon.height()) / 2, icon);
                x += icon.width();
            }
            // Added once per cell, with or without an icon.
            x += m_spacing;
        }
        const QString &text = m_texts[size_t(i)];
        if (!text.isEmpty()) {
            const QFont &cellFont = m_bold[size_t(i)] ? m_boldFont : font();
            painter.setFont(cellFont);
            painter.drawText(QRect(x, 0, width(), h), Qt::AlignVCenter, text);
            x += QFontMetrics(cellFont).horizontalAdvance(text) + 2;
        }
        // Right-edge icons do not move x. They all share one place, so a later cell's icon covers
        // an earlier one: in a width of 100, a 16 pixel icon starts at 79.
        if (m_iconPosition == 2 && !icon.isNull())
            painter.drawPixmap(width() - icon.width() - 5, (h - icon.height()) / 2, icon);
    }
}

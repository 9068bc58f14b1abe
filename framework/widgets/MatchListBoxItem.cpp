/*
 * Measures and paints one row of a picker list. The constructor copies the match, renders its icon
 * to a pixmap and adds the item to the list box; height() and width() then reserve the space that
 * paint() uses. Painting goes from back to front: background, icon, the text in three pieces, then
 * the badge.
 */
#include "widgets/MatchListBoxItem.h"

#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"
#include "widgets/qt3/Q3ListBox.h"

#include <QPainter>

MatchListBoxItem::MatchListBoxItem(const MatchData &match, Q3ListBox *listBox)
    : m_match(match)
{
    if (!match.icon.isNull())
        m_pixmap = match.icon.pixmap(16, 16);
    setText(match.text);
    // Inserted last, so the text and pixmap are already set if the list box measures the item.
    if (listBox)
        listBox->insertItem(this);
}

int MatchListBoxItem::height(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    // A null pixmap has height 0, so the font decides; a 15 pixel font with a 16 pixel icon gives
    // 18.
    return std::max(listBox->fontMetrics().height(), m_pixmap.height()) + 2;
}

int MatchListBoxItem::width(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    // 24 is the x where paint() starts the text. A 100 pixel text needs 130, and a 30 pixel badge
    // raises that to 180.
    int w = 24 + listBox->fontMetrics().horizontalAdvance(m_match.text) + 6;
    if (!m_badgeText.isEmpty())
        w += listBox->fontMetrics().horizontalAdvance(m_badgeText) + 20;
    return w;
}

void MatchListBoxItem::paint(QPainter *painter)
{
    const Q3ListBox *box = listBox();
    if (!box)
        return;
    int h = height(box);
    if (!m_pixmap.isNull())
        h = std::max(h, m_pixmap.height());
    const QRect row(0, 0, box->viewport()->width(), h);
    if (!isSelected())
        painter->fillRect(row, box->viewport()->palette().color(box->viewport()->backgroundRole()));
    else if (styleSheetActive)
        painter->fillRect(row, box->palette().color(QPalette::Highlight));
    else
        paintGradientBackground(PaletteColor(40), painter, QRectF(row), true, 0);
    if (!m_pixmap.isNull())
        painter->drawPixmap(4, (h - m_pixmap.height()) / 2, m_pixmap);
    const QString &text = m_match.text;
    QString before = text, match, rest;
    // "main.cpp" with position 5 and length 3 splits into "main.", "cpp" and an empty rest. A
    // negative position leaves the whole text in the first piece, so nothing is red.
    if (m_match.position >= 0) {
        before = text.left(m_match.position);
        match = text.mid(m_match.position, m_match.length);
        rest = text.mid(m_match.position + m_match.length);
    }
    // The palette's text colour is used on the gradient; otherwise the pen the painter came with
    // is kept.
    const QPen pen = isSelected() && !styleSheetActive ? QPen(box->palette().color(QPalette::Text)) : painter->pen();
    const QFontMetrics metrics = painter->fontMetrics();
    int x = 24;
    painter->setPen(pen);
    painter->drawText(QRect(x, 0, row.width(), h), Qt::AlignLeft | Qt::AlignVCenter, before);
    // Advancing by the measured width of each piece makes the three draws read as one continuous
    // text.
    x += metrics.horizontalAdvance(before);
    painter->setPen(Qt::red);
    painter->drawText(QRect(x, 0, row.width(), h), Qt::AlignLeft | Qt::AlignVCenter, match);
    x += metrics.horizontalAdvance(match);
    painter->setPen(pen);
    painter->drawText(QRect(x, 0, row.width(), h), Qt::AlignLeft | Qt::AlignVCenter, rest);
    if (!m_badgeText.isEmpty()) {
        QFont small = painter->font();
        small.setPointSize(int(small.pointSize() * 0.9));
        paintBadge(itemStateColors(true, isSelected(), false), painter, m_badgeText, small,
                   QRect(0, 0, row.width() - 5, h), 0x82, 5, 0, 7, -1, 0);
    }
}

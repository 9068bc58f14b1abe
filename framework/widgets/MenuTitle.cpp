/*
 * Draws a menu title as a rounded band with bold text at the left and an optional badge at the
 * right. paintEvent() does all the drawing without calling QLabel, which supplies the text, font
 * and base size. The size hints add the room that the band's insets and the badge take.
 */
#include "widgets/MenuTitle.h"

#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QPainter>

MenuTitle::MenuTitle(QWidget *parent)
    : MenuTitle(QString(), parent)
{
}

MenuTitle::MenuTitle(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setMargin(3);
    // Derived once from the font at construction and truncated to whole points: 10 gives 8, 9
    // gives 7.
    m_badgeFont = font();
    m_badgeFont.setPointSize(int(m_badgeFont.pointSize() * 0.8));
}

void MenuTitle::setBadgeText(const QString &text)
{
    if (text == m_badgeText)
        return;
    m_badgeText = text;
    update();
}

QSize MenuTitle::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    // A negative width means QLabel has no hint and is left alone. A hint of 80 with a 25 pixel
    // badge becomes 80 + 30 + 25 + 10 = 145.
    if (hint.width() >= 0)
        hint.setWidth(hint.width() + 30);
    if (!m_badgeText.isEmpty())
        hint.setWidth(hint.width() + QFontMetrics(m_badgeFont).horizontalAdvance(m_badgeText) + 10);
    return hint;
}

QSize MenuTitle::sizeHint() const
{
    return minimumSizeHint();
}

void MenuTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont bold = painter.font();
    bold.setWeight(QFont::Bold);
    painter.save();
    painter.setFont(bold);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QRect rect(0, 0, width(), height());
    rect.adjust(2, 1, -2, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Mid));
    painter.drawRoundedRect(rect, 5, 5, Qt::AbsoluteSize);
    QRect textRect = rect;
    textRect.setLeft(textRect.left() + 10);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_badgeText.isEmpty()) {
        // The badge area ends 10 pixels inside the band, mirroring the inset of the text on the
        // left.
        QRect area = rect;
        area.setRight(area.right() - 10);
        paintBadge(PaletteColor(50), &painter, m_badgeText, m_badgeFont, area, 0x82, 5, 0, 7, -1, 0);
    }
    painter.restore();
}

/*
 * Draws an optional icon and a text as one link and turns mouse events into signals that carry the
 * link string. The setters store a value and ask for a repaint. sizeHint() and paintEvent() have
 * to use the same margins and spacing, so that the hinted width leaves just the room the text
 * needs.
 */
#include "widgets/PixmapLabel.h"

#include "widgets/PaintingFunctions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

PixmapLabel::PixmapLabel(QWidget *parent)
    : QWidget(parent)
{
}

void PixmapLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void PixmapLabel::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void PixmapLabel::setSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    update();
}

void PixmapLabel::setMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    update();
}

QSize PixmapLabel::sizeHint() const
{
    // With the default margin and spacing, a 16 pixel icon and a 50 pixel text need 16 + 4 + 4 +
    // 50 = 74. Spacing counts only beside an icon.
    int w = m_pixmap.width() + 2 * m_margin + (m_pixmap.isNull() ? 0 : m_spacing);
    w = std::max(w, 0) + fontMetrics().horizontalAdvance(m_text);
    return QSize(w, std::max(m_pixmap.height(), fontMetrics().lineSpacing()));
}

// Lets a layout shrink the label to a small icon square; paintEvent() then cuts the text.
QSize PixmapLabel::minimumSizeHint() const
{
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize);
    return QSize(extent, extent);
}

void PixmapLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    emit linkClicked(m_link);
}

void PixmapLabel::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    emit linkHighlighted(m_link);
    QWidget::enterEvent(event);
}

void PixmapLabel::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    // The empty link tells listeners that the mouse has gone.
    emit linkHighlighted(QString());
    QWidget::leaveEvent(event);
}

void PixmapLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    int x = m_margin;
    if (!m_pixmap.isNull()) {
        painter.drawPixmap(m_margin, 0, m_pixmap);
        x = m_margin + m_pixmap.width() + m_spacing;
    }
    // The room from the text's start to the right margin: 74 - 2 - 22 = 50 for the sizes worked
    // out in sizeHint().
    const QString shown = elidedText(m_text, fontMetrics(), width() - m_margin - x);
    QFont linkFont = font();
    linkFont.setUnderline(m_hovered);
    painter.setFont(linkFont);
    painter.setPen(palette().color(QPalette::Link));
    painter.drawText(QRect(x, 0, width() - m_margin - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void PixmapLabel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

/*
 * Paints an optional gradient and an icon, then lets QLabel draw the text on top. The indent keeps
 * the text clear of the icon.
 */
#include "widgets/MessageBoxTitleLabel.h"

#include "widgets/PaintingFunctions.h"

#include <QPainter>

MessageBoxTitleLabel::MessageBoxTitleLabel(const QString &text, QWidget *parent, bool bold)
    : AtriumLabel(text, parent)
{
    setIndent(20);
    QFont titleFont = font();
    titleFont.setPointSize(int(titleFont.pointSize() * 1.5));
    titleFont.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(titleFont);
    setMinimumHeight(int(QFontInfo(titleFont).pixelSize() * 2.5));
}

void MessageBoxTitleLabel::setPixmap(const QPixmap &pixmap)
{
    m_icon = pixmap;
    // The icon is drawn at x = 10, so a 32 pixel icon ends at 42 and the indent of 52 leaves a 10
    // pixel gap.
    setIndent(pixmap.width() + 20);
}

QSize MessageBoxTitleLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    if (hint.width() >= 0)
        hint.setWidth(hint.width() + indent());
    return hint;
}

QSize MessageBoxTitleLabel::sizeHint() const
{
    return minimumSizeHint();
}

void MessageBoxTitleLabel::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before QLabel::paintEvent() opens its own; a widget
        // can have only one active painter.
        QPainter painter(this);
        if (!paletteColor().isNull())
            paintGradientBackground(paletteColor(), &painter, QRectF(contentsRect()), false, 0);
        if (!m_icon.isNull())
            painter.drawPixmap(10, (height() - m_icon.height()) / 2, m_icon);
    }
    QLabel::paintEvent(event);
}

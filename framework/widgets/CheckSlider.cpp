/*
 * Draws a button as text on the left and a switch image on the right, picked by an integer state.
 * A click changes no state here: the owner calls setState(), which repaints on a change and emits
 * no signal.
 */
#include "widgets/CheckSlider.h"

#include "widgets/EmbeddedImages.h"

#include <QPainter>

namespace {
QPixmap stateImage(int state)
{
    // Values other than 1 and 2 show the off image.
    return embeddedPixmap(state == 1 ? EmbeddedImage::SwitchOn
                          : state == 2 ? EmbeddedImage::SwitchMixed : EmbeddedImage::SwitchOff);
}
} // namespace

CheckSlider::CheckSlider(QWidget *parent, const char *name)
    : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAutoRaise(true);
}

CheckSlider::CheckSlider(const QString &text, QWidget *parent, const char *name)
    : CheckSlider(parent, name)
{
    setText(text);
}

void CheckSlider::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

QSize CheckSlider::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The 30 is the 14 pixels left of the text plus the 16 right of the image; the second image
    // width is the gap between them. Image 30 and text 50 give 140.
    return QSize(2 * stateImage(1).width() + metrics.horizontalAdvance(text()) + 30, metrics.height() + 8);
}

void CheckSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap image = stateImage(m_state);
    painter.drawPixmap(width() - 16 - image.width(), (height() - image.height()) / 2, image);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(QPoint(14, 0), QPoint(width() + 11, height() - 1)), Qt::AlignLeft | Qt::AlignVCenter, text());
}

/*
 * Shows text over an optional gradient. setPaletteColor stores the colour and matches the text to
 * it, paintEvent draws the gradient before the text, and double clicks and context-menu requests
 * are accepted here and turned into signals.
 */
#include "widgets/AtriumLabel.h"

#include "widgets/PaintingFunctions.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

AtriumLabel::AtriumLabel(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

AtriumLabel::AtriumLabel(const QString &text, QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AtriumLabel(parent, name, flags)
{
    setText(text);
}

void AtriumLabel::setPaletteColor(const PaletteColor &color)
{
    m_color = color;
    QPalette palette = this->palette();
    const QBrush textBrush(color.textColor());
    // Setting all three groups keeps the text colour the same when the window is inactive or the
    // label disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Text, textBrush);
        palette.setBrush(group, QPalette::WindowText, textBrush);
    }
    setPalette(palette);
    setAutoFillBackground(false);
    // Qt skips erasing an opaque widget before painting. With a null colour no gradient is drawn,
    // so the erase must stay.
    setAttribute(Qt::WA_OpaquePaintEvent, !color.isNull());
}

void AtriumLabel::paintEvent(QPaintEvent *event)
{
    if (!m_color.isNull()) {
        // The inner scope ends this painter before QLabel opens its own on the same widget.
        QPainter painter(this);
        paintGradientBackground(m_color, &painter, QRectF(contentsRect()), false, 0);
    }
    QLabel::paintEvent(event);
}

void AtriumLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

void AtriumLabel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

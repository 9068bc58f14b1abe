/*
 * Splits the painting of a frame into an outline hook and a contents hook, and maps background
 * modes to palette roles and fill flags. Each paint event draws the outline first, then the
 * clipped contents.
 */
#include "widgets/qt3/Q3Frame.h"

#include <QPainter>

Q3Frame::Q3Frame(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void Q3Frame::setBackgroundMode(BackgroundMode mode)
{
    m_backgroundMode = mode;
    setWidgetBackgroundMode(this, mode);
}

void Q3Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.save();
    // Keeps drawContents off the outline; the save and restore around it undo the clip and any
    // painter changes it makes.
    painter.setClipRect(contentsRect());
    drawContents(&painter);
    painter.restore();
}

void Q3Frame::drawFrame(QPainter *painter)
{
    // The base method is not virtual; this override point makes it so for subclasses.
    QFrame::drawFrame(painter);
}

void Q3Frame::drawContents(QPainter *)
{
}

void setWidgetBackgroundMode(QWidget *widget, Q3Frame::BackgroundMode mode)
{
    switch (mode) {
    case Q3Frame::PaletteBase:
        widget->setBackgroundRole(QPalette::Base);
        widget->setAutoFillBackground(true);
        break;
    case Q3Frame::PaletteBackground:
        widget->setBackgroundRole(QPalette::Window);
        widget->setAutoFillBackground(false);
        break;
    case Q3Frame::NoBackground:
        widget->setAutoFillBackground(false);
        // Tells Qt that the widget paints all its pixels itself, so nothing is erased beforehand.
        widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
        break;
    }
}

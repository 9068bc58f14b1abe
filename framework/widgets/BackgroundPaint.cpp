/*
 * Caches a widget's background in an image and copies the exposed part from it on paint. A paint
 * event reaches paint(), which calls paintBackground() when the cache is stale; that override
 * draws into image(), which allocates on demand. A resize drops the image, so the next paint
 * renders afresh at the new size.
 */
#include "widgets/BackgroundPaint.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

BackgroundPaintDevice::~BackgroundPaintDevice()
{
    discardImage();
}

QImage *BackgroundPaintDevice::image()
{
    // Allocated on first use at the size of that moment. QImage leaves new pixels undefined, so
    // the renderer has to fill them.
    if (!m_image)
        m_image = std::make_unique<QImage>(backgroundSize(), QImage::Format_ARGB32_Premultiplied);
    return m_image.get();
}

void BackgroundPaintDevice::discardImage()
{
    if (!m_image)
        return;
    m_image.reset();
    m_rendered = false;
}

void BackgroundPaintDevice::paint(const QRect &exposed, QPainter *painter)
{
    if (!m_rendered) {
        paintBackground();
        m_rendered = true;
    }
    // The default paintBackground() creates no image, and then there is nothing to copy.
    if (!m_image)
        return;
    painter->drawImage(exposed.topLeft(), *m_image, exposed);
}

BackgroundPaintWidget::BackgroundPaintWidget(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void BackgroundPaintWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paint(event->rect(), &painter);
}

void BackgroundPaintWidget::resizeEvent(QResizeEvent *event)
{
    discardImage();
    QWidget::resizeEvent(event);
}

BackgroundPaintFrame::BackgroundPaintFrame(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void BackgroundPaintFrame::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawFrame(&painter);
    if (!event->rect().intersects(contentsRect()))
        return;
    // Keeps the background off the frame drawn just before.
    painter.setClipRegion(event->region().intersected(contentsRect()));
    paint(event->rect(), &painter);
}

void BackgroundPaintFrame::resizeEvent(QResizeEvent *event)
{
    discardImage();
    QFrame::resizeEvent(event);
}

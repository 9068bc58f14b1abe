/*
 * Builds a command's icon from one pixmap, adding larger variants when the picture is exactly 16
 * by 16.
 */
#include "shell/ActionIcon.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

QIcon makeActionIcon(const QPixmap &pixmap)
{
    QIcon icon(pixmap);
    if (pixmap.width() != 16 || pixmap.height() != 16)
        return icon;
    QImage padded(22, 22, QImage::Format_ARGB32_Premultiplied);
    padded.fill(0);
    {
        // The inner block ends the painter before the image is converted to a pixmap.
        QPainter painter(&padded);
        painter.drawPixmap(QPointF(4.0, 4.0), pixmap);
    }
    icon.addPixmap(QPixmap::fromImage(padded), QIcon::Normal, QIcon::Off);
    icon.addPixmap(pixmap.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation), QIcon::Normal, QIcon::Off);
    return icon;
}

QIcon actionIcon(const QPixmap &pixmap)
{
    return makeActionIcon(pixmap);
}

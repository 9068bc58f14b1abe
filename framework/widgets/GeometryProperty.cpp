/*
 * Converts rectangles and fonts to property text, and reads rectangles back, turning malformed
 * text into the null rectangle instead of an error.
 */
#include "widgets/GeometryProperty.h"

#include "properties/PropertyValue.h"

#include <QFont>
#include <QStringList>

void saveGeometryProperty(PropertyValue *value, const QRect &rect)
{
    value->setValue(QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
}

QRect geometryFromProperty(const PropertyValue *value)
{
    const QString text = value->value();
    if (text.isNull())
        return QRect(0, 0, 0, 0);
    // Empty parts are kept so that a stray comma is noticed: "1,2,,3,4" gives five parts and is
    // refused, where dropping the empty one would leave four valid numbers.
    const QStringList parts = text.split(u',', Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return QRect(0, 0, 0, 0);
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return QRect(0, 0, 0, 0);
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void setFontProperty(PropertyValue *value, const QFont &font)
{
    value->setValue(font.toString());
}

#pragma once

#include <QRect>

class PropertyValue;
class QFont;

// Stores a rectangle as "x,y,width,height".
void saveGeometryProperty(PropertyValue *value, const QRect &rect);
// The stored rectangle; the null rectangle unless the text is four comma-separated integers.
QRect geometryFromProperty(const PropertyValue *value);
void setFontProperty(PropertyValue *value, const QFont &font);

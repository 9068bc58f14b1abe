/*
 * Writes an object's stored properties as attributes of a new XML element, using Qt's meta-object
 * data, with the text form of values kept in a function of its own.
 */
#include "shell/ObjectPropertiesWriter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <cstring>

QString variantToText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Handled apart because QVariant::toString() gives empty text for a list that doesn't hold
    // exactly one string.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char('\n'));
    return value.toString();
}

bool saveObjectPropertiesToXml(QDomDocument &document, QDomNode &parent, const QObject *object, QDomElement &element,
                               const char *className)
{
    const QMetaObject *meta = object->metaObject();
    element = document.createElement(QString::fromLatin1(meta->className()));
    parent.appendChild(element);
    int first = 0;
    if (className) {
        for (const QMetaObject *walk = meta; walk; walk = walk->superClass()) {
            if (std::strcmp(walk->className(), className) == 0) {
                // Property indexes run from the base class down. If the named class has 1
                // inherited and 3 own properties, its offset is 1 and index 0 is skipped.
                first = walk->propertyOffset();
                break;
            }
        }
    }
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored())
            continue;
        element.setAttribute(QString::fromLatin1(property.name()), variantToText(property.read(object)));
    }
    return true;
}

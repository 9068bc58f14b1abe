/*
 * Fills an object's Qt properties from attributes by walking the object's properties, not the
 * element's attributes, so an attribute that names no property is ignored.
 */
#include "properties/ObjectPropertiesXml.h"

#include <QDomElement>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>
#include <QVariant>

QVariant xmlAttributeValue(const QString &text, QMetaType type)
{
    if (type.id() == QMetaType::Bool)
        return QVariant(text == u"true");
    if (type.id() == QMetaType::QStringList)
        return QVariant(text.isEmpty() ? QStringList() : text.split(u'\n'));
    QVariant value(text);
    // A failed conversion still leaves a variant of the requested type, but a cleared one.
    value.convert(type);
    return value;
}

bool applyXmlAttributesToObject(const QDomElement &element, QObject *object)
{
    if (!object)
        return false;
    const QMetaObject *meta = object->metaObject();
    if (element.tagName() != QLatin1String(meta->className()))
        return false;
    // Starting at 0 takes in the inherited properties too.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored() || !property.isWritable())
            continue;
        // The null default marks an absent attribute, whose property keeps its value.
        const QString text = element.attribute(QString::fromLatin1(property.name()), QString());
        if (text.isNull())
            continue;
        property.write(object, xmlAttributeValue(text, property.metaType()));
    }
    return true;
}

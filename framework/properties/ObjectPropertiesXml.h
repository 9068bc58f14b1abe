#pragma once

class QDomElement;
class QMetaType;
class QObject;
class QString;
class QVariant;

// Restores the object's stored Qt properties from the attributes of an element named after its
// class. False, with nothing changed, when the element is of another class.
bool applyXmlAttributesToObject(const QDomElement &element, QObject *object);

// An attribute text as a value of the type: Booleans are "true" or not, string lists are split
// at line feeds, other types convert as a variant does.
QVariant xmlAttributeValue(const QString &text, QMetaType type);

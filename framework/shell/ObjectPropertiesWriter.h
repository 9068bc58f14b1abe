#pragma once

class QDomDocument;
class QDomElement;
class QDomNode;
class QObject;
class QString;
class QVariant;

// Appends to the parent an element named after the object's class holding one attribute per
// stored property, starting at the properties of the named class (all of them when the name is
// null or not among the object's classes). Always true.
bool saveObjectPropertiesToXml(QDomDocument &document, QDomNode &parent, const QObject *object, QDomElement &element,
                               const char *className);

// The attribute text of a value: "true"/"false", string lists joined by line feeds, else the
// value's own text.
QString variantToText(const QVariant &value);

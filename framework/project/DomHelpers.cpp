/*
 * Looks up DOM elements by tag and name, and copies child elements from one element to another.
 */
#include "project/DomHelpers.h"

#include <QDomDocument>
#include <QDomNodeList>

QDomElement findElementByTagAndName(const QDomElement &root, const QString &tag, const QString &name)
{
    const QDomNodeList elements = root.elementsByTagName(tag);
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        if (name.isEmpty() || element.attribute(QStringLiteral("name")) == name)
            return element;
    }
    return QDomElement();
}

void appendChildElementCopies(const QDomElement &source, QDomElement &target)
{
    // importNode makes a copy that belongs to the target's document, so the two elements may come
    // from different documents and the source keeps its children.
    for (QDomElement child = source.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        target.appendChild(target.ownerDocument().importNode(child, true));
}

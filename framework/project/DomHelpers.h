#pragma once

#include <QDomElement>
#include <QString>

// The first element below the root with the tag, in document order, whose name attribute
// equals the name exactly (any, when the name is empty); a null element when none does.
QDomElement findElementByTagAndName(const QDomElement &root, const QString &tag, const QString &name);

// Appends to the target a deep copy of each child element of the source, in order; text and
// comment children are not copied.
void appendChildElementCopies(const QDomElement &source, QDomElement &target);

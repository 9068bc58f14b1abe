#pragma once

#include "properties/PropertyClass.h"

#include <QList>
#include <QPair>
#include <QString>

class XMLElement;

// A property class that a tool definition file declares, with the command-line option each of
// its values stands for.
class GenericPropertyClass : public PropertyClass
{
public:
    // Enumeration items with a word in parentheses map to "-" and that word; the "values"
    // attribute maps each value to "option" and the value as two words (";" between them), or
    // to "option2" and the value as one; "value"/"option" children map a value each.
    explicit GenericPropertyClass(const XMLElement &element);

    // In definition order; the first entry of a value counts.
    const QList<QPair<QString, QString>> &valueOptions() const { return m_valueOptions; }
    // The option text of a value; null when the value maps to none.
    QString optionOf(const QString &value) const;

private:
    QList<QPair<QString, QString>> m_valueOptions;
};

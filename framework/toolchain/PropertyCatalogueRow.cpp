/*
 * Turns one row of a static table into a newly allocated property class owned by the caller,
 * choosing the constructor by the row's type and reading its text as Latin-1.
 */
#include "toolchain/PropertyCatalogueRow.h"

#include "properties/PropertyClass.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

std::unique_ptr<PropertyClass> createCataloguedClass(const PropertyCatalogueRow &row)
{
    const QString name = QString::fromLatin1(row.name);
    const QString page = QString::fromLatin1(row.page);
    const QString group = QString::fromLatin1(row.group);
    const QString title = QString::fromLatin1(row.title);
    const QString description = QString::fromLatin1(row.description);
    switch (row.type) {
    // Only the exact text "Yes" gives true; "No", "yes" or an empty default gives false.
    case PropertyCatalogueRow::YesNo:
        return std::make_unique<PropertyClass>(name, page, group, title, description,
                                               QByteArray(row.defaultValue) == "Yes", row.order);
    // Empty parts survive the split, so "a;;b" gives three enumerates with an empty one in the
    // middle.
    case PropertyClass::Enumeration:
        return std::make_unique<PropertyClass>(name, PropertyClass::Enumeration,
                                               QString::fromLatin1(row.enumerates).split(QLatin1Char(';')), page,
                                               group, title, description, QString::fromLatin1(row.defaultValue),
                                               row.order);
    // The row's defaultValue is not read for this type, so changing it in a table has no effect.
    case PropertyClass::IntegerHex:
        return std::make_unique<PropertyClass>(name, PropertyClass::IntegerHex, 0, 255, page, group, title,
                                               description, 0, row.order);
    default:
        return std::make_unique<PropertyClass>(name, row.type, page, group, title, description,
                                               QString::fromLatin1(row.defaultValue), row.order);
    }
}

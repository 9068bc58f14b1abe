/*
 * Reads and writes the inherited configurations of an element as text. The value keeps no copy
 * here: each read asks the project system, and each write goes straight to it.
 */
#include "project/InheritedConfigurationsProjectPropertyValue.h"

#include "project/ProjectSystem.h"

InheritedConfigurationsProjectPropertyValue::~InheritedConfigurationsProjectPropertyValue() = default;

PropertyValue *InheritedConfigurationsProjectPropertyValue::clone()
{
    return new InheritedConfigurationsProjectPropertyValue(propertyClass(), configuration(), element());
}

void InheritedConfigurationsProjectPropertyValue::setValue(const QString &text)
{
    // Without a project system or an element the new text is dropped.
    if (projectSystem && element())
        projectSystem->setInheritedConfigurations(element(), configuration(), QStringList{text});
}

QString InheritedConfigurationsProjectPropertyValue::value() const
{
    if (!projectSystem)
        return QString();
    return projectSystem->inheritedConfigurations(element(), configuration()).join(QLatin1Char(';'));
}

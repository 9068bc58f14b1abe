/*
 * Presents the solution's configuration names as a single text and, on writing, hands the split
 * list to the project system instead of storing it as a property of the element.
 */
#include "project/PrivateConfigurationsProjectPropertyValue.h"

#include "project/ProjectSystem.h"

PrivateConfigurationsProjectPropertyValue::~PrivateConfigurationsProjectPropertyValue() = default;

PropertyValue *PrivateConfigurationsProjectPropertyValue::clone()
{
    return new PrivateConfigurationsProjectPropertyValue(propertyClass(), configuration(), element());
}

void PrivateConfigurationsProjectPropertyValue::setValue(const QString &text)
{
    // Empty parts are dropped, so "A;;B;" sets A and B, and an empty text passes an empty list.
    if (projectSystem)
        projectSystem->setConfigurations(projectSystem->solutionOf(element()),
                                         text.split(QLatin1Char(';'), Qt::SkipEmptyParts), ProjectSystem::IncludePrivate);
}

QString PrivateConfigurationsProjectPropertyValue::value() const
{
    if (!projectSystem)
        return QString();
    return projectSystem->configurationNames(projectSystem->solutionOf(element()), ProjectSystem::IncludePrivate)
        .join(QLatin1Char(';'));
}

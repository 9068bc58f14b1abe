/*
 * Keeps no list of its own: reads and writes both go to the global project system for the solution
 * that owns the element, so a clone sees the same configurations.
 */
#include "project/PublicConfigurationsProjectPropertyValue.h"

#include "project/ProjectSystem.h"

PublicConfigurationsProjectPropertyValue::~PublicConfigurationsProjectPropertyValue() = default;

PropertyValue *PublicConfigurationsProjectPropertyValue::clone()
{
    return new PublicConfigurationsProjectPropertyValue(propertyClass(), configuration(), element());
}

void PublicConfigurationsProjectPropertyValue::setValue(const QString &text)
{
    // Empty parts are dropped, so "Debug;;Release;" names two configurations.
    if (projectSystem)
        projectSystem->setConfigurations(projectSystem->solutionOf(element()),
                                         text.split(QLatin1Char(';'), Qt::SkipEmptyParts), ProjectSystem::IncludePublic);
}

QString PublicConfigurationsProjectPropertyValue::value() const
{
    if (!projectSystem)
        return QString();
    return projectSystem->configurationNames(projectSystem->solutionOf(element()), ProjectSystem::IncludePublic)
        .join(QLatin1Char(';'));
}

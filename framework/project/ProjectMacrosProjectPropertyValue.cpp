#include "project/ProjectMacrosProjectPropertyValue.h"

#include "project/ProjectSystem.h"

ProjectMacrosProjectPropertyValue::~ProjectMacrosProjectPropertyValue() = default;

PropertyValue *ProjectMacrosProjectPropertyValue::clone()
{
    return new ProjectMacrosProjectPropertyValue(propertyClass(), configuration(), element());
}

void ProjectMacrosProjectPropertyValue::setValue(const QString &text)
{
    ProjectPropertyValue::setValue(text);
    // File names resolve against the project directory and may use the project macros.
    if (projectSystem && element())
        projectSystem->invalidatePaths(projectSystem->projectOf(element()));
}

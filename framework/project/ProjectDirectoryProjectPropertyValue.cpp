#include "project/ProjectDirectoryProjectPropertyValue.h"

#include "project/ProjectSystem.h"

ProjectDirectoryProjectPropertyValue::~ProjectDirectoryProjectPropertyValue() = default;

PropertyValue *ProjectDirectoryProjectPropertyValue::clone()
{
    return new ProjectDirectoryProjectPropertyValue(propertyClass(), configuration(), element());
}

void ProjectDirectoryProjectPropertyValue::setValue(const QString &text)
{
    ProjectPropertyValue::setValue(text);
    // File names resolve against the project directory and may use the project macros.
    if (projectSystem && element())
        projectSystem->invalidatePaths(projectSystem->projectOf(element()));
}

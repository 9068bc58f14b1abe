/*
 * Resolves the element's path for the configuration before reading it; a null element gives an
 * empty string.
 */
#include "shell/ProjectElementFilePath.h"

#include "project/ProjectElement.h"

QString projectElementFilePath(ProjectSystem *, ProjectElement *element, const QString &configuration)
{
    if (!element)
        return QString();
    element->resolvePath(configuration);
    return element->path().absoluteFilePath();
}

#pragma once

#include <QString>

// Asked when a project file to load does not exist: true goes on and opens it anyway (the
// handler may have supplied it), false fails the load.
class ProjectFileNotFoundErrorHandler
{
public:
    virtual ~ProjectFileNotFoundErrorHandler() = default;

    virtual bool fileNotFound(const QString &fileName) = 0;
};

#pragma once

#include <QString>

class ProjectTemplates;

// Asked when a templated project names no template: true when a template name was put into
// templateName, false to give up the open.
class TemplateNotFoundErrorHandler
{
public:
    virtual ~TemplateNotFoundErrorHandler() = default;

    virtual bool templateNotFound(ProjectTemplates &templates, const QString &projectName,
                                  QString &templateName) = 0;
};

#pragma once

#include "script/ESClass.h"

#include <QPointer>

class ProjectWindow;

// The "Project" object: the project explorer's active project for scripts.
class ProjectWindowScriptClass : public ESClass
{
public:
    explicit ProjectWindowScriptClass(ProjectWindow *window);

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

private:
    QPointer<ProjectWindow> m_window;
};

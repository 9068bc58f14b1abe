/*
 * Gives scripts a Project object whose methods read and set the project window's active project.
 * install numbers the rows of one static table and registers each with its number; call later uses
 * that number to pick the case to run. The window is held through a QPointer, so both methods
 * still answer after it is destroyed.
 */
#include "projectui/ProjectWindowScriptClass.h"

#include "projectui/ProjectWindow.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

#include <iterator>

namespace {

struct Method
{
    const char *name;
    int length;
    const char *help;
};

// The values are indexes into the methods table, so both must keep the same order.
enum MethodId { ActiveProjectMethod, SetActiveProjectMethod };

const Method methods[] = {
    {"activeProject", 0, "<b>Project.activeProject()</b> returns the name of the active project."},
    {"setActiveProject", 1,
     "<b>Project.setActiveProject(project)</b> makes <i>project</i> the active project (the first project when "
     "there is none of that name)."},
};

} // namespace

ProjectWindowScriptClass::ProjectWindowScriptClass(ProjectWindow *window)
    : ESClass("Project")
    , m_window(window)
{
}

ESObject *ProjectWindowScriptClass::install(ESContext *context)
{
    ESObject *object = ESClass::install(context);
    int id = 0;
    for (const Method &m : methods) {
        const QByteArray qualified = QByteArray("Project.prototype.") + m.name;
        context->defineMethod(object, ESMethodDescriptor(m.name, qualified.constData(), m.length, id++, m.help),
                              context->functionPrototype, this);
    }
    return object;
}

void ProjectWindowScriptClass::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                                    ESValue *arguments)
{
    const int id = function->methodId;
    // Numbers outside the table are left to the base class.
    if (id < 0 || id >= int(std::size(methods))) {
        ESClass::call(context, function, thisObject, argumentCount, arguments);
        return;
    }
    // The result travels back in the first slot of the argument array, so the script's argument is
    // read before the result is written.
    ESValue &result = arguments[0];
    switch (id) {
    case ActiveProjectMethod:
        result = context->stringValue(m_window ? m_window->activeProjectItemName() : QString());
        return;
    case SetActiveProjectMethod: {
        const QString name = context->toString(ESContext::argument(argumentCount, arguments, 0));
        if (m_window)
            m_window->activateProject(name);
        result.setUndefined();
        return;
    }
    default:
        result.setUndefined();
        return;
    }
}

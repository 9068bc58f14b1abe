/*
 * Passes script calls on to the IDE through a BuildScriptHost. install numbers the methods by
 * their place in the table, and call uses that number twice: first to look up a build command,
 * which is run directly, and otherwise to choose a case for the configuration, project and target
 * methods. No state is kept here besides the host pointer; what scripts read or change lives
 * behind the host.
 */
#include "script/BuildESClass.h"

#include "script/BuildScriptHost.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

namespace {

struct Method
{
    const char *name;
    int length;
    const char *help;
    int command; // the main window's build command, -1 for the other methods
};

// The position in this table is the method id, and the cases in call are written against it: the
// build commands fill 0 to 11 and the rest 12 to 19. The command number is separate from the id;
// cleanSolution has id 1 but runs command 2. Moving a row therefore means renumbering the cases.
const Method methods[] = {
    {"buildSolution", 0, "<b>Build.buildSolution()</b> builds the current solution.", 0},
    {"cleanSolution", 0, "<b>Build.cleanSolution()</b> cleans the current solution.", 2},
    {"rebuildSolution", 0, "<b>Build.rebuildSolution()</b> rebuilds the current solution.", 1},
    {"batchBuildSolution", 0, "<b>Build.batchBuildSolution()</b> batch builds the current solution.", 3},
    {"batchCleanSolution", 0, "<b>Build.batchCleanSolution()</b> batch cleans the current solution.", 5},
    {"batchRebuildSolution", 0, "<b>Build.batchRebuildSolution()</b> batch rebuilds the current solution.", 4},
    {"buildActiveProject", 0, "<b>Build.buildActiveProject()</b> builds the current active project.", 7},
    {"cleanActiveProject", 0, "<b>Build.cleanActiveProject()</b> cleans the current active project.", 9},
    {"rebuildActiveProject", 0, "<b>Build.rebuildActiveProject()</b> rebuilds the current active project.", 8},
    {"batchBuildActiveProject", 0,
     "<b>Build.batchBuildActiveProject()</b> batch builds the current active project.", 10},
    {"batchCleanActiveProject", 0,
     "<b>Build.batchCleanActiveProject()</b> batch cleans the current active project.", 12},
    {"batchRebuildActiveProject", 0,
     "<b>Build.batchRebuildActiveProject()</b> batch rebuilds the current active project.", 11},
    {"buildConfiguration", 0, "<b>Build.buildConfiguration()</b> returns the current build configuration.", -1},
    {"setBuildConfiguration", 1,
     "<b>Build.setBuildConfiguration(configuration)</b> sets the current build configuration to "
     "<i>configuration</i>.",
     -1},
    {"activeProject", 0, "<b>Build.activeProject(project)</b> returns the active project.", -1},
    {"setActiveProject", 1, "<b>Build.setActiveProject(project)</b> sets the active project to <i>project</i>.", -1},
    {"listTargetProcessors", 0,
     "<b>Build.listTargetProcessors()</b> returns a list of all the possible target processors for the current "
     "active project.",
     -1},
    {"targetProcessor", 1,
     "<b>Build.targetProcessor()</b> returns the target processor selected for the current active project.", -1},
    {"setTargetProcessor", 1,
     "<b>Build.setTargetProcessor(target)</b> sets the target processor for the current active project to "
     "<i>target</i>.",
     -1},
    {"buildActiveProjectAllTargets", 0,
     "<b>Build.buildActiveProjectAllTargets()</b> builds the current active project for all target processors.", -1},
};

// Must stay equal to the command in the buildActiveProject row, whose id is 6, not 7.
constexpr int buildActiveProjectCommand = 7;

} // namespace

BuildScriptHost::~BuildScriptHost() = default;

BuildESClass::BuildESClass(BuildScriptHost *host)
    : ESClass("Build")
    , m_host(host)
{
}

ESObject *BuildESClass::install(ESContext *context)
{
    ESObject *object = ESClass::install(context);
    // Ids follow the table order from 0, which lets call index the table with methodId.
    int id = 0;
    for (const Method &m : methods) {
        const QByteArray qualified = QByteArray("Build.prototype.") + m.name;
        context->defineMethod(object, ESMethodDescriptor(m.name, qualified.constData(), m.length, id++, m.help),
                              context->functionPrototype, this);
    }
    return object;
}

void BuildESClass::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                        ESValue *arguments)
{
    const int id = function->methodId;
    // The range check comes before the table is indexed. Without a host nothing can be carried
    // out, so those calls go to the base class as well.
    if (id < 0 || id >= int(std::size(methods)) || !m_host) {
        ESClass::call(context, function, thisObject, argumentCount, arguments);
        return;
    }
    // The result overwrites the first argument, so setters convert arguments[0] before they store
    // undefined.
    ESValue &result = arguments[0];
    // Handles ids 0 to 11 without a case for each one; the script receives the host's success flag
    // as a boolean.
    if (methods[id].command >= 0) {
        result = ESContext::booleanValue(m_host->build(methods[id].command));
        return;
    }
    switch (id) {
    case 12:
        result = context->stringValue(m_host->buildConfiguration());
        return;
    case 13:
        m_host->setBuildConfiguration(context->toString(arguments[0]));
        result.setUndefined();
        return;
    case 14:
        result = context->stringValue(m_host->activeProjectName());
        return;
    case 15:
        m_host->activateProject(context->toString(arguments[0]));
        result.setUndefined();
        return;
    case 16:
        // The target methods first ask whether the active project has a "Target" group, and a read
        // without one gives undefined, which a script can tell from an empty list or string.
        if (m_host->hasTargetGroup())
            result.setObject(context->newStringArray(m_host->targetChoices()));
        else
            result.setUndefined();
        return;
    case 17:
        if (m_host->hasTargetGroup())
            result = context->stringValue(m_host->targetChoice());
        else
            result.setUndefined();
        return;
    case 18:
        if (m_host->hasTargetGroup())
            m_host->setTargetChoice(context->toString(arguments[0]));
        else
            result.setUndefined();
        return;
    // Reached only by id 19, since the earlier ids have a command or a case of their own. It
    // builds once per target by switching the project's real target setting, so the current choice
    // is saved first.
    default: {
        if (!m_host->hasTargetGroup()) {
            result = ESContext::booleanValue(false);
            return;
        }
        const QString original = m_host->targetChoice();
        bool built = true;
        for (const QString &choice : m_host->targetChoices()) {
            m_host->setTargetChoice(choice);
            // The first failure ends the loop. With targets A, B and C, if B fails, C is not built
            // and the result is false. An empty list of choices builds nothing and gives true.
            if (!m_host->build(buildActiveProjectCommand)) {
                built = false;
                break;
            }
        }
        // Placed after the loop so that the user's target comes back after a failed build as well
        // as after a complete one.
        m_host->setTargetChoice(original);
        result = ESContext::booleanValue(built);
        return;
    }
    }
}

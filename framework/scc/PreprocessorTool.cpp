/*
 * Runs the toolchain's preprocessor on one node and opens the file it produces. The step reports
 * through a builder tied to a build log, and the resulting path is kept for callers to read
 * afterwards.
 */
#include "scc/PreprocessorTool.h"

#include "build/BuildLog.h"
#include "project/ProjectSystem.h"
#include "scc/ToolAtriumBuilder.h"
#include "toolchain/GCCProjectSystem.h"
#include "widgets/IAtriumWindow.h"

#include <QFileInfo>

PreprocessorTool::PreprocessorTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalTool(system, parent, name)
{
    setTitle(QStringLiteral("Preprocessor"));
}

bool PreprocessorTool::isApplicable()
{
    return contextNode() && projectSystem() && projectSystem()->isCompilable(contextNode(), configuration());
}

void PreprocessorTool::performOnNode(ProjectElement *node)
{
    // Cleared before the early returns, so a run that makes nothing does not leave the previous
    // run's path behind.
    m_lastOutput.clear();
    auto *system = dynamic_cast<GCCProjectSystem *>(projectSystem());
    if (!system || !node)
        return;
    IAtriumWindow *window = atriumWindow();
    // The steps report into the IDE's build log; without one, into the tool's own.
    BuildLog *target = window ? qobject_cast<BuildLog *>(window->mainBuildLog()) : nullptr;
    if (!target) {
        makeLog(false);
        target = log();
    }
    // The builder lives on the stack, so the step has to be finished with it when
    // preprocessCommand returns.
    ToolAtriumBuilder builder(this, target);
    const QString output = system->preprocessCommand(node, configuration(), &builder);
    // A step that failed leaves no file worth showing.
    if (output.isEmpty() || !QFileInfo(output).isFile())
        return;
    // Kept even without a window to show it in.
    m_lastOutput = output;
    if (window)
        window->openTextFile(output, nullptr);
}

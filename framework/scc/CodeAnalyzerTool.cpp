/*
 * Hands one node at a time to the project system's analysis, with the tool's own builder carrying
 * the step and its log showing the task.
 */
#include "scc/CodeAnalyzerTool.h"

#include "build/BuildLogItem.h"
#include "project/ProjectSystem.h"
#include "scc/ToolAtriumBuilder.h"
#include "toolchain/GCCProjectSystem.h"

CodeAnalyzerTool::CodeAnalyzerTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalBuildTool(system, parent, name)
{
    setTitle(QStringLiteral("Code Analyzer"));
}

bool CodeAnalyzerTool::appliesToNode(ProjectElement *node)
{
    return node && projectSystem() && projectSystem()->canAnalyze(node, configuration());
}

void CodeAnalyzerTool::performOnNode(ProjectElement *node)
{
    BuildLogItem::stepTask(taskRow());
    if (GCCProjectSystem *system = gccSystem(); system && builder())
        system->analyzeCommand(node, configuration(), builder());
    // Reached even when no analysis could start, so the progress count still covers this node.
    stepDone();
}

#include "scc/InternalTool.h"

#include "project/ProjectSystem.h"

// A bookmark with a path takes precedence over the node in execute and skips both the confirmation
// and finishRun, which belong to the subtree run.
bool InternalTool::appliesToNode(ProjectElement *node)
{
    if (!node || !projectSystem())
        return false;
    return nameMatchesPattern(projectSystem()->fileName(node, configuration()), matchPattern());
}

void InternalTool::execute()
{
    if (!contextBookmark().path().isEmpty()) {
        performOnFile();
        return;
    }
    if (!confirmExecution())
        return;
    performOnSubtree(contextNode());
    finishRun();
}

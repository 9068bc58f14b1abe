/*
 * Offers a user-defined program on any context node, and picks the nodes it runs on by matching
 * their file names against its pattern.
 */
#include "scc/ExternalTool.h"

#include "project/ProjectSystem.h"

ExternalTool::ExternalTool(ProjectSystem *system, QObject *parent, const char *name)
    : Tool(system, parent, name)
{
}

bool ExternalTool::isApplicable()
{
    return contextNode() != nullptr;
}

bool ExternalTool::appliesToNode(ProjectElement *node)
{
    if (!node || !projectSystem())
        return false;
    return nameMatchesPattern(projectSystem()->fileName(node, configuration()), matchPattern());
}

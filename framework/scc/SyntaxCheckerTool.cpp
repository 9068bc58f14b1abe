/*
 * Offers a tool that hands each file its toolchain system can check to that system, together with
 * the builder.
 */
#include "scc/SyntaxCheckerTool.h"

#include "build/BuildLogItem.h"
#include "scc/ToolAtriumBuilder.h"
#include "toolchain/GCCProjectSystem.h"

SyntaxCheckerTool::SyntaxCheckerTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalBuildTool(system, parent, name)
{
    setTitle(QStringLiteral("Syntax Checker"));
}

bool SyntaxCheckerTool::appliesToNode(ProjectElement *node)
{
    GCCProjectSystem *system = gccSystem();
    return node && system && system->canCheckSyntax(node, configuration());
}

void SyntaxCheckerTool::performOnNode(ProjectElement *node)
{
    // The task row advances before the check, whether or not a system and a builder are there to
    // run it.
    BuildLogItem::stepTask(taskRow());
    if (GCCProjectSystem *system = gccSystem(); system && builder())
        system->syntaxCheckCommand(node, configuration(), builder());
    stepDone();
}

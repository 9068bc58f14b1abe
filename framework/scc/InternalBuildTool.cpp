/*
 * Supplies the shared parts of per-file build steps: a log made before the run, access to the
 * toolchain, and progress counting that keeps the window repainting.
 */
#include "scc/InternalBuildTool.h"

#include "build/BuildLogItem.h"
#include "toolchain/GCCProjectSystem.h"

#include <QCoreApplication>

bool InternalBuildTool::isApplicable()
{
    return contextNode() && countApplicableFiles(contextNode()) != 0;
}

void InternalBuildTool::prepareRun()
{
    makeLog(true);
}

GCCProjectSystem *InternalBuildTool::gccSystem() const
{
    return dynamic_cast<GCCProjectSystem *>(projectSystem());
}

void InternalBuildTool::stepDone()
{
    countDone();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

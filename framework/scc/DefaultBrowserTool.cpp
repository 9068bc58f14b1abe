#include "scc/DefaultBrowserTool.h"

#include "base/Directories.h"

bool DefaultBrowserTool::isApplicable()
{
    return !contextNode() && !contextBookmark().path().isEmpty();
}

void DefaultBrowserTool::performOnFile()
{
    // The desktop hook has no effect on this platform, so the file opens nowhere.
    openUrlWithShell(contextBookmark().path());
}

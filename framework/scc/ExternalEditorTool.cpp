/*
 * Passes a bookmark's path or a node's resolved path to the main window, which starts the external
 * editor; without a window nothing happens.
 */
#include "scc/ExternalEditorTool.h"

#include "base/Path.h"
#include "project/ProjectSystem.h"
#include "widgets/IAtriumWindow.h"

void ExternalEditorTool::performOnFile()
{
    if (IAtriumWindow *window = atriumWindow())
        window->openWithExternalEditor(contextBookmark().path());
}

void ExternalEditorTool::performOnNode(ProjectElement *node)
{
    IAtriumWindow *window = atriumWindow();
    if (window && node && projectSystem())
        window->openWithExternalEditor(projectSystem()->path(node, configuration()).toString());
}

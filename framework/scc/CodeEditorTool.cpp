/*
 * Opens files in the main window's text editor, from a bookmark or from a project node, and does
 * nothing when there is no window.
 */
#include "scc/CodeEditorTool.h"

#include "base/Path.h"
#include "project/ProjectSystem.h"
#include "widgets/IAtriumWindow.h"

void CodeEditorTool::performOnFile()
{
    IAtriumWindow *window = atriumWindow();
    const Bookmark &position = contextBookmark();
    if (!window || position.path().isEmpty())
        return;
    // A line of 0 or less means no position; a column of 0 is raised to 1.
    if (position.line() > 0)
        window->locateTextEditor(position.path(), position.line(), qMax(1, position.column()));
    else
        window->openTextFile(position.path(), nullptr);
}

void CodeEditorTool::performOnNode(ProjectElement *node)
{
    IAtriumWindow *window = atriumWindow();
    if (window && node && projectSystem())
        window->openTextFile(projectSystem()->path(node, configuration()).toString(), nullptr);
}

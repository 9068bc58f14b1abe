/*
 * Formats source files through their editors rather than on disk: each file is opened in the main
 * window, its editor widget is looked up by path, and that widget's formatting slot is invoked by
 * name. The file types come from the toolchain project system, so without one the tool is not
 * applicable.
 */
#include "scc/CodeFormatterTool.h"

#include "base/Path.h"
#include "project/ProjectSystem.h"
#include "toolchain/GCCProjectSystem.h"
#include "widgets/Edit.h"
#include "widgets/IAtriumWindow.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// Null when no open editor shows the path; windows that are not an Edit are skipped.
QWidget *editorFor(IAtriumWindow *window, const Path &path)
{
    for (QWidget *widget : window->editorWindows())
        if (auto *edit = dynamic_cast<Edit *>(widget); edit && edit->fileName() == path)
            return widget;
    return nullptr;
}

} // namespace

CodeFormatterTool::CodeFormatterTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalBuildTool(system, parent, name)
{
    setTitle(QStringLiteral("Code Formatter"));
}

bool CodeFormatterTool::isApplicable()
{
    GCCProjectSystem *system = gccSystem();
    if (!contextNode() || !system)
        return false;
    const QString type = system->fileType(contextNode(), configuration());
    return type == QLatin1String("C") || type == QLatin1String("C++") || type == QLatin1String("Header");
}

void CodeFormatterTool::performOnNode(ProjectElement *node)
{
    IAtriumWindow *window = atriumWindow();
    if (window && projectSystem()) {
        const Path path = projectSystem()->path(node, configuration());
        // Opening has to come first, since the lookup below searches the windows already open.
        window->openTextFile(path.toString(), nullptr);
        // The editor's own formatting slot does the work and reports to this tool's log.
        if (QWidget *editor = editorFor(window, path))
            QMetaObject::invokeMethod(editor, "sourceFormat");
    }
    // Lets pending repaints through while holding back clicks and keys in the middle of a run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    stepDone();
}

/*
 * Shows the disassembly of a node's output file or of a bookmarked file. Both routes end in show,
 * which prefers an editor already open on that path and otherwise asks the registered file type to
 * disassemble it. Applicability is tested on the same path that the run will later use.
 */
#include "scc/DisassemblerTool.h"

#include "base/Path.h"
#include "build/FileType.h"
#include "build/FileTypeRegistry.h"
#include "project/ProjectSystem.h"
#include "widgets/Edit.h"
#include "widgets/IAtriumWindow.h"

#include <QFileInfo>
#include <QWidget>

namespace {

// Compares as Path objects, not as raw text. Null when there is no window or no match.
QWidget *openEditorFor(const QString &path)
{
    IAtriumWindow *window = atriumWindow();
    if (!window)
        return nullptr;
    const Path wanted(path);
    for (QWidget *widget : window->editorWindows())
        if (auto *edit = dynamic_cast<Edit *>(widget); edit && edit->fileName() == wanted)
            return widget;
    return nullptr;
}

} // namespace

DisassemblerTool::DisassemblerTool(ProjectSystem *system, const FileTypeRegistry *fileTypes, QObject *parent,
                                   const char *name)
    : InternalTool(system, parent, name), m_fileTypes(fileTypes)
{
}

bool DisassemblerTool::isApplicable()
{
    QString candidate;
    if (ProjectElement *node = contextNode()) {
        if (projectSystem())
            candidate = projectSystem()->outputFile(node, configuration(), true);
    } else {
        candidate = contextBookmark().path();
    }
    if (candidate.isEmpty() || !m_fileTypes)
        return false;
    const FileType *type = m_fileTypes->fileTypeForFile(candidate);
    // Knowing the file type is not enough; its action flags must include disassembly.
    if (!type || !(type->actions() & FileType::Disassemble))
        return false;
    // An output path can be known before the file is built, so the file itself is checked too.
    const QFileInfo info(candidate);
    return info.isFile() && info.isReadable();
}

void DisassemblerTool::performOnNode(ProjectElement *node)
{
    if (!node || !projectSystem())
        return;
    show(projectSystem()->outputFile(node, configuration(), true), node);
}

void DisassemblerTool::performOnFile()
{
    show(contextBookmark().path(), nullptr);
}

void DisassemblerTool::show(const QString &path, ProjectElement *node)
{
    if (path.isEmpty())
        return;
    if (QWidget *editor = openEditorFor(path)) {
        // The window is non-null here, because openEditorFor finds an editor only through it.
        atriumWindow()->focusWindow(editor);
        return;
    }
    if (!m_fileTypes)
        return;
    if (FileType *type = m_fileTypes->fileTypeForFile(path))
        type->disassemble(Path(path), node);
}

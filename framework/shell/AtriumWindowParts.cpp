/*
 * Passes file-type edit and load requests on to the main window, and builds the holder of the
 * window's parts around the handler that does so.
 */
#include "shell/AtriumWindowParts.h"

#include "build/FileType.h"
#include "build/FileTypeKinds.h"
#include "editor/ClangInterface.h"
#include "shell/AtriumWindow.h"

AtriumWindowFileHandler::AtriumWindowFileHandler(AtriumWindow *window)
    : m_window(window)
{
}

bool AtriumWindowFileHandler::onFileEdit(FileType &, const Path &path, ProjectElement *)
{
    m_window->openTextFile(path, 0, QString(), QPixmap(), nullptr);
    // The edit counts as done only if an editor for the path exists afterwards.
    return m_window->findEditor(path) != nullptr;
}

bool AtriumWindowFileHandler::onFileLoad(FileType &type, const Path &path, ProjectElement *node)
{
    return m_window->onFileLoad(&type, path, node);
}

AtriumWindowParts::AtriumWindowParts(AtriumWindow *window)
    : QObject(window)
    , fileHandler(window)
    , fileTypes(&fileHandler)
{
    setObjectName(QStringLiteral("atrium-window-parts"));
}

// Defined here because the unique_ptr members need complete types to delete.
AtriumWindowParts::~AtriumWindowParts() = default;

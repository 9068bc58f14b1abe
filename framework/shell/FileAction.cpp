/*
 * Opens the stored file in the main window, by absolute path, and does nothing if there is no main
 * window.
 */
#include "shell/FileAction.h"

#include "base/Path.h"
#include "shell/AtriumWindow.h"

#include <QPixmap>

FileAction::FileAction(QObject *parent, const QFileInfo &file, const char *name)
    : Q3Action(parent, name)
    , m_file(file)
{
}

// Goes to openTextFile() whatever the suffix, while open() leaves the choice to openFile().
void FileAction::openWithTextEditor()
{
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->openTextFile(Path(m_file.absoluteFilePath()), 0, QString(), QPixmap(), nullptr);
}

void FileAction::open()
{
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->openFile(Path(m_file.absoluteFilePath()), 0);
}

// The main window's file commands: open, close, save all, blank files and the clipboard.

#include "shell/AtriumWindow.h"

#include "editor/CodeEdit.h"
#include "project/ProjectSystem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/EnvironmentPropertyValue.h"
#include "shell/AtriumWindowParts.h"
#include "shell/WindowGroup.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/FileDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The button numbers stay below the flag bits, so a flag can be OR-ed on: kYesButton |
// kDefaultButton is 0x103 and kCancelButton | kEscapeButton is 0x202. closeEditor compares the
// answer with the bare numbers, so it relies on getting them back without flags.
constexpr int kCancelButton = 2;
constexpr int kYesButton = 3;
constexpr int kNoButton = 4;
constexpr int kDefaultButton = 0x100;
constexpr int kEscapeButton = 0x200;

// Never reset, so a number is not given twice in one run.
int g_untitledCounter = 0;

} // namespace

// The format must hold %1, or every new editor would get the same name. The editor is built,
// registered, watched, shown in the left editor group and then focused, much as openTextFile does
// after a load.
CodeEdit *AtriumWindow::newUntitledEditor(const QString &format)
{
    auto *editor = new CodeEdit(this, "code-edit");
    // The counter goes up before use, so the first "File%1.txt" of a run becomes File1.txt.
    const QString title = QString(format).replace(QStringLiteral("%1"), QString::number(++g_untitledCounter));
    editor->setFileName(Path(title), false);
    editor->setWindowIconText(title);
    editor->setWindowTitle(title);
    // Being in this list is what lets codeEditors() find the editor, and through it save all,
    // closing the solution and the search for an open file.
    parts().editors.append(editor);
    watchEditor(editor);
    if (WindowGroup *group = findChild<WindowGroup *>(QStringLiteral("DockEditLeft")))
        showWidgetInGroup(group, editor, WindowGroup::Focus);
    focusWindow(editor);
    refreshWindowActions(editor);
    return editor;
}

void AtriumWindow::newBlankFile()
{
    newUntitledEditor(QStringLiteral("File%1.txt"));
}

QString AtriumWindow::defaultOpenDirectory() const
{
    // An untitled editor is passed over because its bare name would resolve against the process's
    // current folder.
    if (CodeEdit *editor = currentEditor(); editor && editor->isFileBacked())
        return QFileInfo(editor->fileName().toString()).absolutePath();
    if (!m_loadedSolutionPath.isEmpty())
        return QFileInfo(m_loadedSolutionPath).absolutePath();
    return QDir::homePath();
}

QStringList AtriumWindow::chooseFilesToOpen(const QString &directory)
{
    // The empty filter leaves the chooser on the filter it has, and an empty directory falls back
    // as described in chooseFiles.
    return chooseFiles(directory, QString(), QStringLiteral("Open File"), QString());
}

QString AtriumWindow::chooseSolutionToOpen(const QString &directory)
{
    // Cancelling gives an empty string, which fileOpenSolutionClicked tests before it opens
    // anything.
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open Solution"), directory,
                                        QStringLiteral("Solution Files (*.qoProject *.qoArchive *.kqp)"));
}

void AtriumWindow::fileOpenFileClicked()
{
    // Opened as text whatever the file type.
    for (const QString &file : chooseFilesToOpen(defaultOpenDirectory()))
        openTextFile(Path(file), 0, QString(), QPixmap(), nullptr);
}

void AtriumWindow::fileOpenSolutionClicked()
{
    QString folder;
    // The folder of the loaded solution comes first and the setting is read only when there is
    // none. If neither gives a folder, Qt's dialog starts in the working directory.
    if (!m_loadedSolutionPath.isEmpty())
        folder = QFileInfo(m_loadedSolutionPath).absolutePath();
    else
        if (EnvironmentSettings *settings = EnvironmentSettings::instance())
            if (EnvironmentPropertyValue *value = settings->definedSetting(QStringLiteral("Environment/General/Solution Directory")))
                folder = value->value();
    const QString chosen = chooseSolutionToOpen(folder);
    if (!chosen.isEmpty())
        openSolution(chosen);
}

CodeEdit *AtriumWindow::currentEditor() const
{
    // The editor shown in the focused group is preferred. One already marked closed is passed
    // over, since it can still exist while its deletion is pending.
    if (WindowGroup *group = focusedWindowGroup())
        if (auto *shown = qobject_cast<CodeEdit *>(group->currentWidget()))
            if (!shown->isClosed())
                return shown;
    const QList<CodeEdit *> open = codeEditors();
    // Editors are appended as they open, so walking backwards finds the newest one still open:
    // with A, B and a closed C, the result is B.
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (!(*it)->isClosed())
            return *it;
    return nullptr;
}

int AtriumWindow::askSaveChanges(CodeEdit *editor)
{
    const QString file = editor->fileName().toString();
    return showMessageBox(AtriumMessageBox::Warning, QApplication::activeWindow(), QString(),
                          QStringLiteral("File %1 is modified").arg(file),
                          QStringLiteral("Do you want to save the changes made to %1?").arg(file),
                          kYesButton | kDefaultButton, kNoButton, kCancelButton | kEscapeButton);
}

// True means the editor is gone or there was nothing to close; false means it stays open. Null
// counts as closed, so fileCloseClicked can pass on currentEditor() without a test.
bool AtriumWindow::closeEditor(CodeEdit *editor)
{
    if (!editor || editor->isClosed())
        return true;
    if (editor->isModified()) {
        const int answer = askSaveChanges(editor);
        if (answer == kYesButton) {
            if (!editor->isFileBacked()) {
                // Saving under the untitled name would write into whatever folder is current.
                emit message(QStringLiteral("%1 has no file yet; save it under a name first")
                                 .arg(editor->fileName().toString()));
                return false;
            }
            if (!editor->save()) {
                emit message(editor->errorText());
                return false;
            }
        } else if (answer != kNoButton) {
            // Any answer other than Yes or No keeps the editor, so dismissing the question never
            // throws changes away.
            return false;
        }
    }
    // The mark comes first because the object stays in the editor list until the event loop
    // deletes it. currentEditor, saveAll and openTextFile test the mark to pass over such an
    // editor.
    editor->setClosed(true);
    if (WindowGroup *group = windowGroupOf(editor))
        group->removeWidget(editor);
    editor->hide();
    // Deletion is deferred so that callers still holding the pointer can finish; the list's
    // QPointer then turns null by itself.
    editor->deleteLater();
    return true;
}

void AtriumWindow::fileCloseClicked()
{
    closeEditor(currentEditor());
}

// False if at least one modified editor could not be saved. A failure does not stop the loop, so
// the remaining editors still get their turn.
bool AtriumWindow::saveAll()
{
    bool saved = true;
    for (CodeEdit *editor : codeEditors()) {
        if (editor->isClosed() || !editor->isModified())
            continue;
        if (!editor->isFileBacked()) {
            emit message(QStringLiteral("%1 has no file yet; save it under a name first")
                             .arg(editor->fileName().toString()));
            saved = false;
            continue;
        }
        if (!editor->save()) {
            emit message(editor->errorText());
            saved = false;
        }
    }
    return saved;
}

void AtriumWindow::fileSaveAllClicked()
{
    saveAll();
}

void AtriumWindow::closeSolution()
{
    // Every editor goes first; one the user keeps keeps the solution open too.
    for (CodeEdit *editor : codeEditors())
        if (!closeEditor(editor))
            return;
    // Reached only when every editor has closed. If A closes and the user keeps B, A stays closed
    // while the solution remains open.
    if (ProjectSystem *system = projectSystem(); system && system->hasSolution()) {
        // The explorer lets go of the rows while their nodes still exist.
        if (QWidget *explorer = projectExplorer())
            QMetaObject::invokeMethod(explorer, "clearTree", Qt::DirectConnection);
        // The direct call above has finished by now, so the explorer no longer refers to nodes
        // that go away here.
        system->closeSolution();
    }
    // Cleared even when no solution was open, so the open dialogs stop proposing the old folder.
    m_loadedSolutionPath.clear();
    setPerspective(QStringLiteral("Welcome"));
}

void AtriumWindow::copyFullPath()
{
    CodeEdit *editor = currentEditor();
    if (!editor || !editor->isFileBacked() || editor->fileName().toString().isEmpty())
        return;
    // The path is made absolute first and then tidied: /a/b/../c.txt is copied as /a/c.txt.
    const QString path = QDir::cleanPath(QFileInfo(editor->fileName().toString()).absoluteFilePath());
    QApplication::clipboard()->setText(path, QClipboard::Clipboard);
}

void AtriumWindow::clearClipboard()
{
    QApplication::clipboard()->clear(QClipboard::Clipboard);
}

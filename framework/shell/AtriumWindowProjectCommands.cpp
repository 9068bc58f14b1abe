// The main window's project commands and its one question before a solution closes. The rows
// of the project explorer and the file and project dialogs live above the shell; the product
// window answers the row operations, and the explorer's slots are called by name.
#include "shell/AtriumWindow.h"

#include "editor/CodeEdit.h"
#include "navigation/HistoryManager.h"
#include "project/ProjectSystem.h"
#include "script/ScriptSystem.h"
#include "shell/WindowGroup.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTextDocument>

namespace {

// The small numbers name the buttons; 0x100 and 0x200 are flags or-ed onto them, so kYesButton |
// kDefaultButton is 0x103. Answers are compared with the plain numbers, without flags.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
constexpr int kYesButton = 3;
constexpr int kNoButton = 4;
constexpr int kSaveAllButton = 10;
constexpr int kSaveNoneButton = 11;
constexpr int kDefaultButton = 0x100;
constexpr int kEscapeButton = 0x200;
// More names than this make the unsaved-edits question too long to read: it gives the count.
constexpr int kListedEditorLimit = 20;
// The operation number queryStopDebugger receives for closing a solution.
constexpr int kCloseSolutionOperation = 2;

} // namespace

// The row operations have empty bodies here, so the add and new-project commands below do nothing
// in a window that does not supply its own.
void AtriumWindow::addNewFileTo(ProjectItem *)
{
}

void AtriumWindow::addExistingFilesTo(ProjectItem *)
{
}

void AtriumWindow::prepareNewFileDialog(NewFileDialog *)
{
}

void AtriumWindow::newProjectInto(ProjectElement *, bool)
{
}

void AtriumWindow::addExistingFileToSelection()
{
    addExistingFilesTo(selectedProjectItem());
}

void AtriumWindow::addNewFileToSelection()
{
    addNewFileTo(selectedProjectItem());
}

void AtriumWindow::addExistingFileToActiveProject()
{
    addExistingFilesTo(activeProjectItem());
}

void AtriumWindow::addNewFileToActiveProject()
{
    addNewFileTo(activeProjectItem());
}

void AtriumWindow::newFile()
{
    addNewFileTo(activeProjectItem());
}

void AtriumWindow::addNewProjectToSolution()
{
    ProjectSystem *system = projectSystem();
    ProjectElement *selected = selectedProjectElement();
    // The target is the solution that holds the selection, or null when nothing is selected. The
    // flag is false here and true in newProject, which passes the open solution whatever is
    // selected.
    newProjectInto(system && selected ? system->solutionOf(selected) : nullptr, false);
}

void AtriumWindow::newProject()
{
    ProjectSystem *system = projectSystem();
    newProjectInto(system && system->hasSolution() ? system->solution() : nullptr, true);
}

int AtriumWindow::askQuestion(int type, const QString &caption, const QString &heading, const QString &text,
                              int button1, int button2, int button3)
{
    // A question raised while a dialog is active belongs to that dialog; this window is the parent
    // only when the application has no active one.
    QWidget *parent = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    return showMessageBox(type, parent, caption, heading, text, button1, button2, button3);
}

int AtriumWindow::runModal(QDialog *dialog)
{
    // A null dialog counts as rejected, so a caller can pass on a failed creation unchecked.
    return dialog ? dialog->exec() : int(QDialog::Rejected);
}

// True means the close may go on: there was nothing to save, the user declined, or the save
// succeeded. An answer other than Yes or No counts as Cancel and gives false.
bool AtriumWindow::querySaveSolution()
{
    ProjectSystem *system = projectSystem();
    if (!system || !system->hasSolution() || !system->isSolutionModified())
        return true;
    const int answer = askQuestion(AtriumMessageBox::Warning, QString(), QStringLiteral("Solution has changed"),
                                   QStringLiteral("Do you want to save the changes made to the current solution?"),
                                   kYesButton | kDefaultButton, kNoButton, kCancelButton | kEscapeButton);
    if (answer == kNoButton)
        return true;
    if (answer != kYesButton)
        return false;
    QWidget *explorer = projectExplorer();
    bool saved = false;
    // invokeMethod is false when the explorer has no such slot, and the project system then does
    // the saving. Once the slot has run, its own result is final: a failed save there is not tried
    // again below.
    if (explorer && QMetaObject::invokeMethod(explorer, "saveSolution", Qt::DirectConnection, Q_RETURN_ARG(bool, saved)))
        return saved;
    // Without an explorer the project system writes the files itself.
    if (!system->saveProjectFile(system->solution())) {
        displayError(QStringLiteral("Can't open %1 for writing").arg(system->solution()->path().toString()));
        return false;
    }
    return true;
}

// Each false return puts the display back to displayEnabled, the state before the caller switched
// it off. A true return leaves it off, because queryCloseSolution still has views to empty.
bool AtriumWindow::closeAllEditors(bool displayEnabled)
{
    QList<CodeEdit *> open;
    QList<CodeEdit *> modified;
    for (CodeEdit *editor : codeEditors()) {
        if (editor->isClosed())
            continue;
        open.append(editor);
        if (editor->isModified())
            modified.append(editor);
    }
    // With nothing modified no question is asked; this default then runs the save loop over an
    // empty list and goes on to the closing.
    int answer = kSaveAllButton;
    if (!modified.isEmpty()) {
        QString text;
        // Twenty modified editors are still listed by name; with twenty-one the text gives only
        // the number.
        if (modified.size() <= kListedEditorLimit) {
            QStringList lines;
            for (CodeEdit *editor : std::as_const(modified))
                lines << QStringLiteral("   ") + QFileInfo(editor->fileName().toString()).fileName();
            text = QStringLiteral("The following files have been edited but not saved:\n\n") + lines.join(QLatin1Char('\n'));
        } else {
            text = QStringLiteral("Their are ") + QString::number(modified.size())
                   + QStringLiteral(" files that have been edited but not saved");
        }
        answer = askQuestion(AtriumMessageBox::Warning, QString(), QStringLiteral("Unsaved edits"), text,
                             kSaveAllButton | kDefaultButton, kSaveNoneButton, kCancelButton | kEscapeButton);
        // An answer that is neither of the two save buttons cancels, while all editors are still
        // open.
        if (answer != kSaveAllButton && answer != kSaveNoneButton) {
            setDisplayEnabled(displayEnabled);
            return false;
        }
    }
    if (answer == kSaveAllButton) {
        // Untitled documents have no file to write; the user was asked about them before.
        bool saved = true;
        for (CodeEdit *editor : std::as_const(modified)) {
            if (!editor->isFileBacked())
                continue;
            // A failed save does not end the loop, so the user gets a message for each file that
            // could not be written. One failure is enough to keep all editors open, though the
            // files saved so far stay saved.
            if (!editor->save()) {
                emit message(editor->errorText());
                saved = false;
            }
        }
        if (!saved) {
            setDisplayEnabled(displayEnabled);
            return false;
        }
    }
    for (CodeEdit *editor : std::as_const(open)) {
        // The edits have been saved or given up by now, so the flag is cleared before closeEditor
        // sees the document. If closeEditor refuses, the editors before this one are already
        // closed and stay so.
        editor->document()->setModified(false);
        if (!closeEditor(editor)) {
            setDisplayEnabled(displayEnabled);
            return false;
        }
    }
    return true;
}

// Everything that can refuse comes before anything of the solution is cleared: running activities
// first, then untitled documents, the solution file and the editors. A cancelled question thus
// leaves the solution loaded, but saves already made are not undone.
bool AtriumWindow::queryCloseSolution(const QString &operation)
{
    const bool wasEnabled = displayEnabled();
    setDisplayEnabled(false);
    // Shows the reason under the operation's name, restores the display and returns false, so that
    // a check can refuse in one return statement.
    const auto refuse = [this, wasEnabled, &operation](const char *text) {
        askQuestion(AtriumMessageBox::Critical, QString(), operation, QString::fromLatin1(text), kOkButton);
        setDisplayEnabled(wasEnabled);
        return false;
    };
    if (m_state == 1)
        return refuse("You cannot exit or close a solution while building.");
    // The product window may offer to stop its debugger; a session that goes on refuses.
    if (isDebugging() || !queryStopDebugger(kCloseSolutionOperation))
        return refuse("You cannot exit or close a solution while debugging.");
    if (const ScriptSystem *scripts = findChild<ScriptSystem *>(); scripts && scripts->isRunning())
        return refuse("You cannot exit or close a solution while a script is running.");

    // Untitled documents first: they have no file that the save of all editors could write.
    for (CodeEdit *editor : codeEditors()) {
        if (editor->isClosed() || editor->isFileBacked() || !editor->isModified())
            continue;
        const int answer = askSaveChanges(editor);
        if (answer == kNoButton)
            continue;
        // Yes cannot be carried out for a document without a file, so it sends the message and
        // then stops the close just as Cancel does. Only No moves on to the next editor.
        if (answer == kYesButton)
            emit message(QStringLiteral("%1 has no file yet; save it under a name first")
                             .arg(editor->fileName().toString()));
        setDisplayEnabled(wasEnabled);
        return false;
    }
    if (!querySaveSolution()) {
        setDisplayEnabled(wasEnabled);
        return false;
    }
    // The display is not restored here because closeAllEditors has done it on its way out.
    if (!closeAllEditors(wasEnabled))
        return false;

    // Nothing from here on can refuse. The explorer, the waypoints and both combos are emptied
    // before refreshState runs, so the state is worked out without the old solution's entries.
    if (QWidget *explorer = projectExplorer())
        QMetaObject::invokeMethod(explorer, "clearTree", Qt::DirectConnection);
    m_loadedSolutionPath.clear();
    // The waypoints lead into the solution's files.
    if (HistoryManager *waypoints = historyStore(WaypointStore))
        waypoints->clear();
    clearCallStackCombo();
    m_debugSearchFileMap.clear();
    if (m_activeProjectCombo)
        m_activeProjectCombo->clear();
    if (m_configurationCombo)
        m_configurationCombo->clear();
    refreshState();
    setDisplayEnabled(wasEnabled);
    updateTitle();
    return true;
}

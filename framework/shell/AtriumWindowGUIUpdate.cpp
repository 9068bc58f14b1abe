// The IDE state (idle, building, running, stopped) and the commands that depend on it, and the
// editing commands, status-bar displays and undo buttons that follow the focused editor.
#include "shell/AtriumWindow.h"

#include "editor/InvokeSlotByName.h"

#include "base/ProductIdentity.h"
#include "editor/ClangInterface.h"
#include "editor/CodeEdit.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumDockWindow.h"
#include "shell/CommandContext.h"
#include "shell/ShellSettings.h"
#include "shell/WindowGroup.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/Edit.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/TextIconLabel.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QToolButton>

namespace {

// Name of the window group that activeEdit looks in when called with primary set, so a current
// editor there can be found even when nothing has focus.
const QString kPrimaryGroup = QStringLiteral("DockEditLeft");

// Looks a command up by name in the shared action table. The result is null while no table exists,
// so callers test the pointer before using it.
AtriumAction *command(const char *name)
{
    Actions *table = Actions::instance();
    return table ? table->action(QString::fromLatin1(name)) : nullptr;
}

// Does nothing when the command can't be found, which lets the tables below be walked without
// checking each name first.
void enable(const char *name, bool on)
{
    if (AtriumAction *action = command(name))
        action->setEnabled(on);
}

// Turns a QObject into its Edit interface, or null if the object is null or of another class. The
// cast goes through CodeEdit because qobject_cast can't target a class that is no QObject; the
// implicit conversion then yields the Edit part of the same object.
Edit *asEdit(QObject *object)
{
    // Edit is no QObject; the editors that carry it are known by their classes.
    if (auto *code = qobject_cast<CodeEdit *>(object))
        return code;
    return nullptr;
}

// True for the ancestor itself as well as for its descendants; isAncestorOf alone answers false
// when both are the same widget. Null on either side gives false.
bool isInside(QWidget *widget, QWidget *ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

// Enabled together by updateStateActions when a solution is loaded and the state is not 1
// (building). Running and stopped, states 2 and 3, leave them enabled.
const char *const kBuildCommands[] = {
    "ViewBatchBuildConfigurations", "BuildBuildSolution", "BuildRebuildSolution", "BuildCleanSolution",
    "BuildBatchBuildSolution", "BuildBatchRebuildSolution", "BuildBatchCleanSolution", "ExportBatchBuildSolution",
    "BuildBuildProject", "BuildRebuildProject", "BuildCleanProject", "BuildBatchBuildProject",
    "BuildBatchRebuildProject", "BuildBatchCleanProject", "ExportBatchBuildProject", "BackgroundBuildBuildProject",
    "BuildCompile", "BuildLink", "BuildBuildSelection", "BuildRebuildSelection", "BuildCleanSelection",
    "ExportBuildSelection", "BatchBuildBuildSelection", "BatchBuildRebuildSelection", "BatchBuildCleanSelection",
    "BatchExportBuildSelection", "BuildBuildSelectionOnly", "BuildRebuildSelectionOnly", "BuildCleanSelectionOnly",
    "ExportBuildSelectionOnly", "ExportMakefileSelection"};

// These need a loaded solution and nothing more, so they stay enabled while building, running or
// stopped.
const char *const kSolutionBreakpointCommands[] = {
    "BreakpointDelete", "BreakpointDeleteAll", "BreakpointDisableAll", "BreakpointEnableAll",
    "BreakpointToggle", "BreakpointToggleEnable", "BreakpointGoToNext", "BreakpointGoToPrev",
    "BreakpointNewGroup", "BreakpointDisableGroup", "BreakpointEnableGroup", "SetExpressionBreakpoint"};

// Unlike the breakpoint commands above, these also need a connected target.
const char *const kTargetBreakpointCommands[] = {
    "BreakpointNewSourceCodeBreakpoint", "BreakpointNewFunctionBreakpoint", "BreakpointNewDataBreakpoint"};

// One row ties a command to the two ways of deciding whether it is enabled: ask the Edit, or, when
// there is none, look for a slot along the focus chain. updateEditAction makes that choice.
struct EditAction {
    const char *command;
    // Passed to Edit::canExecute when there is an editor; slot and property are then ignored.
    int code;
    // In the form the SLOT macro produces, with a leading '1' before the signature. Null means the
    // command is disabled whenever there is no editor.
    const char *slot;
    // Optional boolean property of the slot's owner that refines the answer. It has no effect in a
    // row without a slot.
    const char *property;
};

// Rows with a slot also work for other focused widgets that have such a slot, for example a line
// edit with cut() and copy(). The append, lines and marked variants exist for an Edit alone.
const EditAction kClipboardActions[] = {
    {"EditCut", Edit::Cut, "1cut()", nullptr},
    {"EditCopy", Edit::Copy, "1copy()", nullptr},
    {"EditPaste", Edit::Paste, "1paste()", nullptr},
    {"EditPasteAll", Edit::PasteAll, "1pasteAll()", nullptr},
    {"EditCutAppend", Edit::CutAppend, nullptr, nullptr},
    {"EditCopyAppend", Edit::CopyAppend, nullptr, nullptr},
    {"EditCutLines", Edit::CutLines, nullptr, nullptr},
    {"EditCutLinesAppend", Edit::CutLinesAppend, nullptr, nullptr},
    {"EditCopyLines", Edit::CopyLines, nullptr, nullptr},
    {"EditCopyLinesAppend", Edit::CopyLinesAppend, nullptr, nullptr},
    {"EditCutMarked", Edit::CutMarked, nullptr, nullptr},
    {"EditCutMarkedAppend", Edit::CutMarkedAppend, nullptr, nullptr},
    {"EditCopyMarked", Edit::CopyMarked, nullptr, nullptr},
    {"EditCopyMarkedAppend", Edit::CopyMarkedAppend, nullptr, nullptr},
};

// Camel case and convert-to-HTML ask the upper-case code, split case and convert-to-string the
// lower-case one.
const EditAction kTextActions[] = {
    {"EditMatchDelimiter", Edit::MatchDelimiter, nullptr, nullptr},
    {"EditMatchDelimiterExtend", Edit::MatchDelimiterExtend, nullptr, nullptr},
    {"EditTabify", Edit::Tabify, nullptr, nullptr},
    {"EditUntabify", Edit::Untabify, nullptr, nullptr},
    {"EditUppercase", Edit::Uppercase, nullptr, nullptr},
    {"EditLowercase", Edit::Lowercase, nullptr, nullptr},
    {"EditUppercaseHex", Edit::UppercaseHex, nullptr, nullptr},
    {"EditSwitchcase", Edit::Switchcase, nullptr, nullptr},
    {"EditCamelcase", Edit::Uppercase, nullptr, nullptr},
    {"EditSplitcase", Edit::Lowercase, nullptr, nullptr},
    {"EditConvertToHTML", Edit::Uppercase, nullptr, nullptr},
    {"EditConvertToString", Edit::Lowercase, nullptr, nullptr},
    {"EditAlignLeft", Edit::AlignLeft, nullptr, nullptr},
    {"EditAlignRight", Edit::AlignRight, nullptr, nullptr},
    {"EditCenter", Edit::Center, nullptr, nullptr},
    {"EditComment", Edit::Comment, nullptr, nullptr},
    {"EditUncomment", Edit::Uncomment, nullptr, nullptr},
    {"EditSortAscending", Edit::SortAscending, nullptr, nullptr},
    {"EditSortDescending", Edit::SortDescending, nullptr, nullptr},
    {"EditTransposeWords", Edit::TransposeWords, nullptr, nullptr},
    {"EditTransposeLines", Edit::TransposeLines, nullptr, nullptr},
    {"EditIndent", Edit::Indent, nullptr, nullptr},
    {"EditOutdent", Edit::Outdent, nullptr, nullptr},
};

// The first three rows change text and need an Edit; the find and replace rows can also be served
// by another widget in the focus chain that declares the slot.
const EditAction kFindActions[] = {
    {"EditDeleteTrailingWhitespace", Edit::DeleteTrailingWhitespace, nullptr, nullptr},
    {"EditColumnTidy", Edit::ColumnTidy, nullptr, nullptr},
    {"EditFormat", Edit::Format, nullptr, nullptr},
    {"EditFind", Edit::Find, "1find()", nullptr},
    {"EditFindNextSelected", Edit::FindNextSelected, "1findNextSelected()", nullptr},
    {"EditFindNext", Edit::FindNext, "1findNext()", nullptr},
    {"EditFindPrev", Edit::FindPrev, "1findPrev()", nullptr},
    {"EditReplace", Edit::Replace, "1replace()", nullptr},
};

// The last three rows show the property column at work: with no Edit, ToolCheckSyntax needs a
// focus-chain object with a checkSyntax() slot, and if that object has a canCheckSyntax property,
// its value decides.
const EditAction kFileActions[] = {
    {"FileSave", Edit::Save, "1save()", nullptr},
    {"FileSaveAndClose", Edit::SaveAndClose, "1saveAndClose()", nullptr},
    {"FilePrint", Edit::Print, "1print()", nullptr},
    {"FileSaveAs", Edit::SaveAs, "1saveAs()", nullptr},
    {"FileSaveCopyAs", Edit::SaveCopyAs, "1saveCopyAs()", nullptr},
    {"BookmarkToggle", Edit::BookmarkToggle, "1bookmarkToggle()", nullptr},
    {"EditToggleVisibleWhitespace", Edit::ViewWhitespace, "1viewWhitespace()", nullptr},
    {"EditToggleReadOnly", Edit::ToggleReadOnly, "1toggleReadOnly()", "isSaved"},
    {"ToolCheckSyntax", Edit::CheckSyntax, "1checkSyntax()", "canCheckSyntax"},
    {"ToolTidyDocument", Edit::TidyDocument, "1tidyDocument()", "canTidyDocument"},
};

// Taking the array by reference keeps its length, so the loop covers the whole table and new rows
// need no count to be updated. A plain pointer would not compile here.
template <size_t N>
void updateEditActions(const EditAction (&table)[N], Edit *editor)
{
    for (const EditAction &row : table)
        AtriumWindow::updateEditAction(row.command, editor, row.code, row.slot, row.property);
}

// Enabled purely by the focus chain, whether or not there is an active editor.
const char *const kCompareSlots[][2] = {
    {"CompareNextDifference", "1nextDifference()"}, {"ComparePreviousDifference", "1prevDifference()"},
    {"CompareSideBySide", "1viewSideBySide()"},     {"CompareAboveAndBelow", "1viewAboveAndBelow()"},
    {"CompareRedo", "1recompare()"},                {"CompareSwapFiles", "1swapFiles()"}};

// These depend on the source index being present and not busy, not on the focused editor.
const char *const kNavigationCommands[] = {"EditGoToDefinition", "EditGoToDeclaration", "EditFindNextFunction",
                                           "EditFindPrevFunction", "EditFindMethod", "EditFindReferences",
                                           "EditFindInclude", "EditFindSymbol"};

} // namespace

// ---- the IDE state

void AtriumWindow::setState(int state)
{
    // The old state is kept for the comparison at the end. The member must change before the
    // updates below, since updateTitle reads m_state rather than taking an argument.
    const int previous = m_state;
    m_state = state;
    if (m_buildStatus) {
        // The build's own counts replace this text once diagnostics arrive.
        m_buildStatus->setIcon(0, state == 1 ? QPixmap() : embeddedPixmap(EmbeddedImage::MessageSuccess));
        m_buildStatus->setItemText(0, state == 1 ? QStringLiteral(" Building ") : QStringLiteral(" Built OK "));
    }
    // Called separately from updateGUI, which can return early while a popup is open or display is
    // disabled; the commands that depend on the state still follow it then.
    updateStateActions(state);

    if (state != 3) {
        // The execution mark and the selected frame only stand while the target is halted.
        clearExecutionMarks();
        // -1 stands for no selected frame.
        setCurrentFrame(-1);
    }
    // Groups show the debug strip while debugging.
    updateContextStrips();
    updateTitle();
    updateGUI();
    // Signals come last, so directly connected receivers find the title, marks and commands
    // already updated. Setting the same state again refreshes everything but emits nothing;
    // refreshState gets round that on purpose.
    if (state != previous) {
        if (state == 3)
            emit onDebugStop();
        else if (state == 2)
            emit onDebugRun();
    }
}

// Takes the state as an argument but reads the solution, project system and target connection
// afresh, so calling it again with an unchanged state picks up changes in those.
void AtriumWindow::updateStateActions(int state)
{
    const bool solution = !m_loadedSolutionPath.isEmpty();
    // Also false when no solution is loaded, in spite of its name.
    const bool notBuilding = state != 1 && solution;
    ProjectSystem *system = projectSystem();
    const bool solutionEditable = solution && system && system->solution() && system->canModify(system->solution());

    enable("BuildCancelBuild", state == 1 && solution);
    enable("ViewProjectDependencies", notBuilding && solutionEditable);
    enable("ViewProjectConfigurations", notBuilding && solutionEditable);
    for (const char *name : kBuildCommands)
        enable(name, notBuilding);

    // The configuration and active project can change in neither a build nor a debug session. With
    // a solution loaded, state 0 gives true, while 1, 2 and 3 give false.
    const bool configurable = notBuilding && state != 2 && state != 3;
    if (m_configurationCombo)
        m_configurationCombo->setEnabled(configurable);
    // These two are widgets found by object name, not entries in the action table, so enable()
    // would not reach them. A menu that doesn't exist yet is skipped.
    for (const char *name : {"BuildConfigurationMenu", "ActiveProjectMenu"})
        if (QWidget *menu = findChild<QWidget *>(QString::fromLatin1(name)))
            menu->setEnabled(configurable);
    enable("ProjectSetActiveProject", configurable);

    // The explorer is reached through its meta-object rather than its class. Checking for the
    // method first avoids a failing call, and the direct connection makes it run before this
    // function goes on.
    if (QWidget *explorer = projectExplorer())
        if (declaresMethod(explorer, "updateActions()"))
            QMetaObject::invokeMethod(explorer, "updateActions", Qt::DirectConnection);

    for (const char *name : kSolutionBreakpointCommands)
        enable(name, solution);
    for (const char *name : kTargetBreakpointCommands)
        enable(name, solution && isTargetConnected());
}

void AtriumWindow::refreshState()
{
    // Parks the state at 4 so that setState sees a change. With a saved state of 3, previous is 4
    // and state is 3, so onDebugStop is emitted again and listeners refresh too; calling
    // setState(3) directly would stay silent. A saved 4 becomes 0, so the placeholder is not
    // restored as a real state.
    const int saved = m_state;
    m_state = 4;
    setState(saved == 4 ? 0 : saved);
}

void AtriumWindow::updateTitle()
{
    // Builds the title as solution, product, version, then state. The solution part and its
    // separator are left out when none is loaded.
    QString title;
    if (!m_loadedSolutionPath.isEmpty()) {
        const PropertyValue *full = environmentSetting("Environment/General/Title Bar/Show Full Solution Path");
        // completeBaseName drops just the last suffix: "/work/app.v2.sln" gives "app.v2". A
        // missing setting counts as false and gives this short form.
        title = full && full->boolValue() ? m_loadedSolutionPath : QFileInfo(m_loadedSolutionPath).completeBaseName();
        title += QStringLiteral(" - ");
    }
    title += QString::fromUtf8(productTitle()) + QStringLiteral(" V") + QString::fromUtf8(productVersion());
    switch (m_state) {
    case 1:
        title += QStringLiteral(" (Building)");
        break;
    case 2:
        // While auto-stepping, states 2 and 3 share the same text, so the title does not alternate
        // as the target runs and halts between steps.
        title += m_autoStep ? QStringLiteral(" (Stepping)") : QStringLiteral(" (Running)");
        break;
    case 3:
        title += m_autoStep ? QStringLiteral(" (Stepping)") : QStringLiteral(" (Stopped)");
        break;
    default:
        break;
    }
    setWindowTitle(title);
}

void AtriumWindow::emit_invalidateDisplayWindows()
{
    emit invalidateDisplayWindows();
}

// ---- the editor to act on

WindowGroup *AtriumWindow::windowGroupOf(QWidget *widget)
{
    // Starts at the widget itself, so a group passed in finds itself; null falls straight through
    // to null.
    for (QWidget *at = widget; at; at = at->parentWidget())
        if (auto *group = qobject_cast<WindowGroup *>(at))
            return group;
    return nullptr;
}

QWidget *AtriumWindow::activeEdit(bool primary)
{
    // An explicit command context takes precedence over focus, so a command aimed at an editor
    // acts on that one.
    if (auto *target = qobject_cast<QWidget *>(commandContext()); target && asEdit(target))
        return target;
    // With primary unset the search depends on focus and gives null when the focus lies outside
    // any group. With it set, focus is ignored and the named group is used.
    WindowGroup *group = primary ? findWindowGroup(kPrimaryGroup) : windowGroupOf(QApplication::focusWidget());
    QWidget *current = group ? group->currentWidget() : nullptr;
    // The group's current widget may be something other than an editor; that counts as no active
    // editor.
    return asEdit(current) ? current : nullptr;
}

QWidget *AtriumWindow::activeCodeEdit(bool primary)
{
    // Same precedence as in activeEdit, but narrowed to CodeEdit.
    if (auto *target = qobject_cast<CodeEdit *>(commandContext()))
        return target;
    // Walks up from the focus, so focus on a child widget inside a code editor still finds that
    // editor. activeEdit looks at the group's current widget instead, which is the last resort
    // here.
    for (QWidget *at = QApplication::focusWidget(); at; at = at->parentWidget())
        if (auto *focused = qobject_cast<CodeEdit *>(at))
            return focused;
    return qobject_cast<CodeEdit *>(activeEdit(primary));
}

QWidget *AtriumWindow::activeBinaryEdit()
{
    // No binary editor exists yet.
    return nullptr;
}

// ---- editing commands

QObject *AtriumWindow::findFocusSlotOwner(const char *slot)
{
    // The check for an empty string also protects the slot + 1 below, which would otherwise step
    // past the terminator.
    if (!slot || !*slot)
        return nullptr;
    // Connect form: a code character, then the signature.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    // Goes from the focused widget outwards, so the nearest object that can take the command wins.
    // A method of the same signature that is not a slot, such as a signal, is passed over and the
    // search continues with the parent.
    for (QObject *object = QApplication::focusWidget(); object; object = object->parent()) {
        const int index = object->metaObject()->indexOfMethod(signature.constData());
        if (index >= 0 && object->metaObject()->method(index).methodType() == QMetaMethod::Slot)
            return object;
    }
    return nullptr;
}

void AtriumWindow::enableForFocusSlot(const char *name, const char *slot, const char *property)
{
    // Without a property, or when the owner doesn't declare it, having the slot is enough to
    // enable the command. The property is therefore a refinement and its absence never disables
    // anything.
    QObject *owner = findFocusSlotOwner(slot);
    bool on = owner != nullptr;
    if (owner && property && owner->metaObject()->indexOfProperty(property) >= 0)
        on = owner->property(property).toBool();
    enable(name, on);
}

void AtriumWindow::updateEditAction(const char *name, Edit *editor, int code, const char *slot,
                                    const char *property)
{
    // An editor's own answer is final: if canExecute says no, the focus chain is not tried. The
    // slot is consulted without an editor, and with neither the command is disabled.
    if (editor)
        enable(name, editor->canExecute(code));
    else if (slot)
        enableForFocusSlot(name, slot, property);
    else
        enable(name, false);
}

void AtriumWindow::updateGUI()
{
    updateGUI(nullptr);
}

void AtriumWindow::updateGUI(QWidget *focus)
{
    // Each early return leaves commands and status displays as they were. Pending work such as
    // m_destroyedEditors stays pending as well, and is handled by the next call that gets through.
    if (QCoreApplication::closingDown() || !m_displayEnabled)
        return;
    if (!focus)
        focus = QApplication::focusWidget();
    // An open popup or the menu bar takes the focus for a moment. Updating then would judge the
    // commands by the menu instead of by the widget the user wants them to act on.
    if (QApplication::activePopupWidget() || (focus && focus == menuWidget()))
        return;
    // Focus in a dialog likewise leaves the main window's commands untouched.
    if (focus && focus->window()->inherits("QDialog"))
        return;

    Edit *editor = nullptr;
    QWidget *editorWidget = nullptr;
    // Focus on a widget that is not an Edit deliberately leaves editorWidget null, so the slot
    // lookups decide for that widget. The search for a fallback editor happens when nothing has
    // focus, and ends at the primary group's current editor.
    if (focus && asEdit(focus)) {
        editorWidget = focus;
    } else if (!focus) {
        editorWidget = activeEdit(false);
        if (!editorWidget)
            editorWidget = activeCodeEdit(true);
    }
    editor = asEdit(editorWidget);
    auto *textEditor = qobject_cast<CodeEdit *>(editorWidget);
    // Editors destroyed since the last full update make the window actions stale. They are
    // refreshed once here, however many went, and the mark is then cleared.
    if (m_destroyedEditors != 0) {
        refreshWindowActions(editor);
        m_destroyedEditors = 0;
    }

    if (m_caretPosition) {
        m_caretPosition->setIcon(0, QPixmap());
        m_caretPosition->setItemText(0, editor ? editor->positionText() : QStringLiteral("(No editor)"));
    }
    if (m_readOnlyLabel)
        m_readOnlyLabel->setText(!editor ? QString()
                                         : editor->readOnly() ? QStringLiteral("R/O") : QStringLiteral("R+W"));

    QWidget *explorer = projectExplorer();
    const bool explorerFocused = isInside(focus, explorer);
    if (explorerFocused) {
        // Reading a property that doesn't exist gives an invalid QVariant, which converts to
        // false, so an explorer that lacks one of these simply has that command disabled.
        const auto answer = [explorer](const char *property) { return explorer->property(property).toBool(); };
        enable("EditCut", answer("canCut"));
        enable("EditCopy", answer("canCopy"));
        enable("EditPaste", answer("canPaste"));
        enable("EditRename", answer("canRename"));
        enable("EditDelete", answer("canDelete"));
        enable("EditRemove", answer("canDelete"));
        enable("EditUndo", answer("canUndo"));
        enable("EditRedo", answer("canRedo"));
    } else {
        // Skipped while the explorer has focus, because rows with a slot would overwrite the cut,
        // copy and paste answers just taken from it.
        updateEditActions(kClipboardActions, editor);
    }

    enable("EditInsertFile", textEditor && textEditor->canEdit());
    updateEditAction("EditShowSuggestions", editor, Edit::ShowSuggestions);
    for (const auto &row : kCompareSlots)
        enableForFocusSlot(row[0], row[1]);

    enableForFocusSlot("EditDelete", "1del()", "canDelete");
    enableForFocusSlot("EditRemove", "1del()", "canDelete");
    if (textEditor)
        enable("EditSelectAll", true);
    else
        enableForFocusSlot("EditSelectAll", "1selectAll()");
    enableForFocusSlot("EditRename", "1rename()", "canRename");
    enable("EditGoToLine", textEditor != nullptr);

    updateEditActions(kTextActions, editor);
    if (editor) {
        enable("EditUndo", editor->canExecute(Edit::Undo));
        enable("EditRedo", editor->canExecute(Edit::Redo));
        enable("EditUndoAll", editor->canExecute(Edit::UndoAll));
        enable("EditRedoAll", editor->canExecute(Edit::RedoAll));
    } else {
        // The explorer has already answered for undo and redo above; clearing them here would
        // discard that answer. Undo all and redo all have no explorer counterpart and are switched
        // off.
        if (!explorerFocused) {
            enable("EditUndo", false);
            enable("EditRedo", false);
        }
        enable("EditUndoAll", false);
        enable("EditRedoAll", false);
    }
    updateEditActions(kFindActions, editor);

    ClangInterface *index = sourceIndex();
    for (const char *name : kNavigationCommands)
        enable(name, index && !index->isBusy());

    updateEditActions(kFileActions, editor);
    // Just the name without its directory, passed to the save commands below as their text
    // argument. It is empty without an editor, which clears the name of an earlier one.
    const QString fileName = editor ? QFileInfo(editor->fileName().toString()).fileName() : QString();
    // Closing needs a group with any current widget, not necessarily an editor. The group is found
    // from the application's real focus, not from the focus argument.
    WindowGroup *focusGroup = windowGroupOf(QApplication::focusWidget());
    enable("FileClose", focusGroup && focusGroup->currentWidget());
    for (const char *name : {"FileSave", "FileSaveAs", "FileSaveCopyAs", "FileSaveAndClose"})
        if (AtriumAction *action = command(name))
            action->setTextArgument(fileName);

    // The explorer's selection cannot be asked for across the layers; the solution stands for it.
    const bool solution = !m_loadedSolutionPath.isEmpty();
    ProjectSystem *system = projectSystem();
    ProjectElement *selected = system ? system->solution() : nullptr;
    const bool editable = solution && selected && system->canModify(selected);
    const bool activeProject = activeProjectElement() != nullptr;
    // Stays false if the explorer doesn't offer the method. The return value can be fetched
    // because the call is direct; a queued call could not deliver one.
    bool canAddFiles = false;
    if (declaresMethod(explorer, "canAddFiles()"))
        QMetaObject::invokeMethod(explorer, "canAddFiles", Qt::DirectConnection, Q_RETURN_ARG(bool, canAddFiles));
    for (const char *name : {"ProjectAddNewProject", "ViewProperties", "ProjectAddExistingItem", "ProjectAddLinkToSolution",
                             "ProjectAddNewFileToSelection", "ProjectAddExistingFileToSelection"})
        enable(name, editable);
    enable("ProjectNewFolder", editable && canAddFiles);
    enable("ProjectAddNewFile", editable && activeProject);
    // A new file needs no project when no solution is open. Once one is, it must be editable and
    // have an active project.
    enable("FileNewFile", !solution || (editable && activeProject));
    enable("FileCloseSolution", solution);

    // These buttons are widgets, separate from the EditUndo and EditRedo actions, and follow the
    // active code editor, which can exist even when the focused widget is no Edit.
    auto *current = qobject_cast<CodeEdit *>(activeCodeEdit(false));
    if (auto *undo = findChild<QToolButton *>(QStringLiteral("EditUndoMultiple")))
        undo->setEnabled(current && current->canUndo());
    if (auto *redo = findChild<QToolButton *>(QStringLiteral("EditRedoMultiple")))
        redo->setEnabled(current && current->canRedo());
}

// ---- caret, insert mode and undo texts

void AtriumWindow::updateEditInfo()
{
    // Meant to be reached through a signal: the sender picks the editor, and a direct call or a
    // sender of another class does nothing.
    if (Edit *editor = asEdit(sender()))
        updateEditInfo(editor);
}

void AtriumWindow::updateEditInfo(Edit *editor)
{
    if (!editor) {
        if (m_caretPosition) {
            m_caretPosition->setIcon(0, QPixmap());
            m_caretPosition->setItemText(0, QStringLiteral("(No editor)"));
        }
        return;
    }
    // Edit is no QWidget, so this crosses from one base of the object to the other at run time.
    // Null is possible and is dealt with below, since windowGroupOf accepts it.
    auto *widget = dynamic_cast<QWidget *>(editor);
    if (WindowGroup *group = windowGroupOf(widget))
        group->updateButton(widget);
    // The group button above is updated for background editors too, but the status bar and undo
    // texts belong to the active one. Without this test, a change in another editor would
    // overwrite them.
    if (!widget || widget != activeEdit(false))
        return;
    if (m_caretPosition)
        m_caretPosition->setItemText(0, editor->positionText());

    auto *code = qobject_cast<CodeEdit *>(activeCodeEdit(true));
    if (code) {
        noteWaypoint(code);
        if (m_insertLabel)
            m_insertLabel->setText(code->overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
        updateUndoRedoTexts(code);
        // The breakpoints window is told the caret's line so it can select a matching entry. Qt
        // counts blocks from 0 and the argument counts from 1, so a caret in the first line sends
        // 1.
        if (QWidget *breakpoints = dockWindowNamed(QStringLiteral("BreakpointsWindow")))
            if (declaresMethod(breakpoints, "selectBreakpointAt(Path,int)"))
                QMetaObject::invokeMethod(breakpoints, "selectBreakpointAt", Qt::DirectConnection,
                                          Q_ARG(Path, code->fileName()),
                                          Q_ARG(int, code->textCursor().blockNumber() + 1));
    } else {
        updateUndoRedoTexts(nullptr);
    }
    // Last, because moving the caret or changing the selection can alter which commands are
    // possible.
    updateGUI();
}

// Sets the texts of the undo and redo commands and the state of their buttons; whether the
// commands themselves are enabled is left to updateGUI.
void AtriumWindow::updateUndoRedoTexts(QWidget *codeEditor)
{
    auto *code = qobject_cast<CodeEdit *>(codeEditor);
    struct Side {
        const char *command;
        const char *button;
        bool can;
        QString description;
        const char *tip;
        const char *menu;
        const char *cannotTip;
        const char *cannotMenu;
    };
    // Each condition tests code first, so a null editor gives false and an empty description
    // instead of a dereference.
    const Side sides[] = {
        {"EditUndo", "EditUndoMultiple", code && code->canUndo(), code ? code->undoDescription() : QString(), "Undo ",
         "&Undo ", "Can't undo", "Can't &Undo"},
        {"EditRedo", "EditRedoMultiple", code && code->canRedo(), code ? code->redoDescription() : QString(), "Redo ",
         "&Redo ", "Can't redo", "Can't &Redo"},
    };
    for (const Side &side : sides) {
        auto *button = findChild<QToolButton *>(QString::fromLatin1(side.button));
        if (button)
            button->setEnabled(side.can);
        // Without a code editor the buttons are disabled, but all texts keep their last wording.
        if (!code)
            continue;
        // With a description of "Typing", the tip reads "Undo Typing" and the menu text "&Undo
        // Typing", where the ampersand marks the shortcut letter. When undo is impossible the
        // description is ignored.
        const QString tip = side.can ? QString::fromLatin1(side.tip) + side.description : QString::fromLatin1(side.cannotTip);
        const QString menu =
            side.can ? QString::fromLatin1(side.menu) + side.description : QString::fromLatin1(side.cannotMenu);
        if (AtriumAction *action = command(side.command)) {
            action->setToolTip(tip);
            action->setMenuText(menu);
        }
        if (button) {
            button->setToolTip(QString());
            button->setToolTip(tip);
        }
    }
}

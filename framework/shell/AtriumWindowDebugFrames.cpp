// The selected call frame and where frames show in the editors: the call-frame combo, the
// execution mark in the source editor of the frame's file or the disassembly view, and the
// names under which the debug information knows the editors' files.
#include "shell/AtriumWindow.h"

#include "build/FileType.h"
#include "editor/CodeEdit.h"
#include "editor/DebugFrameQueries.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumComboAction.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/PaletteColor.h"

#include <QApplication>
#include <QPixmap>

namespace {

// The badge of the call-frame combo when it lists no frames.
constexpr int kNoFramesBadge = 0xF21;
// The disassembly view's display option for a frame's address.
constexpr int kFrameAddressDisplay = 1;

// Does nothing while there is no action table or the table lacks the name, so callers need no
// checks of their own.
void enableCommand(const char *name, bool on)
{
    if (Actions *table = Actions::instance())
        if (AtriumAction *command = table->action(QString::fromLatin1(name)))
            command->setEnabled(on);
}

} // namespace

void AtriumWindow::createCallFrameCombo()
{
    m_callFrameCombo = new AtriumComboAction(this, "DebugCallFrame");
    m_callFrameCombo->setToolTip(QStringLiteral("Select Active Call Frame"));
    connect(m_callFrameCombo, &AtriumComboAction::activated, this, &AtriumWindow::callFrameSelected);
}

// Can be called before createCallFrameCombo has made the combo; it then returns at once.
void AtriumWindow::clearCallStackCombo()
{
    if (!m_callFrameCombo)
        return;
    m_callFrameCombo->clear();
    m_callFrameCombo->setDescription(QStringLiteral("Not running"));
}

void AtriumWindow::callFrameSelected(int entry)
{
    // Entries list the outermost frame first.
    const int count = m_callFrameCombo ? m_callFrameCombo->count() : 0;
    // The list runs opposite to the frame indexes: with three frames, entry 0 becomes frame 2 and
    // entry 2 becomes frame 0, the innermost. Without a combo the count is 0 and the result is
    // negative, which setCurrentFrame treats as no frame.
    setCurrentFrame(count - 1 - entry);
}

// Higher indexes are the outer frames, so up adds one. The range is checked in setCurrentFrame,
// not here.
void AtriumWindow::debugFrameUpClicked()
{
    setCurrentFrame(m_selectedFrameIndex + 1);
}

void AtriumWindow::debugFrameDownClicked()
{
    setCurrentFrame(m_selectedFrameIndex - 1);
}

// The one place where the selection changes: the combo and the up and down commands all end here.
// It brings the calls window, the combo, the two commands and the editors in line with the index.
void AtriumWindow::setCurrentFrame(int index)
{
    m_selectedFrameIndex = index;
    const auto noFrames = [this](const char *badge) {
        resetCallStackViews();
        if (m_callFrameCombo) {
            m_callFrameCombo->setBadge(QString::fromLatin1(badge), PaletteColor(kNoFramesBadge));
            m_callFrameCombo->clear();
        }
    };
    // Frames are read in state 3 alone. State 2 is a running program, which gets its own badge,
    // and all other states count as not debugging.
    if (m_state == 3) {
        DebugFrameQueries *frames = debugFrames();
        const int count = frames ? frames->frameCount() : 0;
        // An index past the frames reads none: asking the debugger for it would throw.
        if (index >= 0 && index < count) {
            selectCallStackFrame(index);
            if (m_callFrameCombo)
                m_callFrameCombo->setCurrentItem(count - index - 1);
            // With three frames, index 0 enables only up, index 2 only down, and index 1 both.
            enableCommand("Debug.FrameUp", index + 1 < count);
            enableCommand("Debug.FrameDown", index > 0);
            locateEditor(frames->frame(index));
        } else {
            noFrames("No calls");
        }
    } else {
        noFrames(m_state == 2 ? "Running..." : "Not debugging");
    }
    // An index of -1 stands for no selection and sends no signal. Other indexes send it, even when
    // the state leaves no frames to show.
    if (m_selectedFrameIndex != -1)
        emit invalidateDisplayWindows();
}

void AtriumWindow::locateEditor(Frame *frame)
{
    // The old marks go first, so that none is left behind when the new frame is null or has no
    // source.
    clearExecutionMarks();
    // Read before anything is shown, because the calls below can move the focus; the last step
    // needs to know where it was.
    const bool disassemblyFocused = isDisassemblyFocused();
    DebugFrameQueries *frames = debugFrames();
    if (!frames || !frame)
        return;
    Path debugName;
    int line = 0;
    std::uint32_t address = 0;
    frames->frameLocation(frame, debugName, line, address);
    // The disassembly follows the frame on every path from here, also when a source editor is
    // found.
    QWidget *disassembly = showAddressInDisassembly(address, kFrameAddressDisplay);
    if (debugName.isEmpty()) {
        focusWindow(disassembly);
        return;
    }
    CodeEdit *editor = openSourceEditor(debugName);
    if (editor && editor->isModified()) {
        // The line numbers of a changed text no longer match the debug information.
        focusWindow(disassembly);
        return;
    }
    if (editor) {
        focusEdit(editor);
        editor->setExecutionLine(line);
    }
    // Gives the focus back after focusEdit took it, so a user who works in the disassembly stays
    // there while the source editor still gets its mark.
    if (disassemblyFocused)
        focusWindow(disassembly);
}

// Tries the cheapest answer first: an editor already tied to the debug name, then an open editor
// of the local file, then opening that file. Null means that no local file was found or that it
// could not be opened.
CodeEdit *AtriumWindow::openSourceEditor(const Path &debugName)
{
    if (CodeEdit *standIn = findDebugStandIn(debugName); standIn && standIn->isSpecialView() == 0)
        return standIn;
    const QString local = findSourceFile(debugName);
    if (local.isEmpty())
        return nullptr;
    const Path localFile(local);
    // Runs twice, before and after openTextFile, since the opened editor is picked up from the
    // editor list.
    const auto sourceEditor = [this, &localFile]() -> CodeEdit * {
        for (CodeEdit *editor : codeEditors())
            if (editor->isSpecialView() == 0 && !editor->isClosed() && editor->fileName() == localFile)
                return editor;
        return nullptr;
    };
    CodeEdit *editor = sourceEditor();
    if (!editor) {
        // The icon is the debug name's file type's; opening reports a file that cannot be loaded.
        FileType *type = fileTypeForFile(debugName);
        openTextFile(localFile, 0, QString(), type ? type->pixmap() : QPixmap(), nullptr);
        editor = sourceEditor();
        if (!editor)
            return nullptr;
    }
    // Ties the editor to the debug name and project, so that the next frame in this file is
    // answered by findDebugStandIn without another source lookup.
    editor->setDebugPath(debugName);
    editor->setDebugProjectName(debuggedProjectName());
    return editor;
}

// Both name and project must match, as two projects can use the same debug name for different
// files.
CodeEdit *AtriumWindow::findDebugStandIn(const Path &debugName) const
{
    const QString project = debuggedProjectName();
    for (CodeEdit *editor : codeEditors())
        if (editor->debugPath() == debugName && editor->debugProjectName() == project)
            return editor;
    return nullptr;
}

// Works backwards: each name in the debug information is resolved to a local file until one equals
// the given file. That costs a source lookup per name. A file that none resolves to is returned
// unchanged.
Path AtriumWindow::debugPathForFile(const Path &file)
{
    if (DebugFrameQueries *frames = debugFrames())
        for (const QString &name : frames->sourceFiles(QString())) {
            const QString local = findSourceFile(Path(name));
            if (!local.isEmpty() && Path(local) == file)
                return Path(name);
        }
    return file;
}

void AtriumWindow::updateEditor(bool giveDebugPaths)
{
    const bool debugging = m_state == 2 || m_state == 3;
    for (CodeEdit *editor : codeEditors()) {
        editor->viewport()->update();
        // Editors that already have a debug path keep it, which also spares them the long search
        // in debugPathForFile.
        if (debugging && giveDebugPaths && !editor->hasDebugPath())
            editor->setDebugPath(debugPathForFile(editor->fileName()));
    }
}

void AtriumWindow::updateEditor()
{
    updateEditor(false);
}

// Line -1 takes the mark away. The disassembly view is cleared by itself, so it does not depend on
// being among codeEditors().
void AtriumWindow::clearExecutionMarks()
{
    for (CodeEdit *editor : codeEditors())
        editor->setExecutionLine(-1);
    if (CodeEdit *view = disassemblyView())
        view->setExecutionLine(-1);
}

bool AtriumWindow::isDisassemblyFocused() const
{
    QWidget *focus = QApplication::focusWidget();
    // Without this check, a missing focus widget and a missing disassembly view would both be null
    // and compare equal below, giving true.
    if (!focus)
        return false;
    if (focus->inherits("DisassemblyCodeEdit"))
        return true;
    return focus == disassemblyView();
}

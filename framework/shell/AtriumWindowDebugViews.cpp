// What the main window asks of the debugger views: their connections and commands, and the
// clean-up when debugging ends. The views live above the shell, so they are reached by their
// dock window names and their slots by signature.
#include "shell/AtriumWindow.h"

#include "editor/CodeEdit.h"
#include "editor/InvokeSlotByName.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/SimplePropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumDockWindow.h"
#include "shell/ShellSettings.h"

#include <QMetaObject>
#include <QPointer>

namespace {

const QString kBreakpointsWindow = QStringLiteral("BreakpointsWindow");

// Commands that go straight to the breakpoints window, whatever has the focus.
constexpr const char *kBreakpointWindowCommands[][2] = {
    {"BreakpointDeleteAll", "deleteAllBreakpoints()"},     {"BreakpointDisableAll", "disableAllBreakpoints()"},
    {"BreakpointEnableAll", "enableAllBreakpoints()"},     {"BreakpointGoToNext", "nextBreakpoint()"},
    {"BreakpointGoToPrev", "previousBreakpoint()"},        {"BreakpointNewGroup", "newBreakpointGroup()"},
    {"BreakpointDeleteGroup", "deleteBreakpointGroup()"},  {"BreakpointDisableGroup", "disableBreakpointGroup()"},
    {"BreakpointEnableGroup", "enableBreakpointGroup()"},  {"BreakpointProperties", "breakpointProperties()"},
};

constexpr const char *kWatchWindows[] = {"Watch1Window", "Watch2Window", "Watch3Window", "Watch4Window"};

// A null object has no slots, so the result of dockWindowNamed can be passed in unchecked.
// Normalizing the signature makes its spacing irrelevant to the lookup.
bool hasSlot(const QObject *object, const char *signature)
{
    return object && object->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature)) >= 0;
}

bool hasSignal(const QObject *object, const char *signature)
{
    return object && object->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signature)) >= 0;
}

} // namespace

// Has to run before resetDebugSessionState, which sets the option without a null check. The class
// is made first because the value is built on it.
void AtriumWindow::createSourceSearchOption()
{
    // An anonymous Boolean class: no name, page, group or title.
    m_sourceSearchOptionClass =
        std::make_unique<PropertyClass>(QString(), QString(), QString(), QString(), QString(), false, 0);
    m_sourceSearchOption = std::make_unique<SimplePropertyValue>(m_sourceSearchOptionClass.get());
    m_sourceSearchOption->setValue(false);
}

// The window keeps ownership; the pointer is null until createSourceSearchOption has run.
PropertyValue *AtriumWindow::sourceSearchOption() const
{
    return m_sourceSearchOption.get();
}

// Returns the first window with the name, or null when there is none, so callers have to allow for
// a missing window.
AtriumDockWindow *AtriumWindow::dockWindowNamed(const QString &name) const
{
    // The layout moves dock windows into window groups, so they are looked for at any depth.
    for (AtriumDockWindow *dock : findChildren<AtriumDockWindow *>())
        if (dock->name() == name)
            return dock;
    return nullptr;
}

// Which file changed does not matter here: the line marks of all code editors are dropped. The
// unused parameters keep the signature that connectDebugViews connects by name.
void AtriumWindow::sourceBreakpointStateChanged(const Path &, int)
{
    for (CodeEdit *editor : codeEditors())
        editor->clearLineMarks();
}

// Meant to run once, after the dock windows exist. Windows missing at that moment are not
// connected later, and a second call would connect everything again, so that each signal arrived
// twice.
void AtriumWindow::connectDebugViews()
{
    // Windows that are not built yet are stand-ins without these slots; they are left out.
    if (AtriumDockWindow *breakpoints = dockWindowNamed(kBreakpointsWindow)) {
        // Connections by signature are resolved at run time, so the slot is looked up first; Qt
        // would otherwise print a warning and make no connection.
        if (hasSlot(breakpoints, "editorLinesChanged(Path,int,int)"))
            connect(this, SIGNAL(fileLinesChanged(Path,int,int)), breakpoints, SLOT(editorLinesChanged(Path,int,int)));
        if (hasSignal(breakpoints, "sourceBreakpointStateChanged(Path,int)"))
            connect(breakpoints, SIGNAL(sourceBreakpointStateChanged(Path,int)), this,
                    SLOT(sourceBreakpointStateChanged(Path,int)));
        if (Actions *table = Actions::instance()) {
            // The connections below have the main window as their context and can outlive the
            // breakpoints window. The guarded pointer then turns null instead of dangling.
            QPointer<AtriumDockWindow> window = breakpoints;
            for (const auto &row : kBreakpointWindowCommands) {
                AtriumAction *command = table->action(QString::fromLatin1(row[0]));
                // A row is skipped on its own when its command or slot is absent; the remaining
                // rows are still connected.
                if (!command || !hasSlot(breakpoints, row[1]))
                    continue;
                // Qt's SLOT macro puts a 1 before the signature, and the same is done here by
                // hand: "nextBreakpoint()" becomes "1nextBreakpoint()".
                const QString slot = QLatin1Char('1') + QString::fromLatin1(row[1]);
                connect(command, &Q3Action::activated, this, [window, slot] { invokeSlotByName(window, slot); });
            }
        }
    }
    AtriumDockWindow *autos = dockWindowNamed(QStringLiteral("AutosWindow"));
    // The window may be null here, as may the watch windows below; hasSlot answers false for it.
    if (hasSlot(autos, "reset()"))
        connect(this, SIGNAL(stoppingDebugger()), autos, SLOT(reset()));
    for (const char *name : kWatchWindows) {
        AtriumDockWindow *watch = dockWindowNamed(QString::fromLatin1(name));
        if (hasSlot(watch, "editorLinesChanged(Path,int,int)"))
            connect(this, SIGNAL(fileLinesChanged(Path,int,int)), watch, SLOT(editorLinesChanged(Path,int,int)));
    }
}

// Undoes what openSourceEditor and updateEditor tied to the editors. Paths left from the old
// session would let findDebugStandIn match an editor before the source lookup is asked.
void AtriumWindow::resetDebugSessionState()
{
    for (CodeEdit *editor : codeEditors()) {
        // Special views keep their marks and debug path, as they are not editors of a source file.
        if (editor->isSpecialView() != 0)
            continue;
        editor->clearLineMarks();
        editor->setDebugPath(Path());
        editor->setDebugProjectName(QString());
    }
    AtriumDockWindow *breakpoints = dockWindowNamed(kBreakpointsWindow);
    const PropertyValue *clearDisassembly = environmentSetting("Environment/Debugger/Clear Disassembly Breakpoint");
    // The breakpoints are removed only if the setting exists and is on; a missing setting leaves
    // them in place.
    if (breakpoints && clearDisassembly && clearDisassembly->boolValue())
        QMetaObject::invokeMethod(breakpoints, "removeDisassemblyBreakpoints", Qt::DirectConnection, Q_ARG(bool, true));
    // The source lookup starts afresh: no cached source lines, ask again, match roots again.
    m_cachedFile = Path();
    m_cachedLines.clear();
    m_sourceSearchOption->setValue(false);
    m_useMatchingRoots = true;
}

// ---- Call frames: the call stack, threads and disassembly windows

void AtriumWindow::selectCallStackFrame(int index)
{
    AtriumDockWindow *calls = dockWindowNamed(QStringLiteral("CallsWindow"));
    // The method is checked first because invoking one that does not exist makes Qt warn. The
    // direct call has finished by the time setCurrentFrame goes on to the combo and the editors.
    if (declaresMethod(calls, "selectFrame(int)"))
        QMetaObject::invokeMethod(calls, "selectFrame", Qt::DirectConnection, Q_ARG(int, index));
}

// The two windows are handled separately, so one that is missing or lacks its method does not keep
// the other from being reset.
void AtriumWindow::resetCallStackViews()
{
    AtriumDockWindow *calls = dockWindowNamed(QStringLiteral("CallsWindow"));
    if (declaresMethod(calls, "reset()"))
        QMetaObject::invokeMethod(calls, "reset", Qt::DirectConnection);
    AtriumDockWindow *threads = dockWindowNamed(QStringLiteral("ThreadsWindow"));
    if (declaresMethod(threads, "resetThreadViews()"))
        QMetaObject::invokeMethod(threads, "resetThreadViews", Qt::DirectConnection);
}

CodeEdit *AtriumWindow::disassemblyView() const
{
    AtriumDockWindow *disassembly = dockWindowNamed(QStringLiteral("DisassemblyWindow"));
    // Takes the first code editor at any depth inside the dock window. Null is a normal result,
    // both without the window and before it holds an editor.
    return disassembly ? disassembly->findChild<CodeEdit *>() : nullptr;
}

QWidget *AtriumWindow::showAddressInDisassembly(quint32 address, int option)
{
    AtriumDockWindow *disassembly = dockWindowNamed(QStringLiteral("DisassemblyWindow"));
    // The argument is passed under the type name uint, to agree with the signature checked here;
    // quint32 is the same type in Qt.
    if (declaresMethod(disassembly, "showAddress(uint,int)"))
        QMetaObject::invokeMethod(disassembly, "showAddress", Qt::DirectConnection, Q_ARG(uint, address),
                                  Q_ARG(int, option));
    // The view is returned even if the address could not be shown, so locateEditor can still give
    // it the focus. It may be null.
    return disassemblyView();
}

// Perspective buttons and menu, debug mode, the dock and layout commands, full screen, and the
// status-bar switches and menu.
#include "shell/AtriumWindow.h"
#include "shell/ShellSettings.h"

#include "editor/InvokeSlotByName.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumDockWindow.h"
#include "shell/AtriumSplitter.h"
#include "shell/GUIBuilder.h"
#include "shell/WindowGroup.h"
#include "shell/WorkspaceLayout.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/Edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStyle>

namespace {

// Both names must match the object names of the editor areas, because they are looked up with
// findWindowGroup(). The first one also decides the direction in windowMoveOpposite().
const QString kPrimaryEditorArea = QStringLiteral("DockEditLeft");
const QString kOppositeEditorArea = QStringLiteral("DockEditRight");

PropertyValue *setting(const char *key)
{
    return environmentSetting(key);
}

// A key without a setting is left alone, so the status-bar switches below need no check of their
// own.
void invertSetting(const char *key)
{
    if (PropertyValue *value = setting(key))
        value->setValue(!value->boolValue());
}

// The result is null when there is no action table yet, so callers test it before use.
AtriumAction *command(const char *name)
{
    Actions *table = Actions::instance();
    return table ? table->action(QString::fromLatin1(name)) : nullptr;
}

// The editor that holds the widget, the widget itself included.
QWidget *editorOf(QWidget *widget)
{
    // The walk starts at the widget itself and climbs through its parents. A null widget skips the
    // loop, which lets windowMoveOpposite() pass in the focus widget unchecked.
    for (; widget; widget = widget->parentWidget())
        if (dynamic_cast<Edit *>(widget))
            return widget;
    return nullptr;
}

} // namespace

// ---- perspectives

void AtriumWindow::addPerspectiveButton(QAbstractButton *button)
{
    // The button's text doubles as the perspective name and the map key. It must not change
    // afterwards: a click reads the text again, while lookups and check marks go by the key stored
    // here.
    if (!button)
        return;
    button->setCheckable(true);
    button->setChecked(button->text() == m_perspective);
    m_perspectiveButtons.insert(button->text(), button);
    // The overload without arguments is chosen, so the clicked state is dropped and the name comes
    // from the sender. Using clicked rather than toggled keeps checkPerspectiveButtons() from
    // starting another switch.
    connect(button, &QAbstractButton::clicked, this, qOverload<>(&AtriumWindow::setPerspective));
}

QAbstractButton *AtriumWindow::perspectiveButton(const QString &name) const
{
    return m_perspectiveButtons.value(name);
}

void AtriumWindow::checkPerspectiveButtons(const QString &name)
{
    // A name that has no button asks every button to uncheck.
    for (auto it = m_perspectiveButtons.cbegin(); it != m_perspectiveButtons.cend(); ++it)
        if (it.value())
            it.value()->setChecked(it.key() == name);
}

void AtriumWindow::setPerspective()
{
    // This works only as a slot: called directly, there is no sender and nothing happens.
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button)
        return;
    // Taken before the switch, since the Debug branch must know where the click came from. Going
    // from Standard to Debug activates the step command, while a second click on Debug finds
    // "Debug" here and does not step again.
    const QString previous = m_perspective;
    const QString name = button->text();
    setPerspective(name);
    // A click on the current perspective's button must not leave it unchecked.
    checkPerspectiveButtons(m_perspective);
    if (name == QLatin1String("Welcome")) {
        showDashboard();
    } else if (name == QLatin1String("Debug") && previous != QLatin1String("Debug")) {
        // Stepping over also starts a session when none runs.
        if (AtriumAction *step = command("Debug.StepOver"); step && step->isEnabled())
            step->activate();
    } else if (name == QLatin1String("Standard")) {
        // Only a button click gets here. leaveDebugMode() returns to Standard through the overload
        // that takes a name, so it does not activate the stop command from this branch.
        if (AtriumAction *stop = command("Debug.Stop"); stop && stop->isEnabled())
            stop->activate();
    }
}

void AtriumWindow::activePerspectiveMenuAboutToShow()
{
    auto *menu = findChild<AtriumPopupMenu *>(QStringLiteral("ActivePerspectiveMenu"));
    if (!menu)
        return;
    // The entries are rebuilt at each showing, so the list and the check mark follow the current
    // perspective.
    menu->clear();
    for (const QString &name : perspectiveNames()) {
        const int id = menu->insertItem(name);
        if (QAction *entry = menu->findActionForId(id)) {
            entry->setCheckable(true);
            entry->setChecked(name == m_perspective);
        }
    }
}

void AtriumWindow::activePerspectiveSelected(int id)
{
    // Only the id arrives, so the name is read back from the entry that the last showing of the
    // menu created.
    QString name;
    if (auto *menu = findChild<AtriumPopupMenu *>(QStringLiteral("ActivePerspectiveMenu")))
        if (QAction *entry = menu->findActionForId(id))
            name = entry->text();
    setPerspective(name);
}

void AtriumWindow::saveSplitters()
{
    // The sizes are filed under the current perspective's name, so this has to run before a switch
    // changes m_perspective, and restoreSplitters() after it.
    saveSplitterSizes(this, m_perspective);
}

void AtriumWindow::restoreSplitters()
{
    for (AtriumSplitter *splitter : findChildren<AtriumSplitter *>())
        splitter->restoreSizes(m_perspective);
}

// ---- debug mode

void AtriumWindow::enterDebugMode()
{
    // The perspective changes only when a session begins. A later call during the same session
    // updates the state but keeps the perspective the user has picked meanwhile.
    if (!isDebugging())
        setPerspective(QStringLiteral("Debug"));
    setState(3);
}

void AtriumWindow::leaveDebugMode()
{
    // Emitted first, so that directly connected receivers still find the window in its debugging
    // state and perspective.
    emit stoppingDebugger();
    setState(0);
    setPerspective(QStringLiteral("Standard"));
    if (AtriumAction *autoStep = command("Debug.AutoStep"))
        autoStep->setOn(false);
    resetDebugSessionState();
    focusPrimaryEditorArea();
    // The disassembly window's slot is reached by its text. The leading 1 is the mark that Qt's
    // SLOT() macro puts before a signature.
    if (AtriumDockWindow *disassembly = dockWindowNamed(QStringLiteral("DisassemblyWindow")))
        invokeSlotByName(disassembly, QStringLiteral("1clearDebugContent()"));
}

void AtriumWindow::focusFollowingProxies(QWidget *widget)
{
    // Callers pass on what they found without a check; a null widget leaves the focus where it is.
    if (!widget)
        return;
    // The window is shown before it gets the focus, because a widget hidden behind another tab
    // cannot take it yet.
    showWindow(widget, true);
    // If a frame names a view as its proxy and the view names its viewport, the focus goes to the
    // viewport, the end of the chain.
    QWidget *target = widget;
    while (target->focusProxy())
        target = target->focusProxy();
    target->setFocus(Qt::OtherFocusReason);
}

void AtriumWindow::focusPrimaryEditorArea()
{
    if (WindowGroup *primary = findWindowGroup(kPrimaryEditorArea))
        focusFollowingProxies(primary->currentWidget());
}

// ---- docks and layout

void AtriumWindow::viewToggleDocks()
{
    // Guarded, because the perspective switch may destroy the editor; the pointer then turns null
    // and the focus step does nothing.
    QPointer<QWidget> editor = activeCodeEdit(true);
    const QString hideDocks = QStringLiteral("Hide Docks");
    // The way back is worked out anew and not remembered: Debug during a session, otherwise
    // Standard with a solution loaded, otherwise Welcome. Without a Hide Docks button the first
    // branch is never taken.
    if (m_perspective != hideDocks && m_perspectiveButtons.contains(hideDocks))
        setPerspective(hideDocks);
    else if (isDebugging())
        setPerspective(QStringLiteral("Debug"));
    else if (!m_loadedSolutionPath.isEmpty())
        setPerspective(QStringLiteral("Standard"));
    else
        setPerspective(QStringLiteral("Welcome"));
    focusFollowingProxies(editor);
}

// Swaps the docks between the left and right groups in three passes: note where each dock is, move
// them all, then restore the front tabs. Moving while still collecting could change the groups
// being read.
void AtriumWindow::reverseLayout()
{
    struct Move {
        QPointer<AtriumDockWindow> dock;
        QString target;
        bool wasCurrent;
        bool wasTab;
    };
    QList<Move> moves;
    for (AtriumDockWindow *dock : findChildren<AtriumDockWindow *>()) {
        WindowGroup *group = windowGroupOf(dock);
        // Editor areas carry "Edit" in their names and keep their place, as do docks that belong
        // to no group.
        if (!group || group->objectName().contains(QLatin1String("Edit")))
            continue;
        // The second test must stay an else: a name just turned from Left to Right would otherwise
        // be turned back. A name with neither word stays the same, so its dock returns to its own
        // group.
        QString target = group->objectName();
        if (target.contains(QLatin1String("Left")))
            target.replace(QLatin1String("Left"), QLatin1String("Right"));
        else if (target.contains(QLatin1String("Right")))
            target.replace(QLatin1String("Right"), QLatin1String("Left"));
        moves.append({dock, target, group->currentWidget() == dock, group->shownWidgets().contains(dock)});
    }
    // Docks that were hidden are moved too, but stay hidden. If no group has the mirrored name,
    // the dock remains where it was.
    for (const Move &move : moves)
        for (WindowGroup *group : windowGroups())
            if (move.dock && group->objectName() == move.target)
                showWidgetInGroup(group, move.dock, move.wasTab ? WindowGroup::Show : WindowGroup::Hide);
    // Done after all moves, since showing a dock can change its group's front tab. With A and B on
    // the left, B in front, both end on the right and B is raised again.
    for (const Move &move : moves)
        if (move.dock && move.wasCurrent)
            showWindow(move.dock, false);
}

void AtriumWindow::windowResetLayout()
{
    resetDockLayout(this, m_perspective);
}

void AtriumWindow::windowMoveOpposite()
{
    QWidget *editor = editorOf(QApplication::focusWidget());
    if (!editor)
        return;
    WindowGroup *from = windowGroupOf(editor);
    // From the left area the editor goes right; from anywhere else, or from no group, it goes
    // left.
    WindowGroup *to = findWindowGroup(from && from->objectName() == kPrimaryEditorArea ? kOppositeEditorArea
                                                                                        : kPrimaryEditorArea);
    if (!to || to == from)
        return;
    showWidgetInGroup(to, editor, WindowGroup::Show);
    focusFollowingProxies(editor);
}

// ---- full screen

void AtriumWindow::viewFullScreenToggled(bool on)
{
    // Checking the command below toggles it, which lands here again.
    if (m_fullScreenSwitching)
        return;
    // The flag stays set for the whole switch and is reset on every way out.
    QScopedValueRollback<bool> switching(m_fullScreenSwitching, true);
    if (AtriumAction *fullScreen = command("ViewFullScreen"))
        fullScreen->setOn(on);
    // The old entry goes first, so switching on twice still leaves one entry in the menu bar.
    if (m_exitFullScreenEntry) {
        menuBar()->removeAction(m_exitFullScreenEntry);
        // The entry may be the sender of this call.
        m_exitFullScreenEntry->deleteLater();
        // Cleared at once, because the deletion itself waits for the event loop.
        m_exitFullScreenEntry = nullptr;
    }
    if (on) {
        m_exitFullScreenEntry = menuBar()->addAction(style()->standardIcon(QStyle::SP_TitleBarNormalButton), QString());
        m_exitFullScreenEntry->setObjectName(QStringLiteral("ExitFullScreen"));
        connect(m_exitFullScreenEntry, &QAction::triggered, this, &AtriumWindow::exitFullScreenMode);
        if (m_statusBar)
            m_statusBar->hide();
        showFullScreen();
    } else {
        // The bar comes back only if the user wants it; a missing setting counts as yes.
        const PropertyValue *shown = setting("Environment/Status Bar");
        if (m_statusBar && (!shown || shown->boolValue()))
            m_statusBar->show();
        showNormal();
    }
}

void AtriumWindow::exitFullScreenMode()
{
    viewFullScreenToggled(false);
}

// ---- status bar

void AtriumWindow::toggleTargetDeviceStatusDisplay()
{
    // These switches change only the setting and do not touch the bar themselves.
    invertSetting("Environment/General/Status Bar/Show Target");
}

void AtriumWindow::toggleBuildStatusDisplay()
{
    invertSetting("Environment/General/Status Bar/Show Build Status");
}

void AtriumWindow::toggleInsertOverwriteStatusDisplay()
{
    invertSetting("Environment/General/Status Bar/Show Insert Mode");
}

void AtriumWindow::toggleReadOnlyStatusDisplay()
{
    invertSetting("Environment/General/Status Bar/Show Read Only");
}

void AtriumWindow::toggleCaretPositionStatusDisplay()
{
    invertSetting("Environment/General/Status Bar/Show Caret Pos");
}

void AtriumWindow::toggleTimeDisplay()
{
    invertSetting("Environment/General/Status Bar/Show Time");
}

void AtriumWindow::toggleStatusBarSizeGrip()
{
    invertSetting("Environment/General/Status Bar/Show Size Grip");
}

void AtriumWindow::copyStatusBarMessage()
{
    if (m_statusBar)
        QApplication::clipboard()->setText(m_statusBar->currentMessage());
}

void AtriumWindow::showStatusBarMenu(const QPoint &globalPos)
{
    auto *menu = new AtriumPopupMenu(this, "StatusBarMenu");
    if (GUIBuilder *builder = GUIBuilder::instance())
        builder->buildWidget(menu, QStringLiteral("StatusBarMenu"));
    // With no message the command is disabled, so the menu cannot replace the clipboard's text
    // with nothing.
    if (AtriumAction *copy = command("CopyStatusBarMessage"))
        copy->setEnabled(m_statusBar && !m_statusBar->currentMessage().isEmpty());
    // The entries are the commands themselves: their keys are only hidden while the menu runs.
    QList<QPair<QPointer<QAction>, QList<QKeySequence>>> keys;
    for (QAction *entry : menu->actions()) {
        if (entry->shortcuts().isEmpty())
            continue;
        // The keys are saved before they are cleared. The guarded pointer covers a command that is
        // destroyed while the menu runs.
        keys.append({entry, entry->shortcuts()});
        entry->setShortcuts(QList<QKeySequence>());
    }
    execPopupMenu(menu, globalPos);
    // Must follow the menu's run, or the keys would show again.
    for (const auto &[entry, shortcuts] : keys)
        if (entry)
            entry->setShortcuts(shortcuts);
    delete menu;
}

/*
 * Places dock windows in groups according to per-perspective settings and carries a perspective
 * switch through groups, tool bars, splitters and HUDs. Two lookups find or create a window's host
 * and state settings and cache them. A window list, set once, gates the group work. On a switch,
 * saveSplitterSizes runs while the old perspective is still known, then restoreWorkspaceLayout
 * drives WindowGroup::restorePerspective, which reads both settings. resetDockLayout goes by the
 * windows' defaults instead of the settings.
 */
#include "shell/WorkspaceLayout.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/PropertyClass.h"
#include "shell/AtriumDockWindow.h"
#include "shell/AtriumSplitter.h"
#include "shell/HUD.h"
#include "shell/ShellSettings.h"
#include "shell/WindowGroup.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/Edit.h"

#include <QMap>

namespace {

// A plain flag, not a counter: the end of a nested restore would clear it for the outer one too.
bool g_restoring = false;
// Kept apart from the list, so that a list taken while there are no dock windows still counts as
// taken.
bool g_hasDockWindowList = false;
// Guarded pointers: a window deleted later turns null here and dockWindowList() leaves it out.
QList<QPointer<AtriumDockWindow>> g_dockWindows;

// Keyed "perspective/window title"; guarded, since the registry may go first.
QMap<QString, QPointer<EnvironmentPropertyValue>> &hostSettings()
{
    static QMap<QString, QPointer<EnvironmentPropertyValue>> map;
    return map;
}

QMap<QString, QPointer<EnvironmentPropertyValue>> &stateSettings()
{
    static QMap<QString, QPointer<EnvironmentPropertyValue>> map;
    return map;
}

} // namespace

EnvironmentPropertyValue *dockSiteHostSetting(const QString &perspective, AtriumDockWindow *window)
{
    if (!window)
        return nullptr;
    // The title is part of the key, so a window whose title changes gets a different setting from
    // then on.
    const QString key = perspective + u'/' + window->windowTitle();
    // An entry whose setting has been destroyed reads as null, so the code falls through, asks for
    // the setting again and overwrites the entry.
    if (EnvironmentPropertyValue *cached = hostSettings().value(key))
        return cached;
    EnvironmentPropertyValue *setting =
        internalSetting(QStringLiteral("Environment/%1/Perspectives/%2/Dock Site Host").arg(window->windowTitle(), perspective),
                        PropertyClass::String, window->defaultDockSiteName(perspective));
    // A failed lookup is not cached; the next call tries again.
    if (setting)
        hostSettings().insert(key, setting);
    return setting;
}

EnvironmentPropertyValue *dockStateSetting(const QString &perspective, AtriumDockWindow *window)
{
    if (!window)
        return nullptr;
    const QString key = perspective + u'/' + window->windowTitle();
    if (EnvironmentPropertyValue *cached = stateSettings().value(key))
        return cached;
    // The order matters: the position of a name is the mode number, so a default state of 1
    // selects "Show". defaultDockState() must return 0 to 2, or at() is out of range.
    static const QStringList states{QStringLiteral("Hide"), QStringLiteral("Show"), QStringLiteral("Active")};
    EnvironmentPropertyValue *setting =
        internalEnumeration(QStringLiteral("Environment/%1/Perspectives/%2/State").arg(window->windowTitle(), perspective),
                            states, states.at(window->defaultDockState(perspective)));
    if (setting)
        stateSettings().insert(key, setting);
    return setting;
}

bool isRestoringPerspective()
{
    return g_restoring;
}

void setRestoringPerspective(bool restoring)
{
    g_restoring = restoring;
}

bool hasDockWindowList()
{
    return g_hasDockWindowList;
}

QList<AtriumDockWindow *> dockWindowList()
{
    QList<AtriumDockWindow *> list;
    for (const QPointer<AtriumDockWindow> &window : std::as_const(g_dockWindows))
        if (window)
            list << window;
    return list;
}

void setDockWindowList(const QList<AtriumDockWindow *> &windows)
{
    g_dockWindows.clear();
    for (AtriumDockWindow *window : windows)
        g_dockWindows << window;
    g_hasDockWindowList = true;
}

void clearDockWindowList()
{
    g_dockWindows.clear();
    g_hasDockWindowList = false;
}

// Splitters of HUDs are below the main window too: HUDs are its children.
void saveSplitterSizes(QWidget *mainWindow, const QString &perspective)
{
    if (mainWindow)
        for (AtriumSplitter *splitter : mainWindow->findChildren<AtriumSplitter *>())
            splitter->saveSizes(perspective);
}

// Without the window list, groups and tool bars are left as they are, but splitters and HUDs are
// still restored. Splitters come after the groups, so their sizes are applied to the windows as
// just placed.
void restoreWorkspaceLayout(QWidget *mainWindow, const QString &perspective)
{
    if (hasDockWindowList()) {
        for (WindowGroup *group : windowGroups())
            group->restorePerspective(perspective);
        // Tool bars without a title are left out.
        if (mainWindow)
            for (AtriumToolBar *toolbar : mainWindow->findChildren<AtriumToolBar *>())
                if (!toolbar->windowTitle().isEmpty())
                    toolbar->applyPerspective(perspective);
    }
    if (mainWindow)
        for (AtriumSplitter *splitter : mainWindow->findChildren<AtriumSplitter *>())
            splitter->restoreSizes(perspective);
    for (HUD *hud : HUD::huds())
        hud->applyPerspective(perspective);
}

// Searches the widget tree rather than the window list, so it works before the list is taken. The
// restoring flag stays off, which lets the groups write the new places to the settings. A window
// whose default group does not exist stays where it is.
void resetDockLayout(QWidget *mainWindow, const QString &perspective)
{
    if (mainWindow)
        for (AtriumDockWindow *window : mainWindow->findChildren<AtriumDockWindow *>())
            if (WindowGroup *group = findWindowGroup(window->defaultDockSiteName(perspective)))
                showWidgetInGroup(group, window, window->defaultDockState(perspective));
    // Done after all moves, since a move can empty one group and fill another.
    for (WindowGroup *group : windowGroups())
        group->updateEmptyState();
}

// Each group goes through all dock windows and claims those whose host setting is its own object
// name.
void WindowGroup::restorePerspective(const QString &perspective)
{
    setRestoringPerspective(true);
    for (AtriumDockWindow *window : dockWindowList()) {
        EnvironmentPropertyValue *host = dockSiteHostSetting(perspective, window);
        if (!host || host->getValue() != objectName())
            continue;
        EnvironmentPropertyValue *state = dockStateSetting(perspective, window);
        // A window without a state setting is treated as hidden.
        const int mode = state ? state->intValue() : 0;
        // A hidden window is still handed to the group below with mode 0, so it belongs there when
        // shown later.
        if (mode == 0)
            window->hideQuietly();
        showWidgetInGroup(this, window, mode);
    }
    setRestoringPerspective(false);
}

// A group showing an editor counts as used in every perspective. Otherwise one dock window
// assigned to it is enough, even if its state is Hide. Asking can create the host setting.
bool WindowGroup::usedInPerspective(const QString &perspective) const
{
    if (!hasDockWindowList())
        return false;
    for (QWidget *page : shownWidgets())
        if (dynamic_cast<Edit *>(page))
            return true;
    for (AtriumDockWindow *window : dockWindowList())
        if (EnvironmentPropertyValue *host = dockSiteHostSetting(perspective, window))
            if (host->getValue() == objectName())
                return true;
    return false;
}

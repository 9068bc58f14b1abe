/*
 * Turns a row of the dock window table into a window object by comparing the row's class name, or
 * in one case its name, with the classes known here. The caller passes the main window, which is
 * handed on to each new window, and a row that matches nothing returns null. The project explorer
 * takes a separate path, because the main window creates it and this code only fetches the result.
 */
#include "DockWindowFactory.h"

#include "debug/AutosDockWindow.h"
#include "debug/BreakpointWindow.h"
#include "debug/CallsWindow.h"
#include "debug/DisassemblyWindow.h"
#include "debug/ThreadsWindow.h"
#include "debug/WatchWindow.h"
#include "navigation/BookmarksWindow.h"
#include "navigation/ClipboardRingWindow.h"
#include "navigation/WaypointsWindow.h"
#include "help/WebDashboard.h"
#include "projectui/ProjectWindow.h"
#include "shell/AtriumWindow.h"
#include "shell/DockWindowTable.h"
#include "widgets/EmbeddedImages.h"

#include <QIcon>
#include <QString>

AtriumDockWindow *createDockWindow(const DockWindowRow &row, QWidget *mainWindow)
{
    const QString className = QString::fromLatin1(row.className);
    const QString caption = QString::fromLatin1(row.caption);
    const QString name = QString::fromLatin1(row.name);
    // All windows that take an icon here get the same one, whatever the row says.
    const QIcon icon = embeddedIcon(EmbeddedImage::Window);
    if (className == QLatin1String("BreakpointWindow"))
        return new BreakpointWindow(caption, icon, name, mainWindow, row.objectName);
    if (className == QLatin1String("CallsWindow"))
        return new CallsWindow(caption, icon, name, mainWindow, row.objectName);
    if (className == QLatin1String("AutosWindow"))
        return new AutosDockWindow(caption, icon, name, mainWindow, row.objectName);
    if (className == QLatin1String("WatchWindow"))
        return new WatchWindow(caption, icon, name, mainWindow, row.objectName);
    if (className == QLatin1String("DisassemblyWindow"))
        return new DisassemblyWindow(caption, icon, name, mainWindow, row.objectName);
    if (className == QLatin1String("ThreadsWindow"))
        return new ThreadsWindow(caption, icon, name, mainWindow, row.objectName);
    // This row is recognised by its name and is tested before the class names below, so it gets
    // this window whatever class name it carries.
    if (name == QLatin1String("WaypointsWindow")) {
        // The waypoint store belongs to an AtriumWindow; with another kind of main window the cast
        // gives null and the window is made without a store.
        auto *window = qobject_cast<AtriumWindow *>(mainWindow);
        return new WaypointsWindow(caption, name, mainWindow, row.objectName,
                                   window ? window->historyStore(AtriumWindow::WaypointStore) : nullptr);
    }
    if (className == QLatin1String("BookmarksWindow"))
        return new BookmarksWindow(caption, name, mainWindow, row.objectName);
    if (className == QLatin1String("ClipboardRingWindow"))
        return new ClipboardRingWindow(caption, name, mainWindow, row.objectName);
    if (className == QLatin1String("WebDashboard"))
        return new WebDashboard(caption, icon, name, mainWindow, row.objectName);
    return nullptr;
}

ProjectWindow *createProjectExplorer(AtriumWindow &window)
{
    window.createProjectWindow();
    // The cast also gives null when the explorer is of another class, so callers have to test the
    // result.
    return qobject_cast<ProjectWindow *>(window.projectExplorer());
}

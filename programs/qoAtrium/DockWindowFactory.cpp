#include "DockWindowFactory.h"

#include "navigation/BookmarksWindow.h"
#include "navigation/ClipboardRingWindow.h"
#include "navigation/WaypointsWindow.h"
#include "shell/AtriumWindow.h"
#include "shell/DockWindowTable.h"

#include <QString>

AtriumDockWindow *createDockWindow(const DockWindowRow &row, QWidget *mainWindow)
{
    const QString className = QString::fromLatin1(row.className);
    const QString name = QString::fromLatin1(row.name);
    const QString caption = QString::fromLatin1(row.caption);
    if (name == QLatin1String("WaypointsWindow")) {
        auto *window = qobject_cast<AtriumWindow *>(mainWindow);
        return new WaypointsWindow(caption, name, mainWindow, row.objectName,
                                   window ? window->historyStore(AtriumWindow::WaypointStore) : nullptr);
    }
    if (className == QLatin1String("BookmarksWindow"))
        return new BookmarksWindow(caption, name, mainWindow, row.objectName);
    if (className == QLatin1String("ClipboardRingWindow"))
        return new ClipboardRingWindow(caption, name, mainWindow, row.objectName);
    return nullptr;
}

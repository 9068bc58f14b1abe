#include "DockWindowFactory.h"

#include "build/AtriumBuilderPool.h"
#include "navigation/BookmarksWindow.h"
#include "navigation/ClipboardRingWindow.h"
#include "navigation/WaypointsWindow.h"
#include "projectui/ProjectWindow.h"
#include "projectui/ProjectWindowScriptClass.h"
#include "shell/AtriumWindow.h"
#include "shell/DockWindowTable.h"

#include <QPointer>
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

ProjectWindow *createProjectExplorer(AtriumWindow &window)
{
    auto *explorer = new ProjectWindow(window.projectSystem(), &window);
    window.registerScriptObject(QStringLiteral("Project"), explorer->scriptClass(), explorer);
    if (AtriumBuilderPool *pool = window.builderPool()) {
        QPointer<ProjectWindow> guard(explorer);
        pool->setBuiltNodeMarker([guard](ProjectElement *node, const QString &configuration) {
            if (guard)
                guard->markBuilt(node, configuration);
        });
    }
    return explorer;
}

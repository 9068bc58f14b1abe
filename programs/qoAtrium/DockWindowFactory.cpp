#include "DockWindowFactory.h"

#include "build/AtriumBuilderPool.h"
#include "help/WebDashboard.h"
#include "projectui/ProjectWindow.h"
#include "projectui/ProjectWindowScriptClass.h"
#include "shell/AtriumWindow.h"
#include "shell/DockWindowTable.h"
#include "widgets/EmbeddedImages.h"

#include <QPointer>
#include <QString>

AtriumDockWindow *createDockWindow(const DockWindowRow &row, QWidget *mainWindow)
{
    const QString className = QString::fromLatin1(row.className);
    if (className == QLatin1String("WebDashboard"))
        return new WebDashboard(QString::fromLatin1(row.caption), embeddedIcon(EmbeddedImage::Window),
                                QString::fromLatin1(row.name), mainWindow, row.objectName);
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

#include "DockWindowFactory.h"

#include "help/WebDashboard.h"
#include "shell/DockWindowTable.h"
#include "widgets/EmbeddedImages.h"

#include <QString>

AtriumDockWindow *createDockWindow(const DockWindowRow &row, QWidget *mainWindow)
{
    const QString className = QString::fromLatin1(row.className);
    if (className == QLatin1String("WebDashboard"))
        return new WebDashboard(QString::fromLatin1(row.caption), embeddedIcon(EmbeddedImage::Window),
                                QString::fromLatin1(row.name), mainWindow, row.objectName);
    return nullptr;
}

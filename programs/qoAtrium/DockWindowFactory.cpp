#include "DockWindowFactory.h"

#include "shell/DockWindowTable.h"

#include <QString>

AtriumDockWindow *createDockWindow(const DockWindowRow &row, QWidget *mainWindow)
{
    const QString className = QString::fromLatin1(row.className);
    Q_UNUSED(className);
    Q_UNUSED(mainWindow);
    return nullptr;
}

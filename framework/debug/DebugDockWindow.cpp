/*
 * Chooses a debugger view's default dock site by looking up its name and class name in the dock
 * window table.
 */
#include "debug/DebugDockWindow.h"

#include "shell/DockWindowTable.h"

DebugDockWindow::DebugDockWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                                 const char *objectName, const QString &className)
    : AtriumDockWindow(caption, icon, name, parent, objectName)
    , m_className(className)
{
}

QString DebugDockWindow::defaultDockSite(const QString &perspective) const
{
    const DockWindowPlace place = DockWindowTable::placeOf(name(), m_className);
    // The special site applies in just the one perspective the row names; a row without one uses
    // its ordinary site.
    if (place.perspective && perspective == QLatin1String(place.perspective))
        return QString::fromLatin1(place.specialSite);
    return QString::fromLatin1(place.site);
}

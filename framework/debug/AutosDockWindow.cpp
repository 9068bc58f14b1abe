/*
 * Nests a two-column tree inside an autos widget, which the dock's own layout holds, and empties
 * that tree on request.
 */
#include "debug/AutosDockWindow.h"

#include "widgets/DisplayWindow.h"

#include <QBoxLayout>
#include <QTreeWidget>

AutosDockWindow::AutosDockWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                                 const char *objectName, const QString &className)
    : DebugDockWindow(caption, icon, name, parent, objectName, className)
{
    m_autos = new AutosWindow(this, "AutosView");
    auto *layout = new QVBoxLayout(m_autos);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTreeWidget(m_autos);
    m_view->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    layout->addWidget(m_view);
    boxLayout()->addWidget(m_autos, 100);
    // Focus given to the dock passes on to the tree.
    setFocusProxy(m_view);
}

void AutosDockWindow::reset()
{
    // Removes the rows only; the header labels from the constructor stay.
    m_view->clear();
}

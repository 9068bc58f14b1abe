/*
 * Sets up a dock window around a two-column thread list and empties that list on request.
 */
#include "debug/ThreadsWindow.h"

#include <QBoxLayout>
#include <QTreeWidget>

ThreadsWindow::ThreadsWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                             const char *objectName, const QString &className)
    : DebugDockWindow(caption, icon, name, parent, objectName, className)
{
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ThreadList"));
    m_list->setHeaderLabels({QStringLiteral("Thread"), QStringLiteral("Location")});
    m_list->setRootIsDecorated(false);
    // The stretch factor lets the list take the spare space in the layout.
    boxLayout()->addWidget(m_list, 100);
    // Focus given to the dock window goes on to the list.
    setFocusProxy(m_list);
}

void ThreadsWindow::resetThreadViews()
{
    // Removes the rows but keeps the column headers.
    m_list->clear();
}

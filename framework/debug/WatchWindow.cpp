/*
 * Keeps the list of watches and shows it in a two-column tree. m_watches holds the data, and
 * updateView rebuilds the rows from it after each change, so code that alters the list must call
 * it. Editor changes move or drop the watches of the file concerned.
 */
#include "debug/WatchWindow.h"

#include <QBoxLayout>
#include <QTreeWidget>

WatchWindow::WatchWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                         const char *objectName, const QString &className)
    : DebugDockWindow(caption, icon, name, parent, objectName, className)
{
    m_view = new QTreeWidget(this);
    m_view->setObjectName(QStringLiteral("WatchView"));
    m_view->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_view->setRootIsDecorated(false);
    boxLayout()->addWidget(m_view, 100);
    setFocusProxy(m_view);
}

void WatchWindow::addWatch(const QString &expression, const Path &file, int line)
{
    m_watches.append({expression, file, line});
    updateView();
}

void WatchWindow::deleteAllWatches()
{
    m_watches.clear();
    updateView();
}

void WatchWindow::editorLinesChanged(const Path &file, int line, int delta)
{
    const int removed = delta > 0 ? 0 : -delta;
    bool changed = false;
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        // Watches above the change stay where they are, as do those without a line, whose -1 lies
        // below any real line number.
        if (!(it->contextFile == file) || it->contextLine < line) {
            ++it;
            continue;
        }
        changed = true;
        if (delta > 0) {
            it->contextLine += delta;
        } else if (it->contextLine < line + removed) {
            it = m_watches.erase(it);
            continue;
        } else {
            it->contextLine -= removed;
        }
        ++it;
    }
    if (changed)
        updateView();
}

void WatchWindow::updateView()
{
    // Destroys the old row items, so pointers to them do not survive an update. The value column
    // starts out empty.
    m_view->clear();
    for (const Watch &watch : m_watches)
        m_view->addTopLevelItem(new QTreeWidgetItem(QStringList{watch.expression, QString()}));
}

#include "navigation/WaypointsWindow.h"

#include "navigation/Bookmark.h"
#include "navigation/HistoryManager.h"
#include "shell/DockWindowTable.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QListWidget>

WaypointsWindow::WaypointsWindow(const QString &caption, const QString &name, QWidget *parent,
                                 const char *objectName, HistoryManager *store)
    : AtriumDockWindow(caption, QIcon(), name, parent, objectName)
    , m_store(store)
    , m_list(new QListWidget(this))
{
    m_list->setObjectName(QStringLiteral("waypoints-list"));
    boxLayout()->addWidget(m_list, 100);
    setFocusProxy(m_list);
    if (m_store)
        connect(m_store, &HistoryManager::changed, this, &WaypointsWindow::refresh);
    refresh();
}

HistoryManager *WaypointsWindow::store() const
{
    return m_store;
}

QString WaypointsWindow::defaultDockSite(const QString &perspective) const
{
    const DockWindowPlace place = DockWindowTable::placeOf(name(), QStringLiteral("HistoryWindow"));
    if (place.perspective && perspective == QLatin1String(place.perspective))
        return QString::fromLatin1(place.specialSite);
    return QString::fromLatin1(place.site);
}

void WaypointsWindow::noteFocusPosition(const Bookmark &position)
{
    if (!m_store || !m_store->isRecording() || position.path().isEmpty())
        return;
    const QList<Bookmark> &entries = m_store->entries();
    if (!entries.isEmpty() && entries.first().path() == position.path() && entries.first().line() == position.line())
        return;
    m_store->add(position);
}

void WaypointsWindow::refresh()
{
    m_list->clear();
    if (!m_store || m_store->isEmpty()) {
        m_list->addItem(tr("No waypoints"));
        m_list->item(0)->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const Bookmark &entry : m_store->entries())
        m_list->addItem(QStringLiteral("%1 : %2  %3")
                            .arg(QFileInfo(entry.path()).fileName())
                            .arg(entry.line())
                            .arg(entry.displayName()));
}

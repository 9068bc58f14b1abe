/*
 * Records the places where editors had the focus in a history store and lets the user step through
 * them. The store is ordered newest first, so the previous waypoint is one index up and the next
 * one is one index down. m_current is a copy of the waypoint the user stands on and is looked up
 * in the store again whenever its index is needed. The store's changed signal rebuilds the visible
 * list.
 */
#include "navigation/WaypointsWindow.h"

#include "navigation/Bookmark.h"
#include "navigation/HistoryManager.h"
#include "shell/DockWindowTable.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QListWidget>

#include <algorithm>

// The store may be null, which leaves a window showing just the placeholder row. The list must
// exist before refresh fills it.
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
    // The special site counts only when the table names a perspective and it is the one asked for.
    if (place.perspective && perspective == QLatin1String(place.perspective))
        return QString::fromLatin1(place.specialSite);
    return QString::fromLatin1(place.site);
}

void WaypointsWindow::noteFocusPosition(const Bookmark &position)
{
    if (!m_store || !m_store->isRecording() || position.path().isEmpty())
        return;
    const QList<Bookmark> &entries = m_store->entries();
    // Column and title are not compared. Taking the store's own entry also takes its pinned flag,
    // which currentIndex needs for a match.
    if (!entries.isEmpty() && entries.first().path() == position.path() && entries.first().line() == position.line()) {
        m_current = entries.first();
        return;
    }
    // Standing on a waypoint gone back to records nothing new.
    const int current = currentIndex();
    if (current >= 0 && m_current.path() == position.path() && m_current.line() == position.line())
        return;
    if (current >= 0 && m_current.isPinned()) {
        // Back on an earlier snap point, a move in its file takes the snap point along.
        if (current > 0 && m_current.path() == position.path()) {
            // A changed copy of the entry keeps its pinned flag and other fields. m_current must
            // get the same line, or currentIndex would no longer find it.
            Bookmark moved = entries.at(current);
            moved.setLine(position.line());
            moved.setDisplayName(position.displayName());
            m_store->replace(current, moved);
            m_current = moved;
            return;
        }
        // Another file: the newer waypoints go, unless the next one is in that file.
        const Bookmark next = nextWaypoint();
        // With the snap point at index 2 and index 1 in another file, entries 0 and 1 go and the
        // snap point is the newest again. At index 0 there is no next waypoint and nothing is
        // dropped.
        if (!next.path().isEmpty() && next.path() != position.path())
            m_store->removeNewest(current);
        m_store->insert(position);
        m_current = position;
        return;
    }
    // A snap point keeps its line: a move in its file is a waypoint of its own.
    const auto known = std::find_if(entries.begin(), entries.end(),
                                    [&position](const Bookmark &entry) { return entry.path() == position.path(); });
    // A plain add would move the pinned entry to the front and give it the new line, so the
    // position is inserted beside it.
    if (known != entries.end() && known->isPinned())
        m_store->insert(position);
    else
        m_store->add(position);
    // Read back from the store, because add may have merged the position into an entry already
    // listed.
    if (!m_store->isEmpty())
        m_current = m_store->entries().first();
}

int WaypointsWindow::currentIndex() const
{
    if (!m_store || m_current.path().isEmpty())
        return -1;
    const QList<Bookmark> &entries = m_store->entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Bookmark &entry = entries.at(i);
        // The pinned flag is compared too, since a snap point and an ordinary waypoint can share a
        // path and line.
        if (entry.path() == m_current.path() && entry.line() == m_current.line()
            && entry.isPinned() == m_current.isPinned())
            return int(i);
    }
    return -1;
}

void WaypointsWindow::setCurrentWaypoint(const Bookmark &waypoint)
{
    // Kept even when the store has no such entry; the selected row then stays as it is.
    m_current = waypoint;
    const int index = currentIndex();
    if (index >= 0 && index < m_list->count())
        m_list->setCurrentRow(index);
}

Bookmark WaypointsWindow::previousWaypoint() const
{
    const int index = currentIndex();
    // An index of -1 also covers a null store, so the store is used only after this check.
    if (index < 0 || index + 1 >= m_store->entries().size())
        return Bookmark();
    return m_store->entries().at(index + 1);
}

Bookmark WaypointsWindow::nextWaypoint() const
{
    const int index = currentIndex();
    if (index <= 0)
        return Bookmark();
    return m_store->entries().at(index - 1);
}

void WaypointsWindow::snapPoint(const Bookmark &position)
{
    if (!m_store || position.path().isEmpty())
        return;
    // At index 2 the entries 0 to 2 go; when the current waypoint is not in the store, the count
    // is 0 and nothing is dropped.
    m_store->removeNewest(currentIndex() + 1);
    Bookmark pinned = position;
    pinned.setPinned(true);
    m_store->insert(pinned);
    setCurrentWaypoint(pinned);
}

void WaypointsWindow::refresh()
{
    m_list->clear();
    if (!m_store || m_store->isEmpty()) {
        m_list->addItem(tr("No waypoints"));
        // Without flags the placeholder cannot be selected like a waypoint.
        m_list->item(0)->setFlags(Qt::NoItemFlags);
        return;
    }
    // Rows follow the store's order, so a store index is also a row number; setCurrentWaypoint
    // relies on this.
    for (const Bookmark &entry : m_store->entries())
        m_list->addItem(QStringLiteral("%1 : %2  %3")
                            .arg(QFileInfo(entry.path()).fileName())
                            .arg(entry.line())
                            .arg(entry.displayName()));
}

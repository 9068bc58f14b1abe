#pragma once

#include "shell/AtriumDockWindow.h"

#include "navigation/Bookmark.h"

#include <QPointer>

class HistoryManager;
class QListWidget;

// The navigation waypoints: the places where the user worked in code editors, newest first,
// kept in the main window's in-memory waypoints store.
class WaypointsWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    WaypointsWindow(const QString &caption, const QString &name, QWidget *parent, const char *objectName,
                    HistoryManager *store);

    HistoryManager *store() const;
    QString defaultDockSite(const QString &perspective) const override;

public slots:
    // Records an editor's position unless the store is not recording, the position has no
    // file, or it is the newest waypoint already.
    void noteFocusPosition(const Bookmark &position);
    void refresh();
    // Where the user stands in the list: the position recorded last, or the waypoint gone to.
    Bookmark currentWaypoint() const { return m_current; }
    void setCurrentWaypoint(const Bookmark &waypoint);
    // The waypoint recorded before (after) the current one; an empty path when there is none.
    Bookmark previousWaypoint() const;
    Bookmark nextWaypoint() const;
    // A pinned waypoint at the position, after dropping the current waypoint and every newer one.
    void snapPoint(const Bookmark &position);

private:
    // The current waypoint's place in the store (newest first), -1 when it is not there.
    int currentIndex() const;

    QPointer<HistoryManager> m_store;
    Bookmark m_current;
    QListWidget *m_list = nullptr;
};

#pragma once

#include "shell/AtriumDockWindow.h"

#include <QPointer>

class Bookmark;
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

private:
    QPointer<HistoryManager> m_store;
    QListWidget *m_list = nullptr;
};

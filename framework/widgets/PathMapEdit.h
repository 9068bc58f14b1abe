#pragma once

#include "base/Path.h"
#include "widgets/AtriumListView.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

// The debugger's source-file map: debug file names to the local files chosen for them (an
// empty path for a file not found and no longer searched for), and directory mappings as
// pairs of path-component lists.
struct SourceFileMapData
{
    QMap<Path, Path> fileMap;
    QList<QPair<QStringList, QStringList>> directoryMappings;
};

// Shows and deletes the entries of a copy of the source-file map, in insertion order.
class PathMapEdit : public AtriumListView
{
    Q_OBJECT

public:
    PathMapEdit(QWidget *parent, const SourceFileMapData &data);

    const SourceFileMapData &mapData() const { return m_data; }

signals:
    // The context menu is about to run; tests choose from it here.
    void menuShown(QWidget *menu);

public slots:
    void update();
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column);
    void deleteCurrentMapping();
    void deleteAllMappings();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    SourceFileMapData m_data;
};

#pragma once

#include "base/Path.h"
#include "debug/DebugDockWindow.h"

#include <QList>
#include <QString>

class QTreeWidget;

// One of the four watch dock windows: expressions the user watches, each with the source line
// it was added from, which it follows as lines are inserted and removed.
class WatchWindow : public DebugDockWindow
{
    Q_OBJECT

public:
    struct Watch {
        QString expression;
        Path contextFile;
        // From 1; -1 when the watch has no line.
        int contextLine = -1;
    };

    WatchWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                const char *objectName, const QString &className = QStringLiteral("WatchWindow"));

    void addWatch(const QString &expression, const Path &file, int line);
    const QList<Watch> &watches() const { return m_watches; }
    QTreeWidget *view() const { return m_view; }

public slots:
    void deleteAllWatches();
    // Lines inserted (delta > 0) or removed (-delta lines) at the line of the file.
    void editorLinesChanged(const Path &file, int line, int delta);

private:
    void updateView();

    QList<Watch> m_watches;
    QTreeWidget *m_view = nullptr;
};

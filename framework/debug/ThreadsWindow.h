#pragma once

#include "debug/DebugDockWindow.h"

class QTreeWidget;

// The threads dock window: the target's threads, one row each.
class ThreadsWindow : public DebugDockWindow
{
    Q_OBJECT

public:
    ThreadsWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                  const char *objectName, const QString &className = QStringLiteral("ThreadsWindow"));

    QTreeWidget *threadList() const { return m_list; }

public slots:
    // Empties the thread list when debugging ends.
    void resetThreadViews();

private:
    QTreeWidget *m_list = nullptr;
};

#pragma once

#include "debug/DebugDockWindow.h"

class AutosWindow;
class QTreeWidget;

// The autos dock window: the variables of the lines around the execution point, shown by the
// widget library's autos view.
class AutosDockWindow : public DebugDockWindow
{
    Q_OBJECT

public:
    AutosDockWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                    const char *objectName, const QString &className = QStringLiteral("AutosWindow"));

    AutosWindow *autos() const { return m_autos; }
    // Two columns: name and value.
    QTreeWidget *view() const { return m_view; }

public slots:
    // Clears the view when debugging stops.
    void reset();

private:
    AutosWindow *m_autos = nullptr;
    QTreeWidget *m_view = nullptr;
};

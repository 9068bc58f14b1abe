#pragma once

#include <QToolBar>

class QMainWindow;

// A dockable tool bar of a main window, with the docking options the library sets.
class Q3ToolBar : public QToolBar
{
    Q_OBJECT

public:
    enum CloseMode { Never = 0, Docked = 1, Undocked = 2, Always = 3 };

    Q3ToolBar(QMainWindow *mainWindow, const char *name);
    Q3ToolBar(const QString &label, QMainWindow *mainWindow, QWidget *parent, bool newLine,
              const char *name, Qt::WindowFlags flags);

    QMainWindow *mainWindow() const { return m_mainWindow; }
    void setCloseMode(int mode) { m_closeMode = mode; }
    int closeMode() const { return m_closeMode; }
    // Qt 6 has no minimized dock area; the flag is kept for callers that read it.
    void setDockMinimizedEnabled(bool enabled) { m_dockMinimized = enabled; }
    bool isDockMinimizedEnabled() const { return m_dockMinimized; }
    void setLayoutMargin(int margin);
    void setLayoutSpacing(int spacing);

private:
    QMainWindow *m_mainWindow = nullptr;
    int m_closeMode = Never;
    bool m_dockMinimized = true;
};

#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class AtriumDockWindow;
class EnvironmentPropertyValue;
class QWidget;

// What the IDE remembers of each perspective for a dock window: the object name of the group
// that hosts it and its state there (0 Hide, 1 Show, 2 Active). Settings are made on first
// request and written as the user rearranges windows.
EnvironmentPropertyValue *dockSiteHostSetting(const QString &perspective, AtriumDockWindow *window);
EnvironmentPropertyValue *dockStateSetting(const QString &perspective, AtriumDockWindow *window);

// Set while groups restore a perspective: the groups then write no dock-window settings.
bool isRestoringPerspective();
void setRestoringPerspective(bool restoring);

// Every dock window below the main window, taken once at start-up after all exist. Restoring
// and the use tests rely on it; before it is taken they do nothing.
bool hasDockWindowList();
QList<AtriumDockWindow *> dockWindowList();
void setDockWindowList(const QList<AtriumDockWindow *> &windows);
void clearDockWindowList();

// The main window's perspective switch around making the new perspective current: first the
// splitter sizes of the old one are saved; then every group restores the new one, the tool
// bars and splitters follow it, and so do the HUDs.
void saveSplitterSizes(QWidget *mainWindow, const QString &perspective);
void restoreWorkspaceLayout(QWidget *mainWindow, const QString &perspective);

// Moves every dock window below the top-level widget into its default group of the
// perspective, in its default state, and writes those defaults as the perspective's layout.
void resetDockLayout(QWidget *mainWindow, const QString &perspective);

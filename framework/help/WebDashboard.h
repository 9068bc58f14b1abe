#pragma once

#include "help/AtriumWebViewDockWindow.h"

// The start page: the installation's dashboard page in a dock window titled "Dashboard".
// Every link of the page goes to the main window's routing.
class WebDashboard : public AtriumWebViewDockWindow
{
    Q_OBJECT

public:
    WebDashboard(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                 const char *objectName);

    // "file:///" + the installation directory + "/html/vx_dashboard.htm".
    static QString startPageUrl();
    void loadStartPage();

public slots:
    // The page builds its own sections; these keep the main window's calls harmless.
    void populatePackages();
    void populateSoftwareUpdates();
    void populateTasks();
    void urlLinkClicked(const QString &link);
};

// Loads the start page of the main window's dashboard, if it has one.
void loadDashboardStartPage(QWidget *mainWindow);

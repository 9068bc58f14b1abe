/*
 * Shows the installation's dashboard page in a dock window and hands its link clicks to the main
 * window. Links are delegated by the view, so a click arrives in urlLinkClicked instead of
 * changing the page. The page is not loaded by the constructor but by loadStartPage.
 */
#include "help/WebDashboard.h"

#include "base/Directories.h"
#include "help/AtriumWebView.h"
#include "shell/AtriumWindow.h"

#include <QUrl>

WebDashboard::WebDashboard(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                           const char *objectName)
    : AtriumWebViewDockWindow(caption,
                              QStringLiteral("dock-site: edit-left; properties-dock-visibility: visible; "
                                             "dock-visibility: front"),
                              icon, name, parent, objectName)
{
    // Keeps the caption as the window title when a page with its own title is loaded.
    setFollowPageTitle(false);
    view()->setDelegateLinks(true);
    connect(view(), &AtriumWebView::linkClicked, this, &WebDashboard::urlLinkClicked);
}

QString WebDashboard::startPageUrl()
{
    return QStringLiteral("file:///") + installationDirectory() + QStringLiteral("/html/vx_dashboard.htm");
}

void WebDashboard::loadStartPage()
{
    setUrl(QUrl::fromLocalFile(installationDirectory() + QStringLiteral("/html/vx_dashboard.htm")));
}

void WebDashboard::populatePackages()
{
}

void WebDashboard::populateSoftwareUpdates()
{
}

void WebDashboard::populateTasks()
{
}

void WebDashboard::urlLinkClicked(const QString &link)
{
    QString text = link;
    if (text.startsWith(QLatin1String("file:///")))
        text.remove(0, 8);
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->linkClicked(text);
}

void loadDashboardStartPage(QWidget *mainWindow)
{
    if (!mainWindow)
        return;
    if (auto *dashboard = mainWindow->findChild<WebDashboard *>())
        dashboard->loadStartPage();
}

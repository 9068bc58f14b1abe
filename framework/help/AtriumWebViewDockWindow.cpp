/*
 * Hosts one web view in a dock window and lets the page's title become the caption. setUrl loads
 * through the view, whose titleChanged signal reaches pageTitleChanged; the style is parsed once,
 * at construction, and consulted whenever a dock site is asked for.
 */
#include "help/AtriumWebViewDockWindow.h"

#include "help/AtriumWebView.h"

#include <QBoxLayout>

AtriumWebViewDockWindow::AtriumWebViewDockWindow(const QString &caption, const QString &style, const QIcon &icon,
                                                 const QString &name, QWidget *parent, const char *objectName)
    : AtriumDockWindow(caption, icon, name, parent, objectName)
    , m_style(parseWebViewStyle(style))
{
    m_view = new AtriumWebView(this);
    boxLayout()->addWidget(m_view);
    setFocusProxy(m_view);
    connect(m_view, &AtriumWebView::titleChanged, this, &AtriumWebViewDockWindow::pageTitleChanged);
}

void AtriumWebViewDockWindow::setUrl(const QUrl &url)
{
    m_view->load(url);
}

QString AtriumWebViewDockWindow::defaultDockSite(const QString &perspective) const
{
    return webViewDockSite(m_style, perspective);
}

void AtriumWebViewDockWindow::pageTitleChanged(const QString &title)
{
    // A page without a title leaves the former caption standing.
    if (m_followTitle && !title.isEmpty())
        setWindowTitle(title);
}

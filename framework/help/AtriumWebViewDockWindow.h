#pragma once

#include "help/WebViewStyle.h"
#include "shell/AtriumDockWindow.h"

class AtriumWebView;
class QUrl;

// A dock window that shows one HTML page; its place in each perspective comes from a style
// text ("dock-site: edit-left; dock-visibility: front").
class AtriumWebViewDockWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    AtriumWebViewDockWindow(const QString &caption, const QString &style, const QIcon &icon, const QString &name,
                            QWidget *parent, const char *objectName);

    AtriumWebView *view() const { return m_view; }
    const WebViewStyle &style() const { return m_style; }
    void setFollowPageTitle(bool on) { m_followTitle = on; }
    void setUrl(const QUrl &url);
    QString defaultDockSite(const QString &perspective) const override;

public slots:
    void pageTitleChanged(const QString &title);

private:
    AtriumWebView *m_view = nullptr;
    WebViewStyle m_style;
    bool m_followTitle = true;
};

#pragma once

#include <QTextBrowser>
#include <QUrl>

// The view of the IDE's HTML pages. It shows local files (the installation's pages) and text
// that the IDE makes; there is no network behind it, so remote addresses are refused with a
// note in the view. Views that route their links elsewhere delegate them: a click then only
// emits linkClicked.
class AtriumWebView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit AtriumWebView(QWidget *parent = nullptr);

    // Loads the page of a file URL (or plain path); false and a page saying so when it
    // cannot be shown.
    bool load(const QUrl &url);
    // Shows made text; relative links and images resolve against the base.
    void setPageHtml(const QString &html, const QUrl &base);
    QUrl url() const { return m_url; }
    QString title() const { return documentTitle(); }

    void setDelegateLinks(bool on) { m_delegateLinks = on; }
    bool delegatesLinks() const { return m_delegateLinks; }

    // The view's size at zoom 1; the text size setting multiplies it.
    double baseZoomFactor() const { return m_baseZoom; }
    double zoomFactor() const { return m_zoom; }
    void setZoomFactor(double factor);

    // The text shown for a page that cannot be shown, for messages and tests alike.
    static QString missingPageText(const QString &location);

signals:
    void linkClicked(const QString &link);
    void linkHovered(const QString &link);
    void titleChanged(const QString &title);
    void contextMenuRequested(const QPoint &globalPos);
    void message(const QString &text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void followLink(const QUrl &link);
    void showMissing(const QString &location);

    QUrl m_url;
    bool m_delegateLinks = false;
    double m_baseZoom = 1.0;
    double m_zoom = 1.0;
    qreal m_basePointSize = 0;
};

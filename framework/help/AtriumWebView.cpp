/*
 * Shows local pages and made text in a text browser whose own link handling is switched off.
 * Clicks go through followLink, which hands the address to listeners when links are delegated and
 * otherwise loads a local file, scrolls within the page, passes an https address to the desktop or
 * shows a note. load and setPageHtml record the address in m_url and set the base that relative
 * links later resolve against. Both compare the title before and after, so titleChanged is emitted
 * only on a difference.
 */
#include "help/AtriumWebView.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>

AtriumWebView::AtriumWebView(QWidget *parent)
    : QTextBrowser(parent)
{
    // Links are followed here, not by the browser's own resolver, so that no page is ever
    // fetched from outside the installation.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &AtriumWebView::followLink);
    // Qt also emits highlighted with an empty URL when the pointer leaves a link; listeners then
    // get an empty string and can clear their display.
    connect(this, qOverload<const QUrl &>(&QTextBrowser::highlighted), this, [this](const QUrl &link) {
        emit linkHovered(link.isLocalFile() ? link.toLocalFile() : link.toString());
    });
    // 96 dots per inch counts as zoom 1, so a screen of 120 gives 1.25.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_baseZoom = screen->logicalDotsPerInchX() / 96.0;
    // Read before setZoomFactor changes the font. A font sized in pixels reports -1 here, and
    // zooming then only records the factor.
    m_basePointSize = font().pointSizeF();
    setZoomFactor(m_baseZoom);
}

QString AtriumWebView::missingPageText(const QString &location)
{
    return QStringLiteral("The page %1 cannot be shown.").arg(location);
}

bool AtriumWebView::load(const QUrl &url)
{
    const QString title = documentTitle();
    m_url = url;
    // An address with another scheme leaves the path empty, so it ends in the note with its whole
    // URL.
    const QString path = url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? url.path() : QString());
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool shown = false;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            document()->setBaseUrl(QUrl::fromLocalFile(path));
            if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
                setHtml(QString::fromUtf8(data));
            else
                setPlainText(QString::fromUtf8(data));
            shown = true;
            // Anchors exist only once the document is filled, so the scrolling comes last.
            if (!url.fragment().isEmpty())
                scrollToAnchor(url.fragment());
        }
    }
    if (!shown)
        showMissing(path.isEmpty() ? url.toString() : path);
    if (documentTitle() != title)
        emit titleChanged(documentTitle());
    return shown;
}

void AtriumWebView::setPageHtml(const QString &html, const QUrl &base)
{
    const QString title = documentTitle();
    m_url = base;
    document()->setBaseUrl(base);
    setHtml(html);
    if (documentTitle() != title)
        emit titleChanged(documentTitle());
}

void AtriumWebView::showMissing(const QString &location)
{
    const QString text = missingPageText(location);
    setHtml(QStringLiteral("<html><body><p>%1</p></body></html>").arg(text.toHtmlEscaped()));
    emit message(text);
}

void AtriumWebView::setZoomFactor(double factor)
{
    m_zoom = factor;
    if (m_basePointSize <= 0)
        return;
    QFont scaled = font();
    // Scaling starts from the stored base size, so repeated calls do not compound: a base of 10 at
    // 1.5 gives 15 each time.
    scaled.setPointSizeF(m_basePointSize * factor);
    setFont(scaled);
    document()->setDefaultFont(scaled);
}

void AtriumWebView::followLink(const QUrl &link)
{
    // A link of a page resolves against the page's own address.
    const QUrl target = link.isRelative() ? document()->baseUrl().resolved(link) : link;
    if (m_delegateLinks) {
        // toLocalFile drops the fragment, so it is put back: listeners get a plain path such as
        // "/h/a.htm#top".
        emit linkClicked(target.isLocalFile() ? target.toLocalFile()
                                              + (target.hasFragment() ? QLatin1Char('#') + target.fragment() : QString())
                                              : target.toString());
        return;
    }
    if (target.isLocalFile()) {
        // A link to an anchor of the page on show scrolls without reading the file again.
        if (target.toLocalFile() == m_url.toLocalFile() && target.hasFragment()) {
            scrollToAnchor(target.fragment());
            return;
        }
        load(target);
        return;
    }
    // Secure addresses go to the desktop's browser; the view keeps its page.
    if (target.scheme() == QLatin1String("https")) {
        QDesktopServices::openUrl(target);
        return;
    }
    showMissing(target.toString());
}

void AtriumWebView::contextMenuEvent(QContextMenuEvent *event)
{
    // The base class is not called, so its built-in menu does not appear; listeners make their
    // own.
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

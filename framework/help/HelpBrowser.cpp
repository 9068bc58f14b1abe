/*
 * Wraps the help view in a dock window and connects that view to the main window.
 * createHelpBrowser builds the window and forwards the view's signals, so links clicked in the
 * help are handled by the main window.
 */
#include "help/HelpBrowser.h"

#include "help/HelpView.h"
#include "shell/AtriumWindow.h"
#include "widgets/EmbeddedImages.h"

#include <QBoxLayout>

HelpBrowser::HelpBrowser(QWidget *mainWindow)
    : AtriumDockWindow(QStringLiteral("Browser"), embeddedIcon(EmbeddedImage::Window), QStringLiteral("HelpBrowser"),
                       mainWindow, "HelpBrowser")
{
    setWindowIconText(QStringLiteral("Browser"));
    m_view = new HelpView(this);
    boxLayout()->addWidget(m_view);
    setFocusProxy(m_view);
}

QString HelpBrowser::defaultDockSite(const QString &) const
{
    // The perspective is ignored: the browser has the same default site in all of them.
    return QStringLiteral("DockEditLeft");
}

HelpBrowser *createHelpBrowser(AtriumWindow *window)
{
    // The main window is the parent and so owns the browser; callers must not delete it separately
    // while also keeping the returned pointer.
    auto *browser = new HelpBrowser(window);
    HelpView *view = browser->view();
    QObject::connect(view, &HelpView::highlighted, window, &AtriumWindow::linkHighlighted);
    QObject::connect(view, &HelpView::linkClicked, window, qOverload<const QString &>(&AtriumWindow::linkClicked));
    QObject::connect(view, &HelpView::contextMenuRequested, window, &AtriumWindow::webBrowserContextMenuRequested);
    QObject::connect(view, &HelpView::message, window, &AtriumWindow::showStatusMessage);
    return browser;
}

/*
 * Builds and shows the context menu shared by dock windows, and sends links followed in a text
 * browser to the main window instead of loading them.
 */
#include "widgets/DisplayWindow.h"

#include "widgets/AtriumPopupMenu.h"
#include "widgets/IAtriumWindow.h"

#include <QContextMenuEvent>

DisplayWindow::DisplayWindow(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void DisplayWindow::addOwnEntries(QMenu *)
{
}

QMenu *DisplayWindow::buildContextMenu()
{
    auto *menu = new AtriumPopupMenu(this, "display-popup");
    // Runs first, so a subclass's entries stand above the shared ones.
    addOwnEntries(menu);
    menu->addAction(QStringLiteral("&Refresh"), this, &DisplayWindow::refresh);
    if (canSave()) {
        menu->addAction(QStringLiteral("&Save To File"), this, &DisplayWindow::saveToFile);
        menu->addAction(QStringLiteral("&Export To Atrium"), this, &DisplayWindow::exportToAtrium);
    }
    return menu;
}

void DisplayWindow::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(buildContextMenu());
    // The cast holds because buildContextMenu() creates an AtriumPopupMenu; the unique_ptr deletes
    // the menu once exec() returns.
    static_cast<AtriumPopupMenu *>(menu.get())->exec(mapToGlobal(event->pos()), 0);
    event->accept();
}

SimpleTextBrowser::SimpleTextBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(true);
}

void SimpleTextBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType)
{
    // The base version is not called, so the browser keeps its present page; without a main window
    // the link does nothing.
    if (IAtriumWindow *window = atriumWindow())
        window->externalBrowserShowURL(name.toString());
}

// The dock menu: the "ViewMenu" of the definition, brought up over the tool-bar areas.
#include "shell/AtriumWindow.h"

#include "shell/GUIBuilder.h"
#include "widgets/AtriumPopupMenu.h"

#include <QContextMenuEvent>
#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QToolBar>

namespace {

using HiddenKeys = QList<QPair<QPointer<QAction>, QList<QKeySequence>>>;

// The entries are the commands themselves, so their keys are only hidden while the menu runs;
// taking them for good would take them from the whole program.
void hideKeys(QMenu *menu, HiddenKeys &hidden)
{
    for (QAction *entry : menu->actions()) {
        if (QMenu *submenu = entry->menu(); submenu && submenu != menu)
            hideKeys(submenu, hidden);
        if (entry->shortcuts().isEmpty())
            continue;
        hidden.append({entry, entry->shortcuts()});
        entry->setShortcuts(QList<QKeySequence>());
    }
}

void restoreKeys(const HiddenKeys &hidden)
{
    for (const auto &[entry, shortcuts] : hidden)
        if (entry)
            entry->setShortcuts(shortcuts);
}

QAction *firstEntry(QMenu *menu)
{
    for (QAction *entry : menu->actions())
        if (!entry->isSeparator() && entry->isVisible())
            return entry;
    return nullptr;
}

} // namespace

AtriumPopupMenu *AtriumWindow::dockMenu() const
{
    return m_dockMenu;
}

bool AtriumWindow::showDockMenu(const QPoint &globalPos)
{
    if (!m_dockMenu) {
        m_dockMenu = new AtriumPopupMenu(this, "ViewMenu");
        if (GUIBuilder *builder = GUIBuilder::instance())
            builder->buildWidget(m_dockMenu, QStringLiteral("ViewMenu"));
    }
    HiddenKeys hidden;
    hideKeys(m_dockMenu, hidden);
    if (QAction *first = firstEntry(m_dockMenu))
        m_dockMenu->setActiveAction(first);
    execPopupMenu(m_dockMenu, globalPos);
    restoreKeys(hidden);
    return true;
}

void AtriumWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // Requests that the widgets under the pointer left unanswered arrive here too: only those
    // over one of the window's tool bars, or over no widget at all, are the dock areas'.
    QWidget *child = childAt(event->pos());
    while (child && child != this) {
        if (auto *bar = qobject_cast<QToolBar *>(child); bar && bar->parentWidget() == this)
            break;
        child = child->parentWidget();
    }
    if (child == this) {
        event->ignore();
        return;
    }
    event->accept();
    showDockMenu(event->globalPos());
}

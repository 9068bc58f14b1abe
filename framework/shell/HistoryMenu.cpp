/*
 * Fills a popup menu with recent history entries and opens the chosen one in the main window. The
 * menu is rebuilt each time it is about to show, so it follows the manager's current state, and
 * each item carries only its index.
 */
#include "shell/HistoryMenu.h"

#include "navigation/HistoryManager.h"
#include "shell/AtriumWindow.h"
#include "shell/GUIBuilder.h"
#include "widgets/qt3/Q3Action.h"

HistoryMenu::HistoryMenu(HistoryManager *manager, BookmarkSortKey *sortKey, BookmarkPresenter *presenter,
                         QWidget *parent, const char *name, int maximum, Q3Action *manageCommand)
    : AtriumPopupMenu(parent, name)
    , m_manager(manager)
    , m_maximum(maximum)
    , m_manageCommand(manageCommand)
    , m_sortKey(sortKey)
    , m_presenter(presenter)
{
    connect(this, &QMenu::aboutToShow, this, &HistoryMenu::populateMenu);
    // Only menus given a name are registered with the builder.
    if (name)
        GUIBuilder::registerObject(this);
    setSeparatorsCollapsible(false);
}

void HistoryMenu::populateMenu()
{
    clear();
    const QList<Bookmark> entries = m_manager ? m_manager->recentOfKind(-1, m_maximum) : QList<Bookmark>();
    for (int i = 0; i < entries.size(); ++i) {
        const QString text = m_presenter ? m_presenter->text(entries.at(i)) : entries.at(i).displayName();
        QAction *item = addAction(text);
        connect(item, &QAction::triggered, this, [this, i] { selectMenuItem(i); });
    }
    // An empty history shows one disabled line and leaves out the manage command.
    if (entries.isEmpty()) {
        addAction(QStringLiteral("(No History)"))->setEnabled(false);
    } else if (m_manageCommand) {
        addSeparator();
        // The ampersand marking the shortcut is stripped from the title: "&Files" gives "Manage
        // Files ".
        addAction(QStringLiteral("Manage %1 ").arg(title().remove(QLatin1Char('&'))), m_manageCommand.data(),
                  &Q3Action::activated);
    }
}

void HistoryMenu::selectMenuItem(int index)
{
    // Also rejects the -1 that selectMenuAction() passes when the sender is not among this menu's
    // actions.
    if (!m_manager || index < 0 || index >= m_manager->entries().size())
        return;
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->openFile(Path(m_manager->entries().at(index).path()), 0);
}

void HistoryMenu::selectMenuAction()
{
    if (auto *item = qobject_cast<QAction *>(sender()))
        selectMenuItem(actions().indexOf(item));
}

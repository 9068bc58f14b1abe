/*
 * Holds what a popup menu over a history list works with, and hands most of it out through plain
 * getters.
 */
#pragma once

#include "widgets/AtriumPopupMenu.h"

#include <QPointer>

class BookmarkPresenter;
class HistoryManager;
class Q3Action;
struct BookmarkSortKey;

// A popup menu that shows the newest entries of one history list, read afresh each time it opens.
class HistoryMenu : public AtriumPopupMenu
{
    Q_OBJECT

public:
    HistoryMenu(HistoryManager *manager, BookmarkSortKey *sortKey, BookmarkPresenter *presenter, QWidget *parent,
                const char *name, int maximum, Q3Action *manageCommand);

    HistoryManager *manager() const { return m_manager; }
    int maximum() const { return m_maximum; }
    BookmarkSortKey *sortKey() const { return m_sortKey; }
    BookmarkPresenter *presenter() const { return m_presenter; }

public slots:
    void populateMenu();
    void selectMenuItem(int id);
    void selectMenuAction();

private:
    // Turns null when the manager is destroyed, so manager() can return null.
    QPointer<HistoryManager> m_manager;
    int m_maximum = 20;
    QPointer<Q3Action> m_manageCommand;
    // Unlike the guarded pointers above, this one and the presenter stay set when their targets
    // are destroyed, so the targets must outlive every use here.
    BookmarkSortKey *m_sortKey = nullptr;
    BookmarkPresenter *m_presenter = nullptr;
};

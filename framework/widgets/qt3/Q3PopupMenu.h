#pragma once

#include <QMenu>

// A menu whose entries also carry numbers, so that callers can name an entry by its id.
class Q3PopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit Q3PopupMenu(QWidget *parent = nullptr, const char *name = nullptr);

    // Entry ids are given in the order in which actions join the menu; -1 for none.
    int findIdForAction(QAction *action) const;
    QAction *findActionForId(int id) const;
    int insertItem(const QString &text, int id = -1);
    int insertSeparator();
    // Runs the menu at the point with the indexed entry placed there; the chosen id or -1.
    int exec(const QPoint &pos, int indexAtPoint);
    using QMenu::exec;

protected:
    void actionEvent(QActionEvent *event) override;

private:
    int m_nextId = 0;
};

/*
 * Gives each menu entry a number, kept as a property on the action itself. Actions get the next
 * free number in actionEvent() as they join, and the lookups translate between number and action.
 */
#include "widgets/qt3/Q3PopupMenu.h"

#include <QActionEvent>

namespace {
const char *const idProperty = "q3MenuId";
}

Q3PopupMenu::Q3PopupMenu(QWidget *parent, const char *name)
    : QMenu(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

int Q3PopupMenu::findIdForAction(QAction *action) const
{
    // An action of another menu may carry a number too, so membership is checked before the
    // property is read.
    if (!action || !actions().contains(action))
        return -1;
    const QVariant id = action->property(idProperty);
    return id.isValid() ? id.toInt() : -1;
}

QAction *Q3PopupMenu::findActionForId(int id) const
{
    if (id < 0)
        return nullptr;
    for (QAction *action : actions()) {
        const QVariant value = action->property(idProperty);
        if (value.isValid() && value.toInt() == id)
            return action;
    }
    return nullptr;
}

int Q3PopupMenu::insertItem(const QString &text, int id)
{
    QAction *action = addAction(text);
    // The action already has an automatic number from actionEvent() by now, and an explicit one
    // replaces it. In an empty menu, id 5 replaces 0 and the next automatic number is 6.
    if (id >= 0) {
        action->setProperty(idProperty, id);
        m_nextId = std::max(m_nextId, id + 1);
    }
    return findIdForAction(action);
}

int Q3PopupMenu::insertSeparator()
{
    return findIdForAction(addSeparator());
}

int Q3PopupMenu::exec(const QPoint &pos, int indexAtPoint)
{
    const QList<QAction *> entries = actions();
    QAction *atPoint = indexAtPoint >= 0 && indexAtPoint < entries.size() ? entries.at(indexAtPoint) : nullptr;
    // A menu closed without a choice yields a null action and so -1.
    return findIdForAction(QMenu::exec(pos, atPoint));
}

void Q3PopupMenu::actionEvent(QActionEvent *event)
{
    if (event->type() == QEvent::ActionAdded) {
        QAction *action = event->action();
        if (!action->property(idProperty).isValid())
            action->setProperty(idProperty, m_nextId++);
    }
    QMenu::actionEvent(event);
}

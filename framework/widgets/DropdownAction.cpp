/*
 * Keeps one menu attached to the tool buttons that stand for an action. addedTo() records each
 * button, and later changes of menu, enabled state or visibility are passed on to those still
 * alive.
 */
#include "widgets/DropdownAction.h"

#include "widgets/qt3/Q3ToolBar.h"

#include <QMenu>
#include <QToolButton>

DropdownAction::DropdownAction(QObject *parent, const char *name, bool clickOpensMenu, int popupDelay)
    : AtriumAction(parent, name)
    , m_clickOpensMenu(clickOpensMenu)
    , m_popupDelay(popupDelay)
{
}

QList<QToolButton *> DropdownAction::buttons() const
{
    QList<QToolButton *> alive;
    // A QPointer turns null when its button is destroyed, so dead buttons drop out here.
    for (const QPointer<QToolButton> &button : m_buttons)
        if (button)
            alive.append(button.data());
    return alive;
}

void DropdownAction::addedTo(QWidget *actionWidget, QWidget *)
{
    auto *button = qobject_cast<QToolButton *>(actionWidget);
    if (!button)
        return;
    // On a tool bar the button is split, with a separate arrow part for the menu.
    if (qobject_cast<Q3ToolBar *>(button->parentWidget()))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    // Qt 6 has no per-button popup delay; the delay is kept for callers that read it.
    button->setMenu(m_menu);
    m_buttons.append(button);
    if (m_clickOpensMenu)
        connect(button, &QToolButton::clicked, this, &DropdownAction::popupMenu);
}

void DropdownAction::popupMenu()
{
    // One slot serves all the buttons, and sender() tells which was clicked; outside a signal it
    // is null and nothing opens.
    if (auto *button = qobject_cast<QToolButton *>(sender()))
        button->showMenu();
}

void DropdownAction::setMenu(QMenu *menu)
{
    // Stored as well, so that buttons added later get it in addedTo().
    m_menu = menu;
    for (QToolButton *button : buttons())
        button->setMenu(menu);
}

void DropdownAction::setToolTip(const QString &text)
{
    Q3Action::setToolTip(text);
}

void DropdownAction::setStatusTip(const QString &text)
{
    Q3Action::setStatusTip(text);
}

void DropdownAction::setEnabled(bool enabled)
{
    Q3Action::setEnabled(enabled);
    for (QToolButton *button : buttons())
        button->setEnabled(enabled);
}

void DropdownAction::setVisible(bool visible)
{
    Q3Action::setVisible(visible);
    for (QToolButton *button : buttons())
        button->setVisible(visible);
}

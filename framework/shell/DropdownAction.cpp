/*
 * Puts one menu behind an action and keeps the action's tool buttons in step with it. Adding the
 * action to a popup menu inserts the menu as a submenu; for other containers the base class does
 * the work, and addedTo() then gives each new tool button the menu and remembers it. Later changes
 * of menu, enabled state or visibility are passed on to the remembered buttons.
 */
#include "shell/DropdownAction.h"

#include "shell/GUIBuilder.h"
#include "widgets/qt3/Q3PopupMenu.h"
#include "widgets/qt3/Q3ToolBar.h"

#include <QMenu>
#include <QToolButton>

DropdownAction::DropdownAction(const QString &text, const QIcon &icon, const QString &menuText,
                               const QKeySequence &key, QObject *parent, QMenu *menu, const char *name, bool toggle,
                               int popupDelay)
    : AtriumAction(text, icon, menuText, key, parent, name, toggle)
    , m_popupDelay(popupDelay)
    , m_menu(menu)
{
    registerWithBuilder();
}

DropdownAction::DropdownAction(QObject *parent, QMenu *menu, const char *name, bool toggle, bool popupOnClick,
                               int popupDelay)
    : AtriumAction(parent, name, toggle)
    , m_popupOnClick(popupOnClick)
    , m_popupDelay(popupDelay)
    , m_menu(menu)
{
    registerWithBuilder();
}

// Buttons may be destroyed before the action. Their guarded entries then read as null, and the
// cast filters them out.
QList<QToolButton *> DropdownAction::buttons() const
{
    QList<QToolButton *> alive;
    for (const QPointer<QObject> &button : m_buttons)
        if (auto *aliveButton = qobject_cast<QToolButton *>(button.data()))
            alive.append(aliveButton);
    return alive;
}

bool DropdownAction::addTo(QWidget *container)
{
    if (auto *popup = qobject_cast<Q3PopupMenu *>(container)) {
        if (m_menu) {
            // The title is taken from menuText() at the moment of adding. Without a menu nothing
            // is inserted, yet the call still returns true.
            m_menu->setTitle(menuText());
            popup->addMenu(m_menu);
        }
        return true;
    }
    return AtriumAction::addTo(container);
}

void DropdownAction::addedTo(QWidget *actionWidget, QWidget *)
{
    auto *button = qobject_cast<QToolButton *>(actionWidget);
    if (!button)
        return;
    // In a tool bar the button is split, so a click runs the command and the arrow opens the menu.
    // Elsewhere the button's popup mode is left alone.
    if (qobject_cast<Q3ToolBar *>(button->parentWidget()))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    // Qt 6 has no per-button popup delay; the delay is kept for callers that read it.
    button->setMenu(m_menu);
    m_buttons.append(button);
    if (m_popupOnClick)
        connect(button, &QToolButton::clicked, this, &DropdownAction::popupMenu);
}

void DropdownAction::popupMenu()
{
    // Only the button whose click led here opens its menu. Called directly, sender() is null and
    // nothing happens.
    if (auto *button = qobject_cast<QToolButton *>(sender()))
        button->showMenu();
}

void DropdownAction::setMenu(QMenu *menu)
{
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
    AtriumAction::setEnabled(enabled);
    for (QToolButton *button : buttons())
        button->setEnabled(enabled);
}

void DropdownAction::setVisible(bool visible)
{
    Q3Action::setVisible(visible);
    for (QToolButton *button : buttons())
        button->setVisible(visible);
}

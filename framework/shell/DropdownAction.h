/*
 * Declares an action that shares one menu among its tool buttons and submenus. Neither the menu
 * nor the buttons are owned: both are held by guarded pointers.
 */
#pragma once

#include "shell/AtriumAction.h"

#include <QList>
#include <QPointer>

class QMenu;
class QToolButton;

// A command with a menu: a submenu in popup menus, a drop-down on its tool buttons.
class DropdownAction : public AtriumAction
{
    Q_OBJECT

public:
    DropdownAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                   QObject *parent, QMenu *menu, const char *name, bool toggle = false, int popupDelay = 0);
    // Only this constructor can ask for the menu to open on a plain click; the other leaves
    // popupOnClick false.
    DropdownAction(QObject *parent, QMenu *menu, const char *name, bool toggle = false,
                   bool popupOnClick = false, int popupDelay = 0);

    void setMenu(QMenu *menu);
    QMenu *menu() const { return m_menu; }
    int popupDelay() const { return m_popupDelay; }
    bool clickOpensMenu() const { return m_popupOnClick; }
    QList<QToolButton *> buttons() const;

    void setToolTip(const QString &text) override;
    void setStatusTip(const QString &text) override;
    bool addTo(QWidget *container) override;
    void setEnabled(bool enabled) override;
    void setVisible(bool visible) override;

public slots:
    // Works as the target of a button's clicked signal, since it finds the button through
    // sender().
    void popupMenu();

protected:
    void addedTo(QWidget *actionWidget, QWidget *container) override;

private:
    bool m_popupOnClick = false;
    int m_popupDelay = 0;
    // Becomes null by itself if the menu is deleted elsewhere.
    QPointer<QMenu> m_menu;
    // Entries are never removed, so go through buttons(), which skips the dead ones.
    QList<QPointer<QObject>> m_buttons;
};

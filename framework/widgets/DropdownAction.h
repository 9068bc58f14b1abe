/*
 * Declares an action that stores one menu together with a popup delay and a click-opens-menu flag,
 * both of which have getters but no setters. The text and state setters and addedTo() are
 * overridden.
 */
#pragma once

#include "widgets/AtriumAction.h"

#include <QList>
#include <QPointer>

class QMenu;
class QToolButton;

// An action whose tool buttons carry a drop-down menu.
class DropdownAction : public AtriumAction
{
    Q_OBJECT

public:
    explicit DropdownAction(QObject *parent = nullptr, const char *name = nullptr, bool clickOpensMenu = false,
                            int popupDelay = 0);

    void setMenu(QMenu *menu);
    QMenu *menu() const { return m_menu; }
    int popupDelay() const { return m_popupDelay; }
    bool clickOpensMenu() const { return m_clickOpensMenu; }
    QList<QToolButton *> buttons() const;

    void setToolTip(const QString &text) override;
    void setStatusTip(const QString &text) override;
    void setEnabled(bool enabled) override;
    void setVisible(bool visible) override;

public slots:
    void popupMenu();

protected:
    void addedTo(QWidget *actionWidget, QWidget *container) override;

private:
    bool m_clickOpensMenu = false;
    int m_popupDelay = 0;
    QMenu *m_menu = nullptr;
    // QPointer turns null when its button is destroyed, so an entry can be null and needs a check.
    QList<QPointer<QToolButton>> m_buttons;
};

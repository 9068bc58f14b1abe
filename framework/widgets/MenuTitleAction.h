#pragma once

#include "widgets/qt3/QTxSingleWidgetAction.h"

class MenuTitle;
class QMenu;

// The action that puts a title row into a menu; keyboard navigation steps over it.
class MenuTitleAction : public QTx::SingleWidgetAction
{
    Q_OBJECT

public:
    MenuTitleAction(const QString &text, QWidget *parent);

    MenuTitle *title() const { return m_title; }

private:
    MenuTitle *m_title = nullptr;
};

// Adds a title row (not a separator) to the menu; returns its title widget.
MenuTitle *addMenuTitle(QMenu *menu, const QString &text);

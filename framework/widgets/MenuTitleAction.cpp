#include "widgets/MenuTitleAction.h"

#include "widgets/MenuTitle.h"

#include <QMenu>

MenuTitleAction::MenuTitleAction(const QString &text, QWidget *parent)
    : QTx::SingleWidgetAction(new MenuTitle(text, parent))
{
    m_title = static_cast<MenuTitle *>(defaultWidget());
    // Qt 6 draws a separator action as a plain line and hides its widget, so the title row
    // stays an ordinary, disabled entry; the popup menu's arrow keys step over it.
    setEnabled(false);
}

MenuTitle *addMenuTitle(QMenu *menu, const QString &text)
{
    auto *title = new MenuTitle(text, menu);
    auto *action = new QTx::SingleWidgetAction(title);
    menu->addAction(action);
    return title;
}

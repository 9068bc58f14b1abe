#include "widgets/MenuTitleAction.h"

#include "widgets/MenuTitle.h"

#include <QMenu>

MenuTitleAction::MenuTitleAction(const QString &text, QWidget *parent)
    : QTx::SingleWidgetAction(new MenuTitle(text, parent))
{
    m_title = static_cast<MenuTitle *>(defaultWidget());
    setSeparator(true);
}

MenuTitle *addMenuTitle(QMenu *menu, const QString &text)
{
    auto *title = new MenuTitle(text, menu);
    auto *action = new QTx::SingleWidgetAction(title);
    menu->addAction(action);
    return title;
}

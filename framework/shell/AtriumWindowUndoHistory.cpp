// The undo and redo history menus of the two multi-step tool buttons: rebuilt from the active
// code editor each time they open; choosing a row takes back that many steps and one more.
#include "shell/AtriumWindow.h"

#include "editor/CodeEdit.h"
#include "shell/QMyListBox.h"
#include "shell/QUndoWidget.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QMenu>

namespace {

const char *menuName(bool undo)
{
    return undo ? "UndoMenu" : "RedoMenu";
}

} // namespace

void AtriumWindow::connectHistoryMenus()
{
    for (const bool undo : {true, false}) {
        auto *menu = findChild<QMenu *>(QString::fromLatin1(menuName(undo)));
        if (!menu)
            continue;
        connect(menu, &QMenu::aboutToShow, this,
                undo ? &AtriumWindow::undoMenuAboutToShow : &AtriumWindow::redoMenuAboutToShow, Qt::UniqueConnection);
    }
}

QUndoWidget *AtriumWindow::undoHistoryWidget() const
{
    return m_undoHistory;
}

QUndoWidget *AtriumWindow::redoHistoryWidget() const
{
    return m_redoHistory;
}

void AtriumWindow::undoMenuAboutToShow()
{
    fillHistoryMenu(true);
}

void AtriumWindow::redoMenuAboutToShow()
{
    fillHistoryMenu(false);
}

void AtriumWindow::fillHistoryMenu(bool undo)
{
    auto *editor = qobject_cast<CodeEdit *>(activeCodeEdit(true));
    auto *menu = findChild<QMenu *>(QString::fromLatin1(menuName(undo)));
    // Without an editor the menu keeps what it showed last.
    if (!editor || !menu)
        return;
    menu->clear();
    auto *history = new QUndoWidget(undo ? QStringLiteral("Undo") : QStringLiteral("Redo"), menu);
    history->listBox()->addItems(undo ? editor->undoList() : editor->redoList());
    menu->addAction(new QTx::SingleWidgetAction(history, menu));
    connect(history->listBox(), &QMyListBox::selected, this,
            undo ? &AtriumWindow::undoMultiple : &AtriumWindow::redoMultiple);
    (undo ? m_undoHistory : m_redoHistory) = history;
}

void AtriumWindow::undoMultiple(int steps)
{
    stepHistory(steps, true);
}

void AtriumWindow::redoMultiple(int steps)
{
    stepHistory(steps, false);
}

void AtriumWindow::stepHistory(int steps, bool undo)
{
    if (steps < 0 || !activeCodeEdit(true))
        return;
    for (int i = 0; i <= steps; ++i) {
        // Each step acts on the editor active at that moment; none left ends the walk.
        auto *editor = qobject_cast<CodeEdit *>(activeCodeEdit(true));
        if (!editor)
            return;
        if (undo)
            editor->undo();
        else
            editor->redo();
    }
}

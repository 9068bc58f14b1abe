/*
 * Tries the slot on the command context, or on the focus widget without one, then on each parent
 * in turn, stopping at the first object that takes it. The main window's active editor is the last
 * resort.
 */
#include "shell/ProxyAction.h"

#include "editor/InvokeSlotByName.h"
#include "shell/AtriumWindow.h"
#include "shell/CommandContext.h"

#include <QApplication>
#include <QWidget>

ProxyAction::ProxyAction(QObject *parent, const char *slot)
    : QObject(parent)
    , m_slot(QString::fromLatin1(slot ? slot : ""))
{
}

void ProxyAction::activated()
{
    QObject *start = commandContext();
    if (!start)
        start = QApplication::focusWidget();
    for (QObject *object = start; object; object = object->parent())
        if (invokeSlotByName(object, m_slot))
            return;
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        if (QWidget *editor = window->activeEdit(true))
            invokeSlotByName(editor, m_slot);
}

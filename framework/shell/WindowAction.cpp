/*
 * Forwards each slot to the main window together with the stored window, and does nothing while
 * there is no main window.
 */
#include "shell/WindowAction.h"

#include "shell/AtriumWindow.h"

WindowAction::WindowAction(QObject *parent, QWidget *window, const char *name)
    : Q3Action(parent, name)
    , m_window(window)
{
}

void WindowAction::show()
{
    // The window is held by a QPointer, so once destroyed it is passed on as null.
    if (AtriumWindow *main = AtriumWindow::mainWindow())
        main->showWindow(m_window);
}

void WindowAction::focus()
{
    if (AtriumWindow *main = AtriumWindow::mainWindow())
        main->focusWindow(m_window);
}

void WindowAction::hide()
{
    if (AtriumWindow *main = AtriumWindow::mainWindow())
        main->hideWindow(m_window);
}

void WindowAction::toggle()
{
    if (AtriumWindow *main = AtriumWindow::mainWindow())
        main->toggleWindow(m_window);
}

void WindowAction::toggle(bool on)
{
    if (on)
        show();
    else
        hide();
}

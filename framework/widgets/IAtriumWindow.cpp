/*
 * Keeps the pointer to the one registered main window and gives the optional parts of its
 * interface harmless defaults. Queries answer with null, zero, false or an empty list, while the
 * show, hide and toggle defaults act directly on the widget they are given. The pointer is not
 * owned: setAtriumWindow() just replaces it, and the destructor clears it.
 */
#include "widgets/IAtriumWindow.h"

#include <QWidget>

namespace {
IAtriumWindow *g_atriumWindow = nullptr;
}

IAtriumWindow::~IAtriumWindow()
{
    // Only the registered window clears the pointer; destroying another one leaves the
    // registration intact.
    if (g_atriumWindow == this)
        g_atriumWindow = nullptr;
}

QStringList IAtriumWindow::perspectiveNames() const
{
    return {currentPerspective()};
}

void IAtriumWindow::showWindow(QWidget *window, bool focus)
{
    if (!window)
        return;
    window->show();
    if (focus)
        window->setFocus(Qt::OtherFocusReason);
}

void IAtriumWindow::hideWindow(QWidget *window)
{
    if (window)
        window->hide();
}

void IAtriumWindow::toggleWindow(QWidget *window)
{
    // isHidden() tells whether the widget itself was hidden, not whether it is on screen. A window
    // left shown inside a hidden parent is therefore hidden by the toggle, where testing
    // isVisible() would have shown it again.
    if (window)
        window->setVisible(window->isHidden());
}

int IAtriumWindow::ideState() const
{
    return 0;
}

QList<QWidget *> IAtriumWindow::recentWindows() const
{
    return {};
}

QList<QWidget *> IAtriumWindow::editorWindows() const
{
    return {};
}

void IAtriumWindow::openTextFile(const QString &, QWidget *)
{
}

bool IAtriumWindow::hasPropertyEditor(const PropertyClass *) const
{
    return false;
}

PropertyEditor *IAtriumWindow::createPropertyEditor(const PropertyClass *)
{
    return nullptr;
}

IAtriumWindow *atriumWindow()
{
    return g_atriumWindow;
}

void setAtriumWindow(IAtriumWindow *window)
{
    g_atriumWindow = window;
}

AtriumWindowSignals *AtriumWindowSignals::instance()
{
    static AtriumWindowSignals notifier;
    return &notifier;
}

Edit *IAtriumWindow::locateTextEditor(const QString &, int, int)
{
    return nullptr;
}

void IAtriumWindow::openWithExternalEditor(const QString &) {}

QWidget *IAtriumWindow::activeCodeEditor() const
{
    return nullptr;
}

QWidget *IAtriumWindow::mainBuildLog() const
{
    return nullptr;
}

void IAtriumWindow::showOutputPage(const QString &, QWidget *) {}

void IAtriumWindow::noteEditorDestroyed() {}

/*
 * Builds a tool bar that adds itself to its main window, if it has one, and passes margin and
 * spacing on to its layout.
 */
#include "widgets/qt3/Q3ToolBar.h"

#include <QLayout>
#include <QMainWindow>

Q3ToolBar::Q3ToolBar(QMainWindow *mainWindow, const char *name)
    : QToolBar(mainWindow)
    , m_mainWindow(mainWindow)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (mainWindow)
        mainWindow->addToolBar(this);
}

Q3ToolBar::Q3ToolBar(const QString &label, QMainWindow *mainWindow, QWidget *parent, bool newLine,
                     const char *name, Qt::WindowFlags flags)
    : QToolBar(label, parent ? parent : mainWindow)
    , m_mainWindow(mainWindow)
{
    // Adds to the flags the bar already has. Changing window flags can hide a widget, so this
    // comes before the bar is added.
    setWindowFlags(windowFlags() | flags);
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (mainWindow) {
        // The break must come first for the bar to start a new line.
        if (newLine)
            mainWindow->addToolBarBreak();
        mainWindow->addToolBar(this);
    }
}

void Q3ToolBar::setLayoutMargin(int margin)
{
    if (layout())
        layout()->setContentsMargins(margin, margin, margin, margin);
}

void Q3ToolBar::setLayoutSpacing(int spacing)
{
    if (layout())
        layout()->setSpacing(spacing);
}

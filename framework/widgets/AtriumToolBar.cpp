#include "widgets/AtriumToolBar.h"

#include "properties/PropertyValue.h"
#include "widgets/IAtriumWindow.h"

#include <QLayout>
#include <QMainWindow>

namespace {
bool g_suppressVisibilityRecording = false;
}

AtriumToolBar::AtriumToolBar(QMainWindow *mainWindow, const char *name)
    : Q3ToolBar(mainWindow, name)
{
    setUp();
    // Qt 6 draws the handle itself; the tool bar shows the move cursor over it.
    setCursor(Qt::SizeAllCursor);
}

AtriumToolBar::AtriumToolBar(const QString &label, QMainWindow *mainWindow, QWidget *parent, bool newLine,
                             const char *name, Qt::WindowFlags flags)
    : Q3ToolBar(label, mainWindow, parent, newLine, name, flags)
{
    setUp();
}

void AtriumToolBar::setUp()
{
    setCloseMode(Undocked);
    connect(this, &QToolBar::visibilityChanged, this, &AtriumToolBar::toolbarVisibilityChanged);
    setLayoutMargin(1);
    setLayoutSpacing(0);
    setDockMinimizedEnabled(false);
}

void AtriumToolBar::setVisibilityRecord(const QString &perspective, PropertyValue *record)
{
    m_records.insert(perspective, record);
}

void AtriumToolBar::setSuppressVisibilityRecording(bool suppress)
{
    g_suppressVisibilityRecording = suppress;
}

void AtriumToolBar::toolbarVisibilityChanged(bool visible)
{
    if (g_suppressVisibilityRecording)
        return;
    IAtriumWindow *window = atriumWindow();
    if (PropertyValue *record = m_records.value(window ? window->currentPerspective() : QString()))
        record->setValue(visible);
}

QWidget *createToolBarDecoration(QWidget *parent)
{
    auto *decoration = new QWidget(parent);
    if (parent) {
        decoration->setBackgroundRole(parent->backgroundRole());
        decoration->setAutoFillBackground(parent->autoFillBackground());
    }
    decoration->setFixedWidth(3);
    return decoration;
}

/*
 * Hosts a console in a dock window and keeps it ready for typing: a submitted line reaches
 * inputReady, which opens the next prompt at once. The console gets its history from a setting,
 * and the context menu offers those entries again.
 */
#include "shell/DebugImmediateWindow.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "shell/ConsoleWidget.h"
#include "shell/ShellSettings.h"
#include "widgets/AtriumPopupMenu.h"

#include <QBoxLayout>
#include <QContextMenuEvent>

namespace {
const QString historyKey = QStringLiteral("Environment/Debug Immediate Window/Console History");

PropertyValue *historySetting()
{
    return consoleHistorySetting(historyKey);
}
} // namespace

DebugImmediateWindow::DebugImmediateWindow(const QString &caption, const QPixmap &pixmap, const QString &name,
                                           QWidget *parent, const char *objectName, Qt::WindowFlags flags)
    : AtriumDockWindow(caption, pixmap, name, parent, objectName, flags)
{
    m_console = new ConsoleWidget(this, historySetting());
    boxLayout()->addWidget(m_console, 100);
    setFocusProxy(m_console);
    connect(m_console, &ConsoleWidget::inputReady, this, &DebugImmediateWindow::inputReady);
    m_console->startInput(QStringLiteral(">"));
}

QString DebugImmediateWindow::defaultDockSite(const QString &) const
{
    return QStringLiteral("DockBottom");
}

void DebugImmediateWindow::inputReady(const QString &)
{
    // Submitting has closed the console's input, so without this call no further line could be
    // typed.
    m_console->startInput(QStringLiteral(">"));
}

void DebugImmediateWindow::contextMenuEvent(QContextMenuEvent *event)
{
    AtriumPopupMenu menu(this);
    m_console->addContextMenuItems(&menu);
    // addHistoryMenu adds nothing for an empty history, which would leave the separator dangling.
    if (!m_console->isHistoryEmpty()) {
        menu.addSeparator();
        m_console->addHistoryMenu(&menu);
    }
    removeMenuAccelerators(&menu);
    // The menu opens with its first action at the pointer; value(0) yields null instead of failing
    // if there are no actions.
    menu.exec(event->globalPos(), menu.actions().value(0));
    event->accept();
}

/*
 * Runs a line-based console: a finished input line arrives at process(), which passes it to
 * interpret(), prints any error, and opens the next input. Each pass has to end in startInput(),
 * or the user could not type again.
 */
#include "shell/FSConsole.h"

#include "base/HException.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "shell/ShellSettings.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/IAtriumWindow.h"

#include <QContextMenuEvent>

namespace {
const QString historyKey = QStringLiteral("Environment/Forthlet/Console History");

PropertyValue *historySetting()
{
    return consoleHistorySetting(historyKey);
}
} // namespace

FSConsole::FSConsole(QWidget *parent)
    : ConsoleWidget(parent, historySetting(), this)
{
    setNewlineOnEnter(false);
    connect(this, &ConsoleWidget::inputReady, this, &FSConsole::process);
    append(QStringLiteral("Ostrand Forthlet Interpreter v1.0.0\n"));
    append(QStringLiteral("\n"));
    append(QStringLiteral("OK\n"));
    startInput(QString());
}

QStringList FSConsole::complete(const QString &)
{
    return {};
}

void FSConsole::interpret(const QByteArray &)
{
    throw HException("no Forth interpreter in this build");
}

void FSConsole::process(const QString &line)
{
    append(QStringLiteral(" "));
    // Catching the error here lets the code below still offer a new input line.
    try {
        interpret(line.toLatin1());
    } catch (const HException &error) {
        append(error.text() + u'\n');
    }
    QString prompt;
    // While a definition is open the next line starts with ">"; otherwise " OK" closes the output
    // and the prompt is empty.
    if (isCompiling())
        prompt = QStringLiteral(">");
    else
        append(QStringLiteral(" OK"));
    startInput(prompt);
    if (IAtriumWindow *main = atriumWindow())
        main->focusWindow(this);
}

void FSConsole::contextMenuEvent(QContextMenuEvent *event)
{
    AtriumPopupMenu menu(this);
    addContextMenuItems(&menu);
    if (!isHistoryEmpty()) {
        menu.addSeparator();
        addHistoryMenu(&menu);
    }
    // Has to follow the last insertion, so that the history entries are covered too.
    removeMenuAccelerators(&menu);
    // value(0) gives null rather than failing if the menu is empty.
    menu.exec(event->globalPos(), menu.actions().value(0));
    event->accept();
}

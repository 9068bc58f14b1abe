/*
 * Runs a cycle of reading, evaluating and printing: the constructor shows the prompt, inputReady
 * hands a line to process(), and process() appends the outcome and shows the prompt again. The
 * context is made for the first line and kept until deleteContext(), after which the next line
 * starts with a new one. Its running flag links the evaluation to the menu: process() sets it,
 * stop() clears it, and the context's poll() reports it to the running script.
 */
#include "script/JavaScriptConsole.h"

#include "base/HException.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "script/ESAtom.h"
#include "script/ESClass.h"
#include "script/ESException.h"
#include "script/ESFatalError.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"
#include "script/MyESContext2.h"
#include "script/ScriptSystemHost.h"
#include "shell/ShellSettings.h"
#include "widgets/AtriumPopupMenu.h"

#include <QContextMenuEvent>

namespace {
const QString historyKey = QStringLiteral("Environment/JavaScript/Console History");

PropertyValue *historySetting()
{
    return consoleHistorySetting(historyKey);
}
} // namespace

JavaScriptConsole::JavaScriptConsole(QWidget *parent, ScriptSystemHost *host)
    : ConsoleWidget(parent, historySetting())
    , m_host(host)
{
    connect(this, &ConsoleWidget::inputReady, this, &JavaScriptConsole::process);
    startInput(QStringLiteral(">"));
}

JavaScriptConsole::~JavaScriptConsole() = default;

bool JavaScriptConsole::isRunning() const
{
    return m_context && m_context->running;
}

void JavaScriptConsole::deleteContext()
{
    m_context.reset();
}

// Clears only the flag; the evaluation inside process() ends when the context next polls, and
// process() then shows the prompt as usual.
void JavaScriptConsole::stop()
{
    if (m_context)
        m_context->running = false;
}

void JavaScriptConsole::process(const QString &line)
{
    if (!m_context) {
        m_context = std::make_unique<MyESContext2>();
        // The context is initialised before the host sees it, so that the host adds its objects to
        // a context that is already set up.
        initialiseESContext(nullptr, m_context.get());
        if (m_host)
            m_host->registerScriptObjects(m_context.get());
    }
    MyESContext2 *context = m_context.get();
    // This must be set before evaluate(), because poll() answers 0 as long as the flag is false.
    context->running = true;
    try {
        const ESCompletion completion = context->evaluate(QString(), line);
        const ESValue &value = completion.value;
        // A script's uncaught throw comes back as a completion, not as a C++ exception. The catch
        // clauses below take what leaves evaluate() or the conversions to text as a C++ exception.
        if (completion.type == ESCompletion::Throw) {
            // Error objects are printed with their place: message "bad", fileName "a.js" and
            // lineNumber 3 give "bad" and, on the next line, "a.js:3". Other thrown values have no
            // such properties to rely on and are just converted to text.
            if (context->isInstanceOf(context->errorClass->prototypeObject(), value)) {
                ESObject *error = value.object;
                auto read = [&](const char *name) {
                    return error->esClass->get(context, error, ESAtom::intern(QString::fromLatin1(name)));
                };
                const int lineNumber = context->toInt32(read("lineNumber"));
                append(context->toString(read("message")) + u'\n' + context->toString(read("fileName")) + u':'
                       + QString::number(lineNumber) + u'\n');
            } else {
                append(QStringLiteral("Uncaught exception: ") + context->toString(value) + u'\n');
            }
        } else if (!value.isUndefined()) {
            append(context->toString(value) + u'\n');
        }
    } catch (const HException &error) {
        append(error.text() + u'\n');
    } catch (const ESException &) {
        append(QStringLiteral("Uncaught exception\n"));
    } catch (const ESFatalError &error) {
        append(error.message + u'\n');
    }
    // The line's evaluation may have deleted the context (a target connection).
    if (m_context)
        m_context->running = false;
    startInput(QStringLiteral(">"));
}

QMenu *JavaScriptConsole::buildContextMenu()
{
    auto *menu = new AtriumPopupMenu(this);
    addContextMenuItems(menu);
    // The menu can open during an evaluation because poll() processes events. It then offers Stop
    // in place of the history.
    if (isRunning()) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Stop"), this, &JavaScriptConsole::stop);
    } else if (!isHistoryEmpty()) {
        menu->addSeparator();
        addHistoryMenu(menu);
    }
    removeMenuAccelerators(menu);
    return menu;
}

void JavaScriptConsole::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu has the console as its parent, but the unique_ptr deletes it as soon as exec()
    // returns, so menus do not pile up until the console is destroyed.
    const std::unique_ptr<QMenu> menu(buildContextMenu());
    // The first action is placed under the pointer; value(0) gives null for an empty menu, where
    // indexing would fail.
    menu->exec(event->globalPos(), menu->actions().value(0));
    event->accept();
}

/*
 * Runs script source for the IDE in a context that lives as long as the outermost run. Both public
 * run methods go through evaluate, which enters, evaluates the source, turns the completion into a
 * list of strings or an error report for the host, and leaves. enter and leave count the nesting
 * in depth and must be paired: the first enter builds the context and the last leave destroys it.
 * requestStop just sets a flag, which the next outermost run clears.
 */
#include "script/AtriumScriptSystem.h"

#include "base/Directories.h"
#include "base/HException.h"
#include "base/Path.h"
#include "editor/PunctuationProvider.h"
#include "script/ESAtom.h"
#include "script/ESException.h"
#include "script/ESFatalError.h"
#include "script/ESNativeError.h"
#include "script/ESNativeGlobal.h"
#include "script/ESObject.h"
#include "script/MyESContext.h"
#include "script/ScriptSystemHost.h"

ScriptSystemHost::~ScriptSystemHost() = default;

AtriumScriptSystem::AtriumScriptSystem(ScriptSystemHost *host, QObject *parent)
    : ScriptSystem(parent)
    , m_host(host)
{
}

// Defined here because destroying the unique_ptr needs the full MyESContext type, which the header
// only forward-declares.
AtriumScriptSystem::~AtriumScriptSystem() = default;

void AtriumScriptSystem::requestStop()
{
    stopFlag = true;
}

void AtriumScriptSystem::enter(bool processEvents)
{
    const int d = depth++;
    if (d == 0) {
        // Cleared for an outermost run only, so a stop requested while scripts are nested stays in
        // force for the runs around them.
        stopFlag = false;
        context = std::make_unique<MyESContext>(this, processEvents);
        initialiseESContext(nullptr, context.get());
        context->globalClass->addLoadPath(installationDirectory() + QStringLiteral("/bin"));
        if (m_host) {
            m_host->registerScriptObjects(context.get());
            m_host->setScriptRunning(true);
        }
        return;
    }
    // d is the depth before this call: 0 to 3 are accepted, and the fifth nested entry, with d
    // equal to 4, throws. depth is already raised by then, so the caller must still call leave.
    if (d == maximumDepth)
        throw HException("script recursion limit reached");
}

void AtriumScriptSystem::leave()
{
    if (--depth > 0)
        return;
    context.reset();
    if (m_host)
        m_host->setScriptRunning(false);
}

bool AtriumScriptSystem::runScript(const QString &source, bool processEvents, const QString &fileName,
                                   const QString &title)
{
    QStringList discarded;
    return evaluate(source, processEvents, discarded, fileName, title);
}

QStringList AtriumScriptSystem::runScriptForList(const QString &source, bool processEvents, const QString &fileName,
                                                 const QString &title)
{
    QStringList result;
    // An error can strike after some properties were appended, so a failed run gives an empty list
    // and not a partial one.
    if (!evaluate(source, processEvents, result, fileName, title))
        result.clear();
    return result;
}

bool AtriumScriptSystem::evaluate(const QString &source, bool processEvents, QStringList &result,
                                  const QString &fileName, const QString &title)
{
    // Constructed before enter is called, so its destructor also undoes the increment when enter
    // throws at the recursion limit.
    struct Leave
    {
        AtriumScriptSystem *system;
        ~Leave() { system->leave(); }
    } leaveAtEnd{this};
    enter(processEvents);
    ESContext *c = context.get();
    try {
        const ESCompletion completion = c->evaluate(fileName, source);
        const ESValue &value = completion.value;
        if (completion.type == ESCompletion::Normal) {
            // An object gives its named properties as alternating names and values: {a: 1, b: 2}
            // becomes "a", "1", "b", "2". Another value gives one string, and undefined gives
            // none.
            if (value.isObject()) {
                for (const ESProperty &p : value.object->properties) {
                    if (!p.name)
                        continue;
                    result.append(p.name->text);
                    result.append(c->toString(p.value));
                }
            } else if (!value.isUndefined()) {
                result.append(c->toString(value));
            }
            return true;
        }
        if (c->isInstanceOf(c->errorClass->prototypeObject(), value)) {
            ESObject *error = value.object;
            auto read = [&](const char *name) {
                return error->esClass->get(c, error, ESAtom::intern(QString::fromLatin1(name)));
            };
            const int line = c->toInt32(read("lineNumber"));
            const QString file = c->toString(read("fileName"));
            const QString sourceLine = c->toString(read("sourceLine"));
            const QString message = c->toString(read("message"));
            QString body;
            // A missing fileName converts to the text "undefined", so that text means there is no
            // place to go to.
            const bool goTo = file != QLatin1String("undefined") && line > 0;
            if (goTo)
                body += QStringLiteral("At line ") + QString::number(line) + QStringLiteral(" of ") + cleanedPathText(file);
            if (!sourceLine.isEmpty())
                body += QStringLiteral("\n\nSource line in error: ") + sourceLine;
            // Without a location the body starts with the blank line meant to separate the two
            // parts.
            while (body.startsWith(QLatin1Char('\n')))
                body.remove(0, 1);
            const QString heading = title + QStringLiteral(" Script runtime error ")
                                    + PunctuationProvider::instance().dash() + QLatin1Char(' ') + message;
            if (m_host && m_host->showScriptError(heading, body, goTo) && goTo)
                m_host->locate(file, line - 1, message);
            return false;
        }
        if (m_host)
            m_host->showScriptError(QStringLiteral("Script runtime error"),
                                    QStringLiteral("Uncaught exception: ") + c->toString(value), false);
        return false;
    } catch (const ESException &) {
        // The thrown value failed to convert to text while being reported.
        if (m_host)
            m_host->showScriptError(QStringLiteral("Script runtime error"), QStringLiteral("Uncaught exception"), false);
        return false;
    } catch (const ESFatalError &e) {
        if (m_host)
            m_host->showScriptError(QStringLiteral("Script Fatal Error"), e.message, false);
        return false;
    }
}

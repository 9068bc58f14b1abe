/*
 * Runs one set of script arguments in a fresh context: host classes are installed first, then
 * definitions are set as globals, files are loaded in order and the joined script text is
 * evaluated last. Later steps can therefore use what earlier ones defined. Both loading and
 * evaluating hand back a completion, which report() turns into an HException if it carries a
 * thrown value, and that ends the run.
 */
#include "ScriptRunner.h"

#include "TessscriptArgParse.h"
#include "TessscriptTYSysESClass.h"

#include "base/HException.h"
#include "script/BinaryFileESClass.h"
#include "script/ElfFileESClass.h"
#include "script/ESAtom.h"
#include "script/ESCompletion.h"
#include "script/ESContext.h"
#include "script/ESException.h"
#include "script/ESNativeError.h"
#include "script/ESNativeGlobal.h"
#include "script/ESObject.h"
#include "script/WScriptESClass.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

ScriptRunner::ScriptRunner()
    : m_wscript(std::make_unique<WScriptESClass>())
    , m_tysys(std::make_unique<TessscriptTYSysESClass>())
    , m_binaryFile(std::make_unique<BinaryFileESClass>())
    , m_elfFile(std::make_unique<ElfFileESClass>())
{
}

// Defined here because the header only forward-declares the host classes, and unique_ptr needs the
// complete types to delete them.
ScriptRunner::~ScriptRunner()
{
    // The context goes first: its function objects point to the host classes.
    m_context.reset();
}

void ScriptRunner::run(const TessscriptArgParse &arguments)
{
    // Takes ownership of the new context; a second call would replace the one before it.
    m_context.reset(initialiseESContext());
    ESContext *context = m_context.get();
    m_wscript->install(context);
    m_tysys->install(context);
    m_binaryFile->install(context);
    m_elfFile->install(context);
    std::srand(unsigned(std::time(nullptr)));

    for (const QString &definition : arguments.definitions) {
        // Empty parts are dropped and parts after the second ignored: "a=b=c" sets a to "b", "x"
        // sets x to an empty string, and "=v" defines v, also empty.
        const QStringList parts = definition.split(QLatin1Char('='), Qt::SkipEmptyParts);
        const QString name = parts.value(0);
        const QString value = parts.value(1);
        if (arguments.verbose)
            std::printf("defining: %s=%s\n", name.toLocal8Bit().constData(), value.toLocal8Bit().constData());
        context->setProperty(context->globalObject, ESAtom::intern(name), ESValue::fromAtom(ESAtom::intern(value)));
    }
    for (const QString &file : arguments.files) {
        if (arguments.verbose)
            std::printf("loading: %s\n", file.toLocal8Bit().constData());
        ESCompletion completion;
        // False means the file could not be loaded at all; an error raised by its script arrives
        // in the completion instead.
        if (!context->globalClass->load(context, file, completion))
            throw HException(QStringLiteral("cannot load ") + file);
        report(completion);
    }
    // The texts become lines of one program, so a variable set in one is known in the next.
    const QString text = arguments.scriptTexts.join(QLatin1Char('\n'));
    if (!text.isEmpty()) {
        if (arguments.verbose)
            std::printf("executing: %s\n", text.toLocal8Bit().constData());
        report(context->evaluate(QString(), text));
    }
}

// Returns only if nothing was thrown. An instance of the error class is reported by its message
// property alone, other values as "uncaught exception - " and their text. Converting to text can
// run script code, which may throw in turn.
void ScriptRunner::report(const ESCompletion &completion)
{
    if (completion.type != ESCompletion::Throw)
        return;
    ESContext *context = m_context.get();
    const ESValue &thrown = completion.value;
    try {
        if (context->isInstanceOf(context->errorClass->prototypeObject(), thrown)) {
            ESObject *error = thrown.object;
            const ESValue message = error->esClass->get(context, error, ESAtom::intern(QStringLiteral("message")));
            throw HException(context->toString(message));
        }
        throw HException(QStringLiteral("uncaught exception - ") + context->toString(thrown));
    } catch (const ESException &) {
        // The thrown value's own conversion failed: report what is certain.
        throw HException(QStringLiteral("uncaught exception - [object]"));
    }
}

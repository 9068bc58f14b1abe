/*
 * Fills the global object with its constants and functions, and runs script text and files for
 * eval and load. call switches on the ids from the table in initialise and writes the result over
 * arguments[0]. The C++ load reports a script's exception as data in an ESCompletion; only the
 * load that scripts call turns it into an ESException. Slots are read without a look at the
 * argument count, so the caller must supply them up to the declared length.
 */
#include "script/ESNativeGlobal.h"

#include "script/ESAtom.h"
#include "script/ESCompletion.h"
#include "script/ESContext.h"
#include "script/ESException.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESNumberConversion.h"
#include "script/ESObject.h"

#include <QFile>

#include <cmath>
#include <limits>

ESNativeGlobal::ESNativeGlobal()
    : ESClass("global")
{
}

void ESNativeGlobal::initialise(ESContext *context)
{
    ESObject *global = context->globalObject;
    context->defineValue(global, ESAtom::intern(QStringLiteral("NaN")),
                         ESValue::fromNumber(std::numeric_limits<double>::quiet_NaN()));
    context->defineValue(global, ESAtom::intern(QStringLiteral("Infinity")),
                         ESValue::fromNumber(std::numeric_limits<double>::infinity()));
    context->defineValue(global, ESAtom::intern(QStringLiteral("undefined")), ESValue());
    // The last number is the methodId that call switches on, so the table and the cases must
    // change together.
    static const struct { const char *name; int length; int id; } functions[] = {
        {"eval", 1, 1}, {"parseInt", 2, 2}, {"parseFloat", 1, 3}, {"isNaN", 1, 4}, {"isFinite", 1, 5}, {"load", 1, 6},
    };
    for (const auto &f : functions)
        context->defineMethod(global, ESMethodDescriptor(f.name, f.name, f.length, f.id), context->functionPrototype,
                              this);
}

void ESNativeGlobal::addLoadPath(const QString &directory)
{
    loadPaths.append(directory);
}

bool ESNativeGlobal::load(ESContext *context, const QString &fileName, ESCompletion &completion)
{
    // The name as given wins, then the directories are tried in the order they were added.
    // completion is written only when a file was opened, so it means nothing after false.
    if (loadFile(context, fileName, completion))
        return true;
    for (const QString &directory : loadPaths)
        if (loadFile(context, directory + QLatin1Char('/') + fileName, completion))
            return true;
    return false;
}

bool ESNativeGlobal::loadFile(ESContext *context, const QString &path, ESCompletion &completion)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    // Text from the first zero byte on is dropped: a zero at index 4 leaves 4 bytes.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // True says only that the file was opened, even if its script threw; the outcome is in
    // completion.
    completion = context->evaluate(path, QString::fromLatin1(bytes));
    return true;
}

void ESNativeGlobal::call(ESContext *context, ESObject *function, ESObject *, int, ESValue *arguments)
{
    ESValue &result = arguments[0];
    switch (function->methodId) {
    case 1: {
        // Taken out of the slot before result, which is the same slot, is written. A value that is
        // not a string is handed back without being evaluated.
        ESValue x = context->unwrappedPrimitive(arguments[0]);
        if (x.isString()) {
            const ESCompletion completion = context->evaluate(QString(), x.stringText());
            if (completion.type == ESCompletion::Normal)
                result = completion.value;
            else
                result.setUndefined();
        } else {
            result = x;
        }
        return;
    }
    case 2: {
        const QString text = context->toString(arguments[0]);
        // An omitted radix is passed on as 0, the same as an explicit 0.
        const int radix = arguments[1].isUndefined() ? 0 : context->toInt32(arguments[1]);
        result.setNumber(ESNumberConversion::parseInt(text, radix));
        return;
    }
    case 3:
        result.setNumber(ESNumberConversion::parseFloat(context->toString(arguments[0])));
        return;
    case 4:
        result = ESContext::booleanValue(std::isnan(context->toDouble(arguments[0])));
        return;
    case 5:
        result = ESContext::booleanValue(std::isfinite(context->toDouble(arguments[0])));
        return;
    case 6: {
        ESCompletion completion;
        const bool found = load(context, context->toString(arguments[0]), completion);
        // A script that threw was still found, so its exception is passed on in place of true.
        // False is left to mean that no file could be opened.
        if (found && completion.type == ESCompletion::Throw)
            throw ESException(completion.value);
        result = ESContext::booleanValue(found);
        return;
    }
    default:
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeGlobal::construct(ESContext *context, ESObject *, int, const ESValue *)
{
    // No return follows, so this relies on throwError leaving by an exception.
    context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
}

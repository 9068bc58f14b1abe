/*
 * Installs Function in a context and compiles the texts it is called with. call picks the job by
 * the methodId given in initialise and returns its result in arguments[0], so that slot has to
 * exist even when the argument count is 0.
 */
#include "script/ESNativeFunction.h"

#include "script/ESAtom.h"
#include "script/ESCompiler.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

ESNativeFunction::ESNativeFunction()
    : ESClass("Function")
{
}

void ESNativeFunction::initialise(ESContext *context)
{
    ESObject *prototype = context->functionPrototype;
    context->defineConstructor(ESMethodDescriptor("Function", "Function", 1, 0), prototype, this);
    context->defineMethod(prototype, ESMethodDescriptor("toString", "Function.prototype.toString", 0, 1),
                          context->functionPrototype, this);
    context->defineValue(prototype, ESAtom::intern(QStringLiteral("length")), ESValue::fromNumber(1));
}

void ESNativeFunction::call(ESContext *context, ESObject *function, ESObject *, int argumentCount,
                            ESValue *arguments)
{
    switch (function->methodId) {
    case 0: {
        QString parameters;
        // The last argument is the body and those before it are parameter names, joined by commas:
        // ("a", "b", "return a") gives "a,b" and "return a". With one argument the loop does not
        // run and parameters stays empty.
        for (int i = 0; i + 1 < argumentCount; ++i) {
            if (!parameters.isEmpty())
                parameters += QLatin1Char(',');
            parameters += context->toString(arguments[i]);
        }
        const QString body = argumentCount > 0 ? context->toString(arguments[argumentCount - 1])
                                               : QStringLiteral("undefined");
        ESCompiler compiler(context);
        arguments[0].setObject(compiler.compileFunctionConstructor(parameters, body));
        return;
    }
    case 1:
        arguments[0].setAtom(ESAtom::intern(QStringLiteral("<<function>>")));
        return;
    default:
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeFunction::construct(ESContext *context, ESObject *function, int argumentCount,
                                      const ESValue *arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
    // Runs the function as a plain call without a receiver, so that new Function and Function
    // compile alike. result.object is read only after wrapPrimitive has run.
    ESValue result = context->callFunction(function, nullptr, argumentCount, arguments);
    context->wrapPrimitive(result);
    return result.object;
}

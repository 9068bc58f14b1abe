/*
 * Converts values to booleans and wraps them in objects. Calling the constructor function leaves a
 * primitive in arguments[0]; construct runs that same path through callFunction and then boxes the
 * outcome, so the conversion rule lives in one place. The two prototype methods read the primitive
 * kept in the receiver's value.
 */
#include "script/ESNativeBoolean.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

ESNativeBoolean::ESNativeBoolean()
    : ESClass("Boolean")
{
}

void ESNativeBoolean::initialise(ESContext *context)
{
    ESObject *prototype = context->booleanPrototype;
    context->defineConstructor(ESMethodDescriptor("Boolean", "Boolean", 1, 0), prototype, this);
    context->defineMethod(prototype, ESMethodDescriptor("toString", "Boolean.prototype.toString", 0, 1),
                          context->functionPrototype, this);
    context->defineMethod(prototype, ESMethodDescriptor("valueOf", "Boolean.prototype.valueOf", 0, 2),
                          context->functionPrototype, this);
    // Gives the prototype a primitive of its own in the field that toString and valueOf read.
    prototype->value = ESValue::fromBool(false);
    context->defineValue(prototype, ESAtom::intern(QStringLiteral("length")), ESValue::fromNumber(1));
}

void ESNativeBoolean::call(ESContext *context, ESObject *function, ESObject *thisObject, int, ESValue *arguments)
{
    ESValue &result = arguments[0];
    switch (function->methodId) {
    case 0:
        // The argument is converted before the assignment replaces it, as both share slot 0.
        result = ESContext::booleanValue(context->toBoolean(arguments[0]));
        return;
    case 1:
    case 2:
        // Guards both ids, as each goes on to read thisObject->value.
        if (!context->isBooleanObject(ESValue::fromObject(thisObject)))
            context->throwError(context->typeErrorClass,
                                QStringLiteral("Boolean.prototype.toString called on non-Boolean object"));
        if (function->methodId == 1)
            result.setAtom(ESAtom::intern(context->toString(thisObject->value)));
        else
            result = thisObject->value;
        return;
    default:
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeBoolean::construct(ESContext *context, ESObject *function, int argumentCount, const ESValue *arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
    ESValue result = context->callFunction(function, nullptr, argumentCount, arguments);
    // Replaces the primitive with an object in place, so it has to come before result.object is
    // read.
    context->wrapPrimitive(result);
    return result.object;
}

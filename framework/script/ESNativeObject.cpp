/*
 * Installs Object and answers the methods that other objects inherit from Object.prototype. call
 * switches on the methodId, works on thisObject for the prototype methods and leaves the result in
 * arguments[0], which must exist even for methods that take no arguments. construct does not go
 * through call but leaves the choice of object to the context.
 */
#include "script/ESNativeObject.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

ESNativeObject::ESNativeObject()
    : ESClass("Object")
{
}

void ESNativeObject::initialise(ESContext *context)
{
    ESObject *prototype = context->objectPrototype;
    context->defineConstructor(ESMethodDescriptor("Object", "Object", 1, 0), prototype, this);
    // The ids must match the cases in call. 0 belongs to the constructor, and 1 has no case and
    // would throw.
    static const struct { const char *name; const char *qualified; int length; int id; } methods[] = {
        {"toString", "Object.prototype.toString", 0, 2},
        {"toLocaleString", "Object.prototype.toLocaleString", 0, 3},
        {"valueOf", "Object.prototype.valueOf", 0, 4},
        {"hasOwnProperty", "Object.prototype.hasOwnProperty", 1, 5},
        {"isPrototypeOf", "Object.prototype.isPrototypeOf", 1, 6},
        {"propertyIsEnumerable", "Object.prototype.propertyIsEnumerable", 1, 7},
    };
    for (const auto &m : methods)
        context->defineMethod(prototype, ESMethodDescriptor(m.name, m.qualified, m.length, m.id),
                              context->functionPrototype, this);
}

void ESNativeObject::call(ESContext *context, ESObject *function, ESObject *thisObject, int,
                          ESValue *arguments)
{
    switch (function->methodId) {
    case 0: {
        const ESValue &value = arguments[0];
        // Undefined and null cannot be converted to an object, so they are replaced by a new plain
        // one. Other values are converted in place, which leaves the result in arguments[0].
        if (value.isUndefined() || value.isNull())
            arguments[0].setObject(context->newPlainObject());
        else
            context->toObject(arguments[0]);
        return;
    }
    case 2:
    case 3:
        // The text comes from the receiver's class, not from its constructor property: a class
        // named String gives [object String].
        arguments[0] = ESValue::fromString(QStringLiteral("[object ") + QString::fromLatin1(thisObject->esClass->name())
                                           + QStringLiteral("]"));
        return;
    case 4:
        arguments[0] = context->unwrappedPrimitive(ESValue::fromObject(thisObject));
        return;
    case 5:
        // The property name is taken from arguments[0] before the boolean replaces it.
        arguments[0] = ESContext::booleanValue(context->hasOwnProperty(thisObject, context->toAtom(arguments[0])));
        return;
    case 6:
        // The receiver is the prototype being looked for, and the argument is the value tested
        // against it.
        arguments[0] = ESContext::booleanValue(context->isInstanceOf(thisObject, arguments[0]));
        return;
    case 7:
        arguments[0] = ESContext::booleanValue(context->isEnumerable(thisObject, context->toAtom(arguments[0])));
        return;
    default:
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeObject::construct(ESContext *context, ESObject *function, int argumentCount, const ESValue *arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
    return context->objectFromValue(argumentCount, arguments);
}

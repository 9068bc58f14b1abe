/*
 * Installs Number with its constants and prototype methods, and converts and formats numbers for
 * them. call switches on the methodId set in initialise and writes over arguments[0], so an
 * argument must be read before result is assigned. The primitive of a Number object is in its
 * value field, where toString and valueOf find it. construct runs the same function as a plain
 * call and wraps what comes back.
 */
#include "script/ESNativeNumber.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESNumberConversion.h"
#include "script/ESObject.h"

#include <cmath>
#include <limits>

ESNativeNumber::ESNativeNumber()
    : ESClass("Number")
{
}

void ESNativeNumber::initialise(ESContext *context)
{
    ESObject *prototype = context->numberPrototype;
    ESObject *constructor = context->defineConstructor(ESMethodDescriptor("Number", "Number", 1, 0), prototype, this);
    context->defineMethod(prototype, ESMethodDescriptor("toString", "Number.prototype.toString", 1, 2),
                          context->functionPrototype, this);
    context->defineMethod(prototype, ESMethodDescriptor("toFixed", "Number.prototype.toFixed", 1, 3),
                          context->functionPrototype, this);
    context->defineMethod(prototype, ESMethodDescriptor("valueOf", "Number.prototype.valueOf", 0, 4),
                          context->functionPrototype, this);
    // MIN_VALUE is the smallest positive double, about 4.9e-324, hence denorm_min; min() would
    // give the smallest normal one, about 2.2e-308.
    const struct { const char *name; double value; } constants[] = {
        {"MAX_VALUE", std::numeric_limits<double>::max()},
        {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity()},
        {"POSITIVE_INFINITY", std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : constants)
        context->defineValue(constructor, ESAtom::intern(QString::fromLatin1(c.name)), ESValue::fromNumber(c.value));
    // The prototype gets a number of its own, since the methods read value from the object they
    // are called on.
    prototype->value = ESValue::fromNumber(0);
}

void ESNativeNumber::call(ESContext *context, ESObject *function, ESObject *thisObject, int, ESValue *arguments)
{
    ESValue &result = arguments[0];
    switch (function->methodId) {
    case 0:
        result.setNumber(arguments[0].isUndefined() ? 0.0 : context->toDouble(arguments[0]));
        return;
    case 2: {
        if (!context->isNumberObject(ESValue::fromObject(thisObject)))
            context->throwError(context->typeErrorClass,
                                QStringLiteral("Number.prototype.toString called on non-Number object"));
        // toInt32 turns undefined into 0, so a missing radix and an explicit 0 both mean 10. A
        // radix of 16 goes through as it is, while 1 and 37 throw a RangeError.
        int radix = context->toInt32(arguments[0]);
        if (radix == 0)
            radix = 10;
        if (radix < 2 || radix > 36)
            context->throwError(context->rangeErrorClass, QStringLiteral("radix should be 2 through 36"));
        result = ESValue::fromString(context->toString(thisObject->value, radix));
        return;
    }
    case 3: {
        int digits = 0;
        if (!arguments[0].isUndefined()) {
            // Truncated first, so 20.9 means 20 digits and NaN means none.
            const double d = context->toInteger(arguments[0]);
            // The range is tested on the double because casting Infinity or 1e300 to int is
            // undefined. -0.5 is truncated to -0, which is not below 0 and so passes as no digits;
            // 21 throws.
            if (d < 0 || d > 20)
                context->throwError(context->rangeErrorClass, QStringLiteral("fraction digits should 0 through 20"));
            digits = int(d);
        }
        const double value = context->toDouble(thisObject->value);
        result = ESValue::fromString(ESNumberConversion::toFixed(value, digits));
        return;
    }
    case 4:
        if (!context->isNumberObject(ESValue::fromObject(thisObject)))
            context->throwError(context->typeErrorClass,
                                QStringLiteral("Number.prototype.valueOf called on non-Number object"));
        result = thisObject->value;
        return;
    default:
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeNumber::construct(ESContext *context, ESObject *function, int argumentCount, const ESValue *arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
    ESValue result = context->callFunction(function, nullptr, argumentCount, arguments);
    // For new Number("12") the call yields the primitive 12. result.object can be read only once
    // wrapPrimitive has made an object of it.
    context->wrapPrimitive(result);
    return result.object;
}

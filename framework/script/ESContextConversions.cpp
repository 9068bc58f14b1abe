#include "script/ESContext.h"

#include "script/ESAtom.h"
#include "script/ESFatalError.h"
#include "script/ESNativeDate.h"
#include "script/ESNativeError.h"
#include "script/ESNativeBoolean.h"
#include "script/ESNativeNumber.h"
#include "script/ESNativeString.h"
#include "script/ESNumberConversion.h"
#include "script/ESObject.h"

#include <cmath>
#include <cstring>

bool ESContext::toBoolean(const ESValue &value) const
{
    // Boolean keeps its truth in the number field, so it shares the Number test. Objects are true
    // without any conversion, so no script runs here.
    switch (value.type) {
    case ESValue::Undefined:
    case ESValue::Null:
        return false;
    case ESValue::Boolean:
    case ESValue::Number:
        return value.number != 0.0;
    case ESValue::String:
        return !value.cell->text.isEmpty();
    case ESValue::Name:
        return !value.atom->text.isEmpty();
    case ESValue::Object:
        return true;
    default:
        throw ESFatalError(QStringLiteral("bad type in toBoolean"));
    }
}

void ESContext::toNumber(ESValue &value)
{
    switch (value.type) {
    case ESValue::Undefined:
        value.setNumber(std::nan(""));
        break;
    case ESValue::Null:
        value.setNumber(0);
        break;
    case ESValue::Boolean:
        // Only the tag changes, because a Boolean already holds its numeric value in the number
        // field.
        value.type = ESValue::Number;
        break;
    case ESValue::Number:
        break;
    case ESValue::String:
    case ESValue::Name:
        value.setNumber(ESNumberConversion::fromString(value.stringText()));
        break;
    case ESValue::Object:
        // toPrimitive never leaves an Object behind, so the recursive call below goes one level
        // deep at most.
        toPrimitive(value, HintNumber);
        if (value.type != ESValue::Number)
            toNumber(value);
        break;
    default:
        throw ESFatalError(QStringLiteral("bad type in toNumber"));
    }
}

double ESContext::toDouble(const ESValue &value)
{
    if (value.type == ESValue::Number)
        return value.number;
    // Converts a copy, since toNumber overwrites its argument and the caller's value must keep its
    // type.
    ESValue copy = value;
    toNumber(copy);
    return copy.number;
}

double ESContext::toInteger(const ESValue &value)
{
    const double d = toDouble(value);
    if (std::isnan(d))
        return 0;
    // Zero and infinities are returned as they are, which preserves the sign of -0.
    if (d == 0 || std::isinf(d))
        return d;
    // Truncates toward zero: -3.7 gives -floor(3.7), that is -3.
    return d < 0 ? -std::floor(-d) : std::floor(d);
}

namespace {

// Truncates and reduces modulo 2^32. fmod keeps the sign of its dividend, so the result lies
// strictly between -2^32 and 2^32, and callers add 2^32 when it is negative.
double wrap32(double d)
{
    if (std::isnan(d) || std::isinf(d) || d == 0)
        return 0;
    const double n = d < 0 ? -std::floor(-d) : std::floor(d);
    return std::fmod(n, 4294967296.0);
}

} // namespace

qint32 ESContext::toInt32(const ESValue &value)
{
    const double d = value.type == ESValue::Number ? value.number : toDouble(value);
    // The range test keeps the direct cast defined; NaN fails both comparisons and becomes 0 in
    // wrap32. 4294967295 takes the long way: it survives wrap32 unchanged and reinterprets as -1.
    if (d >= -2147483648.0 && d <= 2147483647.0)
        return qint32(d);
    double r = wrap32(d);
    if (r < 0)
        r += 4294967296.0;
    return qint32(quint32(r));
}

quint32 ESContext::toUint32(const ESValue &value)
{
    const double d = value.type == ESValue::Number ? value.number : toDouble(value);
    if (d >= 0 && d <= 4294967295.0)
        return quint32(d);
    // For -1, wrap32 returns -1 and adding 2^32 gives 4294967295.
    double r = wrap32(d);
    if (r < 0)
        r += 4294967296.0;
    return quint32(r);
}

quint16 ESContext::toUint16(const ESValue &value)
{
    // Keeps the low 16 bits of the wrapped integer: -1 becomes 65535 and 65537 becomes 1.
    return quint16(toInt32(value));
}

quint8 ESContext::toUint8(const ESValue &value)
{
    return quint8(toInt32(value));
}

QString ESContext::toString(const ESValue &value, int radix)
{
    switch (value.type) {
    case ESValue::Undefined:
        return QStringLiteral("undefined");
    case ESValue::Null:
        return QStringLiteral("null");
    case ESValue::Boolean:
        return value.number != 0.0 ? QStringLiteral("true") : QStringLiteral("false");
    case ESValue::Number:
        return ESNumberConversion::toString(value.number, radix);
    case ESValue::String:
        return value.cell->text;
    case ESValue::Name:
        return value.atom->text;
    case ESValue::Object: {
        // The object is reduced in a copy, and the primitive is then printed in base 10 whatever
        // radix was passed.
        ESValue copy = value;
        toPrimitive(copy, HintString);
        return toString(copy, 10);
    }
    default:
        throw ESFatalError(QStringLiteral("unknown type in toString"));
    }
}

void ESContext::toPrimitive(ESValue &value, int hint)
{
    if (value.type != ESValue::Object)
        return;
    // The global object has a fixed string form for every hint, and no script method is called for
    // it.
    if (value.object == globalObject) {
        value = ESValue::fromString(QStringLiteral("[object global]"));
        return;
    }
    ESValue result;
    defaultValue(value.object, hint, result);
    value = result;
}

void ESContext::defaultValue(ESObject *object, int hint, ESValue &result)
{
    static ESAtom *const toStringName = ESAtom::intern(QStringLiteral("toString"));
    static ESAtom *const valueOfName = ESAtom::intern(QStringLiteral("valueOf"));
    // Without a hint, dates prefer toString and other objects valueOf, so adding to a date
    // concatenates.
    const bool stringFirst = hint == HintString || (hint == HintNone && object->esClass == dateClass);
    ESAtom *const names[2] = {stringFirst ? toStringName : valueOfName, stringFirst ? valueOfName : toStringName};
    checkNativeStack();
    for (ESAtom *name : names) {
        const ESValue method = object->esClass->get(this, object, name);
        if (method.type != ESValue::Object || !method.object->code)
            continue;
        ESValue value = callFunction(method.object, object, 0, nullptr);
        // An undefined result is rejected just like an object, and the other method is tried; null
        // is accepted.
        if (value.type != ESValue::Undefined && value.type != ESValue::Object) {
            result = value;
            return;
        }
    }
    throwError(typeErrorClass, QStringLiteral("type error: no default value"));
}

void ESContext::toObject(ESValue &value)
{
    switch (value.type) {
    case ESValue::Undefined:
        // Relies on throwError not returning, as there is no break before the next case.
        throwError(typeErrorClass, QStringLiteral("can't convert undefined to an object"));
    case ESValue::Null:
        throwError(typeErrorClass, QStringLiteral("can't convert null to an object"));
    case ESValue::Boolean:
        value.setObject(newObjectWithValue(booleanPrototype, booleanClass, ESValue::fromBool(value.number != 0.0)));
        break;
    case ESValue::Number:
        value.setObject(newObjectWithValue(numberPrototype, numberClass, value));
        break;
    case ESValue::String:
    case ESValue::Name:
        value.setObject(newObjectWithValue(stringPrototype, stringClass, value));
        break;
    case ESValue::Object:
        break;
    default:
        throw ESFatalError(QStringLiteral("unknown type in toObject"));
    }
}

ESValue ESContext::toObjectCopy(const ESValue &value)
{
    ESValue copy = value;
    toObject(copy);
    return copy;
}

ESAtom *ESContext::toAtom(const ESValue &value)
{
    switch (value.type) {
    case ESValue::Number: {
        const double d = value.number;
        // The range check comes before the cast, which would be undefined for larger doubles. 3
        // becomes an index atom; 1.5, -1 and 4294967295 are interned as text below.
        if (d >= 0 && d < 4294967295.0 && d == double(quint32(d)))
            return ESAtom::fromIndex(quint32(d));
        break;
    }
    case ESValue::Name:
        return value.atom;
    case ESValue::String:
        return ESAtom::intern(value.cell->text);
    default:
        break;
    }
    return ESAtom::intern(toString(value, 10));
}

bool ESContext::isFinite(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    // An exponent field of all ones marks infinity or NaN.
    return ((bits >> 52) & 0x7ff) != 0x7ff;
}

double ESContext::copySign(double magnitude, double sign)
{
    return std::copysign(magnitude, sign);
}

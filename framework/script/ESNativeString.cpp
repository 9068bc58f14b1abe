/*
 * Installs String and carries out its functions on QString text. call works in stages: the
 * constructor, fromCharCode and the two methods that demand a String object come first, then the
 * rest turn the receiver into text once and share it in one switch. result is a reference to
 * arguments[0], so arguments have to be read before it is assigned. Positions and lengths count
 * UTF-16 units. The text of a String object is in its value field, from which get derives length.
 */
#include "script/ESNativeString.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeArray.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

ESAtom *lengthAtom()
{
    // Interned on first use and kept, so that get and put compare a pointer on each access and
    // need not look the text up again.
    static ESAtom *const atom = ESAtom::intern(QStringLiteral("length"));
    return atom;
}

// ToInteger narrowed to 32 bits: out of range counts as the smallest value, except that
// +Infinity is the largest (slice and substring clamp it to the length).
qint32 integerOf(ESContext *context, const ESValue &value)
{
    const double d = context->toInteger(value);
    if (d == std::numeric_limits<double>::infinity())
        return 2147483647;
    // Tested as a double because casting a value out of range is undefined. 3000000000 and
    // -Infinity both give -2147483648, which substring then clamps to 0.
    if (d < -2147483648.0 || d > 2147483647.0)
        return -2147483647 - 1;
    return qint32(d);
}

} // namespace

ESNativeString::ESNativeString()
    : ESClass("String")
{
    // These calls belong to the get and put overrides below, so keep the two in step.
    overridesGet();
    overridesPut();
}

void ESNativeString::initialise(ESContext *context)
{
    ESObject *prototype = context->stringPrototype;
    ESObject *constructor = context->defineConstructor(ESMethodDescriptor("String", "String", 1, 0), prototype, this);
    context->defineMethod(constructor, ESMethodDescriptor("fromCharCode", "String.fromCharCode", 0, 1),
                          context->functionPrototype, this);
    static const struct { const char *name; const char *qualified; int length; int id; } methods[] = {
        {"toString", "String.prototype.toString", 0, 2},
        {"valueOf", "String.prototype.valueOf", 0, 3},
        {"charAt", "String.prototype.charAt", 1, 4},
        {"charCodeAt", "String.prototype.charCodeAt", 1, 5},
        {"concat", "String.prototype.concat", 0, 6},
        {"indexOf", "String.prototype.indexOf", 2, 7},
        {"lastIndexOf", "String.prototype.lastIndexOf", 2, 8},
        {"localeCompare", "String.prototype.localeCompare", 1, 9},
        {"match", "String.prototype.match", 1, 10},
        {"replace", "String.prototype.replace", 2, 11},
        {"search", "String.prototype.search", 1, 12},
        {"slice", "String.prototype.slice", 2, 13},
        {"split", "String.prototype.split", 2, 14},
        {"substring", "String.prototype.substring", 2, 15},
        {"toLowerCase", "String.prototype.toLowerCase", 0, 16},
        {"toLocaleLowerCase", "String.prototype.toLocaleLowerCase", 0, 17},
        {"toUpperCase", "String.prototype.toUpperCase", 0, 18},
        {"toLocaleUpperCase", "String.prototype.toLocaleUpperCase", 0, 19},
        {"trim", "String.prototype.trim", 0, 20},
    };
    for (const auto &m : methods)
        context->defineMethod(prototype, ESMethodDescriptor(m.name, m.qualified, m.length, m.id),
                              context->functionPrototype, this);
    // The prototype needs a string value of its own, as get reads the text from value without
    // checking the object.
    prototype->value = ESValue::fromAtom(ESAtom::intern(QString()));
}

ESValue ESNativeString::get(ESContext *context, ESObject *object, ESAtom *name)
{
    // Worked out from the text on each read, not stored as a property. A character outside the
    // basic plane counts as 2.
    if (name == lengthAtom())
        return ESValue::fromNumber(object->value.stringText().size());
    return ESClass::get(context, object, name);
}

void ESNativeString::put(ESContext *context, ESObject *object, ESAtom *name, const ESValue &value)
{
    // A write to length is dropped without an error; get would not look at a stored value anyway.
    if (name == lengthAtom())
        return;
    ESClass::put(context, object, name, value);
}

void ESNativeString::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                          ESValue *arguments)
{
    ESValue &result = arguments[0];
    const int id = function->methodId;
    if (id == 0) {
        result = context->stringValue(context->toString(arguments[0]));
        return;
    }
    if (id == 1) {
        QString text;
        // The count is checked before memory is reserved for it. toUint16 then keeps the low 16
        // bits of each argument: 65601 is 65536 + 65 and gives "A".
        context->checkStringLength(argumentCount);
        text.reserve(argumentCount);
        for (int i = 0; i < argumentCount; ++i)
            text.append(QChar(context->toUint16(arguments[i])));
        result = ESValue::fromString(text);
        return;
    }
    // These two return the stored primitive, so they insist on a String object. The methods from 4
    // on take any receiver that toString can convert.
    if (id == 2 || id == 3) {
        if (!context->isStringObject(ESValue::fromObject(thisObject)))
            context->throwError(context->typeErrorClass,
                                id == 2 ? QStringLiteral("String.prototype.toString called on non-String object")
                                        : QStringLiteral("String.prototype.valueOf called on non-String object"));
        result = thisObject->value;
        return;
    }
    // Rejects unknown ids before the receiver is converted, and leaves 20 as the only id that
    // reaches the default case below.
    if (id < 4 || id > 20)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    const QString text = context->toString(ESValue::fromObject(thisObject));
    const qint32 n = qint32(text.size());
    switch (id) {
    case 4:
    case 5: {
        // Stays a double so that a huge position is compared before it is cast. Outside 0 to n -
        // 1, charAt gives an empty string and charCodeAt gives NaN.
        const double p = context->toInteger(arguments[0]);
        if (p < 0 || p >= n) {
            if (id == 4)
                result.setAtom(ESAtom::intern(QString()));
            else
                result.setNumber(std::nan(""));
        } else if (id == 4) {
            result = ESValue::fromString(QString(text.at(qint32(p))));
        } else {
            result.setNumber(text.at(qint32(p)).unicode());
        }
        return;
    }
    case 6: {
        QString joined = text;
        for (int i = 0; i < argumentCount; ++i) {
            joined += context->toString(arguments[i]);
            // Checked after each piece, so that many arguments cannot build up a text far over the
            // limit before it is noticed.
            context->checkStringLength(joined.size());
        }
        result = ESValue::fromString(joined);
        return;
    }
    case 7: {
        const QString search = context->toString(arguments[0]);
        qint32 start = arguments[1].isUndefined() ? 0 : integerOf(context, arguments[1]);
        // QString counts a negative start from the end, so it is raised to 0. A start past the end
        // is settled without a search: an empty text matches at n, so "abc".indexOf("", 9) gives
        // 3, and other texts give -1.
        if (start < 0)
            start = 0;
        result.setNumber(start > n ? (search.isEmpty() ? n : -1) : text.indexOf(search, start));
        return;
    }
    case 8: {
        const QString search = context->toString(arguments[0]);
        qint32 from = arguments[1].isUndefined() ? n : integerOf(context, arguments[1]);
        // A negative value would again count from the end. from is the last position at which a
        // match may begin: looking for "abc" in "abcabc" from 2 gives 0, not 3.
        if (from < 0)
            from = 0;
        if (from >= n)
            from = n;
        result.setNumber(text.lastIndexOf(search, from));
        return;
    }
    case 9:
        // Only the sign of the result has a meaning, and the order depends on the user's locale.
        result.setNumber(QString::localeAwareCompare(text, context->toString(arguments[0])));
        return;
    case 10:
        result.setUndefined();
        return;
    case 11: {
        const QString search = context->toString(arguments[0]);
        const QString replacement = context->toString(arguments[1]);
        // The new length is estimated before the text is built. Replacing "bc" by "xyz" in
        // "abcabc" gives 6 + 2 * (3 - 2) = 8. An empty search inserts the replacement around each
        // character: "abc" with "-" becomes "-a-b-c-", 7 long, and the formula's (3 + 1) * (1 + 1)
        // = 8 is one above that.
        if (!search.isEmpty()) {
            const qint64 count = text.count(search);
            context->checkStringLength(n + count * (qint64(replacement.size()) - search.size()));
        } else {
            context->checkStringLength(qint64(n + 1) * (replacement.size() + 1));
        }
        QString replaced = text;
        replaced.replace(search, replacement);
        result = ESValue::fromString(replaced);
        return;
    }
    case 12:
        result.setNumber(text.indexOf(context->toString(arguments[0])));
        return;
    case 13: {
        const qint64 s = integerOf(context, arguments[0]);
        const qint64 e = arguments[1].isUndefined() ? n : integerOf(context, arguments[1]);
        // A negative position counts from the end, and both are held within 0 to n. For "abcdef",
        // slice(-3, -1) gives start 3 and end 5, so "de". An end at or before the start gives an
        // empty string; the two are not swapped as in substring.
        const qint64 start = s < 0 ? std::max<qint64>(s + n, 0) : std::min<qint64>(s, n);
        const qint64 end = e < 0 ? std::max<qint64>(e + n, 0) : std::min<qint64>(e, n);
        result = ESValue::fromString(end > start ? text.mid(qsizetype(start), qsizetype(end - start)) : QString());
        return;
    }
    case 14: {
        // Empty parts are kept, so "a,,b" split at "," gives three elements. They are stored
        // through the array class's own put under index atoms.
        const QStringList parts = text.split(context->toString(arguments[0]), Qt::KeepEmptyParts);
        ESObject *array = context->newObject(context->arrayPrototype, context->arrayClass);
        for (int i = 0; i < parts.size(); ++i)
            array->esClass->put(context, array, ESAtom::fromIndex(unsigned(i)), ESValue::fromString(parts.at(i)));
        result.setObject(array);
        return;
    }
    case 15: {
        qint64 a = integerOf(context, arguments[0]);
        qint64 b = arguments[1].isUndefined() ? n : integerOf(context, arguments[1]);
        // Negative positions become 0 here instead of counting from the end, and the smaller one
        // is the start: for "abcdef", substring(4, -1) becomes 0 to 4 and gives "abcd".
        a = std::clamp<qint64>(a, 0, n);
        b = std::clamp<qint64>(b, 0, n);
        const qint64 from = std::min(a, b);
        const qint64 to = std::max(a, b);
        result = ESValue::fromString(text.mid(qsizetype(from), qsizetype(to - from)));
        return;
    }
    // The locale variants share this result, since QString::toLower and toUpper do not depend on
    // the locale.
    case 16:
    case 17:
        result = ESValue::fromString(text.toLower());
        return;
    case 18:
    case 19:
        result = ESValue::fromString(text.toUpper());
        return;
    default:
        result = ESValue::fromString(text.simplified());
        return;
    }
}

ESObject *ESNativeString::construct(ESContext *context, ESObject *function, int argumentCount, const ESValue *arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
    ESValue value = context->stringValue(context->toString(ESContext::argument(argumentCount, arguments, 0)));
    // new String(5) yields an object holding "5", whereas the plain call in call returns the
    // primitive string.
    context->wrapPrimitive(value);
    return value.object;
}

/*
 * Runs Array and its prototype methods over objects whose elements are ordinary properties named
 * by index atoms. initialise registers the functions with numeric ids, and call switches on the id
 * of the function being run. The result slot is arguments[0] itself, so a case must finish reading
 * its arguments before it writes the result. Elements are reached through the receiver's class;
 * for an object of this class a store lands in put, which raises length when an element falls
 * beyond it and clears elements when length shrinks.
 */
#include "script/ESNativeArray.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Interned once and kept, so put can recognise length by comparing pointers instead of text.
ESAtom *lengthAtom()
{
    static ESAtom *const atom = ESAtom::intern(QStringLiteral("length"));
    return atom;
}

quint32 lengthOf(ESContext *context, ESObject *object)
{
    return context->toUint32(object->esClass->get(context, object, lengthAtom()));
}

ESValue element(ESContext *context, ESObject *object, quint32 k)
{
    return object->esClass->get(context, object, ESAtom::fromIndex(k));
}

void setElement(ESContext *context, ESObject *object, quint32 k, const ESValue &value)
{
    object->esClass->put(context, object, ESAtom::fromIndex(k), value);
}

// Treats undefined as a hole: reverse and sort move a gap along with the values by deleting the
// target instead of storing undefined there.
void storeOrDelete(ESContext *context, ESObject *object, quint32 k, const ESValue &value)
{
    if (value.isUndefined())
        context->deleteIndexedProperty(object, k);
    else
        setElement(context, object, k, value);
}

void setLength(ESContext *context, ESObject *object, double n)
{
    object->esClass->put(context, object, lengthAtom(), ESValue::fromNumber(n));
}

// The indices below limit that an object and its prototypes hold, ascending: a walk that
// costs the number of properties, not the length, for sparse arrays.
std::vector<quint32> presentIndices(ESObject *object, quint32 limit)
{
    std::vector<quint32> indices;
    for (ESObject *o = object; o; o = o->prototype)
        for (const ESProperty &p : o->properties)
            if (p.name && p.name->arrayIndex >= 0 && p.name->arrayIndex < limit)
                indices.push_back(quint32(p.name->arrayIndex));
    // An index held by both the object and a prototype is collected twice; sorting puts the copies
    // side by side, which std::unique needs to drop them.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

bool isSparse(ESObject *object, quint32 length)
{
    // With length 10000 the quarter is 2500, so 2000 own entries count as sparse and 3000 do not.
    return length > 1024 && length / 4 > object->properties.size();
}

} // namespace

ESNativeArray::ESNativeArray()
    : ESClass("Array")
{
    overridesPut();
}

void ESNativeArray::initialise(ESContext *context)
{
    ESObject *prototype = context->arrayPrototype;
    context->defineConstructor(ESMethodDescriptor("Array", "Array", 0, 0), prototype, this);
    // The last number is the case label in call; changing one without the other sends a method to
    // the wrong code.
    static const struct { const char *name; const char *qualified; int length; int id; } methods[] = {
        {"toString", "Array.prototype.toString", 0, 2},
        {"toLocaleString", "Array.prototype.toLocaleString", 0, 3},
        {"concat", "Array.prototype.concat", 0, 4},
        {"join", "Array.prototype.join", 1, 5},
        {"pop", "Array.prototype.pop", 0, 6},
        {"push", "Array.prototype.push", 0, 7},
        {"reverse", "Array.prototype.reverse", 0, 8},
        {"shift", "Array.prototype.shift", 0, 9},
        {"slice", "Array.prototype.slice", 2, 10},
        {"sort", "Array.prototype.sort", 1, 11},
    };
    for (const auto &m : methods)
        context->defineMethod(prototype, ESMethodDescriptor(m.name, m.qualified, m.length, m.id),
                              context->functionPrototype, this);
    context->defineValue(prototype, lengthAtom(), ESValue::fromNumber(0));
}

// Plain storage plus the two duties that tie length to the elements. It stores through
// plainPutProperty, since calling put again for length would recurse.
void ESNativeArray::put(ESContext *context, ESObject *object, ESAtom *name, const ESValue &value)
{
    if (name == lengthAtom()) {
        const int position = object->findOwn(name);
        const double oldLength = position >= 0 ? context->toUint32(object->properties[size_t(position)].value) : 0;
        const quint32 n = context->toUint32(value);
        if (n < oldLength) {
            // Going from length 5 to 2 clears indices 2, 3 and 4. Walking the entries costs the
            // number of properties, not the size of the cut, and relies on clearEntry leaving
            // later entries in place.
            for (size_t i = 0; i < object->properties.size(); ++i) {
                const ESAtom *entry = object->properties[i].name;
                if (entry && entry->arrayIndex >= n && entry->arrayIndex < oldLength)
                    object->clearEntry(int(i));
            }
        }
        plainPutProperty(object, name, ESValue::fromNumber(n));
        // The store may just have created the property, so it is looked up again and hidden from
        // enumeration.
        object->properties[size_t(object->findOwn(name))].attributes |= ESProperty::DontEnum;
        return;
    }
    plainPutProperty(object, name, value);
    if (name->arrayIndex >= 0 && name->arrayIndex < 2147483647) {
        const int position = object->findOwn(lengthAtom());
        const double length = position >= 0 ? context->toUint32(object->properties[size_t(position)].value) : 0;
        // Storing index 5 at length 3 makes the length 6; storing index 1 leaves it at 3.
        if (double(name->arrayIndex) >= length) {
            if (position >= 0)
                object->properties[size_t(position)].value.setNumber(double(name->arrayIndex) + 1);
            else
                object->append(lengthAtom(), ESProperty::DontEnum, ESValue::fromNumber(double(name->arrayIndex) + 1));
        }
    }
}

// arguments needs a slot even when argumentCount is 0, because the result goes there. join, slice
// and sort also read their optional arguments without consulting the count, so unused slots must
// hold undefined.
void ESNativeArray::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                         ESValue *arguments)
{
    ESValue &result = arguments[0];
    switch (function->methodId) {
    case 0: {
        if (argumentCount == 1 && arguments[0].isNumber()) {
            const double d = arguments[0].number;
            const quint32 n = context->toUint32(arguments[0]);
            // A single number is a length, not an element. 2.5 and -1 do not survive the round
            // trip through quint32 and end in a range error, while 3 gives an array of length 3.
            if (double(n) != d)
                context->throwError(context->rangeErrorClass, QStringLiteral("bad length in array constructor"));
            ESObject *array = context->newArray(0, nullptr);
            setLength(context, array, n);
            result.setObject(array);
            return;
        }
        result.setObject(context->newArray(argumentCount, arguments));
        return;
    }
    case 2:
    case 3: {
        if (!context->isArrayObject(ESValue::fromObject(thisObject)))
            context->throwError(context->typeErrorClass, QStringLiteral("Array.prototype.toString requires an array"));
        const quint32 n = lengthOf(context, thisObject);
        // n elements need n - 1 commas, so an oversized length is refused before the loop starts
        // building text.
        if (n > 0)
            context->checkStringLength(qint64(n) - 1);
        QString text;
        for (quint32 k = 0; k < n; ++k) {
            if (k > 0)
                text += QLatin1Char(',');
            const ESValue e = element(context, thisObject, k);
            if (!e.isNull())
                text += context->toString(e);
            context->checkStringLength(text.size());
        }
        result = ESValue::fromString(text);
        return;
    }
    case 4: {
        ESObject *array = context->newArray(0, nullptr);
        quint32 out = 0;
        std::vector<ESValue> items;
        // The receiver leads the list, so one loop treats it like the arguments: arrays are opened
        // up one level, other values are appended as single items.
        items.push_back(ESValue::fromObject(thisObject));
        for (int i = 0; i < argumentCount; ++i)
            items.push_back(arguments[i]);
        for (const ESValue &item : items) {
            if (context->isArrayObject(item)) {
                const quint32 n = lengthOf(context, item.object);
                for (quint32 k = 0; k < n; ++k) {
                    const ESValue e = element(context, item.object, k);
                    if (!e.isUndefined())
                        setElement(context, array, out++, e);
                }
            } else {
                setElement(context, array, out++, item);
            }
        }
        result.setObject(array);
        return;
    }
    case 5: {
        const quint32 n = lengthOf(context, thisObject);
        if (n == 0) {
            result.setAtom(ESAtom::intern(QString()));
            return;
        }
        const QString separator = arguments[0].isUndefined() ? QStringLiteral(",") : context->toString(arguments[0]);
        QString text;
        auto appendElement = [&](quint32 k) {
            const ESValue e = element(context, thisObject, k);
            if (e.isUndefined() || e.isNull())
                return;
            if (k != 0)
                text += separator;
            text += context->toString(e);
            // Checked after each piece, so a runaway join stops early instead of growing to its
            // full size first.
            context->checkStringLength(text.size());
        };
        if (isSparse(thisObject, n)) {
            for (quint32 k : presentIndices(thisObject, n))
                appendElement(k);
        } else {
            for (quint32 k = 0; k < n; ++k)
                appendElement(k);
        }
        result = ESValue::fromString(text);
        return;
    }
    case 6: {
        const quint32 n = lengthOf(context, thisObject);
        if (n == 0) {
            setLength(context, thisObject, 0);
            result.setUndefined();
            return;
        }
        // Copied out first, since the next two steps remove the element.
        ESValue last = element(context, thisObject, n - 1);
        context->deleteIndexedProperty(thisObject, n - 1);
        setLength(context, thisObject, n - 1);
        result = last;
        return;
    }
    case 7: {
        const quint32 n = lengthOf(context, thisObject);
        // No setLength here: for arrays, put raises the length as the elements land. The result
        // waits until the loop ends, because it overwrites arguments[0].
        for (int i = 0; i < argumentCount; ++i)
            setElement(context, thisObject, n + quint32(i), arguments[i]);
        result.setNumber(double(n) + argumentCount);
        return;
    }
    case 8: {
        const quint32 n = lengthOf(context, thisObject);
        // With n = 5 the pairs are 0 and 4, then 1 and 3; index 2 stays. Both ends are read before
        // either is written, or one value would be lost.
        for (quint32 j = 0; j < n / 2; ++j) {
            const ESValue first = element(context, thisObject, j);
            const ESValue second = element(context, thisObject, n - 1 - j);
            storeOrDelete(context, thisObject, j, second);
            storeOrDelete(context, thisObject, n - 1 - j, first);
        }
        result.setObject(thisObject);
        return;
    }
    case 9: {
        const quint32 n = lengthOf(context, thisObject);
        if (n == 0) {
            setLength(context, thisObject, 0);
            result.setUndefined();
            return;
        }
        ESValue first = element(context, thisObject, 0);
        // Ascending order reads each slot before it is overwritten: a, b, c becomes b, c, c, and
        // dropping index 2 leaves b, c.
        for (quint32 k = 1; k < n; ++k)
            setElement(context, thisObject, k - 1, element(context, thisObject, k));
        context->deleteIndexedProperty(thisObject, n - 1);
        setLength(context, thisObject, n - 1);
        result = first;
        return;
    }
    case 10: {
        const qint64 n = lengthOf(context, thisObject);
        const qint64 s = context->toInt32(arguments[0]);
        // Worked out in 64 bits so that n + s can go negative and be clamped. With n = 5,
        // slice(-2) gives start 3 and end 5, which copies indices 3 and 4 to 0 and 1.
        const qint64 start = s < 0 ? std::max<qint64>(n + s, 0) : std::min<qint64>(s, n);
        const qint64 e = arguments[1].isUndefined() ? n : qint64(context->toInt32(arguments[1]));
        const qint64 end = e < 0 ? std::max<qint64>(n + e, 0) : std::min<qint64>(e, n);
        ESObject *array = context->newArray(0, nullptr);
        for (qint64 i = start; i < end; ++i) {
            ESAtom *name = ESAtom::fromIndex(quint32(i));
            if (context->hasProperty(thisObject, name))
                setElement(context, array, quint32(i - start), thisObject->esClass->get(context, thisObject, name));
        }
        result.setObject(array);
        return;
    }
    case 11: {
        const quint32 n = lengthOf(context, thisObject);
        ESObject *comparator = nullptr;
        if (!arguments[0].isUndefined()) {
            if (!arguments[0].isObject() || !arguments[0].object->code)
                context->throwError(context->errorClass,
                                    QStringLiteral("Array.prototype.sort argument is not a function"));
            comparator = arguments[0].object;
        }
        // True when v must stand behind w. Undefined goes last without asking the comparator; an
        // answer of 0 or NaN gives false, so v stays in front. Without a comparator the text
        // decides, which puts 10 before 9.
        auto after = [&](const ESValue &v, const ESValue &w) {
            if (v.isUndefined())
                return !w.isUndefined();
            if (w.isUndefined())
                return false;
            if (comparator) {
                const ESValue pair[2] = {v, w};
                ESValue order = context->callFunction(comparator, thisObject, 2, pair);
                const double d = context->toDouble(order);
                return d > 0;
            }
            return QString::compare(context->toString(w), context->toString(v)) < 0;
        };
        // Shell sort: n = 100 gives gaps 20, 7, 2 and 1, and the pass with gap 1 finishes the
        // order. For n below 2 the first gap is 0 and nothing runs.
        for (quint32 gap = (n + 3) / 5; gap > 0; gap = (gap + 1) / 3) {
            // Runs from the top down, inserting v into the already ordered chain above it. In 3,
            // 1, 2 with gap 1, the 3 lets 1 and 2 move down a place and lands at index 2. i is
            // signed so the loop can pass below 0.
            for (qint64 i = qint64(n) - qint64(gap) - 1; i >= 0; --i) {
                const ESValue v = element(context, thisObject, quint32(i));
                quint32 pos = quint32(i);
                quint32 k = quint32(i) + gap;
                while (k < n) {
                    const ESValue w = element(context, thisObject, k);
                    if (!after(v, w))
                        break;
                    storeOrDelete(context, thisObject, pos, w);
                    pos = k;
                    k += gap;
                }
                if (pos != quint32(i))
                    storeOrDelete(context, thisObject, pos, v);
            }
            if (gap == 1)
                break;
        }
        result.setObject(thisObject);
        return;
    }
    default:
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeArray::construct(ESContext *context, ESObject *function, int argumentCount, const ESValue *arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
    // Goes through call with no receiver, which case 0 does not touch; both of its normal exits
    // set an object, so result.object can be returned.
    const ESValue result = context->callFunction(function, nullptr, argumentCount, arguments);
    return result.object;
}

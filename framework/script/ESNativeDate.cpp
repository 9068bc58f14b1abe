/*
 * Keeps a date as one number in the object's value: the Julian day number times msPerDay plus the
 * milliseconds since local midnight. call unpacks that number into a QDateTime, from which getters
 * read single fields, while setters split it into day and time, replace the changed part and store
 * the sum through setResult. The local and UTC variants share their cases, so both work on the
 * same wall clock.
 */
#include "script/ESNativeDate.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

constexpr double msPerDay = 86400000.0;

// Julian day number of a calendar date. a counts months in years that start in March, so February
// and its leap day come last; the divisions by 48, 1200 and 4800 months apply the 4, 100 and 400
// year leap rules. For 1 January 1970, a is 81238 and the result 2440588.
double dayNumber(double y, double m, double d)
{
    const double a = m + 12 * y + 57597;
    return d + std::floor(((a - 12 * std::floor(a / 12)) * 2 + 7 + 365 * a) / 12) + std::floor(a / 48) - 32083
           + std::floor(a / 4800) - std::floor(a / 1200) + 38;
}

// Inverse of dayNumber: 2440588 leads to n = 68, i = 69, j = 11 and so back to 1 January 1970.
QDate dateOfDay(double x)
{
    double l = std::floor(x) + 68569;
    const double n = std::floor(4 * l / 146097);
    l = l - std::floor((146097 * n + 3) / 4);
    const double i = std::floor(4000 * (l + 1) / 1461001);
    l = l - std::floor(1461 * i / 4) + 31;
    const double j = std::floor(80 * l / 2447);
    const double d = l - std::floor(2447 * j / 80);
    const double k = std::floor(j / 11);
    const double m = j + 2 - 12 * k;
    const double y = 100 * (n - 49) + i + k;
    // Checked before the casts, because converting a double outside the range of int is undefined.
    if (!std::isfinite(y) || std::fabs(y) > 1e7)
        return QDate();
    return QDate(int(y), int(m), int(d));
}

double day(double t) { return std::floor(t / msPerDay); }
double timeWithinDay(double t) { return std::fmod(t, msPerDay); }
// The remainder drops the larger units: 90061001 ms is 25 whole hours, giving hour 1, and 1501
// whole minutes, giving minute 1.
double hourFromTime(double t) { return std::fmod(std::floor(t / 3600000.0), 24); }
double minFromTime(double t) { return std::fmod(std::floor(t / 60000.0), 60); }
double secFromTime(double t) { return std::fmod(std::floor(t / 1000.0), 60); }
double msFromTime(double t) { return std::fmod(t, 1000); }

double makeTime(double h, double m, double s, double ms)
{
    // Parts may exceed their usual range and carry over: 90 minutes add 5400000 ms, which is an
    // hour and a half.
    return std::floor(h) * 3600000.0 + std::floor(m) * 60000.0 + std::floor(s) * 1000.0 + std::floor(ms);
}

double makeDay(double y, double m, double d)
{
    if (!std::isfinite(y) || !std::isfinite(m) || !std::isfinite(d))
        return std::nan("");
    // Brings out-of-range numbers to 0 ahead of the cast, which would otherwise be undefined.
    auto narrow = [](double v) {
        return v < -2147483648.0 || v > 2147483647.0 ? 0 : int(v);
    };
    // m counts from 0 and QDate from 1. A date the calendar lacks, such as day 0, is invalid and
    // yields NaN.
    const QDate date(narrow(y), narrow(m) + 1, narrow(d));
    if (!date.isValid())
        return std::nan("");
    return dayNumber(date.year(), date.month(), date.day());
}

double timeClip(double t)
{
    if (!std::isfinite(t))
        return t;
    // The limit is 100 million days of msPerDay; a larger value becomes NaN.
    return t > 8.64e15 ? std::nan("") : t;
}

QDateTime toQDateTime(double t)
{
    // NaN ends as an invalid QDateTime, which the numeric field getters report as NaN again.
    if (!std::isfinite(t))
        return QDateTime();
    const QDate date = dateOfDay(day(t));
    const double w = timeWithinDay(t);
    const quint32 ms = quint32(qint64(w));
    const QTime time(int(hourFromTime(ms)), int(minFromTime(ms)), int(secFromTime(ms)), int(msFromTime(ms)));
    return QDateTime(date, time, Qt::LocalTime);
}

double fromQDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return std::nan("");
    // Built from the clock fields instead of an epoch count, so no time zone offset enters the
    // number.
    const QDate d = dt.date();
    const QTime t = dt.time();
    return dayNumber(d.year(), d.month(), d.day()) * msPerDay + t.hour() * 3600000.0 + t.minute() * 60000.0
           + t.second() * 1000.0 + t.msec();
}

} // namespace

ESNativeDate::ESNativeDate()
    : ESClass("Date")
{
}

void ESNativeDate::initialise(ESContext *context)
{
    ESObject *prototype = context->datePrototype;
    context->defineConstructor(ESMethodDescriptor("Date", "Date", 1, 0), prototype, this);
    // Order matters: ids are counted from 1 down this list, so setTime is 26 and toUTCString 41.
    // Inserting a name shifts the ids of those after it, and the case labels in call must follow.
    static const struct { const char *name; int length; } methods[] = {
        {"toString", 0}, {"toDateString", 0}, {"toTimeString", 0}, {"toLocaleString", 0},
        {"toLocaleDateString", 0}, {"toLocaleTimeString", 0}, {"valueOf", 0}, {"getTime", 0},
        {"getFullYear", 0}, {"getUTCFullYear", 0}, {"getMonth", 0}, {"getUTCMonth", 0}, {"getDate", 0},
        {"getUTCDate", 0}, {"getDay", 0}, {"getUTCDay", 0}, {"getHours", 0}, {"getUTCHours", 0},
        {"getMinutes", 0}, {"getUTCMinutes", 0}, {"getSeconds", 0}, {"getUTCSeconds", 0},
        {"getMilliseconds", 0}, {"getUTCMilliseconds", 0}, {"getTimezoneOffset", 0}, {"setTime", 1},
        {"setMilliseconds", 1}, {"setUTCMilliseconds", 1}, {"setSeconds", 2}, {"setUTCSeconds", 2},
        {"setMinutes", 2}, {"setUTCMinutes", 3}, {"setHours", 4}, {"setUTCHours", 4}, {"setDate", 1},
        {"setUTCDate", 1}, {"setMonth", 2}, {"setUTCMonth", 2}, {"setFullYear", 3}, {"setUTCFullYear", 3},
        {"toUTCString", 0},
    };
    int id = 1;
    for (const auto &m : methods) {
        const QByteArray qualified = QByteArray("Date.prototype.") + m.name;
        context->defineMethod(prototype, ESMethodDescriptor(m.name, qualified.constData(), m.length, id++),
                              context->functionPrototype, this);
    }
    prototype->value = ESValue::fromNumber(std::numeric_limits<double>::quiet_NaN());
    context->defineValue(prototype, ESAtom::intern(QStringLiteral("length")), ESValue::fromNumber(7));
}

void ESNativeDate::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                        ESValue *arguments)
{
    const int id = function->methodId;
    ESValue &result = arguments[0];
    // Id 0 is the constructor, which is served by construct and refused as a plain call.
    if (id == 0 || id > 41)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    // Answered before the receiver is checked, since the offset is 0 whatever the date.
    if (id == 25) {
        result.setNumber(0);
        return;
    }
    if (!context->isDateObject(ESValue::fromObject(thisObject)))
        context->throwError(context->typeErrorClass, QStringLiteral("Date object required"));
    const double stored = thisObject->value.isNumber() ? thisObject->value.number : 0.0;
    const QDateTime dt = toQDateTime(stored);
    // Stores and returns the same clipped value, so the object and the script cannot disagree.
    auto setResult = [&](double v) {
        v = timeClip(v);
        thisObject->value = ESValue::fromNumber(v);
        result.setNumber(v);
    };
    // An undefined optional argument keeps the field the date already has.
    auto argumentOr = [&](int i, double fallback) {
        const ESValue &a = ESContext::argument(argumentCount, arguments, i);
        return a.isUndefined() ? fallback : context->toDouble(a);
    };
    switch (id) {
    case 1: case 4: case 41:
        result = ESValue::fromString(dt.toString(Qt::TextDate));
        return;
    case 2: case 5:
        result = ESValue::fromString(dt.date().toString(Qt::TextDate));
        return;
    case 3: case 6:
        result = ESValue::fromString(dt.time().toString(Qt::TextDate));
        return;
    case 7:
        result.setNumber(stored);
        return;
    case 8:
        result.setNumber(dt.isValid() ? double(dt.toMSecsSinceEpoch()) : std::nan(""));
        return;
    case 9: case 10:
        result.setNumber(dt.isValid() ? dt.date().year() : std::nan(""));
        return;
    case 11: case 12:
        // QDate counts months from 1, scripts from 0.
        result.setNumber(dt.isValid() ? dt.date().month() - 1 : std::nan(""));
        return;
    case 13: case 14:
        result.setNumber(dt.isValid() ? dt.date().day() : std::nan(""));
        return;
    case 15: case 16:
        result.setNumber(dt.isValid() ? dt.date().dayOfWeek() : std::nan(""));
        return;
    case 17: case 18:
        result.setNumber(dt.isValid() ? dt.time().hour() : std::nan(""));
        return;
    case 19: case 20:
        result.setNumber(dt.isValid() ? dt.time().minute() : std::nan(""));
        return;
    case 21: case 22:
        result.setNumber(dt.isValid() ? dt.time().second() : std::nan(""));
        return;
    case 23: case 24:
        result.setNumber(dt.isValid() ? dt.time().msec() : std::nan(""));
        return;
    case 26:
        setResult(context->toDouble(arguments[0]));
        return;
    default:
        break;
    }
    // An invalid date makes t NaN, which carries through each setter below. setTime has returned
    // before this point, so it can still give such an object a proper value.
    const double t = fromQDateTime(dt);
    const double first = context->toDouble(arguments[0]);
    switch (id) {
    case 27: case 28:
        setResult(day(t) * msPerDay + makeTime(hourFromTime(t), minFromTime(t), secFromTime(t), first));
        return;
    case 29: case 30:
        setResult(day(t) * msPerDay + makeTime(hourFromTime(t), minFromTime(t), first, argumentOr(1, msFromTime(t))));
        return;
    case 31: case 32:
        // At 10:00, setMinutes(90) adds 10 hours and 90 minutes to the start of the day and ends
        // at 11:30.
        setResult(day(t) * msPerDay
                  + makeTime(hourFromTime(t), first, argumentOr(1, secFromTime(t)), argumentOr(2, msFromTime(t))));
        return;
    case 33: case 34:
        setResult(day(t) * msPerDay
                  + makeTime(first, argumentOr(1, minFromTime(t)), argumentOr(2, secFromTime(t)),
                             argumentOr(3, msFromTime(t))));
        return;
    case 35: case 36:
        // The day is rebuilt from its parts and the time of day added back unchanged.
        setResult(makeDay(dt.date().year(), dt.date().month() - 1, first) * msPerDay + timeWithinDay(t));
        return;
    case 37: case 38:
        setResult(makeDay(dt.date().year(), first, argumentOr(1, dt.date().day())) * msPerDay + timeWithinDay(t));
        return;
    default: // 39, 40
        setResult(makeDay(first, argumentOr(1, dt.date().month() - 1), argumentOr(2, dt.date().day())) * msPerDay
                  + timeWithinDay(t));
        return;
    }
}

ESObject *ESNativeDate::construct(ESContext *context, ESObject *function, int argumentCount, const ESValue *)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
    // Made directly instead of through callFunction, since call rejects id 0.
    ESObject *date = context->newObject(context->datePrototype, this);
    if (argumentCount == 0)
        date->value = ESValue::fromNumber(fromQDateTime(QDateTime::currentDateTime()));
    else
        date->value = ESValue::fromNumber(0);
    return date;
}

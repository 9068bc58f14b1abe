/*
 * Builds script values and converts them between kinds. A factory sets the kind and the one field
 * that goes with it; the other fields keep their defaults. Integer conversions pass through
 * toNumber and toUint32, and array conversions wrap each element as a number to reuse the same
 * rules.
 */
#include "debug/TargetScriptValue.h"

#include <QStringList>

#include <cmath>

TargetScriptValue TargetScriptValue::fromBool(bool value)
{
    TargetScriptValue v;
    v.m_kind = Boolean;
    v.m_boolean = value;
    return v;
}

TargetScriptValue TargetScriptValue::fromNumber(double value)
{
    TargetScriptValue v;
    v.m_kind = Number;
    v.m_number = value;
    return v;
}

TargetScriptValue TargetScriptValue::fromString(const QString &value)
{
    TargetScriptValue v;
    v.m_kind = String;
    v.m_string = value;
    return v;
}

TargetScriptValue TargetScriptValue::fromArray(std::vector<double> elements)
{
    TargetScriptValue v;
    v.m_kind = Array;
    v.m_elements = std::move(elements);
    return v;
}

double TargetScriptValue::toNumber() const
{
    switch (m_kind) {
    case Boolean:
        return m_boolean ? 1 : 0;
    case Number:
        return m_number;
    case String: {
        const QString text = m_string.trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            const double value = double(text.mid(2).toULongLong(&ok, 16));
            return ok ? value : NAN;
        }
        const double value = text.toDouble(&ok);
        return ok ? value : NAN;
    }
    default:
        return NAN;
    }
}

std::uint32_t TargetScriptValue::toUint32() const
{
    const double value = toNumber();
    if (!std::isfinite(value))
        return 0;
    // fmod keeps the sign, so a negative remainder is moved up by 2^32: -1 becomes 4294967295, and
    // 4294967297 becomes 1.
    const double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    return std::uint32_t(std::int64_t(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
}

std::int32_t TargetScriptValue::toInt32() const
{
    return std::int32_t(toUint32());
}

QString TargetScriptValue::toString() const
{
    switch (m_kind) {
    case Undefined:
        return QStringLiteral("undefined");
    case Boolean:
        return m_boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Number:
        if (std::isfinite(m_number) && m_number == std::trunc(m_number) && std::fabs(m_number) < 1e21)
            return QString::number(std::int64_t(m_number));
        // 17 digits are enough to read the same double back, at the price of 0.1 showing as
        // 0.10000000000000001.
        return QString::number(m_number, 'g', 17);
    case String:
        return m_string;
    case Array: {
        QStringList items;
        for (double element : m_elements)
            items.append(fromNumber(element).toString());
        return items.join(QLatin1Char(','));
    }
    }
    return QString();
}

std::vector<std::uint32_t> TargetScriptValue::arrayValues(int width) const
{
    if (m_kind != Array)
        throw TargetScriptError{QStringLiteral("array argument expected")};
    // Shifting a 32-bit value by 32 is undefined, so full width has its own case; with width 8,
    // 300 becomes 44 and -1 becomes 255.
    const std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    std::vector<std::uint32_t> values;
    values.reserve(m_elements.size());
    for (double element : m_elements)
        values.push_back(fromNumber(element).toUint32() & mask);
    return values;
}

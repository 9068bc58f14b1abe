/*
 * Decides whether a text may be stored in a property, by the type code of its class.
 * isAcceptableValueText picks the test: membership in the allowed values, a parsed number within
 * limits, or a scan for control characters. Each failure goes through refuse, which fills the
 * reason and answers false in one step.
 */
#include "properties/PropertyTextCheck.h"

#include "properties/PropertyClass.h"

#include <QString>

#include <limits>

namespace {

bool refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// A C integer literal (decimal, 0x hexadecimal or 0 octal) with an optional sign.
bool parseInteger(const QString &text, qint64 *number)
{
    QString body = text.trimmed();
    bool negative = false;
    // The sign is taken off first and put back at the end: "-0x10" gives the body "0x10", the
    // magnitude 16 and the number -16.
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        negative = body.startsWith(QLatin1Char('-'));
        body = body.mid(1);
    }
    if (body.isEmpty())
        return false;
    bool ok = false;
    // Base 0 lets the prefix choose the base, so "017" is 15.
    const qulonglong magnitude = body.toULongLong(&ok, 0);
    // Magnitudes stop at 32 bits, and the caller's limits do the finer check: -4294967295 parses
    // here and is then refused as out of range.
    if (!ok || magnitude > quint64(std::numeric_limits<quint32>::max()))
        return false;
    *number = negative ? -qint64(magnitude) : qint64(magnitude);
    return true;
}

bool hasControlCharacter(const QString &text, bool allowLineBreaks)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
            continue;
        if (allowLineBreaks && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            continue;
        return true;
    }
    return false;
}

} // namespace

bool isAcceptableValueText(const PropertyClass *propertyClass, const QString &text, QString *reason)
{
    // Tested before the empty text, so a missing class is refused even then.
    if (!propertyClass)
        return refuse(reason, QStringLiteral("the property has no class"));
    if (text.isEmpty())
        return true;
    switch (propertyClass->type()) {
    case PropertyClass::Boolean:
    case PropertyClass::Enumeration:
        if (propertyClass->type() == PropertyClass::Enumeration && propertyClass->isEnumerationEditable())
            return !hasControlCharacter(text, false) || refuse(reason, QStringLiteral("control characters are not allowed"));
        // The comparison is exact: for a Boolean with "No" and "Yes", "yes" is refused.
        if (!propertyClass->enumerates().contains(text))
            return refuse(reason, QStringLiteral("'%1' is not one of %2")
                                      .arg(text, propertyClass->enumerates().join(QStringLiteral(", "))));
        return true;
    case PropertyClass::Integer:
    case PropertyClass::IntegerHex:
    case PropertyClass::IntegerRange: {
        qint64 number = 0;
        if (!parseInteger(text, &number))
            return refuse(reason, QStringLiteral("'%1' is not a number").arg(text));
        const bool range = propertyClass->type() == PropertyClass::IntegerRange;
        // Hexadecimal values are bit patterns: the whole unsigned 32-bit span is allowed.
        const qint64 low = range ? propertyClass->minimum() : qint64(std::numeric_limits<qint32>::min());
        // 4294967295 passes as IntegerHex, while Integer stops at 2147483647.
        const qint64 high = range ? propertyClass->maximum()
                            : propertyClass->type() == PropertyClass::IntegerHex
                                ? qint64(std::numeric_limits<quint32>::max())
                                : qint64(std::numeric_limits<qint32>::max());
        if (number < low || number > high)
            return refuse(reason, QStringLiteral("%1 is outside %2 to %3").arg(number).arg(low).arg(high));
        return true;
    }
    case PropertyClass::FileName:
    case PropertyClass::ProjFileName:
    case PropertyClass::DirPath:
    case PropertyClass::FileLocation:
    case PropertyClass::String:
    case PropertyClass::SerialPort:
    case PropertyClass::CommandLine:
        // Only String may hold line breaks; tabs pass in all the types tested here.
        if (hasControlCharacter(text, propertyClass->type() == PropertyClass::String))
            return refuse(reason, QStringLiteral("control characters are not allowed"));
        return true;
    // Types without a test of their own, such as StringList, Color and Font, take any text.
    default:
        return true;
    }
}

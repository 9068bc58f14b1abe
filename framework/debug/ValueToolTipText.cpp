/*
 * Turns one value into HTML table rows, one for each radix code that extendedTooltipShowsFormat
 * accepts. ExpressionValue::toText supplies the text and tipRow wraps it.
 * anyValueToolTipRadixEnabled tests the same six codes, so a caller can find out beforehand
 * whether there would be any rows.
 */
#include "debug/ValueToolTipText.h"

#include "debug/ExpressionValue.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"

#include <QString>

namespace {

QString floatFormatSetting()
{
    const EnvironmentSettings *registry = EnvironmentSettings::instance();
    const EnvironmentPropertyValue *setting =
        registry ? registry->definedSetting(QStringLiteral("Environment/Debugger/Floating Point Format Display")) : nullptr;
    // Both a missing registry and an undefined setting end in a null string.
    return setting ? setting->value() : QString();
}

} // namespace

QString tipRow(const QString &label, const QString &valueText)
{
    // The two-argument arg() replaces both places in one pass, so a "%1" or "%2" inside the label
    // or value is left as it is.
    return QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td></tr>").arg(label, valueText);
}

QString valueToolTipText(const ExpressionValue &value)
{
    QString rows;
    // Only the decimal row takes the user's floating point format.
    if (extendedTooltipShowsFormat(10))
        rows += tipRow(QStringLiteral("Decimal:&nbsp;"), value.toText(10, false, false, floatFormatSetting()));
    if (extendedTooltipShowsFormat(16))
        rows += tipRow(QStringLiteral("Hexadecimal:&nbsp;"), value.toText(16, false, false, QString()));
    if (extendedTooltipShowsFormat(2))
        rows += tipRow(QStringLiteral("Binary:&nbsp;"), value.toText(2, false, false, QString()));
    if (extendedTooltipShowsFormat(8))
        rows += tipRow(QStringLiteral("Octal:&nbsp;"), value.toText(8, false, false, QString()));
    // Code 1 only selects the setting; the character flag is what makes toText produce characters.
    if (extendedTooltipShowsFormat(1))
        rows += tipRow(QStringLiteral("ASCII:&nbsp;"), value.toText(0, false, true, QString()));
    // Code 11 likewise only selects the setting; the text is base 10 with the unsigned flag.
    if (extendedTooltipShowsFormat(11))
        rows += tipRow(QStringLiteral("Unsigned:&nbsp;"), value.toText(10, true, false, QString()));
    return rows;
}

bool anyValueToolTipRadixEnabled()
{
    for (const int radix : {10, 16, 2, 8, 1, 11}) {
        if (extendedTooltipShowsFormat(radix))
            return true;
    }
    return false;
}

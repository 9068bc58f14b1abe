/*
 * Builds a table from property values to command-line options and searches it front to back. The
 * constructor adds enumeration items first, then the "values" attribute, then child elements. A
 * value found in more than one source therefore keeps the option of the earliest.
 */
#include "properties/GenericPropertyClass.h"

#include "base/XMLElement.h"

GenericPropertyClass::GenericPropertyClass(const XMLElement &element)
    : PropertyClass(element)
{
    for (const QString &item : enumerates()) {
        const qsizetype open = item.indexOf(QLatin1Char('('));
        const qsizetype close = open < 0 ? -1 : item.indexOf(QLatin1Char(')'), open + 1);
        // "Speed (O2)" maps the whole item text to "-O2". Without a closing parenthesis after the
        // opening one, close is -1 and the item gets no entry.
        if (close > open)
            m_valueOptions.append({item, QLatin1Char('-') + item.mid(open + 1, close - open - 1)});
    }
    if (element.hasAttribute("values")) {
        const QString option = element.attributeText("option");
        const QString joined = element.attributeText("option2");
        const bool separate = element.hasAttribute("option");
        for (const QString &value : element.attributeText("values").split(QLatin1Char(';'))) {
            const QString simplified = value.simplified();
            if (simplified.isEmpty())
                continue;
            // With "option" as "-x", value "c" gives "-x;c"; with only "option2" as "-O", value
            // "2" gives "-O2".
            m_valueOptions.append({simplified, separate ? option + QLatin1Char(';') + simplified : joined + simplified});
        }
    }
    forEachChildElement(element, [this](const XMLElement &child) {
        if (child.hasAttribute("value") && child.hasAttribute("option"))
            m_valueOptions.append({child.attributeText("value"), child.attributeText("option")});
    });
}

QString GenericPropertyClass::optionOf(const QString &value) const
{
    for (const auto &[mapped, option] : m_valueOptions) {
        if (mapped == value)
            return option;
    }
    return QString();
}

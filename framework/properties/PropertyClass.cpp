/*
 * Describes one property: its type, texts, default, limits, choices and place among pages and
 * groups. The description comes from constructor arguments, from an XML element or from the string
 * catalogue, where the property's name is the start of each key. Whichever route fills in a page
 * or group, normalise() then folds it to a shorter common name, so a getter may return something
 * other than what was passed in. The free functions at the end turn lists and colours into setting
 * texts.
 */
#include "properties/PropertyClass.h"

#include "base/TraceLog.h"
#include "base/XMLElement.h"
#include "shell/StringProvider.h"

#include <QByteArray>
#include <QColor>

#include <iterator>

namespace {

// A name's position is its type code, so Boolean is 0 and String is 4. The order has to follow the
// type constants, because typeFromName() returns the index and the XML constructor stores it as
// the type.
const char *const xmlTypeNames[] = {
    "Boolean", "Integer", "IntegerHex", "IntegerRange", "String", "FileName",
    "ProjFileName", "StringList", "DirPath", "DirPathList", "Enumeration", "Color",
    "Font", "FixedPitchFont", "Custom", "JavaScript",
};

const QString enumerateSeparator = QStringLiteral("~~");

// An unsigned 32-bit decimal number kept with the same bits; anything else reads 0.
qint32 attributeNumber(const XMLElement &element, const char *name)
{
    bool ok = false;
    // Values above the signed range wrap round: 4294967295 is returned as -1.
    const quint32 number = QByteArray(element.attribute(name)).toUInt(&ok, 10);
    return ok ? qint32(number) : 0;
}

qint32 decimalNumber(const QString &text)
{
    bool ok = false;
    // Unlike attributeNumber(), this reads signed numbers, so 4294967295 is out of range and gives
    // 0, as an empty text does.
    const qint32 number = text.toInt(&ok, 10);
    return ok ? number : 0;
}

QStringList splitDroppingEmpty(const QString &text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

PropertyClass::PropertyClass(const QString &name, int type)
    : m_name(name)
    , m_type(type)
{
}

PropertyClass::PropertyClass(const QString &name, int type, const QString &page,
                             const QString &group, const QString &title,
                             const QString &description, const QString &defaultValue, int order)
    : m_name(name)
    , m_group(group)
    , m_title(title)
    , m_description(description)
    , m_defaultValue(defaultValue)
    , m_page(page)
    , m_type(type)
    , m_order(order)
{
    // Only a null default becomes No; an empty text that is not null is kept as the caller's
    // choice.
    if (type == Boolean && defaultValue.isNull())
        m_defaultValue = QStringLiteral("No");
    normalise();
}

PropertyClass::PropertyClass(const QString &name, int type, qint32 minimum, qint32 maximum,
                             const QString &page, const QString &group, const QString &title,
                             const QString &description, qint32 defaultValue, int order)
    : m_name(name)
    , m_group(group)
    , m_title(title)
    , m_description(description)
    , m_page(page)
    , m_type(type)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_order(order)
{
    // The maximum sets the width of the hexadecimal text: a default of 10 with a maximum of 255
    // becomes 0x0a.
    m_defaultValue = type == IntegerHex ? hexText(quint32(defaultValue), maximum)
                                        : QString::number(defaultValue);
    normalise();
}

PropertyClass::PropertyClass(const QString &name, int type, const QStringList &enumerates,
                             const QString &page, const QString &group, const QString &title,
                             const QString &description, const QString &defaultValue, int order)
    : m_name(name)
    , m_group(group)
    , m_title(title)
    , m_description(description)
    , m_defaultValue(defaultValue)
    , m_page(page)
    , m_type(type)
    , m_order(order)
{
    setEnumerates(enumerates);
    normalise();
}

PropertyClass::PropertyClass(const QString &name, const QString &page, const QString &group,
                             const QString &title, const QString &description, bool defaultValue,
                             int order)
    : m_name(name)
    , m_group(group)
    , m_title(title)
    , m_description(description)
    , m_defaultValue(defaultValue ? QStringLiteral("Yes") : QStringLiteral("No"))
    , m_page(page)
    , m_type(Boolean)
    , m_enumerates({QStringLiteral("No"), QStringLiteral("Yes")})
    , m_order(order)
{
    normalise();
}

PropertyClass::PropertyClass(const QString &name, int type, qint32 minimum, qint32 maximum,
                             int order)
    : m_name(name)
    , m_type(type)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_order(order)
{
    // The limits are the caller's, so the catalogue must not overwrite them; in this mode it
    // supplies the special-value text instead.
    readCatalogue(true);
}

PropertyClass::PropertyClass(const QString &name, int type, int order)
    : m_name(name)
    , m_type(type)
    , m_order(order)
{
    // With no limits from the caller, the minimum and maximum are read from the catalogue as well.
    readCatalogue(false);
}

int PropertyClass::typeFromName(const QString &name)
{
    for (int code = 0; code < int(std::size(xmlTypeNames)); ++code) {
        if (name == QLatin1String(xmlTypeNames[code]))
            return code;
    }
    return -1;
}

PropertyClass::PropertyClass(const XMLElement &element)
{
    m_name = element.attributeText("name");
    const int type = typeFromName(element.attributeText("type"));
    // An unknown type name gives -1 and leaves the type at its initial value. The hasAttribute()
    // tests below do the same for absent attributes, which would otherwise replace the initial
    // values with empty texts or 0.
    if (type >= 0)
        m_type = type;
    m_group = element.attributeText("group");
    m_title = element.attributeText("short");
    m_description = element.attributeText("long");
    if (element.hasAttribute("default"))
        m_defaultValue = element.attributeText("default");
    if (element.hasAttribute("minimum"))
        m_minimum = attributeNumber(element, "minimum");
    if (element.hasAttribute("maximum"))
        m_maximum = attributeNumber(element, "maximum");
    // The list is cut at semicolons first; setEnumerates() then separates the family inside each
    // item.
    if (element.hasAttribute("enumeration"))
        setEnumerates(splitDroppingEmpty(element.attributeText("enumeration")));
    if (element.hasAttribute("specialvalue"))
        m_specialValueText = element.attributeText("specialvalue");
    if (element.hasAttribute("order"))
        m_order = attributeNumber(element, "order");
    normalise();
}

PropertyClass::~PropertyClass() = default;

QString PropertyClass::description() const
{
    return m_description;
}

QStringList PropertyClass::enumerates() const
{
    // A Boolean built without a list still offers its two choices, although none are stored.
    if (m_type == Boolean && m_enumerates.isEmpty())
        return {QStringLiteral("No"), QStringLiteral("Yes")};
    return m_enumerates;
}

void PropertyClass::setName(const QString &name)
{
    m_name = name;
}

void PropertyClass::setDescription(const QString &description)
{
    m_description = description;
}

void PropertyClass::setSuffix(const QString &suffix)
{
    m_suffix = suffix;
}

void PropertyClass::setDefaultValue(const QString &defaultValue)
{
    m_defaultValue = defaultValue;
}

void PropertyClass::setSpecialValueText(const QString &text)
{
    m_specialValueText = text;
}

void PropertyClass::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

void PropertyClass::setPerConfiguration(bool perConfiguration)
{
    m_perConfiguration = perConfiguration;
}

void PropertyClass::setEnumerationEditable(bool editable)
{
    m_enumerationEditable = editable;
}

void PropertyClass::setEnumerates(const QStringList &list)
{
    // The families are either empty or parallel to the choices, one for each, so both lists are
    // reset together.
    m_enumerates.clear();
    m_families.clear();
    if (list.isEmpty())
        return;
    // The first item decides for the whole list: if it has no separator, the items are stored as
    // they are and no families are kept.
    if (!list.first().contains(enumerateSeparator)) {
        m_enumerates = list;
        return;
    }
    for (const QString &item : list) {
        const qsizetype first = item.indexOf(enumerateSeparator);
        if (first < 0) {
            m_enumerates.append(item);
            m_families.append(QString());
            continue;
        }
        const qsizetype familyStart = first + enumerateSeparator.size();
        const qsizetype second = item.indexOf(enumerateSeparator, familyStart);
        // An item reads as choice, separator, family: a~~F~~x gives the choice a and the family F,
        // and whatever follows the second separator is dropped. An item without a separator gets
        // an empty family, to keep the lists parallel.
        m_enumerates.append(item.left(first));
        m_families.append(second < 0 ? item.mid(familyStart)
                                     : item.mid(familyStart, second - familyStart));
    }
}

void PropertyClass::setGroup(const QString &group)
{
    m_group = group;
    normalise();
}

void PropertyClass::setPage(const QString &page)
{
    m_page = page;
    normalise();
}

QString PropertyClass::searchText() const
{
    // The stored choices are used rather than enumerates(), so the implied No and Yes of a Boolean
    // are left out. Lower case means that a search term has to be lowered before comparing.
    QString text = m_title + QLatin1Char(' ') + description();
    if (!m_enumerates.isEmpty())
        text += QLatin1Char(' ') + m_enumerates.join(QLatin1Char(' '));
    return text.toLower();
}

QString PropertyClass::hexText(quint32 number, qint32 maximum)
{
    // The limit is compared unsigned, so a maximum of -1 counts as 0xffffffff and gives eight
    // digits. A maximum of 4095 gives three, and 10 then reads 0x00a. Padding does not truncate,
    // so a number above the maximum keeps its digits.
    const quint32 limit = quint32(maximum);
    int digits = 8;
    if (limit <= 0xfu)
        digits = 1;
    else if (limit <= 0xffu)
        digits = 2;
    else if (limit <= 0xfffu)
        digits = 3;
    else if (limit <= 0xffffu)
        digits = 4;
    else if (limit <= 0xfffffu)
        digits = 5;
    else if (limit <= 0xffffffu)
        digits = 6;
    else if (limit <= 0xfffffffu)
        digits = 7;
    return QStringLiteral("0x") + QString::number(number, 16).rightJustified(digits, QLatin1Char('0'));
}

void PropertyClass::normalise()
{
    // Everything from the suffix on is cut, so "Build Options" becomes "Build". The leading space
    // leaves a group named just "Options" alone, and " Settings" is tried only when " Options"
    // does not occur.
    qsizetype cut = m_group.indexOf(QLatin1String(" Options"));
    if (cut < 0)
        cut = m_group.indexOf(QLatin1String(" Settings"));
    if (cut >= 0)
        m_group.truncate(cut);

    // Whole names are compared, case included; another page name stays as given.
    if (m_page == QLatin1String("General") || m_page == QLatin1String("C/C++")
        || m_page == QLatin1String("Linker"))
        m_page = QStringLiteral("Code");
    else if (m_page == QLatin1String("Debugging"))
        m_page = QStringLiteral("Debug");
}

void PropertyClass::readCatalogue(bool withLimits)
{
    const StringProvider *provider = StringProvider::current();
    // Without a provider the members keep the values they had before the call.
    if (!provider)
        return;
    const auto text = [&](const char *suffix) {
        return provider->message(m_name + QLatin1String(suffix));
    };
    m_page = text(".page");
    // An empty page is taken as a missing message; it is reported when this trace bit is set, and
    // reading goes on.
    if (m_page.isEmpty() && (traceMask & 2u))
        traceLog("warning", TraceLineEnd, "PropertyClass::PropertyClass GUIBuilder message %s not found",
                 (m_name + QLatin1String(".page")).toUtf8().constData());
    m_group = text(".group");
    m_title = text(".short");
    m_description = text(".long");
    m_defaultValue = text(".default");
    if (withLimits)
        m_specialValueText = text(".special");
    m_enumerates = splitDroppingEmpty(text(".enumerates"));
    // The list above is stored whole, without setEnumerates(), so families from an earlier list
    // would no longer match it.
    m_families.clear();
    m_suffix = text(".suffix");
    if (!withLimits) {
        m_minimum = decimalNumber(text(".minimum"));
        m_maximum = decimalNumber(text(".maximum"));
    }
    normalise();
}

QString escapeSemicolonListItem(const QString &item)
{
    QString escaped;
    escaped.reserve(item.size());
    for (const QChar c : item) {
        // The backslash is escaped as well, so that one in the item differs from one added here:
        // a;b\c becomes a\;b\\c.
        if (c == QLatin1Char(';') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString joinSemicolonList(const QStringList &list)
{
    QStringList escaped;
    escaped.reserve(list.size());
    for (const QString &item : list)
        escaped.append(escapeSemicolonListItem(item));
    // Separators stay unescaped, so the items a;b and c give a\;b;c. An empty list and a list of
    // one empty item both give an empty text.
    return escaped.join(QLatin1Char(';'));
}

QColor colorFromText(const QString &text)
{
    // An invalid colour stands for Automatic. A text that QColor cannot read gives an invalid
    // colour too, and colorName() then writes it as Automatic.
    if (text == QLatin1String("Automatic"))
        return QColor();
    return QColor::fromString(text);
}

QString colorName(const QColor &color)
{
    // name() gives the #rrggbb form, so the text red comes back as #ff0000 and any transparency is
    // lost.
    return color.isValid() ? color.name() : QStringLiteral("Automatic");
}

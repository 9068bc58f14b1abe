/*
 * Holds the program's property classes and its two macro tables, and replaces macro references in
 * texts and XML attributes. The constructor fills the system table through defineSystemMacro,
 * which also lists each described macro as a class. The static one-text forms reach the tables
 * through the list published with setGlobal, and go on without them when there is none. The XML
 * forms use the caller's table alone and need no list. definePackagesMacros does nothing until a
 * list is published, so setGlobal has to come first.
 */
#include "properties/PropertyClassList.h"

#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/ProductIdentity.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "properties/MacroExpander.h"
#include "properties/MacroPropertyClass.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QStringDecoder>

#include <cstring>

namespace {

// Not owned: setGlobal only stores the pointer, and the destructor resets it when the published
// list goes away.
PropertyClassList *globalList = nullptr;

const QMap<QString, QString> &emptyTable()
{
    static const QMap<QString, QString> table;
    return table;
}

} // namespace

PropertyClassList::PropertyClassList()
{
    const QString product = QString::fromLatin1(productName());
    // Entries given QString() as value still enter the system table, as empty texts, because
    // defineSystemMacro turns a null value into an empty one.
    const struct
    {
        const char *name;
        QString value;
        QString description;
    } builtIns[] = {
        {"Date", QString(), QStringLiteral("Day Month Year e.g. 21 June 2011.")},
        {"DateYear", QString(), QStringLiteral("Year e.g. 2011.")},
        {"DateMonth", QString(), QStringLiteral("Month e.g. June.")},
        {"DateDay", QString(), QStringLiteral("Day e.g. 21.")},
        {"Time", QString(), QStringLiteral("Hour:Minutes:Seconds e.g. 15:34:03.")},
        {"TimeHour", QString(), QStringLiteral("Hour e.g. 15.")},
        {"TimeMinute", QString(), QStringLiteral("Minute e.g. 34.")},
        {"TimeSecond", QString(), QStringLiteral("Seconds e.g. 03.")},
        {"UnixTime", QString(), QStringLiteral("Seconds since 00:00, Jan 1 1970 UTC")},
        {"HostArch", QStringLiteral("x86"),
         QStringLiteral("The CPU architecture that ") + product + QStringLiteral(" is running on e.g. x86.")},
        {"HostOS", QStringLiteral("linux"),
         QStringLiteral("The name of the operating system that ") + product
             + QStringLiteral(" is running on e.g. win.")},
        {"Micro", QString::fromLatin1(productArchitecture()),
         QStringLiteral("The ") + product + QStringLiteral(" target e.g. ARM.")},
        {"TargetID", QString::number(productTargetNumber()),
         QStringLiteral("ID number representing the ") + product + QStringLiteral(" target.")},
        {"HostEXE", QString(),
         QStringLiteral("The file extension for executables on the CPU that ") + product
             + QStringLiteral(" is running on e.g. .exe.")},
        {"HostDLLExt", QStringLiteral(".so"),
         QStringLiteral("The file extension for dynamic link libraries used by the operating system that ")
             + product + QStringLiteral(" is running on e.g. .dll, .so, .dylib.")},
        {"HostDLL", QStringLiteral(".so"),
         QStringLiteral("The file extension for dynamic link libraries on the CPU that ") + product
             + QStringLiteral(" is running on e.g. .dll.")},
    };
    for (const auto &macro : builtIns)
        defineSystemMacro(QString::fromLatin1(macro.name), macro.value, macro.description);
}

PropertyClassList::~PropertyClassList()
{
    if (globalList == this)
        globalList = nullptr;
    // Values refer to these classes by plain pointer, so none of them may use its class after
    // this.
    qDeleteAll(m_classes);
}

PropertyClassList *PropertyClassList::global()
{
    return globalList;
}

void PropertyClassList::setGlobal(PropertyClassList *list)
{
    globalList = list;
}

void PropertyClassList::append(std::unique_ptr<PropertyClass> propertyClass)
{
    // The list stores plain pointers: release hands ownership over, and the destructor deletes
    // them. A null pointer is dropped, so the list gains no null entries here.
    if (propertyClass)
        m_classes.append(propertyClass.release());
}

QString PropertyClassList::systemMacro(const QString &name) const
{
    return m_systemMacros.value(name);
}

QString PropertyClassList::globalMacro(const QString &name) const
{
    // Stored global values are never empty, as setGlobalMacro removes the name instead, so a name
    // found here really overrides the system value.
    const auto found = m_globalMacros.constFind(name);
    return found != m_globalMacros.constEnd() ? found.value() : systemMacro(name);
}

void PropertyClassList::defineSystemMacro(const QString &name, const QString &value,
                                          const QString &description)
{
    // append does not look for an earlier class of the same name, so each call with a description
    // adds one, while the insert below replaces the value.
    if (!description.isEmpty())
        append(std::make_unique<MacroPropertyClass>(name, true, description));
    // Stored as an empty text, not a null one, so that a defined macro never reads as absent.
    m_systemMacros.insert(name, value.isNull() ? QStringLiteral("") : value);
}

void PropertyClassList::defineSystemMacroPath(const QString &name, const Path &path,
                                              const QString &description)
{
    defineSystemMacro(name, path.toString(), description);
}

void PropertyClassList::setGlobalMacro(const QString &name, const QString &value)
{
    // With the name gone, globalMacro answers the system value again, so an empty text cannot hide
    // a system macro.
    if (value.isEmpty())
        m_globalMacros.remove(name);
    else
        m_globalMacros.insert(name, value);
}

QString PropertyClassList::expandMacros(const QMap<QString, QString> &table, const QString &text,
                                        bool useGlobal, bool useSystem) const
{
    // A null pointer leaves that table out. The caller's table comes first, so its value wins over
    // a global macro of the same name.
    const MacroExpander expander(table, useGlobal ? &m_globalMacros : nullptr,
                                 useSystem ? &m_systemMacros : nullptr, m_leadCharacter);
    return expander.expand(text);
}

QString PropertyClassList::expandMacros(const QString &text)
{
    if (const PropertyClassList *list = global())
        return list->expandMacros(emptyTable(), text, false, true);
    return MacroExpander(emptyTable(), nullptr, nullptr).expand(text);
}

QString PropertyClassList::expandAllMacros(const QString &text)
{
    if (const PropertyClassList *list = global())
        return list->expandMacros(emptyTable(), text, true, true);
    return MacroExpander(emptyTable(), nullptr, nullptr).expand(text);
}

QString PropertyClassList::expandBuildMacros(const QMap<QString, QString> &buildMacros,
                                             const QString &text)
{
    // Texts without macros return before an expander is built. The literal has to agree with
    // m_leadCharacter, or texts with another lead character would come back unexpanded.
    if (!text.contains(QLatin1Char('$')))
        return text;
    if (const PropertyClassList *list = global())
        return list->expandMacros(buildMacros, text, true, true);
    return MacroExpander(buildMacros, nullptr, nullptr).expand(text);
}

void PropertyClassList::expandMacros(QDomElement &element, const QMap<QString, QString> &table)
{
    const MacroExpander expander(table, nullptr, nullptr);
    QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        // QDomAttr is a handle to the node in the tree, so setValue changes the element itself,
        // not a copy.
        QDomAttr attribute = attributes.item(i).toAttr();
        attribute.setValue(expander.expand(attribute.value()));
    }
}

void PropertyClassList::expandMacros(XMLElement *element, const QMap<QString, QString> &table)
{
    if (!element)
        return;
    const MacroExpander expander(table, nullptr, nullptr);
    const XMLAttributeList &attributes = element->attributes();
    // setAttribute on an existing name keeps the list in place, so indexes stay valid.
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        const char *value = attributes[i].value;
        if (!value || !std::strchr(value, '$'))
            continue;
        // The tree keeps UTF-8; bytes that are not UTF-8 pass through as they are.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Naming QString here makes the decoder run at once; hasError tells nothing about this
        // text until it has.
        const QString text = utf8(QByteArrayView(value));
        const bool isUtf8 = !utf8.hasError();
        // Latin-1 maps each byte to the character with the same number and back. A lone byte E9 is
        // not valid UTF-8; it is read as U+00E9 and written as E9 again.
        const QString result = expander.expand(isUtf8 ? text : QString::fromLatin1(value));
        const QByteArray expanded = isUtf8 ? result.toUtf8() : result.toLatin1();
        if (expanded == value)
            continue;
        const char *name = attributes[i].name;
        // expanded is destroyed at the end of this pass, so the element is given copies instead of
        // a pointer into it.
        element->setAttribute(duplicateString(name, std::strlen(name)),
                              duplicateString(expanded.constData(), size_t(expanded.size())));
    }
}

void definePackagesMacros(const QString &packagesDirectory)
{
    PropertyClassList *list = PropertyClassList::global();
    if (!list)
        return;
    // The configured folder may be written in terms of system macros defined before this call;
    // global macros are not looked up.
    const Path path(list->expandMacros(emptyTable(), packagesDirectory, false, true));
    list->defineSystemMacroPath(QStringLiteral("PackagesDir"), path,
                                QStringLiteral("Path to the users packages directory."));
    const Path targets = path.appended(QStringLiteral("/targets"));
    if (!targets.exists())
        makeDirectoryPath(targets.toString());
}

const QMap<QString, QString> &preprocessorDefinitions()
{
    // The lambda runs once, on the first call, and C++ makes concurrent first calls wait for it.
    // Later calls answer the same map, so callers may keep the reference.
    static const QMap<QString, QString> definitions = [] {
        QMap<QString, QString> map;
        map.insert(QStringLiteral("ide"), QString::fromLatin1(productName()));
        map.insert(QStringLiteral("ide_branding"), QString::fromLatin1(productTitle()));
        map.insert(QStringLiteral("ide_owner"), QString::fromLatin1(companyName()));
        map.insert(QStringLiteral("ide_url"), QString::fromLatin1(companyWebSite()));
        map.insert(QStringLiteral("ide_product_generic_name"), QString::fromLatin1(productFullName()));
        map.insert(QStringLiteral("ide_major_version"), QString::number(productMajorVersion()));
        map.insert(QStringLiteral("ide_minor_version"), QString::fromLatin1(productMinorVersionText()));
        map.insert(QStringLiteral("platform"), QString::fromLatin1(productArchitecture()));
        map.insert(QStringLiteral("release"), QString::fromLatin1(productVersion()));
        map.insert(QStringLiteral("host_os"), QStringLiteral("linux"));
        map.insert(QStringLiteral("build"), QStringLiteral("RELEASE"));
        map.insert(QStringLiteral("host"), QStringLiteral("UNIX"));
        return map;
    }();
    return definitions;
}

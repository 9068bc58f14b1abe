/*
 * Reads the installation's XML configuration and applies it in three passes: settings go into a
 * map, system macros into the given property class list, and environment variables into the
 * process. Values pass through configurationElementValue, which expands macros, before they are
 * stored. The load functions run this at most once per object, while loadFile can be called again
 * and starts from empty settings each time. Later lookups use only the map, so they don't depend
 * on the kept document.
 */
#include "properties/InstallationConfiguration.h"

#include "base/Directories.h"
#include "base/HException.h"
#include "base/TraceLog.h"
#include "base/XMLUtilities.h"
#include "properties/PropertyClassList.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>

namespace {

const char kDocumentType[] = "Atrium_Configuration_File";

template <typename Apply>
void forEachNamedElement(const QDomDocument &document, const QString &tagName, Apply apply)
{
    // Elements count wherever they stand, in document order.
    const QDomNodeList elements = document.elementsByTagName(tagName);
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        const QString name = element.attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            apply(name, element);
    }
}

// The user directories are derived from HOME at each call. An unknown name gives a null string, so
// its reference vanishes from the expanded text.
QString installationMacroValue(const QString &name, const QString &installationDirectory)
{
    if (name == u"AtriumDir")
        return installationDirectory;
    const QString home = environmentVariable(QStringLiteral("HOME"));
    if (name == u"UserHomeDir")
        return home;
    if (name == u"UserDataDir")
        return home + QStringLiteral("/.local/share");
    return QString();
}

} // namespace

InstallationConfiguration::InstallationConfiguration() = default;

InstallationConfiguration::~InstallationConfiguration() = default;

InstallationConfiguration &InstallationConfiguration::instance()
{
    // Constructed on the first call, so the object doesn't depend on the initialisation order of
    // other statics.
    static InstallationConfiguration configuration;
    return configuration;
}

bool InstallationConfiguration::load(const QString &installationDirectory)
{
    return load(installationDirectory, PropertyClassList::global());
}

bool InstallationConfiguration::load(const QString &installationDirectory, PropertyClassList *list)
{
    if (m_loaded)
        return false;
    // Set before reading, so a missing or faulty file is not tried again by a later load. That
    // later call returns false even when the first one succeeded.
    m_loaded = true;
    return loadFile(installationDirectory + QStringLiteral("/bin/config.xml"), list, installationDirectory);
}

bool InstallationConfiguration::loadFile(const QString &fileName, PropertyClassList *list,
                                         const QString &installationDirectory)
{
    // Old results go before the file is checked, so after a failure every lookup gives its
    // default.
    m_settings.clear();
    m_document = QDomDocument();
    if (!QFileInfo::exists(fileName))
        return false;
    QDomDocument document;
    try {
        loadXmlDocumentChecked(document, fileName, QLatin1String(kDocumentType));
    } catch (const HException &exception) {
        if (traceMask & 0x1)
            traceLog("error", TraceLineEnd, "cannot load configuration file - %s", exception.message.c_str());
        return false;
    }

    forEachNamedElement(document, QStringLiteral("setting"), [&](const QString &name, const QDomElement &element) {
        // A repeated name replaces the earlier value, so the last element in the document wins.
        m_settings.insert(name, configurationElementValue(element, installationDirectory));
    });
    // A null list skips only the macros; settings and environment variables still take effect.
    if (list) {
        forEachNamedElement(document, QStringLiteral("system-macro"), [&](const QString &name, const QDomElement &element) {
            list->defineSystemMacro(name, configurationElementValue(element, installationDirectory), QString());
        });
    }
    forEachNamedElement(document, QStringLiteral("environment-variable"), [&](const QString &name, const QDomElement &element) {
        setEnvironmentVariable(name, configurationElementValue(element, installationDirectory));
    });
    m_document = document;
    return true;
}

QString InstallationConfiguration::setting(const QString &name, const QString &defaultValue) const
{
    const auto found = m_settings.constFind(name);
    // A setting present with an empty value returns that empty value, not the default.
    return found != m_settings.constEnd() ? found.value() : defaultValue;
}

void InstallationConfiguration::releaseDocument()
{
    // Drops only this object's reference to the XML tree; setting() keeps working from the map.
    m_document = QDomDocument();
}

QString InstallationConfiguration::installationVersion(const QString &installationRoot)
{
    QFile file(installationRoot + QStringLiteral("/bin/version.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Reads at most 256 bytes, so a longer first line is cut. The loop below strips both "\n" and
    // "\r\n" endings.
    QByteArray line = file.readLine(256);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return QString();
    return QString::fromUtf8(line);
}

QString configurationElementValue(const QDomElement &element, const QString &installationDirectory)
{
    const QString value = element.attribute(QStringLiteral("value"));
    if (value.isEmpty() || element.attribute(QStringLiteral("expand")).compare(u"no", Qt::CaseInsensitive) == 0)
        return value;
    QString result;
    qsizetype position = 0;
    // For "$(AtriumDir)/lib" and the directory "/opt/a", start is 0 and end is 11; the macro gives
    // "/opt/a", position becomes 12, and the tail "/lib" completes "/opt/a/lib". Inserted text is
    // not scanned again, so macros inside it stay unexpanded.
    while (position < value.size()) {
        const qsizetype start = value.indexOf(QStringLiteral("$("), position);
        if (start < 0)
            break;
        const qsizetype end = value.indexOf(u')', start + 2);
        if (end < 0)
            break;
        result += QStringView(value).mid(position, start - position);
        result += installationMacroValue(value.mid(start + 2, end - start - 2), installationDirectory);
        position = end + 1;
    }
    // Also copies an unclosed "$(" unchanged, since the loop stops without moving position past
    // it.
    result += QStringView(value).mid(position);
    return result;
}

QString configurationSetting(const QString &name, const QString &defaultValue)
{
    return InstallationConfiguration::instance().setting(name, defaultValue);
}

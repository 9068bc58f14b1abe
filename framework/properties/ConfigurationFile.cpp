/*
 * Reads the installation's config.xml into a name-to-value map and answers setting queries from
 * it, while system macros go straight to the property class list. load guards the one automatic
 * read of the shared instance; loadFile does the work and can be called again with another file.
 * Queries made before a load, or after a failed one, get the caller's default.
 */
#include "properties/ConfigurationFile.h"

#include "base/HException.h"
#include "base/TraceLog.h"
#include "base/XMLUtilities.h"
#include "properties/PropertyClassList.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>

namespace {

const char kDocumentType[] = "Atrium_Configuration_File";

} // namespace

ConfigurationFile &ConfigurationFile::instance()
{
    static ConfigurationFile configuration;
    return configuration;
}

bool ConfigurationFile::load(const QString &installationDirectory, PropertyClassList *list)
{
    if (m_loaded)
        return false;
    // Set before reading, so a missing or malformed file is not tried again. A second call returns
    // false even when the first one succeeded.
    m_loaded = true;
    return loadFile(installationDirectory + QStringLiteral("/bin/config.xml"), list);
}

bool ConfigurationFile::loadFile(const QString &fileName, PropertyClassList *list)
{
    // Cleared before the file is checked, so a failed load leaves no settings of an earlier file
    // behind.
    m_settings.clear();
    if (!QFile::exists(fileName))
        return false;
    QDomDocument document;
    try {
        loadXmlDocumentChecked(document, fileName, QLatin1String(kDocumentType));
    } catch (const HException &exception) {
        if (traceMask & 0x1)
            traceLog("error", TraceLineEnd, "%s", exception.message.c_str());
        return false;
    }

    // Elements count wherever they stand, in document order.
    const QDomNodeList settings = document.elementsByTagName(QStringLiteral("setting"));
    for (int i = 0; i < settings.size(); ++i) {
        const QDomElement element = settings.at(i).toElement();
        const QString name = element.attribute(QStringLiteral("name"));
        // Elements without a name are skipped; when a name occurs twice, the later element wins.
        if (!name.isEmpty())
            m_settings.insert(name, element.attribute(QStringLiteral("value")));
    }
    if (list) {
        const QDomNodeList macros = document.elementsByTagName(QStringLiteral("system-macro"));
        for (int i = 0; i < macros.size(); ++i) {
            const QDomElement element = macros.at(i).toElement();
            const QString name = element.attribute(QStringLiteral("name"));
            if (!name.isEmpty())
                list->defineSystemMacro(name, element.attribute(QStringLiteral("value")), QString());
        }
    }
    return true;
}

QString ConfigurationFile::setting(const QString &name, const QString &defaultValue) const
{
    const auto found = m_settings.constFind(name);
    // A setting present with an empty value returns that empty text, not the default.
    return found != m_settings.constEnd() ? found.value() : defaultValue;
}

QString configurationSetting(const QString &name, const QString &defaultValue)
{
    return ConfigurationFile::instance().setting(name, defaultValue);
}

/*
 * Loads the child texts of every named catalogue item into a hash once, at construction, and
 * answers lookups from it. A later change to the catalogue file is not seen.
 */
#include "shell/EnvironmentStringProvider.h"

#include "preprocessor/SettingsCatalogueReader.h"
#include "properties/EnvironmentSettings.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

#include <memory>

EnvironmentStringProvider::EnvironmentStringProvider(const QString &catalogueFileName)
{
    QDomDocument catalogue;
    int line = 0;
    int column = 0;
    if (!readPreprocessedCatalogue(catalogueFileName, catalogue, &line, &column))
        return;
    const QDomNodeList items = catalogue.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.size(); ++i) {
        const QDomElement item = items.at(i).toElement();
        const QString name = item.attribute(QStringLiteral("name"));
        if (name.isEmpty())
            continue;
        // A child <title> of an item named "A/B" is stored under "A/B.title". A repeated key
        // replaces the earlier text.
        for (QDomElement child = item.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            m_messages.insert(name + u'.' + child.tagName(), child.text());
    }
}

// An unknown key gives a null string.
QString EnvironmentStringProvider::message(const QString &key) const
{
    return m_messages.value(key);
}

void EnvironmentStringProvider::installFor(EnvironmentSettings &registry)
{
    // The catalogue is read right here, so the registry must already know its file name.
    StringProvider::install(std::make_unique<EnvironmentStringProvider>(registry.catalogueFileName()));
    registry.setCatalogueReader(readPreprocessedCatalogue);
}

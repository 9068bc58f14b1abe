/*
 * Reads the list of source-control providers from an XML file and turns their options into
 * environment settings. The longer overload does the work for a given folder and settings object;
 * the short one supplies the program's own and does nothing when there are no settings. New
 * providers go behind those already in the list, so a repeated call appends them again.
 */
#include "properties/SourceControlProvider.h"

#include "base/Directories.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"

#include <memory>

void loadSourceControlProviders(QList<SourceControlProvider> &providers, EnvironmentSettings &settings,
                                const QString &installationDirectory)
{
    XMLDocument document(false);
    if (!document.readFile(installationDirectory + QStringLiteral("/bin/scproviders.xml")) || !document.root)
        return;
    for (XMLNode *node = document.root->firstChild; node; node = node->nextSibling) {
        const auto *element = dynamic_cast<const XMLElement *>(node);
        if (!element)
            break;
        // Each element under the root makes a provider, whatever its tag; the tag is checked only
        // for the options below.
        SourceControlProvider provider;
        provider.name = element->attributeText("name");
        provider.libraryName = element->attributeText("dll");
        provider.repositoryName = element->attributeText("repositoryname");
        provider.browseText = element->attributeText("browse");
        for (XMLNode *child = element->firstChild; child; child = child->nextSibling) {
            const auto *option = dynamic_cast<const XMLElement *>(child);
            if (!option)
                break;
            if (!hasTag(*option, "property"))
                continue;
            auto pc = std::make_unique<PropertyClass>(*option);
            // The page is set before the class is handed over, since the move leaves pc empty.
            pc->setPage(QStringLiteral("Source Control"));
            // The provider keeps a QPointer, which turns null when the setting is destroyed, so
            // users of the options must check it.
            provider.options.append(settings.createSetting(std::move(pc)));
        }
        providers.append(provider);
    }
}

void loadSourceControlProviders(QList<SourceControlProvider> &providers)
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        loadSourceControlProviders(providers, *settings, installationDirectory());
}

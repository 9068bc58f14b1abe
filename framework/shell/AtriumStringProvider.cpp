/*
 * Answers text lookups from the GUI builder first and from the base provider when the builder has
 * none, and installs such a provider together with the registry's catalogue reader.
 */
#include "shell/AtriumStringProvider.h"

#include "preprocessor/SettingsCatalogueReader.h"
#include "properties/EnvironmentSettings.h"
#include "shell/GUIBuilder.h"

#include <memory>

AtriumStringProvider::AtriumStringProvider(const QString &catalogueFileName)
    : EnvironmentStringProvider(catalogueFileName)
{
}

QString AtriumStringProvider::message(const QString &key) const
{
    const QString text = GUIBuilder::text(key);
    // Only a null text falls through; an empty but non-null one counts as found.
    return text.isNull() ? EnvironmentStringProvider::message(key) : text;
}

void AtriumStringProvider::installFor(EnvironmentSettings &registry)
{
    StringProvider::install(std::make_unique<AtriumStringProvider>(registry.catalogueFileName()));
    registry.setCatalogueReader(readPreprocessedCatalogue);
}

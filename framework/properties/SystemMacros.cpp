#include "properties/SystemMacros.h"

#include "base/Path.h"
#include "properties/ConfigurationFile.h"
#include "properties/PropertyClassList.h"
#include "properties/UserDirectories.h"

void defineSystemMacros(const QString &installationDirectory)
{
    PropertyClassList *list = PropertyClassList::global();
    ConfigurationFile::instance().load(installationDirectory, list);
    if (!list)
        return;
    // Defined after the file, so that the file cannot replace them.
    list->defineSystemMacroPath(QStringLiteral("AtriumDir"), Path(installationDirectory),
                                QStringLiteral("The install directory of the product."));
    list->defineSystemMacroPath(QStringLiteral("AtriumUserDir"), Path(atriumUserDirectory()),
                                QStringLiteral("The directory containing the user data."));
}

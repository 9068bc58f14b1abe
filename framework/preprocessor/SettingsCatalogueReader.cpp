/*
 * Runs the settings catalogue through an XmlPP with two product macros set and full expansion on,
 * then hands over the resulting document.
 */
#include "preprocessor/SettingsCatalogueReader.h"

#include "base/ProductIdentity.h"
#include "preprocessor/XmlPP.h"

#include <QDomDocument>
#include <QString>

bool readPreprocessedCatalogue(const QString &fileName, QDomDocument &document, int *line,
                               int *column)
{
    XmlPP preprocessor;
    preprocessor.setMacro(QStringLiteral("ATRIUM_NAME"), QString::fromUtf8(productTitle()));
    preprocessor.setMacro(QStringLiteral("OWNER"), QString::fromUtf8(companyName()));
    if (!preprocessor.processFile(fileName, QString(), true, line, column))
        return false;
    // Assigned only after success, so a failure leaves the caller's document alone.
    document = preprocessor.document;
    return true;
}

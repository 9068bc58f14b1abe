/*
 * Writes small catalogue files to a temporary folder and reads them with
 * readPreprocessedCatalogue, both directly and as the reader handed to EnvironmentSettings, to
 * check macro expansion, conditionals and the reported error line.
 */
#include "preprocessor/SettingsCatalogueReader.h"

#include "base/ProductIdentity.h"
#include "properties/EnvironmentSettings.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the full path, or a null string when the file can't be opened or is written short. The
// local QFile closes on return, so the text is on disk before a test reads it.
QString writeCatalogue(const QTemporaryDir &folder, const QByteArray &text)
{
    const QString name = folder.filePath(QStringLiteral("environment.xml"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return name;
}

} // namespace

TEST(SettingsCatalogueReaderTest, ExpandsTheProductMacros)
{
    QTemporaryDir folder;
    // The second ifdef names a macro with no definition, so its item must go and one item is left.
    const QString name = writeCatalogue(
        folder, "<catalogue><ifdef name=\"ATRIUM_NAME\"><item name=\"$(ATRIUM_NAME)\"/></ifdef>"
                "<ifdef name=\"UNDEFINED_NAME\"><item name=\"never\"/></ifdef></catalogue>");
    QDomDocument document;
    ASSERT_TRUE(readPreprocessedCatalogue(name, document, nullptr, nullptr));
    const QDomElement root = document.documentElement();
    ASSERT_EQ(root.elementsByTagName(QStringLiteral("item")).size(), 1);
    EXPECT_EQ(root.firstChildElement(QStringLiteral("item")).attribute(QStringLiteral("name")),
              QString::fromUtf8(productTitle()));
}

TEST(SettingsCatalogueReaderTest, ReportsWhereAFileIsBroken)
{
    QTemporaryDir folder;
    const QString name = writeCatalogue(folder, "<catalogue>\n<item name=\"a\">\n</catalogue>\n");
    QDomDocument document;
    int line = 0;
    int column = 0;
    EXPECT_FALSE(readPreprocessedCatalogue(name, document, &line, &column));
    EXPECT_EQ(line, 3);
}

TEST(SettingsCatalogueReaderTest, EnvironmentSettingsReadThroughTheGivenReader)
{
    QTemporaryDir folder;
    const QString name = writeCatalogue(
        folder, "<catalogue><item name=\"Environment/$(ATRIUM_NAME) Setting\" type=\"String\"/>"
                "</catalogue>");
    const QString expanded =
        QStringLiteral("Environment/") + QString::fromUtf8(productTitle()) + QStringLiteral(" Setting");
    // Both objects load the same file. The plain one keeps $(ATRIUM_NAME) as written in the key,
    // so the expanded key is found only through the preprocessing reader.
    EnvironmentSettings plain(false);
    plain.setCatalogueFileName(name);
    plain.defineSettings();
    EXPECT_EQ(plain.definedSetting(expanded), nullptr);

    EnvironmentSettings preprocessed(false);
    preprocessed.setCatalogueFileName(name);
    preprocessed.setCatalogueReader(readPreprocessedCatalogue);
    preprocessed.defineSettings();
    EXPECT_NE(preprocessed.definedSetting(expanded), nullptr);
}

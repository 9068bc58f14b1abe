/*
 * Checks the provider that answers setting texts from the staged settings catalogue, first alone
 * by key and then behind a settings registry. Both tests run with a fresh temporary folder as the
 * root user directory and without an installed provider. These two are global state, so the
 * fixture resets them before and after a test.
 */
#include "shell/EnvironmentStringProvider.h"

#include "base/ProductIdentity.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/UserDirectories.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString stagedCatalogue = QStringLiteral(ATRIUM_STAGE_BIN "/environment.xml");

class EnvironmentStringProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // an invalid folder.
        ASSERT_TRUE(folder.isValid());
        setRootUserDirectory(folder.path());
        StringProvider::install(nullptr);
    }
    void TearDown() override
    {
        StringProvider::install(nullptr);
        // TearDown runs before the members are destroyed, so the root leaves the folder while it
        // still exists.
        setRootUserDirectory(QString());
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(EnvironmentStringProviderTest, AnswersTheCatalogueTextsByKey)
{
    const EnvironmentStringProvider provider(stagedCatalogue);
    ASSERT_FALSE(provider.isEmpty());
    // A null and an empty string compare equal, so the last two rows accept either as the answer
    // for an unknown attribute or setting.
    const struct
    {
        const char *key;
        QString text;
    } cases[] = {
        {"Text Editor/Backup File Depth.page", QStringLiteral("Text Editor")},
        {"Text Editor/Backup File Depth.short", QStringLiteral("Backup File History Depth")},
        {"Text Editor/Backup File Depth.default", QStringLiteral("0")},
        {"Text Editor/Backup File Depth.suffix", QStringLiteral("files")},
        {"Environment/Main Window/State.page", QStringLiteral("(Internal)")},
        {"Text Editor/Backup File Depth.nothing", QString()},
        {"No Such Setting.page", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(provider.message(QString::fromUtf8(c.key)), c.text);
    }
    EXPECT_TRUE(EnvironmentStringProvider(folder.filePath(QStringLiteral("missing.xml"))).isEmpty());
}

TEST_F(EnvironmentStringProviderTest, ProgramsDefineAndRegisterTheCatalogueSettings)
{
    EnvironmentSettings registry(false);
    registry.setCatalogueFileName(stagedCatalogue);
    // The registry must know its catalogue before the provider is installed for it, and both come
    // before initialise().
    EnvironmentStringProvider::installFor(registry);
    ASSERT_NE(StringProvider::current(), nullptr);
    registry.initialise();

    // Registered on its page, with the catalogue's texts.
    PropertyValue *depth = registry.findSetting(QStringLiteral("Text Editor/Backup File Depth"));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->propertyClass()->page(), QStringLiteral("Text Editor"));
    EXPECT_EQ(depth->propertyClass()->title(), QStringLiteral("Backup File History Depth"));
    EXPECT_NE(registry.pageSettings(QStringLiteral("Text Editor")), nullptr);
    // A lower bound lets the catalogue grow without a change here.
    EXPECT_GT(registry.settingsByName().size(), 300);
    // Hidden settings are defined but not registered.
    EXPECT_NE(registry.definedSetting(QStringLiteral("Environment/Main Window/State")), nullptr);
    EXPECT_EQ(registry.findSetting(QStringLiteral("Environment/Main Window/State")), nullptr);
}

/*
 * Tests how settings and system macros are read from an XML configuration file. Each test writes a
 * file into its own temporary folder, loads it through a ConfigurationFile, then checks the
 * settings held by that object and the macros handed to a PropertyClassList. The first two tests
 * cover what loadFile accepts and what is left after a failed read. The last two cover load, which
 * makes one attempt per object, and the program-wide instance behind configurationSetting. That
 * instance outlives its test, so whatever is loaded into it stays until another load.
 */
#include "properties/ConfigurationFile.h"

#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The document type is part of what makes a file acceptable: the failing cases below leave it out
// or name another one over an otherwise good body.
const char kHeader[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE Atrium_Configuration_File>\n";

// Truncation matters because the tests rewrite the same path with shorter text. Success means
// every byte was taken and flushed, so a load that follows sees the whole file.
bool writeFile(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()
        && file.flush();
}

} // namespace

TEST(ConfigurationFile, ReadsSettingsAndSystemMacros)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString fileName = temporary.path() + "/config.xml";
    ASSERT_TRUE(writeFile(fileName, QByteArray(kHeader) + R"(
<configuration>
  <setting name="root-user-dir" value="/data/users"/>
  <setting name="variant-caption" value="Lab"/>
  <setting name="" value="nameless"/>
  <setting value="no name"/>
  <setting name="no-value"/>
  <group>
    <setting name="variant-caption" value="Nested wins, being later"/>
    <system-macro name="ToolsDir" value="/opt/tools"/>
  </group>
  <system-macro name="HostDLLExt" value=".dll"/>
  <system-macro name="" value="skipped"/>
  <system-macro name="Blank"/>
  <environment-variable name="IGNORED" value="x"/>
</configuration>
)"));

    ConfigurationFile configuration;
    PropertyClassList list;
    // Taken before the load, so that the check further down can show that the macros added no
    // class.
    const int classes = list.count();
    ASSERT_TRUE(configuration.loadFile(fileName, &list));

    // Settings are found at any depth and a later one replaces an earlier one of the same name.
    // The two without a usable name are dropped, while a missing value is kept as an empty string.
    const QMap<QString, QString> expected = {
        {"root-user-dir", "/data/users"},
        {"variant-caption", "Nested wins, being later"},
        {"no-value", ""},
    };
    EXPECT_EQ(configuration.settings(), expected);
    EXPECT_EQ(configuration.setting("variant-caption", "default"), QStringLiteral("Nested wins, being later"));
    EXPECT_EQ(configuration.setting("missing", "default"), QStringLiteral("default"));
    // Names are matched by case, so this spelling falls back to the default.
    EXPECT_EQ(configuration.setting("Root-User-Dir", "default"), QStringLiteral("default"));

    EXPECT_EQ(list.systemMacro("ToolsDir"), QStringLiteral("/opt/tools"));
    EXPECT_EQ(list.systemMacro("HostDLLExt"), QStringLiteral(".dll"));
    EXPECT_EQ(list.systemMacro("Blank"), QString());
    // A macro defined without a value is empty but not null. Null is what an undefined name gives,
    // as the checks on root-user-dir and M rely on.
    EXPECT_FALSE(list.systemMacro("Blank").isNull());
    EXPECT_FALSE(list.systemMacros().contains(QString()));
    // Macros from the file carry no description, so they add no class.
    EXPECT_EQ(list.count(), classes);
    // Settings are not macros, nor the other way round.
    EXPECT_TRUE(list.systemMacro("root-user-dir").isNull());
    EXPECT_EQ(configuration.setting("ToolsDir", "none"), QStringLiteral("none"));
}

TEST(ConfigurationFile, UnreadableFilesLeaveNoSettings)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Holds one setting and one macro, so each rejected file can be checked for leaking either of
    // them.
    const QByteArray body = R"(<configuration><setting name="a" value="1"/><system-macro name="M" value="m"/></configuration>)";
    // The malformed case breaks off after a complete setting, so a reader that stored values while
    // parsing would leave a behind. The garbage case gives its length of 5 because its first byte
    // is zero and would otherwise end the text.
    struct Case
    {
        const char *label;
        QByteArray text;
    } cases[] = {
        {"no document type", "<?xml version=\"1.0\"?>\n" + body},
        {"another document type", "<!DOCTYPE Atrium_Theme_File>\n" + body},
        {"not well formed", QByteArray(kHeader) + "<configuration><setting name=\"a\" value=\"1\">"},
        {"empty file", QByteArray()},
        {"binary garbage", QByteArray("\x00\xff\xfe<\x01", 5)},
    };
    const QString good = temporary.path() + "/good.xml";
    ASSERT_TRUE(writeFile(good, QByteArray(kHeader) + body));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString fileName = temporary.path() + "/config.xml";
        ASSERT_TRUE(writeFile(fileName, c.text));
        // Settings read before do not survive a failed read.
        ConfigurationFile configuration;
        // Without this successful load the empty settings checked below would prove nothing, since
        // a new object starts with none.
        ASSERT_TRUE(configuration.loadFile(good, nullptr));
        ASSERT_FALSE(configuration.settings().isEmpty());
        PropertyClassList list;
        EXPECT_FALSE(configuration.loadFile(fileName, &list));
        EXPECT_TRUE(configuration.settings().isEmpty());
        EXPECT_TRUE(list.systemMacro("M").isNull());
    }

    // A file that is not there, and a folder in its place.
    ConfigurationFile configuration;
    EXPECT_FALSE(configuration.loadFile(temporary.path() + "/missing.xml", nullptr));
    ASSERT_TRUE(QDir(temporary.path()).mkdir("folder.xml"));
    EXPECT_FALSE(configuration.loadFile(temporary.path() + "/folder.xml", nullptr));
    EXPECT_TRUE(configuration.settings().isEmpty());
}

TEST(ConfigurationFile, InstallationFileIsReadOnce)
{
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    ASSERT_TRUE(QDir(installation.path()).mkdir("bin"));
    const QString fileName = installation.path() + "/bin/config.xml";
    ASSERT_TRUE(writeFile(fileName, QByteArray(kHeader) + R"(<c><setting name="a" value="1"/></c>)"));

    ConfigurationFile configuration;
    EXPECT_FALSE(configuration.isLoaded());
    EXPECT_TRUE(configuration.load(installation.path(), nullptr));
    EXPECT_TRUE(configuration.isLoaded());
    EXPECT_EQ(configuration.setting("a", ""), QStringLiteral("1"));

    // The file on disk now says 2, so the value 1 read below shows that the second load kept the
    // first result instead of reading again.
    ASSERT_TRUE(writeFile(fileName, QByteArray(kHeader) + R"(<c><setting name="a" value="2"/></c>)"));
    EXPECT_FALSE(configuration.load(installation.path(), nullptr));
    EXPECT_EQ(configuration.setting("a", ""), QStringLiteral("1"));

    // A missing file still counts as the one attempt.
    ConfigurationFile missing;
    EXPECT_FALSE(missing.load(installation.path() + "/nowhere", nullptr));
    EXPECT_TRUE(missing.isLoaded());
    EXPECT_TRUE(missing.settings().isEmpty());
}

TEST(ConfigurationFile, ConfigurationSettingReadsTheProgramWideFile)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString fileName = temporary.path() + "/config.xml";
    ASSERT_TRUE(writeFile(fileName, QByteArray(kHeader) + R"(<c><setting name="variant-caption" value="Lab"/></c>)"));
    ASSERT_TRUE(ConfigurationFile::instance().loadFile(fileName, nullptr));
    EXPECT_EQ(configurationSetting("variant-caption", "x"), QStringLiteral("Lab"));
    EXPECT_EQ(configurationSetting("other", "x"), QStringLiteral("x"));
    // The failed load empties the shared instance, which tests the fallback and also keeps Lab
    // from reaching later tests in the same process.
    ConfigurationFile::instance().loadFile(temporary.path() + "/none.xml", nullptr);
    EXPECT_EQ(configurationSetting("variant-caption", "x"), QStringLiteral("x"));
}

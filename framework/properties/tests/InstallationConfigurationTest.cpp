/*
 * Checks how an installation's bin/config.xml and bin/version.txt are read, using files written to
 * temporary folders. A load expands the macros in the element values and puts the results in three
 * places: the configuration's own settings, the macro list passed to load, and the process
 * environment. The environment outlives a configuration object, so the tests that look at it unset
 * their variables before loading. The failure cases read the captured trace as well as the state
 * of the object.
 */
#include "properties/InstallationConfiguration.h"

#include "EnvironmentTestSupport.h"
#include "PropertyTestSupport.h"
#include "properties/PropertyClassList.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

// The document type matters: load refuses a well formed file that has another one, so the files
// meant to load start with this text.
const char kHeader[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE Atrium_Configuration_File>\n";

// The caller supplies the document so that it stays alive beside the element. The parse result is
// not checked, so the texts passed in have to be well formed.
QDomElement element(QDomDocument &document, const QString &text)
{
    document.setContent(text);
    return document.documentElement();
}

} // namespace

// The folder argument is the value of $(AtriumDir), so no file is needed: $(AtriumDir)/lib with
// /opt/ide gives /opt/ide/lib. The value "No" for expand switches expansion off, while "yes"
// leaves it on. An unknown name expands to nothing, so $(PackagesDir)/lib gives /lib, and a
// reference without its closing parenthesis is kept as written.
TEST(InstallationConfiguration, ValueRuleExpandsTheThreeInstallationMacros)
{
    // The home folder is read from the running process, so the row for $(UserHomeDir) holds for
    // whichever user runs the tests.
    const QString home = qEnvironmentVariable("HOME");
    struct Case
    {
        const char *label;
        const char *element;
        QString expected;
    } cases[] = {
        {"installation folder", R"x(<setting value="$(AtriumDir)/lib"/>)x", "/opt/ide/lib"},
        {"expand no", R"x(<setting value="$(AtriumDir)/lib" expand="No"/>)x", "$(AtriumDir)/lib"},
        {"expand other", R"x(<setting value="$(AtriumDir)/lib" expand="yes"/>)x", "/opt/ide/lib"},
        {"unknown name", R"x(<setting value="$(PackagesDir)/lib"/>)x", "/lib"},
        {"home", R"x(<setting value="$(UserHomeDir)"/>)x", home},
        {"user data", R"x(<setting value="[$(UserDataDir)]"/>)x", "[" + home + "/.local/share]"},
        {"unclosed", R"x(<setting value="$(AtriumDir)/a$(AtriumDir"/>)x", "/opt/ide/a$(AtriumDir"},
        {"no value", R"x(<setting/>)x", ""},
        {"two references", R"x(<setting value="$(AtriumDir)$(AtriumDir)"/>)x", "/opt/ide/opt/ide"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDomDocument document;
        EXPECT_EQ(configurationElementValue(element(document, QString::fromUtf8(c.element)), "/opt/ide"), c.expected);
    }
    // The inserted text is not scanned again.
    QDomDocument document;
    // The folder itself holds the text $(AtriumDir) here. A repeated scan would make the result
    // grow with each pass, while a single pass gives /a/$(AtriumDir)/x.
    EXPECT_EQ(configurationElementValue(element(document, R"x(<setting value="$(AtriumDir)/x"/>)x"), "/a/$(AtriumDir)"),
              QStringLiteral("/a/$(AtriumDir)/x"));
}

TEST(InstallationConfiguration, AppliesSettingsMacrosAndEnvironmentVariables)
{
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    const QString folder = installation.path();
    // The name tools appears twice to show that the later value wins. The NO of raw, beside the No
    // of the value test, shows that case does not count there. The variable with an empty name
    // must not stop the load.
    ASSERT_TRUE(writeBytes(folder + "/bin/config.xml", QByteArray(kHeader) + R"x(
<configuration>
  <setting name="tools" value="$(AtriumDir)/tools"/>
  <setting name="tools" value="$(AtriumDir)/later"/>
  <setting name="raw" value="$(AtriumDir)" expand="NO"/>
  <system-macro name="LabDir" value="$(AtriumDir)/lab"/>
  <environment-variable name="ATRIUM_CONFIGURATION_TEST" value="$(AtriumDir)/env"/>
  <environment-variable name="" value="skipped"/>
  <environment-setting name="Environment/Lab" type="string"/>
</configuration>
)x"));
    ::unsetenv("ATRIUM_CONFIGURATION_TEST");
    InstallationConfiguration configuration;
    PropertyClassList list;
    EXPECT_TRUE(configuration.load(folder, &list));
    EXPECT_TRUE(configuration.isLoaded());
    EXPECT_EQ(configuration.setting("tools", ""), folder + "/later");
    EXPECT_EQ(configuration.setting("raw", ""), QStringLiteral("$(AtriumDir)"));
    EXPECT_EQ(list.systemMacro("LabDir"), folder + "/lab");
    EXPECT_EQ(qEnvironmentVariable("ATRIUM_CONFIGURATION_TEST"), folder + "/env");
    // The parsed document stays available after load until releaseDocument drops it. The settings
    // are held apart from it, so tools still has its value afterwards.
    EXPECT_EQ(configuration.document().elementsByTagName("environment-setting").size(), 1);
    configuration.releaseDocument();
    EXPECT_EQ(configuration.document().elementsByTagName("environment-setting").size(), 0);
    EXPECT_EQ(configuration.setting("tools", ""), folder + "/later");
    ::unsetenv("ATRIUM_CONFIGURATION_TEST");

    // Read once: a second load changes nothing.
    ASSERT_TRUE(writeBytes(folder + "/bin/config.xml", QByteArray(kHeader) + R"x(<c><setting name="tools" value="x"/></c>)x"));
    // False means here that nothing was read, not that the new file is bad: it is well formed and
    // has the right type.
    EXPECT_FALSE(configuration.load(folder, &list));
    EXPECT_EQ(configuration.setting("tools", ""), folder + "/later");
}

TEST(InstallationConfiguration, FilesThatCannotBeLoadedAreReportedAndNotApplied)
{
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    const QString fileName = installation.path() + "/bin/config.xml";
    // A body that would load under the right document type. If any of it were applied in spite of
    // the failure, it would show as the setting a or as the environment variable.
    const QByteArray body = R"x(<c><setting name="a" value="1"/><environment-variable name="ATRIUM_CONFIGURATION_BAD" value="1"/></c>)x";
    struct Case
    {
        const char *label;
        QByteArray text;
        // When set, a folder is made at the path of config.xml, so the name exists but cannot be
        // opened for reading.
        bool folder;
        // Part of the log is enough for a match. The row that is not well formed gives the prefix
        // alone, so it does not depend on how the parser words its error.
        std::string message;
    } cases[] = {
        {"another document type", "<!DOCTYPE Atrium_Theme_File>\n" + body, false,
         "cannot load configuration file - Cannot load " + fileName.toStdString()
             + ".<p>The document is not of type Atrium_Configuration_File"},
        {"not well formed", QByteArray(kHeader) + "<c><setting name=\"a\">", false,
         "cannot load configuration file - "},
        {"folder in its place", QByteArray(), true,
         "cannot load configuration file - Cannot open " + fileName.toStdString() + " for reading"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The row before may have left a file or a folder at this path, and each of the two calls
        // clears one kind. With a file still there, mkpath in the last row would fail.
        QFile::remove(fileName);
        QDir(fileName).removeRecursively();
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(fileName));
        else
            ASSERT_TRUE(writeBytes(fileName, c.text));
        ::unsetenv("ATRIUM_CONFIGURATION_BAD");
        InstallationConfiguration configuration;
        CapturedTrace trace(0x1);
        // A null macro list will do, as none of these files holds a system-macro element.
        EXPECT_FALSE(configuration.load(installation.path(), nullptr));
        const std::string log = trace.finish();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_NE(log.find("error"), std::string::npos) << log;
        // A failed load still counts as loaded, so isLoaded tells that an attempt was made and not
        // that it succeeded.
        EXPECT_TRUE(configuration.isLoaded());
        EXPECT_TRUE(configuration.settings().isEmpty());
        EXPECT_TRUE(qEnvironmentVariable("ATRIUM_CONFIGURATION_BAD").isEmpty());
    }
    // A missing file is no error and writes nothing.
    InstallationConfiguration configuration;
    // The mask is the one used for the rows above, which did write errors under it, so an empty
    // text here does mean silence.
    CapturedTrace trace(0x1);
    EXPECT_FALSE(configuration.load(installation.path() + "/nowhere", nullptr));
    EXPECT_EQ(trace.finish(), std::string());
    EXPECT_TRUE(configuration.isLoaded());
}

TEST(InstallationConfiguration, VersionFileGivesTheFirstLine)
{
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    const QString fileName = installation.path() + "/bin/version.txt";
    struct Case
    {
        const char *label;
        QByteArray text;
        QString expected;
    } cases[] = {
        {"plain", "4.22\n", "4.22"},
        {"revision letter and more lines", "4.22c\nbuild 7\n", "4.22c"},
        {"no line end", "5.01", "5.01"},
        {"carriage return", "4.22\r\n", "4.22"},
        {"empty first line", "\n4.22\n", QString()},
        {"empty file", "", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(writeBytes(fileName, c.text));
        EXPECT_EQ(InstallationConfiguration::installationVersion(installation.path()), c.expected);
        // QString treats a null and an empty text as equal, so nullness is compared separately. An
        // empty first line and an empty file must both give a null string, the same answer as for
        // a missing file.
        EXPECT_EQ(InstallationConfiguration::installationVersion(installation.path()).isNull(), c.expected.isNull());
    }
    EXPECT_TRUE(InstallationConfiguration::installationVersion(installation.path() + "/nowhere").isNull());
}

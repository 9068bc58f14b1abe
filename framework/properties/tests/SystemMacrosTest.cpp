/*
 * Checks the text macros the program defines at start: fixed names and versions, folders, macros
 * from the configuration file and global macros kept as a setting. Defining them takes no list
 * argument, so each test first installs its own local list as the global one and removes it at the
 * end. The configuration and the root user folder are also shared by the whole process and are put
 * back for later tests. Values are read back through the list and through macro expansion.
 */
#include "properties/SystemMacros.h"

#include "EnvironmentTestSupport.h"
#include "PropertyTestSupport.h"
#include "base/Directories.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/InstallationConfiguration.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/UserDirectories.h"

TEST(SystemMacros, ReleaseNumber)
{
    // The major number is followed by two minor digits and two digits for the letter, where a is
    // 01: 22c gives 4, 22, 03 and 05z gives 3, 05, 26. No letter gives 00. A minor part of another
    // length is dropped, which leaves the major number alone.
    struct Case
    {
        int major;
        const char *minor;
        const char *expected;
    } cases[] = {
        {4, "22", "42200"}, {4, "22c", "42203"}, {4, "22a", "42201"}, {3, "05z", "30526"},
        {4, "2", "4"},      {4, "", "4"},        {4, "2222", "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minor);
        EXPECT_EQ(releaseNumberText(c.major, QString::fromUtf8(c.minor)), QString::fromUtf8(c.expected));
    }
}

TEST(SystemMacros, ConfigurationFileThenBuiltInMacros)
{
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    // The file claims AtriumDir, which the built-in value must override, and builds LabTools on
    // it, so LabTools has to resolve to the real installation folder.
    ASSERT_TRUE(writeBytes(installation.path() + "/bin/config.xml", R"(<!DOCTYPE Atrium_Configuration_File>
<configuration>
  <system-macro name="AtriumDir" value="/replaced/by/the/built-in"/>
  <system-macro name="LabTools" value="$(AtriumDir)/lab"/>
  <setting name="root-user-dir" value="/srv/users"/>
</configuration>
)"));
    InstallationConfiguration::instance().loadFile(installation.path() + "/none.xml", nullptr);
    PropertyClassList list;
    PropertyClassList::setGlobal(&list);
    // With no root set by hand, the root-user-dir setting from the file supplies the start of
    // AtriumUserDir.
    setRootUserDirectory(QString());
    const int before = list.count();

    // The program-wide configuration may have been read already in this process; either way
    // it holds this file now and counts as read.
    InstallationConfiguration::instance().load(installation.path(), &list);
    ASSERT_TRUE(InstallationConfiguration::instance().loadFile(installation.path() + "/bin/config.xml", &list,
                                                               installation.path()));
    // The extra "/./" must be cleaned away, since AtriumDir is compared with the plain path below.
    defineSystemMacros(installation.path() + "/./");

    const QString home = homeDirectory();
    struct Case
    {
        const char *name;
        QString value;
    } cases[] = {
        {"AtriumMajorVersion", "4"},
        {"AtriumMinorVersion", "22"},
        {"AmbrelVersionNumber", "42200"},
        {"TorvikDir", "/opt/Velkor/Torvik"},
        {"AtriumName", "Velkor Ambrel for RISC-V"},
        {"AtriumNameShort", "Velkor Ambrel"},
        {"Platform", "zezar"},
        {"ProductName", "Velkor Ambrel for RISC-V"},
        {"ProductNameShort", "Velkor Ambrel for RISC-V"},
        {"AtriumDir", installation.path()},
        {"AtriumUserDir", "/srv/users/Velkor Ambrel for RISC-V/v3"},
        {"HomeDir", home},
        {"DesktopDir", desktopDirectory()},
        {"DocumentsDir", documentsDirectory()},
        {"AtriumExeName", "qoAtrium"},
        {"AtriumBuildToolExeName", "qoBuild"},
        {"AtriumBuildToolName", "qoBuild"},
        {"AtriumScriptToolExeName", "qoScript"},
        {"AtriumScriptToolName", "qoScript"},
        {"AtriumSimulatorExeName", "qoSim"},
        {"AtriumSimulatorName", "qoSim"},
        {"AtriumArchiveFileExt", "qoArchive"},
        {"AtriumPackageFileExt", "qoPackage"},
        {"AtriumProjectFileExt", "qoProject"},
        {"AtriumSessionFileExt", "qoSession"},
        {"LabTools", installation.path() + "/lab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.systemMacro(QString::fromUtf8(c.name)), c.value);
    }
    // Every built-in macro but ProductName is listed as a class, in table order.
    ASSERT_EQ(list.count(), before + 24);
    EXPECT_EQ(list.at(before)->name(), QStringLiteral("$(AtriumMajorVersion)"));
    EXPECT_EQ(list.at(before + 7)->name(), QStringLiteral("$(ProductNameShort)"));
    EXPECT_EQ(list.at(before + 23)->name(), QStringLiteral("$(AtriumSessionFileExt)"));
    EXPECT_EQ(PropertyClassList::expandMacros("$(AtriumUserDir)/packages"),
              QStringLiteral("/srv/users/Velkor Ambrel for RISC-V/v3/packages"));

    // The file is not read again; the built-in values are defined once more.
    list.defineSystemMacro("LabTools", "changed", QString());
    list.defineSystemMacro("AtriumName", "changed", QString());
    defineSystemMacros(installation.path());
    EXPECT_EQ(list.systemMacro("LabTools"), QStringLiteral("changed"));
    EXPECT_EQ(list.systemMacro("AtriumName"), QStringLiteral("Velkor Ambrel for RISC-V"));

    // The global pointer refers to a local list and must be cleared before that list goes out of
    // scope.
    PropertyClassList::setGlobal(nullptr);
    setRootUserDirectory(QString());
    InstallationConfiguration::instance().loadFile(installation.path() + "/none.xml", nullptr);
}

TEST(SystemMacros, GlobalMacrosComeFromTheSettingOnceItExists)
{
    UserFolderScope user;
    ASSERT_TRUE(user.folder.isValid());
    PropertyClassList list;
    PropertyClassList::setGlobal(&list);
    // An entry no setting knows of, used to tell an untouched table from a replaced one.
    list.setGlobalMacro("Stale", "old");

    defineSystemMacros(user.folder.path());
    // No settings yet: the table stays as it was.
    EXPECT_EQ(list.globalMacros().value("Stale"), QStringLiteral("old"));

    {
        EnvironmentSettings settings(false);
        auto *value = settings.createSetting(std::make_unique<PropertyClass>(
            "Environment/Macros/Global Macros", PropertyClass::StringList, "Environment", "Macros", "Global Macros",
            "", "FromDefault=1", 0));
        defineSystemMacros(user.folder.path());
        // The new setting still has its default, and that default fills the table. Stale is gone,
        // so the table is replaced and not merged.
        EXPECT_EQ(list.globalMacros(), (QMap<QString, QString>{{"FromDefault", "1"}}));

        // The text is split at semicolons, then at the equals sign. The escaped semicolon stays
        // inside Path, giving a;b, and Empty has no equals sign, so it makes no entry.
        value->setValue(QStringLiteral("Board=hifive;Path=a\\;b;Empty"));
        defineSystemMacros(user.folder.path());
        EXPECT_EQ(list.globalMacros(), (QMap<QString, QString>{{"Board", "hifive"}, {"Path", "a;b"}}));
        // The one-text expander leaves global macros alone.
        EXPECT_EQ(PropertyClassList::expandMacros("$(Board)/$(AtriumDir)"), "$(Board)/" + user.folder.path());
    }
    PropertyClassList::setGlobal(nullptr);
}

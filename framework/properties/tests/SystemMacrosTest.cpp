#include "properties/SystemMacros.h"

#include "properties/ConfigurationFile.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/UserDirectories.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SystemMacros, ConfigurationFileThenFolderMacros)
{
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    ASSERT_TRUE(QDir(installation.path()).mkdir("bin"));
    QFile file(installation.path() + "/bin/config.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray text = R"(<!DOCTYPE Atrium_Configuration_File>
<configuration>
  <system-macro name="AtriumDir" value="/replaced/by/the/built-in"/>
  <system-macro name="LabTools" value="/opt/lab"/>
  <setting name="root-user-dir" value="/srv/users"/>
</configuration>
)";
    ASSERT_EQ(file.write(text), text.size());
    file.close();

    PropertyClassList list;
    PropertyClassList::setGlobal(&list);
    setRootUserDirectory(QString());
    const int before = list.count();

    defineSystemMacros(installation.path() + "/./");

    EXPECT_TRUE(ConfigurationFile::instance().isLoaded());
    EXPECT_EQ(list.systemMacro("LabTools"), QStringLiteral("/opt/lab"));
    EXPECT_EQ(list.systemMacro("AtriumDir"), installation.path());
    EXPECT_EQ(list.systemMacro("AtriumUserDir"), QStringLiteral("/srv/users/Velkor Ambrel for RISC-V/v3"));
    ASSERT_EQ(list.count(), before + 2);
    EXPECT_EQ(list.at(before)->name(), QStringLiteral("$(AtriumDir)"));
    EXPECT_EQ(list.at(before + 1)->name(), QStringLiteral("$(AtriumUserDir)"));
    EXPECT_EQ(PropertyClassList::expandMacros("$(AtriumUserDir)/packages"),
              QStringLiteral("/srv/users/Velkor Ambrel for RISC-V/v3/packages"));

    // The file is read once per process.
    list.defineSystemMacro("LabTools", "changed", QString());
    defineSystemMacros(installation.path());
    EXPECT_EQ(list.systemMacro("LabTools"), QStringLiteral("changed"));

    PropertyClassList::setGlobal(nullptr);
    setRootUserDirectory(QString());
    ConfigurationFile::instance().loadFile(installation.path() + "/none.xml", nullptr);
}

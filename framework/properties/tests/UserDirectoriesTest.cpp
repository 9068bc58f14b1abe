/*
 * Checks how the root user folder is chosen and which folders are derived from it. The root, the
 * environment and the loaded configuration are shared by the whole process, so the fixture saves
 * two variables and clears the stored root before a test, then undoes its changes afterwards.
 * Inside a test the order matters: the first request for the root fixes its value, so variables
 * and configuration have to be set before it.
 */
#include "properties/UserDirectories.h"

#include "base/ProductIdentity.h"
#include "properties/ConfigurationFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets the variables, the configuration file and the stored root for one test, and puts the
// process back as it was afterwards.
class UserDirectoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        save("HOME");
        save("TESSALY_ROOT_USER_DIR");
        // A null string clears the stored root, so the first request in the test works it out
        // afresh.
        setRootUserDirectory(QString());
    }

    void TearDown() override
    {
        setRootUserDirectory(QString());
        // The fixture writes no file of this name. The temporary folder still exists here, as
        // members are destroyed after TearDown.
        ConfigurationFile::instance().loadFile(temporary.path() + "/none.xml", nullptr);
        for (const auto &[name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void setVariable(const char *name, const char *value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    // A null value leaves the setting out of the file.
    void writeConfiguration(const char *rootUserDir)
    {
        const QString fileName = temporary.path() + "/config.xml";
        QFile file(fileName);
        // Truncating matters because the cases of one test rewrite the same file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text = "<!DOCTYPE Atrium_Configuration_File>\n<configuration>\n";
        if (rootUserDir)
            text += QByteArray("  <setting name=\"root-user-dir\" value=\"") + rootUserDir + "\"/>\n";
        text += "</configuration>\n";
        ASSERT_EQ(file.write(text), text.size());
        // Closing flushes the buffered text, so the loader reads the complete file.
        file.close();
        ASSERT_TRUE(ConfigurationFile::instance().loadFile(fileName, nullptr));
    }

    QTemporaryDir temporary;

private:
    void save(const char *name)
    {
        const char *value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    // No value means the variable was unset, which TearDown restores with unsetenv; an empty
    // string means it was set but empty. The text is copied because a later setenv may invalidate
    // what getenv returned.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace

TEST_F(UserDirectoriesTest, RootFolderPrecedence)
{
    // Null and empty differ by column. An empty configured value falls through to the variable
    // just as a missing one does, but an empty variable counts as set: the root becomes "" and the
    // product folder path starts with "/".
    struct Case
    {
        const char *label;
        const char *option;
        const char *configured;
        const char *variable;
        const char *expected;
    } cases[] = {
        {"option wins over all", "/opt/root", "/configured", "/variable", "/opt/root"},
        {"configuration file next", nullptr, "/configured", "/variable", "/configured"},
        {"variable next", nullptr, nullptr, "/variable", "/variable"},
        {"empty setting is no setting", nullptr, "", "/variable", "/variable"},
        {"set but empty variable", nullptr, nullptr, "", ""},
        {"home folder last", nullptr, nullptr, nullptr, "/home/tester/.velkor"},
        {"home folder with an empty setting", nullptr, "", nullptr, "/home/tester/.velkor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the root kept from the previous case, which would otherwise answer for this one.
        setRootUserDirectory(QString());
        setVariable("HOME", "/home/tester");
        setVariable("TESSALY_ROOT_USER_DIR", c.variable);
        writeConfiguration(c.configured);
        if (c.option)
            setRootUserDirectory(QString::fromUtf8(c.option));
        EXPECT_EQ(rootUserDirectory().toStdString(), c.expected);
        EXPECT_EQ(atriumUserDirectory().toStdString(),
                  std::string(c.expected) + "/" + productFullName() + "/v3");
    }
}

TEST_F(UserDirectoriesTest, RootFolderIsKeptOnceWorkedOut)
{
    setVariable("TESSALY_ROOT_USER_DIR", "/first");
    EXPECT_EQ(rootUserDirectory(), QStringLiteral("/first"));
    setVariable("TESSALY_ROOT_USER_DIR", "/second");
    writeConfiguration("/configured");
    // Still the first answer, although both sources have changed since.
    EXPECT_EQ(rootUserDirectory(), QStringLiteral("/first"));

    // The command-line option still overrides it afterwards.
    setRootUserDirectory(QStringLiteral("/option"));
    EXPECT_EQ(rootUserDirectory(), QStringLiteral("/option"));
    EXPECT_EQ(atriumUserDirectory(), QStringLiteral("/option/Velkor Ambrel for RISC-V/v3"));
}

TEST_F(UserDirectoriesTest, DumpsAndDownloadsLieInTheProductFolder)
{
    setRootUserDirectory(QStringLiteral("/option"));
    EXPECT_EQ(dumpsDirectory(), atriumUserDirectory() + QStringLiteral("/dumps"));
    EXPECT_EQ(downloadsDirectory(), atriumUserDirectory() + QStringLiteral("/downloads"));
}

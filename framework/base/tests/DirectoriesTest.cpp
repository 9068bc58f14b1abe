/*
 * Checks folder, environment and host queries against values taken independently from the
 * environment, the file system and uname. Tests that change environment variables do it under an
 * EnvironmentGuard, whose destructor undoes the changes at the end of its scope. The installation
 * folder is state that outlives a call: setInstallationDirectory has to run before binaryDirectory
 * and installationDirectory are read, and the link test ends by pointing it back at the running
 * program.
 */
#include "base/Directories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/utsname.h>

namespace {

// Sets or unsets environment variables for one test and puts the old values back.
class EnvironmentGuard
{
public:
    // Restores newest first, because one name may be saved twice. UserFoldersHangOffHome sets HOME
    // and later unsets it, so the list holds the original value and then "/home/tester"; going
    // backwards, the original is written last and stays.
    ~EnvironmentGuard()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

    void set(const char *name, const char *value)
    {
        // The old value has to be saved before the write below replaces it.
        remember(name);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    void remember(const char *name)
    {
        // The text is copied into a std::string because a later setenv may invalidate the pointer
        // getenv returned. An unset variable is kept as nullopt, so that it is unset again and not
        // left as an empty one.
        const char *old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace

TEST(Directories, TemporaryDirectoryTakesFirstNonEmptyVariable)
{
    struct Case { const char *tmp; const char *temp; const char *tmpdir; const char *expected; };
    // The order is TMP, TEMP, TMPDIR, then "/tmp". nullptr unsets a variable; an empty one is
    // passed over in the same way, so the first case gets through to TMPDIR.
    const Case cases[] = {
        {nullptr, "", "/var/tmp", "/var/tmp"},
        {nullptr, nullptr, nullptr, "/tmp"},
        {"/a", "/b", "/c", "/a"},
        {"", "/b", "/c", "/b"},
        {"", "", "", "/tmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Made anew for each case, so the real environment is back before the next one starts.
        EnvironmentGuard guard;
        guard.set("TMP", c.tmp);
        guard.set("TEMP", c.temp);
        guard.set("TMPDIR", c.tmpdir);
        EXPECT_EQ(temporaryDirectory().toStdString(), c.expected);
    }
}

TEST(Directories, UserFoldersHangOffHome)
{
    EnvironmentGuard guard;
    guard.set("HOME", "/home/tester");
    EXPECT_EQ(homeDirectory(), "/home/tester");
    EXPECT_EQ(documentsDirectory(), "/home/tester/Documents");
    EXPECT_EQ(desktopDirectory(), "/home/tester/Desktop");
    EXPECT_EQ(userDataDirectory(), "/home/tester/.local/share");
    EXPECT_EQ(userApplicationsDirectory(), "/home/tester/.local/share");
    // The name is put in lower case and each blank becomes its own underscore: two blanks in a row
    // give two underscores, they are not merged.
    EXPECT_EQ(applicationUserDirectory("My Tool"), "/home/tester/.my_tool");
    EXPECT_EQ(applicationUserDirectory("Two  Blanks"), "/home/tester/.two__blanks");
    EXPECT_EQ(rootDirectory(), "/");
    EXPECT_EQ(systemDirectory(), "/");
    EXPECT_EQ(systemDataDirectory(), "/usr/share");

    guard.set("HOME", nullptr);
    // Without HOME the base is an empty text and the suffix is still appended, which gives
    // "/Documents".
    EXPECT_TRUE(homeDirectory().isEmpty());
    EXPECT_EQ(documentsDirectory(), "/Documents");
}

TEST(Directories, EnvironmentVariables)
{
    EnvironmentGuard guard;
    guard.set("ATRIUM_TEST_UNSET", nullptr);
    guard.set("ATRIUM_TEST_EMPTY", "");
    // Unsetting it through the guard also records it, so the values written by
    // setEnvironmentVariable below are undone at the end.
    guard.set("ATRIUM_TEST_SET", nullptr);
    EXPECT_EQ(environmentVariable("ATRIUM_TEST_UNSET", "abc"), "abc");
    // The default stands in for an unset variable only; one that is set but empty answers its
    // empty value.
    EXPECT_EQ(environmentVariable("ATRIUM_TEST_EMPTY", "abc"), "");

    EXPECT_TRUE(setEnvironmentVariable("ATRIUM_TEST_SET", "first"));
    EXPECT_TRUE(setEnvironmentVariable("ATRIUM_TEST_SET", QString::fromUtf8("zwei-é")));
    EXPECT_EQ(environmentVariable("ATRIUM_TEST_SET", "x"), QString::fromUtf8("zwei-é"));
    // setenv refuses an empty name and a name containing '=', and the wrapper has to pass that on
    // as false.
    EXPECT_FALSE(setEnvironmentVariable("BAD=NAME", "x"));
    EXPECT_FALSE(setEnvironmentVariable("", "x"));
}

TEST(Directories, ExecutableIsTheRunningTestProgram)
{
    const QString exe = executablePath();
    EXPECT_EQ(exe, QFileInfo("/proc/self/exe").symLinkTarget());
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_EQ(executableDirectory(), QFileInfo(exe).absolutePath());

    // The second argument is how many folders to go up from the program's folder to reach the
    // installation: 1 turns <x>/bin into <x>.
    setInstallationDirectory(exe, 1);
    const QString folder = QFileInfo(QFileInfo(exe).absolutePath()).canonicalFilePath();
    EXPECT_EQ(binaryDirectory(), folder);
    EXPECT_EQ(installationDirectory(), QFileInfo(folder + "/..").canonicalFilePath());
}

TEST(Directories, InstallationIsFoundThroughALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The answers come back with folder links resolved, so the expected prefix must be canonical
    // too, in case the temporary folder is itself reached through a link.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(root).mkpath("opt/x/bin"));
    ASSERT_TRUE(QDir(root).mkpath("usr/local/bin"));
    QFile program(root + "/opt/x/bin/prog");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    ASSERT_TRUE(QFile::link(root + "/opt/x/bin/prog", root + "/usr/local/bin/prog"));
    ASSERT_TRUE(QFile::link(root + "/opt/x/bin", root + "/bin-link"));

    struct Case { const char *program; int levels; const char *binary; const char *installation; };
    // A link to the program itself is not followed: /usr/local/bin/prog stays in /usr/local/bin. A
    // link among its folders is resolved: /bin-link becomes /opt/x/bin. With 0 levels the
    // installation is the program's folder, with 2 it is /opt.
    const Case cases[] = {
        {"/usr/local/bin/prog", 1, "/usr/local/bin", "/usr/local"},
        {"/bin-link/prog", 1, "/opt/x/bin", "/opt/x"},
        {"/opt/x/bin/prog", 2, "/opt/x/bin", "/opt"},
        {"/opt/x/bin/prog", 0, "/opt/x/bin", "/opt/x/bin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        setInstallationDirectory(root + c.program, c.levels);
        EXPECT_EQ(binaryDirectory(), root + c.binary);
        EXPECT_EQ(installationDirectory(), root + c.installation);
    }

    // A folder that does not exist replaces the earlier answers with empty ones; the last good
    // value must not linger.
    setInstallationDirectory(root + "/missing/bin/prog", 1);
    EXPECT_TRUE(binaryDirectory().isEmpty());
    EXPECT_TRUE(installationDirectory().isEmpty());
    setInstallationDirectory(executablePath(), 1);
}

TEST(Directories, HostFacts)
{
    struct utsname names;
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(machineName(), QString::fromLatin1(names.machine));
    EXPECT_EQ(operatingSystemDescription(),
              QString::fromLatin1(names.sysname) + " " + QString::fromLatin1(names.release));

    // The milliseconds since the epoch are cut to their low 32 bits, as in the value under test,
    // so either number may be negative.
    const qint32 before = qint32(quint32(quint64(QDateTime::currentMSecsSinceEpoch())));
    const qint32 now = currentMilliseconds();
    // Unsigned subtraction survives a wrap between the two readings: 0x00000005 - 0xFFFFFFF0 is
    // 21.
    EXPECT_LT(qint64(quint32(now) - quint32(before)), 1000);

    // Starts as true so that the check below proves the function wrote false.
    bool page = true;
    EXPECT_GT(wheelScrollSettings(page), 0);
    EXPECT_FALSE(page);
}

TEST(Directories, HooksAnswerTheirFixedValues)
{
    EXPECT_FALSE(openUrlWithShell("file:///tmp"));
    EXPECT_FALSE(mailtoLink("a@b", "s", "b"));
    // On a false answer the caller's host and port must stay as they were, so both start with
    // recognizable values.
    QString host = "kept";
    int port = 8080;
    EXPECT_FALSE(systemHttpProxy(host, port));
    EXPECT_EQ(host, "kept");
    EXPECT_EQ(port, 8080);
    // Here the outputs must be overwritten, so both start with something other than the expected
    // empty text and 0.
    QString label = "label";
    int kind = 7;
    volumeInformation("/", label, kind);
    EXPECT_TRUE(label.isEmpty());
    EXPECT_EQ(kind, 0);
}

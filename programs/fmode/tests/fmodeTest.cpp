/*
 * Runs the staged fmode program on files in temporary folders and checks exit status, messages and
 * the resulting permission bits. makeFile() sets the starting mode and modeOf() reads it back.
 */
#include "testsupport/ProgramRun.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Result = ProgramRun;

Result runFmode(const QStringList &arguments, const QString &workingDirectory)
{
    return runProgram(QStringLiteral(ATRIUM_STAGE_BIN "/fmode"), arguments, workingDirectory);
}

void makeFile(const QString &name, mode_t mode)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("data"), 4);
    file.close();
    // Set explicitly after writing, so the umask does not affect the starting mode and a read-only
    // file can still be filled.
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), mode), 0);
}

mode_t modeOf(const QString &name)
{
    struct stat st;
    // No case expects mode 0, so a failed stat() shows up as a mismatch.
    if (::stat(QFile::encodeName(name).constData(), &st) != 0)
        return 0;
    // Keeps the permission bits together with setuid, setgid and sticky, and drops the file type.
    return st.st_mode & 07777;
}

// Only the end of the usage output, since a banner comes before it.
const QByteArray usageLines = "\n"
                              "Usage: fmode [option] file\n"
                              "\n"
                              "  -help                  Print options help\n"
                              "  +w                     Make file writeable\n"
                              "\n";

TEST(FmodeTest, ChangesOnlyTheOwnerWriteBit)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        mode_t before;
        int exitCode;
        QByteArray errorText;
        mode_t after;
    };
    // Only the bit 0200 may change: 0664 becomes 0464 with group write kept, and 0505 becomes
    // 0705. Where the named file is missing or the option unknown, the last column shows that f
    // keeps its mode. "+w f x" asks for the file fx, which does not exist.
    const Case cases[] = {
        {"read-only is the default", {"f"}, 0664, 0, "", 0464},
        {"-w makes read-only", {"-w", "f"}, 0644, 0, "", 0444},
        {"+w makes writable", {"+w", "f"}, 0444, 0, "", 0644},
        {"+w keeps other bits", {"+w", "f"}, 0505, 0, "", 0705},
        {"already read-only", {"f"}, 0444, 0, "", 0444},
        {"group write stays", {"f"}, 0620, 0, "", 0420},
        {"executable and sticky bits stay", {"f"}, 01755, 0, "", 01555},
        {"option after the file", {"f", "+w"}, 0400, 0, "", 0600},
        {"words are joined", {"+w", "f", "x"}, 0444, 1, "fmode failed: can't make fx writable", 0444},
        {"missing file, read-only", {"nothing"}, 0444, 1, "fmode failed: can't make nothing readonly", 0444},
        {"missing file, writable", {"+w", "nothing"}, 0444, 1, "fmode failed: can't make nothing writable", 0444},
        {"unknown option", {"-x", "f"}, 0644, 1, "fmode: error: unrecognised option -x\n", 0644},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        makeFile(dir.filePath("f"), c.before);
        const Result result = runFmode(c.arguments, dir.path());
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Option errors begin with the path the program was started by, so the short prefix is
        // expanded. Texts starting with "fmode failed:" do not contain "fmode: " and stay as they
        // are.
        EXPECT_EQ(result.err, QByteArray(c.errorText).replace("fmode: ", ATRIUM_STAGE_BIN "/fmode: "));
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(modeOf(dir.filePath("f")), c.after);
    }
}

TEST(FmodeTest, JoinedWordsNameOneFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither "a" nor "b" exists, so success is possible only through the joined name.
    makeFile(dir.filePath("ab"), 0444);
    const Result result = runFmode({"+w", "a", "b"}, dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.isEmpty());
    EXPECT_EQ(modeOf(dir.filePath("ab")), mode_t(0644));
}

TEST(FmodeTest, UsageTextEndsWithStatusZero)
{
    // No arguments, help alone, an option without a file, and help followed by a file.
    const QStringList commandLines[] = {{}, {"-help"}, {"+w"}, {"-help", "f"}};
    for (const QStringList &arguments : commandLines) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        makeFile(dir.filePath("f"), 0644);
        const Result result = runFmode(arguments, dir.path());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.err.contains(" fmode - Release "));
        EXPECT_TRUE(result.err.endsWith(usageLines));
        // Had "-help f" gone on to the file, the read-only default would have left 0444.
        EXPECT_EQ(modeOf(dir.filePath("f")), mode_t(0644));
    }
}

} // namespace

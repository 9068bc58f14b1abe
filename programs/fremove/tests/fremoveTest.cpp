/*
 * Runs the staged fremove program as a separate process in a fresh temporary directory and checks
 * its exit status, its output and which files are left. makeTree gives the removal tests a common
 * set of plain files, hidden entries and links. Names in the arguments are relative and resolve
 * against the temporary directory, which is passed as the working directory. The table test
 * compares stderr exactly, while the usage test checks only parts of it because a banner precedes
 * the usage lines.
 */
#include "testsupport/ProgramRun.h"
#include "testsupport/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Result = ProgramRun;

Result runFremove(const QStringList &arguments, const QString &workingDirectory)
{
    return runProgram(QStringLiteral(ATRIUM_STAGE_BIN "/fremove"), arguments, workingDirectory);
}

void writeFile(const QString &name)
{
    // The tests look only at whether a file exists, so one byte of content is enough.
    writeFile(name, "x");
}

bool present(const QString &name)
{
    // exists() follows links and is false for a dangling one, so a link left behind after its
    // target went is caught by the second test.
    return QFileInfo(name).exists() || QFileInfo(name).isSymLink();
}

const QByteArray usageLines = "\n"
                              "Usage: fremove [options] file...\n"
                              "\n"
                              "  -r           Remove directories and their contents recursively\n"
                              "  -help        Print options help\n"
                              "\n";

// A tree with dot files and folders at every level, a link out of the tree and a link inside.
void makeTree(const QString &root)
{
    writeFile(root + "/tree/a.txt");
    writeFile(root + "/tree/.hidden");
    writeFile(root + "/tree/.git/config");
    writeFile(root + "/tree/sub/b.o");
    writeFile(root + "/tree/sub/.deps/b.d");
    writeFile(root + "/outside/keep.txt");
    // If removal followed this link, outside/keep.txt would vanish and the recursive cases would
    // fail. A failing ASSERT_EQ leaves only makeTree, not the test that called it.
    ASSERT_EQ(::symlink((root + "/outside").toLocal8Bit().constData(),
                        (root + "/tree/sub/.outlink").toLocal8Bit().constData()), 0);
    // The relative target resolves from the link's own folder, so this one points to tree/a.txt.
    ASSERT_EQ(::symlink("a.txt", (root + "/tree/alink").toLocal8Bit().constData()), 0);
    writeFile(root + "/file1");
    writeFile(root + "/file2");
    writeFile(root + "/.dotfile");
    QDir().mkpath(root + "/emptydir");
    QDir().mkpath(root + "/target/inner");
    writeFile(root + "/target/inner/t.txt");
    ASSERT_EQ(::symlink("target", (root + "/dirlink").toLocal8Bit().constData()), 0);
}

TEST(FremoveTest, CommandLinesRemoveWhatTheySayAndReportTheFirstFailure)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QByteArray errorText; // exact, or empty for no output
        // Names in both lists are relative to the temporary directory.
        QStringList gone;
        QStringList kept;
    };
    // Keeping file2 after a failure on "nothing" shows that later names are not tried. The row
    // with -r last shows that the option also covers names before it, since removal starts after
    // parsing.
    const Case cases[] = {
        {"plain files", {"file1", "file2"}, 0, "", {"file1", "file2"}, {".dotfile", "tree/a.txt"}},
        {"dot file by name", {".dotfile"}, 0, "", {".dotfile"}, {"file1"}},
        {"missing file", {"nothing"}, 1, "fremove failed: can't delete nothing", {}, {"file1"}},
        {"stops at the first failure", {"file1", "nothing", "file2"}, 1, "fremove failed: can't delete nothing",
         {"file1"}, {"file2"}},
        {"directory without -r", {"emptydir"}, 1, "fremove failed: can't delete emptydir", {}, {"emptydir"}},
        {"recursive tree with dot files", {"-r", "tree"}, 0, "", {"tree"}, {"outside/keep.txt", "file1"}},
        {"recursive on plain files", {"-r", "file1", ".dotfile"}, 0, "", {"file1", ".dotfile"}, {"file2"}},
        {"recursive on a link to a directory", {"-r", "dirlink"}, 0, "", {"dirlink"},
         {"target/inner/t.txt"}},
        {"recursive on a missing name", {"-r", "nothing"}, 1, "fremove failed: can't delete nothing", {}, {}},
        {"link without -r", {"dirlink"}, 0, "", {"dirlink"}, {"target/inner/t.txt"}},
        {"option after the files", {"tree", "-r"}, 0, "", {"tree"}, {"outside/keep.txt"}},
        {"unknown option", {"-f", "file1"}, 1, "fremove: error: unrecognised option -f\n", {}, {"file1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        makeTree(dir.path());
        const Result result = runFremove(c.arguments, dir.path());
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Parser errors begin with the path the program was started by, so that prefix is expanded
        // here. "fremove failed: " has no colon right after the name and stays as it is.
        const QByteArray errorText = QByteArray(c.errorText).replace("fremove: ", ATRIUM_STAGE_BIN "/fremove: ");
        EXPECT_EQ(result.err, errorText);
        EXPECT_TRUE(result.out.isEmpty());
        for (const QString &name : c.gone)
            EXPECT_FALSE(present(dir.filePath(name))) << name.toStdString();
        for (const QString &name : c.kept)
            EXPECT_TRUE(present(dir.filePath(name))) << name.toStdString();
    }
}

TEST(FremoveTest, UsageTextEndsWithStatusZero)
{
    // The last command line names an existing file, which must survive because -help exits first.
    const QStringList commandLines[] = {{}, {"-help"}, {"-r"}, {"-help", "file1"}};
    for (const QStringList &arguments : commandLines) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("file1"));
        const Result result = runFremove(arguments, dir.path());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.err.contains(" fremove - Release "));
        EXPECT_TRUE(result.err.endsWith(usageLines));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("file1")));
    }
}

TEST(FremoveTest, IndirectArgumentFileNamesFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeTree(dir.path());
    // The argument file mixes a newline, a blank and quotes as separators and delimiters; file2 is
    // not listed and must stay.
    writeFile(dir.filePath("args"), "-r\ntree \"file1\"\n");
    const Result result = runFremove({"@args"}, dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.isEmpty());
    EXPECT_FALSE(present(dir.filePath("tree")));
    EXPECT_FALSE(present(dir.filePath("file1")));
    EXPECT_TRUE(present(dir.filePath("file2")));
}

} // namespace

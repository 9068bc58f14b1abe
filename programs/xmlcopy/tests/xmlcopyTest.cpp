/*
 * Runs the xmlcopy executable on small documents in a temporary directory and compares exit
 * status, error text and the written file with what is expected. The successful copies cover
 * macros, conditionals, loops, includes and the document type, with xmllint as a second check. The
 * failing runs must exit with 1 and leave an existing output as it was, with a device and a folder
 * tried as targets too.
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

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QString program = QStringLiteral(ATRIUM_STAGE_BIN "/xmlcopy");

using Result = ProgramRun;

Result run(const QString &executable, const QStringList &arguments, const QString &workingDirectory)
{
    return runProgram(executable, arguments, workingDirectory);
}

// xmllint is the independent judge of well-formed output.
bool wellFormed(const QString &path, QByteArray *complaint)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // This needs xmllint installed: if it does not start, or does not finish within ten seconds,
    // the result is false and complaint stays unset.
    if (!lint.waitForFinished(10000))
        return false;
    *complaint = lint.readAllStandardError();
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The placeholder makes a missing file differ from an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Here name falls back to plain, the if and ifdef blocks depend on macros from the command line,
// and the loop stops before its end value, giving x0 and x1.
const QByteArray input =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE Source_Type>\n"
    "<project name=\"$(name:plain)\">\n"
    "  <if target=\"rv32\"><option arch=\"rv32imac\" /></if>\n"
    "  <ifdef name=\"flag\"><flagged value=\"[$(flag)]\" /></ifdef>\n"
    "  <for index=\"i\" start=\"0\" end=\"2\" incr=\"1\"><reg n=\"x$(i)\" /></for>\n"
    "  <include filename=\"parts/part.xml\" />\n"
    "</project>\n";

class XmlCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeFile(path("in.xml"), input);
        // This $(name) has no fallback, so it stays in the output as text unless the macro list
        // defines name.
        writeFile(path("parts/part.xml"), "<part ref=\"$(name)\" />");
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(XmlCopyTest, CopiesThroughThePreprocessor)
{
    // The extra arguments follow the two file names: the macro list, then a document type. In the
    // list a\;b stands for the value a;b, and flag without a value is defined but empty, giving
    // "[]". The document type is used only with exactly four arguments, so a fifth one makes the
    // copy keep Source_Type.
    struct Case {
        const char *name;
        QStringList extra;
        QByteArray expected;
    } cases[] = {
        {"no macros", {},
         "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE Source_Type>\n"
         "<project name=\"plain\">\n  <reg n=\"x0\" />\n  <reg n=\"x1\" />\n  <part ref=\"$(name)\" />\n</project>\n"},
        {"empty macro list", {""},
         "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE Source_Type>\n"
         "<project name=\"plain\">\n  <reg n=\"x0\" />\n  <reg n=\"x1\" />\n  <part ref=\"$(name)\" />\n</project>\n"},
        {"macros reach included files", {"target=rv32;name=a\\;b;flag"},
         "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE Source_Type>\n"
         "<project name=\"a;b\">\n  <option arch=\"rv32imac\" />\n  <flagged value=\"[]\" />\n"
         "  <reg n=\"x0\" />\n  <reg n=\"x1\" />\n  <part ref=\"a;b\" />\n</project>\n"},
        {"document type replaced", {"target=rv64", "Other_Type"},
         "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE Other_Type>\n"
         "<project name=\"plain\">\n  <reg n=\"x0\" />\n  <reg n=\"x1\" />\n  <part ref=\"$(name)\" />\n</project>\n"},
        {"document type ignored after more arguments", {"name=n", "Other_Type", "surplus"},
         "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE Source_Type>\n"
         "<project name=\"n\">\n  <reg n=\"x0\" />\n  <reg n=\"x1\" />\n  <part ref=\"n\" />\n</project>\n"},
        {"empty document type drops the line", {"name=n", ""},
         "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n"
         "<project name=\"n\">\n  <reg n=\"x0\" />\n  <reg n=\"x1\" />\n  <part ref=\"n\" />\n</project>\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = path("out/result.xml");
        // A file left by the case before could otherwise pass for this one's result.
        QFile::remove(output);
        QDir().mkpath(path("out"));
        const Result result = run(program, QStringList{"in.xml", "out/result.xml"} + c.extra, dir.path());
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        EXPECT_EQ(readAll(output).toStdString(), c.expected.toStdString());
        QByteArray complaint;
        EXPECT_TRUE(wellFormed(output, &complaint)) << complaint.toStdString();
    }
}

TEST_F(XmlCopyTest, IncludeNamesSeeTheInstallationFolder)
{
    // The missing include is there for its error message, which quotes the file name after
    // $(AtriumDir) has been replaced.
    writeFile(path("uses-atrium.xml"), "<r><include filename=\"$(AtriumDir)/no-such-part.xml\" /></r>");
    const Result result = run(program, {"uses-atrium.xml", "out.xml"}, dir.path());
    // Resolves the ".." and symbolic links, as the message is expected to hold the resolved path.
    const QString installation = QFileInfo(QStringLiteral(ATRIUM_STAGE_BIN "/..")).canonicalFilePath();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("XmlPP::processConditionals(): "));
    EXPECT_TRUE(result.err.endsWith("\n"));
    EXPECT_TRUE(result.err.contains((installation + "/no-such-part.xml").toUtf8())) << result.err.toStdString();
    // The preprocessor's message ends the program during loading, before the output is written.
    EXPECT_FALSE(QFile::exists(path("out.xml")));
}

TEST_F(XmlCopyTest, FailuresExitWithStatusOneAndKeepTheOldOutput)
{
    writeFile(path("broken.xml"), "<r>\n<a>\n</b>\n</r>\n");
    writeFile(path("empty.xml"), "");
    writeFile(path("cut.xml"), "<r>\n<a>\n");
    writeFile(path("no-name.xml"), "<r><define value=\"1\" /></r>");
    // The loop lacks an end; the message expected below shows it with an end of 32 and an incr of
    // 1 filled in.
    writeFile(path("bad-for.xml"), "<r><for index=\"i\" start=\"0\"><x /></for></r>");
    const std::string usage = ": <infile> <outfile> [macro1=value;macro2=value;..]\n";
    // Both empty.xml and cut.xml load without an error but give no root element, which main
    // reports itself. The usage line begins with the program's path as it was started.
    struct Case {
        const char *name;
        QStringList arguments;
        std::string err;
    } cases[] = {
        {"no arguments", {}, program.toStdString() + usage},
        {"one argument", {"in.xml"}, program.toStdString() + usage},
        {"missing input", {"missing.xml", "good.xml"}, "load error couldn't read missing.xml at 0\n"},
        {"malformed input", {"broken.xml", "good.xml"}, "load error tagName mismatch at 2\n"},
        {"empty input", {"empty.xml", "good.xml"}, "load error no root element at 0\n"},
        {"input that breaks off", {"cut.xml", "good.xml"}, "load error no root element at 0\n"},
        {"definition without a name", {"no-name.xml", "good.xml"},
         "XmlPP::processConditionals(): missing name in <define>\n"},
        {"incomplete loop", {"bad-for.xml", "good.xml"},
         "XmlPP::processConditionals(): <for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for each case, so that damage done by one is not blamed on the next.
        writeFile(path("good.xml"), "<good />\n");
        const Result result = run(program, c.arguments, dir.path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), c.err);
        EXPECT_EQ(readAll(path("good.xml")), "<good />\n");
    }
}

TEST_F(XmlCopyTest, UnwritableOutputFails)
{
    // Root could replace the real /dev/full, so it gets a device node of its own.
    QString full = QStringLiteral("/dev/full");
    if (geteuid() == 0) {
        full = path("full");
        // Character device 1,7 is Linux's full device: it can be opened, but writes to it fail for
        // lack of space.
        ASSERT_EQ(mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    QDir().mkpath(path("folder"));
    // The folder and the missing parent go through XMLDocument::writeFile, while the device is
    // opened and written in place.
    struct Case {
        const char *name;
        QString output;
    } cases[] = {
        {"folder", path("folder")},
        {"full device", full},
        {"missing parent folder", path("no/such/folder/out.xml")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = run(program, {"in.xml", c.output}, dir.path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), "xmlcopy failed: couldn't write " + c.output.toStdString() + "\n");
    }
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    // No temporary file may stay behind in the folder either.
    EXPECT_TRUE(QDir(path("folder")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    struct stat status = {};
    ASSERT_EQ(stat(QFile::encodeName(full).constData(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device was replaced by a file";
}

TEST_F(XmlCopyTest, ReplacesAnExistingOutputWhole)
{
    // The old file is far longer than the new one, so overwriting without cutting it would leave a
    // tail of x.
    writeFile(path("out.xml"), QByteArray(100000, 'x'));
    const Result result = run(program, {"in.xml", "out.xml", "name=short"}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QByteArray written = readAll(path("out.xml"));
    EXPECT_TRUE(written.endsWith("</project>\n"));
    EXPECT_FALSE(written.contains("xxx"));
    // Hidden files are listed too, so a leftover temporary file would show up; the parts folder
    // does not, as just files are asked for.
    const QStringList leftovers = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(leftovers, QStringList({"in.xml", "out.xml"}));
}

} // namespace

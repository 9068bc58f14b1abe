/*
 * Runs the staged crcsum program as a child process inside a temporary folder and compares its
 * exit code, stdout and stderr with what is expected. The fixture's write() and makeTree() lay out
 * the input, run() starts the program there, and line() builds an expected output line from
 * bitwiseCrc. Paths are mostly given relative to that folder, so they appear in the output just as
 * written. The recursive tests compare sets of lines or files, because the walk has no fixed
 * order; tests that name files directly compare the exact text.
 */
#include "testsupport/ProgramRun.h"
#include "testsupport/ReferenceCrc32.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Matches the program's %08x. QByteArray::number drops leading zeros, so 0x0376e6e7 would come out
// as the seven digits 376e6e7 without the padding.
QByteArray hex8(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(8, '0');
}

using Result = ProgramRun;

Result runCrcsum(const QStringList &arguments, const QString &workingDirectory)
{
    return runProgram(QStringLiteral(ATRIUM_STAGE_BIN "/crcsum"), arguments, workingDirectory);
}

// Makes output comparable whatever order the walk took. The empty piece after the last newline is
// dropped. Repeated lines collapse into one, so a test that must rule out duplicates has to count
// lines as well.
QSet<QByteArray> lineSet(const QByteArray &text)
{
    QSet<QByteArray> lines;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty())
            lines.insert(line);
    }
    return lines;
}

// The full expected text, kept apart from the program's own copy. A change to the program's usage
// text has to be repeated here, because BadCommandLinesFailWithMessageOrUsage compares stderr with
// it exactly.
const QByteArray usageText =
    "usage:\n"
    "  crcsum files1 [file2...]\n"
    "\n"
    "options:\n"
    "  -help                      Display help page\n"
    "  -ignore file               Don't generate CRC-32 checksum for file\n"
    "  -invert                    Invert CRC-32 checksum\n"
    "  -manifest                  Generate output in manifest XML format\n"
    "  -manifest-name name        Specify manifest name attribute\n"
    "  -manifest-version version  Specify manifest version attribute\n"
    "  -recursive                 Iterate directories recursively\n";

// GoogleTest builds a new fixture for each TEST_F, so a test starts with an empty folder, and
// QTemporaryDir removes that folder when the fixture is destroyed.
class Crcsum : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Creates missing parent folders first. WriteOnly truncates, so a test may write the same name
    // again with new contents, as CheckValuesOfKnownContents does with f.bin. It returns void
    // because the ASSERT macros need that.
    void write(const QString &relative, const QByteArray &contents)
    {
        const QString full = dir.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(contents), contents.size());
        // QFile buffers writes, so an error may show only when the buffer is flushed.
        ASSERT_TRUE(file.flush());
    }

    Result run(const QStringList &arguments) { return runCrcsum(arguments, dir.path()); }

    // A small tree with hidden entries that the walk leaves out.
    void makeTree()
    {
        write(QStringLiteral("top.txt"), "top");
        write(QStringLiteral("src/a.c"), "int a;");
        write(QStringLiteral("src/b.h"), "int b;");
        write(QStringLiteral("src/deep/c.c"), "int c;");
        write(QStringLiteral("src/.hidden.c"), "hidden");
        write(QStringLiteral(".git/config"), "hidden");
    }

    // The path goes in as the program should print it, relative and without a leading "./". No
    // newline is added, so the result also fits the entries of lineSet().
    QByteArray line(const QString &path, const QByteArray &contents) const
    {
        return hex8(bitwiseCrc(contents)) + " *" + QFile::encodeName(path);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Crcsum, CheckValuesOfKnownContents)
{
    struct Case { const char *contents; bool invert; const char *expected; };
    // Inverting flips all 32 bits, so fc891918 turns into 0376e6e7, whose leading zero also checks
    // the padding to eight digits. An empty file feeds no block to the CRC and still has to give
    // 00000000, or ffffffff when inverted.
    const Case cases[] = {
        {"123456789", false, "fc891918 *f.bin\n"},
        {"123456789", true, "0376e6e7 *f.bin\n"},
        {"", false, "00000000 *f.bin\n"},
        {"", true, "ffffffff *f.bin\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.contents) + (c.invert ? " inverted" : ""));
        write(QStringLiteral("f.bin"), c.contents);
        QStringList arguments;
        if (c.invert)
            arguments << QStringLiteral("-invert");
        arguments << QStringLiteral("f.bin");
        const Result r = run(arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, c.expected);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Crcsum, ChecksumsAgreeWithBitwiseCrcForEveryByteAndLargeFiles)
{
    // Covers each byte value from 0 to 255 once, including zero and the values that are negative
    // in a signed char.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    QByteArray large;
    // A repeatable pattern instead of random data. The counter is unsigned because the largest
    // product, 299999 * 7919 = 2375692081, is beyond a signed 32-bit int but still fits in 32
    // unsigned bits.
    for (quint32 i = 0; i < 300000; ++i)
        large.append(char((i * 7919) >> 3));
    write(QStringLiteral("all.bin"), allBytes);
    write(QStringLiteral("large.bin"), large);

    const Result r = run({QStringLiteral("all.bin"), QStringLiteral("large.bin")});
    EXPECT_EQ(r.exitCode, 0);
    // Files named on the command line are printed in that order, so the text can be compared as a
    // whole.
    EXPECT_EQ(r.out, line(QStringLiteral("all.bin"), allBytes) + "\n"
                         + line(QStringLiteral("large.bin"), large) + "\n");
}

TEST_F(Crcsum, ManifestHasExactLines)
{
    write(QStringLiteral("check.txt"), "123456789");
    struct Case { QStringList arguments; const char *expected; };
    // The cases cover both attributes, none, and the version alone. The last one puts -manifest
    // after the options that depend on it: the order does not matter, since nothing is written
    // until the whole line is parsed. Inversion applies to the manifest as it does to plain lines.
    const Case cases[] = {
        {{"-manifest", "-manifest-name", "base", "-manifest-version", "3.0", "check.txt"},
         "<!DOCTYPE Tessaly_Manifest>\n"
         "<manifest name=\"base\" version=\"3.0\">\n"
         "  <file file_name=\"check.txt\" crc32=\"0xfc891918\" />\n"
         "</manifest>\n"},
        {{"-manifest", "check.txt"},
         "<!DOCTYPE Tessaly_Manifest>\n"
         "<manifest>\n"
         "  <file file_name=\"check.txt\" crc32=\"0xfc891918\" />\n"
         "</manifest>\n"},
        {{"-manifest-version", "1", "-invert", "-manifest", "check.txt"},
         "<!DOCTYPE Tessaly_Manifest>\n"
         "<manifest version=\"1\">\n"
         "  <file file_name=\"check.txt\" crc32=\"0x0376e6e7\" />\n"
         "</manifest>\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, c.expected);
    }
}

TEST_F(Crcsum, ManifestEscapesMarkupCharactersAndStaysValidXml)
{
    // The file name holds the four characters that escapeXml() replaces, and the two attribute
    // values bring them into the manifest element as well.
    const QString odd = QStringLiteral("a&b<c>\"d\".txt");
    write(odd, "odd");
    const Result r = run({QStringLiteral("-manifest"), QStringLiteral("-manifest-name"),
                          QStringLiteral("R&D <1>"), QStringLiteral("-manifest-version"),
                          QStringLiteral("\"2\""), odd});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("file_name=\"a&amp;b&lt;c&gt;&quot;d&quot;.txt\""));
    EXPECT_TRUE(r.out.contains("<manifest name=\"R&amp;D &lt;1&gt;\" version=\"&quot;2&quot;\">"));

    // Reading the manifest back shows that the escaped text decodes to the original strings, which
    // comparing the raw output alone would not.
    QXmlStreamReader xml(r.out);
    QString fileName, manifestName, version;
    // atEnd() also becomes true on a parse error, so malformed XML ends the loop and is then
    // reported by hasError().
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"manifest") {
            manifestName = xml.attributes().value(QLatin1String("name")).toString();
            version = xml.attributes().value(QLatin1String("version")).toString();
        } else if (xml.name() == u"file") {
            fileName = xml.attributes().value(QLatin1String("file_name")).toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(fileName, odd);
    EXPECT_EQ(manifestName, QStringLiteral("R&D <1>"));
    EXPECT_EQ(version, QStringLiteral("\"2\""));
}

TEST_F(Crcsum, BadCommandLinesFailWithMessageOrUsage)
{
    write(QStringLiteral("f"), "x");
    struct Case { QStringList arguments; const char *err; };
    // The first three cases end where a value is due. A lone "-" counts as an option, and option
    // names are case-sensitive. "-help f -nope" reports the unknown option, because help is
    // considered only after the whole line is parsed. In "-ignore f" the f is taken as the
    // pattern, which leaves no file and so brings up the usage text, with status 1 like the
    // errors.
    const Case cases[] = {
        {{"f", "-ignore"}, "error: parameter expected\n"},
        {{"-manifest-name"}, "error: parameter expected\n"},
        {{"f", "-manifest-version"}, "error: parameter expected\n"},
        {{"-bogus", "f"}, "error: unknown option\n"},
        {{"f", "-"}, "error: unknown option\n"},
        {{"-Help", "f"}, "error: unknown option\n"},
        {{"-help", "f", "-nope"}, "error: unknown option\n"},
        {{}, usageText.constData()},
        {{"-recursive", "-invert"}, usageText.constData()},
        {{"-help", "f"}, usageText.constData()},
        {{"-ignore", "f"}, usageText.constData()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        // Even where f is named before the mistake no checksum appears, because parsing ends
        // before the first file is read.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Crcsum, OptionValueIsTakenWhateverItLooksLike)
{
    write(QStringLiteral("f"), "x");
    write(QStringLiteral("-recursive"), "dash");
    // Here -recursive is the pattern for -ignore and not an option, although it is spelled like
    // one. Only f is named as a file.
    const Result r = run({QStringLiteral("-ignore"), QStringLiteral("-recursive"), QStringLiteral("f")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, line(QStringLiteral("f"), "x") + "\n");
}

TEST_F(Crcsum, RecursiveWalkBuildsPathsFromTheWordGiven)
{
    makeTree();
    const QSet<QByteArray> srcLines = {
        line(QStringLiteral("src/a.c"), "int a;"),
        line(QStringLiteral("src/b.h"), "int b;"),
        line(QStringLiteral("src/deep/c.c"), "int c;"),
    };
    QSet<QByteArray> allLines = srcLines;
    allLines.insert(line(QStringLiteral("top.txt"), "top"));

    struct Case { const char *word; QSet<QByteArray> expected; };
    // "." and "./" add no prefix, so top.txt is printed bare. "./src" loses its "./" and gives the
    // same lines as "src". The hidden entries of makeTree() are in neither expected set.
    const Case cases[] = {
        {".", allLines},
        {"./", allLines},
        {"./src", srcLines},
        {"src", srcLines},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        const Result r = run({QStringLiteral("-recursive"), QString::fromUtf8(c.word)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(lineSet(r.out), c.expected);
        // The set hides repeats, so the newline count checks that each line was printed once.
        EXPECT_EQ(r.out.count('\n'), c.expected.size());
    }

    // Without -recursive a folder is passed over silently: src gives no line and no error, and the
    // run goes on to top.txt.
    const Result plain = run({QStringLiteral("src"), QStringLiteral("top.txt")});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, line(QStringLiteral("top.txt"), "top") + "\n");
}

TEST_F(Crcsum, RecursiveWalkFollowsEachFolderOnce)
{
    makeTree();
    // Link targets are resolved from the folder holding the link. "self" and "up" both lead back
    // to src, "top" leads to the temporary folder itself, and "again" is a second name for
    // src/deep. Without the record of walked folders the first three would form endless loops and
    // the last would list c.c twice.
    const struct
    {
        const char *link;
        const char *target;
    } links[] = {
        {"src/self", "."},
        {"src/deep/up", ".."},
        {"src/deep/top", "../.."},
        {"src/again", "deep"},
    };
    for (const auto &l : links)
        ASSERT_EQ(::symlink(l.target, QFile::encodeName(dir.filePath(QString::fromUtf8(l.link))).constData()), 0);

    for (const char *word : {"src", "."}) {
        SCOPED_TRACE(word);
        const Result r = run({QStringLiteral("-recursive"), QString::fromUtf8(word)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Every real file once, under whichever name the walk reached it first.
        QSet<QString> files;
        int lines = 0;
        for (const QByteArray &text : r.out.split('\n')) {
            if (text.isEmpty())
                continue;
            ++lines;
            // Skips the eight digits, the space and the asterisk, ten characters in all, to reach
            // the path. The same file may be printed as src/deep/c.c or src/again/c.c, depending
            // on which name came first, so canonical paths are compared.
            files.insert(QFileInfo(dir.filePath(QString::fromUtf8(text.mid(10)))).canonicalFilePath());
        }
        // From either word the four files, top.txt through the link "top" from src.
        EXPECT_EQ(lines, 4) << r.out.toStdString();
        EXPECT_EQ(files.size(), lines) << r.out.toStdString();
    }
}

TEST_F(Crcsum, IgnorePatternsMatchWholePathsAcrossSlashes)
{
    makeTree();
    struct Case { QStringList patterns; QStringList expected; };
    const Case cases[] = {
        {{"src/*"}, {"top.txt"}},
        {{"src"}, {"top.txt"}},
        {{"*.c"}, {"src/b.h", "top.txt"}},
        {{"src/?.c"}, {"src/b.h", "src/deep/c.c", "top.txt"}},
        {{"src/[ab].*"}, {"src/deep/c.c", "top.txt"}},
        {{"src/[!a].*"}, {"src/a.c", "src/deep/c.c", "top.txt"}},
        {{"src/[a-b].?"}, {"src/deep/c.c", "top.txt"}},
        {{"*deep*", "top.*"}, {"src/a.c", "src/b.h"}},
        {{"SRC/*"}, {"src/a.c", "src/b.h", "src/deep/c.c", "top.txt"}},
        {{"a.c"}, {"src/a.c", "src/b.h", "src/deep/c.c", "top.txt"}},
        {{"src/[a"}, {"src/a.c", "src/b.h", "src/deep/c.c", "top.txt"}},
    };
    // Gives the contents that makeTree() wrote for each visible file, so that line() can compute
    // the expected checksum from the path alone.
    const QHash<QString, QByteArray> contents = {
        {"top.txt", "top"}, {"src/a.c", "int a;"}, {"src/b.h", "int b;"}, {"src/deep/c.c", "int c;"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.patterns.join(u' ').toStdString());
        QStringList arguments;
        for (const QString &pattern : c.patterns)
            arguments << QStringLiteral("-ignore") << pattern;
        arguments << QStringLiteral("-recursive") << QStringLiteral("src") << QStringLiteral("top.txt");
        const Result r = run(arguments);
        EXPECT_EQ(r.exitCode, 0);
        QSet<QByteArray> expected;
        for (const QString &path : c.expected)
            expected.insert(line(path, contents.value(path)));
        EXPECT_EQ(lineSet(r.out), expected);
    }
}

TEST_F(Crcsum, MissingPathFailsEvenWhenIgnoredAfterEarlierOutput)
{
    write(QStringLiteral("f"), "x");
    // The first f is printed and the second is not, so the run stops at the missing path and keeps
    // its earlier output.
    const Result missing = run({QStringLiteral("f"), QStringLiteral("nothere"), QStringLiteral("f")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, line(QStringLiteral("f"), "x") + "\n");
    EXPECT_EQ(missing.err, "error: nothere: No such file or directory\n");

    // The pattern "*" matches the name, yet the error remains because existence is checked first.
    const Result ignored = run({QStringLiteral("-ignore"), QStringLiteral("*"), QStringLiteral("nothere")});
    EXPECT_EQ(ignored.exitCode, 1);
    EXPECT_EQ(ignored.err, "error: nothere: No such file or directory\n");

    const Result manifest = run({QStringLiteral("-manifest"), QStringLiteral("f"), QStringLiteral("gone")});
    EXPECT_EQ(manifest.exitCode, 1);
    // The closing manifest tag is absent: the exception leaves run() before it is written.
    EXPECT_EQ(manifest.out, "<!DOCTYPE Tessaly_Manifest>\n<manifest>\n"
                            "  <file file_name=\"f\" crc32=\"0x" + hex8(bitwiseCrc("x")) + "\" />\n");
    EXPECT_EQ(manifest.err, "error: gone: No such file or directory\n");
}

TEST_F(Crcsum, PathThatCannotBeOpenedOrReadFails)
{
    // A socket exists and is no directory, yet opening it fails even for root.
    const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("sock")));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero, which the zero-initialised address
    // already holds after the copied path.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // bind() is what creates the entry in the file system that the program then tries to open.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    const Result open = run({QStringLiteral("sock")});
    ::close(fd);
    EXPECT_EQ(open.exitCode, 1);
    // A checksum line is written only after fileCrc() returns, so a file that fails leaves stdout
    // empty.
    EXPECT_EQ(open.out, "");
    EXPECT_EQ(open.err, "error: sock: cannot open file\n");

    // Opens, but reading its first page fails: a read error must not pass as a checksum.
    const Result read = run({QStringLiteral("/proc/self/mem")});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.out, "");
    EXPECT_EQ(read.err, "error: /proc/self/mem: cannot read file\n");
}

TEST_F(Crcsum, FailedWriteOfTheOutputIsAnError)
{
    write(QStringLiteral("f"), "x");
    // Uses QProcess directly so that stdout can be sent to /dev/full, where writes fail for lack
    // of space. The single short line waits in the stdio buffer, so the failure surfaces at the
    // flush that ends CrcSum::run().
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(ATRIUM_STAGE_BIN "/crcsum"), {QStringLiteral("f")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError(), "error: cannot write output\n");
}

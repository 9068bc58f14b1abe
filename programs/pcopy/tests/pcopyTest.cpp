/*
 * Runs the staged pcopy program as a separate process and compares its exit code, both output
 * streams and the files it leaves behind. Most tests are tables of Case rows given to runCases,
 * which makes a new temporary folder with the same fixture for each row, runs the program in it
 * and lets checkFiles inspect the result. The expected texts are matched whole, so a changed
 * message in the program needs a changed row here. The remaining tests build their folder
 * themselves because they look at permissions, paths or the usage banner.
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
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// This full path also shows up in the program's option errors, which is why runCases puts it into
// the expected text.
const QString program = QStringLiteral(ATRIUM_STAGE_BIN "/pcopy");

using Result = ProgramRun;

// Relative names in the arguments are resolved by the child process against workingDirectory, so
// the rows can use short names such as "a.txt".
Result runPcopy(const QStringList &arguments, const QString &workingDirectory)
{
    return runProgram(program, arguments, workingDirectory);
}

// A file that can't be opened yields a marker text instead of an empty array, so a missing file
// can't pass for an empty one in a comparison.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// The link text is stored as given and is resolved from the folder of the link, not from the
// working folder. ASSERT_EQ needs a void function and returns from this helper only; the caller
// carries on.
void makeLink(const QString &text, const QString &name)
{
    ASSERT_EQ(::symlink(QFile::encodeName(text).constData(), QFile::encodeName(name).constData()), 0);
}

// The files every case starts from.
void makeFixture(const QString &root)
{
    writeFile(root + "/a.txt", "alpha\n");
    writeFile(root + "/b.txt", "beta\n");
    // Matches "*.txt" apart from its leading dot; the wildcard case checks that it is not copied.
    writeFile(root + "/.hidden.txt", "hidden\n");
    QDir().mkpath(root + "/out");
    // Made read-only once it is written, so that replacing it shows the copy doesn't depend on
    // write permission for the old target.
    writeFile(root + "/ro.txt", "old\n");
    ::chmod(QFile::encodeName(root + "/ro.txt").constData(), 0444);
    // Two links to the same file: the copy cases use alink as a source and as a target, while
    // slink is the one that -s replaces.
    makeLink("a.txt", root + "/alink");
    makeLink("a.txt", root + "/slink");
    // A second directory entry for the same data as a.txt. Writing through either name would
    // change both, which is how the cases tell replacing a target from overwriting it in place.
    ASSERT_EQ(::link(QFile::encodeName(root + "/a.txt").constData(),
                     QFile::encodeName(root + "/hard.txt").constData()), 0);

    // The word after the closing quote is expected to vanish with the include line. "two.h" is
    // named without its folder in inc/one.h, so it is found only if the search starts from the
    // including file; the <stdio.h> line has to come through unchanged.
    writeFile(root + "/main.txt", "top\n#include \"inc/one.h\" trailing\nend\n");
    writeFile(root + "/inc/one.h", "one\n#include \"two.h\"\n#include <stdio.h>\n");
    writeFile(root + "/inc/two.h", "two $(A)\n");
    // The line before the bad include shows how much of the output is written by the time the copy
    // fails.
    writeFile(root + "/broken.txt", "first\n#include \"nothere.h\"\nlast\n");
    writeFile(root + "/self.h", "#include \"self.h\"\n");
    // Covers a plain reference, an undefined name and a reference with a default: with A=1 the
    // first line becomes "x 1 $(B) 2".
    writeFile(root + "/macros.txt", "x $(A) $(B) $(B:2)\nn=$(N)\n");
    writeFile(root + "/dir.txt", "$(AtriumDir)\n");
    // The length is given because the text holds a zero byte: 3 characters, the zero and 4 more
    // make 8. Without it the array would end at "1.2" and the case for -M would prove nothing.
    writeFile(root + "/version.txt", QByteArray("1.2\0junk", 8));
    writeFile(root + "/script.sh", "#!/bin/sh\necho $(A)\n");
    ::chmod(QFile::encodeName(root + "/script.sh").constData(), 0755);

    // A chain of includes 65 deep (c0 .. c65) and one 66 deep (d0 .. d66). The first file's
    // include is found from the working folder, every later one from its includer's folder.
    for (const auto &[letter, last] : {std::pair{'c', 65}, std::pair{'d', 66}}) {
        // The bound is inclusive, so last = 65 makes 66 files, of which 65 hold an include line
        // and the final one holds "leaf".
        for (int i = 0; i <= last; ++i) {
            // For c0 this gives "chain/c1", for c1 it gives "c2", since by then the includer is
            // already in the chain folder.
            const QString next = QStringLiteral("%1%2%3").arg(i == 0 ? "chain/" : "").arg(letter).arg(i + 1);
            writeFile(root + QStringLiteral("/chain/%1%2").arg(letter).arg(i),
                      i < last ? "#include \"" + next.toLatin1() + "\"\n" : QByteArray("leaf\n"));
        }
    }
}

// Link means the link itself is examined and not the file it leads to.
enum Kind { File, Link, Missing };

// One expected path below the case's folder. For Missing the contents are not looked at.
struct Expect
{
    const char *name;
    Kind kind;
    QByteArray contents; // file contents, or the link text
};

// One run of the program. Both texts are compared whole, so an empty one demands silence on that
// stream. An empty files list checks nothing on disk, which suits failures where the state of the
// target is left open.
struct Case
{
    const char *name;
    QStringList arguments;
    int exitCode;
    // Option errors are written here with the short prefix "pcopy: error:"; runCases swaps in the
    // real program path.
    QByteArray errorText;
    QByteArray outputText;
    std::vector<Expect> files;
};

void checkFiles(const QString &root, const std::vector<Expect> &files)
{
    for (const Expect &expect : files) {
        SCOPED_TRACE(expect.name);
        const QString name = root + QLatin1Char('/') + QLatin1String(expect.name);
        const QFileInfo info(name);
        switch (expect.kind) {
        case File:
            // isFile follows links, so a link to a regular file would pass without the second
            // test.
            EXPECT_TRUE(info.isFile() && !info.isSymLink());
            EXPECT_EQ(readFile(name), expect.contents);
            break;
        case Link:
            EXPECT_TRUE(info.isSymLink());
            // Qt reports a link's target as an absolute path, so the expected text is made
            // absolute from the link's folder first. For out/alink with the text "a.txt" both
            // sides become <root>/out/a.txt, and that file needn't exist.
            EXPECT_EQ(QFile::encodeName(info.symLinkTarget()),
                      QFile::encodeName(QFileInfo(info.path() + "/" + expect.contents).absoluteFilePath()));
            break;
        case Missing:
            // exists follows links and is false for a dangling one, so the link test is needed to
            // notice a link left behind.
            EXPECT_FALSE(info.exists() || info.isSymLink());
            break;
        }
    }
}

// Works through the rows in order. A failed EXPECT is recorded under the row's name and the next
// row still runs, but a temporary folder that can't be made ends the whole table.
void runCases(const Case *cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // Lives for one turn of the loop, so no row sees files that an earlier row copied,
        // replaced or linked.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        makeFixture(dir.path());
        const Result result = runPcopy(c.arguments, dir.path());
        EXPECT_EQ(result.exitCode, c.exitCode);
        // The diagnostics prefix is the program's argv[0], here its full path. Messages that begin
        // with "pcopy failed:" carry a fixed name and don't match the replaced text, so they stay
        // as written in the row.
        EXPECT_EQ(result.err, QByteArray(c.errorText).replace("pcopy: error:", program.toLocal8Bit() + ": error:"));
        EXPECT_EQ(result.out, c.outputText);
        checkFiles(dir.path(), c.files);
    }
}

// Sources are copied in the order given and the run ends at the first failure without undoing
// earlier copies: for a.txt, missing, b.txt the folder holds a.txt but no b.txt.
TEST(PcopyTest, CopiesFilesToFilesAndDirectories)
{
    // A trailing slash marks the target as a folder even when none exists: "new/" turns into
    // "new/a.txt", which fails unless -makedir creates the folder first.
    const Case cases[] = {
        {"one file to a new name", {"a.txt", "c.txt"}, 0, "", "", {{"c.txt", File, "alpha\n"}}},
        {"into an existing directory", {"a.txt", "b.txt", "out"}, 0, "", "",
         {{"out/a.txt", File, "alpha\n"}, {"out/b.txt", File, "beta\n"}}},
        {"two sources onto one file, the second wins", {"a.txt", "b.txt", "c.txt"}, 0, "", "",
         {{"c.txt", File, "beta\n"}}},
        {"missing directory with a slash", {"a.txt", "new/"}, 1,
         "pcopy failed: can't copy \"a.txt\" to \"new/a.txt\"\n", "", {{"new", Missing, ""}}},
        {"-makedir creates the directory", {"-makedir", "a.txt", "new/deeper/"}, 0, "", "",
         {{"new/deeper/a.txt", File, "alpha\n"}}},
        {"-makedir creates a file's parent", {"-makedir", "a.txt", "made/x/c.txt"}, 0, "", "",
         {{"made/x/c.txt", File, "alpha\n"}}},
        {"wildcard", {"*.txt", "out"}, 0, "", "",
         {{"out/a.txt", File, "alpha\n"}, {"out/b.txt", File, "beta\n"}, {"out/.hidden.txt", Missing, ""}}},
        {"wildcard without a match", {"*.none", "out"}, 0, "", "", {}},
        {"missing source", {"missing", "c.txt"}, 1, "pcopy failed: can't copy \"missing\" to \"c.txt\"\n", "",
         {{"c.txt", Missing, ""}}},
        {"stops at the first failure", {"a.txt", "missing", "b.txt", "out/"}, 1,
         "pcopy failed: can't copy \"missing\" to \"out/missing\"\n", "",
         {{"out/a.txt", File, "alpha\n"}, {"out/b.txt", Missing, ""}}},
        {"read-only target is replaced", {"a.txt", "ro.txt"}, 0, "", "", {{"ro.txt", File, "alpha\n"}}},
        {"verbose", {"-verbose", "a.txt", "b.txt", "out"}, 0, "",
         "Copying a.txt to out/a.txt\nCopying b.txt to out/b.txt\n", {{"out/b.txt", File, "beta\n"}}},
        {"cleaned source text", {"-verbose", "./out/../a.txt", "c.txt"}, 0, "", "Copying a.txt to c.txt\n",
         {{"c.txt", File, "alpha\n"}}},
        {"link copied as its file", {"alink", "out"}, 0, "", "", {{"out/alink", File, "alpha\n"}}},
        {"-P copies a link as a link", {"-P", "alink", "out"}, 0, "", "", {{"out/alink", Link, "a.txt"}}},
        {"-P copies a plain file as usual", {"-P", "a.txt", "out"}, 0, "", "", {{"out/a.txt", File, "alpha\n"}}},
        {"-s makes links", {"-s", "a.txt", "b.txt", "out/"}, 0, "", "",
         {{"out/a.txt", Link, "a.txt"}, {"out/b.txt", Link, "b.txt"}, {"a.txt", File, "alpha\n"}}},
        {"-s replaces an existing link", {"-s", "b.txt", "slink"}, 0, "", "",
         {{"slink", Link, "b.txt"}, {"a.txt", File, "alpha\n"}}},
        {"-s into a missing directory", {"-s", "a.txt", "nodir/"}, 1,
         "pcopy failed: can't create symbolic link from \"a.txt\" to \"nodir/a.txt\" \n", "", {}},
    };
    runCases(cases, std::size(cases));
}

// A copy is refused when the source name leads to the very file the target names, by spelling or
// through a link. When the target is a separate directory entry, such as a link or a hard link,
// that entry is replaced instead.
TEST(PcopyTest, NeverDestroysItsSource)
{
    // The contents checks matter as much as the exit codes, since opening the target for writing
    // too early would empty the source. In the hard link row hard.txt becomes "beta" while a.txt
    // keeps "alpha", so the shared data was not written to.
    const Case cases[] = {
        {"same name", {"a.txt", "a.txt"}, 1, "pcopy failed: can't copy \"a.txt\" to \"a.txt\"\n", "",
         {{"a.txt", File, "alpha\n"}}},
        {"another spelling", {"a.txt", "out/../a.txt"}, 1,
         "pcopy failed: can't copy \"a.txt\" to \"out/../a.txt\"\n", "", {{"a.txt", File, "alpha\n"}}},
        {"its own directory", {"a.txt", "b.txt", "."}, 1, "pcopy failed: can't copy \"a.txt\" to \"./a.txt\"\n",
         "", {{"a.txt", File, "alpha\n"}, {"b.txt", File, "beta\n"}}},
        {"source is a link to the target", {"alink", "a.txt"}, 1,
         "pcopy failed: can't copy \"alink\" to \"a.txt\"\n", "", {{"a.txt", File, "alpha\n"}, {"alink", Link, "a.txt"}}},
        {"target is a link to the source is replaced", {"a.txt", "alink"}, 0, "", "",
         {{"alink", File, "alpha\n"}, {"a.txt", File, "alpha\n"}}},
        {"a hard link is another name and is replaced", {"b.txt", "hard.txt"}, 0, "", "",
         {{"hard.txt", File, "beta\n"}, {"a.txt", File, "alpha\n"}}},
        {"hard link to the source as target", {"a.txt", "hard.txt"}, 0, "", "",
         {{"hard.txt", File, "alpha\n"}, {"a.txt", File, "alpha\n"}}},
        {"text copy onto itself", {"-expandmacros", "a.txt", "./a.txt"}, 1,
         "pcopy failed: can't write to \"./a.txt\" \n", "", {{"a.txt", File, "alpha\n"}}},
        {"include copy onto itself through a link", {"-includes", "alink", "a.txt"}, 1,
         "pcopy failed: can't write to \"a.txt\" \n", "", {{"a.txt", File, "alpha\n"}}},
        {"-s onto the source", {"-s", "a.txt", "a.txt"}, 1,
         "pcopy failed: can't create symbolic link from \"a.txt\" to \"a.txt\" \n", "", {{"a.txt", File, "alpha\n"}}},
        {"-P link onto itself", {"-P", "alink", "./alink"}, 1,
         "pcopy failed: can't copy symbolic link \"alink\" to \"./alink\"\n", "", {{"alink", Link, "a.txt"}}},
    };
    runCases(cases, std::size(cases));
}

// Includes and macros are separate switches: each works alone, and together the text of an
// included file is expanded too, as "two $(A)" turning into "two 1" shows.
TEST(PcopyTest, TextCopyInlinesIncludesAndExpandsMacros)
{
    // A failure midway leaves the lines already written, so broken.txt yields "first"; a source
    // that can't be read leaves no target at all. The two chains fix the depth limit from both
    // sides: 65 nested includes pass and 66 fail. Values are expanded again after insertion, so a
    // macro that names itself must run into a limit of its own.
    const Case cases[] = {
        {"includes relative to each file", {"-includes", "main.txt", "out/"}, 0, "", "",
         {{"out/main.txt", File, "top\none\ntwo $(A)\n#include <stdio.h>\nend\n"}}},
        {"includes and macros", {"-includes", "-expandmacros", "-D", "A=1", "main.txt", "r.txt"}, 0, "", "",
         {{"r.txt", File, "top\none\ntwo 1\n#include <stdio.h>\nend\n"}}},
        {"macros without includes keep include lines", {"-expandmacros", "-D", "A=1", "inc/one.h", "r.txt"}, 0,
         "", "", {{"r.txt", File, "one\n#include \"two.h\"\n#include <stdio.h>\n"}}},
        {"unknown names and defaults", {"-expandmacros", "-D", "A=1", "macros.txt", "r.txt"}, 0, "", "",
         {{"r.txt", File, "x 1 $(B) 2\nn=$(N)\n"}}},
        {"later definition wins", {"-expandmacros", "-D", "N=a", "-D", "N=b", "macros.txt", "r.txt"}, 0, "", "",
         {{"r.txt", File, "x $(A) $(B) 2\nn=b\n"}}},
        {"a value that names another macro", {"-expandmacros", "-D", "A=$(N)", "-D", "N=deep", "macros.txt", "r.txt"},
         0, "", "", {{"r.txt", File, "x deep $(B) 2\nn=deep\n"}}},
        {"-M reads a file up to its zero byte", {"-expandmacros", "-M", "N=version.txt", "macros.txt", "r.txt"}, 0,
         "", "", {{"r.txt", File, "x $(A) $(B) 2\nn=1.2\n"}}},
        {"missing include", {"-includes", "broken.txt", "r.txt"}, 1, "pcopy failed: can't read from \"nothere.h\" \n",
         "", {{"r.txt", File, "first\n"}}},
        {"self include", {"-includes", "self.h", "r.txt"}, 1, "pcopy failed: #include recursion depth exceeded\n",
         "", {}},
        {"65 nested includes", {"-includes", "chain/c0", "r.txt"}, 0, "", "", {{"r.txt", File, "leaf\n"}}},
        {"66 nested includes", {"-includes", "chain/d0", "r.txt"}, 1,
         "pcopy failed: #include recursion depth exceeded\n", "", {}},
        {"self-referencing macro", {"-expandmacros", "-D", "N=$(N)x", "macros.txt", "r.txt"}, 1,
         "pcopy failed: macro recursion depth exceeded\n", "", {}},
        {"doubling macro", {"-expandmacros", "-D", "N=$(N)$(N)", "macros.txt", "r.txt"}, 1,
         "pcopy failed: macro recursion depth exceeded\n", "", {}},
        {"missing text source", {"-includes", "missing", "r.txt"}, 1, "pcopy failed: can't read from \"missing\" \n",
         "", {{"r.txt", Missing, ""}}},
        {"unwritable text target", {"-expandmacros", "a.txt", "nodir/r.txt"}, 1,
         "pcopy failed: can't write to \"nodir/r.txt\" \n", "", {}},
    };
    runCases(cases, std::size(cases));
}

TEST(PcopyTest, TextCopyKeepsPermissionsAndKnowsTheInstallation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeFixture(dir.path());
    // Two sources in one run, so the text copy is also shown to work with a folder as its target.
    Result result = runPcopy({"-expandmacros", "-D", "A=hi", "script.sh", "dir.txt", "out"}, dir.path());
    // Ends the test early, because the checks below would only report missing files after a failed
    // run.
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(readFile(dir.filePath("out/script.sh")), QByteArray("#!/bin/sh\necho hi\n"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("out/script.sh")).constData(), &st), 0);
    // The mask can be read only by setting it, so it is set to 0 for a moment and put back by the
    // next call.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Only the permission bits are compared, and the mask may take some away: with a mask of 077
    // the script's 0755 becomes 0700.
    EXPECT_EQ(st.st_mode & 0777, 0755 & ~mask);
    // The canonical form has no ".." and no links, and $(AtriumDir) is expected to expand to
    // exactly that parent of the program's folder.
    const QString installation = QFileInfo(QStringLiteral(ATRIUM_STAGE_BIN "/..")).canonicalFilePath();
    EXPECT_EQ(readFile(dir.filePath("out/dir.txt")), QFile::encodeName(installation) + "\n");
}

TEST(PcopyTest, OptionErrorsStopBeforeAnyCopy)
{
    // In the second row the faulty -D follows two usable file names, so the copy can't have
    // started as soon as those were known.
    const Case cases[] = {
        {"unknown option", {"-x", "a.txt", "c.txt"}, 1, "pcopy: error: unrecognised option -x\n", "",
         {{"c.txt", Missing, ""}}},
        {"option without its value", {"a.txt", "c.txt", "-D"}, 1, "pcopy: error: expected argument for option -D\n",
         "", {{"c.txt", Missing, ""}}},
        {"-M without =", {"-M", "novalue", "a.txt", "c.txt"}, 1,
         "pcopy failed: syntax error in argument to \"novalue\"\n", "", {{"c.txt", Missing, ""}}},
        {"-M with three parts", {"-M", "a=b=c", "a.txt", "c.txt"}, 1,
         "pcopy failed: syntax error in argument to \"a=b=c\"\n", "", {{"c.txt", Missing, ""}}},
        {"-M with a missing file", {"-M", "V=nofile", "a.txt", "c.txt"}, 1, "pcopy failed: can't open \"nofile\"\n",
         "", {{"c.txt", Missing, ""}}},
    };
    runCases(cases, std::size(cases));
}

// The usage text goes to standard error, yet the status is 0.
TEST(PcopyTest, UsageTextEndsWithStatusZero)
{
    const QByteArray usageLines =
        "\n"
        "Usage: pcopy [option] source... destination\n"
        "\n"
        "  -D macro=value         Define macro\n"
        "  -M macro=file          Define 'macro' as contents of 'file'\n"
        "  -help                  Print options help\n"
        "  -expandmacros          Copy file as text file and expand macros\n"
        "  -includes              Copy file as text file and process #include directives\n"
        "  -makedir               Create destination directory if it doesn't exist\n"
        "  -verbose               Produce verbose output\n"
        "\n";
    // The fourth line is a complete copy command with -help in front; c.txt must not appear, so
    // help takes precedence over the copy.
    const QStringList commandLines[] = {{}, {"-help"}, {"a.txt"}, {"-help", "a.txt", "c.txt"}, {"-verbose"}};
    for (const QStringList &arguments : commandLines) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        makeFixture(dir.path());
        const Result result = runPcopy(arguments, dir.path());
        EXPECT_EQ(result.exitCode, 0);
        // The banner is only searched for a fixed part, while the option list after it has to
        // match to the last byte.
        EXPECT_TRUE(result.err.contains(" pcopy - Release "));
        EXPECT_TRUE(result.err.endsWith(usageLines));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("c.txt")));
    }
}

TEST(PcopyTest, IndirectArgumentFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeFixture(dir.path());
    // The quotes keep "A=two words" together as one argument, and the line break separates
    // arguments just as a space does.
    writeFile(dir.filePath("args"), "-expandmacros -D \"A=two words\"\nmacros.txt r.txt\n");
    // A single argument stands for the whole command line, so the count of plain arguments has to
    // be taken after the file has been read in.
    const Result result = runPcopy({"@args"}, dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.isEmpty()) << result.err.constData();
    EXPECT_EQ(readFile(dir.filePath("r.txt")), QByteArray("x two words $(B) 2\nn=$(N)\n"));
}

} // namespace

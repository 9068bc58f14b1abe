/*
 * Tests path texts and the file system questions built on them. Paths are cleaned as text, and
 * equality, order and relative paths work on the cleaned form. Copies of a path share one body
 * that also caches file information, so several tests change the disk behind a path to see when
 * the old answer stays and when it is read again. The wildcard tests build a small real tree and
 * compare what each pattern finds in it.
 */
#include "base/Path.h"
#include "testsupport/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Turns paths into plain texts, so that comparisons do not rest on the equality of the class under
// test.
QStringList texts(const PathList &list)
{
    QStringList result;
    for (const Path &path : list)
        result.append(path.toString());
    return result;
}

// The order in which a folder lists its entries is not fixed, so both sides of a comparison are
// sorted.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Restores the current folder when a test changed it.
class CurrentFolder
{
public:
    // The old folder is stored before the body changes it, as members are initialised first.
    explicit CurrentFolder(const QString &folder) : saved(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(saved); }

private:
    QString saved;
};

} // namespace

TEST(Path, CleanPathTable)
{
    struct Case { const char *text; const char *cleaned; };
    // A ".." removes the part before it, and stays when there is none: in "../x/../../y" the first
    // stays, the second removes x, the third stays, which gives "../../y". The same holds below
    // the root, so "/a/b/../../.." becomes "/..". The root alone cleans to an empty text, and a
    // backslash is an ordinary character.
    const Case cases[] = {
        {"a/./b//c/", "a/b/c"},
        {"a/b/../c", "a/c"},
        {"../x/../../y", "../../y"},
        {"/a/b/../../..", "/.."},
        {"~/x", "~/x"},
        {"a\\b", "a\\b"},
        {".", ""},
        {"./", ""},
        {"..", ".."},
        {"../a", "../a"},
        {"a/../..", ".."},
        {"/", ""},
        {"//", ""},
        {"/a/..", ""},
        {"/a", "/a"},
        {"/a//b/", "/a/b"},
        {"//a", "/a"},
        {"", ""},
        {"a/", "a"},
        {"./a/./", "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cleanPath(QString::fromLatin1(c.text)).toStdString(), c.cleaned);
        // The class must give the same text as the free function.
        EXPECT_EQ(Path(c.text).toString().toStdString(), c.cleaned);
    }
}

TEST(Path, SamePathTextComparesCleanedFormsCaseSensitively)
{
    EXPECT_TRUE(isSamePathText("a/b/", "a/./b"));
    EXPECT_TRUE(isSamePathText("x/../y", "y"));
    EXPECT_FALSE(isSamePathText("A", "a"));
    EXPECT_TRUE(isSeparatorChar(QChar(u'/')));
    EXPECT_FALSE(isSeparatorChar(QChar(u'\\')));
}

// Emptiness is judged by the text as it was given, not by its cleaned form. A path can therefore
// be non-empty and still give an empty text.
TEST(Path, DotIsNotEmptyButCleansToEmpty)
{
    const Path dot(".");
    EXPECT_FALSE(dot.isEmpty());
    EXPECT_TRUE(dot.toString().isEmpty());
    EXPECT_TRUE(Path().isEmpty());
    EXPECT_TRUE(Path(std::string()).isEmpty());
}

TEST(Path, EqualityAndOrderUseCleanedText)
{
    EXPECT_EQ(Path("a/b/"), Path("a/b"));
    EXPECT_NE(Path("A"), Path("a"));
    const Path one("x/y");
    const Path copy(one);
    EXPECT_EQ(one, copy);
    EXPECT_FALSE(one < copy);
    // 'B' is 0x42 and 'a' is 0x61, so the capital comes first; the sorting rules of many languages
    // would put "a" first.
    EXPECT_TRUE(Path("B") < Path("a")); // code units, not the locale
    EXPECT_TRUE(Path("a/./b") < Path("a/c"));
    EXPECT_FALSE(Path("a/c") < Path("a/./b"));
}

TEST(Path, LatinOneTextsAreDecoded)
{
    // The byte E9 is read as Latin-1. Taken as UTF-8 it would be an incomplete sequence and would
    // not give this letter.
    EXPECT_EQ(Path("caf\xe9").toString(), QString::fromUtf8("café"));
    EXPECT_EQ(Path(std::string("\xe9t\xe9")).toString(), QString::fromUtf8("été"));
}

TEST(Path, AssignmentSharesAndSurvivesSelfAssignment)
{
    Path a("one/two");
    Path b;
    b = a;
    EXPECT_EQ(b.toString(), "one/two");
    Path &alias = a;
    // Going through a reference makes this a true assignment of the object to itself, which must
    // leave the text alone.
    a = alias;
    EXPECT_EQ(a.toString(), "one/two");
    {
        Path scoped("temporary");
        b = scoped;
    }
    // The path that supplied this text is gone by now, so the assigned one must keep the text
    // alive by itself. The other path, which shared the earlier text, is unaffected.
    EXPECT_EQ(b.toString(), "temporary");
    EXPECT_EQ(a.toString(), "one/two");
}

TEST(Path, AppendAndEndsWith)
{
    Path base("src/./lib/");
    const Path copy(base);
    // The copy shares its body with this path, so appending has to detach first; otherwise the
    // copy would change too.
    base.append("/x.c");
    EXPECT_EQ(base.toString(), "src/lib/x.c");
    EXPECT_EQ(copy.toString(), "src/lib");
    // This form returns a new path and leaves its own object as it was, as the next line checks.
    EXPECT_EQ(copy.appended("/y.c").toString(), "src/lib/y.c");
    EXPECT_EQ(copy.toString(), "src/lib");
    EXPECT_TRUE(base.endsWith(Path("lib/x.c")));
    EXPECT_FALSE(base.endsWith(Path("LIB/x.c")));
}

TEST(Path, SetPathOnCopyDetachesAndKeepsOtherCache)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("first.txt");
    const QString second = dir.filePath("second.txt");
    writeFile(first, "123");
    writeFile(second, "1234567");

    Path original(first);
    Path copy(original);
    // Asking the copy for its size fills the cache in the body that both paths share.
    EXPECT_EQ(copy.size(), 3);
    // The copy moves to a body of its own, and the original keeps both its text and the size
    // cached through the copy.
    copy.setPath(second);
    EXPECT_EQ(copy.toString(), second);
    EXPECT_EQ(copy.size(), 7);
    EXPECT_EQ(original.toString(), first);
    EXPECT_NE(original, copy);

    // The original still answers from the information the shared body cached.
    writeFile(first, "123456789");
    EXPECT_EQ(original.size(), 3);
    // Asking whether the file exists looks at the disk again and renews the cache, so the size
    // goes from the old 3 to the current 9.
    EXPECT_TRUE(original.exists());
    EXPECT_EQ(original.size(), 9);
}

TEST(Path, CachedInformationIsSharedUntilRefresh)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("entry");
    writeFile(name, "ab");

    const Path path(name);
    const Path copy(path);
    EXPECT_FALSE(path.isDir());
    EXPECT_EQ(path.size(), 2);

    // A folder takes the place of the file under the same name, so an answer from the disk would
    // differ from the cached one.
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(QDir().mkdir(name));
    EXPECT_FALSE(copy.isDir());
    EXPECT_EQ(copy.size(), 2);

    // Refreshing through one path renews the shared body, so the other path sees the folder as
    // well. It works on a const path, since only cached information changes and not the text.
    copy.refresh();
    EXPECT_TRUE(path.isDir());

    ASSERT_TRUE(QDir().rmdir(name));
    // The folder is gone, but the cache still says otherwise until the next line checks for
    // existence.
    EXPECT_TRUE(path.isDir());
    EXPECT_FALSE(path.exists());
    EXPECT_FALSE(copy.isDir());
}

TEST(Path, FileInformationParts)
{
    const Path path("/work/./src/archive.tar.gz");
    EXPECT_EQ(path.filePath(), "/work/src/archive.tar.gz");
    EXPECT_EQ(path.fileName(), "archive.tar.gz");
    // With several dots, the short base name ends at the first dot and the complete one at the
    // last. Suffixes mirror this: the short one starts after the last dot, the complete one after
    // the first.
    EXPECT_EQ(path.baseName(), "archive");
    EXPECT_EQ(path.baseName(true), "archive.tar");
    EXPECT_EQ(path.suffix(), "gz");
    EXPECT_EQ(path.suffix(true), "tar.gz");
    EXPECT_EQ(path.dirPath(), "/work/src");
    EXPECT_EQ(path.components(), QStringList({"work", "src", "archive.tar.gz"}));
    EXPECT_EQ(path.dirComponents(), QStringList({"work", "src"}));
    EXPECT_FALSE(path.isRelative());
    // Nothing exists under this name, so the parts above come from the text alone. A missing file
    // has size 0 and an invalid date.
    EXPECT_FALSE(path.exists());
    EXPECT_EQ(path.size(), 0);
    EXPECT_FALSE(path.lastModified().isValid());

    EXPECT_TRUE(Path().components().isEmpty());
    // An empty path has no parts even when absolute ones are asked for; it does not turn into the
    // current folder.
    EXPECT_TRUE(Path("").components(true).isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared after the temporary folder and so destroyed before it: the old current folder is
    // back by the time this one is deleted.
    CurrentFolder current(dir.path());
    const Path relative("sub/file.c");
    EXPECT_TRUE(relative.isRelative());
    // Compared with the current folder as the system reports it, which may differ from the path of
    // the temporary folder when a symbolic link is involved.
    EXPECT_EQ(relative.absoluteFilePath(), QDir::currentPath() + "/sub/file.c");
    EXPECT_EQ(relative.dirPath(true), QDir::currentPath() + "/sub");
    EXPECT_EQ(relative.dir(true).absolutePath(), QDir::currentPath() + "/sub");
    EXPECT_EQ(relative.components(true).last(), "file.c");
    EXPECT_EQ(relative.dirComponents(true).last(), "sub");
}

TEST(Path, RelativePathBetweenFolders)
{
    struct Case { const char *from; const char *to; bool ok; const char *relative; };
    // The common leading parts are dropped, each part left in the start folder becomes "..", and
    // the rest of the target follows. From "/home/u/a/b" to "/home/v" only "home" is shared, so u,
    // a and b give three steps up and then v. Two folders without a common first part fail, while
    // equal folders succeed with an empty result.
    const Case cases[] = {
        {"/home/u/a", "/home/u/b/c", true, "../b/c"},
        {"/home/u/p/src", "/home/u/p", true, ".."},
        {"/home/u", "/opt/x", false, ""},
        {"/home/u", "/home/u", true, ""},
        {"/home/u/", "/home/u/./", true, ""},
        {"/home/u", "/home/u/x/y", true, "x/y"},
        {"/home/u/a/b", "/home/v", true, "../../../v"},
        {"/home/u", ".", true, ""},
        {"/", "/opt", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // The starting text shows that a failing call clears the result.
        QString relative = "stale";
        EXPECT_EQ(makeRelativePath(c.from, c.to, relative), c.ok);
        EXPECT_EQ(relative.toStdString(), c.relative);
    }
}

TEST(Path, RelativePathOfRelativeFoldersUsesCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CurrentFolder current(dir.path());
    QString relative;
    EXPECT_TRUE(makeRelativePath("a/b", "a/c", relative));
    EXPECT_EQ(relative, "../c");
    // A relative start and an absolute target can be mixed: the start is first placed in the
    // current folder.
    EXPECT_TRUE(makeRelativePath("a", QDir::currentPath() + "/d", relative));
    EXPECT_EQ(relative, "../d");
}

TEST(Path, RelativeFilePath)
{
    struct Case { const char *from; const char *file; bool ok; const char *relative; };
    const Case cases[] = {
        {"/home/u/a", "/home/u/b/f.c", true, "../b/f.c"},
        {"/home/u/a", "/home/u/a/f.c", true, "f.c"},
        {"/home/u", "/home/u/a/b/f.c", true, "a/b/f.c"},
        {"/home/u", "f.c", true, "f.c"},
        {"/home/u", "/opt/x/f.c", false, "untouched"},
        {"/home/u", "/f.c", false, "untouched"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.file);
        // Here a failing call leaves the result as it was, unlike the version for folders above.
        QString relative = "untouched";
        EXPECT_EQ(makeRelativeFilePath(c.from, c.file, relative), c.ok);
        EXPECT_EQ(relative.toStdString(), c.relative);
    }
    EXPECT_EQ(relativeOrAbsoluteFilePath("/home/u/a", "/home/u/b/f.c"), "../b/f.c");
    // Without a common first part the file's own path comes back, cleaned.
    EXPECT_EQ(relativeOrAbsoluteFilePath("/home/u", "/opt/x/../y/f.c"), "/opt/y/f.c");
}

// Builds a fresh tree for each test, with entries chosen to tempt a wrong match: hidden files, a
// broken link, a folder with ".c" in the middle of its name and a file named like a character set.
class PathWildcards : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        for (const char *folder : {"src", "srcx", "other", "src/deep", "src.c.d"})
            ASSERT_TRUE(QDir(root).mkpath(folder));
        for (const char *file : {"src/a.c", "src/b.C", "src/c.h", "src/.h.c", "src/deep/z.c", "srcx/d.c",
                                 "other/e.c", ".hidden.c", "top.c", "[ab]", "a1", "a22"})
            writeFile(root + "/" + file, "x");
        // The target does not exist, so patterns such as "*.c" must not report this link, while
        // the link on the next line leads to a real file and counts.
        ASSERT_TRUE(QFile::link(root + "/missing", root + "/src/broken.c"));
        ASSERT_TRUE(QFile::link(root + "/top.c", root + "/src/linked.c"));
    }

    QStringList expand(const QString &pattern)
    {
        PathList list;
        Path(pattern).expandWildcards(list);
        return texts(list);
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(PathWildcards, ExpandsPatternsOnARealTree)
{
    struct Case { const char *pattern; QStringList found; };
    // Names match without regard to letter case, so "*.C" finds "a.c" too. Semicolons and spaces
    // separate alternatives in the last part, and hidden files stay out. "/[ab]" finds the file
    // with that literal name; read as a set it would stand for "a" or "b", which the tree lacks.
    const Case cases[] = {
        {"/src*/*.c", {"/src/a.c", "/src/b.C", "/src/linked.c", "/srcx/d.c"}},
        {"/src/*.C", {"/src/a.c", "/src/b.C", "/src/linked.c"}},
        {"/src/?.?", {"/src/a.c", "/src/b.C", "/src/c.h"}},
        {"/src/*.c;*.h", {"/src/a.c", "/src/b.C", "/src/c.h", "/src/linked.c"}},
        {"/src/*.h *.C", {"/src/a.c", "/src/b.C", "/src/c.h", "/src/linked.c"}},
        {"/src/[ab]*", {"/src/a.c", "/src/b.C"}},
        {"/src/[!ab]*", {"/src/c.h", "/src/deep", "/src/linked.c"}},
        {"/src/[a-b].*", {"/src/a.c", "/src/b.C"}},
        {"/*/deep/*", {"/src/deep/z.c"}},
        {"/a?", {"/a1"}},
        {"/a*", {"/a1", "/a22"}},
        {"/*.c", {"/top.c"}},
        {"/src/./../*.c", {"/top.c"}},
        {"/[ab]", {"/[ab]"}},
        {"/src/a.c", {"/src/a.c"}},
        {"/src/nothing.c", {}},
        {"/nowhere/*.c", {}},
        {"/src/*.x", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        QStringList expected;
        for (const QString &name : c.found)
            expected.append(root + name);
        EXPECT_EQ(sorted(expand(root + c.pattern)), sorted(expected));
    }
}

TEST_F(PathWildcards, ResultsComeDepthFirstPerFolder)
{
    const QStringList found = expand(root + "/*/*");
    ASSERT_FALSE(found.isEmpty());
    // Every folder's matches form one run: no folder appears again after another began.
    QStringList seen;
    for (const QString &name : found) {
        // Drops the last part of the path, which leaves the folder.
        const QString folder = name.section('/', 0, -2);
        if (seen.isEmpty() || seen.last() != folder) {
            EXPECT_FALSE(seen.contains(folder)) << folder.toStdString();
            seen.append(folder);
        }
    }
    // The folder "src.c.d" is empty and so contributes nothing. "src/deep" appears as a match
    // inside "src", not as a folder of its own.
    EXPECT_EQ(sorted(seen), sorted({root + "/other", root + "/src", root + "/srcx"}));
}

TEST_F(PathWildcards, AppendsWithoutClearingAndGivesCleanPaths)
{
    PathList list;
    list.append(Path("kept"));
    Path(root + "/other/*.c").expandWildcards(list);
    // Must stop here on a mismatch, as the lines below take the first and last entries.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first().toString(), "kept");
    EXPECT_EQ(list.last().toString(), root + "/other/e.c");
    EXPECT_TRUE(list.last().exists());
}

TEST_F(PathWildcards, RelativePatternGivesRelativeResults)
{
    CurrentFolder current(root);
    // The results keep the relative form of the pattern; the current folder is not put in front.
    EXPECT_EQ(sorted(expand("src*/*.c")), sorted({"src/a.c", "src/b.C", "src/linked.c", "srcx/d.c"}));
    EXPECT_EQ(expand("*.c"), QStringList({"top.c"}));
    EXPECT_EQ(expand("./other/e.c"), QStringList({"other/e.c"}));
}

TEST_F(PathWildcards, WorkerResumesFromStartPosition)
{
    PathList list;
    const QString pattern = root + "/other/*";
    // The position is that of the "o" in "other", just past the root and its slash, so expansion
    // starts after the part that is already settled.
    expandWildcardPath(pattern, list, int(root.size() + 1));
    EXPECT_EQ(texts(list), QStringList({root + "/other/e.c"}));
}

// Find in files over a real folder: what is searched, how matches are reported, and the
// requests that cannot run.
#include "build/BuildLog.h"
#include "widgets/AtriumListView.h"
#include "navigation/FindFilesDialog.h"
#include "navigation/FindFilesSearch.h"
#include "testsupport/QStringPrinter.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders first, as opening a file for writing does not. A failed ASSERT ends
// just this helper; the calling test goes on with the failure recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Gives each test the same small source tree. The line and column numbers the tests expect are
// counted in the texts written here, so a change to a text means recounting them.
class FindFilesTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because root and at() come from it.
        TemporaryFolderTest::SetUp();
        writeFile(at("main.c"), "int main(void)\n{\n    led_on(); LED_ON(); led_on();\n    led_online();\n}\n");
        writeFile(at("board.h"), "void led_on(void);\r\n");
        writeFile(at("notes.txt"), "call led_on first\n");
        writeFile(at("sub/blink.c"), "#include \"board.h\"\nvoid blink(void) { led_on(); }\n");
        // The size of 9 is given because the bytes include zeros, where a plain C string would
        // end. The file contains led_on, so its absence from the results shows that it was
        // skipped.
        writeFile(at("image.bin"), QByteArray("led_on\0\0\1", 9));
    }

    // "file:line:column" of each match, relative to the folder.
    QStringList find(FindFilesSearch::Request request)
    {
        // The request is passed by value, so setting the folder leaves the caller's request
        // unchanged.
        request.folder = root;
        FindFilesSearch search(request);
        // EXPECT is used since ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(search.isValid()) << search.errorText().toStdString();
        QStringList found;
        for (const Bookmark &match : search.run())
            found.append(QStringLiteral("%1:%2:%3")
                             .arg(QDir(root).relativeFilePath(match.path()))
                             .arg(match.line())
                             .arg(match.column()));
        return found;
    }
};

TEST_F(FindFilesTest, OptionsDecideWhatMatches)
{
    // Some cases differ by a single match. Whole words lose main.c:4:5, because led_online goes on
    // after led_on, while the expression finds it through its optional "line" part. Turning
    // subfolders off leaves out sub/blink.c. In the last case the parentheses must be found as
    // characters and not read as a group.
    struct Case {
        const char *name;
        const char *text;
        bool matchCase;
        bool wholeWord;
        bool regularExpression;
        QStringList patterns;
        bool subfolders;
        QStringList expected;
    } cases[] = {
        {"any case, every file but the binary", "led_on", false, false, false, {}, true,
         {"board.h:1:6", "main.c:3:5", "main.c:3:15", "main.c:3:25", "main.c:4:5", "notes.txt:1:6", "sub/blink.c:2:20"}},
        {"matching case", "LED_ON", true, false, false, {}, true, {"main.c:3:15"}},
        {"whole words", "led_on", true, true, false, {QStringLiteral("*.c")}, true,
         {"main.c:3:5", "main.c:3:25", "sub/blink.c:2:20"}},
        {"expression", "led_on(line)?\\(", true, false, true, {QStringLiteral("*.c")}, false,
         {"main.c:3:5", "main.c:3:25", "main.c:4:5"}},
        {"file group patterns", "led_on", true, false, false, FindFilesSearch::patternsOfGroup(QStringLiteral("C Files|c;h")),
         false, {"board.h:1:6", "main.c:3:5", "main.c:3:25", "main.c:4:5"}},
        {"regular-expression characters as plain text", "(void)", false, false, false, {}, true,
         {"board.h:1:12", "main.c:1:9", "sub/blink.c:2:11"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FindFilesSearch::Request request;
        request.text = QString::fromLatin1(c.text);
        request.matchCase = c.matchCase;
        request.wholeWord = c.wholeWord;
        request.regularExpression = c.regularExpression;
        request.patterns = c.patterns;
        request.subfolders = c.subfolders;
        // The lists are compared in order, so the sequence of files and of matches within a file
        // is checked too.
        EXPECT_EQ(find(request), c.expected);
    }
}

TEST_F(FindFilesTest, RequestsThatCannotRunSaySo)
{
    // The error column holds a fragment of the message, so the rest of the wording may vary. The
    // text "led_on(" fails only as an expression, where its parenthesis is never closed.
    struct Case {
        const char *name;
        QString text;
        QString folder;
        bool regularExpression;
        const char *error;
    } cases[] = {
        {"nothing to find", QString(), root, false, "Nothing to find."},
        {"missing folder", QStringLiteral("x"), at("missing"), false, "does not exist"},
        {"bad expression", QStringLiteral("led_on("), root, true, "Invalid regular expression"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FindFilesSearch::Request request;
        request.text = c.text;
        request.folder = c.folder;
        request.regularExpression = c.regularExpression;
        FindFilesSearch search(request);
        EXPECT_FALSE(search.isValid());
        EXPECT_TRUE(search.errorText().contains(QString::fromLatin1(c.error))) << search.errorText().toStdString();
        // Running an invalid search must give an empty result, even where the folder exists.
        EXPECT_TRUE(search.run().isEmpty());
    }
}

TEST_F(FindFilesTest, DialogListsTheMatchesInItsResultsLog)
{
    // Declared before the dialog, so it is destroyed after the dialog that points to it.
    BuildLog results;
    FindFilesDialog dialog;
    dialog.setResultsLog(&results);
    dialog.setFileGroups({QStringLiteral("C Source Files|c"), QStringLiteral("All Files|*")});
    dialog.setFindText(QStringLiteral("blink"));
    dialog.setFolder(root);
    // No group is chosen here, so the patterns come from the first one in the list.
    EXPECT_EQ(dialog.request().patterns, QStringList{QStringLiteral("*.c")});
    // The one match is the function name inside sub/blink.c. The file's own name does not count,
    // and the subfolder is searched without being asked for.
    EXPECT_EQ(dialog.search(), 1);
    EXPECT_GT(results.listView()->childCount(), 0);
    dialog.setFolder(at("missing"));
    // A request that cannot run returns -1, which keeps it apart from a search with 0 matches.
    EXPECT_EQ(dialog.search(), -1);
}

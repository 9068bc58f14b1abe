/*
 * Checks the line comparison engine in two ways: against the diff program, which has to be
 * installed where the tests run, and against fixed results. Both sides are brought to the same
 * short text of hunk heads, so a mismatch shows up as readable strings. The later tests cover the
 * order of the hunks and the splitting of a text into lines, on which the comparisons with diff
 * depend.
 */
#include "build/TextDiff.h"

#include "testsupport/QStringPrinter.h"
#include "testsupport/TemporaryFolderTest.h"
#include "testsupport/TestFiles.h"

#include <QProcess>
#include <QRegularExpression>

#include <string>

namespace {

// A range of one line is written as a single number: 3 to 3 gives 3, while 4 to 5 gives 4,5.
std::string range(int first, int last)
{
    return first == last ? std::to_string(first) : std::to_string(first) + "," + std::to_string(last);
}

// The hunks as the normal diff format heads them: 3a4,5, 4,5d3, 2c2.
std::string headers(const QList<TextDiffHunk> &hunks)
{
    std::string text;
    for (const TextDiffHunk &hunk : hunks) {
        // An added hunk takes no lines from the first text, so only startA is used, as the line
        // after which the new ones go. A deleted hunk uses startB in the same way.
        if (hunk.kind == TextDiffHunk::Add)
            text += std::to_string(hunk.startA) + "a" + range(hunk.startB, hunk.endB);
        else if (hunk.kind == TextDiffHunk::Delete)
            text += range(hunk.startA, hunk.endA) + "d" + std::to_string(hunk.startB);
        else
            text += range(hunk.startA, hunk.endA) + "c" + range(hunk.startB, hunk.endB);
        text += "\n";
    }
    return text;
}

// Both ends are included; numbered(1, 3) gives three lines, each with its line end.
QString numbered(int first, int last)
{
    QString text;
    for (int i = first; i <= last; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    return text;
}

class TextDiffTest : public TemporaryFolderTest
{
protected:
    // The hunk heads that the diff program prints for the two texts.
    std::string diffHeaders(const QString &a, const QString &b, const QStringList &options)
    {
        writeFile(at("a.txt"), a.toUtf8());
        writeFile(at("b.txt"), b.toUtf8());
        QProcess diff;
        diff.start(QStringLiteral("diff"), options + QStringList{at("a.txt"), at("b.txt")});
        // EXPECT is used because the ASSERT macros return without a value and would not compile in
        // a method that returns a string. The exit code is not checked, as diff exits with 1
        // whenever the texts differ.
        EXPECT_TRUE(diff.waitForFinished(10000));
        // The pattern is anchored at both ends, so the quoted text lines, the --- separators and
        // the remark about a missing line end are dropped.
        static const QRegularExpression head(QStringLiteral("^[0-9]+(,[0-9]+)?[acd][0-9]+(,[0-9]+)?$"));
        std::string text;
        for (const QByteArray &line : diff.readAllStandardOutput().split('\n')) {
            if (head.match(QString::fromUtf8(line)).hasMatch())
                text += line.toStdString() + "\n";
        }
        return text;
    }
};

TEST_F(TextDiffTest, HunksAreThoseOfTheDiffProgram)
{
    // The mode for the engine and the options for diff must ask for the same thing: 0 goes with no
    // option, 1 with -b.
    const struct
    {
        const char *name;
        QString a;
        QString b;
        char mode;
        QStringList options;
    } cases[] = {
        {"equal texts", numbered(1, 5), numbered(1, 5), 0, {}},
        {"an empty text against three lines", "", "a\nb\nc\n", 0, {}},
        {"three lines against an empty text", "a\nb\nc\n", "", 0, {}},
        {"two lines deleted from ten", numbered(1, 3) + numbered(6, 10), numbered(1, 10), 0, {}},
        {"lines deleted", numbered(1, 10), numbered(1, 3) + numbered(6, 10), 0, {}},
        {"lines added at both ends", numbered(3, 8), numbered(1, 10), 0, {}},
        {"one line changed", "a\nb\nc\nd\n", "a\nB\nc\nd\n", 0, {}},
        {"several hunks of each kind", "a\nb\nc\nd\ne\nf\ng\nh\n", "a\nx\nc\nd\ne2\ne3\nf\nh\ni\n", 0, {}},
        {"nothing in common", "a\nb\nc\n", "x\ny\n", 0, {}},
        {"a moved block", "1\n2\n3\n4\n5\n6\n", "4\n5\n1\n2\n3\n6\n", 0, {}},
        {"repeated lines", "a\nb\na\nb\na\n", "b\na\nb\na\nb\n", 0, {}},
        {"no line end after the last line", "a\nb\nc", "a\nb\nd", 0, {}},
        {"blank lines", "a\n\n\nb\n", "a\n\nb\n\n", 0, {}},
        {"long texts with scattered changes",
         numbered(1, 200),
         numbered(1, 40) + "new\n" + numbered(41, 99) + numbered(103, 150) + "x\ny\n" + numbered(152, 200), 0, {}},
        {"amounts of white space", "a  b\nc\nd e\n", "a b\nc \nd\te\nf\n", 1, {"-b"}},
        {"white space amount still sees a change", "a b\nc\n", "a bc\nc\n", 1, {"-b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextDiff diff;
        diff.whitespaceMode = c.mode;
        EXPECT_EQ(headers(diff.compare(TextDiff::lines(c.a), TextDiff::lines(c.b))), diffHeaders(c.a, c.b, c.options));
    }
}

TEST_F(TextDiffTest, EdgeCasesOfTheEngine)
{
    // These results are written out by hand. Mode 2 is tested here and not against diff, whose -w
    // option would treat "ab" and "a b" as equal, while the engine is expected to report 1c1.
    const struct
    {
        const char *name;
        QStringList a;
        QStringList b;
        char mode;
        std::string expected;
    } cases[] = {
        {"nothing against nothing", {}, {}, 0, ""},
        {"a hash collision is no match", {"x", "ab", "y"}, {"x", QString(QChar(0x3161)), "y"}, 0, "2c2\n"},
        {"amount of white space between words", {"a  b", "c"}, {"a b", "c"}, 1, ""},
        {"white space in front still counts in amount mode", {"  a", "c"}, {"a", "c"}, 1, "1c1\n"},
        {"all white space: the same words match", {"a\tb ", "c"}, {"a b", "c"}, 2, ""},
        {"all white space: a split word does not", {"ab", "c"}, {"a b", "c"}, 2, "1c1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextDiff diff;
        diff.whitespaceMode = c.mode;
        EXPECT_EQ(headers(diff.compare(c.a, c.b)), c.expected);
    }
    // Keeps the collision case above meaningful: it proves that texts are compared, and not just
    // hashes, only while these two lines hash alike. If the hash function changes, another
    // colliding pair is needed.
    EXPECT_EQ(TextDiff::lineHash(QStringLiteral("ab"), 0), TextDiff::lineHash(QString(QChar(0x3161)), 0));
}

TEST_F(TextDiffTest, HunksFromTheEndComeInReverse)
{
    const QStringList a = TextDiff::lines("a\nb\nc\nd\ne\nf\ng\nh\n");
    const QStringList b = TextDiff::lines("a\nx\nc\nd\ne2\ne3\nf\nh\ni\n");
    TextDiff forward;
    TextDiff backward;
    // The order is a setting of the object and has to be set before compare.
    backward.outputOrder = 'e';
    QList<TextDiffHunk> reversed = backward.compare(a, b);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed, forward.compare(a, b));
    // The hunks are 2c2, 5c5,6, 7d7 and 8a9. The count keeps the test from passing on two empty
    // lists.
    EXPECT_EQ(reversed.size(), 4);
}

TEST_F(TextDiffTest, TextsAreSplitIntoLines)
{
    // A null text has no lines at all, and a final line end does not open another line, so "a" and
    // "a\n" split alike. An empty line in the middle is kept, as line numbers would shift without
    // it.
    EXPECT_EQ(TextDiff::lines(QString()), QStringList());
    EXPECT_EQ(TextDiff::lines(QStringLiteral("a")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(TextDiff::lines(QStringLiteral("a\n")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(TextDiff::lines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
}

} // namespace

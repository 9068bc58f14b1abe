/*
 * Checks the text search from its options to the replacement text. Search text and flags become a
 * QRegularExpression, either through FindParameters or directly through makeSearchRegExp, and the
 * search functions run it from a start offset, forwards or backwards. They return the position of
 * the match or -1, and can hand back the match object from which expandCaptureReferences fills in
 * a replacement. Most of the tests are tables with one situation per row.
 */
#include "base/FindParameters.h"

#include <QRegularExpressionMatch>

#include <gtest/gtest.h>

namespace {

TEST(FindParametersTest, DefaultValueIsEmpty)
{
    const FindParameters p;
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.scope, 0);
    EXPECT_TRUE(p.findText.isEmpty());
    EXPECT_TRUE(p.replaceText.isEmpty());
    EXPECT_TRUE(p.filePatterns.isEmpty());
    EXPECT_TRUE(p.folder.isEmpty());
}

// The numbers are fixed here because the tables below write flags as plain hex values.
TEST(FindParametersTest, FlagBitsHaveTheirValues)
{
    EXPECT_EQ(FindParameters::RegularExpression, 0x1);
    EXPECT_EQ(FindParameters::WholeWord, 0x2);
    EXPECT_EQ(FindParameters::MatchCase, 0x4);
    EXPECT_EQ(FindParameters::Backwards, 0x8);
    EXPECT_EQ(FindParameters::IncludeDependencies, 0x80);
    EXPECT_EQ(FindParameters::Greedy, 0x100);
}

TEST(FindParametersTest, SummaryListsOptionsInOrder)
{
    // The order of the words is fixed by summary(), not by the bit values: 0x7 starts with "match
    // case" although that is its highest bit. Backwards and Greedy are not mentioned, so 0x108
    // gives an empty text.
    const struct
    {
        qint32 flags;
        const char *expected;
    } cases[] = {
        {0, ""},
        {0x7, "match case, whole word, regexp"},
        {0x1, "regexp"},
        {0x4, "match case"},
        {0x80, "dependencies"},
        {0x87, "match case, whole word, regexp, dependencies"},
        {0x108, ""},
        {0x82, "whole word, dependencies"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        FindParameters p;
        p.flags = c.flags;
        EXPECT_EQ(p.summary(), QString::fromLatin1(c.expected));
    }
}

TEST(FindParametersTest, EscapeRegExpQuotesEveryMetacharacter)
{
    // The comma and the colon are escaped along with the usual metacharacters, while "-", "/" and
    // "#" pass unchanged.
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"abc", "abc"},
        {"a.b", "a\\.b"},
        {"\\", "\\\\"},
        {"{}[]():?^$.+*,|", "\\{\\}\\[\\]\\(\\)\\:\\?\\^\\$\\.\\+\\*\\,\\|"},
        {"..", "\\.\\."},
        {"a-b/c#d", "a-b/c#d"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escapeRegExp(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected));
    }
}

TEST(FindParametersTest, EscapedTextMatchesItselfLiterally)
{
    const QString text = QStringLiteral("x = a[i] + (b*c)? {d} ^e$ f|g, h:i \\j");
    const QRegularExpression re = makeSearchRegExp(text, false, true, false);
    ASSERT_TRUE(re.isValid());
    QString matched;
    // The four characters of "pre " put the match at 4, which shows that the pattern is found
    // inside a longer text and not only at its start.
    EXPECT_EQ(searchRegExp(re, QStringLiteral("pre ") + text, 0, true, false, matched), 4);
    EXPECT_EQ(matched, text);
}

// One search and its outcome. An expected value of -1 means no match, and the matched text of that
// row is then not compared.
struct SearchCase
{
    const char *name;
    const char *find;
    qint32 flags;
    const char *text;
    int start;
    int expected;
    const char *matched;
};

TEST(FindParametersTest, SearchWithParameters)
{
    // A backward search takes the last match that begins at or before the start, even one
    // overlapping an earlier match: "aa" in "aaa" from 2 is found at 1. Digits and underscores
    // count as parts of a word but a non-ASCII letter does not, so "cat" is a whole word after it,
    // at offset 1, because offsets count QString characters and not UTF-8 bytes. Empty matches are
    // passed over: greedy "x*" in "abxxc" skips 0 and 1 and returns "xx" at 2.
    const SearchCase cases[] = {
        {"plain dot is literal", "a.b", 0, "axb", 0, -1, ""},
        {"regexp dot matches", "a.b", 0x1, "axb", 0, 0, "axb"},
        {"plain finds literal dot", "a.b", 0, "axb a.b", 0, 4, "a.b"},
        {"case folded by default", "Cat", 0, "a cat", 0, 2, "cat"},
        {"match case", "Cat", 0x4, "a cat", 0, -1, ""},
        {"match case hit", "Cat", 0x4, "a cat Cat", 0, 6, "Cat"},
        {"forward from start", "ab", 0, "ab ab ab", 1, 3, "ab"},
        {"forward at start", "ab", 0, "ab ab ab", 3, 3, "ab"},
        {"forward past end", "ab", 0, "ab", 3, -1, ""},
        {"start -1", "ab", 0, "ab", -1, -1, ""},
        {"backward finds last before", "ab", 0x8, "ab ab ab", 5, 3, "ab"},
        {"backward at start", "ab", 0x8, "ab ab ab", 6, 6, "ab"},
        {"backward from end", "ab", 0x8, "ab ab ab", 8, 6, "ab"},
        {"backward beyond end", "ab", 0x8, "ab ab ab", 100, 6, "ab"},
        {"backward nothing", "zz", 0x8, "ab ab ab", 8, -1, ""},
        {"backward overlapping", "aa", 0x8, "aaa", 2, 1, "aa"},
        {"backward overlapping at 1", "aa", 0x8, "aaa", 1, 1, "aa"},
        {"backward overlapping at 0", "aa", 0x8, "aaa", 0, 0, "aa"},
        {"backward regexp starts later", "b+", 0x9, "abbb", 2, 2, "b"},
        {"backward greedy from inside", "b+", 0x109, "abbb", 2, 2, "bb"},
        {"whole word skips inner", "cat", 0x2, "concat, cat", 0, 8, "cat"},
        {"whole word underscore", "cat", 0x2, "cat_x", 0, -1, ""},
        {"whole word digit", "cat", 0x2, "cat9 cat", 0, 5, "cat"},
        {"whole word non-ascii", "cat", 0x2, "\xc3\xa9" "cat", 0, 1, "cat"},
        {"whole word backward", "cat", 0xA, "cat concat", 10, 0, "cat"},
        {"backward rejected at 0", "ca", 0xA, "cat", 0, -1, ""},
        {"empty match never", "x*", 0x1, "abc", 0, -1, ""},
        {"empty match skipped", "x*", 0x101, "abxxc", 0, 2, "xx"},
        {"minimal by default", "a.*b", 0x1, "axbyb", 0, 0, "axb"},
        {"greedy on request", "a.*b", 0x101, "axbyb", 0, 0, "axbyb"},
        {"caret anchors at 0", "^ab", 0x1, "ab ab", 1, -1, ""},
        {"caret backward", "^ab", 0x9, "ab ab", 4, 0, "ab"},
        {"invalid regexp", "a(", 0x1, "a(", 0, -1, ""},
        {"empty text", "a", 0, "", 0, -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FindParameters p;
        p.flags = c.flags;
        p.findText = QString::fromUtf8(c.find);
        // A failed search must leave the caller's string alone, which this value makes visible.
        QString matched = QStringLiteral("untouched");
        const int found =
            searchWithParameters(p.regExp(), QString::fromUtf8(c.text), c.start, p.flags, matched);
        EXPECT_EQ(found, c.expected);
        if (c.expected >= 0)
            EXPECT_EQ(matched, QString::fromUtf8(c.matched));
        else
            EXPECT_EQ(matched, QStringLiteral("untouched"));
    }
}

TEST(FindParametersTest, BackwardSearchReachesFarBackInLongText)
{
    // The first needle is at 0, 300000 spaces follow, and the second is at 300006.
    const QString text = QStringLiteral("needle") + QString(300000, QLatin1Char(' ')) +
        QStringLiteral("needle") + QString(1000, QLatin1Char('y'));
    const QRegularExpression re = makeSearchRegExp(QStringLiteral("needle"), false, false, false);
    QString matched;
    EXPECT_EQ(searchRegExp(re, text, int(text.size()), false, false, matched), 300006);
    // The start lies one character before the second needle, so the search has to go back over all
    // the spaces to the first. Asking for whole words changes nothing, since the first needle
    // stands at the start of the text with a space after it.
    EXPECT_EQ(searchRegExp(re, text, 300005, false, false, matched), 0);
    EXPECT_EQ(searchRegExp(re, text, 300005, false, true, matched), 0);
    EXPECT_EQ(matched, QStringLiteral("needle"));
    EXPECT_EQ(countRegExpMatches(re, text, 0, false), 2);
}

TEST(FindParametersTest, CountingNeverOverlaps)
{
    // Counting goes on after the end of each match, so "aaaaa" holds "aa" at 0 and 2 and gives 2.
    // With the start at 1, "ababab" has matches left at 2 and 4. Empty matches, an invalid pattern
    // and a negative start give 0.
    const struct
    {
        const char *find;
        bool regularExpression;
        const char *text;
        int start;
        bool wholeWord;
        int expected;
    } cases[] = {
        {"ab", false, "ababab", 0, false, 3},
        {"aa", false, "aaaa", 0, false, 2},
        {"aa", false, "aaaaa", 0, false, 2},
        {"ab", false, "ababab", 1, false, 2},
        {"cat", false, "cat concat cat_ cat", 0, true, 2},
        {"x*", true, "xxx", 0, false, 0},
        {"a(", true, "a(a(", 0, false, 0},
        {"a", false, "", 0, false, 0},
        {"a", false, "aaa", -1, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QRegularExpression re =
            makeSearchRegExp(QString::fromLatin1(c.find), c.regularExpression, false, false);
        EXPECT_EQ(countRegExpMatches(re, QString::fromLatin1(c.text), c.start, c.wholeWord),
                  c.expected);
    }
}

TEST(FindParametersTest, CaptureReferencesExpand)
{
    // A reference is one digit, so "\10" is group 1 followed by "0". A group that is absent or
    // took no part in the match becomes empty. Inserted text is expanded in its turn: in the last
    // row "\1" yields the captured "\2", which then becomes "z".
    const struct
    {
        const char *find;
        const char *text;
        const char *replacement;
        const char *expected;
    } cases[] = {
        {"(X)", "aXb", "pre\\1post", "preXpost"},
        {"(a)(b)", "ab", "\\2\\1", "ba"},
        {"(a)(b)", "ab", "[\\0]", "[ab]"},
        {"(a)|(b)", "a", "<\\2>", "<>"},
        {"(a)", "a", "\\9", ""},
        {"(a)", "a", "\\10", "a0"},
        {"(a)", "a", "no refs \\x", "no refs \\x"},
        {"(\\\\2)(z)", "\\2z", "\\1", "z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.replacement);
        const QRegularExpression re =
            makeSearchRegExp(QString::fromLatin1(c.find), true, true, false);
        QString matched;
        QRegularExpressionMatch match;
        // Expansion needs a real match, so a failed search ends the test here.
        ASSERT_GE(searchRegExp(re, QString::fromLatin1(c.text), 0, true, false, matched, &match), 0);
        QString replacement = QString::fromLatin1(c.replacement);
        expandCaptureReferences(match, replacement);
        EXPECT_EQ(replacement, QString::fromLatin1(c.expected));
    }
}

} // namespace

/*
 * Checks a matcher that compares a whole text with a pattern of stars, question marks and bracket
 * sets, in both case modes. A table holds one expected result for each mode, and a second test
 * runs several stars over a long text.
 */
#include "base/Wildcard.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(Wildcard, MatchesWholeTextWithStarsQuestionMarksAndSets)
{
    // The two results differ where case folding matters, and folding can also turn a match into a
    // miss: "[^ab]" matches "A" only case-sensitively, because the folded A is in the excluded
    // set.
    struct Case { const char *pattern; const char *text; bool sensitive; bool insensitive; };
    // A star also crosses slashes, a closing bracket placed first in a set is a member of it, and
    // a bracket that is not closed stands for itself.
    const Case cases[] = {
        {"", "", true, true},
        {"", "a", false, false},
        {"*", "", true, true},
        {"*", "a/b/c", true, true},
        {"src/*", "src/deep/c.c", true, true},
        {"*.c", "src/a.c", true, true},
        {"*.c", "src/a.cc", false, false},
        {"a*b*c", "aXbYbZc", true, true},
        {"a*b*c", "aXbYbZ", false, false},
        {"**", "x", true, true},
        {"?", "", false, false},
        {"?", "/", true, true},
        {"a?c", "abc", true, true},
        {"a?c", "ac", false, false},
        {"abc", "ABC", false, true},
        {"[ab].c", "b.c", true, true},
        {"[ab].c", "B.c", false, true},
        {"[!ab]", "c", true, true},
        {"[!ab]", "a", false, false},
        {"[^ab]", "A", true, false},
        {"[a-c]", "b", true, true},
        {"[a-c]", "B", false, true},
        {"[A-C]", "b", false, true},
        {"[a-c]", "d", false, false},
        {"[a-]", "-", true, true},
        {"[-a]", "-", true, true},
        {"[]a]", "]", true, true},
        {"[!]a]", "]", false, false},
        {"[!]a]", "b", true, true},
        {"[a", "[a", true, true},
        {"[a", "a", false, false},
        {"*[a", "x[A", false, true},
        {"[", "[", true, true},
        {"[]", "[]", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        const QString pattern = QString::fromLatin1(c.pattern);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(wildcardMatch(pattern, text, Qt::CaseSensitive), c.sensitive);
        EXPECT_EQ(wildcardMatch(pattern, text, Qt::CaseInsensitive), c.insensitive);
    }
}

TEST(Wildcard, ManyStarsOnALongTextStayFast)
{
    // The text has no b, so the first pattern must fail. Trying each possible split for its six
    // stars would take far too many steps on 20000 characters.
    const QString text(20000, u'a');
    EXPECT_FALSE(wildcardMatch(QStringLiteral("*a*a*a*a*a*b"), text, Qt::CaseSensitive));
    EXPECT_TRUE(wildcardMatch(QStringLiteral("*a*a*a*a*a*"), text, Qt::CaseSensitive));
}

} // namespace

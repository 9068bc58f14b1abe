/*
 * Checks which parts of a source line the scanner offers as expressions to evaluate. The scanner
 * reports each candidate through a callback, which may reject it by throwing. Most tests go
 * through a helper that collects the candidates in the order reported, so the comparisons check
 * the order as well.
 */
#include "properties/AutosScanner.h"

#include "base/HException.h"
#include "testsupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

QStringList candidates(const QString &line, const QStringList &keywords = {}, const QStringList &secondary = {})
{
    QStringList found;
    AutosScanner scanner(line, keywords, secondary, [&](const QString &expression) { found << expression; });
    scanner.scan();
    return found;
}

// Names of called functions are left out, but their arguments are scanned. A chain is reported as
// it grows: "b[j + 1].x" gives b, then j from inside the index, then "b[j + 1]" and at last the
// whole. An arrow does not extend a chain, so "p->next" gives p and next apart.
TEST(AutosScannerTest, CandidatesOfALine)
{
    struct Case {
        const char *line;
        QStringList expected;
    } cases[] = {
        {"y = f(x);", {"y", "x"}},
        {"s.field = 1;", {"s", "s.field"}},
        {"a[i] = 0;", {"a", "i", "a[i]"}},
        {"p->next = q;", {"p", "next", "q"}},
        {"t = b[j + 1].x;", {"t", "b", "j", "b[j + 1]", "b[j + 1].x"}},
        {"(a) + b", {"a", "b"}},
        {"g(h(k), m);", {"k", "m"}},
        {"x.5", {"x"}},                  // a member that is no identifier ends the chain
        {"a[i", {"a", "i"}},             // an unclosed index gives no indexed form
        {"))) ]]] z", {"z"}},            // stray closers are passed over
        {"   ", {}},
        {"", {}},
        {"_under2 = 3;", {"_under2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(candidates(QString::fromLatin1(c.line)), c.expected);
    }
}

// Words from both lists are dropped, and only as whole words: int_t stays one name.
TEST(AutosScannerTest, LanguageWordsAreDropped)
{
    EXPECT_EQ(candidates(QStringLiteral("return sizeof x + int_t;"), {QStringLiteral("return")},
                         {QStringLiteral("sizeof")}),
              (QStringList{QStringLiteral("x"), QStringLiteral("int_t")}));
    // Case-sensitive: Return is no keyword.
    EXPECT_EQ(candidates(QStringLiteral("Return;"), {QStringLiteral("return")}), QStringList{QStringLiteral("Return")});
}

// Each run of white space becomes one space but is not removed, so the tab in "s .\tfield" turns
// into a space.
TEST(AutosScannerTest, WhiteSpaceOfACandidateIsSimplified)
{
    EXPECT_EQ(candidates(QStringLiteral("s .\tfield ;")),
              (QStringList{QStringLiteral("s"), QStringLiteral("s . field")}));
}

TEST(AutosScannerTest, CandidatesThatDoNotEvaluateAreDroppedAndTheScanGoesOn)
{
    QStringList shown;
    // The callback stands in for a failing evaluation. The exception must stay inside scan, or the
    // test would end before good is reported.
    AutosScanner scanner(QStringLiteral("bad = good;"), {}, {}, [&](const QString &expression) {
        if (expression == QLatin1String("bad"))
            throw HException("no symbol bad in the current context");
        shown << expression;
    });
    scanner.scan();
    EXPECT_EQ(shown, QStringList{QStringLiteral("good")});
}

// The brackets go far deeper than the scanner follows, so it gives up before reaching x and
// reports nothing. In the second line a comes before the brackets and has already been reported.
TEST(AutosScannerTest, DeepNestingEndsTheScanWithoutOverflow)
{
    const QString deep = QString(100000, QLatin1Char('(')) + QStringLiteral("x") + QString(100000, QLatin1Char(')'));
    EXPECT_TRUE(candidates(deep).isEmpty());
    const QString indexes = QStringLiteral("a") + QString(100000, QLatin1Char('['));
    EXPECT_EQ(candidates(indexes), QStringList{QStringLiteral("a")});
    // A long flat line is scanned to its end.
    QString flat;
    // Builds "v0 + v1 + " and so on, without nesting: length alone must not end the scan, nor does
    // the operator left over at the end.
    for (int i = 0; i < 5000; ++i)
        flat += QStringLiteral("v%1 + ").arg(i);
    EXPECT_EQ(candidates(flat).size(), 5000);
}

} // namespace

/*
 * Pins down what the expression parser accepts and builds, by comparing the printed tree or the
 * exception message with a table of expected texts. Most tests use SimpleExpressionParser; the one
 * on type names uses RecordingParser, whose lists decide what counts as a type. Literal values,
 * the reported end position and the nesting limit are covered too. Within a test one parser object
 * serves the whole table, after failed parses as well, so a parse must not depend on what the one
 * before left behind.
 */
#include "debug/ExpressionParser.h"

#include "ExpressionTestSupport.h"
#include "debug/Expression.h"
#include "debug/SimpleExpressionParser.h"

#include <gtest/gtest.h>

namespace {

// Parsing can succeed without a tree: empty text gives null, shown here as "<null>" so that it can
// stand in the table like other results.
QString treeText(ExpressionParser &parser, const QString &text)
{
    const std::unique_ptr<Expression> tree = parser.parse(text);
    return tree ? tree->toString() : QStringLiteral("<null>");
}

// Only ParserException is turned into text; another exception would leave the helper and fail the
// test. Input that parses gives "<no error>", which equals no expected message.
QString parseError(ExpressionParser &parser, const QString &text)
{
    try {
        parser.parse(text);
    } catch (const ParserException &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// Parentheses in the printed tree show how operators group, so precedence is tested without
// evaluating: in 1+2*3 the product is the right operand of the sum.
TEST(ExpressionParser, TreeShapes)
{
    struct Case { const char *text; const char *tree; };
    // Operators such as * or < print as a class name, + and = as themselves, and integers in hex.
    // Several forms share one tree: x -= 1 and x-- both become an assignment of x minus 1, *p
    // becomes p[0x0], and p->next prints like p.next. Assignment groups to the left, and sizeof
    // without parentheses takes the whole sum after it. A leading 0 means octal, so 010 is 0x8. A
    // floating literal prints the bits of its double: 1.5 gives 0x3ff8000000000000.
    const Case cases[] = {
        {"1+2*3", "(0x1+(0x2MultiplyExpression0x3))"},
        {"a-b-c", "((aMinusExpressionb)MinusExpressionc)"},
        {"a = b = c", "((a=b)=c)"},
        {"a += 2", "(a=(a+0x2))"},
        {"3 += 1", "(0x3=(0x3+0x1))"},
        {"x <<= 1", "(x=(xLshiftExpression0x1))"},
        {"x >>= 1", "(x=(xRshiftExpression0x1))"},
        {"x |= 1", "(x=(xBitOrExpression0x1))"},
        {"x ^= 1", "(x=(xBitXorExpression0x1))"},
        {"x &= 1", "(x=(xBitAndExpression0x1))"},
        {"x -= 1", "(x=(xMinusExpression0x1))"},
        {"x *= 1", "(x=(xMultiplyExpression0x1))"},
        {"x /= 1", "(x=(xDivideExpression0x1))"},
        {"a[0] %= 3", "(a[0x0]=(a[0x0]ModExpression0x3))"},
        {"s.f += 1", "((s.f)=((s.f)+0x1))"},
        {"a < b == c > d", "((aLtExpressionb)EqExpression(cGtExpressiond))"},
        {"a <= b != c >= d", "((aLeExpressionb)NeExpression(cGeExpressiond))"},
        {"a || b && c | d ^ e & f",
         "(aLogicalOrExpression(bLogicalAndExpression(cBitOrExpression(dBitXorExpression(eBitAndExpressionf)))))"},
        {"1 << 2 + 3", "(0x1LshiftExpression(0x2+0x3))"},
        {"8 >> 1 / 2 % 3", "(0x8RshiftExpression((0x1DivideExpression0x2)ModExpression0x3))"},
        {"sizeof(int)", "sizeof(int)"},
        {"sizeof x", "sizeof x"},
        {"sizeof a + b", "sizeof (a+b)"},
        {"sizeof(a)", "sizeof a"},
        {"(unsigned char)x", "((unsigned char)x)"},
        {"(long long)x", "((long long)x)"},
        {"(unsigned long long)x", "((unsigned long long)x)"},
        {"(const)x", "((int)x)"},
        {"(unsigned)x", "((unsigned int)x)"},
        {"(long)x", "((long)x)"},
        {"(long int)x", "((int)x)"},
        {"(signed char)x", "((char)x)"},
        {"(volatile unsigned short)x", "((unsigned short)x)"},
        {"(struct { int a; char b : 3; })p", "((int a;char b:3;)p)"},
        {"(struct {})p", "(()p)"},
        {"(struct { long; })p", "((long ;)p)"},
        {"(register 8 EN 0 1 MODE 1 2;)r", "((8 EN 0 1 MODE 1 2)r)"},
        {"(register 32;)r", "((32)r)"},
        {"(register 8 \"A B\" 0 1;)r", "((8 \"A B\" 0 1)r)"},
        {"(int*[3])p", "((int*[0x3])p)"},
        {"(char[2][3])p", "((char[0x2][0x3])p)"},
        {"(char**)p", "((char**)p)"},
        {"(x)", "x"},
        {"addressof(\"main.c\", 10)", "addressof(\"main.c\", 10)"},
        {"f()", "f()"},
        {"f(1, 2)", "f(0x10x2)"},
        {"f(1 2)", "f(0x10x2)"},
        {"f(a+b)", "f(ab)"},
        {"p->next", "(p.next)"},
        {"p.next", "(p.next)"},
        {"x.a::b", "(x.Identifier(a::b))"},
        {"*p", "p[0x0]"},
        {"a[i][j]", "a[i][j]"},
        {"010", "0x8"},
        {"0x10", "0x10"},
        {"0b10", "0x2"},
        {"10UL", "0xa"},
        {"0xFFFFFFFFFFFFFFFF", "0xffffffffffffffff"},
        {"-1", "NegateExpression(0x1)"},
        {"!~x", "LogicalNotExpression(BitNotExpression(x))"},
        {"&x", "&x"},
        {"+5", "0x5"},
        {"++x", "(x=(x+0x1))"},
        {"x--", "(x=(xMinusExpression0x1))"},
        {"::g", "Identifier(g)"},
        {"a::b", "Identifier(a::b)"},
        {"::a::b", "Identifier(a::b)"},
        {"@r9", "Identifier(r9)"},
        {"1.5", "0x3ff8000000000000"},
        {"\"hi\"", "0x0"},
        {"", "<null>"},
    };
    // Reused for all rows, so a row also shows that the one before left no tokens behind.
    SimpleExpressionParser parser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(treeText(parser, QString::fromLatin1(c.text)), c.tree);
    }
}

TEST(ExpressionParser, LiteralsAreSignedEightByteValues)
{
    SimpleExpressionParser parser;
    struct Case { const char *text; int kind; int size; int64_t value; };
    // Suffixes change neither kind nor size: 10u is signed and eight bytes like 10. Large literals
    // wrap at 64 bits, so 0xFFFFFFFFFFFFFFFF reads as -1 and 18446744073709551617, which is 2^64 +
    // 1, reads as 1. A string has size 0 and integer value 0.
    const Case cases[] = {
        {"10", ExpressionValue::Signed, 8, 10}, {"10u", ExpressionValue::Signed, 8, 10},
        {"10ull", ExpressionValue::Signed, 8, 10}, {"0x10", ExpressionValue::Signed, 8, 16},
        {"0b10", ExpressionValue::Signed, 8, 2}, {"010", ExpressionValue::Signed, 8, 8},
        {"0xFFFFFFFFFFFFFFFF", ExpressionValue::Signed, 8, -1},
        {"18446744073709551617", ExpressionValue::Signed, 8, 1},
        {"2.5", ExpressionValue::Float, 8, 2}, {"\"str\"", ExpressionValue::String, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ExpressionValue v = parser.evaluate(QString::fromLatin1(c.text));
        EXPECT_EQ(v.kind(), c.kind);
        EXPECT_EQ(v.size(), c.size);
        EXPECT_EQ(v.toInt64(), c.value);
    }
    // The content of a string literal is available only through text(), as its integer value is 0.
    EXPECT_EQ(parser.evaluate(QStringLiteral("\"str\"")).text(), "str");
}

// Text left over after a complete expression is no error; parse stops there, and the end position
// is what tells a caller about it.
TEST(ExpressionParser, EndPositionIsPastTheFirstUnusedToken)
{
    SimpleExpressionParser parser;
    struct Case { const char *text; int end; };
    // The parser has already read the token that stops it, so the position lies behind that token:
    // in "(1) ; rest" the semicolon is at index 4 and the end is 5. With no such token the end is
    // the length of the text, trailing blanks included, so "1 " gives 2.
    const Case cases[] = {{"1 2", 3}, {"1+2", 3}, {"1 ", 2}, {"x)", 2}, {"(1) ; rest", 5}, {"7", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no parse can report, so a position that was never written shows up.
        int end = -1;
        parser.parse(QString::fromLatin1(c.text), &end);
        EXPECT_EQ(end, c.end);
    }
    int untouched = -7;
    // Empty text returns null before the end position is written, so a caller must set its
    // variable beforehand.
    EXPECT_EQ(parser.parse(QString(), &untouched), nullptr);
    EXPECT_EQ(untouched, -7);
}

TEST(ExpressionParser, SyntaxErrors)
{
    struct Case { const char *text; const char *message; };
    // Compound assignment and ++ use their target twice in the tree, so a target that cannot be
    // duplicated already fails while parsing; x++++ fails because the inner x++ is itself an
    // assignment. The line in addressof must be written in decimal, as 0x10 is refused. Blank text
    // is an error, unlike empty text, which gives a null tree. Unknown characters are reported by
    // the same exception type as grammar errors.
    const Case cases[] = {
        {"a ? b : c", "operator not supported"},
        {"a, b", "operator not supported"},
        {"x >>> 1", "operator not supported"},
        {"x >>>= 1", "operator not supported"},
        {"(a + b) += 1", "cannot duplicate expression"},
        {"x++++", "cannot duplicate expression"},
        {"++f()", "cannot duplicate expression"},
        {"sizeof(int*)", "')' expected"},
        {"sizeof(x", "')' expected"},
        {"(short int)x", "')' expected"},
        {"addressof(\"main.c\", 0x10)", "int expected"},
        {"addressof main", "'(' expected"},
        {"addressof(main)", "string expected"},
        {"addressof(\"m\" 1)", "',' expected"},
        {"addressof(\"m\", 1", "')' expected"},
        {"1 +", "expression expected"},
        {")", "expression expected"},
        {"   ", "expression expected"},
        {"f(1", "expression expected"},
        {"(1", "')' expected"},
        {"a[1", "expected ']'"},
        {"(int[2)x", "']' expected"},
        {"a.", "identifier expected"},
        {"a.1", "identifier expected"},
        {"a::", "identifier expected after '::'"},
        {"::1", "identifier expected"},
        {"(struct x)y", "struct type not found"},
        {"(struct 1)y", "'{' expected"},
        {"(struct { foo; })x", "struct parse error"},
        {"(struct { int a", "';' expected"},
        {"(struct { int a : b; })x", "integer must follow ':'"},
        {"(struct { int a })x", "';' expected"},
        {"(struct { int a : 3 })x", "';' expected"},
        {"(register x)y", "size expected"},
        {"(register 8 1)y", "fieldname expected"},
        {"(register 8 EN x)y", "bitoffset expected"},
        {"(register 8 EN 0 x)y", "bitsize expected"},
        {"'a'", "unrecognised token: 'a'"},
        {"1 + #", "unrecognised token: #"},
    };
    // One parser goes through the whole list of failures, so each parse has to recover from the
    // exception thrown by the one before.
    SimpleExpressionParser parser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseError(parser, QString::fromLatin1(c.text)), c.message);
    }
}

// Nesting deep enough to exhaust the stack must end in an ordinary ParserException. The inputs
// reach depth in different ways, since a limit on parentheses alone would not stop prefix, postfix
// or declarator chains.
TEST(ExpressionParser, HostileNestingIsRejectedNotRecursed)
{
    SimpleExpressionParser parser;
    const char *deep = "expression too deeply nested";
    struct Case { const char *name; QString text; };
    // In the negations row "--" is rewritten to "- ", as two adjacent minus signs would be read as
    // a decrement; 100000 characters thus hold 50000 separate negations. The long chain has no
    // brackets at all, but sums group to the left, so its tree grows one level deeper with each
    // "+1".
    const Case cases[] = {
        {"parentheses", QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')'))},
        {"negations", QString(100000, QLatin1Char('-')).replace(QLatin1String("--"), QLatin1String("- ")) + QLatin1Char('1')},
        {"nots", QString(100000, QLatin1Char('!')) + QLatin1Char('1')},
        {"long chain", QLatin1Char('1') + QStringLiteral("+1").repeated(50000)},
        {"postfix chain", QLatin1Char('a') + QStringLiteral("[0]").repeated(5000)},
        {"call chain", QLatin1Char('f') + QStringLiteral("()").repeated(5000)},
        {"pointer declarators", QStringLiteral("(int") + QString(5000, QLatin1Char('*')) + QStringLiteral(")x")},
        {"sizeof chain", QStringLiteral("sizeof ").repeated(5000) + QLatin1Char('x')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseError(parser, c.text), deep);
    }
    // Ordinary nesting still parses and evaluates.
    const QString nested = QString(100, QLatin1Char('(')) + QLatin1Char('1') + QString(100, QLatin1Char(')'));
    EXPECT_EQ(parser.evaluate(nested).toInt64(), 1);
    // The first 1 plus 500 more gives 501. Together with the table this brackets the limit: a
    // chain of 500 sums must pass and one of 50000 must fail.
    EXPECT_EQ(parser.evaluate(QLatin1Char('1') + QStringLiteral("+1").repeated(500)).toInt64(), 501);
}

// The parser does not know user types itself: it asks isTypeName whether a text is a type and
// isTypeNamePrefix whether more tokens could still make it one.
TEST(ExpressionParser, TypeNamesComeFromTheHooks)
{
    RecordingParser parser;
    parser.typeNames = QStringList{"uint32_t", "struct point", "std::string", "Map<int, int>", "V<int> >",
                                   "Q<1>"};
    // Names made of several tokens need their first part here, or the parser would have no reason
    // to read on from "std" to "std::string".
    parser.typePrefixes = QStringList{"std", "Map", "V", "Q", "ns"};
    struct Case { const char *text; const char *tree; };
    // V<int>> is written without a blank but must resolve to the listed name "V<int> >", so a
    // closing ">>" has to count as two brackets. In front of a named type, unsigned has no effect
    // on the result.
    const Case cases[] = {
        {"(uint32_t)x", "((uint32_t)x)"},
        {"(struct point*)p", "((struct point*)p)"},
        {"(std::string)s", "((std::string)s)"},
        {"(Map<int, int>)m", "((Map<int, int>)m)"},
        {"(V<int>>)v", "((V<int> >)v)"},
        {"(Q<1>)q", "((Q<1>)q)"},
        {"sizeof(uint32_t)", "sizeof(uint32_t)"},
        {"(unsigned uint32_t)x", "((uint32_t)x)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(treeText(parser, QString::fromLatin1(c.text)), c.tree);
    }
    // A prefix that never completes a type leaves its tokens consumed.
    EXPECT_EQ(parseError(parser, QStringLiteral("(ns::x)y")), "expression expected");

    // Cleared so that the query found below can only come from the sizeof that follows.
    parser.typeQueries.clear();
    parser.parse(QStringLiteral("sizeof(1)"));
    // After "sizeof(" the parser offers even a number to the hook before it treats the content as
    // an expression.
    EXPECT_TRUE(parser.typeQueries.contains("1"));
}

TEST(ExpressionParser, SplitTemplateName)
{
    struct Case { const char *text; QStringList parts; };
    // Only commas outside inner brackets separate, so B<C> stays whole, and blanks after a comma
    // are kept. Text without "<" gives an empty list, an argument that is never closed is dropped,
    // text behind the closing bracket is ignored, and E<> has one empty argument.
    const Case cases[] = {
        {"Name<A, B<C>, D>", {"Name", "A", " B<C>", " D"}},
        {"plain", {}},
        {"V<int", {"V"}},
        {"P<a>rest", {"P", "a"}},
        {"E<>", {"E", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExpressionParser::splitTemplateName(QString::fromLatin1(c.text)), c.parts);
    }
}

/*
 * Evaluates expression trees against RecordingParser, whose hooks log each access and return fixed
 * or stored values. The tests compare the order of hook calls, the resulting values, what
 * assignment stores, and the errors raised during evaluation. They also cover two operations on
 * the tree itself: bind, which puts a number in place of a name, and duplicate, which copies a
 * subtree. The names used come from the fixture's SetUp, so changing a value there changes
 * expected results throughout.
 */
#include "debug/Expression.h"

#include "ExpressionTestSupport.h"
#include "debug/SimpleExpressionParser.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using V = ExpressionValue;

// The test framework builds a new fixture for each test, so names defined or values assigned in
// one test are not seen by the next.
class ExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parser.define(QStringLiteral("a"), V(int64_t(5), 4));
        parser.define(QStringLiteral("b"), V(int64_t(3), 4));
        parser.define(QStringLiteral("x"), V(int64_t(5), 4));
        parser.define(QStringLiteral("y"), V(int64_t(9), 4));
        parser.define(QStringLiteral("f"), V(int64_t(0), 4));
        parser.define(QStringLiteral("s"), V(int64_t(0), 4));
        // Holds a default-constructed value, which exists as a symbol but cannot serve as an
        // index; Failures relies on it.
        parser.define(QStringLiteral("none"), V());
        // Scoped names and registers are stored under the key the recorder builds: parts joined by
        // "::", and "@" in front of a register name.
        parser.define(QStringLiteral("ns::v"), V(int64_t(11), 4));
        parser.define(QStringLiteral("@r9"), V(uint64_t(0x55), 4));
    }

    std::unique_ptr<Expression> parse(const char *text) { return parser.parse(QString::fromLatin1(text)); }

    // Evaluates as well as parses, so the message may come from either stage.
    QString failure(const char *text)
    {
        try {
            parser.evaluate(QString::fromLatin1(text));
        } catch (const ParserException &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

    RecordingParser parser;
};

} // namespace

TEST_F(ExpressionTest, HooksAreCalledInEvaluationOrder)
{
    struct Case { const char *text; QStringList log; };
    // Binary operators evaluate the right operand first, whereas index and assignment begin with
    // the left one. The && row expects the call although its left side is 0. An index or assigned
    // value goes through valueOf first, so a[b] arrives as a[3], while call arguments are passed
    // on as markers.
    const Case cases[] = {
        {"a + b", {"symbol:b", "symbol:a"}},
        {"0 && f()", {"symbol:f", "call:f()"}},
        {"(int)x", {"symbol:x", "cast:int:marker"}},
        {"a[b]", {"symbol:a", "symbol:b", "valueOf:b", "index:a[3]"}},
        {"a[2]", {"symbol:a", "index:a[2]"}},
        {"x = y", {"symbol:x", "symbol:y", "valueOf:y", "assign:x=9"}},
        {"s.m", {"symbol:s", "member:s.m"}},
        {"s->n::m", {"symbol:s", "scopedMember:s.n::m"}},
        {"f(x, 1)", {"symbol:f", "symbol:x", "call:f(marker,1)"}},
        {"&x", {"symbol:x", "addressOf:x"}},
        {"sizeof x", {"symbol:x", "sizeof:x"}},
        {"sizeof(unsigned long)", {"sizeofType:unsigned long"}},
        {"addressof(\"main.c\", 10)", {"line:main.c:10"}},
        {"@r9", {"register:r9"}},
        {"ns::v", {"scoped:ns::v"}},
        {"::v2", {"scoped:v2"}},
        {"*a", {"symbol:a", "index:a[0]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The log grows over the life of the parser, so without this a row would also contain the
        // calls of earlier rows.
        parser.log.clear();
        try {
            // Some rows fail on purpose: v2 is not defined, and its lookup throws after logging.
            // Only the log counts here.
            parser.evaluate(QString::fromLatin1(c.text));
        } catch (const ParserException &) {
        }
        EXPECT_EQ(parser.log, c.log);
    }
}

TEST_F(ExpressionTest, ValuesOfEvaluation)
{
    struct Case { const char *text; int kind; int64_t value; };
    // Several numbers come from the recorder's hooks: a member is 7, an address is 0x1000, and a
    // call returns its argument count, so f(1 2 3) is 3. Adding the signed literal 0 to the
    // unsigned register leaves an unsigned result.
    const Case cases[] = {
        {"a + 1", V::Signed, 6},     // without isPointer, a marker adds to its value
        {"a * b - 1", V::Signed, 14},
        {"a > b", V::Boolean, 1},
        {"s.m", V::Signed, 7},
        {"@r9 + 0", V::Unsigned, 0x55},
        {"f(1 2 3)", V::Signed, 3},
        {"&x", V::Unsigned, 0x1000},
        {"ns::v * 2", V::Signed, 22},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const V v = parser.evaluate(QString::fromLatin1(c.text));
        EXPECT_EQ(v.kind(), c.kind);
        EXPECT_EQ(v.toInt64(), c.value);
    }
}

TEST_F(ExpressionTest, CompoundAssignmentStoresTheResult)
{
    // The returned pointer refers to the marker that the assign hook writes to, so each step can
    // be read back: 5, then 7, 8, 7, and 7 << 2 = 28.
    NamedMarker *counter = parser.define(QStringLiteral("n"), V(int64_t(5), 4));
    parser.evaluate(QStringLiteral("n += 2"));
    EXPECT_EQ(counter->stored.toInt64(), 7);
    parser.evaluate(QStringLiteral("n++"));
    EXPECT_EQ(counter->stored.toInt64(), 8);
    parser.evaluate(QStringLiteral("--n"));
    EXPECT_EQ(counter->stored.toInt64(), 7);
    parser.evaluate(QStringLiteral("n <<= 2"));
    EXPECT_EQ(counter->stored.toInt64(), 28);
}

TEST_F(ExpressionTest, Failures)
{
    struct Case { const char *text; const char *message; };
    // Most of these parse and fail only in evaluation. 3 += 1 gets that far because a constant can
    // be duplicated, but then there is no marker to assign to. The text for an unknown symbol
    // comes from the recorder's own lookup.
    const Case cases[] = {
        {"&5", "cannot take address of a constant"},
        {"sizeof 5", "cannot determine sizeof of a constant"},
        {"5 = 1", "bad expression type"},
        {"3 += 1", "bad expression type"},
        {"5[1]", "bad expression type"},
        {"(1).m", "bad expression type"},
        {"a[none]", "bad index type"},
        {"5()", "cannot call a constant"},
        {"missing + 1", "missing symbol not found"},
        {"a / 0", "divide by zero"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failure(c.text), c.message);
    }
}

TEST_F(ExpressionTest, TreeIsReusableAfterAFailure)
{
    const std::unique_ptr<Expression> tree = parse("a / b");
    // The tree looks b up again at each evaluation, so changing the stored value is enough to
    // change the outcome without parsing anew.
    auto *divisor = dynamic_cast<NamedMarker *>(parser.symbols.value(QStringLiteral("b")));
    divisor->stored = V(int64_t(0), 4);
    EXPECT_THROW(tree->evaluate(), ParserException);
    divisor->stored = V(int64_t(2), 4);
    // Integer division, 5 / 2 = 2. The second evaluation shows that the first left the tree as it
    // was.
    EXPECT_EQ(tree->evaluate().toInt64(), 2);
    EXPECT_EQ(tree->evaluate().toInt64(), 2);
}

TEST_F(ExpressionTest, BindingReplacesLookups)
{
    const std::unique_ptr<Expression> tree = parse("(int)CURRENT + HEAD * -HEAD");
    tree->bind("CURRENT", 4096);
    tree->bind("HEAD", 2);
    // Printing shows bound names as their numbers, which proves the binding before anything is
    // evaluated.
    EXPECT_EQ(tree->toString(), "(((int)0x1000)+(0x2MultiplyExpressionNegateExpression(0x2)))");
    parser.log.clear();
    const V v = tree->evaluate();
    // Neither name is defined in the fixture, so a lookup would throw; the cast is the one hook
    // still called, and it receives the number instead of a marker.
    EXPECT_EQ(parser.log, QStringList{"cast:int:4096"});
    EXPECT_EQ(v.kind(), V::Unsigned);
    EXPECT_EQ(v.size(), 4);

    const std::unique_ptr<Expression> single = parse("x");
    single->bind("x", 4096);
    const V bound = single->evaluate();
    EXPECT_EQ(bound.kind(), V::Unsigned);
    EXPECT_EQ(bound.size(), 4);
    EXPECT_EQ(bound.rawBits(), 4096u);
    EXPECT_EQ(single->toString(), "0x1000");
    const std::unique_ptr<Expression> copy = single->duplicate();
    // A copy does not take the binding along, so it has to be bound separately.
    EXPECT_EQ(copy->toString(), "x");
    // Binding to 0 removes the binding, which means that 0 itself cannot be bound as a value.
    single->bind("x", 0);
    EXPECT_EQ(single->toString(), "x");

    // Members, calls and sizes of types are not bound.
    const std::unique_ptr<Expression> member = parse("s.m + f(m) + sizeof m");
    member->bind("m", 1);
    // The member name prints as bound, yet evaluation below still asks for member m. The argument
    // inside f(m) stays unbound even in print.
    EXPECT_EQ(member->toString(), "(((s.0x1)+f(m))+sizeof 0x1)");
    const std::unique_ptr<Expression> access = parse("s.m");
    access->bind("m", 1);
    parser.log.clear();
    EXPECT_EQ(access->evaluate().toInt64(), 7);
    EXPECT_EQ(parser.log, (QStringList{"symbol:s", "member:s.m"}));
}

TEST_F(ExpressionTest, DuplicationCopiesOnlyAssignableForms)
{
    struct Case { const char *text; bool duplicable; };
    // Compound assignment depends on this set, since it places a copy of its target in the tree.
    // An index or member can be copied when its parts can, as in a[b].c.
    const Case cases[] = {
        {"x", true}, {"ns::v", true}, {"a[b].c", true}, {"5", true}, {"1.5", true},
        {"a + b", false}, {"-a", false}, {"f()", false}, {"&a", false}, {"(int)a", false},
        {"sizeof a", false}, {"@r9", false}, {"addressof(\"f\", 1)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::unique_ptr<Expression> tree = parse(c.text);
        if (c.duplicable) {
            const std::unique_ptr<Expression> copy = tree->duplicate();
            EXPECT_EQ(copy->toString(), tree->toString());
            EXPECT_NE(copy.get(), tree.get());
        } else {
            EXPECT_THROW(tree->duplicate(), ParserException);
        }
    }
    // The parsed original is destroyed at the end of this statement, so the copy must not refer to
    // anything it owned.
    const std::unique_ptr<Expression> constant = parse("5")->duplicate();
    const Expression &copied = *constant;
    // Applied to a reference to a polymorphic object, typeid gives the class of the object itself,
    // here the constant and not the base.
    EXPECT_EQ(typeid(copied), typeid(ConstantExpression));
}

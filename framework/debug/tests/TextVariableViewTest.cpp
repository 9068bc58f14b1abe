// The text rendering of value walks: the walk is fed by hand, the way the debugger feeds it,
// so that every rule of the rendering shows in one table.
#include "debug/ExpressionValue.h"
#include "debug/TextVariableView.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A value tree as the debugger would walk it.
struct Node
{
    // The shape picks the builder calls walk() makes. Struct and Array nodes are walked through
    // their children; for a CharPointer only the name counts, because walk() supplies its value
    // and type itself.
    enum Shape { Scalar, Struct, Array, CharPointer };
    QString name;
    Shape shape = Scalar;
    ExpressionValue value;
    QString type;
    std::vector<Node> children;
};

// The cast to a signed 64-bit integer keeps negative numbers negative, so -2 renders as "-2". The
// size of 4 bytes sets the width in other radixes: 255 in hexadecimal becomes 0x000000ff, eight
// digits.
Node scalar(const char *name, int value, const char *type = "int")
{
    return {QString::fromLatin1(name), Node::Scalar, ExpressionValue(std::int64_t(value), 4), QString::fromLatin1(type), {}};
}

// The fixed value shows up only in the case that turns showAggregateValue on, and there it is
// expected as 0x80200010 although the radix is still 10.
Node structure(const char *name, std::vector<Node> members)
{
    return {QString::fromLatin1(name), Node::Struct, ExpressionValue(std::uint64_t(0x80200010u), 4),
            QStringLiteral("point"), std::move(members)};
}

// The value is a text of size 0 that no expected rendering contains, so an array that printed its
// own value would fail the comparison.
Node array(const char *name, std::vector<Node> elements, const char *type = "int")
{
    return {QString::fromLatin1(name), Node::Array, ExpressionValue(QStringLiteral("<array>"), 0), QString::fromLatin1(type),
            std::move(elements)};
}

// Elements get an empty name because walk() names them by their index. A count of 2 with a first
// value of 7 gives the elements 7 and 8.
Node numbers(const char *name, int count, int first = 1)
{
    std::vector<Node> elements;
    for (int i = 0; i < count; ++i)
        elements.push_back(scalar("", first + i));
    return array(name, std::move(elements));
}

// Walks the tree into the builder as the debugger does: arrays ask for their length first
// and deliver only as many elements as the answer allows; character pointers ask how to show.
void walk(VariableListBuilder &builder, const Node &node, const QString &expression)
{
    switch (node.shape) {
    case Node::Scalar:
        builder.addValue(node.name, expression, node.value, node.type, QString());
        return;
    case Node::CharPointer: {
        int count = 1;
        // The view decides between text and plain value; the walk then delivers one matching
        // value. In plain form 0x80001000 is expected as 2147487744 in decimal.
        if (builder.pointerDisplayMode(expression, QStringLiteral("const char"), 0x80001000u, count)
            == VariableListBuilder::Text)
            builder.addValue(node.name, expression, ExpressionValue(QStringLiteral("\"one\""), 0), QStringLiteral("char *"),
                             QString());
        else
            builder.addValue(node.name, expression, ExpressionValue(std::uint64_t(0x80001000u), 4),
                             QStringLiteral("const char*"), QString());
        return;
    }
    case Node::Struct: {
        // The token belongs to this one structure and goes back to the matching endStruct() after
        // all members were walked, so begin and end calls nest just as the tree does.
        void *token = builder.beginStruct(node.name, expression, node.value, node.type, QString(), 12);
        for (const Node &member : node.children)
            walk(builder, member, expression + QLatin1Char('.') + member.name);
        builder.endStruct(token);
        return;
    }
    case Node::Array: {
        int count = int(node.children.size());
        // The count is passed by reference and comes back lowered when the array is longer than
        // the limit: three elements under a limit of 2 leave 2. It has to be asked before
        // beginArray(), as the byte size and the loop below both use the answer.
        EXPECT_EQ(builder.limitArrayElements(expression, node.type, count), VariableListBuilder::Elements);
        void *token = builder.beginArray(node.name, expression, node.value, node.type, QString(), 4 * count);
        // The second bound keeps the index inside the children should the answer be larger than
        // their number.
        for (int i = 0; i < count && i < int(node.children.size()); ++i) {
            // The tree is const, so a copy of the element takes the index as its name. The same
            // "[0]" is appended to the expression, which makes the first element of s.b the
            // expression "s.b[0]".
            Node element = node.children[std::size_t(i)];
            element.name = QStringLiteral("[%1]").arg(i);
            walk(builder, element, expression + element.name);
        }
        builder.endArray(token);
        return;
    }
    }
}

struct Settings
{
    // The cases below use 10 for signed decimal, 16, 8 and 2 for those bases, 11 for unsigned
    // decimal and 1 for a character.
    int radix = 10;
    unsigned elementLimit = 32;
    bool showType = false;
    bool showName = true;
    bool showValue = true;
    bool charPointerAsString = true;
    const char *floatFormat = "%g";
    bool expandAggregates = true;
    bool showAggregateValue = false;
    bool lineSeparated = false;
};

// All walks go into one view, so the separator between top-level values is part of the result.
// Each root's name serves as its expression too.
std::string render(const Settings &settings, const std::vector<Node> &walks)
{
    TextVariableView view(settings.radix, settings.elementLimit, settings.showType, settings.showName,
                          settings.showValue, settings.charPointerAsString, QString::fromLatin1(settings.floatFormat),
                          settings.expandAggregates, settings.showAggregateValue, settings.lineSeparated);
    for (const Node &node : walks)
        walk(view, node, node.name);
    return view.text().toStdString();
}

// Starts from the defaults and lets the change touch single fields, so a table row states only
// what differs. The parameter is a plain function pointer, which accepts lambdas only as long as
// they capture nothing.
Settings with(void (*change)(Settings &))
{
    Settings settings;
    change(settings);
    return settings;
}

// Builds the expected inside of an array: repeated(3, 3) gives "3, 4, 5", and a count of 0 gives
// an empty text.
std::string repeated(int first, int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += (i ? ", " : "") + std::to_string(first + i);
    return all;
}

TEST(TextVariableViewTest, RendersWalksAsOneLine)
{
    const Node s = structure("s", {scalar("a", 1), numbers("b", 3)});
    std::vector<Node> rows;
    // Row i holds the numbers from 3 * i to 3 * i + 2, so no number occurs twice and a lost or
    // swapped row changes the text.
    for (int i = 0; i < 300; ++i)
        rows.push_back(numbers("", 3, 3 * i));
    const Node grid = array("grid", rows);
    std::string gridCut;
    // Under the limit of 257 the rows 0 to 256 remain, each with its three numbers. The limit
    // counts the elements of one array, not those of the whole walk.
    for (int i = 0; i < 257; ++i)
        gridCut += (i ? ", [" : "[") + repeated(3 * i, 3) + "]";

    // Three rules are easy to break here. The cut mark follows the last element with a comma but
    // no blank, as in "[1, 2,...]", and a limit of 0 leaves "[,...]". An array exactly as long as
    // its limit gets no mark. With expansion off, a nested array still leaves its own marker right
    // behind the outer one: "s={...}b=[...]". Turning names off drops only the top-level name;
    // members keep theirs.
    const struct Case
    {
        const char *name;
        Settings settings;
        std::vector<Node> walks;
        std::string expected;
    } cases[] = {
        {"structure with an array member", {}, {s}, "s={a=1, b=[1, 2, 3]}"},
        {"array cut at the element limit", with([](Settings &c) { c.elementLimit = 2; }), {s}, "s={a=1, b=[1, 2,...]}"},
        {"array exactly at the limit", with([](Settings &c) { c.elementLimit = 3; }), {s}, "s={a=1, b=[1, 2, 3]}"},
        {"no name at the top", with([](Settings &c) { c.showName = false; }), {s}, "{a=1, b=[1, 2, 3]}"},
        {"two values on two lines", with([](Settings &c) { c.lineSeparated = true; }), {scalar("x", 1), s},
         "x=1\ns={a=1, b=[1, 2, 3]}"},
        {"two values on one line", {}, {scalar("x", 1), scalar("y", -2)}, "x=1, y=-2"},
        {"aggregates not expanded", with([](Settings &c) { c.expandAggregates = false; }),
         {structure("p", {scalar("x", 3), scalar("y", 4)})}, "p={...}"},
        {"nested aggregates not expanded keep their markers", with([](Settings &c) { c.expandAggregates = false; }),
         {s}, "s={...}b=[...]"},
        {"types before names", with([](Settings &c) { c.showType = true; }), {scalar("count", 5)}, "int count=5"},
        {"aggregate value in hexadecimal", with([](Settings &c) { c.showAggregateValue = true; }),
         {structure("p", {scalar("x", 3)})}, "p=0x80200010{x=3}"},
        {"hexadecimal", with([](Settings &c) { c.radix = 16; }), {scalar("n", 255)}, "n=0x000000ff"},
        {"binary", with([](Settings &c) { c.radix = 2; }), {{"b", Node::Scalar, ExpressionValue(std::uint64_t(5), 1), "char", {}}},
         "b=0b00000101"},
        {"octal", with([](Settings &c) { c.radix = 8; }), {{"o", Node::Scalar, ExpressionValue(std::uint64_t(8), 2), "short", {}}},
         "o=0000010"},
        {"unsigned decimal", with([](Settings &c) { c.radix = 11; }),
         {{"u", Node::Scalar, ExpressionValue(std::uint64_t(0xFFFFFFFFu), 4), "unsigned", {}}}, "u=4294967295"},
        {"character", with([](Settings &c) { c.radix = 1; }), {scalar("c", 'z', "char")}, "c=z"},
        {"float with its format", with([](Settings &c) { c.floatFormat = "%f"; }),
         {{"r", Node::Scalar, ExpressionValue(2.5, 8), "double", {}}}, "r=2.500000"},
        {"character pointer as a string", {}, {{"label", Node::CharPointer, {}, {}, {}}}, "label=\"one\""},
        {"character pointer as its value", with([](Settings &c) { c.charPointerAsString = false; }),
         {{"label", Node::CharPointer, {}, {}, {}}}, "label=2147487744"},
        {"300 elements, limit 257", with([](Settings &c) { c.elementLimit = 257; }), {numbers("a", 300, 0)},
         "a=[" + repeated(0, 257) + ",...]"},
        {"257 elements, limit 257", with([](Settings &c) { c.elementLimit = 257; }), {numbers("a", 257, 0)},
         "a=[" + repeated(0, 257) + "]"},
        {"rows cut, each row whole", with([](Settings &c) { c.elementLimit = 257; }), {grid}, "grid=[" + gridCut + ",...]"},
        {"a cut row inside a whole array", with([](Settings &c) { c.elementLimit = 2; }),
         {array("m", {numbers("", 3), numbers("", 2, 7)})}, "m=[[1, 2,...], [7, 8]]"},
        {"a limit of 0", with([](Settings &c) { c.elementLimit = 0; }), {numbers("a", 2)}, "a=[,...]"},
        {"structures inside arrays name their members", {},
         {array("ps", {structure("", {scalar("x", 1)}), structure("", {scalar("x", 2)})}, "point")},
         "ps=[{x=1}, {x=2}]"},
    };
    for (const Case &c : cases) {
        // Names the table row in a failure message, since every row fails at the same comparison.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(c.settings, c.walks), c.expected);
    }
}

TEST(TextVariableViewTest, KeepsTheLastTopLevelValue)
{
    TextVariableView view(10, 32, false, true, true, true, QString(), true, false, false);
    ExpressionValue value;
    // Before any walk there is no value to hand out, and the answer is false.
    EXPECT_FALSE(view.topValue(value));
    walk(view, structure("p", {scalar("x", 3)}), QStringLiteral("p"));
    // Members are not top-level values.
    EXPECT_FALSE(view.topValue(value));
    walk(view, scalar("n", 42), QStringLiteral("n"));
    // An assertion that ends the test, because the kind and number read below mean something only
    // after topValue() succeeded.
    ASSERT_TRUE(view.topValue(value));
    // The kind follows from the signed constructor that scalar() uses.
    EXPECT_EQ(value.kind(), ExpressionValue::Signed);
    EXPECT_EQ(value.toInt64(), 42);
}

// The builder tells the walk how to deliver pointers and arrays, and leaves the rest at the
// interface's defaults.
TEST(TextVariableViewTest, AnswersTheDisplayQuestions)
{
    // The two views differ only in the sixth argument, which asks for character pointers as
    // strings.
    TextVariableView strings(10, 4, false, true, true, true, QString(), true, false, false);
    TextVariableView plain(10, 4, false, true, true, false, QString(), true, false, false);
    int count = 1;
    EXPECT_EQ(strings.pointerDisplayMode(QStringLiteral("p"), QStringLiteral("char"), 1, count), VariableListBuilder::Text);
    EXPECT_EQ(strings.pointerDisplayMode(QStringLiteral("p"), QStringLiteral("const char"), 1, count),
              VariableListBuilder::Text);
    // Only char and const char count as text; a pointer to unsigned char is shown as its value
    // even when strings are wanted.
    EXPECT_EQ(strings.pointerDisplayMode(QStringLiteral("p"), QStringLiteral("unsigned char"), 1, count),
              VariableListBuilder::PlainValue);
    EXPECT_EQ(plain.pointerDisplayMode(QStringLiteral("p"), QStringLiteral("char"), 1, count),
              VariableListBuilder::PlainValue);
    // The count is an in-out argument, and none of the four questions above may change it.
    EXPECT_EQ(count, 1);
    int length = 10;
    // Ten elements are cut to the limit of 4 through the reference, while the mode stays Elements.
    EXPECT_EQ(strings.limitArrayElements(QStringLiteral("a"), QStringLiteral("char"), length), VariableListBuilder::Elements);
    EXPECT_EQ(length, 4);
    // A negative length also comes back as the limit, so the walk never receives a negative count.
    length = -1;
    strings.limitArrayElements(QStringLiteral("a"), QStringLiteral("int"), length);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(strings.listDisplay(QStringLiteral("a")), nullptr);
    EXPECT_FALSE(strings.showMemberFunctions(QStringLiteral("a")));
}

} // namespace

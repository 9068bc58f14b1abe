/*
 * Checks the text that each debugger type class gives and that types free the types they contain.
 * The text tests compare toString() with literal strings, from simple types up to composed ones.
 * The ownership test puts CountedType objects into containers and counts their destructions.
 */
#include "debug/BaseType.h"

#include "debug/Expression.h"
#include "debug/SimpleExpressionParser.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts destructions, to show that containing types free what they own.
class CountedType : public BaseType
{
public:
    // Keeps a reference to the caller's counter, which must outlive the object.
    explicit CountedType(int &destroyed) : m_destroyed(destroyed) {}
    ~CountedType() override { ++m_destroyed; }
    QString toString() const override { return QStringLiteral("T"); }

private:
    int &m_destroyed;
};

} // namespace

TEST(BaseType, SimpleTypeTexts)
{
    struct Case { int rank; bool isUnsigned; const char *text; };
    // Ranks 0 to 4 have names. Rank 7 has none, so only the unsigned prefix with its trailing
    // space is left, and -1 gives an empty text.
    const Case cases[] = {
        {0, false, "char"}, {1, false, "short"}, {2, true, "unsigned int"}, {3, false, "long"},
        {4, false, "long long"}, {4, true, "unsigned long long"}, {7, true, "unsigned "}, {-1, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SimpleType(c.rank, c.isUnsigned).toString(), c.text);
    }
}

TEST(BaseType, ComposedTypeTexts)
{
    SimpleExpressionParser parser;
    // Each pointer level adds one star after the text of the type it points to.
    const PointerType pointerToPointer(
        std::make_unique<PointerType>(std::make_unique<SimpleType>(SimpleType::Char, false)));
    EXPECT_EQ(pointerToPointer.toString(), "char**");

    const ArrayType array(std::make_unique<SimpleType>(SimpleType::Int, false),
                          std::make_unique<ConstantExpression>(&parser, ExpressionValue(int64_t(10), 8)));
    // The length is printed in hexadecimal, so 10 appears as 0xa.
    EXPECT_EQ(array.toString(), "int[0xa]");

    StructType structure;
    EXPECT_EQ(structure.toString(), "");
    structure.addMember(QStringLiteral("a"), std::make_unique<SimpleType>(SimpleType::Int, false), 0);
    // The last argument is the bit width: 3 is printed as ":3", while the 0 given for member a
    // prints nothing.
    structure.addMember(QStringLiteral("b"), std::make_unique<SimpleType>(SimpleType::Char, false), 3);
    EXPECT_EQ(structure.toString(), "int a;char b:3;");

    RegisterType layout(32);
    EXPECT_EQ(layout.toString(), "32");
    layout.addField(QStringLiteral("EN"), 0, 1);
    layout.addField(QStringLiteral("MODE"), 1, 2);
    // Each field adds its name and its two numbers in the order they were passed, after the
    // register's width.
    EXPECT_EQ(layout.toString(), "32 EN 0 1 MODE 1 2");

    EXPECT_EQ(UserType(QStringLiteral("struct point")).toString(), "struct point");
}

TEST(BaseType, ContainingTypesDestroyWhatTheyOwn)
{
    // Declared outside the block because the destructors that run at its end still write to it.
    int destroyed = 0;
    {
        PointerType pointer(std::make_unique<CountedType>(destroyed));
        StructType structure;
        structure.addMember(QStringLiteral("x"), std::make_unique<CountedType>(destroyed), 0);
        structure.addMember(QStringLiteral("y"), std::make_unique<CountedType>(destroyed), 0);
        // Declared before the array, so it is destroyed after the array whose length expression
        // was given its address.
        SimpleExpressionParser parser;
        ArrayType array(std::make_unique<CountedType>(destroyed),
                        std::make_unique<ConstantExpression>(&parser, ExpressionValue(int64_t(2), 8)));
        // Handing the types over must not destroy any of them.
        EXPECT_EQ(destroyed, 0);
    }
    // One pointer target, two structure members and one array element make 4. A lower count would
    // mean a leak.
    EXPECT_EQ(destroyed, 4);
}

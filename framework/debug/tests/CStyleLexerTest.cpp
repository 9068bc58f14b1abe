/*
 * Drives CStyleLexer over short inputs and checks the kinds, texts, precedences, numbers and
 * positions it reports. setInput already scans the first token, so the accessors are valid right
 * after it, and next moves on until the kind is End. A character that starts no token raises
 * ParserException, from setInput if it comes first and otherwise from next. Expansion is tested
 * through a subclass whose replacement text is scanned in place of the identifier.
 */
#include "debug/CStyleLexer.h"

#include "debug/ExpressionValue.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Token = std::pair<int, QString>;

// Lists the tokens before End, so input of nothing but blanks gives an empty vector.
std::vector<Token> tokens(const QString &text)
{
    CStyleLexer lexer;
    std::vector<Token> result;
    lexer.setInput(text);
    while (lexer.kind() != CStyleLexer::End) {
        result.emplace_back(lexer.kind(), lexer.tokenText());
        lexer.next();
    }
    return result;
}

// Substitutes one identifier by a text of its own, to exercise the input stack.
class ExpandingLexer : public CStyleLexer
{
public:
    // A null string means that the name is no macro and stays an identifier. LOOP expands to
    // itself, so only the lexer's depth limit ends it.
    QString expandIdentifier(const QString &name) override
    {
        if (name == QLatin1String("TWO"))
            return QStringLiteral("1 + 1");
        if (name == QLatin1String("LOOP"))
            return QStringLiteral("LOOP");
        return QString();
    }
};

} // namespace

TEST(CStyleLexer, TokenTable)
{
    using L = CStyleLexer;
    struct Case { const char *text; std::vector<Token> expected; };
    // The longest operator wins, and a blank splits it: != is one token, ! = two. Prefixes count
    // in lower case only, and 0x or 0b without digits is still a token. A suffix is taken as u
    // before l, so 10ul is whole while 10LU breaks after 10L. Fractions take neither exponent nor
    // suffix, and need a digit before the dot.
    const Case cases[] = {
        {"a!=b", {{L::Identifier, "a"}, {L::NotEqual, "!="}, {L::Identifier, "b"}}},
        {"a! =b", {{L::Identifier, "a"}, {L::Not, "!"}, {L::Assign, "="}, {L::Identifier, "b"}}},
        {"x>>>=1", {{L::Identifier, "x"}, {L::ShiftRightUnsignedAssign, ">>>="}, {L::Decimal, "1"}}},
        {"0x", {{L::Hexadecimal, "0x"}}},
        {"0b2", {{L::Binary, "0b"}, {L::Decimal, "2"}}},
        {"0X1F", {{L::Decimal, "0"}, {L::Identifier, "X1F"}}},
        {"10ul 0x1ULL", {{L::Decimal, "10ul"}, {L::Hexadecimal, "0x1ULL"}}},
        {"10LU", {{L::Decimal, "10L"}, {L::Identifier, "U"}}},
        {"0b1u", {{L::Binary, "0b1"}, {L::Identifier, "u"}}},
        {"1.5f", {{L::Floating, "1.5"}, {L::Identifier, "f"}}},
        {".5", {{L::Dot, "."}, {L::Decimal, "5"}}},
        {"1.5e3", {{L::Floating, "1.5"}, {L::Identifier, "e3"}}},
        {"$tmp1 @ @r9", {{L::Identifier, "$tmp1"}, {L::Register, "@"}, {L::Register, "@r9"}}},
        {"\"a b\"", {{L::StringLiteral, "\"a b\""}}},
        {"a::b:c;", {{L::Identifier, "a"}, {L::Scope, "::"}, {L::Identifier, "b"}, {L::Colon, ":"},
                     {L::Identifier, "c"}, {L::Semicolon, ";"}}},
        {"p->q-1--", {{L::Identifier, "p"}, {L::Arrow, "->"}, {L::Identifier, "q"}, {L::Minus, "-"},
                      {L::Decimal, "1"}, {L::Decrement, "--"}}},
        {"()[]{}.++~", {{L::LeftParen, "("}, {L::RightParen, ")"}, {L::LeftBracket, "["}, {L::RightBracket, "]"},
                        {L::LeftBrace, "{"}, {L::RightBrace, "}"}, {L::Dot, "."}, {L::Increment, "++"},
                        {L::Tilde, "~"}}},
        {"*= * /= / %= %", {{L::StarAssign, "*="}, {L::Star, "*"}, {L::SlashAssign, "/="}, {L::Slash, "/"},
                            {L::PercentAssign, "%="}, {L::Percent, "%"}}},
        {"+= + -= <<= << >>> >>= >>", {{L::PlusAssign, "+="}, {L::Plus, "+"}, {L::MinusAssign, "-="},
                                       {L::ShiftLeftAssign, "<<="}, {L::ShiftLeft, "<<"},
                                       {L::ShiftRightUnsigned, ">>>"}, {L::ShiftRightAssign, ">>="},
                                       {L::ShiftRight, ">>"}}},
        {"<= < >= > ==", {{L::LessEqual, "<="}, {L::Less, "<"}, {L::GreaterEqual, ">="}, {L::Greater, ">"},
                          {L::Equal, "=="}}},
        {"^= ^ &= && & |= || | ? = ,", {{L::XorAssign, "^="}, {L::Caret, "^"}, {L::AndAssign, "&="},
                                        {L::AndAnd, "&&"}, {L::Ampersand, "&"}, {L::OrAssign, "|="},
                                        {L::OrOr, "||"}, {L::Bar, "|"}, {L::Question, "?"},
                                        {L::Assign, "="}, {L::Comma, ","}}},
        {" \t\n ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(CStyleLexer, Precedences)
{
    struct Case { const char *text; int precedence; };
    // A higher number binds tighter. Compound assignments rank one below plain =, and the tokens
    // here that are no binary operators give 10.
    const Case cases[] = {
        {",", -4}, {"+=", -3}, {">>>=", -3}, {"|=", -3}, {"=", -2}, {"?", -1}, {"||", 0}, {"&&", 1},
        {"|", 2}, {"^", 3}, {"&", 4}, {"==", 5}, {"!=", 5}, {"<", 6}, {">=", 6}, {"<<", 7}, {">>>", 7},
        {"+", 8}, {"-", 8}, {"*", 9}, {"%", 9}, {"!", 10}, {"x", 10}, {"1", 10}, {"(", 10},
    };
    CStyleLexer lexer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        lexer.setInput(QString::fromLatin1(c.text));
        EXPECT_EQ(lexer.precedence(), c.precedence);
    }
}

TEST(CStyleLexer, UnknownCharactersAreRejectedWithTheRestOfTheInput)
{
    struct Case { const char *text; const char *message; };
    // The message quotes the input from the offending character to the end, without what was
    // already scanned: 1 + is absent from the second one.
    const Case cases[] = {
        {"'a' + 1", "unrecognised token: 'a' + 1"},
        {"1 + \"open", "unrecognised token: \"open"},
        {"x # y", "unrecognised token: # y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CStyleLexer lexer;
        try {
            lexer.setInput(QString::fromLatin1(c.text));
            // The limit of ten keeps the loop finite should the lexer neither throw nor reach End.
            for (int i = 0; i < 10 && lexer.kind() != CStyleLexer::End; ++i)
                lexer.next();
            ADD_FAILURE() << "no exception";
        } catch (const ParserException &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(CStyleLexer, PositionAndNumberReaders)
{
    CStyleLexer lexer;
    lexer.setInput(QStringLiteral("010 0x1F 0b101 10UL 2.5"));
    // The position is the index just past the current token, here after the three characters of
    // 010.
    EXPECT_EQ(lexer.position(), 3);
    // A leading zero makes the number octal, so 010 is 8.
    EXPECT_EQ(lexer.tokenInt64(), 8);
    lexer.next();
    EXPECT_EQ(lexer.tokenUInt64(), 31u);
    lexer.next();
    EXPECT_EQ(lexer.tokenUInt64(), 5u);
    lexer.next();
    // The suffix belongs to the token text but does not disturb the conversion.
    EXPECT_EQ(lexer.tokenInt64(), 10);
    EXPECT_TRUE(lexer.tokenIs("10UL"));
    lexer.next();
    EXPECT_EQ(lexer.tokenDouble(), 2.5);
    lexer.next();
    EXPECT_EQ(lexer.kind(), CStyleLexer::End);
    // At End the text of the last token remains, and the position equals the length of the input,
    // 23.
    EXPECT_EQ(lexer.tokenText(), "2.5");
    EXPECT_EQ(lexer.position(), 23);
}

TEST(CStyleLexer, ExpansionReplacesTheIdentifierAndResumesAfterIt)
{
    ExpandingLexer lexer;
    lexer.setInput(QStringLiteral("TWO*3"));
    std::vector<QString> texts;
    while (lexer.kind() != CStyleLexer::End) {
        texts.push_back(lexer.tokenText());
        lexer.next();
    }
    // The replacement is scanned as plain text with no parentheses added, and scanning then
    // resumes at the * that follows TWO.
    EXPECT_EQ(texts, (std::vector<QString>{"1", "+", "1", "*", "3"}));

    try {
        // LOOP is the first token, so the exception already comes out of setInput.
        lexer.setInput(QStringLiteral("LOOP"));
        ADD_FAILURE() << "no exception";
    } catch (const ParserException &e) {
        EXPECT_TRUE(e.message().startsWith("identifier expansion too deep"));
    }
}

TEST(CStyleLexer, InvalidUtf16IsScannedSafely)
{
    CStyleLexer lexer;
    QString text = QStringLiteral("a + ");
    // A high surrogate with no low one after it, which is not valid UTF-16.
    text += QChar(0xD800);
    text += QStringLiteral(" b");
    try {
        lexer.setInput(text);
        // The second call reaches the bad character; the others are a margin that keeps the loop
        // finite.
        for (int i = 0; i < 5; ++i)
            lexer.next();
        ADD_FAILURE() << "no exception";
    } catch (const ParserException &e) {
        // Only the start is compared, because the rest of the message would have to represent the
        // lone surrogate.
        EXPECT_TRUE(e.message().startsWith("unrecognised token: "));
    }
}

TEST(CStyleLexer, LongInputScansInLinearTime)
{
    CStyleLexer lexer;
    // Rescanning or copying the remaining text for each token would make this input take quadratic
    // time. No duration is checked, so a slowdown shows only in how long the test runs.
    const QString text = QStringLiteral("a + ").repeated(100000) + QStringLiteral("b");
    lexer.setInput(text);
    int count = 1;
    while (lexer.kind() != CStyleLexer::End) {
        lexer.next();
        ++count;
    }
    // The text has 2 * 100000 + 1 = 200001 tokens. The count starts at 1 and grows with each next,
    // including the one that reaches End.
    EXPECT_EQ(count, 200002);
}

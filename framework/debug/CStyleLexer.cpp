/*
 * Sets up the token rules of a C-like expression language by handing patterns to the base lexer
 * through addRule. The constructor adds the blank, literal, name and register patterns first and
 * the operators from a table last. Rule order is part of the grammar, since an earlier match beats
 * a later one.
 */
#include "debug/CStyleLexer.h"

namespace {

// One fixed operator: its literal spelling, its token kind and how tightly it binds.
struct OperatorRule
{
    const char *text;
    int kind;
    // A larger number binds tighter: * has 9, + has 8 and the comma -4. Punctuation and purely
    // unary operators carry 10.
    int precedence;
};

// Longer operators come before their prefixes: the first matching rule wins.
const OperatorRule operatorRules[] = {
    {";", CStyleLexer::Semicolon, 10}, {"::", CStyleLexer::Scope, 10}, {":", CStyleLexer::Colon, 10},
    {"(", CStyleLexer::LeftParen, 10}, {")", CStyleLexer::RightParen, 10},
    {"[", CStyleLexer::LeftBracket, 10}, {"]", CStyleLexer::RightBracket, 10},
    {"{", CStyleLexer::LeftBrace, 10}, {"}", CStyleLexer::RightBrace, 10},
    {".", CStyleLexer::Dot, 10}, {"->", CStyleLexer::Arrow, 10},
    {"++", CStyleLexer::Increment, 10}, {"--", CStyleLexer::Decrement, 10},
    {"!=", CStyleLexer::NotEqual, 5}, {"!", CStyleLexer::Not, 10}, {"~", CStyleLexer::Tilde, 10},
    {"*=", CStyleLexer::StarAssign, -3}, {"*", CStyleLexer::Star, 9},
    {"/=", CStyleLexer::SlashAssign, -3}, {"/", CStyleLexer::Slash, 9},
    {"%=", CStyleLexer::PercentAssign, -3}, {"%", CStyleLexer::Percent, 9},
    {"+=", CStyleLexer::PlusAssign, -3}, {"+", CStyleLexer::Plus, 8},
    {"-=", CStyleLexer::MinusAssign, -3}, {"-", CStyleLexer::Minus, 8},
    {"<<=", CStyleLexer::ShiftLeftAssign, -3}, {"<<", CStyleLexer::ShiftLeft, 7},
    {">>>=", CStyleLexer::ShiftRightUnsignedAssign, -3}, {">>>", CStyleLexer::ShiftRightUnsigned, 7},
    {">>=", CStyleLexer::ShiftRightAssign, -3}, {">>", CStyleLexer::ShiftRight, 7},
    {"<=", CStyleLexer::LessEqual, 6}, {"<", CStyleLexer::Less, 6},
    {">=", CStyleLexer::GreaterEqual, 6}, {">", CStyleLexer::Greater, 6},
    {"==", CStyleLexer::Equal, 5},
    {"^=", CStyleLexer::XorAssign, -3}, {"^", CStyleLexer::Caret, 3},
    {"&=", CStyleLexer::AndAssign, -3}, {"&&", CStyleLexer::AndAnd, 1}, {"&", CStyleLexer::Ampersand, 4},
    {"|=", CStyleLexer::OrAssign, -3}, {"||", CStyleLexer::OrOr, 0}, {"|", CStyleLexer::Bar, 2},
    {"?", CStyleLexer::Question, -1}, {"=", CStyleLexer::Assign, -2}, {",", CStyleLexer::Comma, -4},
};

} // namespace

CStyleLexer::CStyleLexer()
{
    addRule(QStringLiteral("[\\s]+"), Blank);
    addRule(QStringLiteral("\"[^\"]*\""), StringLiteral);
    // Hexadecimal and Binary must precede Decimal, or 0x1F would match as the number 0 and leave
    // x1F as an identifier.
    addRule(QStringLiteral("0x[0-9A-Fa-f]*U?L?L?u?l?l?"), Hexadecimal);
    addRule(QStringLiteral("0b[0-1]*"), Binary);
    // Must precede Decimal, or 1.5 would split into 1, a dot and 5. Digits are required on both
    // sides of the dot.
    addRule(QStringLiteral("\\d+\\.\\d+"), Floating);
    addRule(QStringLiteral("\\d+U?L?L?u?l?l?"), Decimal);
    addRule(QStringLiteral("[A-Za-z_$][A-Za-z_0-9$]*"), Identifier);
    addRule(QStringLiteral("@[A-Za-z_0-9]*"), Register);
    // The spellings are plain text, so characters such as * or ( are escaped before they become
    // patterns.
    for (const OperatorRule &rule : operatorRules)
        addRule(QRegularExpression::escape(QLatin1String(rule.text)), rule.kind, rule.precedence);
}

CStyleLexer::~CStyleLexer() = default;

// The null string is returned for each name, whatever it is.
QString CStyleLexer::expandIdentifier(const QString &)
{
    return QString();
}

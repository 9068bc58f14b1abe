/*
 * Turns the text of a C-like expression into a tree of Expression nodes by recursive descent, and
 * evaluates that tree on request. Parsing starts at the weakest binary level, climbs level by
 * level to the unary operators and operands, and then lets postfix operators wrap what was read.
 * The methods share one lexer whose current token is the lookahead: a method starts on the first
 * token of its construct and, on success, leaves the lexer on the first token after it. Casts and
 * sizeof try a type first, asking the type name hooks about unknown words. Syntax errors leave as
 * ParserException, and the unique_ptr owners free whatever was built so far.
 */
#include "debug/ExpressionParser.h"

#include "debug/BaseType.h"
#include "debug/CStyleLexer.h"
#include "debug/Expression.h"

namespace {

// Bounds on hostile input: recursion of the parser and height of the tree it builds, so that
// parsing, evaluating, printing and deleting a tree never exhaust the stack.
const int maxNesting = 128;
// Needed besides maxNesting because a chain can grow the tree without nesting the parser: in
// 1+1+1+... each plus puts the previous tree under a new node, while the parser merely loops.
const int maxTreeDepth = 1000;
const char *const tooDeep = "expression too deeply nested";

using Token = CStyleLexer::Token;

// Counts one level of recursion for as long as it lives. With maxNesting at 128, the 128th nested
// guard is accepted and the 129th throws.
class NestingGuard
{
public:
    explicit NestingGuard(int &nesting) : m_nesting(nesting)
    {
        if (++m_nesting > maxNesting) {
            // A constructor that throws gets no destructor call, so the count has to be taken back
            // here or it would stay one too high.
            --m_nesting;
            throw ParserException(tooDeep);
        }
    }
    ~NestingGuard() { --m_nesting; }
    // A copy would decrement the counter a second time for a single increment.
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    // Refers to the parser's own counter, so nested guards in different calls add up.
    int &m_nesting;
};

// A decimal token cut to 32 bits, as a line number, bit width or size is kept.
int tokenInt32(const Lexer &lexer)
{
    // Going through uint32_t drops the upper half of the value: 4294967297 becomes 1, and
    // 4294967295 becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(lexer.tokenInt64()));
}

// Supplies the right operand for makeStep, which spells ++ and -- as adding or subtracting one.
std::unique_ptr<Expression> integerOne(ExpressionParser *parser)
{
    return std::make_unique<IntegerConstantExpression>(parser, ExpressionValue(int64_t(1), 8));
}

} // namespace

// The lexer is dereferenced without a null test as soon as non-empty text is parsed, so it must
// not be null.
ExpressionParser::ExpressionParser(Lexer *lexer)
    : m_lexer(lexer)
{
}

ExpressionParser::~ExpressionParser() = default;

// --- default hooks ------------------------------------------------------------------------

bool ExpressionParser::isPointer(MarkerType *)
{
    // Without an override, no marker counts as a pointer, and likewise for isArray with arrays.
    return false;
}

bool ExpressionParser::isArray(MarkerType *)
{
    return false;
}

ExpressionValue ExpressionParser::addressOf(MarkerType *)
{
    // This hook and the ones below throw by default. The parser itself does not call them, so an
    // expression that needs one still parses and fails once the hook is called.
    throw ParserException("addressof not implemented");
}

ExpressionValue ExpressionParser::sizeofExpression(MarkerType *)
{
    throw ParserException("sizeof expression not implemented");
}

ExpressionValue ExpressionParser::sizeofType(const BaseType *)
{
    throw ParserException("sizeof(typename) not implemented");
}

ExpressionValue ExpressionParser::addressOfLine(const QString &, int)
{
    throw ParserException("addressof not implemented");
}

ExpressionValue ExpressionParser::call(MarkerType *, const QList<ExpressionValue> &)
{
    throw ParserException("function calling not implemented");
}

ExpressionValue ExpressionParser::pointerAdd(MarkerType *, int)
{
    throw ParserException("addressof not implemented");
}

// --- entry points -------------------------------------------------------------------------

std::unique_ptr<Expression> ExpressionParser::parse(const QString &text, int *endPosition)
{
    // Empty text is not an error: the result is null, and neither the lexer nor *endPosition is
    // touched.
    if (text.isEmpty())
        return nullptr;
    m_nesting = 0;
    m_lexer->setInput(text);
    // -4 is the weakest binding level, so this reads a complete expression. Parsing stops at the
    // first token that cannot continue it, and leftover text raises no error here; a caller that
    // cares has to compare endPosition with the text length.
    std::unique_ptr<Expression> expression = parseExpression(-4);
    if (endPosition)
        *endPosition = m_lexer->position();
    return expression;
}

ExpressionValue ExpressionParser::evaluate(const QString &text, int *endPosition)
{
    const std::unique_ptr<Expression> expression = parse(text, endPosition);
    // Null comes back for empty text, which therefore evaluates to a default-constructed value
    // instead of throwing.
    if (!expression)
        return ExpressionValue();
    return expression->evaluate();
}

// Splits at the commas of the outermost angle brackets, with the template's own name as the first
// part. "map<int, pair<a,b>>" gives "map", "int" and " pair<a,b>": the inner comma is seen at
// depth 2 and skipped, and the blank after the outer comma is kept. Text without '<' gives an
// empty list.
QStringList ExpressionParser::splitTemplateName(const QString &text)
{
    QStringList parts;
    const int open = text.indexOf(QLatin1Char('<'));
    if (open < 0)
        return parts;
    parts.append(text.left(open));
    // Depth 1 means directly inside the first '<', which is already behind the start of the scan.
    int depth = 1;
    int start = open + 1;
    for (int i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<')) {
            ++depth;
        } else if (c == QLatin1Char('>')) {
            // The bracket that closes the outermost list ends the last argument and the scan, so
            // text after it is ignored. If it is missing, the argument still open is not added:
            // "map<int" gives just "map".
            if (depth == 1) {
                parts.append(text.mid(start, i - start));
                break;
            }
            --depth;
        } else if (c == QLatin1Char(',') && depth == 1) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// --- helpers ------------------------------------------------------------------------------

std::unique_ptr<Expression> ExpressionParser::checked(std::unique_ptr<Expression> expression) const
{
    // Null passes through. On a throw the tree is freed with the parameter that owns it; since the
    // parser checks as it builds, that tree is barely above the limit and its deletion stays
    // shallow.
    if (expression && expression->depth() > maxTreeDepth)
        throw ParserException(tooDeep);
    return expression;
}

// Builds x = x + 1 or x = x - 1 out of ordinary nodes. The assignment on top is not checked here;
// parseUnary and parsePostfix do that with the result.
std::unique_ptr<Expression> ExpressionParser::makeStep(bool increment, std::unique_ptr<Expression> operand)
{
    // The operand appears on both sides of the assignment and each node owns its children, so a
    // copy must be taken before the original is moved into the sum.
    std::unique_ptr<Expression> target = operand->duplicate();
    std::unique_ptr<Expression> value;
    if (increment)
        value = std::make_unique<PlusExpression>(this, std::move(operand), integerOne(this));
    else
        value = std::make_unique<MinusExpression>(this, std::move(operand), integerOne(this));
    return std::make_unique<AssignExpression>(this, std::move(target), checked(std::move(value)));
}

// Tests the current token without consuming it, so the caller can still read its text or value
// before stepping on.
void ExpressionParser::expect(int kind, const char *message) const
{
    if (m_lexer->kind() != kind)
        throw ParserException(message);
}

std::unique_ptr<Expression> ExpressionParser::makeBinary(int kind, std::unique_ptr<Expression> left,
                                                         std::unique_ptr<Expression> right)
{
    using L = std::unique_ptr<Expression>;
    // A compound assignment token maps to the node of its plain operator, which lets the switch
    // below use the same table for x + 2 and x += 2.
    auto build = [this](int k, L l, L r) -> L {
        switch (k) {
        case Token::OrOr: return std::make_unique<LogicalOrExpression>(this, std::move(l), std::move(r));
        case Token::AndAnd: return std::make_unique<LogicalAndExpression>(this, std::move(l), std::move(r));
        case Token::Bar: case Token::OrAssign: return std::make_unique<BitOrExpression>(this, std::move(l), std::move(r));
        case Token::Caret: case Token::XorAssign: return std::make_unique<BitXorExpression>(this, std::move(l), std::move(r));
        case Token::Ampersand: case Token::AndAssign: return std::make_unique<BitAndExpression>(this, std::move(l), std::move(r));
        case Token::Equal: return std::make_unique<EqExpression>(this, std::move(l), std::move(r));
        case Token::NotEqual: return std::make_unique<NeExpression>(this, std::move(l), std::move(r));
        case Token::Less: return std::make_unique<LtExpression>(this, std::move(l), std::move(r));
        case Token::LessEqual: return std::make_unique<LeExpression>(this, std::move(l), std::move(r));
        case Token::Greater: return std::make_unique<GtExpression>(this, std::move(l), std::move(r));
        case Token::GreaterEqual: return std::make_unique<GeExpression>(this, std::move(l), std::move(r));
        case Token::ShiftLeft: case Token::ShiftLeftAssign: return std::make_unique<LshiftExpression>(this, std::move(l), std::move(r));
        case Token::ShiftRight: case Token::ShiftRightAssign: return std::make_unique<RshiftExpression>(this, std::move(l), std::move(r));
        case Token::Plus: case Token::PlusAssign: return std::make_unique<PlusExpression>(this, std::move(l), std::move(r));
        case Token::Minus: case Token::MinusAssign: return std::make_unique<MinusExpression>(this, std::move(l), std::move(r));
        case Token::Star: case Token::StarAssign: return std::make_unique<MultiplyExpression>(this, std::move(l), std::move(r));
        case Token::Slash: case Token::SlashAssign: return std::make_unique<DivideExpression>(this, std::move(l), std::move(r));
        case Token::Percent: case Token::PercentAssign: return std::make_unique<ModExpression>(this, std::move(l), std::move(r));
        case Token::Assign: return std::make_unique<AssignExpression>(this, std::move(l), std::move(r));
        // Reached by a token that the lexer ranks as a binary operator but for which there is no
        // node.
        default: throw ParserException("operator not supported");
        }
    };
    switch (kind) {
    case Token::PlusAssign: case Token::MinusAssign: case Token::StarAssign: case Token::SlashAssign:
    case Token::PercentAssign: case Token::ShiftRightAssign: case Token::ShiftLeftAssign:
    case Token::AndAssign: case Token::XorAssign: case Token::OrAssign: {
        // x += 2 becomes Assign(x, Plus(x, 2)). The copy serves as the target and must be made
        // before left is moved into the arithmetic node.
        std::unique_ptr<Expression> target = left->duplicate();
        // Both new levels are checked, the arithmetic node here and the assignment around it on
        // return.
        L value = checked(build(kind, std::move(left), std::move(right)));
        return checked(std::make_unique<AssignExpression>(this, std::move(target), std::move(value)));
    }
    default:
        return checked(build(kind, std::move(left), std::move(right)));
    }
}

// --- expressions --------------------------------------------------------------------------

std::unique_ptr<Expression> ExpressionParser::parseExpression(int level)
{
    // Level 9 is the tightest binary level, so its operands are unary expressions; a lower level
    // takes its operands from the next one up. That is why 1+2*3 groups the product first when the
    // lexer ranks * above +.
    auto operand = [this, level]() { return level == 9 ? parseUnary() : parseExpression(level + 1); };
    std::unique_ptr<Expression> left = operand();
    while (m_lexer->kind() != Token::End && m_lexer->precedence() == level) {
        // The operator has to be saved before next() replaces the current token.
        const int kind = m_lexer->kind();
        m_lexer->next();
        std::unique_ptr<Expression> right = operand();
        // The tree so far becomes the left operand of the new node, so operators of equal level
        // group from the left: 9-4-3 is (9-4)-3, which is 2.
        left = makeBinary(kind, std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<Expression> ExpressionParser::parseUnary()
{
    // Recursion through parentheses, subscripts, call arguments, casts, array sizes and prefix
    // operators comes back through this method, so a guard here bounds it all. It stays in force
    // during parsePostfix, which is called before the return.
    NestingGuard guard(m_nesting);
    std::unique_ptr<Expression> result;
    switch (m_lexer->kind()) {
    case Token::Decimal:
        result = std::make_unique<IntegerConstantExpression>(this, ExpressionValue(m_lexer->tokenInt64(), 8));
        m_lexer->next();
        break;
    case Token::Hexadecimal:
    case Token::Binary:
        // The bits are kept and read as signed, so 0xFFFFFFFFFFFFFFFF is stored as -1.
        result = std::make_unique<IntegerConstantExpression>(
            this, ExpressionValue(static_cast<int64_t>(m_lexer->tokenUInt64()), 8));
        m_lexer->next();
        break;
    case Token::Floating:
        result = std::make_unique<FloatConstantExpression>(this, ExpressionValue(m_lexer->tokenDouble(), 8));
        m_lexer->next();
        break;
    case Token::StringLiteral: {
        const QString text = m_lexer->tokenText();
        // The token text includes its quotes; dropping the first and last character turns the four
        // characters "ab" into ab.
        result = std::make_unique<StringConstantExpression>(this, ExpressionValue(text.mid(1, text.size() - 2), 0));
        m_lexer->next();
        break;
    }
    case Token::Identifier:
        if (m_lexer->tokenIs("sizeof")) {
            m_lexer->next();
            if (m_lexer->kind() != Token::LeftParen) {
                result = std::make_unique<SizeofExpression>(this, parseExpression(-4));
                break;
            }
            m_lexer->next();
            // For a first word that is no type keyword and that neither name hook knows,
            // parseBaseType returns null without consuming it, so the same token can start an
            // expression instead.
            if (std::unique_ptr<BaseType> type = parseBaseType()) {
                expect(Token::RightParen, "')' expected");
                result = std::make_unique<SizeofExpression>(this, std::move(type));
            } else {
                std::unique_ptr<Expression> operand = parseExpression(-4);
                expect(Token::RightParen, "')' expected");
                result = std::make_unique<SizeofExpression>(this, std::move(operand));
            }
            // Both branches stop on the ')' they have checked, and this steps past it.
            m_lexer->next();
        } else if (m_lexer->tokenIs("addressof")) {
            // Reads the form addressof("file", line), with a quoted file name and a plain decimal
            // line number; a computed line is rejected.
            m_lexer->next();
            expect(Token::LeftParen, "'(' expected");
            m_lexer->next();
            expect(Token::StringLiteral, "string expected");
            const QString quoted = m_lexer->tokenText();
            const QString file = quoted.mid(1, quoted.size() - 2);
            m_lexer->next();
            expect(Token::Comma, "',' expected");
            m_lexer->next();
            expect(Token::Decimal, "int expected");
            const int line = tokenInt32(*m_lexer);
            m_lexer->next();
            expect(Token::RightParen, "')' expected");
            result = std::make_unique<AddressofLineExpression>(this, file, line);
            m_lexer->next();
        } else {
            result = parseIdentifier(false);
        }
        break;
    case Token::Register:
        // The first character of the token is a prefix and not part of the register's name.
        result = std::make_unique<RegisterExpression>(this, m_lexer->tokenText().mid(1));
        m_lexer->next();
        break;
    case Token::Scope:
        m_lexer->next();
        // A leading '::' asks for a scoped node even for a single name, so that ::x stays distinct
        // from x.
        result = parseIdentifier(true);
        break;
    case Token::LeftParen:
        m_lexer->next();
        // A parenthesis opens either a cast or a group. A non-null result has already consumed the
        // ')' and the operand; null means that no type was found, and the contents are read as an
        // expression.
        result = parseCast();
        if (!result) {
            result = parseExpression(-4);
            expect(Token::RightParen, "')' expected");
            m_lexer->next();
        }
        break;
    case Token::Increment:
    case Token::Decrement: {
        // Read before next(), after which the current token belongs to the operand.
        const bool increment = m_lexer->kind() == Token::Increment;
        m_lexer->next();
        result = makeStep(increment, parseUnary());
        break;
    }
    case Token::Tilde:
        m_lexer->next();
        result = std::make_unique<BitNotExpression>(this, parseUnary());
        break;
    case Token::Not:
        m_lexer->next();
        result = std::make_unique<LogicalNotExpression>(this, parseUnary());
        break;
    case Token::Minus:
        m_lexer->next();
        result = std::make_unique<NegateExpression>(this, parseUnary());
        break;
    case Token::Ampersand:
        m_lexer->next();
        result = std::make_unique<AddressofExpression>(this, parseUnary());
        break;
    case Token::Star: {
        m_lexer->next();
        std::unique_ptr<Expression> operand = parseUnary();
        // *p is built as p[0], so dereferencing and indexing share one node type.
        result = std::make_unique<LeftSquareBracketExpression>(
            this, std::move(operand), std::make_unique<ConstantExpression>(this, ExpressionValue(uint64_t(0), 2)));
        break;
    }
    case Token::Plus:
        m_lexer->next();
        // Unary plus adds no node; its operand is the result.
        result = parseUnary();
        break;
    default:
        throw ParserException("expression expected");
    }
    // Postfix operators bind tighter than prefix ones because the operand's own parseUnary call
    // takes them first: in -a[0] the inner call reads a[0], and the negation then finds no bracket
    // left.
    return parsePostfix(checked(std::move(result)));
}

// Wraps the expression once per suffix, from left to right: a.b[2] becomes a subscript node around
// the member node of a and b. The first token that is no suffix ends the loop and is left for the
// caller.
std::unique_ptr<Expression> ExpressionParser::parsePostfix(std::unique_ptr<Expression> expression)
{
    for (;;) {
        switch (m_lexer->kind()) {
        case Token::LeftBracket: {
            m_lexer->next();
            std::unique_ptr<Expression> index = parseExpression(-4);
            expect(Token::RightBracket, "expected ']'");
            expression = std::make_unique<LeftSquareBracketExpression>(this, std::move(expression), std::move(index));
            m_lexer->next();
            break;
        }
        case Token::LeftParen: {
            m_lexer->next();
            std::vector<std::unique_ptr<Expression>> arguments;
            while (m_lexer->kind() != Token::RightParen) {
                arguments.push_back(parseUnary());
                if (m_lexer->kind() == Token::Comma)
                    m_lexer->next();
            }
            expression = std::make_unique<CallExpression>(this, std::move(expression), std::move(arguments));
            m_lexer->next();
            break;
        }
        case Token::Dot:
        // Both spellings give the same node, so the tree does not record which one was written.
        // The member may itself be qualified, as in a.B::c.
        case Token::Arrow: {
            m_lexer->next();
            std::unique_ptr<Expression> member = parseIdentifier(false);
            expression = std::make_unique<DotExpression>(this, std::move(expression), std::move(member));
            break;
        }
        case Token::Increment:
        case Token::Decrement:
            expression = makeStep(m_lexer->kind() == Token::Increment, std::move(expression));
            m_lexer->next();
            break;
        default:
            return expression;
        }
        // A run of suffixes deepens the tree in this loop without any recursion, so the nesting
        // guard would not notice it.
        expression = checked(std::move(expression));
    }
}

// Collects a::b::c into the list a, b, c. A lone name gives a plain identifier node, unless
// forceScoped says that a '::' came before it.
std::unique_ptr<Expression> ExpressionParser::parseIdentifier(bool forceScoped)
{
    expect(Token::Identifier, "identifier expected");
    QStringList names(m_lexer->tokenText());
    m_lexer->next();
    while (m_lexer->kind() == Token::Scope) {
        m_lexer->next();
        expect(Token::Identifier, "identifier expected after '::'");
        names.append(m_lexer->tokenText());
        m_lexer->next();
    }
    if (names.size() == 1 && !forceScoped)
        return std::make_unique<IdentifierExpression>(this, names.first());
    return std::make_unique<ScopedIdentifierExpression>(this, names);
}

// --- types --------------------------------------------------------------------------------

std::unique_ptr<Expression> ExpressionParser::parseCast()
{
    // parseBaseType offers a first word of whatever kind to the name hooks, so without this test
    // the 1 in (1+2) could be taken for a type.
    if (m_lexer->kind() != Token::Identifier)
        return nullptr;
    std::unique_ptr<BaseType> type;
    if (m_lexer->tokenIs("struct"))
        type = parseStructType();
    else if (m_lexer->tokenIs("register"))
        type = parseRegisterType();
    else
        type = parseBaseType();
    if (!type)
        return nullptr;
    type = parseDeclarators(std::move(type));
    // Once a type has been recognised there is no way back to reading a group, so a missing ')' is
    // an error.
    expect(Token::RightParen, "')' expected");
    m_lexer->next();
    // The operand is a unary expression with its suffixes: (int)a[0] casts the element, while
    // (int)a + b casts a alone.
    std::unique_ptr<Expression> operand = parseUnary();
    return checked(std::make_unique<CastExpression>(this, std::move(type), std::move(operand)));
}

// Reads modifiers until a word settles the type. In "unsigned long long" the first two words just
// set flags and the second long yields LongLong. Returns null if the words name no type.
std::unique_ptr<BaseType> ExpressionParser::parseBaseType()
{
    bool longSeen = false;
    bool isUnsigned = false;
    bool modifierSeen = false;
    std::unique_ptr<BaseType> type;
    // The first word is looked at whatever its kind (the hooks may know "1"), except at the
    // end of the input, where the token text is a stale one.
    bool first = m_lexer->kind() != Token::End;
    // After the first word the loop goes on only while modifiers alone have been seen, so it stops
    // at the word that settled the type and leaves what follows to the caller.
    while (first || (m_lexer->kind() == Token::Identifier && !type && modifierSeen)) {
        first = false;
        if (m_lexer->tokenIs("long")) {
            if (longSeen)
                type = std::make_unique<SimpleType>(SimpleType::LongLong, isUnsigned);
            else
                modifierSeen = true;
            m_lexer->next();
            longSeen = true;
        } else if (m_lexer->tokenIs("int")) {
            type = std::make_unique<SimpleType>(SimpleType::Int, isUnsigned);
            m_lexer->next();
        } else if (m_lexer->tokenIs("short")) {
            type = std::make_unique<SimpleType>(SimpleType::Short, isUnsigned);
            m_lexer->next();
        } else if (m_lexer->tokenIs("char")) {
            type = std::make_unique<SimpleType>(SimpleType::Char, isUnsigned);
            m_lexer->next();
        } else if (m_lexer->tokenIs("unsigned")) {
            m_lexer->next();
            isUnsigned = true;
            modifierSeen = true;
        } else if (m_lexer->tokenIs("signed") || m_lexer->tokenIs("const") || m_lexer->tokenIs("volatile")) {
            m_lexer->next();
            modifierSeen = true;
        } else {
            const QString text = m_lexer->tokenText();
            if (isTypeName(text)) {
                type = std::make_unique<UserType>(text);
                m_lexer->next();
            } else if (isTypeNamePrefix(text)) {
                type = collectTypeName(text);
                break;
            } else {
                // The unknown word stays current. In the struct member "unsigned flags : 3" the
                // type ends here, and flags is then read as the member's name.
                break;
            }
        }
    }
    if (type)
        return type;
    if (!modifierSeen)
        return nullptr;
    // Modifiers on their own are a type too: "unsigned" is an unsigned Int and "long" is a Long.
    return std::make_unique<SimpleType>(longSeen ? SimpleType::Long : SimpleType::Int, isUnsigned);
}

// Rebuilds a name that spans several tokens and asks isTypeName after each one, so the shortest
// known name wins. Blanks are lost in the lexer, hence the fixed spelling here must match what the
// hook knows: vector<pair<int,int>> is looked up as "vector<pair<int, int> >".
std::unique_ptr<BaseType> ExpressionParser::collectTypeName(const QString &first)
{
    QString name = first;
    bool previousIdentifier = false;
    for (;;) {
        m_lexer->next();
        const int kind = m_lexer->kind();
        bool identifier = false;
        switch (kind) {
        case Token::Decimal:
            name += QString::number(m_lexer->tokenInt64());
            break;
        case Token::Identifier:
            if (previousIdentifier)
                name += QLatin1Char(' ');
            name += m_lexer->tokenText();
            identifier = true;
            break;
        case Token::Scope: name += QStringLiteral("::"); break;
        case Token::Star: name += QLatin1Char('*'); break;
        // The lexer joins two closing brackets into a shift token; it is spelled the same as two
        // separate '>' tokens are below.
        case Token::ShiftRight: name += QStringLiteral("> >"); break;
        case Token::Less: name += QLatin1Char('<'); break;
        case Token::Greater:
            name += name.endsWith(QLatin1Char('>')) ? QStringLiteral(" >") : QStringLiteral(">");
            break;
        case Token::Ampersand: name += QLatin1Char('&'); break;
        case Token::Comma: name += QStringLiteral(", "); break;
        default:
            // The end of the input also lands here, which is what stops the loop when no name ever
            // matches.
            return nullptr;
        }
        previousIdentifier = identifier;
        if (isTypeName(name)) {
            m_lexer->next();
            return std::make_unique<UserType>(name);
        }
    }
}

// Starts on the word "struct" and accepts either a known name, looked up with the prefix "struct
// ", or a member list such as { int a; unsigned b : 3; }.
std::unique_ptr<BaseType> ExpressionParser::parseStructType()
{
    m_lexer->next();
    if (m_lexer->kind() == Token::Identifier) {
        const QString text = QStringLiteral("struct ") + m_lexer->tokenText();
        if (!isTypeName(text))
            throw ParserException("struct type not found");
        m_lexer->next();
        return std::make_unique<UserType>(text);
    }
    if (m_lexer->kind() != Token::LeftBrace)
        throw ParserException("'{' expected");
    m_lexer->next();
    auto type = std::make_unique<StructType>();
    // The empty list is handled apart because the loop below demands a member before it looks for
    // the '}'.
    if (m_lexer->kind() == Token::RightBrace) {
        m_lexer->next();
        return type;
    }
    for (;;) {
        std::unique_ptr<BaseType> memberType = parseBaseType();
        // Also ends the loop for an unclosed list, since parseBaseType returns null at the end of
        // the input.
        if (!memberType)
            throw ParserException("struct parse error");
        QString name;
        int bitWidth = 0;
        // The name is optional, so "int : 4;" adds a member with an empty name and a width of 4.
        // Without a colon the width stays 0.
        if (m_lexer->kind() == Token::Identifier) {
            name = m_lexer->tokenText();
            m_lexer->next();
        }
        if (m_lexer->kind() == Token::Colon) {
            m_lexer->next();
            expect(Token::Decimal, "integer must follow ':'");
            bitWidth = tokenInt32(*m_lexer);
            m_lexer->next();
        }
        expect(Token::Semicolon, "';' expected");
        type->addMember(name, std::move(memberType), bitWidth);
        m_lexer->next();
        if (m_lexer->kind() == Token::RightBrace) {
            m_lexer->next();
            return type;
        }
    }
}

// Reads a total size followed by fields of name, bit offset and bit size, with no separators and
// one closing semicolon: "register 32 low 0 8 high 8 24;" describes low at bit 0 with 8 bits and
// high at bit 8 with 24.
std::unique_ptr<BaseType> ExpressionParser::parseRegisterType()
{
    m_lexer->next();
    expect(Token::Decimal, "size expected");
    auto type = std::make_unique<RegisterType>(tokenInt32(*m_lexer));
    m_lexer->next();
    // A semicolon right after the size gives a register type without fields.
    if (m_lexer->kind() == Token::Semicolon) {
        m_lexer->next();
        return type;
    }
    for (;;) {
        if (m_lexer->kind() != Token::Identifier && m_lexer->kind() != Token::StringLiteral)
            throw ParserException("fieldname expected");
        const QString name = m_lexer->tokenText();
        m_lexer->next();
        expect(Token::Decimal, "bitoffset expected");
        const int bitOffset = tokenInt32(*m_lexer);
        m_lexer->next();
        expect(Token::Decimal, "bitsize expected");
        const int bitSize = tokenInt32(*m_lexer);
        type->addField(name, bitOffset, bitSize);
        m_lexer->next();
        if (m_lexer->kind() == Token::Semicolon) {
            m_lexer->next();
            return type;
        }
    }
}

std::unique_ptr<BaseType> ExpressionParser::parseDeclarators(std::unique_ptr<BaseType> type)
{
    // Each declarator nests the type once more; its text and destruction recurse.
    for (int count = 0;; ++count) {
        // The count starts at 0, so 129 declarators are accepted and the 130th throws. Other
        // tokens pass this test, letting a type of exactly that depth still be returned.
        if (count > maxNesting && (m_lexer->kind() == Token::Star || m_lexer->kind() == Token::LeftBracket))
            throw ParserException(tooDeep);
        if (m_lexer->kind() == Token::Star) {
            // The type read so far becomes the inner one: int *[4] is an array of four pointers to
            // int.
            type = std::make_unique<PointerType>(std::move(type));
            m_lexer->next();
        } else if (m_lexer->kind() == Token::LeftBracket) {
            m_lexer->next();
            // The size may be a full expression, but it cannot be left out: for [] parseUnary
            // throws at the ']'.
            std::unique_ptr<Expression> size = parseExpression(-4);
            type = std::make_unique<ArrayType>(std::move(type), std::move(size));
            expect(Token::RightBracket, "']' expected");
            m_lexer->next();
        } else {
            return type;
        }
    }
}

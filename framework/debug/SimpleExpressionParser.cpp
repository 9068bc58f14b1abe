/*
 * Evaluates constant expressions and turns the outcome into plain integers or booleans. The typed
 * evaluate methods run the inherited evaluate through one shared template, which converts a
 * ParserException or a value of the wrong kind into a default result with ok left false. The
 * overrides further down refuse symbols, registers, casts and member access by throwing that same
 * exception.
 */
#include "debug/SimpleExpressionParser.h"

#include "debug/CStyleLexer.h"

SimpleExpressionParser::SimpleExpressionParser()
    : SimpleExpressionParser(std::make_unique<CStyleLexer>())
{
}

// The base is initialised before m_ownLexer, so lexer.get() is read while the argument still owns
// the lexer. In destruction the order reverses: m_ownLexer goes first, so the base destructor must
// not touch the lexer.
SimpleExpressionParser::SimpleExpressionParser(std::unique_ptr<CStyleLexer> lexer)
    : ExpressionParser(lexer.get()), m_ownLexer(std::move(lexer))
{
}

// Defined here because destroying m_ownLexer needs the full CStyleLexer type, which the header
// only declares.
SimpleExpressionParser::~SimpleExpressionParser() = default;

SimpleExpressionParser *SimpleExpressionParser::instance()
{
    // Never deleted: static parsers elsewhere may still use it while the program ends.
    static SimpleExpressionParser *const shared = new SimpleExpressionParser;
    return shared;
}

namespace {

// Evaluates the text and answers read(value) when accepts(value) holds; otherwise (or on a
// parse error) the empty result, with *ok telling which it was.
template <typename Result, typename Accepts, typename Read>
Result evaluateAs(SimpleExpressionParser &parser, const QString &text, bool *ok, Accepts accepts, Read read)
{
    // ok may be null. Setting it false first covers both the refused value and the exception. The
    // failed result is 0 or false, so only ok tells a failure from a text that evaluates to 0.
    if (ok)
        *ok = false;
    try {
        const ExpressionValue value = parser.evaluate(text);
        if (!accepts(value))
            return Result();
        if (ok)
            *ok = true;
        return read(value);
    } catch (const ParserException &) {
        return Result();
    }
}

bool isNumeric(const ExpressionValue &value)
{
    return value.isNumeric();
}

} // namespace

uint64_t SimpleExpressionParser::evaluateInteger(const QString &text, bool *ok)
{
    return evaluateAs<uint64_t>(*this, text, ok, isNumeric,
                                [](const ExpressionValue &value) { return value.rawBits(); });
}

int64_t SimpleExpressionParser::evaluateSigned(const QString &text, bool *ok)
{
    return evaluateAs<int64_t>(*this, text, ok, isNumeric,
                               [](const ExpressionValue &value) { return value.toInt64(); });
}

// A numeric result is refused, not converted: a value of 1 gives false with ok false.
bool SimpleExpressionParser::evaluateBoolean(const QString &text, bool *ok)
{
    return evaluateAs<bool>(
        *this, text, ok, [](const ExpressionValue &value) { return value.kind() == ExpressionValue::Boolean; },
        [](const ExpressionValue &value) { return value.toBool(); });
}

// The names a and b give the message "a::b symbol not found".
MarkerType *SimpleExpressionParser::lookupScopedSymbol(const QStringList &names)
{
    throw ParserException(names.join(QStringLiteral("::")) + QStringLiteral(" symbol not found"));
}

MarkerType *SimpleExpressionParser::lookupSymbol(const QString &name)
{
    throw ParserException(name + QStringLiteral(" symbol not found"));
}

MarkerType *SimpleExpressionParser::lookupRegister(const QString &name)
{
    throw ParserException(name + QStringLiteral(" unknown register"));
}

// Answers no without throwing, so asking does not by itself end the parse.
bool SimpleExpressionParser::isTypeName(const QString &)
{
    return false;
}

bool SimpleExpressionParser::isTypeNamePrefix(const QString &)
{
    return false;
}

ExpressionValue SimpleExpressionParser::cast(const BaseType *, const ExpressionValue &)
{
    throw ParserException("cannot cast");
}

ExpressionValue SimpleExpressionParser::index(MarkerType *, int)
{
    throw ParserException("cannot dereference");
}

ExpressionValue SimpleExpressionParser::member(MarkerType *, const QString &)
{
    throw ParserException("cannot dereference");
}

ExpressionValue SimpleExpressionParser::scopedMember(MarkerType *, const QStringList &)
{
    throw ParserException("cannot dereference");
}

ExpressionValue SimpleExpressionParser::assign(MarkerType *, const ExpressionValue &)
{
    throw ParserException("this symbol not found");
}

ExpressionValue SimpleExpressionParser::valueOf(MarkerType *)
{
    throw ParserException("this symbol not found");
}

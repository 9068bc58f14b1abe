#include "debug/SimpleExpressionParser.h"

#include "debug/CStyleLexer.h"

SimpleExpressionParser::SimpleExpressionParser()
    : SimpleExpressionParser(std::make_unique<CStyleLexer>())
{
}

SimpleExpressionParser::SimpleExpressionParser(std::unique_ptr<CStyleLexer> lexer)
    : ExpressionParser(lexer.get()), m_ownLexer(std::move(lexer))
{
}

SimpleExpressionParser::~SimpleExpressionParser() = default;

SimpleExpressionParser *SimpleExpressionParser::instance()
{
    // Never deleted: static parsers elsewhere may still use it while the program ends.
    static SimpleExpressionParser *const shared = new SimpleExpressionParser;
    return shared;
}

uint64_t SimpleExpressionParser::evaluateInteger(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    try {
        const ExpressionValue value = evaluate(text);
        if (!value.isNumeric())
            return 0;
        if (ok)
            *ok = true;
        return value.rawBits();
    } catch (const ParserException &) {
        return 0;
    }
}

int64_t SimpleExpressionParser::evaluateSigned(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    try {
        const ExpressionValue value = evaluate(text);
        if (!value.isNumeric())
            return 0;
        if (ok)
            *ok = true;
        return value.toInt64();
    } catch (const ParserException &) {
        return 0;
    }
}

bool SimpleExpressionParser::evaluateBoolean(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    try {
        const ExpressionValue value = evaluate(text);
        if (value.kind() != ExpressionValue::Boolean)
            return false;
        if (ok)
            *ok = true;
        return value.toBool();
    } catch (const ParserException &) {
        return false;
    }
}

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

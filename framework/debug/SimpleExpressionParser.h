#pragma once

#include "debug/ExpressionParser.h"

#include <memory>

class CStyleLexer;

// The parser used where no program is being debugged: every look-up fails, so only constants
// and arithmetic evaluate.
class SimpleExpressionParser : public ExpressionParser
{
public:
    SimpleExpressionParser();
    ~SimpleExpressionParser() override;

    // The one process-wide parser; not for use by two threads at once.
    static SimpleExpressionParser *instance();

    // One-call evaluations; a ParserException gives a failed result with ok false.
    uint64_t evaluateInteger(const QString &text, bool *ok);
    int64_t evaluateSigned(const QString &text, bool *ok);
    bool evaluateBoolean(const QString &text, bool *ok);

    MarkerType *lookupScopedSymbol(const QStringList &names) override;
    MarkerType *lookupSymbol(const QString &name) override;
    MarkerType *lookupRegister(const QString &name) override;
    bool isTypeName(const QString &text) override;
    bool isTypeNamePrefix(const QString &text) override;
    ExpressionValue cast(const BaseType *type, const ExpressionValue &value) override;
    ExpressionValue index(MarkerType *marker, int index) override;
    ExpressionValue member(MarkerType *marker, const QString &name) override;
    ExpressionValue scopedMember(MarkerType *marker, const QStringList &names) override;
    ExpressionValue assign(MarkerType *marker, const ExpressionValue &value) override;
    ExpressionValue valueOf(MarkerType *marker) override;

private:
    explicit SimpleExpressionParser(std::unique_ptr<CStyleLexer> lexer);

    std::unique_ptr<CStyleLexer> m_ownLexer;
};

#pragma once

#include "debug/ExpressionValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class BaseType;
class Expression;
class Lexer;
class MarkerType;

// The parser of the C-like expression language and the hooks through which an evaluation
// reaches symbols, registers, types and memory. The engine itself knows none of these.
class ExpressionParser
{
public:
    explicit ExpressionParser(Lexer *lexer);
    virtual ~ExpressionParser();

    // Hooks; the defaults throw, so a parser without a program evaluates constants only.
    virtual MarkerType *lookupScopedSymbol(const QStringList &names) = 0;
    virtual MarkerType *lookupSymbol(const QString &name) = 0;
    virtual MarkerType *lookupRegister(const QString &name) = 0;
    virtual bool isTypeName(const QString &text) = 0;
    virtual bool isTypeNamePrefix(const QString &text) = 0;
    virtual ExpressionValue cast(const BaseType *type, const ExpressionValue &value) = 0;
    virtual bool isPointer(MarkerType *marker);
    virtual bool isArray(MarkerType *marker);
    virtual ExpressionValue index(MarkerType *marker, int index) = 0;
    virtual ExpressionValue member(MarkerType *marker, const QString &name) = 0;
    virtual ExpressionValue scopedMember(MarkerType *marker, const QStringList &names) = 0;
    virtual ExpressionValue addressOf(MarkerType *marker);
    virtual ExpressionValue sizeofExpression(MarkerType *marker);
    virtual ExpressionValue sizeofType(const BaseType *type);
    virtual ExpressionValue addressOfLine(const QString &fileName, int line);
    virtual ExpressionValue assign(MarkerType *marker, const ExpressionValue &value) = 0;
    virtual ExpressionValue valueOf(MarkerType *marker) = 0;
    virtual ExpressionValue call(MarkerType *marker, const QList<ExpressionValue> &arguments);
    virtual ExpressionValue pointerAdd(MarkerType *marker, int offset);

    // A new tree owned by the caller, or null for an empty text. endPosition receives the
    // position just past the first token the expression did not use.
    std::unique_ptr<Expression> parse(const QString &text, int *endPosition = nullptr);
    ExpressionValue evaluate(const QString &text, int *endPosition = nullptr);
    static QStringList splitTemplateName(const QString &text);

    Lexer *lexer() const { return m_lexer; }

protected:
    std::unique_ptr<Expression> parseExpression(int level);
    std::unique_ptr<Expression> parseUnary();
    std::unique_ptr<Expression> parsePostfix(std::unique_ptr<Expression> expression);
    std::unique_ptr<Expression> parseIdentifier(bool forceScoped);
    std::unique_ptr<Expression> parseCast();
    std::unique_ptr<BaseType> parseBaseType();
    std::unique_ptr<BaseType> parseStructType();
    std::unique_ptr<BaseType> parseRegisterType();
    std::unique_ptr<BaseType> parseDeclarators(std::unique_ptr<BaseType> type);

private:
    std::unique_ptr<Expression> checked(std::unique_ptr<Expression> expression) const;
    std::unique_ptr<Expression> makeBinary(int kind, std::unique_ptr<Expression> left,
                                           std::unique_ptr<Expression> right);
    // operand = operand + 1 (or - 1), for ++ and -- before or after it.
    std::unique_ptr<Expression> makeStep(bool increment, std::unique_ptr<Expression> operand);
    std::unique_ptr<BaseType> collectTypeName(const QString &first);
    void expect(int kind, const char *message) const;

    Lexer *m_lexer = nullptr;
    int m_nesting = 0;
};

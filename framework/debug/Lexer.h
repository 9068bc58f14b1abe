#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>

// One rule of a table-driven lexer: a pattern, the token kind it yields and the token's
// binary-operator precedence (10 for tokens that are not binary operators).
class LexerRule
{
public:
    LexerRule(const QString &patternText, int kind, int precedence);

    QRegularExpression pattern;
    int kind = 0;
    int precedence = 10;
};

// Table-driven lexer: the first rule whose match begins at the current position wins. A stack
// of inputs lets a subclass replace an identifier by a text of its own.
class Lexer
{
public:
    enum { EndOfInput = 0, Whitespace = 2, IdentifierKind = 8 };

    Lexer();
    virtual ~Lexer();
    // The replacement text of an identifier; empty for none.
    virtual QString expandIdentifier(const QString &name) = 0;

    void addRule(const QString &patternText, int kind, int precedence = 10);
    void setInput(const QString &text);
    void next();
    int scanToken();

    int kind() const { return m_kind; }
    int precedence() const { return m_precedence; }
    QString tokenText() const { return m_text; }
    bool tokenIs(const char *text) const { return m_text == QLatin1String(text); }
    int64_t tokenInt64() const;
    uint64_t tokenUInt64() const;
    double tokenDouble() const;
    int position() const { return m_positions.isEmpty() ? 0 : m_positions.first(); }

private:
    int m_kind = EndOfInput;
    int m_precedence = 10;
    QList<int> m_positions;
    QStringList m_inputs;
    QList<bool> m_checkedInputs;
    QString m_text;
    QList<LexerRule> m_rules;
};

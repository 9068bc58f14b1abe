#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Finds the expressions of a source line worth showing among the automatic variables: plain
// identifiers that are not called, and their indexed and member forms (a[i], s.field). Each
// candidate that is no keyword of the editor's language goes to the view's evaluator; one that
// fails to evaluate (a parser exception) is dropped and the scan goes on.
class AutosScanner
{
public:
    // Evaluates a candidate and adds it to the view; throws HException when it cannot.
    using CandidateSink = std::function<void(const QString &expression)>;

    enum TokenKind { Other = 0, End, Identifier, OpenParen, CloseParen, OpenBracket, CloseBracket, Dot };

    // The keyword lists are those of the editor's language parser; empty without one.
    AutosScanner(const QString &text, const QStringList &keywords, const QStringList &secondaryWords,
                 CandidateSink sink);

    // Scans the whole text, expression after expression.
    void scan();
    // Scans from the current token, as far as one expression reaches.
    void scanExpression();
    void addCandidate(const QString &text);

    TokenKind tokenKind() const { return m_kind; }

private:
    void nextToken();
    void scanExpression(int depth);

    QString m_text;
    int m_position = 0;
    int m_tokenStart = 0;
    TokenKind m_kind = End;
    QChar m_character;
    QStringList m_keywords;
    QStringList m_secondaryWords;
    CandidateSink m_sink;
};

/*
 * Holds a text with two offsets into it, the start of the current token and the scan position;
 * nextToken moves both and tokenText cuts out what lies between.
 */
#pragma once

#include <QString>

// Classifies the tokens of one line of expression text: identifiers, brackets and member dots.
class ExpressionScanner
{
public:
    // Bracket and dot values equal their character codes, which lets nextToken return the
    // character itself.
    enum Token { Other = 0, End = 1, Identifier = 2, OpenParen = 40, CloseParen = 41, Dot = 46, OpenBracket = 91,
                 CloseBracket = 93 };

    explicit ExpressionScanner(const QString &text = QString()) { setText(text); }

    void setText(const QString &text);
    QChar current() const;
    QChar advance();
    int nextToken();
    int token() const { return m_token; }
    int tokenStart() const { return m_tokenStart; }
    int position() const { return m_position; }
    QString tokenText() const { return m_text.mid(m_tokenStart, m_position - m_tokenStart); }

private:
    QString m_text;
    int m_position = 0;
    int m_tokenStart = 0;
    int m_token = End;
};

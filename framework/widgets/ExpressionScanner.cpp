/*
 * Walks one string from left to right and cuts it into tokens on demand. setText rewinds the scan;
 * nextToken then skips blanks, marks the start, consumes characters through advance and leaves the
 * position just past the token, so that start and position delimit its text.
 */
#include "widgets/ExpressionScanner.h"

void ExpressionScanner::setText(const QString &text)
{
    m_text = text;
    m_position = 0;
    m_tokenStart = 0;
    m_token = End;
}

QChar ExpressionScanner::current() const
{
    return m_position < m_text.size() ? m_text.at(m_position) : QChar();
}

QChar ExpressionScanner::advance()
{
    // A NUL inside the text holds the position there, so it reads as End just like the real end.
    if (m_position < m_text.size() && !m_text.at(m_position).isNull())
        ++m_position;
    return current();
}

int ExpressionScanner::nextToken()
{
    while (current().isSpace())
        advance();
    m_tokenStart = m_position;
    const QChar c = current();
    if (c.isNull()) {
        m_token = End;
        return m_token;
    }
    // Letters join the run but a dot ends it: 0x1F is one Other token, while 1.5 yields Other,
    // Dot, Other.
    if (c.isNumber()) {
        for (QChar next = advance(); next.isLetterOrNumber(); next = advance()) {
        }
        m_token = Other;
        return m_token;
    }
    if (!c.isLetter() && c != u'_') {
        const char16_t code = c.unicode();
        m_token = (code == u'(' || code == u')' || code == u'.' || code == u'[' || code == u']') ? int(code) : Other;
        advance();
        return m_token;
    }
    for (QChar next = advance(); next.isLetterOrNumber() || next == u'_'; next = advance()) {
    }
    m_token = Identifier;
    return m_token;
}

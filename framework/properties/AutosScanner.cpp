#include "properties/AutosScanner.h"

#include "base/HException.h"

namespace {

// Nesting deeper than this in one line is no code worth scanning; it would only eat the stack.
constexpr int maximumDepth = 200;

bool startsIdentifier(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool continuesIdentifier(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

AutosScanner::AutosScanner(const QString &text, const QStringList &keywords, const QStringList &secondaryWords,
                           CandidateSink sink)
    : m_text(text), m_keywords(keywords), m_secondaryWords(secondaryWords), m_sink(std::move(sink))
{
    nextToken();
}

void AutosScanner::nextToken()
{
    const int length = int(m_text.size());
    while (m_position < length && m_text.at(m_position).isSpace())
        ++m_position;
    m_tokenStart = m_position;
    if (m_position >= length) {
        m_kind = End;
        m_character = QChar();
        return;
    }
    m_character = m_text.at(m_position);
    if (startsIdentifier(m_character)) {
        while (m_position < length && continuesIdentifier(m_text.at(m_position)))
            ++m_position;
        m_kind = Identifier;
        return;
    }
    ++m_position;
    switch (m_character.unicode()) {
    case '(':
        m_kind = OpenParen;
        break;
    case ')':
        m_kind = CloseParen;
        break;
    case '[':
        m_kind = OpenBracket;
        break;
    case ']':
        m_kind = CloseBracket;
        break;
    case '.':
        m_kind = Dot;
        break;
    default:
        m_kind = Other;
        break;
    }
}

void AutosScanner::scan()
{
    while (m_kind != End) {
        const int before = m_tokenStart;
        scanExpression();
        // A token the expression scan stops on without reading (a stray ")") is passed over.
        if (m_kind != End && m_tokenStart == before)
            nextToken();
    }
}

void AutosScanner::scanExpression()
{
    scanExpression(0);
}

void AutosScanner::scanExpression(int depth)
{
    if (depth > maximumDepth) {
        m_position = int(m_text.size());
        nextToken();
        return;
    }
    // The rest of the text after an identifier is scanned by going round again rather than by
    // recursion, so a long line does not deepen the stack.
    for (;;) {
        switch (m_kind) {
        case End:
        // A closer belongs to the "(" or "[" that an outer level is scanning.
        case CloseParen:
        case CloseBracket:
            return;
        case Identifier: {
            const int start = m_tokenStart;
            const int identifierEnd = m_position;
            nextToken();
            // An identifier followed by "(" names a called function, no variable.
            if (m_kind != OpenParen)
                addCandidate(m_text.mid(start, identifierEnd - start));
            while (m_kind == OpenBracket || m_kind == Dot) {
                if (m_kind == OpenBracket) {
                    nextToken();
                    scanExpression(depth + 1);
                    if (m_kind != CloseBracket)
                        break;
                    addCandidate(m_text.mid(start, m_position - start));
                } else {
                    nextToken();
                    if (m_kind != Identifier)
                        continue;
                    addCandidate(m_text.mid(start, m_position - start));
                }
                nextToken();
            }
            while (m_kind == Other)
                nextToken();
            continue;
        }
        case OpenParen:
            nextToken();
            scanExpression(depth + 1);
            if (m_kind == CloseParen)
                nextToken();
            return;
        default:
            do
                nextToken();
            while (m_kind == Other);
            return;
        }
    }
}

void AutosScanner::addCandidate(const QString &text)
{
    if (m_keywords.contains(text) || m_secondaryWords.contains(text))
        return;
    if (!m_sink)
        return;
    try {
        m_sink(text.simplified());
    } catch (const HException &) {
        // Not an expression the debugger can show: dropped.
    }
}

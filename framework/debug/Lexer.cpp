/*
 * Splits text into tokens by trying regular-expression rules at the current position, and expands
 * identifiers in place. Inputs form a stack with the innermost expansion first; its text, position
 * and validity flag sit in three lists that must be changed together. setInput loads the first
 * token, and next replaces it with the following one, dropping whitespace and returning to the
 * outer text when an expansion is used up. Rules must be added before setInput, as it scans at
 * once.
 */
#include "debug/Lexer.h"

#include "base/Encoding.h"
#include "debug/ExpressionValue.h"

#include <cstdlib>

namespace {

// An expanding subclass that feeds a name back to itself would otherwise never stop.
const int maxExpansionDepth = 64;

// The regular-expression engine checks a subject for valid UTF-16 on every match, which makes
// tokenising a long text quadratic; a text checked once here can skip that.
bool isValidUtf16(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half, which would otherwise be rejected as a stray one in the
            // next round.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

LexerRule::LexerRule(const QString &patternText, int kind, int precedence)
    : pattern(patternText), kind(kind), precedence(precedence)
{
}

Lexer::Lexer() = default;
Lexer::~Lexer() = default;

void Lexer::addRule(const QString &patternText, int kind, int precedence)
{
    m_rules.append(LexerRule(patternText, kind, precedence));
}

void Lexer::setInput(const QString &text)
{
    m_positions.clear();
    m_inputs.clear();
    m_checkedInputs.clear();
    m_positions.append(0);
    m_inputs.append(text);
    m_checkedInputs = {isValidUtf16(text)};
    next();
}

void Lexer::next()
{
    for (;;) {
        if (m_inputs.isEmpty()) {
            m_kind = EndOfInput;
            return;
        }
        if (m_positions.first() < m_inputs.first().size()) {
            const int kind = scanToken();
            if (kind == Whitespace)
                continue;
            m_kind = kind;
            return;
        }
        // The outermost input is kept, so further calls keep answering EndOfInput.
        if (m_inputs.size() == 1) {
            m_kind = EndOfInput;
            return;
        }
        m_inputs.removeFirst();
        m_checkedInputs.removeFirst();
        m_positions.removeFirst();
    }
}

int Lexer::scanToken()
{
    for (;;) {
        const QString &input = m_inputs.first();
        const int position = m_positions.first();
        QRegularExpression::MatchOptions options = QRegularExpression::AnchorAtOffsetMatchOption;
        // Skipping the check on malformed UTF-16 is undefined behaviour in the engine, hence a
        // flag for each input.
        if (m_checkedInputs.first())
            options |= QRegularExpression::DontCheckSubjectStringMatchOption;
        const LexerRule *found = nullptr;
        QRegularExpressionMatch match;
        // An anchored match is the same as a search whose match must start here, without
        // scanning the rest of a long input for every rule.
        for (const LexerRule &rule : m_rules) {
            match = rule.pattern.match(input, position, QRegularExpression::NormalMatch, options);
            // The first matching rule wins, not the longest match, so the order of addRule calls
            // decides. Empty matches are refused because they would never move the position.
            if (match.hasMatch() && match.capturedStart() == position && match.capturedLength() > 0) {
                found = &rule;
                break;
            }
        }
        if (!found)
            throw ParserException(QStringLiteral("unrecognised token: ") + input.mid(position));
        m_text = match.captured(0);
        m_precedence = found->precedence;
        // Moved past the name before any expansion is pushed, so that scanning resumes behind it
        // once the expansion is popped.
        m_positions.first() = position + match.capturedLength();
        if (found->kind != IdentifierKind)
            return found->kind;
        const QString expansion = expandIdentifier(m_text);
        if (expansion.isEmpty())
            return IdentifierKind;
        // The original text counts too, so 63 expansions can be stacked and the next one throws.
        // Inputs already read to their end still count until next removes them, which is what
        // stops a name that expands to itself.
        if (m_inputs.size() >= maxExpansionDepth)
            throw ParserException(QStringLiteral("identifier expansion too deep: ") + m_text);
        // The input reference taken above must not be used after this, as prepending can move the
        // list's elements; the next round fetches it again.
        m_inputs.prepend(expansion);
        m_checkedInputs.prepend(isValidUtf16(expansion));
        m_positions.prepend(0);
    }
}

int64_t Lexer::tokenInt64() const
{
    // The temporary Latin-1 copy lives until the end of this statement, long enough for the parse.
    return parseInt64(m_text.toLatin1().constData());
}

uint64_t Lexer::tokenUInt64() const
{
    return parseUInt64(m_text.toLatin1().constData());
}

double Lexer::tokenDouble() const
{
    return stringToDouble(m_text.toLatin1().constData());
}

/*
 * Builds regular expressions from find options and searches text with them in either direction.
 * Plain text is escaped and regular expressions are used as given, so one search path serves both.
 * searchRegExp is the core: searchWithParameters translates flags for it, and countRegExpMatches
 * calls it repeatedly. After a hit, expandCaptureReferences can fill a replacement from the match
 * it handed back.
 */
#include "base/FindParameters.h"

#include <QRegularExpressionMatch>

namespace {

// Word characters for whole-word matching are ASCII only; any other character separates words.
bool isWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Only the characters just outside the match matter, and the ends of the text count as separators.
// In "cat_1" the match "cat" is refused because of the underscore; in "cat-1" it is accepted.
bool isWholeWord(const QString &text, int position, int length)
{
    if (position > 0 && isWordCharacter(text.at(position - 1)))
        return false;
    const int end = position + length;
    return !(end < text.size() && isWordCharacter(text.at(end)));
}

// The last match that starts at or before start; the caret still anchors at position 0.
// A forward search from p finds the match an anchored attempt at its start would, so the
// windows below, each walked forward and widened towards the start, visit every candidate
// without one attempt per character.
QRegularExpressionMatch lastMatchAtOrBefore(const QRegularExpression &regExp, const QString &text,
                                            int start)
{
    // From start 1000 the windows are 744 to 1000, 231 to 743 and 0 to 230, so the nearest text is
    // tried first.
    int window = 256;
    for (int high = start; high >= 0;) {
        const int low = high > window ? high - window : 0;
        QRegularExpressionMatch best;
        for (int position = low; position <= high;) {
            QRegularExpressionMatch m = regExp.match(text, position);
            if (!m.hasMatch() || m.capturedStart(0) > high)
                break;
            // Stepping one past the start, not past the end, keeps overlapping matches in play:
            // "aa" in "aaa" is found at 1, not just at 0.
            position = int(m.capturedStart(0)) + 1;
            best = m;
        }
        if (best.hasMatch())
            return best;
        high = low - 1;
        // The cap keeps the doubling from overflowing int.
        if (window < (1 << 24))
            window *= 2;
    }
    return {};
}

} // namespace

QString FindParameters::summary() const
{
    QString text;
    if (flags & MatchCase)
        text += QStringLiteral(", match case");
    if (flags & WholeWord)
        text += QStringLiteral(", whole word");
    if (flags & RegularExpression)
        text += QStringLiteral(", regexp");
    if (flags & IncludeDependencies)
        text += QStringLiteral(", dependencies");
    // Each phrase brings a leading comma and space, and the first pair is cut here. With no phrase
    // the result stays empty.
    return text.mid(2);
}

QRegularExpression FindParameters::regExp() const
{
    return makeSearchRegExp(findText, flags & RegularExpression, flags & MatchCase, flags & Greedy);
}

// Inverted greediness makes a.*b match "aXb" in "aXbXb", and makes .*? the greedy form.
QRegularExpression makeSearchRegExp(const QString &text, bool regularExpression, bool matchCase,
                                    bool greedy)
{
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (!matchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    // Minimal matching unless a regular expression asks for greedy; an escaped text is the
    // same either way.
    if (!(regularExpression && greedy))
        options |= QRegularExpression::InvertedGreedinessOption;
    return QRegularExpression(regularExpression ? text : escapeRegExp(text), options);
}

QString escapeRegExp(const QString &text)
{
    static const QString metacharacters = QStringLiteral("\\{}[]():?^$.+*,|");
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (QChar c : text) {
        if (metacharacters.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

int searchRegExp(const QRegularExpression &regExp, const QString &text, int start, bool forward,
                 bool wholeWord, QString &matched, QRegularExpressionMatch *match)
{
    if (!regExp.isValid())
        return -1;
    int position = start;
    // A backward search may start beyond the end and is pulled back to it; a forward one skips the
    // loop and answers -1.
    if (!forward && position > text.size())
        position = text.size();
    while (position >= 0 && position <= text.size()) {
        const QRegularExpressionMatch m = forward ? regExp.match(text, position)
                                                  : lastMatchAtOrBefore(regExp, text, position);
        if (!m.hasMatch())
            return -1;
        const int found = int(m.capturedStart(0));
        const int length = int(m.capturedLength(0));
        if (length > 0 && (!wholeWord || isWholeWord(text, found, length))) {
            matched = m.captured(0);
            if (match)
                *match = m;
            return found;
        }
        // A refused match moves the search by one character. For the whole word "cat" in "concat
        // cat", the hit at 3 is refused, the search resumes at 4 and finds 7. Going backwards, a
        // refusal at 0 gives -1 and ends the loop.
        position = forward ? found + 1 : found - 1;
    }
    return -1;
}

int searchWithParameters(const QRegularExpression &regExp, const QString &text, int start,
                         qint32 flags, QString &matched, QRegularExpressionMatch *match)
{
    return searchRegExp(regExp, text, start, !(flags & FindParameters::Backwards),
                        flags & FindParameters::WholeWord, matched, match);
}

int countRegExpMatches(const QRegularExpression &regExp, const QString &text, int start,
                       bool wholeWord)
{
    int count = 0;
    QString matched;
    for (int position = start;;) {
        const int found = searchRegExp(regExp, text, position, true, wholeWord, matched);
        if (found < 0)
            return count;
        ++count;
        // Continues after the match, so matches do not overlap: "aa" occurs twice in "aaaa". The
        // loop moves on because searchRegExp never accepts an empty match.
        position = found + int(matched.size());
    }
}

void expandCaptureReferences(const QRegularExpressionMatch &match, QString &replacement)
{
    // Each digit in turn over the text as changed so far.
    for (int i = 0; i <= 9; ++i) {
        const QString reference = QLatin1Char('\\') + QChar(u'0' + i);
        // A group that captured nothing gives an empty text, which removes its reference. Text
        // inserted for \1 that itself contains \2 is expanded in the next round.
        replacement.replace(reference, match.captured(i));
    }
}

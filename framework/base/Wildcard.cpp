/*
 * Matches a whole text against a pattern in one loop that keeps a single backtrack point.
 * wildcardMatch walks pattern and text side by side and, on a mismatch, goes back to the last star
 * it passed. matchSet decides a bracket set for one character and reports where the pattern
 * continues after it.
 */
#include "base/Wildcard.h"

namespace {

bool sameChar(QChar a, QChar b, Qt::CaseSensitivity sensitivity)
{
    return a == b || (sensitivity == Qt::CaseInsensitive && a.toCaseFolded() == b.toCaseFolded());
}

bool inRange(QChar c, QChar low, QChar high, Qt::CaseSensitivity sensitivity)
{
    auto within = [low, high](QChar candidate) { return low <= candidate && candidate <= high; };
    if (within(c))
        return true;
    // Both cases are tried because the bounds are not folded: with the range A-F, 'c' is caught
    // through its upper case 'C'.
    return sensitivity == Qt::CaseInsensitive && (within(c.toLower()) || within(c.toUpper()));
}

// Matches the "[...]" set at pattern[at] against c. Answers false when the set is not closed,
// so the caller treats '[' as an ordinary character; otherwise sets end to the index after ']'.
bool matchSet(QStringView pattern, qsizetype at, QChar c, Qt::CaseSensitivity sensitivity, bool &matched,
              qsizetype &end)
{
    qsizetype i = at + 1;
    bool negated = false;
    if (i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^')) {
        negated = true;
        ++i;
    }
    const qsizetype first = i;
    bool hit = false;
    while (i < pattern.size() && (pattern[i] != u']' || i == first)) {
        // A '-' forms a range only with a member on either side of it. In "[a-]" the ']' follows
        // the '-', so 'a' and '-' are two plain members.
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            hit = hit || inRange(c, pattern[i], pattern[i + 2], sensitivity);
            i += 3;
        } else {
            hit = hit || sameChar(pattern[i], c, sensitivity);
            ++i;
        }
    }
    if (i >= pattern.size())
        return false;
    matched = hit != negated;
    end = i + 1;
    return true;
}

} // namespace

bool wildcardMatch(QStringView pattern, QStringView text, Qt::CaseSensitivity sensitivity)
{
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern[p];
            if (pc == u'*') {
                starPattern = p++;
                starText = t;
                continue;
            }
            bool matched = false;
            qsizetype next = p + 1;
            if (pc == u'?')
                matched = true;
            else if (pc != u'[' || !matchSet(pattern, p, text[t], sensitivity, matched, next))
                matched = sameChar(pc, text[t], sensitivity);
            if (matched) {
                p = next;
                ++t;
                continue;
            }
        }
        if (starPattern < 0)
            return false;
        // Let the last star swallow one more character and try again.
        p = starPattern + 1;
        // For "a*bc" on "abbc" the star is met at text index 1; 'c' then fails against the second
        // 'b', so the search resumes at index 2 and succeeds.
        t = ++starText;
    }
    // Stars left over match an empty run, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

/*
 * Pairs equal lines of two texts by hash and reports the gaps between the pairs as hunks. compare
 * runs the steps in a fixed order: hash the lines, cut off the common start and end, sort the
 * middle, group equal lines, grow chains of pairs and write the longest into m_match. check then
 * drops pairs whose text differs, and output reads the hunks from what is left. Each step leaves
 * its result in members for the next, so the order matters. Line numbers count from 1, and 0 in
 * m_match means unpaired.
 */
#include "build/TextDiff.h"

#include <algorithm>

TextDiff::TextDiff() = default;

QStringList TextDiff::lines(const QString &text)
{
    if (text.isEmpty())
        return QStringList();
    QStringList result = text.split(QLatin1Char('\n'));
    // A final line end closes the last line; it starts no new one.
    if (text.endsWith(QLatin1Char('\n')))
        result.removeLast();
    return result;
}

int TextDiff::lineHash(const QString &line, char whitespaceMode)
{
    // Unsigned arithmetic wraps as the classic int sum does, without undefined behaviour.
    quint32 sum = 1;
    int shift = 0;
    bool afterSpace = false;
    for (const QChar c : line) {
        if (whitespaceMode != ExactWhitespace && c.isSpace()) {
            afterSpace = true;
            continue;
        }
        // A whole run of white space adds one step of 7, and only when another character follows,
        // so its length and any trailing space leave the hash alone.
        if (whitespaceMode == IgnoreWhitespaceAmount && afterSpace)
            shift += 7;
        afterSpace = false;
        // The shift stays within 0 to 15, so a 16-bit character fits in the sum. For "ab" the sum
        // is 1 + 97 + (98 << 7) = 12642.
        sum += quint32(c.unicode()) << (shift & 15);
        shift += 7;
    }
    const qint32 whole = qint32(sum);
    const qint32 folded = (whole & 0xFFFF) + (whole >> 16);
    return qint16(folded) + (folded >> 16);
}

QList<TextDiffHunk> TextDiff::compare(const QStringList &linesA, const QStringList &linesB)
{
    m_hunks.clear();
    if (&linesA == &linesB)
        return m_hunks;
    // Lists of equal length are compared from the end first; identical texts return here without
    // any hashing.
    if (linesA.size() == linesB.size()) {
        qsizetype at = linesA.size();
        while (at > 0 && linesA.at(at - 1) == linesB.at(at - 1))
            --at;
        if (at == 0)
            return m_hunks;
    }
    m_a = &linesA;
    m_b = &linesB;
    prepare(linesA, m_file[0]);
    prepare(linesB, m_file[1]);
    m_length[0] = int(linesA.size());
    m_length[1] = int(linesB.size());
    prune();
    for (std::vector<Line> &sorted : m_sorted) {
        // Skips the unused index 0 and the end mark. Equal hashes keep ascending serials, which
        // chains relies on when it walks a class from the top of B downwards.
        std::sort(sorted.begin() + 1, sorted.end() - 1, [](const Line &x, const Line &y) {
            return x.value != y.value ? x.value < y.value : x.serial < y.serial;
        });
    }
    equivalence();
    // equivalence left class positions in the sorted lines of A; this puts them back in line
    // order, indexed by serial.
    m_class.assign(size_t(m_sortedLength[0]) + 1, 0);
    for (int i = 1; i <= m_sortedLength[0]; ++i)
        m_class[size_t(m_sorted[0][size_t(i)].serial)] = m_sorted[0][size_t(i)].value;
    const int k = chains();
    unravel(m_heads[size_t(k)]);
    check();
    output();
    // The pointers refer to the caller's lists, so they are not kept beyond the call.
    m_a = nullptr;
    m_b = nullptr;
    return m_hunks;
}

void TextDiff::prepare(const QStringList &lines, std::vector<Line> &file) const
{
    file.assign(size_t(lines.size()) + 1, Line());
    for (int k = 1; k <= int(lines.size()); ++k)
        file[size_t(k)] = Line{k, lineHash(lines.at(k - 1), whitespaceMode)};
}

void TextDiff::prune()
{
    const int length0 = m_length[0];
    const int length1 = m_length[1];
    m_prefix = 0;
    while (m_prefix < length0 && m_prefix < length1
           && m_file[0][size_t(m_prefix + 1)].value == m_file[1][size_t(m_prefix + 1)].value)
        ++m_prefix;
    m_suffix = 0;
    // The suffix may only use lines the prefix left over. With A = x, x and B = x the prefix is 1
    // and the suffix 0, so the one line of B is not paired twice.
    while (m_suffix < length0 - m_prefix && m_suffix < length1 - m_prefix
           && m_file[0][size_t(length0 - m_suffix)].value == m_file[1][size_t(length1 - m_suffix)].value)
        ++m_suffix;
    for (int j = 0; j < 2; ++j) {
        const int length = m_length[j] - m_prefix - m_suffix;
        m_sortedLength[j] = length;
        // Index 0 stays unused and the last entry is the end mark of the equivalence walk.
        m_sorted[j].assign(size_t(length) + 2, Line());
        for (int i = 1; i <= length; ++i)
            m_sorted[j][size_t(i)] = Line{i, m_file[j][size_t(m_prefix + i)].value};
    }
}

void TextDiff::equivalence()
{
    std::vector<Line> &a = m_sorted[0];
    const std::vector<Line> &b = m_sorted[1];
    const int n = m_sortedLength[0];
    const int m = m_sortedLength[1];
    int i = 1;
    int j = 1;
    while (i <= n && j <= m) {
        // Replaces each hash in A by the position in sorted B where its class starts, or 0 when B
        // has no such line. j stays put on a match so that further equal lines of A get the same
        // start. Hashes 5, 7, 7 against 7, 7, 9 become 0, 1, 1.
        if (a[size_t(i)].value < b[size_t(j)].value)
            a[size_t(i++)].value = 0;
        else if (a[size_t(i)].value == b[size_t(j)].value)
            a[size_t(i++)].value = j;
        else
            ++j;
    }
    while (i <= n)
        a[size_t(i++)].value = 0;

    // Each class of equal lines of B: its first serial negated, then the others, and -1 last.
    m_member.assign(size_t(m) + 2, 0);
    int at = 1;
    while (at <= m) {
        m_member[size_t(at)] = -b[size_t(at)].serial;
        while (at + 1 <= m && b[size_t(at + 1)].value == b[size_t(at)].value) {
            ++at;
            m_member[size_t(at)] = b[size_t(at)].serial;
        }
        ++at;
    }
    // The negative end mark stops the walk through the last class, as the negated first serial of
    // the next class stops the others.
    m_member[size_t(m) + 1] = -1;
}

int TextDiff::newCandidate(int a, int b, int previous)
{
    m_candidates.push_back(Candidate{a, b, previous});
    return int(m_candidates.size()) - 1;
}

int TextDiff::search(int k, int y) const
{
    // The heads are ordered by their line in B, and the result is the lowest length whose head
    // lies at or after y. For heads at 0, 3, 7 and y = 5 that is 2; beyond the last head it is k +
    // 1.
    if (m_candidates[size_t(m_heads[size_t(k)])].b < y)
        return k + 1;
    int low = 0;
    int high = k + 1;
    int middle = 0;
    for (;;) {
        middle = (low + high) >> 1;
        if (middle <= low)
            break;
        const int t = m_candidates[size_t(m_heads[size_t(middle)])].b;
        if (t > y)
            high = middle;
        else if (t < y)
            low = middle;
        else
            return middle;
    }
    return middle + 1;
}

int TextDiff::chains()
{
    const int n = m_sortedLength[0];
    m_candidates.clear();
    m_heads.assign(size_t(n) + 2, 0);
    // Candidate 0 is the empty chain. Its b of 0 is below every real line, which gives search a
    // lower bound and tells unravel where to stop.
    m_heads[0] = newCandidate(0, 0, 0);
    int k = 0;
    for (int i = 1; i <= n; ++i) {
        int j = m_class[size_t(i)];
        if (j == 0)
            continue;
        int y = -m_member[size_t(j)];
        int oldLength = 0;
        // Holds the head as it was before this line of A changed it. Linking the next candidate to
        // the new head instead would use the same line of A twice in one chain.
        int oldCandidate = m_heads[0];
        do {
            // continue in this loop jumps to the condition at its end, which moves on to the next
            // member of the class.
            if (y <= m_candidates[size_t(oldCandidate)].b)
                continue;
            const int l = search(k, y);
            if (l != oldLength + 1)
                oldCandidate = m_heads[size_t(l - 1)];
            if (l <= k) {
                // A chain of this length already ends at the same line of B, so a new candidate
                // would gain nothing.
                if (m_candidates[size_t(m_heads[size_t(l)])].b <= y)
                    continue;
                const int replaced = m_heads[size_t(l)];
                m_heads[size_t(l)] = newCandidate(i, y, oldCandidate);
                oldCandidate = replaced;
                oldLength = l;
            } else {
                m_heads[size_t(l)] = newCandidate(i, y, oldCandidate);
                ++k;
                // The remaining members lie further down B and could only give a worse end for the
                // new longest chain.
                break;
            }
        } while ((y = m_member[size_t(++j)]) > 0);
    }
    return k;
}

void TextDiff::unravel(int p)
{
    const int length0 = m_length[0];
    const int length1 = m_length[1];
    m_match.assign(size_t(length0) + 2, 0);
    for (int i = 0; i <= length0; ++i) {
        if (i <= m_prefix)
            m_match[size_t(i)] = i;
        else if (i > length0 - m_suffix)
            m_match[size_t(i)] = i + length1 - length0;
    }
    // Follows the chain backwards; its numbers count from the end of the prefix, hence the offset.
    for (int q = p; m_candidates[size_t(q)].b != 0; q = m_candidates[size_t(q)].previous)
        m_match[size_t(m_candidates[size_t(q)].a + m_prefix)] = m_candidates[size_t(q)].b + m_prefix;
}

bool TextDiff::sameLine(const QString &a, const QString &b) const
{
    if (whitespaceMode == ExactWhitespace)
        return a == b;
    return a.simplified() == b.simplified();
}

void TextDiff::check()
{
    // A hash match of two different lines is no match.
    for (int i = 1; i <= m_length[0]; ++i) {
        const int j = m_match[size_t(i)];
        if (j != 0 && !sameLine(m_a->at(i - 1), m_b->at(j - 1)))
            m_match[size_t(i)] = 0;
    }
}

void TextDiff::record(int firstA, int lastA, int firstB, int lastB)
{
    if (firstA > lastA && firstB > lastB)
        return;
    TextDiffHunk hunk;
    // An empty range arrives as first = last + 1, and the smaller value names the line before it:
    // 4 and 3 give start and end 3.
    hunk.startA = std::min(firstA, lastA);
    hunk.endA = lastA;
    hunk.startB = std::min(firstB, lastB);
    hunk.endB = lastB;
    hunk.kind = firstA > lastA ? TextDiffHunk::Add : firstB > lastB ? TextDiffHunk::Delete : TextDiffHunk::Change;
    m_hunks.append(hunk);
}

void TextDiff::output()
{
    std::vector<int> &match = m_match;
    const int m = m_length[0];
    // Imaginary paired lines before and after the text let both loops find differences at the very
    // start and end without special cases.
    match[0] = 0;
    match[size_t(m) + 1] = m_length[1] + 1;
    if (outputOrder != 'e') {
        for (int first = 1, last = 0; first <= m; first = last + 1) {
            while (first <= m && match[size_t(first)] == match[size_t(first - 1)] + 1)
                ++first;
            const int firstB = match[size_t(first - 1)] + 1;
            last = first - 1;
            while (last < m && match[size_t(last + 1)] == 0)
                ++last;
            const int lastB = match[size_t(last + 1)] - 1;
            // Marks the gap as closed, so the next paired line looks consecutive and the following
            // round skips it instead of reporting the gap again.
            match[size_t(last)] = lastB;
            record(first, last, firstB, lastB);
        }
    } else {
        for (int first = m, last = 0; first >= 1; first = last - 1) {
            while (first >= 1 && match[size_t(first)] == match[size_t(first + 1)] - 1 && match[size_t(first)] != 0)
                --first;
            const int firstB = match[size_t(first + 1)] - 1;
            last = first + 1;
            while (last > 1 && match[size_t(last - 1)] == 0)
                --last;
            const int lastB = match[size_t(last - 1)] + 1;
            match[size_t(last)] = lastB;
            record(last, first, lastB, firstB);
        }
    }
    if (m == 0)
        record(1, 0, 1, m_length[1]);
}

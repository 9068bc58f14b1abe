#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// One difference between two texts, lines counted from 1. An add puts lines startB..endB of B
// after line startA (= endA) of A; a delete drops lines startA..endA of A, which stood after
// line startB (= endB) of B; a change replaces the one range by the other.
struct TextDiffHunk
{
    enum Kind { Add = 0, Delete = 1, Change = 2 };

    int startA = 0;
    int endA = 0;
    int startB = 0;
    int endB = 0;
    int kind = Add;

    bool operator==(const TextDiffHunk &other) const = default;
};

// The differences between two lists of lines: the longest common subsequence of lines found
// as the classic diff program finds it (hashed lines in equivalence classes, candidate chains
// with binary search), hash matches checked against the text.
class TextDiff
{
public:
    enum WhitespaceMode : char { ExactWhitespace = 0, IgnoreWhitespaceAmount = 1, IgnoreAllWhitespace = 2 };

    TextDiff();

    QList<TextDiffHunk> compare(const QStringList &linesA, const QStringList &linesB);

    // 0 exact; 1 changes in the amount of white space do not count; any other value: no white
    // space counts.
    char whitespaceMode = ExactWhitespace;
    // 'e' gives the hunks from the end of the texts towards the start.
    char outputOrder = 0;

    // The lines of a text: split at line ends; a last line without one is a line too, and an
    // empty text has none.
    static QStringList lines(const QString &text);
    static int lineHash(const QString &line, char whitespaceMode);

private:
    struct Line
    {
        int serial = 0;
        int value = 0;
    };
    struct Candidate
    {
        int a = 0;
        int b = 0;
        int previous = 0;
    };

    void prepare(const QStringList &lines, std::vector<Line> &file) const;
    void prune();
    void equivalence();
    int chains();
    int search(int k, int y) const;
    int newCandidate(int a, int b, int previous);
    void unravel(int p);
    void check();
    void output();
    void record(int firstA, int lastA, int firstB, int lastB);
    bool sameLine(const QString &a, const QString &b) const;

    const QStringList *m_a = nullptr;
    const QStringList *m_b = nullptr;
    std::vector<Line> m_file[2];
    int m_length[2] = {0, 0};
    int m_prefix = 0;
    int m_suffix = 0;
    std::vector<Line> m_sorted[2];
    int m_sortedLength[2] = {0, 0};
    std::vector<int> m_class;
    std::vector<int> m_member;
    std::vector<Candidate> m_candidates;
    std::vector<int> m_heads;
    std::vector<int> m_match;
    QList<TextDiffHunk> m_hunks;
};

#pragma once

#include <QRegularExpression>
#include <QString>

class QRegularExpressionMatch;

// The find and replace options handed between find dialogs, editors and views.
class FindParameters
{
public:
    enum Flag : int {
        RegularExpression = 0x1,
        WholeWord = 0x2,
        MatchCase = 0x4,
        Backwards = 0x8,
        IncludeDependencies = 0x80,
        Greedy = 0x100,
    };

    // The options as a short phrase list ("match case, whole word, regexp"), or empty.
    QString summary() const;
    QRegularExpression regExp() const;

    qint32 flags = 0;
    // Index into the find-in-files scope list; 4 and 5 search `folder`.
    qint32 scope = 0;
    QString findText;
    QString replaceText;
    QString filePatterns;
    QString folder;
};

QRegularExpression makeSearchRegExp(const QString &text, bool regularExpression, bool matchCase,
                                    bool greedy);
QString escapeRegExp(const QString &text);

// The position of the first acceptable (non-empty, and with wholeWord a whole-word) match at or
// after start (forward) or starting at or before start (backward), or -1. The matched text goes
// to matched, and the match itself to match when that is not null, for capture expansion.
int searchRegExp(const QRegularExpression &regExp, const QString &text, int start, bool forward,
                 bool wholeWord, QString &matched, QRegularExpressionMatch *match = nullptr);
int searchWithParameters(const QRegularExpression &regExp, const QString &text, int start,
                         qint32 flags, QString &matched, QRegularExpressionMatch *match = nullptr);
int countRegExpMatches(const QRegularExpression &regExp, const QString &text, int start,
                       bool wholeWord);

// Replaces \0 to \9 in replacement by the texts the match captured.
void expandCaptureReferences(const QRegularExpressionMatch &match, QString &replacement);

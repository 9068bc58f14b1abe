#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// One match of a narrowing picker.
struct MatchData {
    int position = -1;
    int length = 0;
    QString text;
    QString secondText;
    QString thirdText;
    int number = 0;
    QString fourthText;
    QIcon icon;
    int extra1 = -1;
    int extra2 = 0;
};

// A source of matches: the typed text (lower-cased and simplified) in, the matches in the
// order to show out.
class MatchIterator
{
public:
    virtual ~MatchIterator();
    virtual QList<MatchData> matches(const QString &typed) = 0;
};

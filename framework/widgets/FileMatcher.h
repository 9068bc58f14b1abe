#pragma once

#include "widgets/MatchData.h"

// Matches a typed path against the file system: the entries of the typed folder whose names
// begin with the typed last part, ignoring case. The path is taken as typed, since file names
// differ by case. Mode 1 lists folders only.
class FileMatcher : public MatchIterator
{
public:
    explicit FileMatcher(int mode)
        : m_mode(mode)
    {
    }

    QList<MatchData> matches(const QString &typed) override;
    int mode() const { return m_mode; }

private:
    int m_mode = 0;
};

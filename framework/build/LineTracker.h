#pragma once

#include "base/Path.h"

#include <QList>
#include <QMap>
#include <QObject>

// Keeps, for one file, the current line of every reported line registered with it while the
// file is edited; -1 is a line that was deleted. With history it also answers for lines it was
// never told about, by replaying the changes.
class LineTracker : public QObject
{
    Q_OBJECT

public:
    // Lines inserted (a positive delta) or deleted (a negative one) at a line of a file; the
    // empty change is at no line (-1) and moves nothing.
    struct Change {
        Change() = default;
        Change(int changedLine, int lineDelta)
            : line(changedLine)
            , delta(lineDelta)
        {
        }
        int line = -1;
        int delta = 0;
    };

    LineTracker(const Path &path, bool keepHistory, QObject *parent, const QString &name);
    ~LineTracker() override;

    const Path &path() const { return m_path; }
    int currentLine(int line) const;

    // A line moved by one change: below the change it stays, inside a deletion it is gone.
    static int shifted(int line, const Change &change);

public slots:
    void clear();
    void track(int line);
    void changed(int line, int delta);

private:
    Path m_path;
    bool m_keepHistory = false;
    QList<Change> m_changes;
    QMap<int, int> m_lines;
};

using LineChange = LineTracker::Change;

#pragma once

#include "base/Path.h"

#include <QObject>

#include <vector>

class LineTracker;

// One line tracker per file, kept in path order and made when a file's first line is tracked.
class FileLineTracker : public QObject
{
    Q_OBJECT

public:
    FileLineTracker(bool keepHistory, QObject *parent, const QString &name);
    ~FileLineTracker() override;

    // -1 when the file has no tracker.
    int currentLine(const Path &path, int line) const;
    LineTracker *tracker(const Path &path) const;
    int trackerCount() const { return int(m_trackers.size()); }

public slots:
    void clear();
    void track(const Path &path, int line);
    void changed(const Path &path, int line, int delta);

private:
    std::vector<LineTracker *>::const_iterator find(const Path &path) const;

    bool m_keepHistory = false;
    // Owned through the object tree; sorted by path, at most one per path.
    std::vector<LineTracker *> m_trackers;
};

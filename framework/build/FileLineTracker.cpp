/*
 * Routes tracked lines and edits to the line tracker of the file concerned. Lookup is a binary
 * search, so insertion has to keep the list sorted by path. Edits to a file without a tracker are
 * ignored, even with history on, so a tracker knows just the changes made since it was created.
 */
#include "build/FileLineTracker.h"

#include "build/LineTracker.h"

#include <algorithm>

FileLineTracker::FileLineTracker(bool keepHistory, QObject *parent, const QString &name)
    : QObject(parent)
    , m_keepHistory(keepHistory)
{
    setObjectName(name);
}

FileLineTracker::~FileLineTracker() = default;

std::vector<LineTracker *>::const_iterator FileLineTracker::find(const Path &path) const
{
    // Gives the first tracker not below the path, which is also the place to insert a missing one.
    return std::lower_bound(m_trackers.begin(), m_trackers.end(), path,
                            [](const LineTracker *tracker, const Path &key) { return tracker->path() < key; });
}

LineTracker *FileLineTracker::tracker(const Path &path) const
{
    const auto at = find(path);
    return at != m_trackers.end() && (*at)->path() == path ? *at : nullptr;
}

int FileLineTracker::currentLine(const Path &path, int line) const
{
    const LineTracker *found = tracker(path);
    return found ? found->currentLine(line) : -1;
}

void FileLineTracker::clear()
{
    for (LineTracker *tracker : m_trackers)
        delete tracker;
    m_trackers.clear();
}

void FileLineTracker::track(const Path &path, int line)
{
    LineTracker *found = tracker(path);
    if (!found) {
        found = new LineTracker(path, m_keepHistory, this, QStringLiteral("line-tracker"));
        m_trackers.insert(m_trackers.begin() + (find(path) - m_trackers.begin()), found);
    }
    found->track(line);
}

void FileLineTracker::changed(const Path &path, int line, int delta)
{
    if (LineTracker *found = tracker(path))
        found->changed(line, delta);
}

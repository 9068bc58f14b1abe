/*
 * Maps reported line numbers to their present places as edits come in. Registered lines are moved
 * at each change, while others are worked out on request from the recorded history.
 */
#include "build/LineTracker.h"

LineTracker::LineTracker(const Path &path, bool keepHistory, QObject *parent, const QString &name)
    : QObject(parent)
    , m_path(path)
    , m_keepHistory(keepHistory)
{
    setObjectName(name);
}

LineTracker::~LineTracker() = default;

int LineTracker::shifted(int line, const Change &change)
{
    if (line == -1 || line < change.line)
        return line;
    if (change.delta >= 0)
        return line + change.delta;
    if (line <= change.line - change.delta - 1)
        return -1;
    return line + change.delta;
}

void LineTracker::clear()
{
    m_changes.clear();
    m_lines.clear();
}

void LineTracker::track(int line)
{
    // Registering a line again resets it to its own number.
    m_lines.insert(line, line);
}

void LineTracker::changed(int line, int delta)
{
    const Change change(line, delta);
    if (m_keepHistory)
        m_changes.append(change);
    for (int &current : m_lines)
        current = shifted(current, change);
}

int LineTracker::currentLine(int line) const
{
    if (const auto it = m_lines.constFind(line); it != m_lines.constEnd())
        return it.value();
    if (!m_keepHistory)
        return -1;
    int current = line;
    for (const LineChange &change : m_changes) {
        current = shifted(current, change);
        // A deleted line stays deleted, so later changes needn't be replayed.
        if (current == -1)
            return -1;
    }
    return current;
}

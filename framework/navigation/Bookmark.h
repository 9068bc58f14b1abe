#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// A position in a file, passed between editors, build logs, find results and history: the file,
// a display name, line and column (1-based, -1 when unset) and the small facts the views keep
// with it. A diagnostic is a bookmark whose kind is its message level.
class Bookmark
{
public:
    Bookmark();
    // An empty display name shows the file name of the path.
    Bookmark(const QString &path, int line, int column, const QString &displayName, int kind);

    bool isNull() const { return m_path.isEmpty(); }

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    QString displayName() const;
    void setDisplayName(const QString &name) { m_displayName = name; }
    bool hasDisplayName() const { return !m_displayName.isEmpty(); }
    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }
    int column() const { return m_column; }
    void setColumn(int column) { m_column = column; }
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    int length() const { return m_length; }
    void setLength(int length) { m_length = length; }
    std::intptr_t userData() const { return m_userData; }
    void setUserData(std::intptr_t data) { m_userData = data; }
    quint32 serialNumber() const { return m_serialNumber; }
    void setSerialNumber(quint32 number) { m_serialNumber = number; }
    bool isPinned() const { return m_pinned; }
    void setPinned(bool pinned) { m_pinned = pinned; }
    const QString &category() const { return m_category; }
    void setCategory(const QString &category) { m_category = category; }
    const QDateTime &published() const { return m_published; }
    void setPublished(const QDateTime &time) { m_published = time; }
    // What the history lists keep of a place: visits, the last one, the rating and the group
    // text (";"-separated values, a package's name among them).
    int hitCount() const { return m_hitCount; }
    void setHitCount(int count) { m_hitCount = count; }
    const QDateTime &lastVisited() const { return m_lastVisited; }
    void setLastVisited(const QDateTime &time) { m_lastVisited = time; }
    const QDateTime &lastClosed() const { return m_lastClosed; }
    void setLastClosed(const QDateTime &time) { m_lastClosed = time; }
    int rating() const { return m_rating; }
    void setRating(int rating) { m_rating = rating; }
    const QString &group() const { return m_group; }
    void setGroup(const QString &group) { m_group = group; }

private:
    QString m_path;
    QString m_displayName;
    int m_line = -1;
    int m_column = -1;
    int m_kind = 0;
    int m_length = 0;
    std::intptr_t m_userData = 0;
    quint32 m_serialNumber = 0;
    bool m_pinned = false;
    QString m_category;
    QDateTime m_published;
    int m_hitCount = 0;
    QDateTime m_lastVisited;
    QDateTime m_lastClosed;
    int m_rating = 0;
    QString m_group;
};

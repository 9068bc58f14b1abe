#pragma once

#include <QString>

// A file position passed between tools, logs, editors and views: the file, a line and column
// (1-based, -1 when unset), the text shown for it and a kind (a message level for diagnostics).
class Bookmark
{
public:
    Bookmark();
    // An empty display name shows the path's file name.
    Bookmark(const QString &path, int line, int column, const QString &displayName, int kind);

    const QString &path() const { return m_path; }
    const QString &displayName() const { return m_displayName; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    int kind() const { return m_kind; }
    bool isNull() const { return m_path.isEmpty(); }

private:
    QString m_path;
    QString m_displayName;
    int m_line = -1;
    int m_column = -1;
    int m_kind = 0;
};

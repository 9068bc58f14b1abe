/*
 * Fills a place from its parts and falls back to the path's last component as title.
 */
#include "navigation/Bookmark.h"

Bookmark::Bookmark() = default;

Bookmark::Bookmark(const QString &path, int line, int column, const QString &displayName, int kind)
    : m_path(path)
    , m_displayName(displayName)
    , m_line(line)
    , m_column(column)
    , m_kind(kind)
{
}

QString Bookmark::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    // Without a slash, lastIndexOf gives -1, so mid(0) returns the whole path.
    return m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
}

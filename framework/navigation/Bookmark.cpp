#include "navigation/Bookmark.h"

Bookmark::Bookmark() = default;

Bookmark::Bookmark(const QString &path, int line, int column, const QString &displayName, int kind)
    : m_path(path)
    , m_displayName(displayName.isEmpty() ? path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) : displayName)
    , m_line(line)
    , m_column(column)
    , m_kind(kind)
{
}

/*
 * Keeps a tree row's cells in step with its stored position and turns that position into a
 * Bookmark. Lines and columns are held from 0 and gain 1 on the way out.
 */
#include "navigation/BookmarkItem.h"

#include "base/Path.h"
#include "navigation/Bookmark.h"

#include <QDateTime>
#include <QFileInfo>

BookmarkItem::BookmarkItem(QTreeWidget *list, QTreeWidgetItem *after, const Path &path, int line, int column,
                           int fill)
    : QTreeWidgetItem(list, after)
    , m_path(path.toString())
    , m_line(line)
    , m_column(column)
    , m_fill(fill)
{
    updateTexts();
}

void BookmarkItem::setLine(int line)
{
    m_line = line;
    updateTexts();
}

void BookmarkItem::setLineText(const QString &text)
{
    m_lineText = text;
    updateTexts();
}

void BookmarkItem::updateTexts()
{
    setText(1, QStringLiteral("%1 : %2").arg(QFileInfo(m_path).fileName()).arg(m_line + 1));
    setText(2, m_lineText);
}

Bookmark BookmarkItem::toBookmark() const
{
    Bookmark bookmark(m_path, m_line + 1, m_column + 1, m_lineText, 0);
    // One clock reading, so the three times are equal.
    const QDateTime now = QDateTime::currentDateTime();
    bookmark.setPublished(now);
    bookmark.setLastVisited(now);
    bookmark.setLastClosed(now);
    return bookmark;
}

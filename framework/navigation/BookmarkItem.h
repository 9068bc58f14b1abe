#pragma once

#include <QString>
#include <QTreeWidgetItem>

class Bookmark;
class Path;
class QTreeWidget;

// One row of the bookmarks window: a file, a line and column (both from 0), the bookmark's
// number (-1 to -9 for the numbered bookmarks 1 to 9, else a positive serial), its flag colour
// and the text of the line when it was marked.
class BookmarkItem : public QTreeWidgetItem
{
public:
    // A row inserted after the given one (at the top for none).
    BookmarkItem(QTreeWidget *list, QTreeWidgetItem *after, const Path &path, int line, int column, int fill);

    const QString &path() const { return m_path; }
    int line() const { return m_line; }
    void setLine(int line);
    int column() const { return m_column; }
    void setColumn(int column) { m_column = column; }
    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    int fill() const { return m_fill; }
    void setFill(int fill) { m_fill = fill; }
    const QString &lineText() const { return m_lineText; }
    void setLineText(const QString &text);

    // The place the row names, lines and columns from 1, the line text as title.
    Bookmark toBookmark() const;

private:
    void updateTexts();

    QString m_path;
    int m_line = -1;
    int m_column = -1;
    int m_number = 0;
    int m_fill = 0;
    QString m_lineText;
};

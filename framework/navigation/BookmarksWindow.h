#pragma once

#include "shell/AtriumDockWindow.h"
#include "shell/LocateInterface.h"

#include <QList>
#include <QPointer>

class Bookmark;
class BookmarkItem;
class CodeEdit;
class Path;
class QTreeWidget;
class QTreeWidgetItem;

// The bookmarks of every file: one row per marked line, the numbered bookmarks 1 to 9 among
// them, stepped through by the bookmark commands and moved along as editors insert and delete
// lines. Going to a row emits locateBookmark; what went wrong is told through message.
class BookmarksWindow : public AtriumDockWindow, public LocateInterface
{
    Q_OBJECT

public:
    BookmarksWindow(const QString &caption, const QString &name, QWidget *parent, const char *objectName);

    QTreeWidget *listView() const { return m_list; }
    QString defaultDockSite(const QString &perspective) const override;
    void locateNext() override;
    void locatePrevious() override;

    // The first row of that number, or null.
    BookmarkItem *findBookmark(int number) const;
    // The rows of that file, by line.
    QList<BookmarkItem *> bookmarksInFile(const Path &file) const;
    QList<BookmarkItem *> items() const;
    BookmarkItem *currentBookmark() const { return m_current; }

    // A new last row; a row of the same file and line goes first. A negative number marks a
    // numbered bookmark, else the row takes the next serial; a fill of 0 takes the default.
    BookmarkItem *addBookmark(const Path &file, int line, int column, int number, int fill);
    void removeBookmark(const Path &file, int line);
    void deleteBookmarkItem(BookmarkItem *item);
    void deleteBookmarkNumber(int number);
    void goToNumberedBookmark(int number);
    // The colour index of "Environment/Bookmark Default Fill".
    static int defaultFill();

public slots:
    void clearBookmark();
    void del();
    void deleteBookmark();
    void goToBookmark();
    void dropBookmark1() { dropBookmark(1); }
    void dropBookmark2() { dropBookmark(2); }
    void dropBookmark3() { dropBookmark(3); }
    void dropBookmark4() { dropBookmark(4); }
    void dropBookmark5() { dropBookmark(5); }
    void dropBookmark6() { dropBookmark(6); }
    void dropBookmark7() { dropBookmark(7); }
    void dropBookmark8() { dropBookmark(8); }
    void dropBookmark9() { dropBookmark(9); }
    void goToBookmark1() { goToNumberedBookmark(-1); }
    void goToBookmark2() { goToNumberedBookmark(-2); }
    void goToBookmark3() { goToNumberedBookmark(-3); }
    void goToBookmark4() { goToNumberedBookmark(-4); }
    void goToBookmark5() { goToNumberedBookmark(-5); }
    void goToBookmark6() { goToNumberedBookmark(-6); }
    void goToBookmark7() { goToNumberedBookmark(-7); }
    void goToBookmark8() { goToNumberedBookmark(-8); }
    void goToBookmark9() { goToNumberedBookmark(-9); }
    void nextBookmark();
    void prevBookmark();
    void firstBookmark();
    void lastBookmark();
    void clearAllBookmarks() { clearAllBookmarks(false); }
    // Without force, asks first; an empty list asks nothing.
    void clearAllBookmarks(bool force);
    void nextBookmarkInDocument();
    void prevBookmarkInDocument();
    void firstBookmarkInDocument();
    void lastBookmarkInDocument();
    void clearAllBookmarksInDocument();
    void goToBookmark(QTreeWidgetItem *row, const QString &text);
    void goToBookmark(QTreeWidgetItem *row);
    // Rows of the file after the line (from 0) move down by the count.
    void linesInserted(const Path &file, int line, int count);
    // Rows on the count lines from the line (from 0) go; the rows after them move up.
    void linesDeleted(const Path &file, int line, int count);
    // The main window's report of an editor's change: the line from 1, a positive count of
    // inserted lines or the negated count of deleted ones.
    void editorLinesChanged(const Path &file, int line, int delta);

signals:
    void locateBookmark(const Bookmark &bookmark);
    void message(const QString &text);

private:
    void dropBookmark(int digit);
    // The active code editor, null when there is none.
    static CodeEdit *activeEditor();
    // The active document's rows by line and its caret line; false (with a message) when none.
    bool rowsInDocument(QList<BookmarkItem *> &rows, int &caretLine);

    QTreeWidget *m_list = nullptr;
    BookmarkItem *m_current = nullptr;
    int m_serial = 0;
};

/*
 * Keeps a flat list of marked lines, steps through it and shifts it as text changes. The tree
 * widget owns the rows, and lookups walk a fresh list of pointers to them. Two positions are
 * tracked: the tree's current item, which deletion and the plain go-to command use, and m_current,
 * the row from which next and previous step through the whole list. Navigation ends in the
 * two-argument goToBookmark, which updates both and then emits locateBookmark. Rows should be
 * deleted through deleteBookmarkItem, or m_current may be left dangling.
 */
#include "navigation/BookmarksWindow.h"

#include "base/Path.h"
#include "editor/CodeEdit.h"
#include "navigation/Bookmark.h"
#include "navigation/BookmarkItem.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/DockWindowTable.h"
#include "shell/ShellSettings.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/PaletteNames.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTextBlock>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The two "No bookmarks" texts go out through message; the two wrap texts travel instead as the
// display name of the bookmark that goToBookmark emits.
const QString kNoBookmarks = QStringLiteral("No bookmarks");
const QString kNoBookmarksInDocument = QStringLiteral("No bookmarks in document");
const QString kWrappedToFirst = QStringLiteral("Search wrapped, now at first bookmark");
const QString kWrappedToLast = QStringLiteral("Search wrapped, now at last bookmark");

// Button ids sit in the low bits and the role flags above them, so an id and a role can be
// combined with "|": 1 | 0x100 gives 0x101.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
constexpr int kDefaultButton = 0x100;
constexpr int kEscapeButton = 0x200;

// Does nothing when the action table or the named action is absent. The window is the receiver, so
// Qt drops the connection when it is destroyed.
void connectCommand(const char *name, BookmarksWindow *window, void (BookmarksWindow::*slot)())
{
    if (Actions *table = Actions::instance())
        if (AtriumAction *command = table->action(QString::fromLatin1(name)))
            QObject::connect(command, &Q3Action::activated, window, slot);
}

} // namespace

BookmarksWindow::BookmarksWindow(const QString &caption, const QString &name, QWidget *parent,
                                 const char *objectName)
    : AtriumDockWindow(caption, QIcon(), name, parent, objectName)
    , m_list(new QTreeWidget(this))
{
    // goToBookmark has three overloads; the empty qOverload picks the one without arguments, which
    // acts on the list's current item.
    connectCommand("BookmarkGoTo", this, qOverload<>(&BookmarksWindow::goToBookmark));
    connectCommand("BookmarkDelete", this, &BookmarksWindow::deleteBookmark);

    m_list->setObjectName(QStringLiteral("bookmarks-list"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QString(), tr("File Location"), tr("Text")});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setToolTip(QString());
    boxLayout()->addWidget(m_list, 100);
    setFocusProxy(m_list);
    // The lambdas drop the column that both signals also carry.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *row) { goToBookmark(row); });
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *row) { goToBookmark(row); });
}

QString BookmarksWindow::defaultDockSite(const QString &perspective) const
{
    // The special site applies only to the perspective that the table entry names; an entry
    // without one always yields its ordinary site. The null test has to come before the
    // comparison.
    const DockWindowPlace place = DockWindowTable::placeOf(name(), QStringLiteral("BookmarksWindow"));
    if (place.perspective && perspective == QLatin1String(place.perspective))
        return QString::fromLatin1(place.specialSite);
    return QString::fromLatin1(place.site);
}

void BookmarksWindow::locateNext()
{
    nextBookmark();
}

void BookmarksWindow::locatePrevious()
{
    prevBookmark();
}

// Returns a separate list of pointers, so callers can delete rows while looping over it without
// disturbing the iteration.
QList<BookmarkItem *> BookmarksWindow::items() const
{
    QList<BookmarkItem *> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<BookmarkItem *>(m_list->topLevelItem(i)))
            rows << row;
    return rows;
}

BookmarkItem *BookmarksWindow::findBookmark(int number) const
{
    for (BookmarkItem *row : items())
        if (row->number() == number)
            return row;
    return nullptr;
}

// Tree order is the order of adding, so the rows are sorted here; the stable sort keeps that order
// for rows sharing a line. The in-document commands rely on first() and last() being the outermost
// lines.
QList<BookmarkItem *> BookmarksWindow::bookmarksInFile(const Path &file) const
{
    QList<BookmarkItem *> rows;
    for (BookmarkItem *row : items())
        if (Path(row->path()) == file)
            rows << row;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BookmarkItem *a, const BookmarkItem *b) { return a->line() < b->line(); });
    return rows;
}

// Falls back to "Green" without a setting, and to index 1 when the colour lookup gives 0 or less.
// The result is thus never 0, the value addBookmark reads as a request for the default.
int BookmarksWindow::defaultFill()
{
    const PropertyValue *value = environmentSetting("Environment/Bookmark Default Fill");
    const int index = paletteColorIndex(value ? value->getValue() : QStringLiteral("Green"));
    return index > 0 ? index : 1;
}

CodeEdit *BookmarksWindow::activeEditor()
{
    IAtriumWindow *window = atriumWindow();
    return window ? qobject_cast<CodeEdit *>(window->activeCodeEditor()) : nullptr;
}

BookmarkItem *BookmarksWindow::addBookmark(const Path &file, int line, int column, int number, int fill)
{
    if (fill == 0)
        fill = defaultFill();
    // Marking a line again replaces its row, which moves to the end of the list and gets a new
    // number. The loop must stop after the deletion only because one match is enough; its list is
    // a copy.
    for (BookmarkItem *row : items())
        if (row->path() == file.toString() && row->line() == line) {
            deleteBookmarkItem(row);
            break;
        }
    // Looked up after the deletion above, since the replaced row may have been the last one.
    QTreeWidgetItem *last = m_list->topLevelItemCount() ? m_list->topLevelItem(m_list->topLevelItemCount() - 1) : nullptr;
    auto *row = new BookmarkItem(m_list, last, file, line, column, fill);
    // Zero and positive arguments are not stored; they only ask for the next serial. The counter
    // is not reset when the list is cleared, so serials are not reused.
    row->setNumber(number < 0 ? number : ++m_serial);
    m_list->setCurrentItem(row);
    m_list->scrollToItem(row);
    const QList<QWidget *> editors = atriumWindow() ? atriumWindow()->editorWindows() : QList<QWidget *>();
    for (QWidget *widget : editors)
        if (auto *editor = qobject_cast<CodeEdit *>(widget); editor && editor->fileName() == file) {
            // Block numbers count from 0, as the row's line does. The text is filled in only when
            // the file is open in an editor and has that line; otherwise it stays empty.
            const QTextBlock block = editor->document()->findBlockByNumber(line);
            if (block.isValid())
                row->setLineText(block.text().simplified());
            break;
        }
    return row;
}

void BookmarksWindow::removeBookmark(const Path &file, int line)
{
    for (BookmarkItem *row : items())
        if (row->path() == file.toString() && row->line() == line) {
            deleteBookmarkItem(row);
            // Highlights the first remaining row without going to it; an emptied list has none.
            if (QTreeWidgetItem *first = m_list->topLevelItem(0)) {
                m_list->scrollToItem(first);
                m_list->setCurrentItem(first);
            }
            return;
        }
}

void BookmarksWindow::deleteBookmarkItem(BookmarkItem *item)
{
    if (!item)
        return;
    // Compared before the delete, while the pointer is still valid. If the row was m_current, the
    // first remaining row takes over, or null when the list is now empty.
    const bool wasCurrent = item == m_current;
    delete item;
    if (wasCurrent)
        m_current = dynamic_cast<BookmarkItem *>(m_list->topLevelItem(0));
}

void BookmarksWindow::deleteBookmarkNumber(int number)
{
    // An unused number gives null, which deleteBookmarkItem ignores.
    deleteBookmarkItem(findBookmark(number));
}

void BookmarksWindow::goToNumberedBookmark(int number)
{
    if (BookmarkItem *row = findBookmark(number))
        goToBookmark(row, QString());
}

void BookmarksWindow::clearBookmark()
{
    if (CodeEdit *editor = activeEditor())
        removeBookmark(editor->fileName(), editor->textCursor().blockNumber());
}

void BookmarksWindow::del()
{
    // Takes the highlighted row, which can differ from m_current: addBookmark highlights its new
    // row but leaves m_current alone.
    deleteBookmarkItem(dynamic_cast<BookmarkItem *>(m_list->currentItem()));
}

void BookmarksWindow::deleteBookmark()
{
    del();
}

void BookmarksWindow::goToBookmark()
{
    goToBookmark(m_list->currentItem());
}

void BookmarksWindow::dropBookmark(int digit)
{
    CodeEdit *editor = activeEditor();
    if (!editor)
        return;
    // Frees the number first, so it stays unique even when its old row is in another file;
    // addBookmark replaces only a row on the same line. Digit 3 is stored as -3, which
    // goToBookmark3 looks up.
    deleteBookmarkNumber(-digit);
    const QTextCursor caret = editor->textCursor();
    addBookmark(editor->fileName(), caret.blockNumber(), caret.positionInBlock(), -digit, defaultFill());
}

void BookmarksWindow::nextBookmark()
{
    QTreeWidgetItem *first = m_list->topLevelItem(0);
    if (!first) {
        emit message(kNoBookmarks);
        return;
    }
    if (!m_current) {
        goToBookmark(first, QString());
        return;
    }
    // Steps in list order across files. With three rows, index 1 leads to 2, and index 2 finds no
    // row at 3 and wraps to the first.
    const int index = m_list->indexOfTopLevelItem(m_current);
    if (QTreeWidgetItem *next = m_list->topLevelItem(index + 1))
        goToBookmark(next, QString());
    else
        goToBookmark(first, kWrappedToFirst);
}

void BookmarksWindow::prevBookmark()
{
    const int count = m_list->topLevelItemCount();
    if (count == 0) {
        emit message(kNoBookmarks);
        return;
    }
    // Both the first row (0) and no row at all (-1) lead to the last one, with the wrap text.
    const int index = m_current ? m_list->indexOfTopLevelItem(m_current) : -1;
    if (index > 0)
        goToBookmark(m_list->topLevelItem(index - 1), QString());
    else
        goToBookmark(m_list->topLevelItem(count - 1), kWrappedToLast);
}

void BookmarksWindow::firstBookmark()
{
    if (QTreeWidgetItem *first = m_list->topLevelItem(0))
        goToBookmark(first, QString());
    else
        emit message(kNoBookmarks);
}

void BookmarksWindow::lastBookmark()
{
    const int count = m_list->topLevelItemCount();
    if (count > 0)
        goToBookmark(m_list->topLevelItem(count - 1), QString());
    else
        emit message(kNoBookmarks);
}

void BookmarksWindow::clearAllBookmarks(bool force)
{
    if (m_list->topLevelItemCount() == 0)
        return;
    if (!force) {
        const QString text = tr("Are you sure you wish to delete all bookmarks from the ") + windowTitle()
                             + tr(" list?");
        // Any answer other than the plain OK id leaves the list untouched.
        if (showMessageBox(AtriumMessageBox::Question, this, QString(), tr("Delete all bookmarks"), text,
                           kOkButton | kDefaultButton, kCancelButton | kEscapeButton)
            != kOkButton)
            return;
    }
    // Each deletion brings the next row to index 0. The loop ends at an empty list or at a row of
    // another type, which clear() then removes.
    while (auto *row = dynamic_cast<BookmarkItem *>(m_list->topLevelItem(0)))
        deleteBookmarkItem(row);
    m_list->clear();
    m_current = nullptr;
}

// Without an active editor this fails silently; only a document without rows sends the message.
// When it returns true, rows is not empty, so callers may use first() and last() unchecked.
bool BookmarksWindow::rowsInDocument(QList<BookmarkItem *> &rows, int &caretLine)
{
    CodeEdit *editor = activeEditor();
    if (!editor)
        return false;
    rows = bookmarksInFile(editor->fileName());
    caretLine = editor->textCursor().blockNumber();
    if (rows.isEmpty()) {
        emit message(kNoBookmarksInDocument);
        return false;
    }
    return true;
}

void BookmarksWindow::nextBookmarkInDocument()
{
    QList<BookmarkItem *> rows;
    int caret = 0;
    if (!rowsInDocument(rows, caret))
        return;
    for (BookmarkItem *row : rows)
        if (row->line() > caret) {
            goToBookmark(row, QString());
            return;
        }
    goToBookmark(rows.first(), kWrappedToFirst);
}

void BookmarksWindow::prevBookmarkInDocument()
{
    QList<BookmarkItem *> rows;
    int caret = 0;
    if (!rowsInDocument(rows, caret))
        return;
    // Walks the sorted rows backwards for the nearest line above the caret: with rows on 4, 9 and
    // 20, a caret on 9 goes to 4, and one on 4 wraps to 20.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if ((*it)->line() < caret) {
            goToBookmark(*it, QString());
            return;
        }
    goToBookmark(rows.last(), kWrappedToLast);
}

void BookmarksWindow::firstBookmarkInDocument()
{
    QList<BookmarkItem *> rows;
    int caret = 0;
    if (rowsInDocument(rows, caret))
        goToBookmark(rows.first(), QString());
}

void BookmarksWindow::lastBookmarkInDocument()
{
    QList<BookmarkItem *> rows;
    int caret = 0;
    if (rowsInDocument(rows, caret))
        goToBookmark(rows.last(), QString());
}

void BookmarksWindow::clearAllBookmarksInDocument()
{
    if (CodeEdit *editor = activeEditor())
        for (BookmarkItem *row : bookmarksInFile(editor->fileName()))
            deleteBookmarkItem(row);
}

void BookmarksWindow::goToBookmark(QTreeWidgetItem *row, const QString &text)
{
    // A null row or one of another type is ignored, so callers can pass the tree's current item
    // unchecked.
    auto *item = dynamic_cast<BookmarkItem *>(row);
    if (!item)
        return;
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    // Set before the signal, so that a directly connected slot calling currentBookmark() already
    // gets this row.
    m_current = item;
    Bookmark bookmark = item->toBookmark();
    // Rows carry no name of their own, so the quotes of the plain title stay empty.
    bookmark.setDisplayName(text.isEmpty() ? QStringLiteral("At ''") : text);
    emit locateBookmark(bookmark);
}

void BookmarksWindow::goToBookmark(QTreeWidgetItem *row)
{
    goToBookmark(row, QString());
}

void BookmarksWindow::linesInserted(const Path &file, int line, int count)
{
    for (BookmarkItem *row : bookmarksInFile(file))
        if (row->line() > line)
            row->setLine(row->line() + count);
}

void BookmarksWindow::linesDeleted(const Path &file, int line, int count)
{
    for (BookmarkItem *row : bookmarksInFile(file)) {
        if (row->line() < line)
            continue;
        if (row->line() >= line + count)
            row->setLine(row->line() - count);
        else
            deleteBookmarkItem(row);
    }
}

void BookmarksWindow::editorLinesChanged(const Path &file, int line, int delta)
{
    // Converts the line from 1-based to the rows' 0-based count. A delta of 0 takes the first
    // branch with a count of 0, which neither moves nor deletes a row.
    if (delta <= 0)
        linesDeleted(file, line - 1, -delta);
    else
        linesInserted(file, line - 1, delta);
}

/*
 * Walks the match rows of a results log and swaps matched text for the replacement field's text in
 * an editor. Replacing one match and replacing all of them both end in replaceMatch. The mark it
 * keeps in a row's bookmark stops a second replacement of the same match.
 */
#include "navigation/ReferencesWindow.h"

#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "widgets/AtriumListView.h"
#include "widgets/Edit.h"
#include "widgets/IAtriumWindow.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLineEdit>

namespace {

constexpr std::intptr_t notReplaced = 0;
constexpr std::intptr_t replaced = 1;

// Goes depth first through the siblings and their children. A row without a parent is a file
// group: it is not collected, but its children are.
void collectMatchRows(Q3ListViewItem *row, QList<BuildLogItem *> &rows)
{
    for (; row; row = row->nextSibling()) {
        if (row->parent())
            if (auto *match = dynamic_cast<BuildLogItem *>(row))
                rows.append(match);
        collectMatchRows(row->firstChild(), rows);
    }
}

} // namespace

ReferencesWindow::ReferencesWindow(QWidget *parent)
    : AtriumDockWindow(tr("References"), QIcon(), QStringLiteral("ReferencesWindow"), parent, "references-window")
    , m_results(new BuildLog(this, "references-results"))
    , m_replacement(new QLineEdit(this))
{
    boxLayout()->addWidget(m_replacement);
    boxLayout()->addWidget(m_results);
}

QString ReferencesWindow::defaultDockSite(const QString &) const
{
    return QStringLiteral("DockBottom");
}

void ReferencesWindow::locateNext()
{
    m_results->locateNext();
}

void ReferencesWindow::locatePrevious()
{
    m_results->locatePrevious();
}

void ReferencesWindow::findNextClicked()
{
    locateNext();
}

void ReferencesWindow::findPrevClicked()
{
    locatePrevious();
}

void ReferencesWindow::replaceMatch(BuildLogItem *row)
{
    if (!row)
        return;
    // This is a copy, so the mark set below reaches the row only through setBookmark.
    Bookmark bookmark = row->bookmark();
    if (bookmark.userData() != notReplaced)
        return;
    IAtriumWindow *window = atriumWindow();
    Edit *editor = window ? window->locateTextEditor(bookmark.path(), bookmark.line(), bookmark.column()) : nullptr;
    if (!editor)
        return;
    const int line = bookmark.line() - 1;
    const int column = bookmark.column() - 1;
    editor->setSelection(line, column, line, column + bookmark.length());
    // A match the editor refused (a read-only file) stays open for another try.
    if (!editor->replaceSelection(m_replacement->text()))
        return;
    bookmark.setUserData(replaced);
    row->setBookmark(bookmark);
}

void ReferencesWindow::replaceClicked()
{
    // With no current row, or one that is not a match, the cast gives null and only the move to
    // the next match happens.
    replaceMatch(dynamic_cast<BuildLogItem *>(m_results->listView()->currentItem()));
    m_results->locateNext();
}

void ReferencesWindow::replaceAllClicked()
{
    QList<BuildLogItem *> rows;
    collectMatchRows(m_results->listView()->firstChild(), rows);
    for (BuildLogItem *row : rows)
        replaceMatch(row);
}

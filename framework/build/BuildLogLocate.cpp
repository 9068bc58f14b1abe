// The log's operations on what it already holds: walking its results, locating rows, copying
// them and its context menu.
#include "build/BuildLog.h"

#include "base/Path.h"
#include "build/BuildLogItem.h"
#include "build/FileLineTracker.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/qt3/Q3Action.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QStyle>

namespace {

// 0 walks the results by level, from the most severe down; anything else walks them in order.
int diagnosticCycleMode()
{
    // The setting is looked up again on each call, so a change applies from the next step of a
    // walk. With no settings object or no such value the walk goes by level.
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QStringLiteral("Text Editor/Diagnostic Cycle Mode")))
            return value->intValue();
    return 0;
}

// Adds a row, then its children, then its next sibling, indented by two spaces per depth, so a row
// at depth 2 gets four. Recursion goes only as deep as the rows nest, since the loop takes the
// siblings.
void appendRowLines(Q3ListViewItem *row, int depth, QStringList &lines)
{
    for (; row; row = row->nextSibling()) {
        lines.append(QString(depth * 2, QLatin1Char(' ')) + row->text(0));
        appendRowLines(row->firstChild(), depth + 1, lines);
    }
}

} // namespace

// Makes a result current, selects its row and announces its bookmark. The index is stored even
// when it is out of range: the -1 of a finished walk makes the next locateNext start over at
// result 0.
void BuildLog::locate(int index)
{
    m_locateIndex = index;
    if (index < 0 || index >= m_results.size())
        return;
    const Entry &entry = m_results.at(index);
    if (entry.row) {
        m_list->setCurrentItem(entry.row);
        m_list->setSelected(entry.row, true);
        m_list->ensureItemVisible(entry.row);
    }
    // A copy is changed here, so the stored result keeps its recorded line and the tracker can map
    // from that line again next time.
    Bookmark bookmark = entry.bookmark;
    const int line = bookmark.line() > 0 ? m_tracker->currentLine(Path(bookmark.path()), bookmark.line()) : 0;
    if (line > 0) {
        bookmark.setLine(line);
    } else {
        // The line is gone or was never known: the file opens without a position.
        bookmark.setLine(0);
        bookmark.setColumn(-1);
        bookmark.setLength(-1);
    }
    emit locateBookmark(bookmark);
}

// Searches the given level from index to the end, then each lower level from the first result,
// until one matches. With kinds 5, 3, 5 a walk by locateNext visits results 0, 2 and then 1.
// Results with an empty display name are passed over, and -1 comes back only after level 0 has
// been searched too.
int BuildLog::findNextOfLevel(int level, int index) const
{
    for (;;) {
        for (int i = qMax(index, 0); i < m_results.size(); ++i) {
            const Bookmark &bookmark = m_results.at(i).bookmark;
            if (bookmark.kind() == level && !bookmark.displayName().isEmpty())
                return i;
        }
        if (level <= 0)
            return -1;
        --level;
        index = 0;
    }
}

// Mirrors findNextOfLevel: it searches backwards, and each lower level starts at the last result.
// A negative index is allowed and leads straight to the next level down. With kinds 5, 3, 5 and
// level 5, index 1 gives result 0, while index -1 gives result 1, found at level 3.
int BuildLog::findPreviousOfLevel(int level, int index) const
{
    for (;;) {
        if (index < m_results.size()) {
            for (int i = index; i >= 0; --i) {
                const Bookmark &bookmark = m_results.at(i).bookmark;
                if (bookmark.kind() == level && !bookmark.displayName().isEmpty())
                    return i;
            }
        }
        if (level <= 0)
            return -1;
        --level;
        index = int(m_results.size()) - 1;
    }
}

void BuildLog::reportNothingLocated(bool forward)
{
    if (m_mainBuildLog) {
        emit note(forward ? tr("No more errors") : tr("No previous errors"));
        hideEditorTip();
    } else
        emit note(forward ? tr("No more tags") : tr("No previous tags"));
    // With no row selected, locatePrevious takes its position from the end of the results instead
    // of from the old row.
    if (Q3ListViewItem *selected = m_list->selectedItem())
        m_list->setSelected(selected, false);
}

void BuildLog::locateNext()
{
    const int n = m_locateIndex + 1;
    if (m_results.isEmpty()) {
        locate(n);
        return;
    }
    int index;
    if (diagnosticCycleMode() == 0) {
        // Without a valid current result the search begins at level 5; otherwise it stays at the
        // level of the current result until that is used up.
        const int level = m_locateIndex < 0 || m_locateIndex >= m_results.size()
                              ? 5
                              : m_results.at(m_locateIndex).bookmark.kind();
        index = findNextOfLevel(level, n);
    } else {
        index = n >= m_results.size() ? -1 : n;
    }
    locate(index);
    if (index < 0)
        reportNothingLocated(true);
}

void BuildLog::locatePrevious()
{
    const int count = int(m_results.size());
    int s = count - 1;
    // The position comes from the selected row, while the level used below comes from
    // m_locateIndex, so the two can refer to different results.
    if (auto *selected = dynamic_cast<BuildLogItem *>(m_list->selectedItem()))
        s = selected->index();
    int index;
    if (m_results.isEmpty()) {
        index = s;
    } else if (diagnosticCycleMode() == 0) {
        if (m_locateIndex < 0 || m_locateIndex >= count)
            index = findPreviousOfLevel(5, s + 1);
        else
            index = findPreviousOfLevel(m_results.at(m_locateIndex).bookmark.kind(), s - 1);
    } else {
        index = s < 0 ? count - 1 : s - 1;
    }
    locate(index);
    if (index < 0)
        reportNothingLocated(false);
}

void BuildLog::activateRow(BuildLogItem *row)
{
    if (!row || row->bookmark().path().isEmpty())
        return;
    // Makes the activated row the current result, so locateNext goes on from there. A row that
    // belongs to no result leaves the index as it was.
    for (int i = 0; i < m_results.size(); ++i) {
        if (m_results.at(i).row == row) {
            m_locateIndex = i;
            break;
        }
    }
    Bookmark bookmark = row->bookmark();
    if (bookmark.line() > 0)
        bookmark.setLine(m_tracker->currentLine(Path(bookmark.path()), bookmark.line()));
    emit locateBookmark(bookmark);
}

void BuildLog::taskDoubleClicked(Q3ListViewItem *item)
{
    if (auto *row = dynamic_cast<BuildLogItem *>(item))
        activateRow(row);
}

void BuildLog::taskMouseButtonPressed(int button, Q3ListViewItem *item, const QPoint &globalPos, int column)
{
    if (button != int(Qt::LeftButton) || column != 0)
        return;
    auto *row = dynamic_cast<BuildLogItem *>(item);
    if (!row || row->parent() || row->childCount() == 0)
        return;
    // Only a press on the opener strip at the left edge toggles the row.
    if (mapFromGlobal(globalPos).x() > 29)
        return;
    m_list->setOpen(row, !row->isOpen());
}

void BuildLog::copy()
{
    if (Q3ListViewItem *selected = m_list->selectedItem())
        QApplication::clipboard()->setText(selected->text(0));
}

void BuildLog::copyAll()
{
    QStringList lines;
    // The walk does not ask whether a row is open, so the children of closed rows are copied as
    // well.
    appendRowLines(m_list->firstChild(), 0, lines);
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void BuildLog::taskContextMenuRequested(Q3ListViewItem *item, const QPoint &globalPos, int)
{
    AtriumPopupMenu menu(this);
    // Ids of entries that may be left out start at -1. A negative choice returns before the
    // comparisons below, so it cannot be mistaken for one of them.
    int copyLine = -1;
    if (item) {
        copyLine = menu.insertItem(tr("&Copy Line"));
        menu.findActionForId(copyLine)->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    }
    const int copyEverything = menu.insertItem(tr("Copy &All"));
    const int clearLog = menu.insertItem(tr("Clea&r"));
    IAtriumWindow *window = atriumWindow();
    // Clear is disabled only when there is a window and its ideState is 1; without a window it
    // stays enabled.
    menu.findActionForId(clearLog)->setEnabled(!(window && window->ideState() == 1));
    int locateRow = -1;
    auto *row = dynamic_cast<BuildLogItem *>(item);
    if (row && !row->bookmark().path().isEmpty()) {
        const Bookmark &bookmark = row->bookmark();
        QString text = tr("&Locate ") + QLatin1Char('"') + Path(bookmark.path()).fileName() + QLatin1Char('"');
        if (bookmark.line() >= 1)
            text += tr(", line ") + QString::number(bookmark.line());
        menu.insertSeparator();
        locateRow = menu.insertItem(text);
    }
    if (m_mainBuildLog) {
        const QList<Q3Action *> toggles = transcriptActions();
        if (!toggles.isEmpty()) {
            menu.insertSeparator();
            for (Q3Action *toggle : toggles)
                toggle->addTo(&menu);
        }
    }
    const int chosen = execMenu(&menu, globalPos);
    if (chosen < 0)
        return;
    if (chosen == copyLine)
        copy();
    else if (chosen == copyEverything)
        copyAll();
    else if (chosen == clearLog)
        clear();
    else if (chosen == locateRow)
        activateRow(row);
}

int BuildLog::execMenu(AtriumPopupMenu *menu, const QPoint &globalPos)
{
    return execPopupMenu(menu, globalPos);
}

// Where every jump to a place ends: build-log messages, find and reference results, bookmarks,
// history, the debugger and the navigation waypoints. The waypoints window lives above the
// shell, so it is found by its row name and reached by slot names.
#include "shell/AtriumWindow.h"

#include "editor/CodeEdit.h"
#include "editor/InvokeSlotByName.h"
#include "navigation/Bookmark.h"
#include "navigation/HistoryManager.h"
#include "shell/AtriumDockWindow.h"
#include "shell/BinaryObjectFile.h"
#include "widgets/AtriumStatusBar.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPixmap>
#include <QTextBlock>
#include <QUrl>

namespace {

bool isDiagnostic(int kind)
{
    return kind >= 2 && kind <= 5;
}

// The bookmark forms that leave the text editor for the link router.
bool routesAsLink(const QString &path, int line)
{
    const QUrl url(path);
    if (!url.scheme().isEmpty() && !url.isLocalFile())
        return true;
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
    if (suffix.compare(QLatin1String("qoProject"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("duv"), Qt::CaseInsensitive) == 0)
        return true;
    // A page without a line is shown, with one its source is edited.
    return !path.isEmpty() && line < 1
           && (path.endsWith(QLatin1String(".htm")) || path.endsWith(QLatin1String(".html")));
}

} // namespace

Edit *AtriumWindow::locateTextEditor(const QString &path, int line, int column)
{
    return locateTextEditor(Path(path), column, line);
}

CodeEdit *AtriumWindow::openForLocating(const Path &path)
{
    // Opening reports a file that cannot be read.
    openTextFile(path, 0, QString(), QPixmap(), nullptr);
    auto *editor = qobject_cast<CodeEdit *>(findEditor(path));
    if (!editor || editor->isClosed())
        return nullptr;
    // An editor open behind another tab must come to the front to show the place.
    showWindow(editor, true);
    return editor;
}

CodeEdit *AtriumWindow::locateTextEditor(const Path &path, int column, int line)
{
    CodeEdit *editor = openForLocating(path);
    if (!editor)
        return nullptr;
    if (line > 0) {
        // One step for the editor: the line, then the column on it.
        editor->beginCommand();
        editor->gotoLine(line, -1);
        if (column > 0) {
            QTextCursor caret = editor->textCursor();
            const QTextBlock block = caret.block();
            caret.setPosition(block.position() + qMin(column - 1, block.length() - 1));
            editor->setTextCursor(caret);
        }
        editor->endCommand();
    }
    return editor;
}

void AtriumWindow::locateBookmark(const Bookmark &bookmark)
{
    const QString &path = bookmark.path();
    if (routesAsLink(path, bookmark.line())) {
        linkClicked(path);
        return;
    }
    if (!path.isEmpty() && !isBinaryObjectFile(path) && QFileInfo(path).isFile()) {
        if (CodeEdit *editor = locateTextEditor(Path(path), bookmark.column(), bookmark.line())) {
            editor->putCursorOn(bookmark.column() - 1, bookmark.length());
            if (isDiagnostic(bookmark.kind()))
                editor->showDiagnosticPopup(bookmark);
        }
        return;
    }
    showBookmarkText(bookmark);
}

void AtriumWindow::showBookmarkText(const Bookmark &bookmark)
{
    const QString text = bookmark.displayName();
    const int kind = bookmark.kind();
    if (!m_statusBar || kind < 1 || kind > 5) {
        showStatusMessage(text);
        return;
    }
    if (kind == 1)
        m_statusBar->find(text);
    else if (kind == 2)
        m_statusBar->note(text);
    else if (kind == 3)
        m_statusBar->warning(text);
    else
        m_statusBar->error(text);
}

void AtriumWindow::linkClicked(const Bookmark &bookmark)
{
    locateBookmark(bookmark);
}

void AtriumWindow::goToBookmark(const Bookmark &bookmark)
{
    goToBookmark(bookmark, QString());
}

void AtriumWindow::goToBookmark(const Bookmark &bookmark, bool)
{
    goToBookmark(bookmark, QString());
}

void AtriumWindow::goToBookmark(const Bookmark &bookmark, const QString &text)
{
    CodeEdit *editor = openForLocating(Path(bookmark.path()));
    if (!editor)
        return;
    // The editor counts the text's column from 0, the bookmark from 1.
    editor->gotoLine(bookmark.line(), bookmark.column() > 0 ? bookmark.column() - 1 : -1, text);
    editor->showDiagnosticPopup(bookmark);
}

void AtriumWindow::goToBookmarkWithSnapback(const Bookmark &bookmark)
{
    waypointSnapPoint();
    goToBookmark(bookmark, true);
    updateBrowserNavigationActions();
}

void AtriumWindow::goToBookmarkWithSnapback(const Bookmark &bookmark, const QString &text)
{
    waypointSnapPoint();
    goToBookmark(bookmark, text);
    updateBrowserNavigationActions();
}

QWidget *AtriumWindow::waypointNavigator()
{
    if (!m_waypointsWindow)
        m_waypointsWindow = dockWindowNamed(QStringLiteral("WaypointsWindow"));
    // A stand-in window has none of the slots.
    if (!m_waypointsWindow || !declaresMethod(m_waypointsWindow, "previousWaypoint()"))
        return nullptr;
    return m_waypointsWindow;
}

void AtriumWindow::waypointSnapPoint()
{
    auto *editor = qobject_cast<CodeEdit *>(activeCodeEdit(true));
    QWidget *waypoints = waypointNavigator();
    if (!editor || !waypoints)
        return;
    QMetaObject::invokeMethod(waypoints, "snapPoint", Qt::DirectConnection,
                              Q_ARG(Bookmark, editor->currentPositionBookmark()));
}

void AtriumWindow::waypointBack()
{
    goToWaypoint("previousWaypoint", QStringLiteral("No previous waypoints"));
}

void AtriumWindow::waypointForward()
{
    goToWaypoint("nextWaypoint", QStringLiteral("No more waypoints"));
}

void AtriumWindow::goToWaypoint(const char *query, const QString &noneText)
{
    QWidget *waypoints = waypointNavigator();
    Bookmark target;
    if (waypoints)
        QMetaObject::invokeMethod(waypoints, query, Qt::DirectConnection, Q_RETURN_ARG(Bookmark, target));
    if (target.path().isEmpty()) {
        showMessage(noneText);
        return;
    }
    // Arriving at the waypoint must not record a new one.
    HistoryManager *store = historyStore(WaypointStore);
    if (store)
        store->setRecording(false);
    locateBookmark(target);
    QMetaObject::invokeMethod(waypoints, "setCurrentWaypoint", Qt::DirectConnection, Q_ARG(Bookmark, target));
    if (store)
        store->setRecording(true);
}

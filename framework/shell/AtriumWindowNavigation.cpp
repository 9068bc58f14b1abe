// The main window's side of the waypoints, bookmarks and clipboard-ring windows. Those windows
// live above the shell, so they are found by their row names and reached by slot names.
#include "shell/AtriumWindow.h"

#include "editor/CodeEdit.h"
#include "editor/InvokeSlotByName.h"
#include "navigation/Bookmark.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumDockWindow.h"

#include <QMetaObject>

namespace {

// The bookmark commands and the bookmarks window's slots they run.
constexpr const char *kBookmarkCommands[][2] = {
    {"BookmarkNext", "nextBookmark()"},
    {"BookmarkPrev", "prevBookmark()"},
    {"BookmarkFirst", "firstBookmark()"},
    {"BookmarkLast", "lastBookmark()"},
    {"BookmarkClearAll", "clearAllBookmarks()"},
    {"BookmarkNextInDocument", "nextBookmarkInDocument()"},
    {"BookmarkPrevInDocument", "prevBookmarkInDocument()"},
    {"BookmarkFirstInDocument", "firstBookmarkInDocument()"},
    {"BookmarkLastInDocument", "lastBookmarkInDocument()"},
    {"BookmarkClearAllInDocument", "clearAllBookmarksInDocument()"},
    {"BookmarkClear", "clearBookmark()"},
    {"BookmarkSet1", "dropBookmark1()"},
    {"BookmarkSet2", "dropBookmark2()"},
    {"BookmarkSet3", "dropBookmark3()"},
    {"BookmarkSet4", "dropBookmark4()"},
    {"BookmarkSet5", "dropBookmark5()"},
    {"BookmarkSet6", "dropBookmark6()"},
    {"BookmarkSet7", "dropBookmark7()"},
    {"BookmarkSet8", "dropBookmark8()"},
    {"BookmarkSet9", "dropBookmark9()"},
    {"BookmarkGoTo1", "goToBookmark1()"},
    {"BookmarkGoTo2", "goToBookmark2()"},
    {"BookmarkGoTo3", "goToBookmark3()"},
    {"BookmarkGoTo4", "goToBookmark4()"},
    {"BookmarkGoTo5", "goToBookmark5()"},
    {"BookmarkGoTo6", "goToBookmark6()"},
    {"BookmarkGoTo7", "goToBookmark7()"},
    {"BookmarkGoTo8", "goToBookmark8()"},
    {"BookmarkGoTo9", "goToBookmark9()"},
};

// Runs a slot of the window, given by its text, whenever the named command is activated. A missing
// table, command or window makes no connection, so callers can pass what they found.
void connectCommandToSlot(Actions *table, const char *name, QWidget *window, const char *slot)
{
    AtriumAction *command = table ? table->action(QString::fromLatin1(name)) : nullptr;
    if (!command || !window)
        return;
    // "nextBookmark()" becomes "1nextBookmark()", the form that Qt's SLOT() macro produces.
    const QString text = QLatin1Char('1') + QString::fromLatin1(slot);
    // The window is also the connection's context, so the connection ends with it and the captured
    // pointer is not used after its destruction.
    QObject::connect(command, &Q3Action::activated, window, [window, text] { invokeSlotByName(window, text); });
}

} // namespace

void AtriumWindow::connectNavigationWindows()
{
    Actions *table = Actions::instance();
    // A stand-in window has none of the signals and slots below.
    auto real = [this](const char *name) -> QWidget * {
        QWidget *window = dockWindowNamed(QString::fromLatin1(name));
        // The class is tested by its name, which needs no header for it. Both a missing window and
        // a placeholder come back as null, and their block below is skipped.
        return window && !window->inherits("PlaceholderDockWindow") ? window : nullptr;
    };
    if (QWidget *ring = real("ClipboardRingWindow")) {
        // These connections are matched by text at run time: renaming a signal or slot on either
        // side still compiles but breaks the link. The unique flag keeps a repeated call from
        // pasting the text twice.
        connect(ring, SIGNAL(pasteText(QString)), this, SLOT(pasteText(QString)), Qt::UniqueConnection);
        connectCommandToSlot(table, "EditClearClipboardRing", ring, "clearRing()");
    }
    if (QWidget *bookmarks = real("BookmarksWindow")) {
        // Line changes go out to the bookmarks window so it can follow edits; places to open and
        // messages come back from it.
        connect(this, SIGNAL(fileLinesChanged(Path,int,int)), bookmarks, SLOT(editorLinesChanged(Path,int,int)),
                Qt::UniqueConnection);
        connect(bookmarks, SIGNAL(locateBookmark(Bookmark)), this, SLOT(locateBookmark(Bookmark)),
                Qt::UniqueConnection);
        connect(bookmarks, SIGNAL(message(QString)), this, SLOT(showMessage(QString)), Qt::UniqueConnection);
        // A command missing from the table is skipped and the remaining rows are still connected.
        for (const auto &row : kBookmarkCommands)
            connectCommandToSlot(table, row[0], bookmarks, row[1]);
    }
}

void AtriumWindow::noteWaypoint(QWidget *editor)
{
    // The cast also turns away a null widget and editors of other kinds, which leave no waypoint.
    auto *code = qobject_cast<CodeEdit *>(editor);
    if (!code)
        return;
    // The found window is kept in the member that waypointNavigator() uses too. A failed lookup is
    // not remembered, so the next call tries again.
    if (!m_waypointsWindow)
        m_waypointsWindow = dockWindowNamed(QStringLiteral("WaypointsWindow"));
    if (!m_waypointsWindow)
        return;
    const Bookmark position = code->currentPositionBookmark();
    // Windows without the slot (a placeholder) take nothing.
    if (declaresMethod(m_waypointsWindow, "noteFocusPosition(Bookmark)"))
        QMetaObject::invokeMethod(m_waypointsWindow, "noteFocusPosition", Qt::DirectConnection,
                                  Q_ARG(Bookmark, position));
}

void AtriumWindow::pasteText(const QString &text)
{
    auto *editor = qobject_cast<CodeEdit *>(activeCodeEdit(true));
    // The read-only state has to be tested here, because it stops the user's typing but not text
    // inserted by code.
    if (!editor || editor->isReadOnly())
        return;
    QString pasted = text;
    // Pairs must be replaced before single returns. "a\r\nb" then becomes "a\nb"; in the other
    // order it would become "a\n\nb", with an extra empty line.
    pasted.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    pasted.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    editor->insertPlainText(pasted);
}

// The main window's output panes: the build and target logs it takes from the start-up, the
// pages tools show, the build log's commands and hooks, and the external editor.
#include "base/Path.h"
#include "build/AtriumBuilder.h"
#include "build/AtriumBuilderPool.h"
#include "build/BuildLog.h"
#include "navigation/Bookmark.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "shell/Actions.h"
#include "shell/AtriumDockWindow.h"
#include "shell/AtriumStringProvider.h"
#include "shell/AtriumWindow.h"
#include "shell/DockWindowTable.h"
#include "shell/DropdownAction.h"
#include "shell/FluentRibbon.h"
#include "shell/GUIBuilder.h"
#include "shell/OutputWindow.h"
#include "shell/StringProvider.h"
#include "shell/WorkspaceLayout.h"
#include "shell/tests/MainWindowFixture.h"
#include "shell/tests/ShellTestSupport.h"
#include "widgets/AtriumComboBoxQt4.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/qt3/Q3Action.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDevice>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// A build log whose context menu is recorded instead of shown.
class MenuLog : public BuildLog
{
public:
    using BuildLog::BuildLog;
    QStringList entries;

protected:
    // A shown menu would wait in its own event loop for a choice and block the test, so the
    // entries are noted, a separator as "--", and the call returns at once.
    int execMenu(AtriumPopupMenu *menu, const QPoint &) override
    {
        entries.clear();
        for (QAction *action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("--") : action->objectName());
        return -1;
    }
};

// A window with a code editor of its own to answer for.
class EditorWindow : public AtriumWindow
{
public:
    QWidget editor;
    QWidget *activeCodeEdit(bool useContext) override { return useContext ? &editor : nullptr; }
};

QStringList comboItems(const AtriumComboBoxQt4 *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList names(const QList<QAction *> &actions)
{
    QStringList list;
    for (const QAction *action : actions)
        list << action->objectName();
    return list;
}

class MainWindowPanesTest : public MainWindowFixture<AtriumWindow>
{
protected:
    // The window as the start-up brings it up: frame, logs, builders, dock windows, actions.
    AtriumWindow &start(std::unique_ptr<AtriumWindow> made = nullptr)
    {
        // Takes the window over when one is given. The order below is needed: the logs are adopted
        // before the builders are made, since these write into window->buildLog().
        window = made ? std::move(made) : std::make_unique<AtriumWindow>();
        window->constructWindow();
        auto log = std::make_unique<MenuLog>(nullptr, "#Build_Log");
        // The plain pointers are taken before the logs move into the window, which owns them from
        // then on; they dangle once the window is reset.
        buildLog = log.get();
        auto target = std::make_unique<BuildLog>(nullptr, "#Target_Log");
        targetLog = target.get();
        window->adoptOutputLogs(std::move(log), std::move(target));
        window->createBuilders(window->buildLog());
        bringUp({}, QStringLiteral("Standard"));
        window->restoreLayout();
        return *window;
    }

    OutputWindow *output() const { return docks.output(); }

    MenuLog *buildLog = nullptr;
    BuildLog *targetLog = nullptr;
};

} // namespace

TEST_F(MainWindowPanesTest, TranscriptAndTargetAreThePanesAfterStart)
{
    AtriumWindow &main = start();
    OutputWindow *out = output();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(main.outputWindow(), out);
    // Panes are looked up under their names with the ampersand, while the combo box lists them
    // without it.
    EXPECT_EQ(out->pane(QStringLiteral("&Transcript")), buildLog);
    EXPECT_EQ(out->pane(QStringLiteral("&Target")), targetLog);
    EXPECT_EQ(comboItems(out->logComboBox()), (QStringList{QStringLiteral("Transcript"), QStringLiteral("Target")}));
    EXPECT_TRUE(out->isCurrentPane(QStringLiteral("&Transcript")));
    EXPECT_EQ(out->currentPane(), buildLog);
    // Only the transcript reports "errors"; the tools reach it as the main build log.
    EXPECT_TRUE(buildLog->isMainBuildLog());
    EXPECT_FALSE(targetLog->isMainBuildLog());
    EXPECT_EQ(main.mainBuildLog(), buildLog);
    EXPECT_EQ(main.builderPool()->idler()->buildLog(), buildLog);

    // The transcript offers its three toggles, in the pane's order; the target pane none.
    EXPECT_EQ(names(out->optionsMenu()->actions()),
              (QStringList{QStringLiteral("BuildShowCommandLinesOn"), QStringLiteral("BuildShowRawErrorOutput"),
                           QStringLiteral("BuildShowBuildInformation")}));
    EXPECT_TRUE(out->optionsDropdown()->isVisible());
    out->raiseLog(QStringLiteral("&Target"));
    EXPECT_TRUE(out->optionsMenu()->actions().isEmpty());
    EXPECT_FALSE(out->optionsDropdown()->isVisible());
}

TEST_F(MainWindowPanesTest, WindowWithoutOutputWindowKeepsItsLogs)
{
    window = std::make_unique<AtriumWindow>();
    window->constructWindow();
    // A QPointer owns nothing and turns null when the log is deleted, so it can watch the object
    // whose ownership goes to the window in the next statement.
    QPointer<BuildLog> log = new BuildLog(nullptr, "#Build_Log");
    window->adoptOutputLogs(std::unique_ptr<BuildLog>(log.data()), nullptr);
    window->createActions();
    EXPECT_EQ(window->outputWindow(), nullptr);
    EXPECT_EQ(window->mainBuildLog(), log.data());
    EXPECT_EQ(window->targetLog(), nullptr);
    // With no output window to use, both calls have to leave the log as it is: a hidden child of
    // the window.
    window->showTranscript();
    window->showOutputPage(QStringLiteral("Tool"), log);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->parent(), window.get());
    EXPECT_TRUE(log->isHidden());
    // The window owns it: it goes with the window.
    window.reset();
    EXPECT_TRUE(log.isNull());
}

TEST_F(MainWindowPanesTest, PaneSignalsReachTheWindowAndBack)
{
    AtriumWindow &main = start();
    const QString file = folder.filePath(QStringLiteral("main.c"));
    buildLog->addResult(Bookmark(file, 10, 1, QStringLiteral("main.c:10: error: 'x' undeclared"), 4), 0);
    targetLog->addResult(Bookmark(file, 20, 1, QStringLiteral("target note"), 2), 0);
    // Three lines inserted above both: both logs follow the edit.
    emit main.fileLinesChanged(Path(file), 5, 3);
    QString text;
    EXPECT_TRUE(buildLog->messagesAtLine(Path(file), 13, text));
    // The old line must answer nothing any more, which shows the result was moved and not added a
    // second time.
    EXPECT_FALSE(buildLog->messagesAtLine(Path(file), 10, text));
    EXPECT_TRUE(targetLog->messagesAtLine(Path(file), 23, text));

    // Status reports of a pane go to the status bar.
    AtriumStatusBar *bar = main.atriumStatusBar();
    struct Case {
        // A lambda without captures converts to a plain function pointer, which lets the table
        // hold one sender per signal.
        void (*send)(BuildLog *, const QString &);
        const char *text;
        // Negative where the stored kind is not compared.
        int kind;
    } cases[] = {
        {[](BuildLog *log, const QString &text) { emit log->error(text); }, "link failed", AtriumStatusBar::Error},
        {[](BuildLog *log, const QString &text) { emit log->warning(text); }, "stack is small", AtriumStatusBar::Warning},
        // A note shows without taking the band.
        {[](BuildLog *log, const QString &text) { emit log->note(text); }, "No more errors", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        c.send(targetLog, QString::fromLatin1(c.text));
        EXPECT_EQ(bar->currentMessage(), QString::fromLatin1(c.text));
        if (c.kind >= 0) {
            EXPECT_EQ(bar->storedKind(), c.kind);
        }
    }
    emit buildLog->message(QStringLiteral("Build complete"));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("Build complete"));
}

TEST_F(MainWindowPanesTest, ShowLogCommandRaisesTheTranscript)
{
    AtriumWindow &main = start();
    OutputWindow *out = output();
    // Sets up both things the command has to undo: another pane in front and the window hidden.
    out->raiseLog(QStringLiteral("&Target"));
    main.hideWindow(out);
    EXPECT_FALSE(out->isVisible());
    Q3Action *show = Actions::findAction(QStringLiteral("BuildShowLog"));
    ASSERT_NE(show, nullptr);
    emit show->activated();
    EXPECT_TRUE(out->isCurrentPane(QStringLiteral("&Transcript")));
    EXPECT_TRUE(out->isVisible());
}

TEST_F(MainWindowPanesTest, CancelCommandReachesEveryBuilder)
{
    AtriumWindow &main = start();
    AtriumBuilderPool *pool = main.builderPool();
    ASSERT_NE(pool, nullptr);
    // Without this the checks after the cancel could pass on builders that had been terminated
    // from the start.
    EXPECT_FALSE(pool->builder(0)->isTerminated());
    Q3Action *cancel = Actions::findAction(QStringLiteral("BuildCancelBuild"));
    ASSERT_NE(cancel, nullptr);
    emit cancel->activated();
    for (int i : {0, 63, AtriumBuilderPool::size - 1})
        EXPECT_TRUE(pool->builder(i)->isTerminated()) << i;
}

TEST_F(MainWindowPanesTest, MainLogMenuOffersTheBuildOutputToggles)
{
    start();
    // The context menu lists build information before raw error output, the other way round from
    // the output window's options menu.
    const QStringList toggles{QStringLiteral("BuildShowCommandLinesOn"), QStringLiteral("BuildShowBuildInformation"),
                              QStringLiteral("BuildShowRawErrorOutput")};
    buildLog->taskContextMenuRequested(nullptr, QPoint(), 0);
    // Only the last four entries are compared, as the log may put its own in front; the count is
    // checked first because mid() would otherwise start at a negative position.
    ASSERT_GE(buildLog->entries.size(), 4);
    EXPECT_EQ(buildLog->entries.mid(buildLog->entries.size() - 4), QStringList{QStringLiteral("--")} + toggles);
    // Gone with the window: a later log offers nothing that was deleted.
    window.reset();
    EXPECT_TRUE(BuildLog::transcriptActions().isEmpty());
}

TEST_F(MainWindowPanesTest, ToolPagesAreShownOnceAndStayTheirOwners)
{
    AtriumWindow &main = start();
    OutputWindow *out = output();
    main.hideWindow(out);
    // The pages belong to the test; the output window only borrows them.
    auto page = std::make_unique<BuildLog>();
    auto other = std::make_unique<QWidget>();
    // The second round starts with the transcript in front and the window hidden, and must raise
    // the same page without a further combo box entry.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        main.showOutputPage(QStringLiteral("Code Formatter"), page.get());
        EXPECT_EQ(comboItems(out->logComboBox()),
                  (QStringList{QStringLiteral("Transcript"), QStringLiteral("Target"), QStringLiteral("Code Formatter")}));
        EXPECT_EQ(out->currentPane(), page.get());
        EXPECT_TRUE(out->isVisible());
        main.showTranscript();
        main.hideWindow(out);
    }
    // The transcript itself is no new page, whatever it is called.
    main.showOutputPage(QStringLiteral("Build Output"), buildLog);
    // Recognised by the object, not by the name, so the count stays at three.
    EXPECT_EQ(out->logComboBox()->count(), 3);
    main.showOutputPage(QStringLiteral("Search"), other.get());
    EXPECT_EQ(out->currentPane(), other.get());
    // A tool's log reports like the others.
    emit page->error(QStringLiteral("formatter failed"));
    EXPECT_EQ(main.atriumStatusBar()->storedText(), QStringLiteral("formatter failed"));
    // The window goes first: the pages come back to their owners, who delete them.
    window.reset();
    // A page still parented to the window would be deleted with it, and its unique_ptr would then
    // delete it a second time.
    EXPECT_EQ(page->parent(), nullptr);
    EXPECT_EQ(other->parent(), nullptr);
}

TEST_F(MainWindowPanesTest, ToolPageDeletedBeforeTheWindow)
{
    AtriumWindow &main = start();
    auto page = std::make_unique<BuildLog>();
    main.showOutputPage(QStringLiteral("Preprocessor"), page.get());
    // The reverse of the usual order: the page goes while the output window still shows it, so its
    // pane has to disappear by itself and the later teardown must not touch it.
    page.reset();
    EXPECT_EQ(output()->pane(QStringLiteral("Preprocessor")), nullptr);
    main.showTranscript();
    EXPECT_EQ(output()->currentPane(), buildLog);
    window.reset();
}

TEST_F(MainWindowPanesTest, ActiveCodeEditorIsTheContextEditor)
{
    auto made = std::make_unique<EditorWindow>();
    EditorWindow *editorWindow = made.get();
    start(std::move(made));
    EXPECT_EQ(atriumWindow(), editorWindow);
    // The override gives its editor only when asked with useContext, so this also shows how
    // activeCodeEditor asks.
    EXPECT_EQ(atriumWindow()->activeCodeEditor(), &editorWindow->editor);
}

TEST_F(MainWindowPanesTest, ExternalEditorStartsTheConfiguredProgram)
{
    AtriumWindow &main = start();
    PropertyValue *setting = settings->findSetting(QStringLiteral("Environment/Project Explorer/External Editor"));
    ASSERT_NE(setting, nullptr);
    const QString file = folder.filePath(QStringLiteral("notes file.txt"));
    // A value of blanks alone counts as no editor, just like a missing one, and the call answers
    // false.
    for (const char *blank : {"", "   "}) {
        setting->setValue(QString::fromLatin1(blank));
        EXPECT_FALSE(main.startExternalEditor(file)) << '"' << blank << '"';
    }
    // The editor is a program of its own that records its one argument.
    const QString seen = folder.filePath(QStringLiteral("seen"));
    // Both this path and the file's contain a blank, so a command line split at blanks would start
    // the wrong program or pass two arguments.
    const QString editor = folder.filePath(QStringLiteral("my editor"));
    QFile script(editor);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The result is written to a temporary name and then renamed, so the file appears whole: the
    // waiting loop below never sees a half-written one. The count comes first, then the argument,
    // as in "1|" and the path. QString's arg() fills only %1 and leaves printf's %s alone.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                     .arg(seen)
                     .toUtf8());
    // Must come before the start: it flushes the text, and Linux refuses to execute a file that is
    // open for writing.
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    setting->setValue(editor);
    main.openWithExternalEditor(file);
    // The editor runs as a separate process and nothing here reports its end, so the file is
    // polled for up to ten seconds; after that the open below fails the test.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(seen) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile result(seen);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), QStringLiteral("1|") + file);
}

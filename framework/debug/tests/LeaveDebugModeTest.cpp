// The main window with the debugger views in place: leaving debug mode, the breakpoints
// window's commands and the connections that carry edited lines and breakpoint changes.
#include "debug/AutosDockWindow.h"
#include "debug/BreakpointWindow.h"
#include "debug/CallsWindow.h"
#include "debug/DisassemblyWindow.h"
#include "debug/ThreadsWindow.h"
#include "debug/WatchWindow.h"
#include "editor/CodeEdit.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/DockWindowTable.h"
#include "shell/DropdownAction.h"
#include "shell/tests/MainWindowFixture.h"

#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <vector>

namespace {

// The program's factory makes these rows' windows the same way.
AtriumDockWindow *makeDebugView(const DockWindowRow &row, QWidget *main)
{
    // The row's class name selects the window, and its caption, name and object name are passed on
    // unchanged. The object name is what the tests later look windows up by, except where
    // dockWindowNamed says otherwise.
    const QString className = QString::fromLatin1(row.className);
    const QString caption = QString::fromLatin1(row.caption);
    const QString name = QString::fromLatin1(row.name);
    if (className == QLatin1String("BreakpointWindow"))
        return new BreakpointWindow(caption, QIcon(), name, main, row.objectName);
    if (className == QLatin1String("CallsWindow"))
        return new CallsWindow(caption, QIcon(), name, main, row.objectName);
    if (className == QLatin1String("AutosWindow"))
        return new AutosDockWindow(caption, QIcon(), name, main, row.objectName);
    if (className == QLatin1String("WatchWindow"))
        return new WatchWindow(caption, QIcon(), name, main, row.objectName);
    if (className == QLatin1String("DisassemblyWindow"))
        return new DisassemblyWindow(caption, QIcon(), name, main, row.objectName);
    if (className == QLatin1String("ThreadsWindow"))
        return new ThreadsWindow(caption, QIcon(), name, main, row.objectName);
    // Rows of any other class get no window from this factory.
    return nullptr;
}

// Bit 0 marks a bookmark; bits 7, 8-10 and 15 cache a breakpoint state.
constexpr quint32 kBookmark = 0x1;
// Sets bit 7 and stores 2 in bits 8 to 10, which is 0x280. Together with the bookmark a line holds
// 0x281, and dropping the cached state must leave 0x1.
constexpr quint32 kCachedBreakpoint = (1u << 7) | (2u << 8);

} // namespace

// Starts the main window with real debugger views and keeps the breakpoints window at hand. The
// helpers create source files, open them in editors and trigger commands by name, so the tests go
// through the same window as the program.
class LeaveDebugModeTest : public MainWindowFixture<AtriumWindow>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        // The factory has to be handed over at the start, since the lookup below needs the
        // breakpoints window to exist already.
        start(makeDebugView);
        breakpoints = qobject_cast<BreakpointWindow *>(window->dockWindowNamed(QStringLiteral("BreakpointsWindow")));
        ASSERT_NE(breakpoints, nullptr);
    }

    // Writing to an existing name replaces its contents, which the source lookup test uses to
    // change a file behind the window's back.
    QString file(const char *name, const QByteArray &text)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile out(path);
        // A fatal assertion can't be used in a function that returns a value, so a failure is
        // recorded and the path is returned anyway.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text) == text.size());
        return path;
    }

    // Returns null after recording a failure when no editor shows the file, so callers check the
    // result before using it.
    CodeEdit *open(const QString &path)
    {
        window->openFile(Path(path), 0);
        for (CodeEdit *editor : window->codeEditors())
            if (editor->fileName() == Path(path))
                return editor;
        ADD_FAILURE() << "no editor for " << path.toStdString();
        return nullptr;
    }

    void run(const char *name)
    {
        AtriumAction *command = Actions::instance()->action(QString::fromLatin1(name));
        ASSERT_NE(command, nullptr) << name;
        // Qt ignores trigger() on a disabled action, so the command is enabled first, whatever
        // state the window left it in.
        command->setEnabled(true);
        command->trigger();
    }

    // The states come in the order of the window's entries, so they can be compared with a plain
    // list.
    std::vector<int> states() const
    {
        std::vector<int> found;
        for (BreakpointListItem *entry : breakpoints->entries())
            found.push_back(entry->state);
        return found;
    }

    QTemporaryDir files;
    // Belongs to the main window and is only looked up here. SetUp fails if it is missing, so the
    // tests use it without checking.
    BreakpointWindow *breakpoints = nullptr;
};

TEST_F(LeaveDebugModeTest, EditorsForgetTheirDebugNamesAndMarks)
{
    const QString source = file("main.c", "int main(void)\n{\n    return 0;\n}\n");
    const QString listing = file("notes.txt", "listing\n");
    CodeEdit *editor = open(source);
    CodeEdit *special = open(listing);
    ASSERT_TRUE(editor && special);
    special->setSpecialView(2);
    // Both editors get the same debug path, project name and flags, so the special view is the
    // only difference that can explain different results afterwards.
    for (CodeEdit *each : {editor, special}) {
        each->setDebugPath(Path(QStringLiteral("/build/host/main.c")));
        each->setDebugProjectName(QStringLiteral("blinky"));
        each->setLineFlags(1, kBookmark | kCachedBreakpoint);
    }

    window->enterDebugMode();
    window->leaveDebugMode();

    EXPECT_FALSE(editor->hasDebugPath());
    // Without a debug path of its own, the editor answers with the path of its file. That is why
    // hasDebugPath() is checked separately.
    EXPECT_EQ(editor->debugPath(), Path(source));
    EXPECT_TRUE(editor->debugProjectName().isEmpty());
    // The bookmark belongs to the user and has to outlive the session; only the cached breakpoint
    // bits go.
    EXPECT_EQ(editor->lineFlags(1), kBookmark);
    // A special view is not an editor of the debugged sources.
    EXPECT_EQ(special->debugPath(), Path(QStringLiteral("/build/host/main.c")));
    EXPECT_EQ(special->debugProjectName(), QStringLiteral("blinky"));
    EXPECT_EQ(window->currentPerspective(), QStringLiteral("Standard"));
    EXPECT_EQ(window->state(), 0);
}

TEST_F(LeaveDebugModeTest, DisassemblyBreakpointsGoOnlyWhenTheSettingSaysSo)
{
    // Each round sets one source and one disassembly breakpoint. "Yes" removes the second and
    // leaves 1, while "No" leaves both.
    const struct {
        const char *setting;
        int remaining;
    } cases[] = {{"Yes", 1}, {"No", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        set("Environment/Debugger/Clear Disassembly Breakpoint", QString::fromLatin1(c.setting));
        // Without this, breakpoints left from the first round would be counted in the second.
        breakpoints->clearList();
        breakpoints->setBreakpoint(Path(files.filePath(QStringLiteral("main.c"))), 3, BreakpointEnabled);
        // A disassembly breakpoint has this fixed name in place of a file and -1 in place of a
        // line.
        breakpoints->setBreakpoint(Path(QStringLiteral("disassembly")), -1, BreakpointEnabled);
        window->enterDebugMode();
        window->leaveDebugMode();
        EXPECT_EQ(breakpoints->entries().size(), c.remaining);
    }
}

TEST_F(LeaveDebugModeTest, TheSourceLookupStartsAfresh)
{
    const QString source = file("util.c", "first\n");
    // This first read fills the cache that the rest of the test depends on.
    ASSERT_EQ(window->sourceLineText(Path(source), 1), QStringLiteral("first"));
    file("util.c", "second\n");
    // Lines read once are kept while debugging.
    EXPECT_EQ(window->sourceLineText(Path(source), 1), QStringLiteral("first"));
    ASSERT_NE(window->sourceSearchOption(), nullptr);
    EXPECT_FALSE(window->sourceSearchOption()->boolValue());
    // Both settings are moved away from their starting values, so that the checks after leaving
    // can tell a reset from a value that never changed.
    window->sourceSearchOption()->setValue(true);
    window->setUseMatchingRootDirectories(false);

    window->enterDebugMode();
    window->leaveDebugMode();

    // The second text shows up only if the cached lines were dropped and the file was read again.
    EXPECT_EQ(window->sourceLineText(Path(source), 1), QStringLiteral("second"));
    EXPECT_FALSE(window->sourceSearchOption()->boolValue());
    EXPECT_TRUE(window->useMatchingRootDirectories());
}

TEST_F(LeaveDebugModeTest, TheDebugViewsDropWhatTheSessionShowed)
{
    auto *disassembly = qobject_cast<DisassemblyWindow *>(window->dockWindowNamed(QStringLiteral("DisassemblyWindow")));
    auto *autos = qobject_cast<AutosDockWindow *>(window->dockWindowNamed(QStringLiteral("AutosWindow")));
    ASSERT_TRUE(disassembly && autos);
    // No target is connected, so the views are filled by hand. Otherwise they would be empty from
    // the start and the checks below would prove nothing.
    disassembly->view()->setPlainText(QStringLiteral("    insn 2000"));
    // The tree takes ownership of the item and deletes it when it is cleared.
    autos->view()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("i"), QStringLiteral("1")}));

    window->enterDebugMode();
    window->leaveDebugMode();

    EXPECT_TRUE(disassembly->view()->toPlainText().isEmpty());
    EXPECT_EQ(autos->view()->topLevelItemCount(), 0);
}

TEST_F(LeaveDebugModeTest, BreakpointCommandsReachTheWindow)
{
    const Path source(file("main.c", "a\nb\nc\nd\ne\nf\ng\n"));
    for (int line : {2, 4, 6})
        breakpoints->setBreakpoint(source, line, BreakpointEnabled);
    run("BreakpointDisableAll");
    EXPECT_EQ(states(), (std::vector<int>{BreakpointDisabled, BreakpointDisabled, BreakpointDisabled}));
    run("BreakpointEnableAll");
    EXPECT_EQ(states(), (std::vector<int>{BreakpointEnabled, BreakpointEnabled, BreakpointEnabled}));
    breakpoints->listView()->setCurrentItem(breakpoints->entries().first());
    run("BreakpointGoToNext");
    EXPECT_EQ(breakpoints->listView()->currentItem(), breakpoints->entries().at(1));
    // Going to a breakpoint opens its file at its line.
    auto *editor = qobject_cast<CodeEdit *>(window->findEditor(source));
    ASSERT_NE(editor, nullptr);
    // Block numbers count from 0 and breakpoint lines from 1.
    EXPECT_EQ(editor->textCursor().blockNumber() + 1, 4);
    run("BreakpointDeleteAll");
    EXPECT_TRUE(breakpoints->entries().isEmpty());
}

TEST_F(LeaveDebugModeTest, EditedLinesAndBreakpointChangesReachTheirViews)
{
    const QString path = file("main.c", "a\nb\nc\nd\n");
    CodeEdit *editor = open(path);
    ASSERT_NE(editor, nullptr);
    auto *watch = qobject_cast<WatchWindow *>(window->dockWindowNamed(QStringLiteral("Watch3Window")));
    ASSERT_NE(watch, nullptr);
    breakpoints->setBreakpoint(Path(path), 3, BreakpointEnabled);
    watch->addWatch(QStringLiteral("count"), Path(path), 3);

    emit window->fileLinesChanged(Path(path), 2, 2);
    // Checked fatally because first() must not be called on an empty list.
    ASSERT_EQ(breakpoints->entries().size(), 1);
    EXPECT_EQ(breakpoints->entries().first()->line, 5);
    ASSERT_EQ(watch->watches().size(), 1);
    EXPECT_EQ(watch->watches().first().contextLine, 5);

    // A breakpoint change makes the editors drop the states they cached.
    editor->setLineFlags(2, kBookmark | kCachedBreakpoint);
    breakpoints->toggleBreakpoint(Path(path), 5);
    EXPECT_EQ(editor->lineFlags(2), kBookmark);
}

TEST_F(LeaveDebugModeTest, TheDebugDropdownButtonBringsUpTheBreakpointsWindow)
{
    DropdownAction *dropdown = window->dropdownAction(QStringLiteral("DebugDropdown"));
    ASSERT_NE(dropdown, nullptr);
    // Hidden first, so that the button has something to bring back.
    breakpoints->hide();
    dropdown->activate();
    // isHidden() tells whether the window itself was hidden. isVisible() would also be false when
    // the main window is not on screen.
    EXPECT_FALSE(breakpoints->isHidden());
}

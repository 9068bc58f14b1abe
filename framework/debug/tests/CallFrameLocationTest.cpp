// The main window's call-frame selection over a RISC-V program the cross compiler builds as if
// on another machine: the debug information names its sources under a build folder that does
// not exist here, and the window finds them in the test's folder.
#include "DebuggerTestSupport.h"

#include "debug/CallsWindow.h"
#include "debug/DisassemblyWindow.h"
#include "debug/ThreadsWindow.h"
#include "editor/CodeEdit.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumComboAction.h"
#include "shell/AtriumWindow.h"
#include "shell/DockWindowTable.h"
#include "shell/tests/MainWindowFixture.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/WidgetStrip.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTreeWidget>

namespace {

// Since this folder does not exist, a source named by the debug information can be opened only
// after FrameWindow::findSourceFile has mapped it.
const QString kBuildRoot = QStringLiteral("/nonexistent-build-host/firmware");

// The line numbers of both texts matter: kLeafLine is "sink = x;" and kMiddleLine is the call of
// leaf(). A line added above either one has to be counted in its constant.
const char *const kUtilSource = "volatile int sink;\n"
                                "\n"
                                "int leaf(int x)\n"
                                "{\n"
                                "    sink = x;\n"
                                "    return x + 1;\n"
                                "}\n";
const char *const kMainSource = "int leaf(int x);\n"
                                "\n"
                                "int middle(int y)\n"
                                "{\n"
                                "    return leaf(y * 2) + 1;\n"
                                "}\n"
                                "\n"
                                "int main(void)\n"
                                "{\n"
                                "    return middle(3);\n"
                                "}\n";
constexpr int kLeafLine = 5;
constexpr int kMiddleLine = 5;
// The outermost frame lies outside the program: the debugger has no source for it.
constexpr std::uint32_t kNoSourceAddress = 0x100;

// The product debugger's frame answers: the source line of the frame's pc.
class FrameDebugger : public TestDebugger
{
public:
    using TestDebugger::TestDebugger;

    // Resolves the pc through describeAddress, and drops the return type and address range that
    // come with it. The module is written only if a program was found, so otherwise it keeps the
    // caller's value.
    bool frameInformation(Frame *frame, QString &module, Path &file, QString &function, int &line, std::uint32_t &pc,
                          std::uint32_t &stackPointer) override
    {
        if (!frame)
            return false;
        // Set before the lookup, so a frame without a source still reports its address along with
        // the false result.
        pc = frame->pc();
        stackPointer = 0;
        ElfDwarfFile *program = nullptr;
        QString returnType;
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        const bool found = describeAddress(pc, program, function, returnType, file, line, from, to);
        if (program)
            module = program->path().toString();
        return found;
    }
};

// The product window's debugger hooks, and a source search that maps the build folder to the
// test's folder and counts how often it is asked.
class FrameWindow : public AtriumWindow
{
public:
    // The same object answers for the debugger and for the frame queries. While current is null
    // the window has neither.
    SymbolicDebuggerInterface *debugger() const override { return current; }
    DebugFrameQueries *debugFrames() const override { return current; }
    QString debuggedProjectName() const override { return project; }
    QString findSourceFile(const Path &file) override
    {
        // Counted before the name is mapped, so searches that find nothing count as well.
        ++searches;
        QString name = file.toString();
        // The rest of the name keeps its leading slash: the build folder's "/util.c" is appended
        // to localRoot. Names outside the build folder go through unchanged.
        if (name.startsWith(kBuildRoot))
            name = localRoot + name.mid(kBuildRoot.size());
        return AtriumWindow::findSourceFile(Path(name));
    }

    FrameDebugger *current = nullptr;
    // Tests change this name to act as if another project were being debugged.
    QString project = QStringLiteral("blinky");
    QString localRoot;
    int searches = 0;
};

// Builds the three views these tests look at and answers null for other rows of the window table.
AtriumDockWindow *makeFrameView(const DockWindowRow &row, QWidget *main)
{
    const QString className = QString::fromLatin1(row.className);
    const QString caption = QString::fromLatin1(row.caption);
    const QString name = QString::fromLatin1(row.name);
    if (className == QLatin1String("CallsWindow"))
        return new CallsWindow(caption, QIcon(), name, main, row.objectName);
    if (className == QLatin1String("DisassemblyWindow"))
        return new DisassemblyWindow(caption, QIcon(), name, main, row.objectName);
    if (className == QLatin1String("ThreadsWindow"))
        return new ThreadsWindow(caption, QIcon(), name, main, row.objectName);
    return nullptr;
}

} // namespace

class CallFrameLocationTest : public MainWindowFixture<FrameWindow>
{
protected:
    // Builds the program, lists its frames and then brings up the window. The window's debugger
    // stays null here, so a test begins without a debugging session until it calls stop() or sets
    // current itself.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The skip returns from SetUp before anything is compiled, so the members set below keep
        // their initial values.
        if (!riscvprogram::toolchainInstalled())
            GTEST_SKIP() << "the cross toolchain is not installed";
        ASSERT_TRUE(sources.isValid());
        utilFile = write("util.c", kUtilSource);
        mainFile = write("main.c", kMainSource);
        const QString elf = sources.filePath(QStringLiteral("blinky.elf"));
        QStringList flags = riscvprogram::options(4, 0);
        // The prefix map replaces the temporary folder by kBuildRoot in the debug information,
        // which makes utilName and mainName the recorded names. util.c travels with the options as
        // a second source, since build() is given main.c as its main one.
        flags << QStringLiteral("-fdebug-prefix-map=%1=%2").arg(sources.path(), kBuildRoot) << utilFile;
        ASSERT_TRUE(riscvprogram::build(sources.path(), mainFile, elf, flags));
        debugger.loadProgram(Path(elf), 0);
        debugger.disassembleFourByteWords();
        const QStringList names = debugger.sourceFiles(QString());
        // Checked before the addresses are asked for, because the lookups below use these exact
        // names.
        ASSERT_TRUE(names.contains(utilName)) << names.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(names.contains(mainName));
        // Frames are added from the innermost outwards: 0 is leaf(), 1 is middle() and 2 has no
        // source. The expected indices in the tests depend on this order.
        addFrame(debugger.addressForLine(QString(), Path(utilName), kLeafLine));
        addFrame(debugger.addressForLine(QString(), Path(mainName), kMiddleLine));
        addFrame(kNoSourceAddress);

        window = std::make_unique<FrameWindow>();
        // Must be set before a frame is selected, or the mapped names would lack their folder.
        window->localRoot = sources.path();
        window->constructWindow();
        bringUp(makeFrameView, QStringLiteral("Debug"));
        window->show();
        // QApplication::focusWidget() reports the focus of the active window, and the tests
        // compare it after each selection.
        QApplication::setActiveWindow(window.get());
        calls = qobject_cast<CallsWindow *>(window->dockWindowNamed(QStringLiteral("CallsWindow")));
        threads = qobject_cast<ThreadsWindow *>(window->dockWindowNamed(QStringLiteral("ThreadsWindow")));
        disassembly = qobject_cast<DisassemblyWindow *>(window->dockWindowNamed(QStringLiteral("DisassemblyWindow")));
        // qobject_cast gives null for a missing window or one of another class, so this stops the
        // test before the pointers are used.
        ASSERT_TRUE(calls && threads && disassembly);
    }

    // Uses EXPECT because a function that returns a value cannot use the ASSERT macros. The path
    // is returned even if writing failed. The flush is part of the check because QFile buffers its
    // output.
    QString write(const char *name, const char *text)
    {
        const QString path = sources.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text) == qint64(qstrlen(text)) && out.flush());
        return path;
    }

    // An address of 0xFFFFFFFF fails the test and adds no frame. The assertion leaves only this
    // helper, so SetUp goes on to its next step.
    void addFrame(std::uint32_t pc)
    {
        ASSERT_NE(pc, 0xFFFFFFFFu);
        debugger.frames.push_back(std::make_unique<ZEZARFrame>(debugger.programAt(pc), nullptr, pc));
    }

    // Stopped with the frames listed as the views list them.
    void stop()
    {
        // The debugger is set before the state changes, so the window has its frames to ask for as
        // soon as it counts as stopped.
        window->current = &debugger;
        window->setState(3);
        QStringList texts;
        for (int i = 0; i < debugger.frameCount(); ++i)
            texts << QStringLiteral("frame %1").arg(i);
        calls->setFrameTexts(texts);
        // The tree widget takes ownership of the item.
        threads->threadList()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("main thread")}));
        // The combo lists the outermost frame first. Inserting from the highest index down puts
        // frame 2 at entry 0 and frame 0 at entry 2, so an entry is 2 minus the frame.
        for (int i = debugger.frameCount() - 1; i >= 0; --i)
            window->callFrameCombo()->insertItem(texts.at(i));
    }

    // Compares with the local file name and not with the debug name, and gives null when no editor
    // has the file open.
    CodeEdit *editorOf(const QString &file) const
    {
        for (CodeEdit *editor : window->codeEditors())
            if (editor->fileName() == Path(file))
                return editor;
        return nullptr;
    }

    // The callers use the result without a null check, so the name must belong to a registered
    // action.
    static AtriumAction *command(const char *name) { return Actions::instance()->action(QString::fromLatin1(name)); }

    QTemporaryDir sources;
    QString utilFile;
    QString mainFile;
    const QString utilName = kBuildRoot + QStringLiteral("/util.c");
    const QString mainName = kBuildRoot + QStringLiteral("/main.c");
    // The order of these members matters: the target is built on the helpers, and the debugger on
    // the target and the files, so each must be declared after what it points to.
    ElfDwarfFiles files;
    RecordingHelpers helpers;
    TestTarget target{&helpers};
    FrameDebugger debugger{&target, &files};
    CallsWindow *calls = nullptr;
    ThreadsWindow *threads = nullptr;
    DisassemblyWindow *disassembly = nullptr;
};

TEST_F(CallFrameLocationTest, SelectingAFrameStepsTheViewsAndMarksItsSourceLine)
{
    stop();
    // Up leads outwards and is off at the outermost frame 2; down leads inwards and is off at
    // frame 0. A null file stands for the frame without a source.
    struct Case {
        int frame;
        int comboEntry;
        bool upEnabled;
        bool downEnabled;
        const QString *file;
        int line;
    };
    const Case cases[] = {
        {0, 2, true, false, &utilFile, kLeafLine},
        {1, 1, true, true, &mainFile, kMiddleLine},
        {2, 0, false, true, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        // Created anew for each frame, so the count covers this one selection.
        QSignalSpy invalidated(window.get(), &AtriumWindow::invalidateDisplayWindows);
        window->setCurrentFrame(c.frame);
        EXPECT_EQ(window->selectedFrameIndex(), c.frame);
        EXPECT_EQ(invalidated.count(), 1);
        EXPECT_EQ(calls->currentFrame(), c.frame);
        EXPECT_EQ(window->callFrameCombo()->master()->currentItem(), c.comboEntry);
        EXPECT_EQ(command("Debug.FrameUp")->isEnabled(), c.upEnabled);
        EXPECT_EQ(command("Debug.FrameDown")->isEnabled(), c.downEnabled);
        // One execution mark at a time, on the frame's line of its own file.
        for (CodeEdit *editor : window->codeEditors()) {
            // The null check comes first because the last case has no file. There no editor counts
            // as marked, so the marks of earlier frames must be gone too and read -1.
            const bool marked = c.file && editor->fileName() == Path(*c.file);
            EXPECT_EQ(editor->executionLine(), marked ? c.line : -1) << editor->fileName().toString().toStdString();
        }
        if (c.file) {
            CodeEdit *editor = editorOf(*c.file);
            ASSERT_NE(editor, nullptr);
            // The editor shows the local file but keeps the name from the debug information, which
            // is how the debugger knows the source.
            EXPECT_EQ(editor->debugPath(), Path(kBuildRoot + QLatin1Char('/') + QFileInfo(*c.file).fileName()));
            EXPECT_EQ(editor->debugProjectName(), QStringLiteral("blinky"));
            EXPECT_EQ(QApplication::focusWidget(), editor);
        } else {
            // No source: the disassembly shows the address and takes the focus.
            EXPECT_EQ(QApplication::focusWidget(), disassembly->view());
            EXPECT_TRUE(window->isDisassemblyFocused());
            EXPECT_GE(disassembly->highlightedLine(), 0);
        }
    }
    // Only the two frames with sources opened editors.
    EXPECT_EQ(window->codeEditors().size(), 2);
}

TEST_F(CallFrameLocationTest, TheComboAndTheFrameCommandsCountFramesFromTheOutermost)
{
    stop();
    // Emitting the signal goes through the combo's connection, while callFrameSelected below is
    // called directly. Both turn an entry into 3 - 1 - entry, so 0 selects frame 2 and 2 selects
    // frame 0.
    emit window->callFrameCombo()->activated(0);
    EXPECT_EQ(window->selectedFrameIndex(), 2);
    window->callFrameSelected(2);
    EXPECT_EQ(window->selectedFrameIndex(), 0);
    // Up raises the index by one, from leaf() to middle() and on to the outermost frame.
    command("Debug.FrameUp")->activate();
    EXPECT_EQ(window->selectedFrameIndex(), 1);
    command("Debug.FrameUp")->activate();
    EXPECT_EQ(window->selectedFrameIndex(), 2);
    EXPECT_FALSE(command("Debug.FrameUp")->isEnabled());
    command("Debug.FrameDown")->activate();
    EXPECT_EQ(window->selectedFrameIndex(), 1);
}

TEST_F(CallFrameLocationTest, WithoutFramesTheComboIsBadgedAndEmptied)
{
    struct Case {
        const char *name;
        int state;
        int index;
        bool frames;
        const char *badge;
        int invalidations;
    };
    // An index of -1 clears the views without invalidating the display windows, while a real index
    // invalidates them once even when no frame can be shown.
    const Case cases[] = {
        {"stopped, no frame chosen", 3, -1, true, "No calls", 0},
        {"stopped without frames", 3, 0, false, "No calls", 1},
        {"running", 2, 1, true, "Running...", 1},
        {"idle", 0, 0, true, "Not debugging", 1},
        {"building", 1, 2, true, "Not debugging", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the combo, the calls list and the thread list again, since the previous case
        // emptied them. Without this the zero counts below would prove nothing.
        stop();
        window->setCurrentFrame(0);
        ASSERT_GT(window->callFrameCombo()->count(), 0);
        std::vector<std::unique_ptr<ZEZARFrame>> kept;
        // Takes the frames away after the selection of frame 0, so the window still shows frames
        // that the debugger no longer has.
        if (!c.frames)
            kept.swap(debugger.frames);
        // Comes before the spy because leaving the stopped state already drops the selected frame.
        // The count then belongs to setCurrentFrame alone.
        window->setState(c.state);
        QSignalSpy invalidated(window.get(), &AtriumWindow::invalidateDisplayWindows);
        window->setCurrentFrame(c.index);
        // The requested index is kept as given, even though the debugger is not stopped or has no
        // frames.
        EXPECT_EQ(window->selectedFrameIndex(), c.index);
        EXPECT_EQ(invalidated.count(), c.invalidations);
        EXPECT_EQ(window->callFrameCombo()->count(), 0);
        EXPECT_EQ(window->callFrameCombo()->master()->badgeText(), QString::fromLatin1(c.badge));
        EXPECT_EQ(window->callFrameCombo()->master()->badgeColor().code(), 0xF21);
        EXPECT_EQ(calls->listView()->topLevelItemCount(), 0);
        EXPECT_EQ(threads->threadList()->topLevelItemCount(), 0);
        // Puts the frames back for the next case, whose stop() lists them. An early return between
        // the two swaps would lose them.
        if (!c.frames)
            kept.swap(debugger.frames);
    }
}

TEST_F(CallFrameLocationTest, LeavingTheStoppedStateDropsTheFrameAndTheMarks)
{
    stop();
    window->setCurrentFrame(0);
    CodeEdit *editor = editorOf(utilFile);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->executionLine(), kLeafLine);
    // The state change alone has to do the clearing; no setCurrentFrame call follows it.
    window->setState(2);
    EXPECT_EQ(window->selectedFrameIndex(), -1);
    EXPECT_EQ(editor->executionLine(), -1);
    EXPECT_EQ(window->callFrameCombo()->master()->badgeText(), QStringLiteral("Running..."));
}

TEST_F(CallFrameLocationTest, AnEditorStandsInForItsDebugNameOnlyInTheProjectThatGaveIt)
{
    stop();
    window->setCurrentFrame(0);
    CodeEdit *editor = editorOf(utilFile);
    ASSERT_NE(editor, nullptr);
    // The first selection may search for the file, so the count is taken after it and later values
    // are compared with it.
    const int searches = window->searches;
    EXPECT_EQ(window->findDebugStandIn(Path(utilName)), editor);

    // Same debugged project: the editor is reused without looking for the file.
    window->setCurrentFrame(0);
    EXPECT_EQ(window->searches, searches);
    EXPECT_EQ(window->openSourceEditor(Path(utilName)), editor);
    EXPECT_EQ(window->searches, searches);

    // Another project: the name is looked up again, and the open editor of the file is taken.
    window->project = QStringLiteral("bootloader");
    // The editor still carries "blinky" as its debug project, so it no longer answers for the name
    // although the path is the same.
    EXPECT_EQ(window->findDebugStandIn(Path(utilName)), nullptr);
    window->setCurrentFrame(0);
    EXPECT_GT(window->searches, searches);
    // The new search ends at the same local file. The open editor is reused and takes over the new
    // project name instead of a second editor being opened.
    EXPECT_EQ(editorOf(utilFile), editor);
    EXPECT_EQ(window->codeEditors().size(), 1);
    EXPECT_EQ(editor->debugProjectName(), QStringLiteral("bootloader"));
    EXPECT_EQ(editor->executionLine(), kLeafLine);
}

TEST_F(CallFrameLocationTest, AModifiedEditorGetsNoMarkAndTheDisassemblyTakesTheFocus)
{
    stop();
    window->setCurrentFrame(0);
    CodeEdit *editor = editorOf(utilFile);
    ASSERT_NE(editor, nullptr);
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QStringLiteral("// edited\n"));
    ASSERT_TRUE(editor->isModified());
    // Goes to another frame and back, so frame 0 is selected afresh with the editor already
    // modified.
    window->setCurrentFrame(1);
    window->setCurrentFrame(0);
    EXPECT_EQ(editor->executionLine(), -1);
    EXPECT_EQ(QApplication::focusWidget(), disassembly->view());
    EXPECT_GE(disassembly->highlightedLine(), 0);
}

TEST_F(CallFrameLocationTest, ASourceThatCannotBeFoundLeavesOnlyTheDisassembly)
{
    stop();
    // An editor that has nothing to do with the program, so there is something else to hold the
    // focus.
    window->openFile(Path(write("notes.txt", "notes\n")), 0);
    CodeEdit *notes = editorOf(sources.filePath(QStringLiteral("notes.txt")));
    ASSERT_NE(notes, nullptr);
    // The disassembly already in front of its group: raising it again moves nothing.
    window->showWindow(disassembly, false);
    window->focusEdit(notes);
    ASSERT_EQ(QApplication::focusWidget(), notes);
    // Removed before the first selection, so the mapped name leads to no file and util.c has no
    // open editor to fall back on.
    ASSERT_TRUE(QFile::remove(utilFile));
    window->setCurrentFrame(0);
    // The one editor is that of notes.txt.
    EXPECT_EQ(window->codeEditors().size(), 1);
    EXPECT_EQ(window->openSourceEditor(Path(utilName)), nullptr);
    EXPECT_GE(disassembly->highlightedLine(), 0);
    // The focus stays where it was: the disassembly did not have it before.
    EXPECT_EQ(QApplication::focusWidget(), notes);

    // When it had the focus, it keeps it.
    window->focusWindow(disassembly->view());
    ASSERT_TRUE(window->isDisassemblyFocused());
    // main.c still exists, so this frame does open an editor, but that must not pull the focus
    // away from the disassembly.
    window->setCurrentFrame(1);
    EXPECT_NE(editorOf(mainFile), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), disassembly->view());
}

TEST_F(CallFrameLocationTest, DebugNamesOfLocalFiles)
{
    const QString other = write("notes.txt", "notes\n");
    // Without a debugger every file is its own name.
    for (const QString &file : {utilFile, other})
        EXPECT_EQ(window->debugPathForFile(Path(file)), Path(file));
    // Only the debugger is set and the state is left alone: the mapping depends on having a
    // debugger, not on being stopped.
    window->current = &debugger;
    EXPECT_EQ(window->debugPathForFile(Path(utilFile)), Path(utilName));
    EXPECT_EQ(window->debugPathForFile(Path(mainFile)), Path(mainName));
    // notes.txt lies in the same folder but was not compiled into the program, so it keeps its
    // local name.
    EXPECT_EQ(window->debugPathForFile(Path(other)), Path(other));
}

TEST_F(CallFrameLocationTest, OnlyARequestedUpdateWhileDebuggingGivesEditorsTheirDebugNames)
{
    // Set for the whole test, so the case in state 0 stays unnamed because of the state and not
    // for want of a debugger.
    window->current = &debugger;
    window->openFile(Path(mainFile), 0);
    CodeEdit *editor = editorOf(mainFile);
    ASSERT_NE(editor, nullptr);
    struct Case {
        int state;
        bool request;
        bool named;
    };
    const Case cases[] = {{0, true, false}, {2, false, false}, {3, false, false}, {2, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " request " << c.request);
        // Clears the name, so that a case cannot pass or fail on what an earlier one left.
        editor->setDebugPath(Path());
        window->setState(c.state);
        if (c.request)
            window->updateEditor(true);
        else
            window->updateEditor();
        EXPECT_EQ(editor->hasDebugPath(), c.named);
        if (c.named) {
            EXPECT_EQ(editor->debugPath(), Path(mainName));
        }
    }
}

TEST_F(CallFrameLocationTest, ClearingTheComboEmptiesEveryBoxAndSaysNotRunning)
{
    stop();
    WidgetStrip strip;
    // Adds a second box for the same action, so that clearing has more than one to empty.
    ASSERT_TRUE(window->callFrameCombo()->addTo(&strip));
    ASSERT_EQ(window->callFrameCombo()->comboBoxes().size(), 2);
    window->clearCallStackCombo();
    for (AtriumComboBox *combo : window->callFrameCombo()->comboBoxes()) {
        EXPECT_EQ(combo->count(), 0);
        EXPECT_EQ(combo->description(), QStringLiteral("Not running"));
    }
    // The tool tip belongs to the action and keeps its text; only the description of the boxes
    // changes.
    EXPECT_EQ(window->callFrameCombo()->toolTip(), QStringLiteral("Select Active Call Frame"));
}

/*
 * Tests drive the shell's tool windows against a FakeShellWindow, whose lists of recent windows
 * and editors stand in for a running program. A fixture fills these lists and defines the needed
 * settings first, and only then is the window under test built, because its first state is checked
 * against them. Results are read back through the widgets, through the window the fake reports as
 * focused, through the stored settings and through the calls that fake editors and logs record.
 * Several tables of file types are global to the program, so the tests that fill them also empty
 * or restore them.
 */
#include "shell/DebugImmediateWindow.h"
#include "shell/DockWindowTable.h"
#include "shell/FSConsole.h"
#include "shell/FileGroups.h"
#include "shell/OutputWindow.h"
#include "shell/PlaceholderDockWindow.h"
#include "shell/TerminalEmulatorWindow.h"
#include "shell/WindowSelector.h"
#include "shell/WindowsWindow.h"
#include "shell/tests/DockingTestSupport.h"
#include "shell/AtriumAction.h"
#include "widgets/AtriumComboBoxQt4.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumPopupMenu.h"
#include "shell/DropdownAction.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString setting(SettingsScope &scope, const QString &name)
{
    EnvironmentPropertyValue *value = scope.settings.definedSetting(name);
    return value ? value->getValue() : QStringLiteral("<none>");
}

// A task log stand-in: the output window drives task logs through their slots by name.
class BuildLog : public QWidget
{
    Q_OBJECT

public:
    // Calls in order of arrival, with their arguments, so a test can check both that a command
    // came through and that one did not.
    QStringList calls;

public slots:
    // These functions must stay slots with exactly these names: a caller that looks them up by
    // name gets no compile error when one is renamed. The meta-object code this needs comes from
    // the .moc include that ends the file.
    void showView(int view) { calls << QStringLiteral("showView %1").arg(view); }
    void clear() { calls << QStringLiteral("clear"); }
    void locateNext() { calls << QStringLiteral("locateNext"); }
    void locatePrevious() { calls << QStringLiteral("locatePrevious"); }
};

// The selector over a main window whose recent windows are given.
struct SelectorFixture {
    // The titles run from "w0" to "w<count-1>", so the selector's heading tells which index is
    // chosen. Each widget is a child of the main window, which deletes it, and a count of 0 leaves
    // the recent list empty.
    explicit SelectorFixture(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *widget = new QWidget(&main.window);
            widget->setWindowTitle(QStringLiteral("w%1").arg(i));
            main.recent << widget;
        }
    }
    // The tests declare their selector after the fixture, so the selector is destroyed first and
    // never outlives the main window it was given as parent.
    FakeShellWindow main;
};

void keyRelease(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
{
    // For a release the caller passes the modifiers as they were before the key went up, so
    // releasing Ctrl still carries ControlModifier. sendEvent() delivers at once, and the outcome
    // can be checked on the next line.
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &event);
}

// A key pressed while the modifiers stay held: QTest's key clicks release the modifiers too.
void keyPress(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &event);
}

} // namespace

// ---- window selector

TEST(WindowSelectorTest, GridAndFirstChoiceFollowTheWindowCount)
{
    // The step counts from index 0 and wraps at both ends. With 5 windows, step 1 chooses index 1
    // and step -1 chooses index 4, while with a single window either step comes back to 0.
    struct Case {
        int windows;
        int step;
        int rows;
        int checked;
    };
    // The row count does not grow evenly with the windows: 9 give 3 rows, 11 give 4 and 12 give
    // 15. The cases for 11 and 12 sit on both sides of that jump, and the one for 0 shows that an
    // empty selector still has 3 rows.
    const Case cases[] = {
        {12, 1, 15, 1}, {11, 1, 4, 1}, {9, 1, 3, 1}, {1, 1, 4, 0}, {1, -1, 4, 0}, {5, 1, 4, 1}, {5, -1, 4, 4},
        {0, 1, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 windows, step %2").arg(c.windows).arg(c.step).toStdString());
        SelectorFixture fixture(c.windows);
        WindowSelector selector(&fixture.main.window, nullptr, c.step);
        EXPECT_EQ(selector.rowCount(), c.rows);
        ASSERT_EQ(int(selector.buttons().size()), c.windows);
        // Without windows there is no button to look up, so the heading is the last thing to check
        // and the round ends here.
        if (c.windows == 0) {
            EXPECT_EQ(selector.heading(), QStringLiteral("No documents"));
            continue;
        }
        EXPECT_EQ(selector.currentIndex(), c.checked);
        EXPECT_TRUE(selector.buttons().at(size_t(c.checked))->isChecked());
        EXPECT_EQ(selector.heading(), QStringLiteral("w%1").arg(c.checked));
    }
}

// Three windows and step 1 start the choice at index 1. The keys then move it to 2, to 0 and back
// to 2, so the last release must focus the third recent window.
TEST(WindowSelectorTest, TabCyclesAndReleasingTheModifiersFocuses)
{
    SelectorFixture fixture(3);
    WindowSelector selector(&fixture.main.window, nullptr, 1);
    keyPress(&selector, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(selector.currentIndex(), 2);
    keyPress(&selector, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(selector.currentIndex(), 0) << "Tab on the last wraps to the first";
    keyPress(&selector, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selector.currentIndex(), 2) << "Shift+Tab on the first wraps to the last";
    EXPECT_EQ(selector.heading(), QStringLiteral("w2"));
    // Releases carry the modifiers held before them, as the platforms send them.
    keyRelease(&selector, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fixture.main.focusedWindow, nullptr) << "Ctrl still held keeps the switcher open";
    keyRelease(&selector, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(fixture.main.focusedWindow, fixture.main.recent.at(2));
    EXPECT_FALSE(selector.isVisible());
}

TEST(WindowSelectorTest, ClickingAButtonFocusesItsWindow)
{
    SelectorFixture fixture(4);
    WindowSelector selector(&fixture.main.window, nullptr, 1);
    selector.show();
    selector.buttons().at(3)->click();
    EXPECT_EQ(fixture.main.focusedWindow, fixture.main.recent.at(3));
    EXPECT_FALSE(selector.isVisible());
    // The click has already set this field, so it is reset first. Otherwise the next check could
    // not tell a call that does nothing from one that focuses the same window again.
    fixture.main.focusedWindow = nullptr;
    selector.switchFocus();
    EXPECT_EQ(fixture.main.focusedWindow, nullptr) << "no button sent it";
}

TEST(WindowSelectorTest, InfoFrameDescribesEditorsByTheirFileGroup)
{
    SelectorFixture fixture(0);
    // An entry is a group name, a bar and suffixes parted by semicolons. The suffix "c" stands in
    // the first two entries, and the last entry has empty suffixes, so the table covers both
    // overlaps and gaps.
    fileGroupTable() = {QStringLiteral("C Files|c;h"), QStringLiteral("C Source Files|c"),
                        QStringLiteral("Huge|;x;;y")};
    struct Case {
        const char *file;
        const char *type;
    };
    // The type is the group name in the singular: "C Source Files" becomes "C Source File". For
    // main.c the second group is expected although the first lists "c" too. A suffix found in no
    // group is shown itself, as ".xyz File", and ".C File" shows that the case of letters counts.
    const Case cases[] = {{"/src/app/main.c", "C Source File"}, {"/src/app/io.h", "C File"},
                          {"/notes/plan.xyz", ".xyz File"}, {"/src/Main.C", ".C File"}};
    for (const Case &c : cases)
        fixture.main.recent << new FakeEditor(QString::fromLatin1(c.file), &fixture.main.window);
    auto *plain = new QWidget(&fixture.main.window);
    plain->setWindowTitle(QStringLiteral("Disassembly"));
    fixture.main.recent << plain;
    // Step 0 starts on the first editor, so one Tab at the end of each round keeps the selector
    // level with the table of cases. After the fourth Tab it stands on the plain widget, which has
    // neither a path nor a type.
    WindowSelector selector(&fixture.main.window, nullptr, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(selector.typeText(), QString::fromLatin1(c.type));
        EXPECT_FALSE(selector.pathText().isEmpty());
        QTest::keyClick(&selector, Qt::Key_Tab, Qt::ControlModifier);
    }
    EXPECT_EQ(selector.heading(), QStringLiteral("Disassembly"));
    EXPECT_TRUE(selector.pathText().isEmpty());
    EXPECT_TRUE(selector.typeText().isEmpty());
    // The table is shared by the whole program, so the entries made here must not reach later
    // tests.
    fileGroupTable().clear();
}

// ---- windows list

struct WindowsListFixture {
    WindowsListFixture()
    {
        // Both settings are defined before the window is built. They start with sizes off and the
        // alphabetical list, so a test sees the flat list with one column until it changes them.
        sizes = scope.boolean(QStringLiteral("Environment/Windows/Show Sizes"), false);
        grouping = scope.settings.createSetting(std::make_unique<PropertyClass>(
            QStringLiteral("Environment/Windows/Grouping"), PropertyClass::Enumeration,
            QStringList{QStringLiteral("Group By File Type"), QStringLiteral("List Alphabetically")},
            QStringLiteral("Windows"), QStringLiteral("Windows"), QStringLiteral("Grouping"), QString(),
            QStringLiteral("List Alphabetically"), 0));
        scope.settings.registerSetting(QStringLiteral("Windows"), grouping);
        fileTypeNamesBySuffix() = {{QStringLiteral("c"), QStringLiteral("C Files")},
                                   {QStringLiteral("h"), QStringLiteral("Header Files")}};
        for (const char *file : {"/src/main.c", "/src/led.h", "/src/uart.c"}) {
            auto *editor = new FakeEditor(QString::fromLatin1(file), &main.window);
            main.editors << editor;
        }
        // The last of the three editors is the only recent window, which makes uart.c the current
        // row when the list is first built.
        main.recent = {main.editors.at(2)};
        window = std::make_unique<WindowsWindow>(QStringLiteral("&Windows"), QIcon(), QStringLiteral("WindowsWindow"),
                                                 &main.window, "$ide_windows_window");
    }
    ~WindowsListFixture() { fileTypeNamesBySuffix().clear(); }
    // Flattens the tree into one list of texts, with two blanks before each child row. A grouped
    // list thus reads "C Files", "  main.c", while an ungrouped one has no indented texts.
    QStringList rows() const
    {
        QStringList texts;
        for (Q3ListViewItem *top = window->list()->firstChild(); top; top = top->nextSibling()) {
            texts << top->text(0);
            for (Q3ListViewItem *child = top->firstChild(); child; child = child->nextSibling())
                texts << "  " + child->text(0);
        }
        return texts;
    }

    SettingsScope scope;
    FakeShellWindow main;
    EnvironmentPropertyValue *sizes = nullptr;
    EnvironmentPropertyValue *grouping = nullptr;
    // Declared last so that it is destroyed first. The window is also a child of main.window, and
    // if that went first it would delete the window, and this pointer would then delete it a
    // second time.
    std::unique_ptr<WindowsWindow> window;
};

// The editors were added as main.c, led.h, uart.c, so the first expected list shows sorting and
// not the order of insertion. Checking either action must both store the setting and rebuild the
// rows, and the way back to the flat list is tested as well.
TEST(WindowsWindowTest, RowsFollowTheGroupingSetting)
{
    WindowsListFixture fixture;
    EXPECT_EQ(fixture.rows(), (QStringList{"led.h", "main.c", "uart.c"}));
    EXPECT_TRUE(fixture.window->alphabeticalAction()->isChecked());
    EXPECT_EQ(fixture.window->list()->currentItem()->text(0), QStringLiteral("uart.c")) << "the active editor";
    fixture.window->groupByTypeAction()->setChecked(true);
    EXPECT_EQ(setting(fixture.scope, "Environment/Windows/Grouping"), QStringLiteral("Group By File Type"));
    EXPECT_TRUE(fixture.window->isGroupedByType());
    EXPECT_EQ(fixture.rows(), (QStringList{"C Files", "  main.c", "  uart.c", "Header Files", "  led.h"}));
    fixture.window->alphabeticalAction()->setChecked(true);
    EXPECT_EQ(setting(fixture.scope, "Environment/Windows/Grouping"), QStringLiteral("List Alphabetically"));
    EXPECT_EQ(fixture.rows(), (QStringList{"led.h", "main.c", "uart.c"}));
}

TEST(WindowsWindowTest, UnregisteredSuffixesFallIntoTheFilterListsGroups)
{
    WindowsListFixture fixture;
    // With no names registered for suffixes, the groups have to come from the filter list set
    // below. The fixture's window already exists, but switching the grouping on later builds the
    // rows anew from the changed tables.
    fileTypeNamesBySuffix().clear();
    // The program-wide filter list, as other tests of this program may have left it, is set here.
    struct SavedGroups {
        // The copy is taken when the object is made, before the table is overwritten, and the
        // destructor puts it back however the test ends.
        QStringList saved = fileGroupTable();
        ~SavedGroups() { fileGroupTable() = saved; }
    } restore;
    fileGroupTable() = QStringList{QStringLiteral("C Source Files|c"), QStringLiteral("C Header Files|h;hpp")};
    for (const char *file : {"/src/README", "/src/BOOT.C"})
        fixture.main.editors << new FakeEditor(QString::fromLatin1(file), &fixture.main.window);
    fixture.window->groupByTypeAction()->setChecked(true);
    // Suffixes are compared exactly: "C" is not "c".
    EXPECT_EQ(fixture.rows(), (QStringList{"(Other Files)", "  BOOT.C", "  README", "C Header Files", "  led.h",
                                           "C Source Files", "  main.c", "  uart.c"}));
}

TEST(WindowsWindowTest, RefreshDropsClosedWindowsAndMarksModifiedOnes)
{
    WindowsListFixture fixture;
    fixture.window->groupByTypeAction()->setChecked(true);
    // Taking the editor out of the list does not delete it: it is still a child of the main
    // window. So the pointer stays valid and the same editor can be added again below.
    auto *led = static_cast<FakeEditor *>(fixture.main.editors.at(1));
    fixture.main.editors.removeAt(1);
    auto *main = static_cast<FakeEditor *>(fixture.main.editors.at(0));
    main->modified = true;
    fixture.window->refresh();
    EXPECT_EQ(fixture.rows(), (QStringList{"C Files", "  main.c *", "  uart.c"})) << "an emptied group goes";
    // The editor now comes last in the list, after uart.c, yet its group returns with the same
    // content, and main.c keeps its mark.
    fixture.main.editors << led;
    fixture.window->refresh();
    EXPECT_EQ(fixture.rows(), (QStringList{"C Files", "  main.c *", "  uart.c", "Header Files", "  led.h"}));
}

TEST(WindowsWindowTest, CommandsFollowTheSelection)
{
    WindowsListFixture fixture;
    fixture.window->groupByTypeAction()->setChecked(true);
    AtriumListView *list = fixture.window->list();
    // The rows are looked up only after grouping is on, because the flat list has no child rows
    // and mainRow would be null. The first group holds main.c and uart.c, the next one led.h.
    Q3ListViewItem *group = list->firstChild();
    Q3ListViewItem *mainRow = group->firstChild();
    Q3ListViewItem *uartRow = mainRow->nextSibling();
    Q3ListViewItem *ledRow = group->nextSibling()->firstChild();
    struct Case {
        const char *name;
        std::vector<Q3ListViewItem *> selected;
        bool activate, save, close;
        int windows;
    };
    const Case cases[] = {
        {"none", {}, false, false, false, 0},
        {"one", {mainRow}, true, true, true, 1},
        {"two", {mainRow, ledRow}, false, true, true, 2},
        {"a group row stands for no window", {group}, false, false, false, 0},
    };
    // Activating needs exactly one selected window, while saving and closing need at least one. A
    // selected group row counts as none, so it leaves all three commands disabled.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list->clearSelection();
        for (Q3ListViewItem *row : c.selected)
            list->setSelected(row, true);
        // Called directly, so the actions are brought up to date for the selection just made
        // before their state is read.
        fixture.window->selectionChanged();
        EXPECT_EQ(fixture.window->activateSelectedAction()->isEnabled(), c.activate);
        EXPECT_EQ(fixture.window->saveSelectedAction()->isEnabled(), c.save);
        EXPECT_EQ(fixture.window->closeSelectedAction()->isEnabled(), c.close);
        EXPECT_EQ(fixture.window->selectedWindows().size(), c.windows);
    }
    list->clearSelection();
    list->setSelected(uartRow, true);
    emit fixture.window->activateSelectedAction()->activated();
    EXPECT_EQ(fixture.main.focusedWindow, fixture.main.editors.at(2));

    auto *mainEditor = static_cast<FakeEditor *>(fixture.main.editors.at(0));
    auto *uartEditor = static_cast<FakeEditor *>(fixture.main.editors.at(2));
    mainEditor->saveResult = false;
    // The selection is not cleared after the activation above, so uart.c is still selected and
    // main.c joins it. Saving starts with main.c, whose failure is forced, and uart.c must then
    // keep a save count of 0.
    list->setSelected(mainRow, true);
    emit fixture.window->saveSelectedAction()->activated();
    EXPECT_EQ(mainEditor->saves, 1);
    EXPECT_EQ(uartEditor->saves, 0) << "the first failure stops the rest";
}

TEST(WindowsWindowTest, ShowSizesAddsRightAlignedColumns)
{
    WindowsListFixture fixture;
    AtriumListView *list = fixture.window->list();
    EXPECT_EQ(list->columns(), 1);
    EXPECT_TRUE(list->header()->isHidden());
    // The window is already built, so this shows that a changed setting takes effect at once: the
    // list goes from 1 column to 3 and shows its header and grid lines. Setting it back to false
    // must undo all of that.
    fixture.sizes->setValue(true);
    ASSERT_EQ(list->columns(), 3);
    EXPECT_EQ(list->columnText(1), QStringLiteral("Lines"));
    EXPECT_EQ(list->columnText(2), QStringLiteral("Size"));
    // The alignment may hold other flags too, so only the right-align bit is compared.
    EXPECT_EQ(list->columnAlignment(1) & Qt::AlignRight, int(Qt::AlignRight));
    EXPECT_FALSE(list->header()->isHidden());
    EXPECT_TRUE(list->drawFlags() & AtriumListView::GridLines);
    // The blank at the end belongs to the cell text, so the comparison fails if it is dropped. The
    // first row is led.h, as the list is alphabetical here.
    EXPECT_EQ(list->firstChild()->text(1), QStringLiteral("10 "));
    EXPECT_EQ(list->firstChild()->text(2), QStringLiteral("100B "));
    fixture.sizes->setValue(false);
    EXPECT_EQ(list->columns(), 1);
    EXPECT_TRUE(list->header()->isHidden());
    EXPECT_FALSE(list->drawFlags() & AtriumListView::GridLines);
}

// ---- output window

struct OutputFixture {
    OutputFixture()
    {
        view = scope.define(QStringLiteral("Environment/Output Window View"), PropertyClass::String,
                            QStringLiteral("Tasks"));
    }
    // Building the window is a separate step, so that a test can change the saved view first. A
    // window made in the constructor would already have read the default "Tasks".
    std::unique_ptr<OutputWindow> make()
    {
        return std::make_unique<OutputWindow>(QStringLiteral("&Output"), QPixmap(), QStringLiteral("OutputWindow"),
                                              &main.window, "$ide_output_window");
    }
    SettingsScope scope;
    FakeShellWindow main;
    EnvironmentPropertyValue *view = nullptr;
};

TEST(OutputWindowTest, TheSavedViewIsRestoredExactly)
{
    struct Case {
        const char *saved;
        int view;
    };
    // Only the exact text "Output" selects view 1. Different case, an empty text and an unknown
    // name all fall back to view 0. Each round has its own fixture, so no saved view carries over
    // into the next.
    for (const Case &c : {Case{"Output", 1}, Case{"output", 0}, Case{"", 0}, Case{"Tasks", 0}, Case{"Other", 0}}) {
        SCOPED_TRACE(c.saved);
        OutputFixture fixture;
        fixture.view->setValue(QString::fromLatin1(c.saved));
        auto window = fixture.make();
        EXPECT_EQ(window->currentViewIndex(), c.view);
        EXPECT_EQ(window->viewComboBox()->currentIndex(), c.view);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Output"));
        EXPECT_EQ(window->viewComboBox()->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(window->logComboBox()->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(window->isConstructed());
    }
}

TEST(OutputWindowTest, PanesRaiseByNameWithTheirOptions)
{
    OutputFixture fixture;
    auto window = fixture.make();
    auto *transcript = new BuildLog;
    auto *plain = new QWidget;
    QAction commandLines(QStringLiteral("Show Command Lines"));
    QAction rawErrors(QStringLiteral("Show Raw Error Output"));
    window->addPane(QStringLiteral("&Transcript"), transcript, {&commandLines, &rawErrors});
    window->addPane(QStringLiteral("&Network Log"), plain);
    EXPECT_EQ(window->logComboBox()->itemText(0), QStringLiteral("Transcript"));
    // The combo box shows the title without its ampersand, but pane() finds it only with the
    // ampersand. raiseLog() is called in both ways below, with "Transcript" and with "&Network
    // Log", and must find the pane each time.
    EXPECT_EQ(window->pane(QStringLiteral("&Transcript")), transcript);
    EXPECT_EQ(window->pane(QStringLiteral("Transcript")), nullptr) << "the table keeps the name as registered";

    window->raiseLog(QStringLiteral("Transcript"));
    EXPECT_EQ(window->currentPane(), transcript);
    EXPECT_TRUE(window->isCurrentPane(QStringLiteral("&Transcript")));
    EXPECT_TRUE(window->optionsDropdown()->isVisible());
    ASSERT_EQ(window->optionsMenu()->actions().size(), 2);
    EXPECT_EQ(window->optionsMenu()->actions().at(0), &commandLines);
    // Raising a task log passes the current view on to it, here 0. This first entry is counted
    // again when the calls are compared near the end.
    EXPECT_EQ(transcript->calls, QStringList{"showView 0"});

    window->raiseLog(QStringLiteral("&Network Log"));
    EXPECT_EQ(window->currentPane(), plain);
    EXPECT_FALSE(window->optionsDropdown()->isVisible());
    EXPECT_TRUE(window->optionsMenu()->actions().isEmpty()) << "nothing left over from the other pane";
    // An unknown name must leave the current pane as it is.
    window->raiseLog(QStringLiteral("No Such Log"));
    EXPECT_EQ(window->currentPane(), plain);

    window->viewComboBox()->setCurrentIndex(1);
    window->showView(1);
    EXPECT_EQ(setting(fixture.scope, "Environment/Output Window View"), QStringLiteral("Output"))
        << "kept even while a plain pane is shown";
    // The plain pane is in front now, so these two commands have no task log to act on and must
    // not reach the transcript behind it.
    window->clearAll();
    window->locateNext();
    window->raiseWidget(0);
    EXPECT_EQ(transcript->calls.last(), QStringLiteral("showView 1")) << "the next task log comes up in that view";
    window->clearAll();
    window->locateNext();
    window->locatePrevious();
    // The first two entries are "showView 0" and "showView 1". Had the commands given to the plain
    // pane reached the transcript, they would stand between those two and this comparison would
    // fail.
    EXPECT_EQ(transcript->calls.mid(2), (QStringList{"clear", "locateNext", "locatePrevious"}));
    EXPECT_EQ(window->defaultDockSite(QStringLiteral("Standard")), QStringLiteral("^DockBottom"));
    EXPECT_EQ(window->defaultDockSite(QStringLiteral("Debug")), QStringLiteral("DockBottom"));
}

// ---- consoles of the dock windows

TEST(ConsoleWindowsTest, ImmediateWindowPromptsAndKeepsItsHistory)
{
    // The settings scope comes before the console, so the history is written to this test's own
    // settings, where it is read back below.
    SettingsScope scope;
    FakeShellWindow main;
    DebugImmediateWindow window(QStringLiteral("&Immediate"), QPixmap(), QStringLiteral("DebugImmediateWindow"),
                                &main.window, "$ide_immediate_window");
    ConsoleWidget *console = window.console();
    EXPECT_EQ(console->lineText(0), QStringLiteral(">"));
    QTest::keyClicks(console, QStringLiteral("2+3"));
    QTest::keyClick(console, Qt::Key_Return);
    EXPECT_TRUE(console->isInputActive());
    // After Return the last line is a new prompt, wherever the answer to the input ended. The
    // answer itself is not compared.
    EXPECT_EQ(console->lineText(console->lineCount() - 1), QStringLiteral(">"));
    EXPECT_EQ(setting(scope, "Environment/Debug Immediate Window/Console History"), QStringLiteral("2+3"));
    EXPECT_EQ(window.focusProxy(), console);
}

TEST(ConsoleWindowsTest, ForthConsoleAnswersOnTheInputLine)
{
    SettingsScope scope;
    FSConsole console;
    EXPECT_EQ(console.lineText(0), QStringLiteral("Ostrand Forthlet Interpreter v1.0.0"));
    EXPECT_EQ(console.lineText(2), QStringLiteral("OK"));
    QTest::keyClicks(&console, QStringLiteral("1 2 + ."));
    QTest::keyClick(&console, Qt::Key_Return);
    EXPECT_TRUE(console.lineText(3).startsWith(QStringLiteral("1 2 + . ")));
    EXPECT_TRUE(console.lineText(console.lineCount() - 2).endsWith(QStringLiteral(" OK")));
    EXPECT_EQ(console.prompt(), QString());
    EXPECT_EQ(setting(scope, "Environment/Forthlet/Console History"), QStringLiteral("1 2 + ."));
}

// ---- the dock window table

TEST(DockWindowTableTest, EveryRowIsMadeWithItsNames)
{
    SettingsScope scope;
    FakeShellWindow main;
    DockWindowTable table;
    table.create(&main.window);
    const QList<AtriumDockWindow *> windows = table.windows();
    // Both sizes are asserted before the loop, which uses one index for the windows and for the
    // table rows and would run past the end if they differed.
    ASSERT_EQ(windows.size(), 47);
    ASSERT_EQ(DockWindowTable::rows().size(), 47);
    for (int i = 0; i < windows.size(); ++i) {
        const DockWindowRow &row = DockWindowTable::rows().at(i);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(windows.at(i)->name(), QString::fromLatin1(row.name));
        EXPECT_EQ(windows.at(i)->objectName(), QString::fromLatin1(row.objectName));
        EXPECT_EQ(windows.at(i)->windowTitle(), QString::fromLatin1(row.caption).remove(u'&'));
        EXPECT_EQ(windows.at(i)->parentWidget(), &main.window);
        // Each window must also have an action in the main window, named "Show" plus the window's
        // name, as in "ShowFindWindow".
        EXPECT_NE(main.window.findChild<AtriumAction *>("Show" + QString::fromLatin1(row.name)), nullptr);
    }
    EXPECT_NE(table.terminalEmulator(), nullptr);
    EXPECT_EQ(table.window(QStringLiteral("TerminalEmulatorWindow")), static_cast<AtriumDockWindow *>(table.terminalEmulator()));
    EXPECT_NE(table.output(), nullptr);
    EXPECT_NE(table.windowsList(), nullptr);
    EXPECT_NE(table.immediate(), nullptr);
    EXPECT_NE(dynamic_cast<PlaceholderDockWindow *>(table.window(QStringLiteral("FindWindow"))), nullptr);
    for (int n = 1; n <= 4; ++n) {
        AtriumDockWindow *watch = table.scriptWindow(QStringLiteral("Watch%1").arg(n));
        ASSERT_NE(watch, nullptr);
        EXPECT_EQ(watch->objectName(), QStringLiteral("$ide_watch_window")) << "numbered windows share a help id";
    }
    // Names used by scripts differ from window names: "Register2" leads to "Registers2Window". An
    // unknown script name gives null.
    EXPECT_EQ(table.scriptWindow(QStringLiteral("Register2"))->name(), QStringLiteral("Registers2Window"));
    EXPECT_EQ(table.scriptWindow(QStringLiteral("Nothing")), nullptr);
}

TEST(DockWindowTableTest, PlaceholdersTakeTheirWindowsDefaultPlaces)
{
    SettingsScope scope;
    FakeShellWindow main;
    DockWindowTable table;
    table.create(&main.window);
    struct Case {
        const char *name;
        const char *perspective;
        const char *site;
    };
    // The site is compared as a whole, with any leading sign. Both the perspective and the number
    // of a window can change it: Watch1Window has "*DockRightMiddle" in Debug but no star in
    // Standard, and Watch2Window has no star in Debug either.
    const Case cases[] = {
        {"FindWindow", "Standard", "DockBottom"},
        {"BookmarksWindow", "Debug", "DockRightMiddle"},
        {"Watch1Window", "Debug", "*DockRightMiddle"},
        {"Watch2Window", "Debug", "DockRightMiddle"},
        {"Watch1Window", "Standard", "DockRightMiddle"},
        {"Registers1Window", "Debug", "^DockRightBottom"},
        {"Registers3Window", "Debug", "DockRightBottom"},
        {"Memory1Window", "Debug", "*DockBottom"},
        {"CallsWindow", "Debug", "*DockBottomRight"},
        {"LocalsWindow", "Standard", "DockRightMiddle"},
        {"SymbolBrowserWindow", "Browse", "*DockRightMiddle"},
        {"FileHistoryWindow", "Standard", "DockLeftMiddle"},
        {"TerminalEmulatorWindow", "Debug", "DockBottom"},
        {"OutputWindow", "Standard", "^DockBottom"},
        {"WindowsWindow", "Standard", "DockRightMiddle"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.perspective);
        EXPECT_EQ(table.window(QString::fromLatin1(c.name))->defaultDockSite(QString::fromLatin1(c.perspective)),
                  QString::fromLatin1(c.site));
    }
}

#include "ShellWindowsTest.moc"

/*
 * Checks how the main window turns a place, given as path, line, column and kind, into an open
 * editor with the caret set, a link for the router, or a text in the status bar. The fixture
 * writes a numbered source file into a temporary folder, brings the window up and registers it as
 * the current one. The tests call a locate or go-to method and read back the caret, the selection,
 * the recorded links and the status bar. Tables of cases share one window, so editors opened by
 * earlier cases are still open for later ones.
 */
#include "editor/CodeEdit.h"
#include "navigation/Bookmark.h"
#include "shell/AtriumWindow.h"
#include "shell/BinaryObjectFile.h"
#include "shell/WindowGroup.h"
#include "shell/tests/MainWindowFixture.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/TextIconLabel.h"

#include <QFile>
#include <QProcess>
#include <QTextBlock>
#include <QToolButton>

namespace {

// Records the links the window hands to the link router instead of following them.
class LocateWindow : public AtriumWindow
{
public:
    // An override hides the other overloads of its name in the base class, so the
    // using-declaration below is needed to keep them callable on this type.
    void linkClicked(const QString &url) override { links << url; }
    using AtriumWindow::linkClicked;

    QStringList links;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers its writes, so an error such as a full disk may show only at the flush; left
    // to the destructor it would go unnoticed.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Runs the first argument as the program and the rest as its arguments, with the folder as working
// directory; the list must not be empty, since first() needs an element.
bool runTool(const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(arguments.first(), arguments.mid(1));
    // The order matters: a program that failed to start or ran past 20 seconds stops at the first
    // test, and the exit code means something only after a normal exit.
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Lines from 1: "line 1", then "    int value = 2;" (four blanks) on every even line, and so on.
QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += i % 2 ? QByteArray("line ") + QByteArray::number(i) + '\n'
                      : QByteArray("    int value = ") + QByteArray::number(i) + ";\n";
    return text;
}

// Caret as "line:column", both from 1, and the selected text.
QString caretOf(const CodeEdit *editor)
{
    const QTextCursor caret = editor->textCursor();
    // Qt counts blocks and positions from 0, so block 11, position 4 reads "12:5". With a
    // selection this is the moving end, not the anchor.
    return QStringLiteral("%1:%2").arg(caret.blockNumber() + 1).arg(caret.positionInBlock() + 1);
}

} // namespace

class MainWindowLocateTest : public MainWindowFixture<LocateWindow>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        start();
        // The current window is global state holding a plain pointer, which TearDown clears before
        // the base class takes its part down.
        setAtriumWindow(window.get());
        source = file("main.c", numberedLines(30));
    }
    void TearDown() override
    {
        // The popup is found through a static accessor, so one left by this test would be seen by
        // the next; it is deleted while its parent window still exists.
        if (CodeEdit::diagnosticPopup())
            delete CodeEdit::diagnosticPopup();
        setAtriumWindow(nullptr);
        MainWindowFixture::TearDown();
    }

    QString file(const char *name, const QByteArray &text)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, text)) << name;
        return path;
    }
    QString statusText() const { return window->statusBar()->currentMessage(); }

    QTemporaryDir files;
    QString source;
};

TEST_F(MainWindowLocateTest, LocateTextEditorPutsTheCaretOnLineAndColumn)
{
    const struct {
        const char *name;
        int column;
        int line;
        const char *caret;
    } cases[] = {
        // Nothing asked: the caret stays where the last case left it.
        {"column 0 line 0 leaves the caret", 0, 0, "7:3"},
        {"line only goes to its first non-blank", 0, 12, "12:5"},
        {"column 5 on line 12", 5, 12, "12:5"},
        {"column 3 on line 7", 3, 7, "7:3"},
        {"a column past the end stops at the line end", 99, 3, "3:7"},
        {"a line past the end goes to the last line", 0, 500, "31:1"},
        {"first line and column", 1, 1, "1:1"},
    };
    // Start where the first case expects the caret to stay.
    CodeEdit *first = window->locateTextEditor(Path(source), 3, 7);
    ASSERT_NE(first, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CodeEdit *editor = window->locateTextEditor(Path(source), c.column, c.line);
        // The editor open on the file is reused, never a second one.
        EXPECT_EQ(editor, first);
        EXPECT_EQ(caretOf(editor), QString::fromLatin1(c.caret));
        EXPECT_FALSE(editor->textCursor().hasSelection());
        EXPECT_FALSE(editor->inCommand());
    }
    EXPECT_EQ(window->codeEditors().size(), 1);

    // The widgets' form takes the line first, as its callers pass it.
    Edit *widgetsForm = static_cast<IAtriumWindow *>(window.get())->locateTextEditor(source, 9, 2);
    EXPECT_EQ(widgetsForm, static_cast<Edit *>(first));
    EXPECT_EQ(caretOf(first), QStringLiteral("9:2"));

    // An editor behind another tab comes to the front of its group.
    CodeEdit *other = window->locateTextEditor(Path(file("other.c", "other\n")), 1, 1);
    ASSERT_NE(other, nullptr);
    WindowGroup *group = AtriumWindow::windowGroupOf(first);
    ASSERT_NE(group, nullptr);
    // The new file joined the first editor's group and covers it, so the next call has to change
    // the tab and not just return the editor.
    EXPECT_EQ(group->currentWidget(), other);
    EXPECT_EQ(window->locateTextEditor(Path(source), 1, 2), first);
    EXPECT_EQ(group->currentWidget(), first);
}

TEST_F(MainWindowLocateTest, LocateTextEditorOnAMissingFileOpensNothingAndSaysWhy)
{
    const QString missing = files.filePath(QStringLiteral("gone.c"));
    EXPECT_EQ(window->locateTextEditor(Path(missing), 1, 1), nullptr);
    EXPECT_TRUE(window->codeEditors().isEmpty());
    EXPECT_TRUE(statusText().contains(QStringLiteral("gone.c"))) << statusText().toStdString();
}

TEST_F(MainWindowLocateTest, LocateBookmarkOpensTextFilesRoutesLinksAndShowsTheRestInTheStatusBar)
{
    const QString htmUpper = file("page.HTM", "<p>upper</p>\n");
    const QString html = file("page.html", "<html>\n<body>\n<p>three</p>\n</body>\n</html>\n");
    const QString project = files.filePath(QStringLiteral("board.QOPROJECT"));
    const QString missing = files.filePath(QStringLiteral("deleted.c"));
    const struct {
        const char *name;
        QString path;
        int line;
        int kind;
        const char *link;   // what the link router got, or null
        const char *opened; // the caret in the editor now open on the path, or null
    } cases[] = {
        {"a web address", QStringLiteral("http://example.com/a.c"), 4, 0, "http://example.com/a.c", nullptr},
        {"a help page", QStringLiteral("help:index"), -1, 0, "help:index", nullptr},
        {"a project file in capitals", project, 3, 0, "", nullptr},
        {"a page without a line", html, 0, 0, "", nullptr},
        {"a page with a line is edited", html, 3, 0, nullptr, "3:1"},
        {"an upper-case HTM ending is no page", htmUpper, 0, 0, nullptr, "1:1"},
        {"a source file", source, 6, 2, nullptr, "6:5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->links.clear();
        window->locateBookmark(Bookmark(c.path, c.line, -1, QStringLiteral("shown"), c.kind));
        // A null link expects nothing routed, a text without characters expects the case's own
        // path, which is known only at run time, and any other text is expected as it stands.
        const QStringList routed = c.link ? QStringList{*c.link ? QString::fromLatin1(c.link) : c.path} : QStringList();
        EXPECT_EQ(window->links, routed);
        auto *editor = qobject_cast<CodeEdit *>(window->findEditor(Path(c.path)));
        // Tests that editor and expected caret are both there or both null, so inside the
        // following branch opened can be read without a check of its own.
        ASSERT_EQ(editor != nullptr, c.opened != nullptr);
        if (editor) {
            EXPECT_EQ(caretOf(editor), QString::fromLatin1(c.opened));
        }
    }

    // A file deleted since the bookmark was made opens nothing: its text goes to the status bar.
    window->locateBookmark(Bookmark(missing, 2, 1, QStringLiteral("deleted.c:2: it was here"), 4));
    EXPECT_EQ(window->findEditor(Path(missing)), nullptr);
    EXPECT_EQ(window->atriumStatusBar()->storedText(), QStringLiteral("deleted.c:2: it was here"));
    EXPECT_EQ(window->atriumStatusBar()->storedKind(), int(AtriumStatusBar::Error));
}

TEST_F(MainWindowLocateTest, LocateBookmarkMarksTheItemAtItsColumn)
{
    // Line 4 is "    int value = 4;": the item "value" starts at column 9.
    Bookmark match(source, 4, 9, QStringLiteral("value"), 1);
    match.setLength(5);
    window->locateBookmark(match);
    auto *editor = qobject_cast<CodeEdit *>(window->findEditor(Path(source)));
    ASSERT_NE(editor, nullptr);
    // The caret stands at the start of the marked text with the anchor behind it, so it reads
    // column 9 and not 14.
    EXPECT_EQ(caretOf(editor), QStringLiteral("4:9"));
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("value"));

    // Without a column the caret keeps the line's first non-blank character, nothing marked.
    window->locateBookmark(Bookmark(source, 8, -1, QStringLiteral("plain"), 0));
    EXPECT_EQ(caretOf(editor), QStringLiteral("8:5"));
    EXPECT_FALSE(editor->textCursor().hasSelection());
    EXPECT_EQ(window->codeEditors().size(), 1);
}

TEST_F(MainWindowLocateTest, BinaryFilesAreRefusedAndTheirTextShownByKind)
{
    // Real object files are made with a RISC-V toolchain, which must be on the search path:
    // compile, link, archive, then copy. Each step uses the output of an earlier one, hence the
    // fatal checks.
    ASSERT_TRUE(writeFile(files.filePath(QStringLiteral("start.c")), "int start(void) { return 42; }\n"));
    const QString gcc = QStringLiteral("riscv64-unknown-elf-gcc");
    const QStringList target = {QStringLiteral("-march=rv32i"), QStringLiteral("-mabi=ilp32")};
    ASSERT_TRUE(runTool(QStringList{gcc} + target + QStringList{"-c", "start.c", "-o", "start.o"}, files.path()));
    // Without the standard start-up code nothing defines the usual entry symbol, so the linker is
    // told to enter at start.
    ASSERT_TRUE(runTool(QStringList{gcc} + target
                            + QStringList{"-nostdlib", "-Wl,-e,start", "start.o", "-o", "firmware"},
                        files.path()));
    ASSERT_TRUE(runTool({"riscv64-unknown-elf-ar", "rc", "objects", "start.o"}, files.path()));
    ASSERT_TRUE(QFile::copy(files.filePath(QStringLiteral("firmware")), files.filePath(QStringLiteral("firmware.elf"))));

    const struct {
        const char *file;
        int kind;
        int shownKind;
        bool plain;
    } cases[] = {
        {"firmware.elf", 4, AtriumStatusBar::Error, false},
        {"start.o", 5, AtriumStatusBar::Error, false},
        // Without an ending the first bytes tell an executable and an archive.
        {"firmware", 3, AtriumStatusBar::Warning, false},
        {"objects", 1, AtriumStatusBar::Find, false},
        {"firmware.elf", 2, AtriumStatusBar::Note, false},
        {"firmware.elf", 0, AtriumStatusBar::Note, true},
        {"firmware.elf", 9, AtriumStatusBar::Note, true},
    };
    AtriumStatusBar *bar = window->atriumStatusBar();
    ASSERT_NE(bar, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 kind %2").arg(QString::fromLatin1(c.file)).arg(c.kind).toStdString());
        const QString path = files.filePath(QString::fromLatin1(c.file));
        EXPECT_TRUE(isBinaryObjectFile(path));
        // The text differs in every case, so a message left over from the one before cannot pass
        // for the new one.
        const QString text = QStringLiteral("%1 of kind %2").arg(QString::fromLatin1(c.file)).arg(c.kind);
        window->locateBookmark(Bookmark(path, 1, 1, text, c.kind));
        EXPECT_TRUE(window->codeEditors().isEmpty());
        EXPECT_EQ(statusText(), text);
        // Only the Error, Warning and Find rows are compared with what the bar stores; the rows
        // expecting Note are judged by the message on show.
        if (!c.plain && c.shownKind != AtriumStatusBar::Note) {
            EXPECT_EQ(bar->storedKind(), c.shownKind);
            EXPECT_EQ(bar->storedText(), text);
        }
    }
    // A text file is none of them, and neither is a file that cannot be read.
    EXPECT_FALSE(isBinaryObjectFile(source));
    EXPECT_FALSE(isBinaryObjectFile(files.filePath(QStringLiteral("start.c"))));
    EXPECT_FALSE(isBinaryObjectFile(files.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(isBinaryFileName(QStringLiteral("firmware.ELF")));
}

TEST_F(MainWindowLocateTest, GoToBookmarkSelectsTheTextOnTheTargetLine)
{
    const QString text = QStringLiteral("alpha\nbeta gamma\ngamma delta\nepsilon\n    zeta\n");
    const QString path = file("words.txt", text.toUtf8());
    const struct {
        const char *name;
        int line;
        int column;
        const char *find;
        const char *caret;
        const char *selected;
    } cases[] = {
        {"found on the line", 2, -1, "gamma", "2:6", "gamma"},
        {"on neither the line nor the next", 3, -1, "beta", "3:1", ""},
        {"found only on the line after", 2, -1, "delta", "3:7", "delta"},
        {"not found goes to the first non-blank", 5, -1, "omega", "5:5", ""},
        {"a column places it without a search", 2, 1, "gamma", "2:1", "beta "},
        {"no text goes to the column", 4, 3, "", "4:3", ""},
        {"no text and no column", 5, -1, "", "5:5", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->goToBookmark(Bookmark(path, c.line, c.column, QString(), 0), QString::fromLatin1(c.find));
        auto *editor = qobject_cast<CodeEdit *>(window->findEditor(Path(path)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(caretOf(editor), QString::fromLatin1(c.caret));
        // With a column given the text is not searched but still sets the length: column 1 with
        // "gamma" marks the five characters "beta ".
        EXPECT_EQ(editor->textCursor().selectedText(), QString::fromLatin1(c.selected));
    }
    EXPECT_EQ(window->codeEditors().size(), 1);

    // The flag form is the plain one.
    window->goToBookmark(Bookmark(path, 4, -1, QString(), 0), true);
    EXPECT_EQ(caretOf(qobject_cast<CodeEdit *>(window->findEditor(Path(path)))), QStringLiteral("4:1"));

    // A file that cannot be opened is reported by the opening, and nothing is left open.
    const QString gone = files.filePath(QStringLiteral("gone.txt"));
    window->goToBookmark(Bookmark(gone, 2, -1, QString(), 4), QStringLiteral("x"));
    EXPECT_EQ(window->findEditor(Path(gone)), nullptr);
    EXPECT_TRUE(statusText().contains(QStringLiteral("gone.txt"))) << statusText().toStdString();
}

TEST_F(MainWindowLocateTest, DiagnosticsOfABookmarkShowThePopupWhenEnabled)
{
    set("Text Editor/Enable Popup Diagnostics", QStringLiteral("Yes"));
    const struct {
        const char *name;
        int kind;
        const char *text;
        const char *shown; // the popup's text, or null for none
        const char *button;
    } cases[] = {
        {"an error with its option", 4, "unused variable 'x' [-Wunused-variable]", "unused variable 'x'",
         "-Wunused-variable"},
        {"a note", 2, "declared here", "declared here", nullptr},
        {"a find result has none", 1, "value", nullptr, nullptr},
        {"a plain place has none", 0, "here", nullptr, nullptr},
    };
    CodeEdit *editor = window->locateTextEditor(Path(source), 1, 1);
    ASSERT_NE(editor, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the popup of the case before, otherwise the cases expecting none could find the
        // old one.
        editor->hideDiagnosticPopup();
        window->locateBookmark(Bookmark(source, 4, 9, QString::fromLatin1(c.text), c.kind));
        QWidget *popup = CodeEdit::diagnosticPopup();
        ASSERT_EQ(popup != nullptr, c.shown != nullptr);
        if (!popup)
            continue;
        EXPECT_EQ(popup->objectName(), QStringLiteral("DiagnosticPopup"));
        EXPECT_EQ(popup->parentWidget(), window.get());
        auto *label = popup->findChild<TextIconLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->itemText(0), QString::fromLatin1(c.shown));
        EXPECT_FALSE(label->icon(0).isNull());
        QList<QToolButton *> buttons = popup->findChildren<QToolButton *>();
        // The option in square brackets is cut from the text and becomes the button's label; a
        // diagnostic without one gets no button at all.
        ASSERT_EQ(buttons.size(), c.button ? 1 : 0);
        if (c.button) {
            EXPECT_EQ(buttons.first()->text(), QString::fromLatin1(c.button));
        }
    }

    // Switched off, even an error shows none.
    set("Text Editor/Enable Popup Diagnostics", QStringLiteral("No"));
    // The setting is read at the time of the jump, so the change takes effect in the editor
    // already open.
    window->locateBookmark(Bookmark(source, 4, 9, QStringLiteral("error"), 4));
    EXPECT_EQ(CodeEdit::diagnosticPopup(), nullptr);
}

TEST_F(MainWindowLocateTest, WaypointCommandsWithoutAWaypointsWindowOnlySaySo)
{
    window->waypointBack();
    EXPECT_EQ(statusText(), QStringLiteral("No previous waypoints"));
    window->waypointForward();
    EXPECT_EQ(statusText(), QStringLiteral("No more waypoints"));
    // The jump itself does not depend on the waypoints.
    window->waypointSnapPoint();
    window->goToBookmarkWithSnapback(Bookmark(source, 5, -1, QString(), 0));
    auto *editor = qobject_cast<CodeEdit *>(window->findEditor(Path(source)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(caretOf(editor), QStringLiteral("5:1"));
}

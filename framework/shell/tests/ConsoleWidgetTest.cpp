/*
 * Drives ConsoleWidget mainly through synthesized key events and checks the text, cursor, history
 * and completion list that result. startInput opens an editable line behind a prompt; keys, pastes
 * and completions change it. Submitting emits inputReady with the line, records it in the history
 * and closes input until startInput is called again; text that arrives in between is dropped. The
 * history setting and the completer are optional and reach the console through its constructor, so
 * a test builds them first.
 */
#include "shell/AutocompleteInterface.h"
#include "shell/ConsoleWidget.h"
#include "widgets/AtriumListBox.h"
#include "widgets/SmallUtilities.h"
#include "widgets/qt3/Q3PopupMenu.h"
#include "widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

// A key to press, or text to type.
using Input = std::variant<Qt::Key, const char *>;

// Sends the entries in order as key events, so a case can mix cursor keys with typing; a string
// goes out one character at a time.
void press(ConsoleWidget &console, const std::vector<Input> &inputs)
{
    for (const Input &input : inputs) {
        if (const auto *key = std::get_if<Qt::Key>(&input))
            QTest::keyClick(&console, *key);
        else
            QTest::keyClicks(&console, QString::fromLatin1(std::get<const char *>(input)));
    }
}

// Offers the entries of a fixed word list that begin with the prefix, in list order and ignoring
// case, so both "Print" and "PRINTF" answer to "p".
struct ListCompleter : AutocompleteInterface {
    QStringList complete(const QString &prefix) override
    {
        // Recorded before the search, so a query without a match is kept too.
        prefixes << prefix;
        QStringList found;
        for (const QString &word : words)
            if (word.startsWith(prefix, Qt::CaseInsensitive))
                found << word;
        return found;
    }
    QStringList words;
    QStringList prefixes;
};

} // namespace

TEST(ConsoleEditTest, KeysEditTheInputLine)
{
    struct Case {
        const char *name;
        std::vector<Input> inputs;
        const char *input;
        int cursor;
    };
    // In the second case two Lefts take the cursor from 3 to 1 and the X goes in there, giving
    // "aXbc" with the cursor at 2; Backspace in the third removes that X and returns to 1.
    const Case cases[] = {
        {"typing", {"abc"}, "abc", 3},
        {"insert in the middle", {"abc", Qt::Key_Left, Qt::Key_Left, "X"}, "aXbc", 2},
        {"backspace after it", {"abc", Qt::Key_Left, Qt::Key_Left, "X", Qt::Key_Backspace}, "abc", 1},
        {"backspace at the start does nothing", {"ab", Qt::Key_Home, Qt::Key_Backspace}, "ab", 0},
        {"delete at the cursor", {"abc", Qt::Key_Home, Qt::Key_Delete}, "bc", 0},
        {"delete at the end does nothing", {"abc", Qt::Key_Delete}, "abc", 3},
        {"left stops at the start", {"a", Qt::Key_Left, Qt::Key_Left}, "a", 0},
        {"right stops at the end", {"a", Qt::Key_Right}, "a", 1},
        {"end does not move", {"abc", Qt::Key_Home, Qt::Key_End}, "abc", 0},
        {"escape does nothing", {"ab", Qt::Key_Escape}, "ab", 2},
        {"tab without a completer does nothing", {"ab", Qt::Key_Tab}, "ab", 2},
        {"insert keeps inserting", {"ab", Qt::Key_Insert, Qt::Key_Home, "X"}, "Xab", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleWidget console;
        console.startInput(QStringLiteral("> "));
        press(console, c.inputs);
        EXPECT_EQ(console.inputString(), QString::fromLatin1(c.input));
        EXPECT_EQ(console.inputCursor(), c.cursor);
        // The prompt and the input share the last line, so a position in the log lies two
        // characters further on: input cursor 2 is log index 4.
        EXPECT_EQ(console.lineText(console.lineCount() - 1), QStringLiteral("> ") + QString::fromLatin1(c.input));
        EXPECT_EQ(console.cursorPosition().index, 2 + c.cursor);
    }
}

TEST(ConsoleEditTest, NothingIsEditedWhileInputIsInactive)
{
    // startInput is not called, so neither key events nor a direct insertText may reach the log.
    ConsoleWidget console;
    QTest::keyClicks(&console, QStringLiteral("abc"));
    console.insertText(QStringLiteral("xyz"));
    EXPECT_EQ(console.inputString(), QString());
    EXPECT_EQ(console.lineText(0), QString());
}

TEST(ConsoleSubmitTest, ReturnHandsTheLineOutAndRecordsItOnce)
{
    SettingsScope scope;
    auto *setting = scope.define(QStringLiteral("Environment/Console History"), PropertyClass::StringList, QString());
    ConsoleWidget console(nullptr, setting);
    QSignalSpy ready(&console, &ConsoleWidget::inputReady);
    // The empty line is not recorded, the second "ls" is skipped because it repeats the entry
    // before it, and the last one counts because "pwd" stands between: five submissions leave
    // three entries.
    const char *lines[] = {"", "ls", "ls", "pwd", "ls"};
    for (const char *line : lines) {
        console.startInput(QStringLiteral(">"));
        QTest::keyClicks(&console, QString::fromLatin1(line));
        QTest::keyClick(&console, Qt::Key_Return);
        EXPECT_FALSE(console.isInputActive());
    }
    ASSERT_EQ(ready.count(), 5);
    EXPECT_EQ(ready.at(0).at(0).toString(), QString()) << "an empty line is still handed out";
    EXPECT_EQ(ready.at(3).at(0).toString(), QStringLiteral("pwd"));
    EXPECT_EQ(console.history(), (QStringList{"ls", "pwd", "ls"}));
    EXPECT_EQ(setting->stringListValue(false), console.history());
    // One past the last entry, the position where no old line is recalled.
    EXPECT_EQ(console.historyIndex(), 3);
    ConsoleWidget reopened(nullptr, setting);
    EXPECT_EQ(reopened.history(), console.history()) << "the history comes back from its setting";
}

TEST(ConsoleSubmitTest, NewlineOnEnterMovesOutputBelowTheInput)
{
    // With the flag the appended " 3" opens a line of its own; without it the output runs on
    // straight after the submitted text, as ">1 2 + 3".
    for (const bool newline : {true, false}) {
        SCOPED_TRACE(newline);
        ConsoleWidget console;
        console.setNewlineOnEnter(newline);
        console.startInput(QStringLiteral(">"));
        QTest::keyClicks(&console, QStringLiteral("1 2 +"));
        QTest::keyClick(&console, Qt::Key_Enter);
        console.append(QStringLiteral(" 3"));
        const QStringList expected = newline ? QStringList{">1 2 +", " 3"} : QStringList{">1 2 + 3"};
        QStringList lines;
        for (int i = 0; i < console.lineCount(); ++i)
            lines << console.lineText(i);
        EXPECT_EQ(lines, expected);
    }
}

TEST(ConsoleHistoryTest, UpAndDownWalkTheHistory)
{
    ConsoleWidget console;
    for (const char *line : {"a", "b", "c"}) {
        console.startInput();
        console.setInputString(QString::fromLatin1(line));
        console.submitInput();
    }
    console.startInput();
    struct Step {
        Qt::Key key;
        const char *input;
        int index;
    };
    // Index 3 stands for the fresh empty line below entries 0 to 2. Up stops at 0 and Down at 3;
    // pressing further repeats the same text instead of wrapping.
    const Step steps[] = {
        {Qt::Key_Up, "c", 2},   {Qt::Key_Up, "b", 1},   {Qt::Key_Down, "c", 2}, {Qt::Key_Down, "", 3},
        {Qt::Key_Down, "", 3},  {Qt::Key_Up, "c", 2},   {Qt::Key_Up, "b", 1},   {Qt::Key_Up, "a", 0},
        {Qt::Key_Up, "a", 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.index);
        QTest::keyClick(&console, s.key);
        EXPECT_EQ(console.inputString(), QString::fromLatin1(s.input));
        EXPECT_EQ(console.historyIndex(), s.index);
        EXPECT_EQ(console.inputCursor(), console.inputString().size());
    }
}

TEST(ConsoleHistoryTest, HistoryMenuListsNewestFirstAndChoosesAnEntry)
{
    ConsoleWidget console;
    Q3PopupMenu empty;
    console.addHistoryMenu(&empty);
    EXPECT_TRUE(empty.actions().isEmpty());
    for (const char *line : {"first", "second"}) {
        console.startInput();
        console.setInputString(QString::fromLatin1(line));
        console.submitInput();
    }
    console.startInput();
    Q3PopupMenu menu;
    console.addHistoryMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu *history = menu.actions().first()->menu();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->title(), QStringLiteral("History"));
    ASSERT_EQ(history->actions().size(), 2);
    EXPECT_EQ(history->actions().at(0)->text(), QStringLiteral("second"));
    // The menu runs against the order of the history: action 1 is "first", which has history index
    // 0. Choosing it must move the history position as well as set the text.
    history->actions().at(1)->trigger();
    EXPECT_EQ(console.inputString(), QStringLiteral("first"));
    EXPECT_EQ(console.historyIndex(), 0);
}

TEST(ConsolePasteTest, CarriageReturnSubmitsAndTheRestGoesToTheNextInput)
{
    ConsoleWidget console;
    QStringList handled;
    // Starting input again inside the handler gives the rest of the paste a line to go to, because
    // the signal arrives while the paste is still being worked through.
    QObject::connect(&console, &ConsoleWidget::inputReady, &console, [&](const QString &line) {
        handled << line;
        console.startInput(QStringLiteral(">"));
    });
    console.startInput(QStringLiteral(">"));
    // The carriage return submits "one"; "two" and "three" then land in the new input, joined
    // because the newline between them adds nothing.
    AtriumClipboard::instance()->setText(QStringLiteral("one\rtwo\nthree"), 0);
    console.paste();
    EXPECT_EQ(handled, QStringList{"one"});
    EXPECT_EQ(console.inputString(), QStringLiteral("twothree")) << "a pasted newline is dropped";

    // This handler does not start input again, so what follows the carriage return has nowhere to
    // go. The submitted "a" can still be read from inputString.
    ConsoleWidget idle;
    QObject::connect(&idle, &ConsoleWidget::inputReady, &idle, [&](const QString &line) { handled << line; });
    idle.startInput();
    idle.insertText(QStringLiteral("a\rlost"));
    EXPECT_EQ(handled.last(), QStringLiteral("a"));
    EXPECT_EQ(idle.inputString(), QStringLiteral("a")) << "characters while input is inactive are dropped";
}

TEST(ConsoleCompletionTest, TabCompletesTheCommonPrefixOrOffersAList)
{
    struct Case {
        const char *name;
        const char *typed;
        QStringList words;
        const char *input;
        bool listShown;
    };
    // Tab extends the word to the longest prefix the candidates share: "pr" becomes "print". When
    // that adds nothing, as with "print" itself, the list opens. A sole candidate is final, so a
    // blank follows it. Print and PRINTF share five letters, spelled as in the first.
    const Case cases[] = {
        {"two candidates share print", "pr", {"print", "printf"}, "print", false},
        {"the common prefix itself opens the list", "print", {"print", "printf"}, "print", true},
        {"a single candidate completes with a blank", "x = pri", {"printf"}, "x = printf ", false},
        {"the shared prefix ignores case", "p", {"Print", "PRINTF"}, "Print", false},
        {"no candidates leave the input", "zz", {"print"}, "zz", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the console, which is given a bare pointer to it, so that it lives
        // longer.
        ListCompleter completer;
        completer.words = c.words;
        ConsoleWidget console(nullptr, nullptr, &completer);
        console.startInput(QStringLiteral(">"));
        QTest::keyClicks(&console, QString::fromLatin1(c.typed));
        QTest::keyClick(&console, Qt::Key_Tab);
        EXPECT_EQ(console.inputString(), QString::fromLatin1(c.input));
        AtriumListBox *list = console.completionList();
        EXPECT_EQ(list != nullptr && list->isVisible(), c.listShown);
        if (c.listShown) {
            EXPECT_EQ(list->count(), c.words.size());
            EXPECT_EQ(list->currentItem(), 0);
            // A choice replaces the typed word, adds a blank as for a sole candidate, and closes
            // the list.
            console.completionSelected(QStringLiteral("printf"));
            EXPECT_EQ(console.inputString(), QStringLiteral("printf "));
            EXPECT_EQ(console.completionList(), nullptr);
        }
    }
}

TEST(ConsoleCompletionTest, EscapeClosesTheList)
{
    ListCompleter completer;
    completer.words = {"alpha", "alpine"};
    ConsoleWidget console(nullptr, nullptr, &completer);
    console.startInput();
    QTest::keyClicks(&console, QStringLiteral("echo alp"));
    // "alp" is already all that alpha and alpine share, so Tab has nothing to add and the list
    // opens.
    QTest::keyClick(&console, Qt::Key_Tab);
    EXPECT_EQ(completer.prefixes.last(), QStringLiteral("alp")) << "the word after the last blank";
    AtriumListBox *list = console.completionList();
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(console.completionList(), nullptr);
    EXPECT_EQ(console.inputString(), QStringLiteral("echo alp"));
}

TEST(ConsoleClearTest, ClearStartsInputAgainWithThePrompt)
{
    ConsoleWidget console;
    console.append(QStringLiteral("output\nmore"));
    console.startInput(QStringLiteral("js> "));
    QTest::keyClicks(&console, QStringLiteral("half"));
    console.clear();
    EXPECT_EQ(console.lineCount(), 1);
    EXPECT_EQ(console.lineText(0), QStringLiteral("js> "));
    EXPECT_TRUE(console.isInputActive());
    EXPECT_EQ(console.inputString(), QString());
}

TEST(ConsoleCursorTest, InsertAppliesTheStyleOfTheOverwriteFlag)
{
    ConsoleWidget console;
    console.startInput();
    // A bar is set first so that the underline seen below can only come from the Insert key, which
    // leaves the overwrite flag off.
    console.setCursorStyle(TextLogWidget::BarCursor);
    QTest::keyClick(&console, Qt::Key_Insert);
    EXPECT_FALSE(console.isOverwrite());
    EXPECT_EQ(console.cursorStyle(), TextLogWidget::UnderlineCursor);
}

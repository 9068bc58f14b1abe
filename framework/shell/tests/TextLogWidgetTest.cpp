/*
 * Pins down how a log widget turns appended text into lines, colours, selections and pixels. Most
 * tests append text with control characters or escape sequences, do one thing to the widget and
 * compare lines, positions or colours. Tests that depend on geometry first give the widget a size
 * in character cells, show it and process events, since scroll ranges and pixels mean nothing
 * before that. The clipboard and the parent object of Actions are shared by the whole process, so
 * tests set them before use.
 */
#include "shell/AnsiEscape.h"
#include "shell/TextLogWidget.h"
#include "shell/TextView.h"
#include "shell/Actions.h"
#include "widgets/SmallUtilities.h"
#include "widgets/qt3/Q3Action.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString esc = QString(QChar(27));

QStringList linesOf(const TextLogWidget &log)
{
    QStringList lines;
    for (int i = 0; i < log.lineCount(); ++i)
        lines << log.lineText(i);
    return lines;
}

// A log laid out at a known size, so pages, columns and pixels are fixed.
struct ShownLog {
    // The pending events are processed before the constructor returns, so the layout is settled
    // when a test asks for visible lines or pixel positions.
    explicit ShownLog(int columns = 40, int rows = 10)
    {
        const QSize size = log.sizeForCells(columns, rows);
        log.resize(size);
        log.show();
        QApplication::processEvents();
    }
    TextLogWidget log;
};

// googletest has no printer of its own for QString, so converted strings give a readable message
// on a mismatch.
std::string printable(const QString &text)
{
    return text.toStdString();
}

} // namespace

TEST(TextLogAppendTest, ControlCharactersActOnTheLastLine)
{
    struct Case {
        const char *name;
        std::vector<QString> pieces;
        QStringList lines;
    };
    // Separate pieces check the state kept between appends. In "12345\r" then "ab" the return is
    // held until a character follows, which drops the old line; a newline instead keeps it. An
    // erase sequence cut after "[2" takes effect once the K arrives. A log is never without a
    // line, so an empty one reads as {""}.
    const Case cases[] = {
        {"pieces join one line", {"abc", "def"}, {"abcdef"}},
        {"a newline leaves an empty last line", {"x\n"}, {"x", ""}},
        {"the next append continues that line", {"x\n", "y"}, {"x", "y"}},
        {"a carriage return at the end overwrites next time", {"12345\r", "ab"}, {"ab"}},
        {"a carriage return inside one piece", {"12345\rab"}, {"ab"}},
        {"carriage return and newline keep the line", {"12345\r\n"}, {"12345", ""}},
        {"backspaces remove the character before", {"abc\b\bX"}, {"aX"}},
        {"a backspace at the line start removes nothing", {"\bok"}, {"ok"}},
        {"erase in line drops what came before it", {"before" + esc + "[2Kafter"}, {"after"}},
        {"erase in line split over two appends", {"before" + esc + "[2", "Kafter"}, {"after"}},
        {"erase in display clears the log", {"one\ntwo" + esc + "[2J", "three"}, {"three"}},
        {"a sequence without a digit is stored", {"a" + esc + "[Jb"}, {"a" + esc + "[Jb"}},
        {"an empty append changes nothing", {""}, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextLogWidget log;
        for (const QString &piece : c.pieces)
            log.append(piece);
        EXPECT_EQ(linesOf(log), c.lines);
        // Appending leaves the cursor behind the last character of the last line, also when an
        // erase has just shortened the text.
        EXPECT_EQ(log.cursorPosition().line, log.lineCount() - 1);
        EXPECT_EQ(log.cursorPosition().index, log.lineText(log.lineCount() - 1).size());
    }
}

TEST(TextLogAppendTest, TextAppendedCarriesEachNonEmptyPiece)
{
    TextLogWidget log;
    QSignalSpy appended(&log, &TextLogWidget::textAppended);
    log.append(QString());
    log.append(QStringLiteral("one\ntwo"));
    // One signal per append, not per line: the piece comes whole with its newline, and the empty
    // append before it gave none.
    ASSERT_EQ(appended.count(), 1);
    EXPECT_EQ(appended.at(0).at(0).toString(), QStringLiteral("one\ntwo"));
}

TEST(TextLogAttributeTest, SgrSequencesSetTheNextLineStart)
{
    struct Case {
        const char *name;
        QString line;
        int attribute;
    };
    // The low three bits hold the foreground, the next three the background, 0x40 is bold and 0x80
    // underline. The default 0x38 is foreground 0 on background 7. Bold green gives 0x40 + 0x38 +
    // 2 = 0x7a, and underline on blue gives 0x80 + 4 * 8 = 0xa0. In "[;31m" the empty parameter
    // resets bold before red is set, which leaves 0x39.
    const Case cases[] = {
        {"plain text keeps the default", "plain", 0x38},
        {"red then reset", esc + "[31mred" + esc + "[0m plain", 0x38},
        {"foreground and bold in one sequence", esc + "[1;32mgo", 0x7a},
        {"underline on a blue background", esc + "[4;44mx", 0xa0},
        {"bold and underline off again", esc + "[1;4m" + esc + "[22;24m", 0x38},
        {"an empty sequence resets", esc + "[33m" + esc + "[m", 0x38},
        {"an empty parameter reads as 0", esc + "[1m" + esc + "[;31m", 0x39},
        {"the last colour wins", esc + "[31;36;42m", 0x16},
        {"unknown parameters change nothing", esc + "[38;5;196m", 0x38},
        {"a parameter beyond any integer changes nothing", esc + "[31m" + esc + "[99999999999999999999999m", 0x39},
        {"an overlong sequence is plain text", esc + "[" + QString(70, u'3') + "1m", 0x38},
        {"a sequence cut off by the line end", esc + "[3", 0x38},
        {"other final characters are no SGR", esc + "[31H", 0x38},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextLogWidget log;
        // A line stores the attribute it starts with, so the effect of the sequences is read from
        // the line after them. The first line therefore stays at 0x38 in every case.
        log.append(c.line + QStringLiteral("\nnext"));
        EXPECT_EQ(log.lineAttribute(0), 0x38);
        EXPECT_EQ(int(log.lineAttribute(1)), c.attribute);
    }
}

TEST(TextLogAttributeTest, EraseInLineKeepsTheColoursBeforeIt)
{
    TextLogWidget log;
    log.append(esc + "[35mmagenta" + esc + "[2Kafter");
    EXPECT_EQ(log.lineText(0), QStringLiteral("after"));
    // The erased text takes its colour sequence with it, so the colour has to move into the line's
    // start attribute: 0x38 + 5 for magenta.
    EXPECT_EQ(int(log.lineAttribute(0)), 0x3d);
}

TEST(TextLogMeasureTest, DisplayColumnsExpandTabsAndSkipSequences)
{
    TextLogWidget log;
    struct Case {
        const char *name;
        QString text;
        int index;
        int column;
    };
    // Tab stops lie every 8 columns: in "a\tb" the tab runs from column 1 to 8, and a tab met at
    // column 8 runs on to 16. ESC[31m is five characters of no width, so index 7 is column 2. The
    // overlong sequence has 2 + 65 + 1 = 68 characters and each takes a column.
    const Case columns[] = {
        {"b after a tab", "a\tb", 2, 8},
        {"a tab at a tab stop takes a whole stop", "12345678\tx", 9, 16},
        {"a sequence takes no room", esc + "[31mab", 7, 2},
        {"a cut-off sequence takes no room", "ab" + esc + "[3", 5, 2},
        {"an ESC without [ counts one", esc + "x", 2, 2},
        {"an overlong sequence counts as characters", esc + "[" + QString(65, u'1') + "m", 68, 68},
        {"past the end each position counts one", "ab", 5, 5},
    };
    for (const Case &c : columns) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log.displayColumn(c.text, c.index), c.column);
    }
    struct Index {
        const char *name;
        QString text;
        int column;
        int index;
    };
    // The reverse mapping is not one to one: columns 3 and 8 of "a\tb" both give index 2, because
    // a column inside the tab counts as the place after it.
    const Index indexes[] = {
        {"inside a tab's span is after the tab", "a\tb", 3, 2},
        {"the column of b", "a\tb", 8, 2},
        {"after b", "a\tb", 9, 3},
        {"a sequence is skipped whole", esc + "[1mab", 1, 5},
        {"past the end one character per column", "ab", 4, 4},
    };
    for (const Index &c : indexes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log.characterIndex(c.text, c.column), c.index);
    }
}

TEST(TextLogMeasureTest, WidestLineFollowsAppendsAndTrims)
{
    TextLogWidget log;
    log.append(QStringLiteral("a\tb\nshort"));
    // The value is one more than the widest line: "a\tb" fills 9 columns and gives 10. Trimming
    // removes that line, so the width is worked out again from "short", 5 + 1.
    EXPECT_EQ(log.longestLine(), 10);
    log.setMaximumLines(1);
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_EQ(log.longestLine(), 6);
}

TEST(TextLogScrollTest, TopLineStaysWithinTheText)
{
    ShownLog shown(40, 5);
    TextLogWidget &log = shown.log;
    ASSERT_EQ(log.visibleLines(), 5);
    log.setTopLine(3);
    EXPECT_EQ(log.topLine(), 0) << "fewer lines than fit";
    EXPECT_TRUE(log.isAtBottom());
    for (int i = 0; i < 19; ++i)
        log.append(QStringLiteral("line %1\n").arg(i));
    // 19 newlines leave 20 lines, the last one empty. With 5 rows the highest top line is 20 - 5 =
    // 15, which is also where the larger requests below end up.
    ASSERT_EQ(log.lineCount(), 20);
    EXPECT_EQ(log.topLine(), 15) << "appending follows the end";
    struct Case {
        int requested;
        int top;
        bool atBottom;
    };
    const Case cases[] = {{-5, 0, false}, {7, 7, false}, {100, 15, true}, {15, 15, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        log.setTopLine(c.requested);
        EXPECT_EQ(log.topLine(), c.top);
        EXPECT_EQ(log.isAtBottom(), c.atBottom);
    }
    log.setTopLine(2);
    log.append(QStringLiteral("more\n"));
    EXPECT_EQ(log.topLine(), 2) << "a view scrolled away from the end stays";
}

TEST(TextLogScrollTest, LeftColumnStopsOnePastTheWidestLine)
{
    ShownLog shown(10, 5);
    TextLogWidget &log = shown.log;
    log.append(QStringLiteral("0123456789012345678901234\nshort"));
    ASSERT_EQ(log.longestLine(), 26);
    // Watching starts after the append, so only moves made by setLeftColumn() are counted.
    QSignalSpy moving(&log, &TextLogWidget::contentsMoving);
    log.setLeftColumn(-4);
    EXPECT_EQ(log.leftColumn(), 0);
    EXPECT_EQ(moving.count(), 0) << "the same column again moves nothing";
    log.setLeftColumn(100);
    // The widest line has 25 characters, so longestLine() is 26. With ten columns visible the
    // limit is 26 - 10 + 1 = 17.
    EXPECT_EQ(log.leftColumn(), log.longestLine() - log.visibleColumns() + 1);
    ASSERT_EQ(moving.count(), 1);
    EXPECT_EQ(moving.at(0).at(0).toInt(), log.leftColumn());
    EXPECT_EQ(moving.at(0).at(1).toInt(), 0);
}

TEST(TextLogScrollTest, ScrollBarsAppearWhenNeededAndMakeRoomForEachOther)
{
    struct Case {
        const char *name;
        int lines;
        int width;
        bool textViewMode;
        bool horizontal;
        bool vertical;
    };
    // The last two rows need both bars although only one direction is too small at first. Ten
    // lines fill the ten rows until the horizontal bar takes one of them. A width of 39 counts as
    // 40 and fills the 40 columns until the vertical bar takes its share.
    const Case cases[] = {
        {"fits", 3, 10, false, false, false},
        {"more lines than fit", 12, 10, false, false, true},
        {"a line wider than the view", 3, 60, false, true, false},
        {"text view mode always has the horizontal bar", 3, 10, true, true, false},
        {"exactly the lines that fit until the horizontal bar takes a row", 10, 60, false, true, true},
        {"exactly the columns that fit until the vertical bar takes room", 12, 39, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_unique<TextLogWidget>();
        log->setTextViewMode(c.textViewMode);
        // The newline goes before each line but the first, so there is no empty last line and the
        // count is exactly c.lines.
        for (int i = 0; i < c.lines; ++i)
            log->append((i ? QStringLiteral("\n") : QString()) + QString(c.width, u'x'));
        log->resize(log->sizeForCells(40, 10));
        // A child widget reports itself visible only when its parent is shown, so the scroll bar
        // checks need this.
        log->show();
        QApplication::processEvents();
        EXPECT_EQ(log->horizontalScrollBar()->isVisible(), c.horizontal);
        EXPECT_EQ(log->verticalScrollBar()->isVisible(), c.vertical);
        EXPECT_EQ(log->verticalScrollBar()->maximum(), std::max(0, c.lines - log->visibleLines()));
    }
}

TEST(TextLogTrimTest, MaximumLinesDropsTheOldestAndKeepsTheViewOnItsText)
{
    ShownLog shown(40, 3);
    TextLogWidget &log = shown.log;
    log.setMaximumLines(6);
    log.append(QStringLiteral("l0\nl1\nl2\nl3\nl4\nl5"));
    log.setSelection({2, 1}, {4, 1});
    log.setTopLine(2);
    ASSERT_FALSE(log.isAtBottom());
    log.append(QStringLiteral("\nl6"));
    EXPECT_EQ(linesOf(log), (QStringList{"l1", "l2", "l3", "l4", "l5", "l6"}));
    // Dropping l0 moves every stored line number down by one: the anchor from 2 to 1, the end from
    // 4 to 3, the top line from 2 to 1. The view thus still begins at l2.
    EXPECT_EQ(log.selectionAnchor(), (TextLogPosition{1, 1}));
    EXPECT_EQ(log.selectionEnd(), (TextLogPosition{3, 1}));
    EXPECT_EQ(log.topLine(), 1);
    EXPECT_EQ(log.lineText(log.topLine()), QStringLiteral("l2"));
    // Lowering the limit trims at once, without waiting for an append. Four lines go, more than
    // the anchor's line number 1, so the anchor is clamped to the start.
    log.setMaximumLines(2);
    EXPECT_EQ(linesOf(log), (QStringList{"l5", "l6"}));
    EXPECT_EQ(log.selectionAnchor(), (TextLogPosition{0, 0})) << "a point above the text goes to the start";
}

TEST(TextLogEditTest, LastLinesAndCharactersGo)
{
    struct Case {
        const char *name;
        void (*edit)(TextLogWidget &);
        QStringList lines;
    };
    // Removing lines leaves an empty last line to append to. Deleting six characters from the end
    // takes "dddd", then the line break and one c when breaks count, which leaves "cc". When they
    // do not count, the break goes for free and two c's are taken, which leaves "c".
    const Case cases[] = {
        {"remove two lines", [](TextLogWidget &l) { l.removeLastLines(2); }, {"a", "bb", ""}},
        {"remove more lines than there are", [](TextLogWidget &l) { l.removeLastLines(9); }, {""}},
        {"remove no lines", [](TextLogWidget &l) { l.removeLastLines(0); }, {"a", "bb", "ccc", "dddd"}},
        {"delete within the last line", [](TextLogWidget &l) { l.deleteLastCharacters(2, true); },
         {"a", "bb", "ccc", "dd"}},
        {"delete across a line break", [](TextLogWidget &l) { l.deleteLastCharacters(6, true); },
         {"a", "bb", "cc"}},
        {"delete without counting breaks", [](TextLogWidget &l) { l.deleteLastCharacters(6, false); },
         {"a", "bb", "c"}},
        {"clear the last line", [](TextLogWidget &l) { l.clearLastLine(); }, {"a", "bb", "ccc", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextLogWidget log;
        log.append(QStringLiteral("a\nbb\nccc\ndddd"));
        c.edit(log);
        EXPECT_EQ(linesOf(log), c.lines);
    }
}

TEST(TextLogCopyTest, SelectionsCopyTheirTextInEitherDirection)
{
    struct Case {
        const char *name;
        TextLogPosition from;
        TextLogPosition to;
        bool raw;
        QString copied;
    };
    const QString red = esc + "[31mError" + esc + "[0m";
    // Positions index the stored text, sequences included: the red line has 5 + 5 + 4 = 14
    // characters. Index 5 on it is just behind the colour sequence, so the clamped copy holds
    // "Error" and the reset, which the filter removes. A range ending at index 0 of a line takes
    // in the newline before it.
    const Case cases[] = {
        {"to the start of the line after next", {0, 2}, {2, 0}, true, "rst line\nsecond\n"},
        {"the same range dragged upwards", {2, 0}, {0, 2}, true, "rst line\nsecond\n"},
        {"within one line", {1, 1}, {1, 4}, true, "eco"},
        {"raw copy keeps the sequences", {3, 0}, {3, 14}, true, red},
        {"the copy filter removes them", {3, 0}, {3, 14}, false, "Error"},
        {"a point past the end is clamped", {3, 5}, {9, 9}, false, "Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextLogWidget log;
        log.append("first line\nsecond\nthird\n" + red);
        log.setCopyRawText(c.raw);
        // A known text is put in first, so a copy() that does nothing cannot pass on what an
        // earlier case left behind.
        AtriumClipboard::instance()->setText(QStringLiteral("before"), 0);
        log.setSelection(c.from, c.to);
        log.copy();
        EXPECT_EQ(printable(QApplication::clipboard()->text()), printable(c.copied));
    }
}

TEST(TextLogCopyTest, EmptySelectionLeavesTheClipboardAndSelectAllTakesEverything)
{
    TextLogWidget log;
    log.append(QStringLiteral("one\ntwo"));
    AtriumClipboard::instance()->setText(QStringLiteral("kept"), 0);
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    log.selectAll();
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
}

TEST(TextLogCopyTest, CopyFilterStopsAtSequencesCutOffByTheEnd)
{
    const QString long65 = esc + "[" + QString(65, u'1') + "m";
    struct Case {
        const char *name;
        QString text;
        QString filtered;
    };
    // An unfinished sequence at the end of the text is removed, while one too long to be accepted
    // is kept as it stands. The "1" after the euro sign is a separate literal because "\xac1"
    // would be read as one hex escape.
    const Case cases[] = {
        {"a final byte at the end ends the scan", "ab" + esc + "[1", "ab"},
        {"an ESC without [ stays", esc + "x", esc + "x"},
        {"an overlong sequence stays as text", long65, long65},
        {"characters outside Latin-1 become ?", QString::fromUtf8("\xe2\x82\xac") + "1", "?1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnsiEscape::stripSequences(c.text), c.filtered);
    }
}

TEST(TextLogPasteTest, PasteNeedsCanPaste)
{
    // paste() hands its text to the virtual insertText(), so a subclass decides where it goes.
    // Recording it here shows whether paste() got that far.
    struct Recorder : TextLogWidget {
        void insertText(const QString &text) override { inserted << text; }
        QStringList inserted;
    } log;
    AtriumClipboard::instance()->setText(QStringLiteral("pasted"), 0);
    log.paste();
    EXPECT_TRUE(log.inserted.isEmpty());
    log.setCanPaste(true);
    log.paste();
    EXPECT_EQ(log.inserted, QStringList{QStringLiteral("pasted")});
}

TEST(TextLogFindTest, SearchesMoveOnAndWrapOnce)
{
    TextLogWidget log;
    log.append(QStringLiteral("alpha beta\ngamma alpha\nalphabet\ndelta"));
    struct Step {
        const char *name;
        const char *pattern;
        bool backward;
        bool wholeWord;
        bool found;
        TextLogPosition start;
        TextLogPosition end;
    };
    const Step steps[] = {
        {"forward from the cursor at the end wraps to the first line", "alpha", false, false, true, {0, 0}, {0, 5}},
        {"repeating moves on", "alpha", false, false, true, {1, 6}, {1, 11}},
        {"and on", "alpha", false, false, true, {2, 0}, {2, 5}},
        {"whole word skips alphabet and wraps", "alpha", false, true, true, {0, 0}, {0, 5}},
        {"backward from index 0 continues on the previous line", "delta", true, false, true, {3, 0}, {3, 5}},
        {"backward finds the match before", "alpha", true, false, true, {2, 0}, {2, 5}},
        {"nothing to find gives false", "omega", false, false, false, {2, 0}, {2, 5}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(log.find(QRegularExpression(QString::fromLatin1(s.pattern)), s.backward, s.wholeWord), s.found);
        // The smaller and larger positions are compared, so the check does not depend on which end
        // of the match is the anchor.
        EXPECT_EQ(std::min(log.selectionAnchor(), log.selectionEnd()), s.start);
        EXPECT_EQ(std::max(log.selectionAnchor(), log.selectionEnd()), s.end);
    }
    // "beta" occurs once, so going on in either direction wraps round to the same match.
    log.find(QRegularExpression(QStringLiteral("beta")), false, false);
    log.findNext();
    EXPECT_EQ(log.selectionAnchor(), (TextLogPosition{0, 6}));
    log.findPrev();
    EXPECT_EQ(log.selectionAnchor(), (TextLogPosition{0, 6}));
}

TEST(TextLogFindTest, FindNextWithoutAPatternDoesNothing)
{
    TextLogWidget log;
    log.append(QStringLiteral("text"));
    log.findNext();
    log.findPrev();
    EXPECT_FALSE(log.hasSelection());
}

TEST(TextLogMouseTest, PositionsAndDraggedSelections)
{
    ShownLog shown(20, 4);
    TextLogWidget &log = shown.log;
    log.append(QStringLiteral("a\tb\nline one\nline two\nline three\nline four\nline five\nline six"));
    // Appending has scrolled to the end. Going back to the top makes the row numbers below equal
    // to line numbers.
    log.setTopLine(0);
    const double cw = log.characterWidth();
    const int lh = log.lineHeight();
    // Turns a column and row into a point: 2 pixels of margin, then whole character widths, at
    // half the line's height so that rounding cannot reach a neighbouring row.
    auto at = [&](double column, int row) { return QPoint(int(2 + column * cw), 2 + row * lh + lh / 2); };
    EXPECT_EQ(log.positionAt(at(3, 0)), (TextLogPosition{0, 2})) << "inside the tab's span";
    EXPECT_EQ(log.positionAt(at(1, 1)), (TextLogPosition{1, 1}));
    EXPECT_EQ(log.positionAt(QPoint(-5, -5)).line, -1);

    QMouseEvent press(QEvent::MouseButtonPress, at(2, 1), log.mapToGlobal(at(2, 1)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&log, &press);
    EXPECT_TRUE(log.isMouseSelecting());
    // Three line heights below the widget, so the pointer is outside when the drag goes on.
    const QPoint below(at(4, 0).x(), log.height() + 3 * lh);
    QMouseEvent move(QEvent::MouseMove, below, log.mapToGlobal(below), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&log, &move);
    EXPECT_EQ(log.selectionEnd(), log.selectionAnchor()) << "the selection follows the tick, not the move";
    const int top = log.topLine();
    // Called by hand instead of waiting for a timer. The tick extends the selection and scrolls,
    // which lets a drag continue while the pointer rests outside the view.
    log.mouseTick();
    EXPECT_GT(log.topLine(), top) << "a drag past the bottom edge scrolls";
    EXPECT_TRUE(log.hasSelection());
    EXPECT_EQ(log.selectionAnchor(), (TextLogPosition{1, 2}));
    QMouseEvent release(QEvent::MouseButtonRelease, below, log.mapToGlobal(below), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&log, &release);
    EXPECT_FALSE(log.isMouseSelecting());
}

TEST(TextLogCursorTest, CursorShowsOnlyWithFocusAndAStyle)
{
    TextLogWidget log;
    EXPECT_FALSE(log.isCursorShown());
    QFocusEvent in(QEvent::FocusIn);
    // Sent straight to the widget, so the test needs neither a shown window nor real keyboard
    // focus.
    QApplication::sendEvent(&log, &in);
    EXPECT_TRUE(log.isCursorShown());
    log.blinkCursor();
    EXPECT_FALSE(log.isCursorShown());
    log.setCursorStyle(TextLogWidget::NoCursor);
    EXPECT_FALSE(log.isCursorShown());
    // The blink goes on while the style hides the cursor. After two blinks in all, a block cursor
    // is expected to be visible at once.
    log.blinkCursor();
    log.setCursorStyle(TextLogWidget::BlockCursor);
    EXPECT_TRUE(log.isCursorShown());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&log, &out);
    EXPECT_FALSE(log.isCursorShown());
}

TEST(TextLogPaintTest, CellsPaintInTheirAttributeColours)
{
    ShownLog shown(20, 3);
    TextLogWidget &log = shown.log;
    log.setCursorStyle(TextLogWidget::NoCursor);
    // Only spaces are written, so no glyph covers the sampled pixels. The sequences take no
    // columns: red fills 0 and 1, the reset 2 and 3, and blue 4 and 5 and then the rest of the
    // row.
    log.append(esc + "[41m  " + esc + "[0m  " + esc + "[44m  \n" + esc + "[1;42m    ");
    const QColor base = log.palette().color(QPalette::Base);
    struct Case {
        const char *name;
        int column;
        int row;
        QColor colour;
    };
    const Case cases[] = {
        {"red background", 0, 0, QColor(205, 0, 0)},
        {"after the reset", 2, 0, base},
        {"blue background", 5, 0, QColor(0, 0, 205)},
        {"the colour runs to the right edge", 15, 0, QColor(0, 0, 205)},
        {"the next line starts in the attribute the last ended with", 19, 1, QColor(0, 205, 0)},
        {"rows past the text keep the last colours", 3, 2, QColor(0, 205, 0)},
    };
    const QImage image = log.grab().toImage();
    const double cw = log.characterWidth();
    const int lh = log.lineHeight();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Samples the middle of a cell, away from the edges where rounding of the character width
        // could pick the neighbour.
        const QPoint point(int(2 + (c.column + 0.5) * cw), 2 + c.row * lh + lh / 2);
        EXPECT_EQ(image.pixelColor(point).rgb(), c.colour.rgb());
    }
}

TEST(TextLogPaintTest, SelectedCellsUseTheSelectionColourOrInverseVideo)
{
    // Makes the selection visible without keyboard focus and lets each case choose its colour. An
    // invalid colour asks for inverse video.
    struct View : TextLogWidget {
        QColor selectionColor() const override { return colour; }
        bool selectionVisible() const override { return true; }
        QColor colour;
    };
    struct Case {
        const char *name;
        QColor selection;
        int filter;
        int column;
        QColor expected;
    };
    const QColor highlight(10, 20, 30);
    // The red background is colour 1, so filter 1 highlights and filter 3 leaves the cell red; -1
    // sets no filter. Inverse video subtracts each channel from 255, so 205, 0, 0 becomes 50, 255,
    // 255.
    const Case cases[] = {
        {"the selection colour", highlight, -1, 1, highlight},
        {"inverse video without one", QColor(), -1, 1, QColor(255 - 205, 255, 255)},
        {"a filter that matches the background", highlight, 1, 1, highlight},
        {"a filter that does not match", highlight, 3, 1, QColor(205, 0, 0)},
        {"cells outside the selection", highlight, -1, 6, QColor(205, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View view;
        view.colour = c.selection;
        view.setSelectionBackground(c.filter);
        view.setCursorStyle(TextLogWidget::NoCursor);
        view.resize(view.sizeForCells(20, 2));
        view.show();
        QApplication::processEvents();
        view.append(esc + "[41m        ");
        // The sequence takes up indexes 0 to 4, so 5 to 9 covers the first four of the eight
        // spaces. Column 1 lies inside and column 6 outside.
        view.setSelection({0, 5}, {0, 9});
        const QImage image = view.grab().toImage();
        const QPoint point(int(2 + (c.column + 0.5) * view.characterWidth()), 2 + view.lineHeight() / 2);
        EXPECT_EQ(image.pixelColor(point).rgb(), c.expected.rgb());
    }
}

TEST(TextLogColourTest, UnsetEntriesFollowThePalette)
{
    TextLogWidget log;
    EXPECT_EQ(log.colorFor(0, false), log.palette().color(QPalette::Text));
    EXPECT_EQ(log.colorFor(0, true), log.palette().color(QPalette::Text));
    EXPECT_EQ(log.colorFor(7, false), log.palette().color(QPalette::Base));
    EXPECT_EQ(log.colorFor(1, false), QColor(205, 0, 0));
    EXPECT_EQ(log.colorFor(1, true), QColor(Qt::red));
    // An index past 7 does not wrap round, which would have made 9 the red of entry 1.
    EXPECT_EQ(log.colorFor(9, false), log.palette().color(QPalette::Text)) << "beyond 7 is entry 0";
    log.setAnsiColor(1, 0, QColor(1, 2, 3));
    log.setAnsiColor(8, 0, QColor(9, 9, 9));
    EXPECT_EQ(log.colorFor(1, false), QColor(1, 2, 3));
    // An invalid colour unsets the entry. Entries 0 and 7 have a palette colour to fall back on,
    // the ones between do not.
    log.setAnsiColor(1, 0, QColor());
    EXPECT_FALSE(log.colorFor(1, false).isValid()) << "an unset colour 1-6 stays unset";
}

TEST(TextLogColourTest, ColourSwitchesAppendTheirSequences)
{
    TextLogWidget log;
    // Colours outside 0 to 7 append nothing, so 8 and the -1 below leave no trace. The others add
    // 30 or 40 to the colour: 2 gives 32 and 6 gives 46.
    log.setForegroundColor(8);
    log.setForegroundColor(2);
    log.setBackgroundColor(-1);
    log.setBackgroundColor(6);
    log.setBold(true);
    log.setUnderline(false);
    EXPECT_EQ(log.lineText(0), esc + "[32m" + esc + "[46m" + esc + "[1m" + esc + "[24m");
    // Without a filter each background is highlighted; once one is set, only that background is.
    EXPECT_TRUE(log.selectionHighlights(3));
    log.setSelectionBackground(7);
    EXPECT_TRUE(log.selectionHighlights(7));
    EXPECT_FALSE(log.selectionHighlights(2));
}

TEST(TextLogMenuTest, ContextMenuOffersTheEditCommandsAndClear)
{
    QObject table;
    for (const char *name : {"EditCopy", "EditPaste", "EditSelectAll"}) {
        // The table is the parent of the actions and deletes them with itself, so the menu has to
        // be done with them before the test ends.
        auto *action = new Q3Action(&table, name);
        action->setText(QString::fromLatin1(name));
    }
    Actions::setParentObject(&table);
    TextLogWidget log;
    log.append(QStringLiteral("text"));
    QMenu menu;
    log.addContextMenuItems(&menu);
    QStringList texts;
    for (QAction *action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"EditCopy", "EditPaste", "Clea&r", "-", "EditSelectAll"}));
    // Index 2 is the Clear entry checked just above. Clearing leaves a single empty line, not zero
    // lines.
    menu.actions().at(2)->trigger();
    EXPECT_EQ(linesOf(log), QStringList{QString()});
    // The table is local to this test, so the shared pointer is reset before it goes out of scope.
    Actions::setParentObject(nullptr);
}

TEST(TextViewTest, PlainPaneSettings)
{
    TextView view;
    EXPECT_EQ(view.cursorStyle(), TextLogWidget::NoCursor);
    EXPECT_TRUE(view.selectionVisible());
    EXPECT_FALSE(view.autoScroll());
    EXPECT_EQ(view.ansiColor(6, 0), QColor(Qt::gray));
    EXPECT_EQ(view.ansiColor(5, 0), QColor(240, 240, 240));
    view.append(QString(60, u'x'));
    // The preferred width follows the contents, so it is compared after a line of 60 characters
    // has been added.
    EXPECT_EQ(view.sizeHint().width(), view.contentsSizeHint().width());
}

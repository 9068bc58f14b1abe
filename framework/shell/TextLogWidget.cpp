/*
 * Keeps a log of text lines with embedded escape sequences and paints them as a scrollable
 * character grid with cursor, selection and search. Text enters through append, which splits it at
 * line feeds; appendToLastLine applies backspaces, carriage returns and erase sequences, while
 * colour sequences stay in the stored text until paintRow interprets them. Each line also stores
 * the attribute it starts with, so painting can begin at any line. Changes run between beginUpdate
 * and endUpdate, and the outermost endUpdate does the trimming, layout, cursor and repaint work in
 * a fixed order. Positions are raw character indices, converted to display columns for measuring
 * and scrolling.
 */
#include "shell/TextLogWidget.h"

#include "base/FindParameters.h"
#include "shell/AnsiEscape.h"
#include "shell/Actions.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/SmallUtilities.h"
#include "widgets/qt3/Q3Action.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace AnsiEscape;

namespace {
// Each sequence is four characters long. appendToLastLine compares exactly four characters and
// looks back three, so a sequence of another length would need changes there.
const QString eraseSequences[] = {QStringLiteral("\x1b[1J"), QStringLiteral("\x1b[2J"), QStringLiteral("\x1b[1K"),
                                  QStringLiteral("\x1b[2K")};

QColor complement(const QColor &color)
{
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue());
}

// A command that is not registered is left out of the menu.
void addNamedCommand(QMenu *menu, const char *name)
{
    if (Q3Action *action = Actions::findAction(QString::fromLatin1(name)))
        menu->addAction(action);
}
} // namespace

TextLogWidget::TextLogWidget(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_blinkTimer = new QTimer(this);
    m_mouseTimer = new QTimer(this);
    connect(m_blinkTimer, &QTimer::timeout, this, &TextLogWidget::blinkCursor);
    connect(m_mouseTimer, &QTimer::timeout, this, &TextLogWidget::mouseTick);
    // Entries 0 and 7 stay invalid on purpose: colorFor then takes the palette's text and base
    // colours, so these two follow the widget's palette. Bank 1 holds the colours for bold text.
    m_colors[0] = {QColor(), QColor(205, 0, 0), QColor(0, 205, 0), QColor(205, 205, 0),
                   QColor(0, 0, 205), QColor(Qt::darkMagenta), QColor(Qt::darkCyan), QColor()};
    m_colors[1] = {QColor(), QColor(Qt::red), QColor(Qt::green), QColor(Qt::yellow),
                   QColor(Qt::blue), QColor(Qt::magenta), QColor(Qt::cyan), QColor()};
    // Has to come before clear, whose layout divides by the line height and the character width
    // set here.
    setTextFont(monospaceFont());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // Qt does not erase the background first, so painting has to fill it, including the margins
    // around the text.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const int extent = scrollExtent();
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_verticalBar->setFixedWidth(extent);
    m_verticalBar->setMinimum(0);
    m_verticalBar->setCursor(Qt::ArrowCursor);
    m_verticalBar->hide();
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setFixedHeight(extent);
    m_horizontalBar->setMinimum(0);
    m_horizontalBar->setCursor(Qt::ArrowCursor);
    m_horizontalBar->hide();
    m_corner = new QFrame(this);
    m_corner->setFixedSize(extent, extent);
    m_corner->setCursor(Qt::ArrowCursor);
    m_corner->hide();
    connect(m_verticalBar, &QScrollBar::valueChanged, this, &TextLogWidget::vScrollBarValueChanged);
    connect(m_horizontalBar, &QScrollBar::valueChanged, this, &TextLogWidget::hScrollBarValueChanged);
    setCursorStyle(UnderlineCursor);
    // Adds the one empty line that the code relies on when it uses the last line. It also runs the
    // first layout, so the scroll bars and the corner must exist by now.
    clear();
}

TextLogWidget::~TextLogWidget() = default;

int TextLogWidget::scrollExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// ---- update batches

void TextLogWidget::beginUpdate()
{
    // Only the outermost batch resets the flags; an inner one adds to those already collected.
    if (m_updateDepth++ == 0)
        m_pendingFlags = 0;
}

// Batches may be nested: inner calls only collect flags, and the outermost one acts on them. The
// order below matters. Trimming can add further flags, the widest line must be known before the
// scroll bars are laid out, and the page size must be known before the cursor is scrolled into
// view. With no flags at all the widget is still repainted, so an empty batch serves as a request
// to repaint.
void TextLogWidget::endUpdate(int flags)
{
    m_pendingFlags |= flags;
    if (--m_updateDepth > 0)
        return;
    // Keeps the depth from becoming negative after an unmatched call.
    m_updateDepth = 0;
    // Copied and reset before the work starts, so that a batch opened by one of the steps below
    // begins with its own flags.
    int pending = m_pendingFlags;
    m_pendingFlags = 0;
    if (pending & Trim) {
        const int before = lineCount();
        const bool atBottom = m_atBottom;
        const int widest = m_widest;
        trimToMaximum();
        const int removed = before - lineCount();
        if (removed > 0) {
            if (!atBottom) {
                m_topLine = std::max(0, m_topLine - removed);
                pending |= Relayout;
            }
            if (m_widest != widest)
                pending |= RecomputeWidest;
            // The cursor's line number no longer fits after the removal, so the cursor goes to the
            // end of the text.
            pending |= CursorToEnd;
        }
    }
    if (pending & CursorToEnd) {
        m_cursorLine = lineCount() - 1;
        m_cursorIndex = int(m_lines.back().text.size());
    }
    if (pending & ClearSelection) {
        m_anchor = m_end = TextLogPosition();
        stopMouseTick();
    }
    if (pending & RecomputeWidest)
        recomputeWidest();
    if (pending & Relayout)
        updateScrollBars();
    if (pending & ShowCursor)
        ensureCursorVisible();
    if (pending & RepaintNow)
        repaint();
    else
        update();
}

// Removes the oldest lines beyond the maximum. Both selection points move up with the text;
// a removed widest line leaves m_widest changed as a signal to recompute it.
void TextLogWidget::trimToMaximum()
{
    // A maximum of 0 or less means that the log is not limited.
    if (m_maximumLines <= 0 || lineCount() <= m_maximumLines)
        return;
    const int d = lineCount() - m_maximumLines;
    for (TextLogPosition *point : {&m_anchor, &m_end}) {
        point->line -= d;
        if (point->line < 0)
            *point = TextLogPosition();
    }
    bool widestRemoved = false;
    for (int i = 0; i < d; ++i) {
        if (displayWidth(m_lines.front().text) + 1 == m_widest)
            widestRemoved = true;
        m_lines.pop_front();
    }
    if (widestRemoved)
        m_widest = -1;
}

void TextLogWidget::recomputeWidest()
{
    m_widest = 0;
    // The extra column leaves room for the cursor behind the last character: a line of 10
    // characters counts as 11.
    for (const TextLogLine &line : m_lines)
        m_widest = std::max(m_widest, displayWidth(line.text) + 1);
}

void TextLogWidget::setMaximumLines(int lines)
{
    beginUpdate();
    m_maximumLines = lines;
    // Trims at once when the new maximum is smaller than the present number of lines.
    endUpdate(Trim | Relayout);
}

// ---- appending

void TextLogWidget::append(const QString &text)
{
    if (!text.isEmpty())
        emit textAppended(text);
    if (text.isEmpty())
        return;
    // "a\nb" gives two parts, the first of which continues the last line. A lone "\n" gives two
    // empty parts, which adds one empty line.
    appendLines(text.split(u'\n'));
}

void TextLogWidget::appendLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    beginUpdate();
    appendToLastLine(lines.first());
    for (int i = 1; i < lines.size(); ++i)
        newLine(lines.at(i));
    // The flag m_atBottom still describes the view before this text was laid out, because layout
    // waits for the end of the batch. The view therefore follows new text only if it was at the
    // bottom before; a user who has scrolled back is not pulled down.
    endUpdate(m_autoScroll && m_atBottom ? CursorToEnd | ShowCursor : CursorToEnd);
}

// The new line starts with the attribute in force at the end of the line before it, so a colour
// that was switched on continues across line breaks. When there are no lines, as inside clear, it
// starts with the default.
void TextLogWidget::newLine(const QString &text)
{
    beginUpdate();
    unsigned char attribute = defaultAttribute;
    if (!m_lines.empty()) {
        const TextLogLine &last = m_lines.back();
        attribute = attributeAfter(last.text, int(last.text.size()), last.attribute);
    }
    m_lines.push_back(TextLogLine{QString(), attribute});
    // A line break settles a waiting carriage return: after "abc\r\n" the text "abc" stays, since
    // only further text on the same line would clear it.
    m_pendingCarriageReturn = false;
    appendToLastLine(text);
    endUpdate(Trim | Relayout);
}

// Terminal-style control processing over the last line. Everything before the appended text
// was processed already, so the scan starts three characters before it: only an erase
// sequence cut by the boundary reaches back that far. A line that grows one byte at a time
// (a terminal) is scanned in linear time overall.
void TextLogWidget::appendToLastLine(const QString &text)
{
    beginUpdate();
    // A carriage return at the end of the earlier text takes effect only now that text follows, so
    // the old line stayed readable in the meantime.
    if (m_pendingCarriageReturn && !text.isEmpty()) {
        m_lines.back().text.clear();
        m_pendingCarriageReturn = false;
    }
    // Works on a copy, which also carries the remaining text past the call of clear below.
    QString working = m_lines.back().text + text;
    int i = std::max(0, int(m_lines.back().text.size()) - 3);
    while (i < working.size()) {
        const QChar c = working.at(i);
        if (c == QChar(escapeCharacter) && i + 4 <= working.size()) {
            const QStringView candidate = QStringView(working).mid(i, 4);
            const auto erase = std::find(std::begin(eraseSequences), std::end(eraseSequences), candidate);
            if (erase != std::end(eraseSequences)) {
                // The colour sequences in front of the erase sequence are about to be dropped, so
                // their combined effect is saved as the starting attribute of the line.
                const unsigned char attribute = attributeAfter(working, i, m_lines.back().attribute);
                const bool display = candidate.at(3) == u'J';
                working = working.mid(i + 4);
                // The sequences ending in J empty the whole log; those ending in K only drop what
                // the last line held so far.
                if (display)
                    clear();
                m_lines.back().attribute = attribute;
                i = 0;
                continue;
            }
        }
        if (c == QChar(8)) {
            // Removes the backspace together with the character before it: "ab", backspace, "c"
            // becomes "ac". At the start of the line only the backspace itself is removed.
            const int from = std::max(0, i - 1);
            working.remove(from, i - from + 1);
            i = from;
            continue;
        }
        if (c == QChar(13)) {
            // A carriage return at the very end is remembered instead of applied, because a line
            // break may follow in the next call. One followed by text acts at once: "abc\rxy"
            // becomes "xy".
            if (i == working.size() - 1) {
                working.chop(1);
                m_pendingCarriageReturn = true;
                break;
            }
            working = working.mid(i + 1);
            i = 0;
            continue;
        }
        ++i;
    }
    // Stored only after the scan; clear may have replaced the line list in between, so the last
    // line is looked up again.
    m_lines.back().text = working;
    updateWidestLine();
    endUpdate(0);
}

// Stores the text as it is, without the control processing of append and without a new layout.
void TextLogWidget::setLastLineText(const QString &text)
{
    m_lines.back().text = text;
}

// The width only grows here. Finding a smaller one takes a pass over all lines, which is left to
// recomputeWidest.
void TextLogWidget::updateWidestLine()
{
    const int width = displayWidth(m_lines.back().text) + 1;
    if (width > m_widest) {
        m_widest = width;
        // An empty batch that only passes on the flag; inside a larger batch the layout waits for
        // the end of that one.
        beginUpdate();
        endUpdate(Relayout);
    }
}

void TextLogWidget::removeLastLines(int count)
{
    if (count < 1)
        return;
    beginUpdate();
    count = std::min(count, lineCount());
    for (int i = 0; i < count; ++i)
        m_lines.pop_back();
    // The list may be empty at this moment, and the new line restores the rule that there is a
    // last line. Removing 2 of 5 lines therefore leaves 4, the last one empty.
    newLine(QString());
    // Points behind the new end of the text are moved back to it.
    for (TextLogPosition *point : {&m_anchor, &m_end})
        setSelectionPoint(*point, point->line, point->index);
    endUpdate(CursorToEnd | RecomputeWidest | Relayout);
}

// Counts raw characters backwards from the end, across lines if necessary. With countLineBreaks
// each line break uses up one: deleting 1 character after "abc" and an empty line removes only the
// empty line. Without it the break costs nothing, and the same call also takes the "c".
void TextLogWidget::deleteLastCharacters(int count, bool countLineBreaks)
{
    if (count <= 0)
        return;
    beginUpdate();
    while (int(m_lines.back().text.size()) < count && lineCount() > 1) {
        count -= int(m_lines.back().text.size()) + (countLineBreaks ? 1 : 0);
        m_lines.pop_back();
    }
    QString &last = m_lines.back().text;
    if (count > 0 && count <= last.size())
        last.chop(count);
    for (TextLogPosition *point : {&m_anchor, &m_end})
        setSelectionPoint(*point, point->line, point->index);
    endUpdate(CursorToEnd | Relayout);
}

void TextLogWidget::clearLastLine()
{
    const int length = int(m_lines.back().text.size());
    // The count equals the length of the last line, so no earlier line is touched.
    if (length > 0)
        deleteLastCharacters(length, false);
}

// Resets the scroll position and the width before the new empty line is added, and counts the
// empty view as being at the bottom, so that it follows new text again. Clearing the selection
// also ends a mouse selection in progress.
void TextLogWidget::clear()
{
    beginUpdate();
    m_lines.clear();
    m_cursorLine = m_cursorIndex = 0;
    m_topLine = m_leftColumn = 0;
    m_widest = 0;
    m_atBottom = true;
    m_pendingCarriageReturn = false;
    newLine(QString());
    endUpdate(Relayout | ClearSelection);
}

void TextLogWidget::setForegroundColor(int index)
{
    // Colours and styles are set by adding the escape sequence to the text, so they hold for what
    // is appended afterwards. Index 1 gives the foreground parameter 31; an index outside 0 to 7
    // is ignored.
    if (index >= 0 && index <= 7)
        append(QStringLiteral("\x1b[%1m").arg(30 + index));
}

void TextLogWidget::setBackgroundColor(int index)
{
    if (index >= 0 && index <= 7)
        append(QStringLiteral("\x1b[%1m").arg(40 + index));
}

void TextLogWidget::setBold(bool on)
{
    append(on ? QStringLiteral("\x1b[1m") : QStringLiteral("\x1b[22m"));
}

void TextLogWidget::setUnderline(bool on)
{
    append(on ? QStringLiteral("\x1b[4m") : QStringLiteral("\x1b[24m"));
}

// ---- reading

QString TextLogWidget::text() const
{
    QStringList all;
    for (const TextLogLine &line : m_lines)
        all << line.text;
    return all.join(u'\n');
}

QString TextLogWidget::lineText(int line) const
{
    // A line outside the text gives a null text, which the measuring and painting code treats as
    // an empty row.
    if (line < 0 || line >= lineCount())
        return QString();
    return m_lines[size_t(line)].text;
}

unsigned char TextLogWidget::lineAttribute(int line) const
{
    if (line < 0 || line >= lineCount())
        return defaultAttribute;
    return m_lines[size_t(line)].attribute;
}

// Expects start not to lie after end; selectedText sorts the two points before the call. Lines are
// joined with a line feed, and escape sequences stay in the result.
QString TextLogWidget::textBetween(TextLogPosition start, TextLogPosition end) const
{
    if (start.line == end.line)
        return lineText(start.line).mid(start.index, std::max(0, end.index - start.index));
    QString result = lineText(start.line).mid(start.index);
    for (int line = start.line + 1; line < end.line; ++line)
        result += u'\n' + lineText(line);
    result += u'\n' + lineText(end.line).left(end.index);
    return result;
}

// ---- measuring

int TextLogWidget::displayColumn(const QString &text, int index) const
{
    if (text.isNull())
        return index;
    const QString latin = QString::fromLatin1(text.toLatin1());
    int column = 0;
    int i = 0;
    while (i < index) {
        if (i >= latin.size()) {
            column += index - i;
            break;
        }
        const Sequence sequence = sequenceAt(latin, i);
        if (sequence.isSequence()) {
            i += sequence.length;
            continue;
        }
        if (latin[i] == u'\t')
            column = (column / m_tabWidth + 1) * m_tabWidth;
        else
            ++column;
        ++i;
    }
    return column;
}

// The reverse of displayColumn. A column in the middle of a tab gives the index behind the tab,
// and a column past the end gives an index past the end, which setSelectionPoint limits later.
int TextLogWidget::characterIndex(const QString &text, int column) const
{
    const QString latin = QString::fromLatin1(text.toLatin1());
    int reached = 0;
    int i = 0;
    while (reached < column) {
        if (i >= latin.size())
            return i + (column - reached);
        const Sequence sequence = sequenceAt(latin, i);
        if (sequence.isSequence()) {
            i += sequence.length;
            continue;
        }
        if (latin[i] == u'\t')
            reached = (reached / m_tabWidth + 1) * m_tabWidth;
        else
            ++reached;
        ++i;
    }
    return i;
}

TextLogPosition TextLogWidget::positionAt(const QPoint &point) const
{
    int y = point.y();
    // Integer division rounds towards zero, so points above the widget need a whole line taken off
    // first. With a line height of 16, y = -1 gives (-1 - 16 - 2) / 16 = -1, the line above the
    // top one, instead of 0.
    if (y < 0)
        y -= m_lineHeight;
    const int line = (y - 2) / m_lineHeight + m_topLine;
    double x = point.x();
    if (x < 0)
        x = std::trunc(x - m_characterWidth);
    // Half a character is added so that the nearer edge of a cell is chosen. With a width of 8 and
    // the margin of 2, x = 5 gives column 0 and x = 6 gives column 1.
    const int column = int(std::trunc((x + m_characterWidth / 2 - 2) / m_characterWidth)) + m_leftColumn;
    return {line, characterIndex(lineText(line), column)};
}

QPoint TextLogWidget::cursorPixelPosition() const
{
    // The column is relative to the left edge of the view, so the result can lie outside the
    // widget; the 2 is the margin before the first cell.
    const int column = displayColumn(lineText(m_cursorLine), m_cursorIndex);
    return QPoint(int(std::trunc((column - m_leftColumn) * m_characterWidth + 2)),
                  (m_cursorLine - m_topLine) * m_lineHeight + 2);
}

QSize TextLogWidget::sizeForCells(int columns, int lines) const
{
    int width = int(columns * m_characterWidth + 2);
    int height = lines * m_lineHeight + 2;
    // isHidden is asked rather than isVisible, because the answer must not depend on whether the
    // widget itself is already shown.
    if (!m_verticalBar->isHidden())
        width += scrollExtent();
    if (!m_horizontalBar->isHidden())
        height += scrollExtent();
    return QSize(width, height);
}

QSize TextLogWidget::sizeHint() const
{
    return sizeForCells(40, 25);
}

QSize TextLogWidget::minimumSizeHint() const
{
    return QSize(40, 30);
}

QSize TextLogWidget::contentsSizeHint() const
{
    return sizeForCells(m_widest, lineCount());
}

void TextLogWidget::setTextFont(const QFont &font)
{
    setFont(font);
    const QFontMetricsF metrics(font);
    // Both sizes are kept at 1 or more because they are used as divisors. The width of a space
    // stands for every character, so the grid fits the text only with a monospaced font.
    m_lineHeight = std::max(1, int(std::lround(metrics.lineSpacing())));
    m_characterWidth = std::max(1.0, metrics.horizontalAdvance(u' '));
    m_ascent = int(std::lround(metrics.ascent()));
}

// ---- colours

void TextLogWidget::setAnsiColor(int index, int bank, const QColor &color)
{
    if (index < 0 || index > 7 || bank < 0 || bank > 1)
        return;
    m_colors[size_t(bank)][size_t(index)] = color;
    update();
}

QColor TextLogWidget::ansiColor(int index, int bank) const
{
    if (index < 0 || index > 7 || bank < 0 || bank > 1)
        return QColor();
    return m_colors[size_t(bank)][size_t(index)];
}

QColor TextLogWidget::colorFor(int index, bool bold) const
{
    if (index < 0 || index > 7)
        index = 0;
    const QColor &entry = m_colors[bold ? 1 : 0][size_t(index)];
    // A colour set by setAnsiColor wins; the palette is only asked for entries 0 and 7 while they
    // are invalid.
    if (entry.isValid())
        return entry;
    if (index == 0)
        return palette().color(QPalette::Text);
    if (index == 7)
        return palette().color(QPalette::Base);
    return QColor();
}

void TextLogWidget::applyCellAttributes(QPainter &painter, unsigned char attribute, bool selected) const
{
    const bool bold = attribute & boldBit;
    const int foreground = attribute & foregroundMask;
    // The background index sits three bits above the foreground index. It is looked up in the
    // normal bank, so bold text brightens only the foreground.
    const int background = (attribute & backgroundMask) >> 3;
    QColor pen = colorFor(foreground, bold);
    QColor back = colorFor(background, false);
    if (selected && selectionHighlights(background)) {
        const QColor highlight = selectionColor();
        if (highlight.isValid()) {
            back = highlight;
        } else {
            // Without a usable highlight colour both colours are inverted: (205, 0, 0) becomes
            // (50, 255, 255).
            back = complement(back);
            pen = complement(pen);
        }
    }
    painter.setPen(pen);
    painter.setBackground(QBrush(back));
    QFont font = painter.font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(attribute & underlineBit);
    painter.setFont(font);
}

bool TextLogWidget::selectionHighlights(int backgroundIndex) const
{
    // A negative setting highlights the selection on each background; otherwise only cells with
    // that background index change colour.
    return m_selectionBackground < 0 || m_selectionBackground == backgroundIndex;
}

QColor TextLogWidget::selectionColor() const
{
    return palette().color(QPalette::Highlight);
}

// ---- selection

void TextLogWidget::setSelectionPoint(TextLogPosition &point, int line, int index) const
{
    if (line < 0) {
        point = TextLogPosition();
    } else if (line < lineCount()) {
        point = {line, std::clamp(index, 0, int(lineText(line).size()))};
    } else {
        point = {lineCount() - 1, int(m_lines.back().text.size())};
    }
}

void TextLogWidget::setSelection(TextLogPosition from, TextLogPosition to)
{
    beginUpdate();
    m_anchor = m_end = TextLogPosition();
    setSelectionPoint(m_anchor, from.line, from.index);
    setSelectionPoint(m_end, to.line, to.index);
    endUpdate(0);
}

void TextLogWidget::clearSelection()
{
    beginUpdate();
    endUpdate(ClearSelection);
}

QString TextLogWidget::selectedText() const
{
    // The anchor is where the selection began and may lie after its end when the user dragged
    // backwards.
    const TextLogPosition start = std::min(m_anchor, m_end);
    const TextLogPosition end = std::max(m_anchor, m_end);
    return textBetween(start, end);
}

bool TextLogWidget::isSelected(TextLogPosition position) const
{
    return isInSelection(position);
}

bool TextLogWidget::isInSelection(TextLogPosition position) const
{
    if (!hasSelection())
        return false;
    const TextLogPosition start = std::min(m_anchor, m_end);
    const TextLogPosition end = std::max(m_anchor, m_end);
    // The end point is not part of the selection, so equal points select nothing.
    return start <= position && position < end;
}

void TextLogWidget::selectAll()
{
    setSelection(TextLogPosition(), {lineCount() - 1, int(m_lines.back().text.size())});
}

void TextLogWidget::copy()
{
    if (!hasSelection())
        return;
    QString text = selectedText();
    // The stored text contains colour sequences, which are removed unless raw copying is switched
    // on.
    if (!m_copyRawText)
        text = stripSequences(text);
    AtriumClipboard::instance()->setText(text, 0);
}

void TextLogWidget::paste()
{
    if (m_canPaste)
        insertText(AtriumClipboard::instance()->text());
}

// A plain log takes no input, so pasted text goes nowhere; TerminalWidget overrides this to send
// it.
void TextLogWidget::insertText(const QString &)
{
}

bool TextLogWidget::selectionVisible() const
{
    if (m_hasFocus)
        return true;
    // Focus on a child widget counts as well, so the selection stays visible then.
    for (QWidget *focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        if (focus == this)
            return true;
    return false;
}

// ---- cursor

void TextLogWidget::setCursorPosition(int line, int index)
{
    if (line == m_cursorLine && index == m_cursorIndex)
        return;
    beginUpdate();
    m_cursorLine = line;
    m_cursorIndex = index;
    endUpdate(0);
}

void TextLogWidget::setCursorStyle(int style)
{
    m_blinkTimer->stop();
    // Hides the cursor under its old style first, so that no trace of it is left when the style
    // changes or the cursor goes away.
    if (m_cursorShown) {
        m_cursorShown = false;
        updateCursorLine();
    }
    m_cursorStyle = style;
    if (style == NoCursor || m_selecting || !m_hasFocus)
        return;
    m_cursorShown = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a full cycle, so each phase lasts half of it. When it is 0 or less the
    // cursor stays on without blinking.
    if (flash > 0)
        m_blinkTimer->start(flash / 2);
    updateCursorLine();
}

// Setting the same style again starts a new blink cycle and checks focus and selection afresh, so
// it is called whenever one of these changes.
void TextLogWidget::restartCursor()
{
    setCursorStyle(m_cursorStyle);
}

void TextLogWidget::blinkCursor()
{
    if (!m_hasFocus || m_selecting)
        return;
    m_cursorShown = !m_cursorShown;
    updateCursorLine();
}

void TextLogWidget::updateCursorLine()
{
    const int y = (m_cursorLine - m_topLine) * m_lineHeight + 2;
    if (y >= 0 && y < height())
        update(0, y, width(), m_lineHeight);
}

// ---- scrolling and layout

void TextLogWidget::setTopLine(int line)
{
    const int last = std::max(0, lineCount() - std::max(0, m_linesPerPage));
    line = std::clamp(line, 0, last);
    if (line != m_topLine) {
        emit contentsMoving(m_leftColumn, line);
        m_topLine = line;
        // Without the blocker the bar would report the new value to vScrollBarValueChanged and
        // start the same work again.
        const QSignalBlocker blocker(m_verticalBar);
        m_verticalBar->setValue(line);
        update();
    }
    // Worked out even when the line did not change, because the number of lines or the page size
    // may have.
    m_atBottom = m_topLine >= last;
}

void TextLogWidget::setLeftColumn(int column)
{
    const int last = std::max(0, m_widest - m_columnsPerPage + 1);
    column = std::clamp(column, 0, last);
    if (column == m_leftColumn)
        return;
    emit contentsMoving(column, m_topLine);
    m_leftColumn = column;
    const QSignalBlocker blocker(m_horizontalBar);
    m_horizontalBar->setValue(column);
    update();
}

void TextLogWidget::vScrollBarValueChanged(int value)
{
    beginUpdate();
    setTopLine(value);
    endUpdate(0);
}

void TextLogWidget::hScrollBarValueChanged(int value)
{
    beginUpdate();
    setLeftColumn(value);
    endUpdate(0);
}

void TextLogWidget::pageUp()
{
    beginUpdate();
    setTopLine(m_topLine - m_linesPerPage);
    endUpdate(0);
}

void TextLogWidget::pageDown()
{
    beginUpdate();
    setTopLine(m_topLine + m_linesPerPage);
    endUpdate(0);
}

void TextLogWidget::setContentsPos(int x, int y)
{
    beginUpdate();
    setLeftColumn(x);
    setTopLine(y);
    endUpdate(0);
}

void TextLogWidget::setContentsCenterLine(int line)
{
    beginUpdate();
    setTopLine(line - m_linesPerPage / 2);
    endUpdate(0);
}

// Columns are compared as display columns, so a line with tabs scrolls to where the text is.
void TextLogWidget::ensureVisible(int line, int index)
{
    // Before the first resize the page size is not known; resizeEvent makes up for it.
    if (!m_laidOut)
        return;
    const int column = displayColumn(lineText(line), index);
    // Scrolls just far enough: with 80 columns from column 0, column 80 makes column 1 the first
    // one. Lines are treated the same way below.
    if (column < m_leftColumn)
        setLeftColumn(column);
    else if (column >= m_leftColumn + m_columnsPerPage)
        setLeftColumn(column - m_columnsPerPage + 1);
    if (line < m_topLine)
        setTopLine(line);
    else if (line >= m_topLine + m_linesPerPage)
        setTopLine(line - m_linesPerPage + 1);
}

void TextLogWidget::ensureCursorVisible()
{
    ensureVisible(m_cursorLine, m_cursorIndex);
}

// Works out the page size and which bars are needed, places them, and finally brings the scroll
// position back into range. It depends on an up-to-date m_widest.
void TextLogWidget::updateScrollBars()
{
    const int extent = scrollExtent();
    const int w = width();
    const int h = height();
    m_linesPerPage = std::max(0, (h - 2) / m_lineHeight);
    m_columnsPerPage = std::max(0, int((w - 2) / m_characterWidth));
    bool horizontal = false;
    bool vertical = false;
    // Each bar takes room from the other direction and can make the other one necessary. The
    // horizontal bar is tested first, so a vertical bar that hides columns is answered in the next
    // pass. Bars are only switched on here, so the loop ends after three passes at most.
    for (bool changed = true; changed;) {
        changed = false;
        if (!horizontal && (m_textViewMode || m_widest > m_columnsPerPage)) {
            horizontal = changed = true;
            m_linesPerPage = std::max(0, (h - 2 - extent) / m_lineHeight);
        }
        if (!vertical && (m_verticalBarAlwaysOn || m_linesPerPage < lineCount())) {
            vertical = changed = true;
            m_columnsPerPage = std::max(0, int((w - 2 - extent) / m_characterWidth));
        }
    }
    m_horizontalBar->setVisible(horizontal);
    m_verticalBar->setVisible(vertical);
    if (horizontal)
        m_horizontalBar->setGeometry(0, h - extent, vertical ? w - extent : w, extent);
    if (vertical)
        m_verticalBar->setGeometry(w - extent, 0, extent, horizontal ? h - extent : h);
    m_corner->setVisible(horizontal && vertical);
    if (horizontal && vertical)
        m_corner->setGeometry(w - extent, h - extent, extent, extent);
    {
        // Changing the range could alter the value and send it back as if the user had scrolled,
        // before both bars are set up.
        const QSignalBlocker blocker(m_horizontalBar);
        m_horizontalBar->setRange(0, std::max(0, m_widest - m_columnsPerPage));
        m_horizontalBar->setPageStep(std::max(1, m_columnsPerPage));
        m_horizontalBar->setValue(m_leftColumn);
    }
    {
        const QSignalBlocker blocker(m_verticalBar);
        m_verticalBar->setRange(0, std::max(0, lineCount() - m_linesPerPage));
        m_verticalBar->setPageStep(std::max(1, m_linesPerPage));
        m_verticalBar->setValue(m_topLine);
    }
    // A taller or wider view may leave the old position past the last page.
    setTopLine(m_topLine);
    setLeftColumn(m_leftColumn);
}

void TextLogWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateScrollBars();
    // The first resize is when the page size becomes known, so text appended earlier is scrolled
    // into view now; painting also starts only after this.
    if (!m_laidOut) {
        m_laidOut = true;
        if (m_autoScroll)
            ensureCursorVisible();
    }
    // Delivers the events waiting for the bars and the corner at once instead of on the next pass
    // of the event loop.
    for (QWidget *child : {static_cast<QWidget *>(m_horizontalBar), static_cast<QWidget *>(m_verticalBar),
                           static_cast<QWidget *>(m_corner)})
        QCoreApplication::sendPostedEvents(child);
}

// ---- input

void TextLogWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: pageUp(); break;
    case Qt::Key_PageDown: pageDown(); break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void TextLogWidget::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    beginUpdate();
    if (delta.x() != 0)
        setLeftColumn(m_leftColumn - delta.x() / 120);
    if (delta.y() != 0) {
        if (event->modifiers() & Qt::ControlModifier) {
            if (delta.y() < 0)
                pageDown();
            else
                pageUp();
        } else {
            // A usual wheel step is 120 units, which makes 120 / 30 = 4 lines; sideways it is one
            // column.
            setTopLine(m_topLine - delta.y() / 30);
        }
    }
    endUpdate(0);
    event->accept();
}

void TextLogWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_hasFocus = true;
    restartCursor();
    // The empty batch repaints the widget, because the selection is shown only while the focus is
    // here.
    beginUpdate();
    endUpdate(0);
}

void TextLogWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_hasFocus = false;
    restartCursor();
    beginUpdate();
    endUpdate(0);
}

void TextLogWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Any position kept from an earlier drag is out of date, so the timer does nothing until the
    // mouse has moved.
    m_mouseValid = false;
    // Set before the cursor is restarted, which hides it for the duration of the selection.
    m_selecting = true;
    restartCursor();
    m_mouseTimer->start(50);
    beginUpdate();
    m_anchor = m_end = TextLogPosition();
    const TextLogPosition at = positionAt(event->position().toPoint());
    setSelectionPoint(m_anchor, at.line, at.index);
    // Both points start at the same place, so a mere click removes the selection.
    setSelectionPoint(m_end, at.line, at.index);
    endUpdate(0);
    emit selectionChanged();
}

// Only notes the position; mouseTick extends the selection from it.
void TextLogWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_mouse = event->position().toPoint();
    m_mouseValid = true;
}

void TextLogWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        stopMouseTick();
    else
        QWidget::mouseReleaseEvent(event);
}

// Runs every 50 ms while the button is down, even when the mouse rests. Holding it beyond the edge
// therefore keeps scrolling, since the position outside the view is made visible again on each
// tick.
void TextLogWidget::mouseTick()
{
    if (!m_mouseValid)
        return;
    beginUpdate();
    const TextLogPosition at = positionAt(m_mouse);
    setSelectionPoint(m_end, at.line, at.index);
    emit selectionChanged();
    ensureVisible(at.line, at.index);
    endUpdate(0);
}

void TextLogWidget::stopMouseTick()
{
    // Also called when the selection is cleared by other means, where no drag may be in progress.
    if (!m_selecting)
        return;
    m_mouseTimer->stop();
    m_selecting = false;
    restartCursor();
}

// ---- find

bool TextLogWidget::find(const QRegularExpression &pattern, bool backward, bool wholeWord)
{
    m_findPattern = pattern;
    m_findWholeWord = wholeWord;
    if (!pattern.isValid() || pattern.pattern().isEmpty())
        return false;
    TextLogPosition start = cursorPosition();
    if (hasSelection()) {
        start = std::min(m_anchor, m_end);
        // Moves one character off the current match, or it would be found again: from a match at
        // index 4, the search goes on at 5 forwards and at 3 backwards.
        start.index += backward ? -1 : 1;
    }
    // The stored cursor line is not checked when it is set, so it is limited here.
    const int startLine = std::clamp(start.line, 0, lineCount() - 1);
    int line = startLine;
    int index = start.index;
    bool wrapped = false;
    for (;;) {
        const QString text = lineText(line);
        QString matched;
        int found = -1;
        // An index of -1, from a match at the start of a line, skips this line and goes on with
        // the one before. A backward search from beyond the end starts at the end of the line.
        if (index >= 0 && index <= text.size())
            found = searchRegExp(pattern, text, index, !backward, wholeWord, matched);
        else if (backward && index > text.size())
            found = searchRegExp(pattern, text, int(text.size()), false, wholeWord, matched);
        if (found >= 0) {
            beginUpdate();
            ensureVisible(line, found);
            setSelection({line, found}, {line, found + int(matched.size())});
            endUpdate(0);
            return true;
        }
        // The starting line is searched twice, the second time in full, since a match may lie on
        // the other side of the starting point. After that each line has been covered.
        if (wrapped)
            return false;
        if (!backward) {
            line = line + 1 >= lineCount() ? 0 : line + 1;
            index = 0;
        } else {
            line = line - 1 < 0 ? lineCount() - 1 : line - 1;
            index = int(lineText(line).size());
        }
        if (line == startLine)
            wrapped = true;
    }
}

void TextLogWidget::find()
{
}

void TextLogWidget::findNext()
{
    if (!m_findPattern.pattern().isEmpty())
        find(m_findPattern, false, m_findWholeWord);
}

void TextLogWidget::findPrev()
{
    if (!m_findPattern.pattern().isEmpty())
        find(m_findPattern, true, m_findWholeWord);
}

// ---- context menu

void TextLogWidget::addContextMenuItems(QMenu *menu)
{
    addNamedCommand(menu, "EditCopy");
    addNamedCommand(menu, "EditPaste");
    menu->addAction(QStringLiteral("Clea&r"), this, &TextLogWidget::clear);
    menu->addSeparator();
    addNamedCommand(menu, "EditSelectAll");
}

void TextLogWidget::contextMenuEvent(QContextMenuEvent *event)
{
    AtriumPopupMenu menu(this);
    addContextMenuItems(&menu);
    removeMenuAccelerators(&menu);
    menu.exec(event->globalPos(), menu.actions().value(0));
}

// ---- painting

void TextLogWidget::paintEvent(QPaintEvent *event)
{
    if (!m_laidOut)
        return;
    QPainter painter(this);
    painter.setFont(font());
    // Negative values stand for no visible cursor and match no row.
    int cursorX = -1;
    int cursorY = -1;
    if (m_cursorShown && m_cursorStyle != NoCursor) {
        const QPoint point = cursorPixelPosition();
        cursorX = point.x();
        cursorY = point.y();
    }
    unsigned char attribute = defaultAttribute;
    int y = 2;
    // One row more than fits completely, so that a partly visible row at the bottom is painted as
    // well.
    for (int line = m_topLine; line <= m_topLine + m_linesPerPage; ++line, y += m_lineHeight) {
        if (line < lineCount())
            attribute = m_lines[size_t(line)].attribute;
        paintRow(painter, event->rect(), line, y, attribute, cursorX, cursorY);
    }
}

// Paints one row in runs of equal attributes and selection state; the last run reaches the
// right edge. A row past the text is an empty line in the colours the row above ended with.
void TextLogWidget::paintRow(QPainter &painter, const QRect &clip, int line, int y, unsigned char &attribute,
                             int cursorX, int cursorY)
{
    // A row outside the clip is still read through, which keeps the attribute right for the rows
    // that follow, but nothing is drawn.
    const bool visible = QRect(0, y - 2, width(), m_lineHeight + 2).intersects(clip);
    const bool showSelection = selectionVisible();
    const QString raw = QString::fromLatin1(lineText(line).toLatin1());
    bool selected = showSelection && isInSelection({line, 0});
    applyCellAttributes(painter, attribute, selected);
    QString display;
    // Starting at the left column skips what is scrolled away: with 10 columns hidden, a run that
    // ends at column 5 has length 0 and leaves this value at 10.
    int drawn = m_leftColumn;

    auto paintRun = [&](bool last) {
        const int length = std::max(0, int(display.size()) - drawn);
        const double x = 2 + (drawn - m_leftColumn) * m_characterWidth;
        const double runWidth = last ? width() - x : length * m_characterWidth;
        if (visible && runWidth > 0) {
            const QBrush background = painter.background();
            // The first row also fills the margin above it, and the first run of a row the margin
            // to its left.
            if (y == 2)
                painter.fillRect(QRectF(x, 0, runWidth, 2), background);
            if (drawn == m_leftColumn)
                painter.fillRect(QRectF(0, y, 2, m_lineHeight), background);
            painter.fillRect(QRectF(x, y, runWidth, m_lineHeight), background);
            // The cursor is drawn over the background but before the text, so the character stays
            // readable.
            if (cursorY == y && cursorX >= x && cursorX < x + runWidth) {
                const QColor mid = palette().color(QPalette::Mid);
                const int cellWidth = std::max(1, int(m_characterWidth));
                switch (m_cursorStyle) {
                case BlockCursor: painter.fillRect(cursorX, y, cellWidth, m_lineHeight, mid); break;
                case BarCursor: painter.fillRect(cursorX, y, 2, m_lineHeight, mid); break;
                case UnderlineCursor: painter.fillRect(cursorX, y + m_lineHeight - 2, cellWidth, 2, mid); break;
                default: break;
                }
            }
            if (length > 0)
                painter.drawText(QPointF(x, y + m_ascent), display.mid(drawn, length));
        }
        drawn = std::max(drawn, int(display.size()));
    };

    for (int i = 0; i < raw.size();) {
        if (showSelection) {
            const bool now = isInSelection({line, i});
            if (now != selected) {
                // What has been collected so far is painted in the old colours before they change.
                paintRun(false);
                selected = now;
                applyCellAttributes(painter, attribute, selected);
            }
        }
        const QChar c = raw[i];
        if (c == u'\t') {
            // Tabs become spaces up to the next stop, as in displayColumn: with a tab width of 8,
            // a tab after 3 cells adds 5 spaces.
            display += QString(m_tabWidth - display.size() % m_tabWidth, u' ');
            ++i;
            continue;
        }
        const Sequence sequence = sequenceAt(raw, i);
        if (sequence.isSequence()) {
            // The rest of an unfinished sequence is still to come, so nothing of it is shown as
            // text.
            if (!sequence.isComplete())
                break;
            if (sequence.isSgr()) {
                paintRun(false);
                const int mask = applySgrParameters(QStringView(raw).mid(sequence.parametersStart,
                                                                         sequence.parametersLength),
                                                    attribute);
                // Nothing is set again when the sequence changed nothing. Sequences other than
                // colours and styles are skipped without a trace.
                if (mask)
                    applyCellAttributes(painter, attribute, selected);
            }
            i += sequence.length;
            continue;
        }
        display += c;
        ++i;
    }
    // Asks for the position behind the last character: if the selection goes on into the next
    // line, the rest of the row is highlighted up to the right edge.
    if (showSelection && line < lineCount()) {
        const bool now = isInSelection({line, int(raw.size())});
        if (now != selected) {
            paintRun(false);
            selected = now;
            applyCellAttributes(painter, attribute, selected);
        }
    }
    paintRun(true);
}

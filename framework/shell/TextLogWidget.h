#pragma once

#include "shell/FindInterface.h"

#include <QColor>
#include <QPoint>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <array>
#include <deque>

class QFrame;
class QMenu;
class QPainter;
class QScrollBar;
class QTimer;

// A place in a text log: a line and a character index into its stored text.
struct TextLogPosition {
    int line = 0;
    int index = 0;

    friend bool operator==(const TextLogPosition &a, const TextLogPosition &b)
    {
        return a.line == b.line && a.index == b.index;
    }
    friend bool operator!=(const TextLogPosition &a, const TextLogPosition &b) { return !(a == b); }
    friend bool operator<(const TextLogPosition &a, const TextLogPosition &b)
    {
        return a.line < b.line || (a.line == b.line && a.index < b.index);
    }
    friend bool operator<=(const TextLogPosition &a, const TextLogPosition &b) { return !(b < a); }
};

// One stored line: its text with the escape sequences as received, and the attribute in
// effect where it starts.
struct TextLogLine {
    QString text;
    unsigned char attribute = 0x38;
};

// The scrolling text view behind the output logs, consoles and terminals. Text only arrives
// by appending; escape sequences stay in the stored text and select colours when painted.
// Changes are batched: every mutation opens a batch, and the outermost end carries out the
// collected requests (trim, relayout, repaint) once.
class TextLogWidget : public QWidget, public FindInterface
{
    Q_OBJECT
    Q_PROPERTY(int maximumLines READ maximumLines WRITE setMaximumLines)
    Q_PROPERTY(bool canPaste READ canPaste WRITE setCanPaste)

public:
    enum UpdateFlag {
        Relayout = 0x01,
        ShowCursor = 0x02,
        ClearSelection = 0x04,
        RecomputeWidest = 0x08,
        Trim = 0x10,
        CursorToEnd = 0x20,
        RepaintNow = 0x40,
    };
    enum CursorStyle { NoCursor = 0, BlockCursor = 1, BarCursor = 2, UnderlineCursor = 3 };

    explicit TextLogWidget(QWidget *parent = nullptr, const char *name = nullptr);
    ~TextLogWidget() override;

    virtual void setTextFont(const QFont &font);
    // Room for the widest line and every line.
    virtual QSize contentsSizeHint() const;
    virtual void addContextMenuItems(QMenu *menu);
    bool find(const QRegularExpression &pattern, bool backward, bool wholeWord) override;
    // The background of selected cells; an invalid colour paints them in inverse video.
    virtual QColor selectionColor() const;
    // Receives pasted text; the consoles insert it, the terminals send it.
    virtual void insertText(const QString &text);
    // Whether the selection is drawn.
    virtual bool selectionVisible() const;

    void beginUpdate();
    void endUpdate(int flags);

    // The first piece continues the last line, every further piece starts a new line.
    void appendLines(const QStringList &lines);
    void removeLastLines(int count);
    void deleteLastCharacters(int count, bool countLineBreaks);
    void clearLastLine();

    QString text() const;
    QString lineText(int line) const;
    int lineCount() const { return int(m_lines.size()); }
    unsigned char lineAttribute(int line) const;
    // The characters between two positions, lines joined with "\n".
    QString textBetween(TextLogPosition start, TextLogPosition end) const;

    void setSelection(TextLogPosition from, TextLogPosition to);
    void clearSelection();
    bool hasSelection() const { return m_anchor != m_end; }
    QString selectedText() const;
    bool isSelected(TextLogPosition position) const;
    TextLogPosition selectionAnchor() const { return m_anchor; }
    TextLogPosition selectionEnd() const { return m_end; }

    TextLogPosition cursorPosition() const { return {m_cursorLine, m_cursorIndex}; }
    void setCursorPosition(int line, int index);
    void setCursorStyle(int style);
    int cursorStyle() const { return m_cursorStyle; }
    bool isCursorShown() const { return m_cursorShown; }
    void restartCursor();
    // The top left corner of the cursor cell in widget pixels.
    QPoint cursorPixelPosition() const;

    void ensureVisible(int line, int index);
    void ensureCursorVisible();
    bool isAtBottom() const { return m_atBottom; }
    int topLine() const { return m_topLine; }
    int leftColumn() const { return m_leftColumn; }
    // The widest line's display width plus one column.
    int longestLine() const { return m_widest; }
    int visibleLines() const { return m_linesPerPage; }
    int visibleColumns() const { return m_columnsPerPage; }
    bool isLaidOut() const { return m_laidOut; }
    int lineHeight() const { return m_lineHeight; }
    double characterWidth() const { return m_characterWidth; }
    QScrollBar *horizontalScrollBar() const { return m_horizontalBar; }
    QScrollBar *verticalScrollBar() const { return m_verticalBar; }

    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);
    bool canPaste() const { return m_canPaste; }
    void setCanPaste(bool on) { m_canPaste = on; }
    void setTextViewMode(bool on) { m_textViewMode = on; }
    void setVerticalScrollBarAlwaysOn(bool on) { m_verticalBarAlwaysOn = on; }
    void setCopyRawText(bool on) { m_copyRawText = on; }
    void setAutoScroll(bool on) { m_autoScroll = on; }
    bool autoScroll() const { return m_autoScroll; }
    void setSelectionBackground(int index) { m_selectionBackground = index; }
    void setSelectionBackgroundIndex(int index) { m_selectionBackground = index; }
    int selectionBackground() const { return m_selectionBackground; }
    // Whether a selected cell with that background index paints in the selection colours.
    bool selectionHighlights(int backgroundIndex) const;
    int tabWidth() const { return m_tabWidth; }

    // Bank 0 holds the normal colours, bank 1 those of bold foregrounds; indices above 7 do
    // nothing. An invalid colour falls back to the palette (see colorFor).
    void setAnsiColor(int index, int bank, const QColor &color);
    QColor ansiColor(int index, int bank) const;
    // The colour an attribute's index paints in: unset entries 0 and 7 follow the palette's
    // text and base colours.
    QColor colorFor(int index, bool bold) const;
    QColor cellColor(int index, int bank) const { return colorFor(index, bank != 0); }
    void applyCellAttributes(QPainter &painter, unsigned char attribute, bool selected) const;

    // Appends the SGR sequence of one colour, bold or underline switch; colours above 7 are ignored.
    void setForegroundColor(int index);
    void setBackgroundColor(int index);
    void setBold(bool on);
    void setUnderline(bool on);

    TextLogPosition positionAt(const QPoint &point) const;
    // The display column after that many characters: tabs expand, sequences take no room.
    int displayColumn(const QString &text, int index) const;
    int displayWidth(const QString &text) const { return displayColumn(text, int(text.size())); }
    // The character index at which a display column is reached.
    int characterIndex(const QString &text, int column) const;
    QSize sizeForCells(int columns, int lines) const;
    QPoint lastMousePosition() const { return m_mouse; }
    bool mouseMoved() const { return m_mouseValid; }
    bool isMouseSelecting() const { return m_selecting; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    virtual void append(const QString &text);
    virtual void copy();
    virtual void selectAll();
    virtual void paste();
    virtual void clear();
    // Opens the find dialog on this view, once the editor provides one.
    virtual void find();
    virtual void findNext();
    virtual void findPrev();
    void setContentsPos(int x, int y);
    void setContentsCenterLine(int line);
    void setTopLine(int line);
    void setLeftColumn(int column);
    void blinkCursor();
    void mouseTick();
    void vScrollBarValueChanged(int value);
    void hScrollBarValueChanged(int value);
    void pageUp();
    void pageDown();

signals:
    void contentsMoving(int x, int y);
    void selectionChanged();
    void textAppended(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    void stopMouseTick();
    // Sets one selection point, clamped into the text.
    void setSelectionPoint(TextLogPosition &point, int line, int index) const;
    // Replaces the last line's text as it stands, without control processing.
    void setLastLineText(const QString &text);
    void updateWidestLine();
    void updateScrollBars();

private:
    void newLine(const QString &text);
    void appendToLastLine(const QString &text);
    void trimToMaximum();
    void recomputeWidest();
    void updateCursorLine();
    int scrollExtent() const;
    void paintRow(QPainter &painter, const QRect &clip, int line, int y, unsigned char &attribute, int cursorX,
                  int cursorY);
    bool isInSelection(TextLogPosition position) const;

    std::deque<TextLogLine> m_lines;
    QTimer *m_blinkTimer = nullptr;
    QTimer *m_mouseTimer = nullptr;
    int m_cursorLine = 0;
    int m_cursorIndex = 0;
    int m_topLine = 0;
    int m_leftColumn = 0;
    int m_maximumLines = 0;
    int m_widest = 0;
    TextLogPosition m_anchor;
    TextLogPosition m_end;
    QScrollBar *m_horizontalBar = nullptr;
    QScrollBar *m_verticalBar = nullptr;
    QFrame *m_corner = nullptr;
    QPoint m_mouse;
    bool m_mouseValid = false;
    bool m_selecting = false;
    bool m_cursorShown = false;
    bool m_hasFocus = false;
    int m_linesPerPage = -1;
    int m_columnsPerPage = -1;
    bool m_laidOut = false;
    int m_lineHeight = 1;
    double m_characterWidth = 1.0;
    int m_ascent = 0;
    int m_updateDepth = 0;
    bool m_canPaste = false;
    int m_tabWidth = 8;
    int m_pendingFlags = 0;
    int m_selectionBackground = -1;
    int m_cursorStyle = NoCursor;
    bool m_textViewMode = false;
    bool m_verticalBarAlwaysOn = false;
    bool m_copyRawText = true;
    bool m_autoScroll = true;
    bool m_atBottom = true;
    QRegularExpression m_findPattern;
    bool m_findWholeWord = false;
    bool m_pendingCarriageReturn = false;
    std::array<std::array<QColor, 8>, 2> m_colors;
};

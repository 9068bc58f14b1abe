/*
 * Declares a scrolling log view and a console built on it. The view owns the text, in raw and in
 * plain form, together with the scroll position and the selection background. The console adds
 * only the state of one input and its history, and writes through the inherited append().
 */
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QStringList>

class AtriumPopupMenu;
class QMenu;

// The scrolling text view behind the output logs, consoles and terminals: lines of text with
// ANSI attribute escapes, a left column for horizontal scrolling and a context menu.
class TextLogWidget : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TextLogWidget(QWidget *parent = nullptr, const char *name = nullptr);

    int topLine() const { return m_topLine; }
    int leftColumn() const { return m_leftColumn; }
    int longestLine() const { return m_longestLine; }
    int visibleLines() const;
    int visibleColumns() const;
    // A negative value goes back to the count measured from the viewport width.
    void setVisibleColumns(int columns) { m_visibleColumnsOverride = columns; }
    QStringList lines() const { return m_lines; }
    QString rawText() const { return m_raw; }
    void setForegroundColor(int index);
    void setBackgroundColor(int index);
    void setBold(bool on);
    void setUnderline(bool on);
    void setSelectionBackground(int index) { m_selectionBackground = index; }
    int selectionBackground() const { return m_selectionBackground; }
    // Whether a selected cell with that background index paints in the selection colours.
    bool selectionHighlights(int backgroundIndex) const;
    QPoint lastMousePosition() const { return m_lastMouse; }
    bool mouseMoved() const { return m_mouseMoved; }

    QSize minimumSizeHint() const override;

public slots:
    // The attribute setters come through here as well, so an override also receives bare escape
    // sequences.
    virtual void append(const QString &text);
    void setLeftColumn(int column);
    virtual void addContextMenuItems(QMenu *menu);
    void clear();

signals:
    // Sent by setLeftColumn() with the new column and the current top line, before the column is
    // stored.
    void contentsMoving(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateScrollBars();

    QString m_raw;
    // Plain text without attribute escapes; holds at least one line, possibly empty.
    QStringList m_lines;
    // Follows the vertical scroll bar at each paint.
    int m_topLine = 0;
    int m_leftColumn = 0;
    // In characters, escapes not counted; it grows with append() and returns to 0 only in clear().
    int m_longestLine = 0;
    int m_visibleColumnsOverride = -1;
    QPoint m_lastMouse;
    // Turns true at the first mouse move and stays so.
    bool m_mouseMoved = false;
    // Negative means that selectionHighlights() accepts each background index.
    int m_selectionBackground = -1;
};

// A text log with an input line, behind the script and Forth consoles.
class ConsoleWidget : public TextLogWidget
{
    Q_OBJECT

public:
    ConsoleWidget(QWidget *parent = nullptr, class PropertyValue *historySetting = nullptr);

    // Expects the text from setInputText() beforehand; the text stays readable through
    // inputString() until the next startInput().
    void commitInput();
    QStringList history() const { return m_history; }
    int historyPosition() const { return m_historyPosition; }
    bool isInputActive() const { return m_inputActive; }
    void setInputText(const QString &text) { m_inputText = text; }
    void setEchoNewline(bool echo) { m_echoNewline = echo; }

public slots:
    void startInput();
    QString inputString() const { return m_inputText; }

signals:
    void inputReady(const QString &text);

private:
    bool m_inputActive = false;
    int m_inputCursor = 0;
    // Equals the history size after construction and after each commit.
    int m_historyPosition = 0;
    QString m_inputText;
    QStringList m_history;
    bool m_echoNewline = true;
    // May be null, in which case the history lasts only as long as the widget.
    class PropertyValue *m_historySetting = nullptr;
};

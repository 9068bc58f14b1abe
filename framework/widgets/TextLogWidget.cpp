/*
 * Keeps appended text twice: raw with its escapes, and as plain lines with the attribute escapes
 * removed. The colour, bold and underline setters only append escape sequences, so they change the
 * raw text and leave the lines alone. Painting and scroll bar ranges work from the plain lines.
 * The console class adds an input cycle on top: startInput() opens it, setInputText() supplies the
 * text, and commitInput() closes it, records the history and emits the result.
 */
#include "widgets/TextLogWidget.h"

#include "properties/PropertyValue.h"
#include "widgets/AtriumPopupMenu.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>

TextLogWidget::TextLogWidget(QWidget *parent, const char *name)
    : QAbstractScrollArea(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // The list holds at least one line at all times, because append() extends the last one;
    // clear() restores this too.
    m_lines << QString();
}

QSize TextLogWidget::minimumSizeHint() const
{
    return QSize(40, 30);
}

int TextLogWidget::visibleLines() const
{
    return std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
}

int TextLogWidget::visibleColumns() const
{
    // Zero or more replaces the measured width; a negative override means measuring the viewport
    // in widths of "M".
    if (m_visibleColumnsOverride >= 0)
        return m_visibleColumnsOverride;
    return std::max(1, viewport()->width() / std::max(1, fontMetrics().horizontalAdvance(u'M')));
}

void TextLogWidget::append(const QString &text)
{
    m_raw += text;
    static const QRegularExpression escape(QStringLiteral("\x1b\\[[0-9;]*m"));
    QString plain = text;
    plain.remove(escape);
    const QStringList parts = plain.split(u'\n');
    // The first part continues the open last line and the others start new ones: with "ab" as last
    // line, "c\nd" gives "abc" and "d". A lone "\n" splits into two empty parts and so opens an
    // empty line.
    m_lines.last() += parts.first();
    for (int i = 1; i < parts.size(); ++i)
        m_lines << parts.at(i);
    for (const QString &line : parts)
        m_longestLine = std::max(m_longestLine, int(line.size()));
    // A line put together from several calls can exceed each of its parts: "abc" followed by "de"
    // makes 5.
    m_longestLine = std::max(m_longestLine, int(m_lines.last().size()));
    updateScrollBars();
    viewport()->update();
}

void TextLogWidget::clear()
{
    m_raw.clear();
    m_lines = QStringList{QString()};
    m_longestLine = 0;
    updateScrollBars();
    viewport()->update();
}

void TextLogWidget::setForegroundColor(int index)
{
    // Indexes 0 to 7 map to the ANSI codes 30 to 37, so 2 appends code 32; others are ignored.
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

bool TextLogWidget::selectionHighlights(int backgroundIndex) const
{
    return m_selectionBackground < 0 || m_selectionBackground == backgroundIndex;
}

void TextLogWidget::setLeftColumn(int column)
{
    column = std::max(column, 0);
    const int d = m_longestLine - visibleColumns();
    // Allows one column past the longest line, the same limit as the scroll bar range: with 100
    // characters and 80 visible columns, a request for 50 becomes 21.
    if (column > d)
        column = std::max(d + 1, 0);
    if (column == m_leftColumn)
        return;
    // Emitted before the member changes, so a directly connected slot still reads the old column
    // from leftColumn().
    emit contentsMoving(column, m_topLine);
    m_leftColumn = column;
    horizontalScrollBar()->setValue(column);
    viewport()->update();
}

void TextLogWidget::addContextMenuItems(QMenu *menu)
{
    menu->addAction(QStringLiteral("&Clear"), this, &TextLogWidget::clear);
}

void TextLogWidget::updateScrollBars()
{
    verticalScrollBar()->setRange(0, std::max(0, int(m_lines.size()) - visibleLines()));
    horizontalScrollBar()->setRange(0, std::max(0, m_longestLine - visibleColumns() + 1));
}

void TextLogWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextLogWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    const int lineSpacing = fontMetrics().lineSpacing();
    const int first = verticalScrollBar()->value();
    // Recorded while painting, so topLine() tells the line at the top of the last paint.
    m_topLine = first;
    // Goes on while a row's top is inside the viewport, so a partly visible last row is drawn too:
    // 100 pixels at a spacing of 16 take 7 rows.
    for (int i = first; i < m_lines.size() && (i - first) * lineSpacing < viewport()->height(); ++i)
        painter.drawText(2, (i - first) * lineSpacing + fontMetrics().ascent(), m_lines.at(i).mid(m_leftColumn));
}

void TextLogWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_lastMouse = event->position().toPoint();
    m_mouseMoved = true;
}

void TextLogWidget::contextMenuEvent(QContextMenuEvent *event)
{
    AtriumPopupMenu menu(this);
    addContextMenuItems(&menu);
    // Has to follow the virtual call above, so that items added by an override are in the menu as
    // well.
    removeMenuAccelerators(&menu);
    menu.exec(event->globalPos(), 0);
}

ConsoleWidget::ConsoleWidget(QWidget *parent, PropertyValue *historySetting)
    : TextLogWidget(parent)
    , m_historySetting(historySetting)
{
    if (historySetting)
        m_history = historySetting->stringListValue(false);
    // One past the last entry, the position where no history entry is selected.
    m_historyPosition = int(m_history.size());
}

void ConsoleWidget::startInput()
{
    m_inputActive = true;
    m_inputCursor = 0;
    m_inputText.clear();
}

void ConsoleWidget::commitInput()
{
    m_inputActive = false;
    if (m_echoNewline)
        append(QStringLiteral("\n"));
    m_inputCursor = 0;
    // Empty input and a repeat of the last entry are not recorded: after "a", "b", entering "b"
    // adds nothing, while "a" is added again.
    if (!m_inputText.isEmpty() && (m_history.isEmpty() || m_history.last() != m_inputText)) {
        m_history << m_inputText;
        if (m_historySetting)
            setPropertyStringList(m_historySetting, m_history);
    }
    m_historyPosition = int(m_history.size());
    // Emitted last, so a slot already sees the input closed and the history updated, and may call
    // startInput() for the next round.
    emit inputReady(m_inputText);
}

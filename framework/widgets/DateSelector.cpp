/*
 * Shows a grid of month calendars, paged with two hot spots, and moves the selected day with the
 * keyboard. The layout rests on one unit: a month takes 24 digit widths by 10 text lines, measured
 * in updateCellSize() and shared by the size hints, the hot spots and the painting. m_firstMonth
 * is the month at the top left, kept on its first day, while m_date is the selected day. Paging
 * changes only the former; a key changes the latter and pages only when the day leaves the visible
 * months.
 */
#include "widgets/DateSelector.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <qdrawutil.h>

namespace {
const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
}

// Returns -1 for an invalid date, whose month is 0.
int daysInMonth(const QDate &date)
{
    switch (date.month()) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return QDate::isLeapYear(date.year()) ? 29 : 28;
    default: return -1;
    }
}

QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// The result is the first of a month even when months is 0, so the day is lost. Starting on the
// first makes each step exact: 1 January plus 31 days is 1 February.
QDate addMonths(const QDate &date, int months)
{
    QDate result = firstOfMonth(date);
    for (int i = 0; i < months; ++i)
        result = result.addDays(daysInMonth(result));
    return result;
}

QDate subtractMonths(const QDate &date, int months)
{
    // With nothing to subtract the date comes back with its day unchanged, whereas any real step
    // returns the first of a month.
    if (months <= 0)
        return date;
    QDate result = date;
    for (int i = 0; i < months; ++i)
        result = firstOfMonth(firstOfMonth(result).addDays(-1));
    return result;
}

DateSelector::DateSelector(QWidget *parent, const char *name)
    : Q3Frame(parent, name, Qt::WindowFlags(0x00200000))
{
    init(QDate::currentDate());
}

DateSelector::DateSelector(const QDate &date, QWidget *parent, const char *name)
    : Q3Frame(parent, name, Qt::WindowFlags(0x00200000))
{
    init(date);
}

void DateSelector::init(const QDate &date)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Neither a click nor the Tab key gives this widget the focus.
    setFocusPolicy(Qt::NoFocus);
    m_scrollTimer = new QTimer(this);
    m_scrollTimer->setObjectName(QStringLiteral("date scroll timer"));
    m_firstMonth = firstOfMonth(date);
    m_date = date;
    updateCellSize();
    setMouseTracking(true);
    setBackgroundMode(NoBackground);
    connect(m_scrollTimer, &QTimer::timeout, this, &DateSelector::scroll);
}

void DateSelector::updateCellSize()
{
    const QFontMetrics metrics = fontMetrics();
    m_cellWidth = metrics.horizontalAdvance(u'0');
    m_cellHeight = metrics.height();
    setSizeIncrement(24 * m_cellWidth, 10 * m_cellHeight);
}

DateAttributes DateSelector::dateAttributes(const QDate &) const
{
    DateAttributes attributes;
    attributes.text = palette().color(QPalette::Text);
    attributes.background = palette().color(QPalette::Base);
    attributes.selectedText = palette().color(QPalette::Light);
    attributes.selectedBackground = palette().color(QPalette::Button);
    attributes.today = QColor(128, 0, 0);
    return attributes;
}

void DateSelector::setFirstMonth(const QDate &date)
{
    if (date == m_firstMonth)
        return;
    // Any day of the month may be passed, as keyPressEvent() does; it is reduced to the first
    // here.
    m_firstMonth = firstOfMonth(date);
    update();
}

void DateSelector::nextMonth()
{
    setFirstMonth(addMonths(m_firstMonth, 1));
}

void DateSelector::previousMonth()
{
    setFirstMonth(subtractMonths(m_firstMonth, 1));
}

QSize DateSelector::minimumSizeHint() const
{
    // The periods stand for one month, three side by side, three by two, and four by three.
    switch (m_displayPeriod) {
    case 0: return QSize(24 * m_cellWidth + 2 * frameWidth(), 10 * m_cellHeight);
    case 1: return QSize(72 * m_cellWidth, 10 * m_cellHeight);
    case 2: return QSize(72 * m_cellWidth, 20 * m_cellHeight);
    case 3: return QSize(96 * m_cellWidth, 30 * m_cellHeight);
    default: return QSize(24 * m_cellWidth, 10 * m_cellHeight);
    }
}

QSize DateSelector::sizeHint() const
{
    return minimumSizeHint();
}

void DateSelector::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateCellSize();
    Q3Frame::changeEvent(event);
}

void DateSelector::resizeEvent(QResizeEvent *event)
{
    Q3Frame::resizeEvent(event);
    // Only whole months count, but at least one is shown. With digits 7 wide a month takes 168
    // pixels, so a width of 400 gives 2 columns. The inner limit avoids dividing by zero.
    m_columns = std::max(1, width() / std::max(1, 24 * m_cellWidth));
    m_rows = std::max(1, height() / std::max(1, 10 * m_cellHeight));
}

QRect DateSelector::backHotSpot() const
{
    // Half of the space left by whole months shifts the spot: at 400 wide with months of 168, 64
    // are left, so it starts at 32 + 3 = 35.
    const int xOffset = (width() % std::max(1, 24 * m_cellWidth)) / 2;
    const int yOffset = (height() % std::max(1, 10 * m_cellHeight)) / 2;
    return QRect(xOffset + 3, yOffset + 3, m_cellHeight, m_cellHeight);
}

QRect DateSelector::forwardHotSpot() const
{
    const int xOffset = (width() % std::max(1, 24 * m_cellWidth)) / 2;
    const int yOffset = (height() % std::max(1, 10 * m_cellHeight)) / 2;
    // With 2 columns of 168 and an offset of 32 this is 364, and a text height of 16 puts the
    // spot's left edge at 348.
    const int right = m_columns * 24 * m_cellWidth + xOffset - 4;
    return QRect(right - m_cellHeight, yOffset + 3, m_cellHeight, m_cellHeight);
}

void DateSelector::step(int direction)
{
    if (direction < 0)
        previousMonth();
    else
        nextMonth();
}

void DateSelector::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (backHotSpot().contains(point))
        m_scrollDirection = -1;
    else if (forwardHotSpot().contains(point))
        m_scrollDirection = 1;
    else
        return;
    m_scrolling = true;
    // The first step is immediate, so a short click moves exactly one month. Holding the button
    // waits 500 ms, after which scroll() restarts the timer at 100 ms for faster repeats.
    step(m_scrollDirection);
    m_scrollTimer->start(500);
}

void DateSelector::scroll()
{
    // Stops a timeout that arrives after the button was released from moving another month.
    if (!m_scrolling) {
        m_scrollTimer->stop();
        return;
    }
    step(m_scrollDirection);
    m_scrollTimer->start(100);
}

void DateSelector::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_scrolling = false;
    m_scrollTimer->stop();
}

void DateSelector::mouseMoveEvent(QMouseEvent *)
{
}

void DateSelector::keyPressEvent(QKeyEvent *event)
{
    QDate cursor = m_date;
    const bool control = event->modifiers() & Qt::ControlModifier;
    auto moveMonths = [&cursor](int months) {
        const int day = cursor.day();
        QDate month = months > 0 ? addMonths(cursor, months) : subtractMonths(firstOfMonth(cursor), -months);
        // The day is limited to the length of the new month, so Page Down on 31 January gives 28
        // or 29 February instead of an invalid date.
        cursor = QDate(month.year(), month.month(), std::min(day, daysInMonth(month)));
    };
    switch (event->key()) {
    case Qt::Key_Left: cursor = cursor.addDays(-1); break;
    case Qt::Key_Right: cursor = cursor.addDays(1); break;
    case Qt::Key_Up: cursor = cursor.addDays(-7); break;
    case Qt::Key_Down: cursor = cursor.addDays(7); break;
    case Qt::Key_PageUp: moveMonths(control ? -12 : -1); break;
    case Qt::Key_PageDown: moveMonths(control ? 12 : 1); break;
    default:
        update();
        return;
    }
    m_date = cursor;
    const int shown = m_rows * m_columns;
    // Scrolls just far enough to show the selected day: going back, its month becomes the first
    // shown, and going forward, the last. With three months from January on view, moving to 1
    // April makes February the first.
    if (cursor < m_firstMonth)
        setFirstMonth(cursor);
    else if (cursor >= addMonths(m_firstMonth, shown))
        setFirstMonth(subtractMonths(cursor, shown - 1));
    update();
}

void DateSelector::drawContents(QPainter *painter)
{
    const QRect area = contentsRect();
    // Painting into a pixmap and copying it once avoids flicker. The size is at least 1 by 1
    // because a painter cannot work on a null pixmap.
    QPixmap buffer(std::max(1, width()), std::max(1, height()));
    buffer.fill(palette().color(QPalette::Base));
    {
        // The inner block ends this painter before the pixmap is drawn from.
        QPainter offscreen(&buffer);
        offscreen.setFont(font());
        QDate month = m_firstMonth;
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c) {
                paintMonth(&offscreen, month, c * 24 * m_cellWidth, r * 10 * m_cellHeight);
                month = addMonths(month, 1);
            }
    }
    painter->drawPixmap(area.topLeft(), buffer, QRect(QPoint(0, 0), area.size()));
}

void DateSelector::paintMonth(QPainter *painter, const QDate &month, int x, int y)
{
    const QRect title(x, y, 24 * m_cellWidth, m_cellHeight + 5);
    painter->fillRect(title, palette().color(QPalette::Window));
    qDrawShadePanel(painter, title, palette(), false, 1);
    painter->setPen(palette().color(QPalette::WindowText));
    painter->drawText(title, Qt::AlignCenter,
                      QStringLiteral("%1 %2").arg(QString::fromLatin1(kMonthNames[month.month() - 1])).arg(month.year()));
    const int y1 = y + m_cellHeight + 10;
    const QString letters = QStringLiteral("MTWTFSS");
    for (int i = 0; i < 7; ++i)
        painter->drawText(QRect(x + m_cellWidth + 3 * m_cellWidth * i, y1, 3 * m_cellWidth, m_cellHeight),
                          Qt::AlignRight | Qt::AlignVCenter, letters.mid(i, 1));
    painter->setPen(palette().color(QPalette::Window));
    painter->drawLine(x + m_cellWidth, y1 + m_cellHeight + 3, x + 23 * m_cellWidth, y1 + m_cellHeight + 3);
    const QDate first = firstOfMonth(month);
    // Weeks start on Monday, which Qt numbers 1, so the offset is the count of empty cells before
    // day 1. For a month starting on Wednesday it is 2: day 1 has p 2, in the third column, and
    // day 6 has p 7, the Monday of the second week.
    const int offset = first.dayOfWeek() - 1;
    const int lineSpacing = fontMetrics().lineSpacing();
    for (int d = 1; d <= daysInMonth(first); ++d) {
        const int p = offset + d - 1;
        // The added 1 in the row skips the line of weekday letters.
        const QRect cell(x + m_cellWidth + 3 * m_cellWidth * (p % 7), y1 + 6 + (p / 7 + 1) * lineSpacing,
                         3 * m_cellWidth, m_cellHeight);
        paintDay(painter, QDate(first.year(), first.month(), d), cell);
    }
}

void DateSelector::paintDay(QPainter *painter, const QDate &day, const QRect &cell)
{
    const DateAttributes attributes = dateAttributes(day);
    if (day == m_date) {
        painter->fillRect(QRect(QPoint(cell.left() + 3, cell.top()), QPoint(cell.right() + 1, cell.bottom())),
                          attributes.selectedBackground);
        painter->setPen(attributes.selectedText);
    } else {
        painter->setPen(attributes.text);
    }
    QFont dayFont = font();
    // Weight and slant are set for each day, so a bold or italic day does not affect the next one.
    dayFont.setWeight(attributes.bold ? QFont::Bold : QFont::Normal);
    dayFont.setItalic(attributes.italic);
    painter->setFont(dayFont);
    painter->drawText(cell, Qt::AlignRight | Qt::AlignVCenter, QString::number(day.day()));
    // The frame is drawn last and without a brush, so it goes around the number without covering
    // it, even when today is also the selected day.
    if (day == QDate::currentDate()) {
        painter->setPen(attributes.today);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(QPoint(cell.left() + 3, cell.top()), QPoint(cell.right() + 2, cell.bottom())));
    }
}

/*
 * Keeps the state behind one log row and turns it into the texts and icon it shows. Counted levels
 * decide the icon through refresh, while progress changes and the two mark methods run
 * updateTiming, which caches the time and rate texts that the card painting reads. Flags belong
 * first: setMessage looks at the word-wrap flag, and timing needs the clock that setFlags starts.
 * Whichever mark method comes first settles the row, and a later one leaves its status alone.
 */
#include "build/BuildLogItem.h"

#include "base/TextFormatting.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "properties/SizeDisplayUnit.h"
#include "widgets/AtriumListView.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// Four frames of 1000 ms each. advanceBusyFrame divides the phase by 1000, so this has to stay the
// frame count times that step.
constexpr int kBusyCycleMs = 4000;

// A small round mark in the colour of its level.
QPixmap drawnIcon(const QColor &colour, bool hollow)
{
    // A new QPixmap has undefined content, so it is cleared before the circle is drawn. The 2
    // pixel margin leaves room for the pen, which reaches 0.75 pixels past the circle.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(hollow ? Qt::NoBrush : QBrush(colour));
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    return pixmap;
}

QString countText(int count, const char *one, const char *many)
{
    return count == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(count);
}

} // namespace

BuildLogItem::BuildLogItem(Q3ListView *list, Q3ListViewItem *after, int resultsIndex)
    : AtriumListViewItem(list, after)
{
    start(resultsIndex);
}

BuildLogItem::BuildLogItem(Q3ListViewItem *parent, Q3ListViewItem *after, int resultsIndex)
    : AtriumListViewItem(parent, after)
{
    start(resultsIndex);
}

BuildLogItem::~BuildLogItem() = default;

// Shared by both constructors. The index comes back from both index() and rtti(), and the blank
// icon stands until refresh finds a counted level.
void BuildLogItem::start(int resultsIndex)
{
    m_resultsIndex = resultsIndex;
    setIcon(levelIcon(-1));
}

// The pixmaps are made on the first call, when the application object that QPixmap needs exists.
// Level -1 gives a transparent pixmap with a size, an unlisted level a null one.
QPixmap BuildLogItem::levelIcon(int level)
{
    // Blank, dot, output lines, note, warning, error.
    static const std::array<QPixmap, 6> icons = {
        [] {
            QPixmap blank(12, 12);
            blank.fill(Qt::transparent);
            return blank;
        }(),
        drawnIcon(QColor(0x70, 0x70, 0x70), false), drawnIcon(QColor(0x70, 0x70, 0x70), true),
        drawnIcon(QColor(0x2f, 0x6f, 0xc0), false), drawnIcon(QColor(0xe0, 0xa0, 0x00), false),
        drawnIcon(QColor(0xd0, 0x20, 0x20), false)};
    switch (level) {
    case -2:
        return icons[2];
    case 0:
        return icons[1];
    case 2:
        return icons[3];
    case 3:
        return icons[4];
    case 4:
    case 5:
        return icons[5];
    case -1:
        return icons[0];
    default:
        return QPixmap();
    }
}

// Replaces the whole flag set, so a Terminated bit set earlier is lost unless passed again. Opened
// can only open the row; leaving it out doesn't close it. Each call with Timed starts the clock
// anew.
void BuildLogItem::setFlags(quint32 flags)
{
    m_flags = flags;
    setBold(flags & Bold);
    setUnderlined(flags & Underlined);
    setMonospace(flags & FixedPitch);
    setWordWrap(flags & MultiLine);
    if (flags & Opened)
        setOpen(true);
    if (flags & Timed)
        m_start = QDateTime::currentDateTime();
}

// The height is worked out again only for word-wrapped rows, where it can depend on the text.
void BuildLogItem::setMessage(const QString &text)
{
    m_message = text;
    refresh();
    widthChanged(0);
    if (m_flags & MultiLine)
        updateHeight();
}

// Only a row without children and without its own pixmap gets a level icon, and the most severe
// count wins: one warning and three notes give the warning icon. With no counts the current icon
// stays.
void BuildLogItem::refresh()
{
    if (childCount() == 0 && m_ownPixmap.isNull()) {
        if (m_level5 != 0 || m_errors != 0)
            setIcon(levelIcon(4));
        else if (m_warnings != 0)
            setIcon(levelIcon(3));
        else if (m_level1 != 0)
            setIcon(QPixmap());
        else if (m_notes != 0)
            setIcon(levelIcon(2));
    }
    setText(0, m_message);
}

// Level 5 also raises the error count, so m_errors already includes it and the two must not be
// added. Levels outside 1 to 5 change only the bookmark's kind.
void BuildLogItem::countLevel(int level)
{
    m_bookmark.setKind(level);
    switch (level) {
    case 1:
        ++m_level1;
        break;
    case 2:
        ++m_notes;
        break;
    case 3:
        ++m_warnings;
        break;
    case 4:
        ++m_errors;
        break;
    case 5:
        ++m_level5;
        ++m_errors;
        break;
    default:
        break;
    }
    refresh();
}

// m_done is set before updateTiming so that the time text becomes the elapsed time and not an
// estimate. A terminated row counts as done and keeps its status.
bool BuildLogItem::markCompleted()
{
    if (m_done)
        return true;
    m_done = true;
    updateTiming();
    setStatusText(QStringLiteral("Completed"));
    return false;
}

void BuildLogItem::markTerminated()
{
    if (m_done)
        return;
    m_flags |= Terminated;
    m_done = true;
    updateTiming();
    setStatusText(QStringLiteral("Terminated"));
}

void BuildLogItem::setStatusText(const QString &text)
{
    m_status = text;
    setText(1, text);
}

// Leaves the time text as it is; the new total enters the estimate at the next timing update.
void BuildLogItem::setTotal(int total)
{
    if (total == m_total)
        return;
    m_total = total;
    repaint();
}

// Resets the done count but not the start time, so later estimates still measure from the original
// start.
void BuildLogItem::restart(int total)
{
    m_total = total;
    m_doneCount = 0;
    repaint();
}

void BuildLogItem::setDone(int done)
{
    if (done == m_doneCount)
        return;
    m_doneCount = done;
    updateTiming();
    repaint();
}

// Stops at the total, so a row whose total is still 0 doesn't move.
void BuildLogItem::step()
{
    if (m_doneCount >= m_total)
        return;
    ++m_doneCount;
    updateTiming();
    repaint();
}

// This and the three methods below accept a null row, so callers that report progress need no row
// of their own.
void BuildLogItem::setTaskTotal(BuildLogItem *row, int total)
{
    if (row)
        row->setTotal(total);
}

void BuildLogItem::resetTask(BuildLogItem *row, int total)
{
    if (row)
        row->restart(total);
}

void BuildLogItem::setTaskDone(BuildLogItem *row, int done)
{
    if (row)
        row->setDone(done);
}

void BuildLogItem::stepTask(BuildLogItem *row)
{
    if (row)
        row->step();
}

// Replaces the whole position, including a kind that countLevel stored before.
void BuildLogItem::setBookmark(const Bookmark &bookmark)
{
    m_bookmark = bookmark;
}

// A null pixmap ends the override, but the icon changes only when refresh next picks one.
void BuildLogItem::setOwnPixmap(const QPixmap &pixmap)
{
    m_ownPixmap = pixmap;
    if (!pixmap.isNull())
        setIcon(pixmap);
}

void BuildLogItem::setCardColour(const QLinearGradient &gradient)
{
    m_card = std::make_unique<QLinearGradient>(gradient);
    repaint();
}

// The day difference makes up for msecsTo, which compares only times of day. From 23:59:59 to
// 00:00:01 the next day is 86400000 - 86398000 = 2000 ms.
qint64 BuildLogItem::elapsedMilliseconds(const QDateTime &from, const QDateTime &to)
{
    const qint64 days = from.date().daysTo(to.date());
    return days * 86400000LL + from.time().msecsTo(to.time());
}

// Digits are cut off, not rounded: 9876 gives "9.8s", 12345 gives "12s" and 75000 gives "1:15s".
// Minutes don't roll over into hours.
QString BuildLogItem::formatTime(qint64 value, bool done)
{
    if (done && value == 0)
        return QStringLiteral("0.0s");
    if (value <= 9999)
        return QStringLiteral("%1.%2s").arg(value / 1000).arg((value / 100) % 10);
    if (value > 59999)
        return QString::asprintf("%d:%02ds", int(value / 60000), int((value / 1000) % 60));
    return formatThousands(qint32(value / 1000)) + QLatin1Char('s');
}

void BuildLogItem::updateTiming()
{
    updateTiming(QDateTime::currentDateTime());
}

void BuildLogItem::updateTiming(const QDateTime &now)
{
    if (!(m_flags & Timed))
        return;
    const qint64 elapsed = m_start.isValid() ? elapsedMilliseconds(m_start, now) : 0;
    qint64 value = elapsed;
    // The time to go is the average per step times the steps left. The +1 counts the step in
    // progress and avoids dividing by zero: 6000 ms with 2 of 10 done gives 6000 / 3 * 8 = 16000
    // ms.
    if (!m_done) {
        const long double e = elapsed == 0 ? 1.0L : static_cast<long double>(elapsed);
        value = static_cast<qint64>(e / (m_doneCount + 1) * (m_total - m_doneCount));
    }
    m_timeText = formatTime(value, m_done);
    m_rateText.clear();
    // Only finished rows with more than one step get a rate, rounded to the nearest whole number:
    // 500 files in 2000 ms give 250 files/s. The first matching unit flag wins, and a row with
    // none has no rate.
    if (m_done && m_total > 1) {
        const qint64 d = elapsed == 0 ? 1 : elapsed;
        const qint64 rate = static_cast<qint64>(double(m_total) * 1000.0 / double(d) + 0.5);
        if (m_flags & ProgressFiles)
            m_rateText = QStringLiteral("%1 files/s").arg(rate);
        else if (m_flags & ProgressTargets)
            m_rateText = QStringLiteral("%1 targets/s").arg(rate);
        else if (m_flags & ProgressProjects)
            m_rateText = QStringLiteral("%1 projects/s").arg(rate);
        else if (m_flags & ProgressFolders)
            m_rateText = QStringLiteral("%1 folders/s").arg(rate);
        else if (m_flags & ProgressBytes)
            m_rateText = QStringLiteral("%1/s").arg(
                formatScaledSize(quint32(qMin<qint64>(rate, 0xFFFFFFFFLL)), sizeDisplayUnit(), QStringLiteral("B"),
                                 true, true));
    }
    repaint();
}

bool BuildLogItem::advanceBusyFrame()
{
    return advanceBusyFrame(QDateTime::currentDateTime());
}

// 9500 ms after the start the phase is 1500 ms, which is frame 1. The clamp keeps the frame at 0
// if the clock was set back and the phase is negative.
bool BuildLogItem::advanceBusyFrame(const QDateTime &now)
{
    if (!(m_flags & Timed) || m_done || !m_start.isValid())
        return false;
    const qint64 phase = elapsedMilliseconds(m_start, now) % kBusyCycleMs;
    const int frame = int(std::clamp<qint64>(phase / 1000, 0, 3));
    if (frame == m_busyFrame)
        return false;
    m_busyFrame = frame;
    return true;
}

// Climbs from the row through its parents, since a running group above must turn too. Rows whose
// frame stayed the same aren't repainted.
void BuildLogItem::advanceBusyFrames(BuildLogItem *row)
{
    for (Q3ListViewItem *item = row; item; item = item->parent()) {
        auto *logRow = dynamic_cast<BuildLogItem *>(item);
        if (!logRow)
            break;
        if (logRow->advanceBusyFrame())
            logRow->repaint();
    }
}

// Index 0 prefers the second text, which shows even on a row without children; the counts appear
// only on groups.
QString BuildLogItem::annotationText(int column, int index) const
{
    if (column != 0)
        return QString();
    const bool group = childCount() > 0;
    switch (index) {
    case 0:
        if (!m_second.isEmpty())
            return m_second;
        return group && m_errors != 0 ? countText(m_errors, "1 Error", "%1 Errors") : QString();
    case 1:
        return group && m_warnings != 0 ? countText(m_warnings, "1 Warning", "%1 Warnings") : QString();
    case 2:
        return group && m_notes != 0 ? countText(m_notes, "1 Note", "%1 Notes") : QString();
    default:
        return QString();
    }
}

// Child and ordinary rows are measured in their own bold, underlined or fixed-pitch font, because
// the metrics passed in don't reflect those flags. The 10 pixels are added on top of the text.
int BuildLogItem::width(const QFontMetrics &metrics, const Q3ListView *list, int column) const
{
    if (column == 0 && (parent() || (m_flags & OrdinaryRow)) && qobject_cast<const AtriumListView *>(list)) {
        QFont font = list->font();
        font.setBold(m_flags & Bold);
        font.setUnderline(m_flags & Underlined);
        if (m_flags & FixedPitch)
            font.setFixedPitch(true);
        return QFontMetrics(font).horizontalAdvance(m_message) + 10;
    }
    return AtriumListViewItem::width(metrics, list, column);
}

// Cards take two lines of the list's font plus 8 pixels: a font height of 16 gives 40. paintCell
// places its texts by halves of this height.
void BuildLogItem::updateHeight()
{
    if (parent() || (m_flags & OrdinaryRow) || !listView()) {
        AtriumListViewItem::updateHeight();
        return;
    }
    setHeight(2 * QFontMetrics(listView()->font()).height() + 8);
}

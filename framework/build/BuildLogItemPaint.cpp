/*
 * Draws top-level rows as two-line cards and hands other rows to the base class. paintCell lays
 * out a cell and asks the card methods what to show; they choose from the done state, flags,
 * counts and texts that the row's other methods maintain. Progress, time and rate share the second
 * column with the result badge, while the icon, title, status line and annotation go in the first.
 * Painting isn't free of side effects, since asking for the icon can move the busy frame on. The
 * pixmaps are drawn once and then shared by all rows.
 */
#include "build/BuildLogItem.h"

#include "base/TextFormatting.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "properties/SizeDisplayUnit.h"
#include "widgets/AtriumListView.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <array>
#include <functional>

namespace {

constexpr int kIconSize = 16;
constexpr int kBarWidth = 160;
constexpr int kBarHeight = 13;
constexpr int kBadgeRight = 11;
const QColor kBarOutline(164, 191, 229);

enum Fill { BarDone = 58, BarRest = 59, ErrorFill = 0xF10, WarningFill = 0xF04, Level1Fill = 0xF18,
            PlainFill = 0xF1C, CardOkFill = 0xF2A };

// Answers true when there are no settings or the setting isn't found, so the progress bar and time
// show unless turned off.
bool settingOn(const char *name)
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (const PropertyValue *value = settings->findSetting(QString::fromLatin1(name)))
            return value->boolValue();
    return true;
}

// Scales to four fifths but not below 8: 12 points become 9, and 9 points become 8. A font sized
// in pixels reports a point size of -1, hence the second branch.
QFont smallFont(const QFont &font)
{
    QFont small = font;
    if (font.pointSize() > 0)
        small.setPointSize(std::max(8, font.pointSize() * 4 / 5));
    else if (font.pixelSize() > 0)
        small.setPixelSize(std::max(8, font.pixelSize() * 4 / 5));
    return small;
}

// Negative values become 0 first, because the unsigned conversion would turn -1 into 4294967295.
QString sizeText(int value)
{
    return formatScaledSize(quint32(std::max(0, value)), sizeDisplayUnit(), QStringLiteral("B"), true, true);
}

// The callbacks draw in a 16 by 16 square. The fill is needed because a new QPixmap has undefined
// content.
QPixmap drawnPixmap(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

} // namespace

QPixmap BuildLogItem::cardIconPixmap(int icon)
{
    // A check mark, a cross, and four frames of a turning arc.
    static const std::array<QPixmap, 6> icons = [] {
        std::array<QPixmap, 6> made;
        made[0] = drawnPixmap([](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x2e, 0x9d, 0x3a));
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
        });
        made[1] = drawnPixmap([](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xd0, 0x24, 0x24));
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
        });
        for (int frame = 0; frame < 4; ++frame)
            made[size_t(2 + frame)] = drawnPixmap([frame](QPainter &p) {
                p.setPen(QPen(QColor(0xc8, 0xd6, 0xee), 2.5));
                p.drawEllipse(QRectF(2, 2, 12, 12));
                p.setPen(QPen(QColor(0x2f, 0x6f, 0xc0), 2.5, Qt::SolidLine, Qt::RoundCap));
                // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
                // Frame 0 starts at twelve o'clock and sweeps 120 degrees clockwise; each later
                // frame starts a quarter turn further on.
                p.drawArc(QRectF(2, 2, 12, 12), (90 - frame * 90) * 16, -120 * 16);
            });
        return made;
    }();
    if (icon == SuccessIcon)
        return icons[0];
    if (icon == FailureIcon)
        return icons[1];
    // Busy frames 0 to 3 sit in slots 2 to 5, behind the two outcome icons. The clamp keeps other
    // numbers inside the array: 7 gives the last frame.
    return icons[size_t(2 + std::clamp(icon, 0, 3))];
}

// The triangle points down for an open row and right for a closed one.
QPixmap BuildLogItem::indicatorPixmap(bool open)
{
    static const QPixmap opened = drawnPixmap([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x60, 0x60, 0x60));
        p.drawPolygon(QPolygonF({QPointF(4, 6), QPointF(12, 6), QPointF(8, 11)}));
    });
    static const QPixmap closed = drawnPixmap([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x60, 0x60, 0x60));
        p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(11, 8), QPointF(6, 12)}));
    });
    return open ? opened : closed;
}

// The order of the tests matters: termination beats everything, then a running timed row shows its
// busy frame, and only then does the outcome count. Warnings still give the success icon, whereas
// a row whose own level is 4 or more fails even with no errors counted.
int BuildLogItem::cardIcon()
{
    const int outcome = m_errors == 0 && (m_flags & LevelMask) <= 3 ? SuccessIcon : FailureIcon;
    if (m_flags & Terminated)
        return FailureIcon;
    if ((m_flags & Timed) && !m_done) {
        advanceBusyFrame();
        // The frame is still -1 if the row has no valid start time, so frame 0 stands in.
        return std::max(0, m_busyFrame);
    }
    if (!m_status.isEmpty())
        return outcome;
    // The newest row is still being worked on until one follows it.
    if (!itemBelow())
        return 0;
    return outcome;
}

// The row's own status comes first. Without one, the last child's message serves, so a group shows
// what it is doing before it ends; the fixed words are left for rows with no such child.
QString BuildLogItem::cardStatusLine() const
{
    if (!m_status.isEmpty())
        return m_status;
    if (auto *last = dynamic_cast<const BuildLogItem *>(lastChildItem(const_cast<BuildLogItem *>(this))))
        return last->message();
    if (m_total == 0 && m_doneCount == 0 && (m_flags & Timed))
        return QStringLiteral("Pending");
    if (!m_done)
        return QStringLiteral("Working");
    return QString();
}

// Gives texts such as "3 of 12, ETA 16s" while running and "12 files in 4.2s" when done. The unit
// flags are tested in the same order as in updateTiming, so count and rate name the same unit. The
// time is the one cached by the last timing update.
QString BuildLogItem::cardProgressText() const
{
    if (!(m_flags & Timed) || m_total <= 1)
        return QString();
    const QString total = QString::number(m_total);
    const QString running = QStringLiteral("%1 of %2").arg(m_doneCount).arg(m_total);
    QString count;
    if (m_flags & ProgressFiles)
        count = m_done ? QStringLiteral("%1 files").arg(total) : running;
    else if (m_flags & ProgressTargets)
        count = m_done ? QStringLiteral("%1 targets").arg(total) : running;
    else if (m_flags & ProgressProjects)
        count = m_done ? QStringLiteral("%1 projects").arg(total) : running;
    else if (m_flags & ProgressFolders)
        count = m_done ? QStringLiteral("%1 folders").arg(total) : running;
    else if (m_flags & ProgressBytes)
        count = m_done ? sizeText(m_total) : QStringLiteral("%1 of %2").arg(sizeText(m_doneCount), sizeText(m_total));
    else
        count = m_done ? QStringLiteral("%1 steps").arg(formatThousands(m_total)) : running;
    return count + (m_done ? QStringLiteral(" in ") : QStringLiteral(", ETA ")) + m_timeText;
}

// Both outputs are written only when the answer is true. The most severe count wins: 2 errors and
// 5 warnings give "2" with the error fill. NoResultBadge takes effect only once the row is done.
bool BuildLogItem::cardBadge(QString &text, int &fill) const
{
    if (!m_done) {
        if (m_errors > 0) {
            text = QString::number(m_errors);
            fill = ErrorFill;
        } else if (m_warnings > 0) {
            text = QString::number(m_warnings);
            fill = WarningFill;
        } else {
            return false;
        }
        return true;
    }
    // An untimed row has no time text, so without counted errors, warnings or level 1 messages it
    // finishes with no badge, not even "OK".
    if (m_timeText.isEmpty() && m_errors == 0 && m_warnings == 0 && m_level1 == 0)
        return false;
    if (m_flags & NoResultBadge)
        return false;
    if (m_errors > 0) {
        text = QString::number(m_errors);
        fill = ErrorFill;
    } else if (m_warnings > 0) {
        text = QString::number(m_warnings);
        fill = WarningFill;
    } else if (m_level1 > 0) {
        text = QString::number(m_level1);
        fill = Level1Fill;
    } else if (m_flags & Terminated) {
        // A terminated row without counts gets three middle dots in place of "OK".
        text = QString(3, QChar(0x00B7));
        fill = PlainFill;
    } else {
        text = QStringLiteral("OK");
        fill = (m_flags & CardFill35) ? CardOkFill : PlainFill;
    }
    return true;
}

void BuildLogItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment)
{
    if (parent() || (m_flags & OrdinaryRow)) {
        AtriumListViewItem::paintCell(painter, palette, column, width, alignment);
        return;
    }
    const int h = height();
    // A QRect made from two points includes both corners, hence the - 1 here and in the text areas
    // below.
    painter->fillRect(QRect(QPoint(0, 0), QPoint(width - 1, h - 1)), palette.color(QPalette::Base));
    // Rows with a card gradient use the normal text colour for secondary text too.
    const QColor secondary = m_card ? palette.color(QPalette::Text) : palette.color(QPalette::Shadow);
    const QFont baseFont = painter->font();

    if (column == 1) {
        const QFont small = smallFont(baseFont);
        painter->setFont(small);
        const int fontHeight = QFontMetrics(small).height();
        // Progress text goes above this line and the rate below it. With a bar the line moves down
        // to h - 4 to put the text under the bar: for h = 40 and a font height of 13, the bar
        // spans 4 to 17 and the text 22 to 34.
        int textLine = h / 2;
        // A total above 1 also keeps the division for the filled part away from zero.
        if (m_total > 1 && !m_done && settingOn("Environment/Build/Display Progress Bar")) {
            textLine = h - 4;
            const int left = (width - kBarWidth) / 2;
            const int right = left + kBarWidth - 1;
            const int top = (h - fontHeight - 18) / 2;
            const int bottom = top + kBarHeight;
            painter->setPen(kBarOutline);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(left, top, right - left, bottom - top);
            // The outline takes one pixel on each side, leaving 158 of the 160 for the fill.
            const int inner = right - left - 1;
            // With 3 of 12 done, 3 * 158 / 12 fills 39 pixels and leaves 119. The product is taken
            // in 64 bits because a byte count times 158 can exceed an int.
            const int filled = m_doneCount == m_total ? inner : int(qint64(m_doneCount) * inner / m_total);
            const int rest = inner - filled;
            paintGradientBackground(PaletteColor(BarDone), painter, QRectF(left + 1, top + 1, filled, bottom - top - 1),
                                    true, 0);
            if (rest != 0)
                paintGradientBackground(PaletteColor(BarRest), painter,
                                        QRectF(left + 1 + filled, top + 1, rest, bottom - top - 1), true, 0);
        }
        painter->setPen(palette.color(QPalette::Text));
        if (settingOn("Environment/Build/Display ETA")) {
            const QString progress = cardProgressText();
            if (!progress.isEmpty())
                painter->drawText(QRect(QPoint(10, textLine - fontHeight - 1), QPoint(width - 1, textLine - 2)),
                                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, progress);
            // The rate needs the lower half of the cell, which is free here because a finished row
            // has no bar.
            if (!progress.isEmpty() && m_done && !m_rateText.isEmpty()) {
                painter->save();
                if (!m_card)
                    painter->setPen(secondary);
                painter->drawText(QRect(QPoint(10, textLine + 1), QPoint(width - 1, textLine + fontHeight)),
                                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_rateText);
                painter->restore();
            }
        }
        painter->setFont(small);
        QString badge;
        int fill = 0;
        if (cardBadge(badge, fill)) {
            const QRect area(QPoint(0, 0), QPoint(width - kBadgeRight, h - 1));
            // A finished row's badge is centred vertically; a running row's smaller one sits at
            // the bottom right.
            if (m_done)
                paintBadge(PaletteColor(fill), painter, badge, painter->font(), area, Qt::AlignRight | Qt::AlignVCenter,
                           3, 6, 7, -1.0, 30);
            else
                paintBadge(PaletteColor(fill), painter, badge, small, area, Qt::AlignRight | Qt::AlignBottom, 3, 2, 4,
                           -1.0, 30);
        }
    } else {
        painter->setPen(palette.color(QPalette::Text));
        const QPixmap icon = cardIconPixmap(cardIcon());
        const QString statusLine = cardStatusLine();
        painter->drawPixmap(7, 4, icon);
        // The icon covers 7 to 22, so a 16 pixel icon puts the text at 29, after a gap of 6
        // pixels.
        const int textLeft = icon.width() + 13;
        painter->drawText(QRect(QPoint(textLeft, 2), QPoint(width - 1, h / 2 + 1)),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_message);
        QFont small = smallFont(baseFont);
        small.setWeight(QFont::Normal);
        painter->setFont(small);
        painter->setPen(secondary);
        painter->drawText(QRect(QPoint(textLeft, h / 2), QPoint(width - 1, h / 2 - 2 + h / 2 - 1)),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, statusLine);
        // The annotation waits until the row is done. The loop takes the first text found, so the
        // second text or the errors hide the warnings, and those hide the notes.
        if (m_done) {
            QString annotation;
            for (int index = 0; index < 3 && annotation.isEmpty(); ++index)
                annotation = annotationText(column, index);
            if (!annotation.isEmpty()) {
                Q3ListView *view = listView();
                QFont badgeFont = view ? view->font() : baseFont;
                // A font sized in pixels has a negative point size and is left unscaled.
                if (badgeFont.pointSizeF() > 0)
                    badgeFont.setPointSize(int(badgeFont.pointSizeF() * 0.9));
                // The status line starts at icon width + 13, so the badge begins 16 pixels after
                // its end. The width must be measured in the same small font that drew it.
                const int left = icon.width() + QFontMetrics(small).horizontalAdvance(statusLine) + 29;
                const bool focused = view && view->hasFocus();
                paintBadge(itemStateColors(focused, isSelected(), isHovered()), painter, annotation, badgeFont,
                           QRect(QPoint(left, h / 2), QPoint(width - 1, 2 * (h / 2) - 1)),
                           Qt::AlignLeft | Qt::AlignVCenter, 5, 0, 7, -1.0, 0);
            }
        }
        if (childCount() > 0)
            painter->drawPixmap(20, h - 16, indicatorPixmap(isOpen()));
    }
    // The base font is read from the painter on entry, so a small font left behind would shrink
    // the next card drawn with the same painter.
    painter->setFont(baseFont);
    // The separator runs along the top edge, so the first row gets none.
    if (itemAbove()) {
        painter->setPen(gridLineColor(palette));
        painter->drawLine(0, 0, width - 1, 0);
    }
}

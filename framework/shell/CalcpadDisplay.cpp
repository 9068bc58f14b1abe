/*
 * Draws the calculator's state: a gradient, two badges at the top, and the stack from the bottom
 * row upwards. setState stores a copy and asks for a repaint, and paintEvent works from that copy
 * alone.
 */
#include "shell/CalcpadDisplay.h"

#include "widgets/FontListItem.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QPainter>

CalcpadDisplay::CalcpadDisplay(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(100);
}

void CalcpadDisplay::setState(const CalcpadState &state)
{
    m_state = state;
    update();
}

void CalcpadDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGradientBackground(PaletteColor(817), &painter, QRectF(rect()), true, 0);
    QFont badgeFont = font();
    badgeFont.setPointSize(7);
    badgeFont.setBold(true);
    // The mode is 1 for floating point and otherwise the number base; anything but 1, 16 and 2
    // shows as DEC.
    const char *modeText = m_state.mode == 1 ? "FLT" : m_state.mode == 16 ? "HEX" : m_state.mode == 2 ? "BIN" : "DEC";
    const QRect first = paintBadge(PaletteColor(50), &painter, QString::fromLatin1(modeText), badgeFont,
                                   QRect(10, 5, width() - 20, 30), Qt::AlignLeft | Qt::AlignTop, 5, 5, 7, -1.0, 0);
    // Placed 15 pixels after the first badge: if that is 30 wide, this one starts at 55.
    paintBadge(PaletteColor(50), &painter, QString::number(m_state.width), badgeFont,
               QRect(10 + first.width() + 15, 5, width(), 30), Qt::AlignLeft | Qt::AlignTop, 5, 5, 7, -1.0, 0);

    const QFont stackFont = fixedPitchFont(15);
    painter.setFont(stackFont);
    painter.setPen(QColor(26, 75, 104));
    const int rowHeight = QFontMetrics(stackFont).height();
    if (rowHeight <= 0)
        return;
    // Whole rows only, with the remainder split above and below. At height 100 and row height 24
    // there are 4 rows, and top runs 74, 50, 26, 2.
    const int rows = height() / rowHeight;
    int top = height() - (height() % rowHeight) / 2 - rowHeight;
    // The newest item on the bottom row, older ones above it.
    for (int i = 0; i < rows && i < int(m_state.stack.size()); ++i, top -= rowHeight) {
        const std::uint64_t item = m_state.stack[m_state.stack.size() - 1 - size_t(i)];
        painter.drawText(QRect(0, top, width() - 10, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         calcpadItemText(m_state, item));
    }
}

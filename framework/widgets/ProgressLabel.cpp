/*
 * Draws a progress bar with a text to its right. The setters change steps or text and ask for a
 * repaint; computeWidths() turns the steps into a done and a remaining pixel width, which
 * paintEvent() fills side by side. Steps and text can be saved and brought back, last in, first
 * out.
 */
#include "widgets/ProgressLabel.h"

#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QPainter>

ProgressLabel::ProgressLabel(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void ProgressLabel::setTotalSteps(int steps)
{
    // A total below 1 is ignored, so m_totalSteps stays positive.
    if (steps == m_totalSteps || steps < 1)
        return;
    m_totalSteps = steps;
    m_doneWidth = m_remainingWidth = 0;
    m_progress = std::min(m_progress, steps);
    update();
}

void ProgressLabel::setProgress(int progress)
{
    progress = std::min(progress, m_totalSteps);
    if (progress == m_progress)
        return;
    m_progress = progress;
    // Repaints at once, but only when a pixel width changes: on 98 pixels, going from 0 to 1 of
    // 1000 steps gives 98 / 1000 = 0 and paints nothing.
    if (computeWidths())
        repaint();
}

void ProgressLabel::incrementProgress(int by)
{
    setProgress(m_progress + by);
}

void ProgressLabel::incrementProgress()
{
    incrementProgress(1);
}

void ProgressLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ProgressLabel::setMaximumBarWidth(int pixels)
{
    m_maximumBarWidth = pixels;
    update();
}

int ProgressLabel::barWidth() const
{
    return std::min(m_maximumBarWidth, width() / 3);
}

bool ProgressLabel::computeWidths()
{
    // The frame takes two pixels. A label 300 pixels wide has by default a bar of min(150, 100) =
    // 100, leaving 98; 1 of 3 steps gives 98 / 3 = 32 done and 66 remaining.
    const int bar = barWidth() - 2;
    int done, remaining;
    if (m_progress == m_totalSteps) {
        done = bar;
        remaining = 0;
    } else {
        done = m_totalSteps > 0 ? m_progress * bar / m_totalSteps : 0;
        remaining = bar - done;
    }
    const bool changed = done != m_doneWidth || remaining != m_remainingWidth;
    m_doneWidth = done;
    m_remainingWidth = remaining;
    return changed;
}

void ProgressLabel::pushState()
{
    m_states.push_back({m_progress, m_totalSteps, m_doneWidth, m_remainingWidth, m_text});
}

bool ProgressLabel::popState()
{
    if (m_states.empty())
        return false;
    const State state = m_states.back();
    m_states.pop_back();
    m_progress = state.progress;
    m_totalSteps = state.totalSteps;
    m_text = state.text;
    m_doneWidth = m_remainingWidth = 0;
    update();
    return true;
}

void ProgressLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int b = barWidth();
    painter.setPen(palette().color(QPalette::Midlight));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, b, height());
    // The widget may have been resized since the last step, so the widths are worked out again
    // before filling.
    computeWidths();
    paintGradientBackground(PaletteColor(54), &painter, QRectF(1, 1, m_doneWidth, height() - 2), true, 0);
    if (m_remainingWidth != 0)
        paintGradientBackground(PaletteColor(57), &painter, QRectF(m_doneWidth + 1, 1, m_remainingWidth, height() - 2),
                                true, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = elidedText(m_text, fontMetrics(), width() - b - 5);
    painter.drawText(QRect(b + 5, 0, width() - b - 5, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

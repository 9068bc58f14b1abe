/*
 * Stores a step count and a progress value and hands both, with the contents rectangle, to
 * paintProgressMeter for drawing. Every setter ends in repaint(), which paints at once instead of
 * waiting for the event loop, so a busy caller still shows its progress.
 */
#include "widgets/AtriumProgressBar.h"

#include "widgets/PaintingFunctions.h"

#include <QStyle>
#include <QStyleOptionProgressBar>

AtriumProgressBar::AtriumProgressBar(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3Frame(parent, name, flags)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFrameStyle(0);
}

void AtriumProgressBar::setTotalSteps(int steps)
{
    // A total below the current progress is stored as -1: with progress 30, a total of 20 becomes
    // -1 while 40 stays 40.
    m_totalSteps = steps < m_progress ? -1 : steps;
    repaint();
}

void AtriumProgressBar::setProgress(int progress)
{
    m_progress = progress;
    repaint();
}

void AtriumProgressBar::setProgress(int progress, int steps)
{
    if (steps != m_totalSteps)
        setTotalSteps(steps);
    setProgress(progress);
}

void AtriumProgressBar::reset()
{
    m_progress = -1;
    repaint();
}

void AtriumProgressBar::drawContents(QPainter *painter)
{
    const QRect area = contentsRect();
    paintProgressMeter(painter, area.x(), area.y(), area.width(), area.height(), m_totalSteps, m_progress);
}

QSize AtriumProgressBar::sizeHint() const
{
    ensurePolished();
    QStyleOptionProgressBar option;
    option.initFrom(this);
    const int chunk = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
    // Chunk width 9, digit width 8 and font height 16 give 7 * 9 + 4 * 8 = 95 by 24, which the
    // style may then adjust.
    const QSize size(7 * chunk + 4 * fontMetrics().horizontalAdvance(u'0'), fontMetrics().height() + 8);
    return style()->sizeFromContents(QStyle::CT_ProgressBar, &option, size, this);
}

QSize AtriumProgressBar::minimumSizeHint() const
{
    return sizeHint();
}

/*
 * Draws a progress line on a C stream and redraws it in place by starting with a carriage return.
 * A non-empty description opens a task: it fixes the bar width and starts the timer. Later calls
 * move the step, until one whose step equals the total replaces the bar with a summary and closes
 * the task. The shorter overloads pass -1, an empty text or null to keep the earlier value.
 */
#include "widgets/TextProgressBar.h"

TextProgressBar::TextProgressBar(int lineWidth, FILE *output)
    : m_output(output)
    , m_lineWidth(lineWidth)
{
}

void TextProgressBar::progress(int step, int steps, const QString &description, const char *units)
{
    if (!description.isEmpty()) {
        m_description = description;
        // The 10 covers " [", "] ", the five characters of the percentage and one spare column.
        // With a width of 80 and a 10 character description the bar gets 60, and the line ends at
        // 79 without wrapping.
        m_barWidth = m_lineWidth - int(description.toLatin1().size()) - 10;
        m_timer.start();
    }
    if (units)
        m_units = QString::fromLatin1(units);
    if (steps != -1)
        m_totalSteps = steps;
    if (step != -1)
        m_currentStep = step;
    drawLine();
    // Compares the argument and not the stored step, so a call with -1 that only changes other
    // values does not finish the task.
    if (!m_description.isEmpty() && step == m_totalSteps) {
        clearLine();
        const qint64 elapsed = elapsedMilliseconds();
        std::fprintf(m_output, "%s completed", m_description.toLatin1().constData());
        if (m_showElapsedTime) {
            if (elapsed > 1000)
                std::fprintf(m_output, " in %0.1f seconds", double(elapsed) / 1000.0);
            else
                std::fprintf(m_output, " in %0.1f milliseconds", double(elapsed));
        }
        if (!m_units.isEmpty()) {
            // Zero elapsed time counts as 1 ms to avoid dividing by zero. 500 steps in 250 ms give
            // 2000.0 per second.
            const double seconds = double(elapsed == 0 ? 1 : elapsed) / 1000.0;
            std::fprintf(m_output, " (%0.1f %s/sec)", double(step) / seconds, m_units.toLatin1().constData());
        }
        std::fputc('\n', m_output);
        m_units.clear();
        // An empty description marks that no task is open: drawLine() then prints nothing and the
        // summary is not repeated.
        m_description.clear();
    }
    std::fflush(m_output);
}

void TextProgressBar::progress(int step, int steps, const QString &description)
{
    progress(step, steps, description, nullptr);
}

void TextProgressBar::progress(int step, int steps)
{
    progress(step, steps, QString(), nullptr);
}

void TextProgressBar::progress(int step)
{
    progress(step, -1, QString(), nullptr);
}

void TextProgressBar::message(const QString &text)
{
    clearLine();
    std::fprintf(m_output, "%s\n", text.toLatin1().constData());
    // Puts the bar back on the line below the message; without an open task it does nothing.
    drawLine();
    std::fflush(m_output);
}

void TextProgressBar::clearLine()
{
    std::fputc('\r', m_output);
    for (int i = 0; i < m_lineWidth - 1; ++i)
        std::fputc(' ', m_output);
    std::fputc('\r', m_output);
}

qint64 TextProgressBar::elapsedMilliseconds() const
{
    return m_timer.isValid() ? m_timer.elapsed() : 0;
}

void TextProgressBar::drawLine()
{
    if (m_description.isEmpty())
        return;
    const bool started = m_currentStep != 0 && m_totalSteps != 0;
    const int stars = started ? int(double(m_currentStep) / double(m_totalSteps) * m_barWidth) : 0;
    std::fprintf(m_output, "\r%s [", m_description.toLatin1().constData());
    int drawn = 0;
    for (; drawn < stars; ++drawn)
        std::fputc('*', m_output);
    for (; drawn < m_barWidth; ++drawn)
        std::fputc('.', m_output);
    std::fputs("] ", m_output);
    const int percent = started ? int(double(m_currentStep) / double(m_totalSteps) * 100.0) : 0;
    std::fprintf(m_output, "%3d%% ", percent);
}

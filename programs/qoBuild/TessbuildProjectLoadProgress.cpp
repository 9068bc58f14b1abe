/*
 * Writes the loader's stage headings and messages to standard output as an indented outline, two
 * spaces per level; quiet mode drops the headings and leaves the level alone, while messages print
 * in both modes.
 */
#include "TessbuildProjectLoadProgress.h"

#include <QByteArray>

#include <cstdio>

TessbuildProjectLoadProgress::TessbuildProjectLoadProgress(bool quiet, int level)
    : m_quiet(quiet)
    , m_level(level)
{
}

void TessbuildProjectLoadProgress::beginStage(const QString &text, int)
{
    if (m_quiet)
        return;
    // Raised before printing, so a start level of -1 puts the first heading at the margin.
    ++m_level;
    std::printf("%s%s\n", QByteArray(2 * m_level, ' ').constData(), text.toLocal8Bit().constData());
}

void TessbuildProjectLoadProgress::endStage()
{
    if (!m_quiet)
        --m_level;
}

void TessbuildProjectLoadProgress::message(const QString &text)
{
    // A level of -1, before the first stage, is treated as 0.
    std::printf("%s%s\n", QByteArray(2 * std::max(m_level, 0), ' ').constData(), text.toLocal8Bit().constData());
    std::fflush(stdout);
}

int TessbuildProjectLoadProgress::depth() const
{
    return m_quiet ? 0 : m_level;
}

void TessbuildProjectLoadProgress::setProgress(int, int) {}

void TessbuildProjectLoadProgress::keepAlive() {}

QStringList TessbuildProjectLoadProgress::messages() const
{
    return QStringList();
}

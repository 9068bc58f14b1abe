/*
 * Passes a command's output and its idle time on to a progress interface, which may be null: lines
 * are then dropped and idling is left to the base class.
 */
#include "project/ProjectSystemProcess.h"

#include "project/ProjectLoadProgressInterface.h"

#include <QString>

ProjectSystemProcess::ProjectSystemProcess(ProjectLoadProgressInterface *progress)
    : m_progress(progress)
{
}

ProjectSystemProcess::~ProjectSystemProcess() = default;

void ProjectSystemProcess::outputLine(bool, const char *line)
{
    if (m_progress)
        m_progress->message(QString::fromUtf8(line));
}

void ProjectSystemProcess::idle()
{
    if (m_progress)
        m_progress->keepAlive();
    else
        Process::idle();
}

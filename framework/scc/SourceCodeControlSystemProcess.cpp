/*
 * Stores each arriving line first, then lists a pointer to that stored copy.
 */
#include "scc/SourceCodeControlSystemProcess.h"

void SourceCodeControlSystemProcess::outputLine(bool isStandardOutput, const char *line)
{
    m_storage.emplace_back(line ? line : "");
    (isStandardOutput ? m_output : m_errors).push_back(m_storage.back().c_str());
}

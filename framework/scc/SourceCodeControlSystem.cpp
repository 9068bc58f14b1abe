#include "scc/SourceCodeControlSystem.h"

#include <utility>

int SourceCodeControlSystem::logMessage(const QString &text)
{
    m_logLines.append(text);
    return 0;
}

QStringList SourceCodeControlSystem::takeLogLines()
{
    return std::exchange(m_logLines, QStringList());
}

#include "scc/WebSearchTool.h"

WebSearchTool::WebSearchTool(ProjectSystem *system, QObject *parent, const char *name, const QString &query)
    : InternalTool(system, parent, name)
    , m_query(query)
{
}

QString WebSearchTool::addressFor(const QString &word) const
{
    return m_query.contains(QLatin1String("%1")) ? m_query.arg(word) : m_query;
}

#pragma once

#include "scc/InternalTools.h"

// A search provider: opens its query address with the word at the editor's cursor for "%1".
class WebSearchTool : public InternalTool
{
    Q_OBJECT

public:
    WebSearchTool(ProjectSystem *system, QObject *parent, const char *name, const QString &query);

    const QString &query() const { return m_query; }
    // The address for a search word; a query without "%1" stays as it is.
    QString addressFor(const QString &word) const;

private:
    QString m_query;
};

#pragma once

#include "scc/Tool.h"

// A search provider of the tool definitions: runs its search text as a query in the active
// code editor.
class WebSearchTool : public Tool
{
    Q_OBJECT

public:
    WebSearchTool(const QString &searchText, QObject *parent, const char *name);

    const QString &searchText() const { return m_searchText; }

public slots:
    // Nothing happens without an active code editor.
    void execute() override;

private:
    QString m_searchText;
};

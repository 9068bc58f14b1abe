#pragma once

#include "scc/Tool.h"

// A program from the tool definitions, run on the project files that match its pattern.
class ExternalTool : public Tool
{
    Q_OBJECT

public:
    ExternalTool(ProjectSystem *system, QObject *parent, const char *name);

    void setMatchPattern(const QString &pattern) { m_matchPattern = pattern; }

    bool isApplicable() override;
    QString matchPattern() const override { return m_matchPattern; }
    bool appliesToNode(ProjectElement *node) override;

private:
    QString m_matchPattern;
};

#pragma once

#include "scc/Tool.h"

// A built-in tool that acts on one file at a time without a log of its own: run on a file
// position, or on the applicable files below a node, after which the node context is dropped.
class InternalTool : public Tool
{
    Q_OBJECT

public:
    using Tool::Tool;

    void setMatchPattern(const QString &pattern) { m_matchPattern = pattern; }
    QString matchPattern() const override { return m_matchPattern; }
    // The node's file name matches the tool's pattern; an empty pattern matches every file.
    bool appliesToNode(ProjectElement *node) override;

public slots:
    void execute() override;

private:
    QString m_matchPattern;
};

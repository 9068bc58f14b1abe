#pragma once

#include "scc/InternalBuildTool.h"

// Runs the project system's static analysis on each applicable file.
class CodeAnalyzerTool : public InternalBuildTool
{
    Q_OBJECT

public:
    CodeAnalyzerTool(ProjectSystem *system, QObject *parent, const char *name);

    // The project system's analysability test; its default answers false for every node.
    bool appliesToNode(ProjectElement *node) override;
    void performOnNode(ProjectElement *node) override;
};

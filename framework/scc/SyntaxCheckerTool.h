#pragma once

#include "scc/InternalBuildTool.h"

// Runs the compiler's syntax check on each applicable file.
class SyntaxCheckerTool : public InternalBuildTool
{
    Q_OBJECT

public:
    SyntaxCheckerTool(ProjectSystem *system, QObject *parent, const char *name);

    // C and C++ compiles of a toolchain project system; nothing elsewhere.
    bool appliesToNode(ProjectElement *node) override;
    void performOnNode(ProjectElement *node) override;
};

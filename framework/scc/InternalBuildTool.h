#pragma once

#include "scc/Tool.h"

class GCCProjectSystem;

// A built-in tool that runs a build step per file through its own log and builder.
class InternalBuildTool : public Tool
{
    Q_OBJECT

public:
    using Tool::Tool;

    // True when there is a node and at least one file below it the tool applies to.
    bool isApplicable() override;
    void prepareRun() override;

protected:
    // The project system's toolchain side, or null when it has none.
    GCCProjectSystem *gccSystem() const;
    // The bookkeeping around one file's step: the log group's count, the tool's count and a
    // repaint of the log.
    void stepDone();
};

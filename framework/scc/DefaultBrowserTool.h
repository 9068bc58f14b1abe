#pragma once

#include "scc/InternalTool.h"

// Hands an editor position's file to the desktop's browser.
class DefaultBrowserTool : public InternalTool
{
    Q_OBJECT

public:
    using InternalTool::InternalTool;

    // Only for a file position, never for a project node.
    bool isApplicable() override;
    void performOnFile() override;
};

#pragma once

#include "scc/InternalTool.h"

// Opens a file position's file, or each applicable file below a node, in the user's external
// editor.
class ExternalEditorTool : public InternalTool
{
    Q_OBJECT

public:
    using InternalTool::InternalTool;

    void performOnFile() override;
    void performOnNode(ProjectElement *node) override;
};

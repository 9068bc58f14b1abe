#pragma once

#include "scc/InternalTool.h"

// Opens a file position in the code editor, or each applicable file below a node.
class CodeEditorTool : public InternalTool
{
    Q_OBJECT

public:
    using InternalTool::InternalTool;

    void performOnFile() override;
    void performOnNode(ProjectElement *node) override;
};

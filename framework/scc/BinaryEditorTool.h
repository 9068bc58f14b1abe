#pragma once

#include "scc/InternalTool.h"

// Opens a file node, or the file of a position, in the binary editor.
class BinaryEditorTool : public InternalTool
{
    Q_OBJECT

public:
    using InternalTool::InternalTool;

    // A file node, else a position that names a local file.
    bool isApplicable() override;
};

#pragma once

#include "scc/Tool.h"

// A user-defined program run on a project element.
class ExternalTool : public Tool
{
    Q_OBJECT

public:
    using Tool::Tool;

    bool appliesToContext() const override;
};

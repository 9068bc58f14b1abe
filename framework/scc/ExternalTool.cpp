#include "scc/ExternalTool.h"

bool ExternalTool::appliesToContext() const
{
    return projectElement() != nullptr;
}

#pragma once

#include "scc/InternalBuildTool.h"

// Opens each applicable C, C++ or header file in the code editor and formats its source.
class CodeFormatterTool : public InternalBuildTool
{
    Q_OBJECT

public:
    CodeFormatterTool(ProjectSystem *system, QObject *parent, const char *name);

    bool isApplicable() override;
    void performOnNode(ProjectElement *node) override;
};

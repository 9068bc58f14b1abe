#pragma once

#include "script/ESClass.h"

class TargetInterface;

// The script object "TargetInterface" over one target interface: the target defines its
// methods, and calls reach it with the script's values converted both ways. The target is
// not owned and must outlive every context this is installed in.
class TargetInterfaceESClass : public ESClass
{
public:
    explicit TargetInterfaceESClass(TargetInterface *target);

    TargetInterface *target() const { return m_target; }

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

private:
    TargetInterface *m_target;
};

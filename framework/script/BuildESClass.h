#pragma once

#include "script/ESClass.h"

class BuildScriptHost;

// The "Build" object: the IDE's build commands, configuration, active project and target
// processor for scripts.
class BuildESClass : public ESClass
{
public:
    explicit BuildESClass(BuildScriptHost *host);

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

private:
    BuildScriptHost *m_host;
};

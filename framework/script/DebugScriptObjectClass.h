#pragma once

#include "script/ESClass.h"
#include "script/JavaScriptVariableView.h"

class DebugScriptHost;

// The "Debug" object: a full debugger command set of which evaluate and getfunction work;
// every other method answers "Not supported".
class DebugScriptObjectClass : public ESClass
{
public:
    explicit DebugScriptObjectClass(DebugScriptHost *host);

    ESObject *defineDebugObject(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    JavaScriptVariableView variableView;

private:
    DebugScriptHost *m_host;
};

#pragma once

#include "script/ESClass.h"

// The command-line programs' "WScript" object: WScript.Echo writes text to standard output.
class WScriptESClass : public ESClass
{
public:
    WScriptESClass();

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
};

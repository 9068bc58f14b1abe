#pragma once

#include "script/TYSysESClass.h"

// qoScript's TYSys: the system functions and TYSys.exit, which ends the program at once.
class TessscriptTYSysESClass : public TYSysESClass
{
public:
    static constexpr int exitMethod = 19;

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
};

#pragma once

#include "script/ESClass.h"

// The built-in Date on the engine's own calendar arithmetic (local wall clock, no time zones).
class ESNativeDate : public ESClass
{
public:
    ESNativeDate();

    void initialise(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;
};

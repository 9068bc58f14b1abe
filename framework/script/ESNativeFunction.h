#pragma once

#include "script/ESClass.h"

// The built-in Function: the constructor, which compiles texts, and Function.prototype.toString.
class ESNativeFunction : public ESClass
{
public:
    ESNativeFunction();

    void initialise(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;
};

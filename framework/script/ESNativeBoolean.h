/*
 * Declares the class that serves Boolean both as a plain call, which converts, and under new,
 * which wraps the converted value in an object.
 */
#pragma once

#include "script/ESClass.h"

// The built-in Boolean: constructor and Boolean.prototype.
class ESNativeBoolean : public ESClass
{
public:
    ESNativeBoolean();

    void initialise(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;
};

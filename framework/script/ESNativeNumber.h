/*
 * Serves the calls and constructions of the functions that initialise installs, telling them apart
 * by the methodId of the function object invoked.
 */
#pragma once

#include "script/ESClass.h"

// The built-in Number: constructor, constants and Number.prototype.
class ESNativeNumber : public ESClass
{
public:
    ESNativeNumber();

    void initialise(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;
};

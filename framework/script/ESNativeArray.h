#pragma once

#include "script/ESClass.h"

// The built-in Array: constructor, Array.prototype methods and the upkeep of "length".
class ESNativeArray : public ESClass
{
public:
    ESNativeArray();

    void initialise(ESContext *context);
    void put(ESContext *context, ESObject *object, ESAtom *name, const ESValue &value) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;
};

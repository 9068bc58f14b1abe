#pragma once

#include "script/ESClass.h"

// The built-in Object: its constructor and the methods of Object.prototype.
class ESNativeObject : public ESClass
{
public:
    ESNativeObject();

    void initialise(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;
};

#pragma once

#include "script/ESClass.h"

// The functions and constants of the global Math object, which has no constructor.
class ESNativeMath : public ESClass
{
public:
    ESNativeMath();

    void initialise(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;
};

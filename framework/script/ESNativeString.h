/*
 * Declares a script class that takes over property reads and writes as well as calls and
 * construction. The constructor gets no context, so any set-up that needs one has to go through
 * initialise.
 */
#pragma once

#include "script/ESClass.h"

// The built-in String: constructor, String.fromCharCode, String.prototype and the "length" of String objects.
class ESNativeString : public ESClass
{
public:
    ESNativeString();

    void initialise(ESContext *context);
    ESValue get(ESContext *context, ESObject *object, ESAtom *name) override;
    void put(ESContext *context, ESObject *object, ESAtom *name, const ESValue &value) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;
};

#pragma once

#include "script/ESClass.h"

class QString;

// The IDE's "Script"/"WScript" object: Echo and the script's arguments. Where the text goes
// is the owner's choice (the IDE's JavaScript console); the base writes it to standard output.
class BuiltinScript : public ESClass
{
public:
    BuiltinScript();

    ESObject *defineScriptObject(ESContext *context, int argumentCount, const char *const *arguments);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    ESObject *argumentsArray = nullptr;

protected:
    virtual void echo(const QString &text);
};

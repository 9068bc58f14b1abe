/*
 * Lets scripts of command-line programs print text: install registers Echo under id 0, and call
 * handles that id and passes others to the base class.
 */
#include "script/WScriptESClass.h"

#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

#include <cstdio>

WScriptESClass::WScriptESClass()
    : ESClass("WScript")
{
}

ESObject *WScriptESClass::install(ESContext *context)
{
    ESObject *object = ESClass::install(context);
    context->defineMethod(object, ESMethodDescriptor("Echo", "WScript.prototype.Echo", 1, 0), context->functionPrototype,
                          this);
    return object;
}

void WScriptESClass::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                          ESValue *arguments)
{
    if (function->methodId != 0) {
        ESClass::call(context, function, thisObject, argumentCount, arguments);
        return;
    }
    const QByteArray text = context->toString(arguments[0]).toLatin1();
    // The explicit length lets embedded zero characters through, and no line ending is added.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Without this the script would get its own argument back as the result.
    arguments[0].setUndefined();
}

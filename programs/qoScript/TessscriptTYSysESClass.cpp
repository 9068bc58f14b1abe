/*
 * Extends the shared TYSys script object by an exit method. Installing adds the method to the
 * object made by the base class, and calls are told apart by method number, with numbers other
 * than exit's going on to the base.
 */
#include "TessscriptTYSysESClass.h"

#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

#include <cstdio>
#include <cstdlib>

ESObject *TessscriptTYSysESClass::install(ESContext *context)
{
    ESObject *object = TYSysESClass::install(context);
    context->defineMethod(object,
                          ESMethodDescriptor("exit", "TYSys.prototype.exit", 1, exitMethod,
                                             "<b>TYSys.exit(status)</b> terminates qoScript with exit code "
                                             "<i>status</i>."),
                          context->functionPrototype, this);
    return object;
}

void TessscriptTYSysESClass::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                                  ESValue *arguments)
{
    // Checked before the base class gets a chance, so the number must differ from those the base
    // uses.
    if (function->methodId != exitMethod) {
        TYSysESClass::call(context, function, thisObject, argumentCount, arguments);
        return;
    }
    // A missing argument arrives as undefined and becomes 0; -1 becomes 4294967295, of which the
    // system keeps the low eight bits, 255.
    const quint32 status = context->toUint32(arguments[0]);
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(int(status));
}

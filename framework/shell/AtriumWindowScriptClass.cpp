/*
 * Connects the script engine to the main window. Calls on the "Atrium" object and its installation
 * are handed straight to AtriumWindow, while the constructor builds the five further script
 * classes that the window installs into a context through the accessors.
 */
#include "shell/AtriumWindowScriptClass.h"

#include "script/BinaryFileESClass.h"
#include "script/BuildESClass.h"
#include "script/BuiltinScript.h"
#include "script/DebugScriptObjectClass.h"
#include "script/ESObject.h"
#include "script/TYSysESClass.h"
#include "shell/AtriumWindow.h"

AtriumWindowScriptClass::AtriumWindowScriptClass(AtriumWindow *window)
    : QObject(window)
    , ESClass("Atrium")
    , m_window(window)
    , m_builtin(std::make_unique<BuiltinScript>())
    // No debugger session nor build commands answer the scripts yet: both hosts are none.
    , m_debug(std::make_unique<DebugScriptObjectClass>(nullptr))
    , m_tySys(std::make_unique<TYSysESClass>())
    , m_binaryFile(std::make_unique<BinaryFileESClass>())
    , m_build(std::make_unique<BuildESClass>(nullptr))
{
    setObjectName(QStringLiteral("atrium-script-class"));
}

// Defaulted here, where the held classes are complete types; the header only declares them, and
// unique_ptr needs the full type to delete.
AtriumWindowScriptClass::~AtriumWindowScriptClass() = default;

void AtriumWindowScriptClass::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                                   ESValue *arguments)
{
    // The method number is the one the window gave the function when defining it, so the window
    // can switch on it.
    m_window->callScriptMethod(context, function->methodId, thisObject, argumentCount, arguments);
}

ESObject *AtriumWindowScriptClass::install(ESContext *context)
{
    return m_window->defineScriptClass(context);
}

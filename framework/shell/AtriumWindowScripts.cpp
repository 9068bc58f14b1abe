/*
 * Defines the "Atrium" object in a script context and carries out its functions.
 * registerScriptObjects gets the script class, defines the object and then installs the window's
 * other script classes. defineScriptClass gives each function a method number, and a script's call
 * comes back with that number through AtriumWindowScriptClass::call to callScriptMethod.
 */
#include "shell/AtriumWindow.h"

#include "base/Directories.h"
#include "base/HException.h"
#include "script/BinaryFileESClass.h"
#include "script/BuildESClass.h"
#include "script/BuiltinScript.h"
#include "script/DebugScriptObjectClass.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeGlobal.h"
#include "script/JavaScriptAtriumObject.h"
#include "script/TYSysESClass.h"
#include "shell/AtriumWindowScriptClass.h"

#include <QThread>

namespace {

// These numbers link the definitions in defineScriptClass to the switch in callScriptMethod, so a
// new function needs an entry in all three places.
enum AtriumMethod { DelayMethod = 0, SetErrorMethod = 1 };

} // namespace

// Created on first use with the window as QObject parent, which deletes it; later calls return the
// same object.
AtriumWindowScriptClass &AtriumWindow::scriptClass()
{
    if (!m_scriptClass)
        m_scriptClass = new AtriumWindowScriptClass(this);
    return *m_scriptClass;
}

void AtriumWindow::registerScriptObjects(ESContext *context)
{
    AtriumWindowScriptClass &classes = scriptClass();
    // Through the virtual, so that a product window can add its own.
    defineScriptClass(context);
    classes.builtinScript().defineScriptObject(context, 0, nullptr);
    classes.debugClass().defineDebugObject(context);
    classes.tySysClass().install(context);
    classes.binaryFileClass().install(context);
    classes.buildClass().install(context);
    installScriptObjects(context);
}

ESObject *AtriumWindow::defineScriptClass(ESContext *context)
{
    // Fetched through scriptClass() and not passed in, so install() can come here directly,
    // without registerScriptObjects having run first.
    ESClass *atrium = &scriptClass();
    ESObject *object = context->newObject(context->objectPrototype, atrium);
    context->defineValue(context->globalObject, ESAtom::intern(QStringLiteral("Atrium")), ESValue::fromObject(object));
    context->defineMethod(object, ESMethodDescriptor("Delay", "Atrium.prototype.Delay", 1, DelayMethod),
                          context->functionPrototype, atrium);
    context->defineMethod(object, ESMethodDescriptor("SetError", "Atrium.prototype.SetError", 1, SetErrorMethod),
                          context->functionPrototype, atrium);
    // A context without a global class gets the object but no load path.
    if (context->globalClass)
        context->globalClass->addLoadPath(installationDirectory());
    return object;
}

void AtriumWindow::callScriptMethod(ESContext *context, int method, ESObject *, int argumentCount, ESValue *arguments)
{
    // Taken by value before the switch, because the cases overwrite arguments[0].
    const ESValue argument = ESContext::argument(argumentCount, arguments, 0);
    switch (method) {
    case DelayMethod: {
        // Blocks the script's thread on purpose: no events are served while a script waits.
        const quint32 milliseconds = context->toUint32(argument);
        QThread::msleep(milliseconds);
        arguments[0] = ESValue();
        break;
    }
    case SetErrorMethod:
        // SetError leaves by exception, with the script's text as the message, and writes nothing
        // to arguments[0].
        throw HException(context->toString(argument));
    default:
        arguments[0] = ESValue();
        break;
    }
}

JavaScriptAtriumObject *AtriumWindow::newJavaScriptAtriumObject(QObject *parent)
{
    return new JavaScriptAtriumObject(parent);
}

/*
 * Creates one plain object, makes it global under two names and gives it an Echo method and an
 * Arguments array. A script's Echo call arrives in call, which converts the argument to text and
 * hands it to the virtual echo, the point where a subclass can send the output elsewhere.
 */
#include "script/BuiltinScript.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

#include <QStringList>

#include <cstdio>

BuiltinScript::BuiltinScript()
    : ESClass("Object")
{
}

ESObject *BuiltinScript::defineScriptObject(ESContext *context, int argumentCount, const char *const *arguments)
{
    ESObject *object = context->newPlainObject();
    context->setProperty(context->globalObject, ESAtom::intern(QStringLiteral("Script")), ESValue::fromObject(object));
    // The same object again, so a property set through one name is visible through the other.
    context->setProperty(context->globalObject, ESAtom::intern(QStringLiteral("WScript")), ESValue::fromObject(object));
    // The id 1 given here is the one that call checks for.
    context->defineMethod(object,
                          ESMethodDescriptor("Echo", "Script.prototype.Echo", 0, 1,
                                             "<b>WScript.Echo(s)</b> echos string <i>s</i> to the output terminal."),
                          context->functionPrototype, this);
    QStringList list;
    for (int i = 0; i < argumentCount; ++i)
        list.append(QString::fromLocal8Bit(arguments[i]));
    argumentsArray = context->newStringArray(list);
    object->esClass->put(context, object, ESAtom::intern(QStringLiteral("Arguments")), ESValue::fromObject(argumentsArray));
    return object;
}

void BuiltinScript::call(ESContext *context, ESObject *function, ESObject *, int argumentCount, ESValue *arguments)
{
    if (function->methodId != 1)
        context->throwError(context->errorClass, QStringLiteral("bad signature in BuiltinScript::call"));
    // Declared without arguments, so an Echo with none has no entry to read.
    echo(argumentCount > 0 ? context->toString(arguments[0]) : QString());
    arguments[0].setUndefined();
}

void BuiltinScript::echo(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    // Written by length, so a null character inside the text does not cut it short.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

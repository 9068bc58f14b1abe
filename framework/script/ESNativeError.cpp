/*
 * Sets up one error constructor and its prototype per object, then serves plain calls and new
 * alike through construct. The base object's initialise must run before it is passed to
 * initialiseKind, which links the kind's prototype to the base prototype. Instances take the
 * kind's m_prototype but the class in context->errorClass, so that field has to be set before an
 * error is made.
 */
#include "script/ESNativeError.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

ESNativeError::ESNativeError(const char *kindName)
    : ESClass("Error")
    , m_kindName(kindName)
{
}

void ESNativeError::initialise(ESContext *context)
{
    m_prototype = context->newObject(context->objectPrototype, this);
    context->defineValue(m_prototype, ESAtom::intern(QStringLiteral("name")),
                         ESValue::fromAtom(ESAtom::intern(QString::fromLatin1(m_kindName))));
    context->defineValue(m_prototype, ESAtom::intern(QStringLiteral("message")),
                         ESValue::fromAtom(ESAtom::intern(QString())));
    m_constructor = context->defineConstructor(ESMethodDescriptor(m_kindName, "Error", 1, 0), m_prototype, this);
    initialisePrototype(context);
}

void ESNativeError::initialiseKind(ESContext *context, ESNativeError *base)
{
    m_prototype = context->newObject(base->prototypeObject(), this);
    // Hides the inherited name with the kind's own. No message is defined here, so it is found
    // through the base prototype.
    context->defineValue(m_prototype, ESAtom::intern(QStringLiteral("name")),
                         ESValue::fromAtom(ESAtom::intern(QString::fromLatin1(m_kindName))));
    m_constructor = context->defineConstructor(ESMethodDescriptor(m_kindName, "Error", 1, 0), m_prototype, this);
}

void ESNativeError::initialisePrototype(ESContext *)
{
}

void ESNativeError::call(ESContext *context, ESObject *function, ESObject *, int argumentCount, ESValue *arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    // construct reads the message from arguments[0], so the slot is overwritten only after it has
    // returned.
    arguments[0].setObject(construct(context, function, argumentCount, arguments));
}

ESObject *ESNativeError::construct(ESContext *context, ESObject *function, int argumentCount, const ESValue *arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
    ESObject *error = context->newObject(m_prototype, context->errorClass);
    const ESValue &message = ESContext::argument(argumentCount, arguments, 0);
    // An undefined message makes no own property, and a read then falls back to the inherited one.
    if (!message.isUndefined())
        context->setProperty(error, ESAtom::intern(QStringLiteral("message")), message);
    return error;
}

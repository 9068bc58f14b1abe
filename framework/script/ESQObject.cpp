/*
 * Gives scripts access to Qt properties by name through two methods, one to write and one to read.
 * install registers them with the ids that call switches on, and both then look the property up in
 * the meta object of the actual instance, so properties declared by subclasses are found too.
 * Script values cross over as booleans, numbers or text, depending on the property's type.
 */
#include "script/ESQObject.h"

#include "base/HException.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

#include <QMetaEnum>
#include <QMetaProperty>

// The script class name comes from QObject's own meta object, so it is "QObject" for subclasses as
// well.
ESQObject::ESQObject(QObject *parent)
    : QObject(parent)
    , ESClass(QObject::staticMetaObject.className())
{
}

ESObject *ESQObject::install(ESContext *context)
{
    ESObject *object = ESClass::install(context);
    context->defineMethod(object, ESMethodDescriptor("SetProperty", "ESQObject.prototype.SetProperty", 2, 0),
                          context->functionPrototype, this);
    context->defineMethod(object, ESMethodDescriptor("GetProperty", "ESQObject.prototype.GetProperty", 1, 1),
                          context->functionPrototype, this);
    return object;
}

void ESQObject::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                     ESValue *arguments)
{
    // The ids are the last numbers given to the descriptors in install and have to match them.
    switch (function->methodId) {
    case 0:
        setScriptProperty(context, arguments);
        return;
    case 1:
        getScriptProperty(context, arguments);
        return;
    default:
        ESClass::call(context, function, thisObject, argumentCount, arguments);
    }
}

namespace {

QMetaProperty findProperty(const QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    // Throwing here keeps a negative index away from meta->property, so callers get a property
    // that exists.
    if (index < 0)
        throw HException(QStringLiteral("unknown property: ") + name);
    return meta->property(index);
}

} // namespace

void ESQObject::getScriptProperty(ESContext *context, ESValue *arguments)
{
    const QString name = context->toString(arguments[0]);
    const QMetaProperty property = findProperty(this, name);
    const QVariant value = property.read(this);
    // Enums are tested before the value's type, because scripts see the key name and not the
    // number behind it.
    if (property.isEnumType()) {
        arguments[0] = context->stringValue(QString::fromLatin1(property.enumerator().valueToKey(value.toInt())));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        arguments[0] = ESContext::booleanValue(value.toString() == QLatin1String("true"));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
        arguments[0].setNumber(value.toDouble());
        return;
    case QMetaType::QStringList:
        // A list travels as one text with a line per item, which setScriptProperty splits again:
        // the items a and b become "a\nb".
        arguments[0] = context->stringValue(value.toStringList().join(QLatin1Char('\n')));
        return;
    default:
        arguments[0] = context->stringValue(value.toString());
        return;
    }
}

void ESQObject::setScriptProperty(ESContext *context, ESValue *arguments)
{
    const QString name = context->toString(arguments[0]);
    const QMetaProperty property = findProperty(this, name);
    const QVariant current = property.read(this);
    QVariant value;
    if (property.isEnumType()) {
        const QString key = context->toString(arguments[1]);
        const QMetaEnum enumerator = property.enumerator();
        bool ok = false;
        const int number = enumerator.keyToValue(key.toLatin1().constData(), &ok);
        // The key has to survive the way back. If two keys share the value 1, valueToKey answers
        // the first one declared, so the second is refused as invalid.
        if (!ok || QString::fromLatin1(enumerator.valueToKey(number)) != key)
            throw HException(QStringLiteral("invalid enum value: ") + key);
        value = number;
    } else {
        // The type of the current value selects the conversion. For a boolean, just the text
        // "true" sets it; other texts, "1" among them, mean false.
        switch (current.typeId()) {
        case QMetaType::Bool:
            value = context->toString(arguments[1]) == QLatin1String("true");
            break;
        case QMetaType::Int:
            value = context->toInt32(arguments[1]);
            break;
        case QMetaType::UInt:
            value = context->toUint32(arguments[1]);
            break;
        case QMetaType::QStringList:
            value = context->toString(arguments[1]).split(QLatin1Char('\n'));
            break;
        default:
            value = context->toString(arguments[1]);
            break;
        }
    }
    // The name comes from the property found above, so this sets a declared property and doesn't
    // add a dynamic one.
    setProperty(property.name(), value);
}

/*
 * Supplies the default behaviour that derived script classes override: property reads search the
 * prototype chain, writes touch the object itself, and the remaining operations answer 0,
 * undefined or null. install creates an object and defines it under the class name in the global
 * object.
 */
#include "script/ESClass.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESNativeObject.h"
#include "script/ESObject.h"

ESClass::ESClass(const char *name)
    : m_name(name)
{
}

ESClass::~ESClass() = default;

ESValue ESClass::plainGetProperty(ESObject *object, const ESAtom *name)
{
    for (ESObject *o = object; o; o = o->prototype) {
        const int i = o->findOwn(name);
        if (i >= 0)
            return o->properties[size_t(i)].value;
    }
    return ESValue();
}

// Only own properties are examined, so writing an inherited name appends a new entry that hides
// the prototype's one. A write to a read-only own property is dropped silently.
void ESClass::plainPutProperty(ESObject *object, ESAtom *name, const ESValue &value)
{
    const int i = object->findOwn(name);
    if (i >= 0) {
        ESProperty &entry = object->properties[size_t(i)];
        if (!(entry.attributes & ESProperty::ReadOnly))
            entry.value = value;
        return;
    }
    object->append(name, 0, value);
}

ESValue ESClass::get(ESContext *, ESObject *object, ESAtom *name)
{
    return plainGetProperty(object, name);
}

void ESClass::put(ESContext *, ESObject *object, ESAtom *name, const ESValue &value)
{
    plainPutProperty(object, name, value);
}

int ESClass::canPut()
{
    return 0;
}

int ESClass::hasProperty()
{
    return 0;
}

int ESClass::deleteProperty()
{
    return 0;
}

void ESClass::defaultValue(ESValue &result)
{
    result.setUndefined();
}

void ESClass::call(ESContext *, ESObject *, ESObject *, int, ESValue *arguments)
{
    arguments[0].setUndefined();
}

ESObject *ESClass::construct(ESContext *, ESObject *, int, const ESValue *)
{
    return nullptr;
}

ESObject *ESClass::install(ESContext *context)
{
    return installObject(context, m_name);
}

ESObject *ESClass::installObject(ESContext *context, const char *name)
{
    // The new object carries context->objectClass rather than this class.
    ESObject *object = context->newObject(context->objectPrototype, context->objectClass);
    context->defineValue(context->globalObject, ESAtom::intern(QString::fromLatin1(name)),
                         ESValue::fromObject(object));
    return object;
}

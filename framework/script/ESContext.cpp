/*
 * Implements the script engine's runtime context: it builds the built-in classes and prototypes,
 * hands out objects, resolves names and properties, and runs code. evaluate compiles and runs a
 * program; callFunction, and construct for script functions, lead into call, which branches to a
 * native class or to callScript and execute. Arguments travel on the shared value stack and
 * results come back in accumulator, so stackTop must return to the height the caller expects.
 * throwError raises script errors as C++ exceptions, which evaluate turns into a completion. setUp
 * has to run before scripts do.
 */
#include "script/ESContext.h"

#include "script/ESActivation.h"
#include "script/ESAtom.h"
#include "script/ESCode.h"
#include "script/ESCompiler.h"
#include "script/ESException.h"
#include "script/ESFatalError.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeArray.h"
#include "script/ESNativeBoolean.h"
#include "script/ESNativeDate.h"
#include "script/ESNativeError.h"
#include "script/ESNativeFunction.h"
#include "script/ESNativeGlobal.h"
#include "script/ESNativeMath.h"
#include "script/ESNativeNumber.h"
#include "script/ESNativeObject.h"
#include "script/ESNativeString.h"
#include "script/ESObject.h"

#include <pthread.h>

#include <memory>

namespace {

constexpr int objectBatch = 64;
// Room left below the guard for the frames that run between two checks.
constexpr size_t nativeStackReserve = 1024 * 1024;

quintptr currentStackAddress()
{
    return quintptr(__builtin_frame_address(0));
}

// Gives the lowest address the native stack may reach; the stack grows downwards, so deeper calls
// have smaller addresses. With an 8 MB stack the limit lies 1 MB above its low end, leaving about
// 7 MB. The result is kept per thread, because each thread has its own bounds.
quintptr computeNativeStackLimit()
{
    thread_local quintptr limit = 0;
    if (limit)
        return limit;
    pthread_attr_t attributes;
    void *low = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstack(&attributes, &low, &size);
        pthread_attr_destroy(&attributes);
    }
    const quintptr here = currentStackAddress();
    const quintptr bottom = quintptr(low);
    if (low && size > 2 * nativeStackReserve && here > bottom && here < bottom + size)
        limit = bottom + nativeStackReserve;
    else
        limit = here - 2 * 1024 * 1024; // unknown layout: allow 2 MB below the first caller
    return limit;
}

// The frame fields that a failed run leaves behind are brought back to where they were.
struct FrameState
{
    explicit FrameState(ESContext *c)
        : context(c), stackTop(c->stackTop), scopeChain(c->scopeChain), thisObject(c->thisObject),
          argumentBase(c->argumentBase), argumentCount(c->argumentCount)
    {
    }
    void restore() const
    {
        context->stackTop = stackTop;
        context->scopeChain = scopeChain;
        context->thisObject = thisObject;
        context->argumentBase = argumentBase;
        context->argumentCount = argumentCount;
    }
    ESContext *context;
    int stackTop;
    ESObject *scopeChain;
    ESObject *thisObject;
    ESValue *argumentBase;
    int argumentCount;
};

QString lineOfText(const QString &text, int line)
{
    int start = 0;
    for (int n = 1; n < line; ++n) {
        const int next = text.indexOf(QLatin1Char('\n'), start);
        if (next < 0)
            return QString();
        start = next + 1;
    }
    int end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

int lineCount(const QString &text)
{
    return int(text.count(QLatin1Char('\n'))) + 1;
}

} // namespace

ESContext::ESContext() = default;

ESContext::~ESContext()
{
    // Stack values and registers go first because they can refer to objects, and the classes go
    // last because objects point to them.
    delete[] stack;
    stack = nullptr;
    accumulator.setUndefined();
    operand.setUndefined();
    // allocateObject links each object it creates into this list, whether in use or free, so one
    // walk reaches them all.
    ESObject *object = allObjects;
    while (object) {
        ESObject *next = object->nextAllocated;
        delete object;
        object = next;
    }
    for (ESCode *code : codeObjects)
        delete code;
    delete globalClass;
    delete arrayClass;
    delete functionClass;
    delete errorClass;
    delete evalErrorClass;
    delete numberClass;
    delete stringClass;
    delete booleanClass;
    delete referenceErrorClass;
    delete rangeErrorClass;
    delete syntaxErrorClass;
    delete typeErrorClass;
    delete dateClass;
    delete objectClass;
    delete mathClass;
    delete activationClass;
}

int ESContext::poll()
{
    return 1;
}

ESContext *initialiseESContext(ESObject *globalObject, ESContext *context)
{
    if (!context)
        context = new ESContext;
    context->setUp(globalObject);
    return context;
}

void ESContext::setUp(ESObject *givenGlobal)
{
    ESAtom::initialiseCache();
    if (!givenGlobal) {
        for (const char *name : {"length", "prototype", "null", "true", "false", "eval", "arguments",
                                 "callee", "constructor", "index"})
            ESAtom::intern(QString::fromLatin1(name));
    }
    // The classes come before the objects, since the global object and the prototypes below are
    // created with pointers to them.
    objectClass = new ESNativeObject;
    booleanClass = new ESNativeBoolean;
    arrayClass = new ESNativeArray;
    globalClass = new ESNativeGlobal;
    errorClass = new ESNativeError;
    rangeErrorClass = new ESNativeRangeError;
    referenceErrorClass = new ESNativeReferenceError;
    syntaxErrorClass = new ESNativeSyntaxError;
    typeErrorClass = new ESNativeTypeError;
    evalErrorClass = new ESNativeEvalError;
    numberClass = new ESNativeNumber;
    mathClass = new ESNativeMath;
    stringClass = new ESNativeString;
    functionClass = new ESNativeFunction;
    dateClass = new ESNativeDate;
    activationClass = new ESActivation;

    stackSize = defaultStackSize;
    delete[] stack;
    stack = new ESValue[size_t(stackSize)];
    stackTop = 0;
    scopeChain = nullptr;
    argumentBase = nullptr;
    argumentCount = 0;

    if (givenGlobal) {
        globalObject = givenGlobal;
    } else {
        // Created without a prototype because objectPrototype does not exist yet; the link is made
        // below once it does.
        globalObject = newObjectWithValue(nullptr, globalClass,
                                          ESValue::fromAtom(ESAtom::intern(QStringLiteral("[object global]"))));
    }
    thisObject = globalObject;

    objectPrototype = newObject(nullptr, objectClass);
    functionPrototype = newObject(objectPrototype, functionClass);
    arrayPrototype = newObject(objectPrototype, arrayClass);
    stringPrototype = newObject(objectPrototype, stringClass);
    numberPrototype = newObject(objectPrototype, numberClass);
    booleanPrototype = newObject(objectPrototype, booleanClass);
    datePrototype = newObject(objectPrototype, dateClass);
    globalObject->prototype = objectPrototype;

    // Initialising waits until the global object and the prototypes exist, because
    // defineConstructor installs on globalObject and gives its functions functionPrototype.
    // errorClass goes before the specific error kinds, which take it as an argument.
    objectClass->initialise(this);
    booleanClass->initialise(this);
    arrayClass->initialise(this);
    globalClass->initialise(this);
    errorClass->initialise(this);
    rangeErrorClass->initialiseKind(this, errorClass);
    referenceErrorClass->initialiseKind(this, errorClass);
    syntaxErrorClass->initialiseKind(this, errorClass);
    typeErrorClass->initialiseKind(this, errorClass);
    evalErrorClass->initialiseKind(this, errorClass);
    numberClass->initialise(this);
    mathClass->initialise(this);
    stringClass->initialise(this);
    functionClass->initialise(this);
    dateClass->initialise(this);

    // call() refuses an object whose code is null, so Function.prototype needs a record of its own
    // to count as callable.
    auto *record = new ESFunctionCode;
    record->scope = scopeChain;
    functionPrototype->code = record;
    functionPrototype->value = ESValue::fromAtom(ESAtom::intern(QStringLiteral("Function.prototype")));
    defineValue(functionPrototype, ESAtom::intern(QStringLiteral("length")), ESValue::fromNumber(0));
}

// Objects are made 64 at a time and handed out from the free list. Only nextFree is cleared here,
// and newObject sets just the prototype and class, so an object put back on the list must already
// be blank.
ESObject *ESContext::allocateObject()
{
    if (!freeObjects) {
        for (int i = 0; i < objectBatch; ++i) {
            auto *object = new ESObject;
            object->nextFree = freeObjects;
            freeObjects = object;
            object->nextAllocated = allObjects;
            allObjects = object;
        }
    }
    ESObject *object = freeObjects;
    freeObjects = object->nextFree;
    object->nextFree = nullptr;
    return object;
}

ESObject *ESContext::newObject(ESObject *prototype, ESClass *esClass)
{
    ESObject *object = allocateObject();
    object->prototype = prototype;
    object->esClass = esClass;
    return object;
}

ESObject *ESContext::newFunctionObject(ESObject *prototype, ESFunctionCode *code, ESFunctionCode *auxCode,
                                       ESClass *esClass)
{
    ESObject *object = newObject(prototype, esClass);
    object->code = code;
    object->auxCode = auxCode;
    return object;
}

ESObject *ESContext::newObjectWithValue(ESObject *prototype, ESClass *esClass, const ESValue &value)
{
    ESObject *object = newObject(prototype, esClass);
    object->value = value;
    return object;
}

ESObject *ESContext::newPlainObject()
{
    return newObject(objectPrototype, objectClass);
}

// Replaces a primitive in place with an object of the matching class that holds it. The primitive
// is copied into the new object before setObject overwrites it. No wrapper is made for undefined
// or null.
void ESContext::wrapPrimitive(ESValue &value)
{
    switch (value.type) {
    case ESValue::Boolean:
        value.setObject(newObjectWithValue(booleanPrototype, booleanClass, value));
        break;
    case ESValue::Number:
        value.setObject(newObjectWithValue(numberPrototype, numberClass, value));
        break;
    case ESValue::String:
    case ESValue::Name:
        value.setObject(newObjectWithValue(stringPrototype, stringClass, value));
        break;
    default:
        value.type = ESValue::Object;
        break;
    }
}

ESValue ESContext::wrappedPrimitive(const ESValue &value)
{
    ESValue copy = value;
    wrapPrimitive(copy);
    return copy;
}

void ESContext::unwrapPrimitive(ESValue &value) const
{
    if (value.type != ESValue::Object)
        return;
    ESClass *c = value.object->esClass;
    // The inner value is copied first because it lives in the object that value itself refers to.
    if (c == stringClass || c == numberClass || c == booleanClass)
        value = ESValue(value.object->value);
}

ESValue ESContext::unwrappedPrimitive(const ESValue &value) const
{
    ESValue copy = value;
    unwrapPrimitive(copy);
    return copy;
}

bool ESContext::isStringObject(const ESValue &v) const
{
    return v.type == ESValue::Object && v.object->esClass == stringClass;
}

bool ESContext::isNumberObject(const ESValue &v) const
{
    return v.type == ESValue::Object && v.object->esClass == numberClass;
}

bool ESContext::isBooleanObject(const ESValue &v) const
{
    return v.type == ESValue::Object && v.object->esClass == booleanClass;
}

bool ESContext::isDateObject(const ESValue &v) const
{
    return v.type == ESValue::Object && v.object->esClass == dateClass;
}

bool ESContext::isArrayObject(const ESValue &v) const
{
    return v.type == ESValue::Object && v.object->esClass == arrayClass;
}

bool ESContext::isErrorObject(const ESValue &v) const
{
    return v.type == ESValue::Object && v.object->esClass == errorClass;
}

bool ESContext::hasOwnProperty(ESObject *object, const ESAtom *name) const
{
    return object->findOwn(name) >= 0;
}

bool ESContext::isEnumerable(ESObject *object, const ESAtom *name) const
{
    const int i = object->findOwn(name);
    return i >= 0 && !(object->properties[size_t(i)].attributes & ESProperty::DontEnum);
}

bool ESContext::hasProperty(ESObject *object, const ESAtom *name) const
{
    for (ESObject *o = object; o; o = o->prototype)
        if (o->findOwn(name) >= 0)
            return true;
    return false;
}

// The walk starts one step above the value, so an object is not found merely by being the
// prototype itself. Primitives fail at once.
bool ESContext::isInstanceOf(ESObject *prototype, const ESValue &value) const
{
    if (value.type != ESValue::Object)
        return false;
    for (ESObject *o = value.object->prototype; o; o = o->prototype)
        if (o == prototype)
            return true;
    return false;
}

// The result follows the script delete operator: true when the property was removed or was not
// there to begin with, and false only when DontDelete protects it.
bool ESContext::deleteOwnProperty(ESObject *object, const ESAtom *name)
{
    const int i = object->findOwn(name);
    if (i < 0)
        return true;
    if (object->properties[size_t(i)].attributes & ESProperty::DontDelete)
        return false;
    object->clearEntry(i);
    return true;
}

bool ESContext::deleteIndexedProperty(ESObject *object, unsigned index)
{
    return deleteOwnProperty(object, ESAtom::fromIndex(index));
}

void ESContext::setProperty(ESObject *object, ESAtom *name, const ESValue &value)
{
    object->esClass->put(this, object, name, value);
}

// Bypasses the put of the object's class, so special rules for arrays and the like do not apply,
// and hides the property from enumeration. setProperty is the route that honours those rules.
void ESContext::defineValue(ESObject *object, ESAtom *name, const ESValue &value)
{
    ESClass::plainPutProperty(object, name, value);
    const int position = object->findOwn(name);
    if (position >= 0)
        object->properties[size_t(position)].attributes |= ESProperty::DontEnum;
}

ESValue ESContext::getProperty(ESObject *object, ESAtom *name)
{
    return object->esClass->get(this, object, name);
}

// Each scope link is an object whose value holds the variables object and whose prototype is the
// next outer link, as callScript builds it. The test on each variables object includes inherited
// properties. If no link has the name, the global object is read without testing for it, and it is
// returned as the holder.
ESObject *ESContext::lookupVariable(ESAtom *name, ESValue &value)
{
    for (ESObject *link = scopeChain; link; link = link->prototype) {
        ESObject *variables = link->value.object;
        if (hasProperty(variables, name)) {
            value = variables->esClass->get(this, variables, name);
            return variables;
        }
    }
    value = globalObject->esClass->get(this, globalObject, name);
    return globalObject;
}

void ESContext::assignVariable(ESAtom *name, const ESValue &value)
{
    for (ESObject *link = scopeChain; link; link = link->prototype) {
        ESObject *variables = link->value.object;
        if (hasProperty(variables, name)) {
            variables->esClass->put(this, variables, name, value);
            return;
        }
    }
    globalObject->esClass->put(this, globalObject, name, value);
}

// Tests own properties only, so a property that a scope object merely inherits is passed over. The
// first owner decides the result, even when it refuses.
bool ESContext::deleteVariable(ESAtom *name)
{
    for (ESObject *link = scopeChain; link; link = link->prototype) {
        ESObject *variables = link->value.object;
        if (hasOwnProperty(variables, name))
            return deleteOwnProperty(variables, name);
    }
    return false;
}

// Takes ownership: the destructor deletes the code. The returned index is its position in
// codeObjects.
int ESContext::addCodeObject(ESCode *code)
{
    codeObjects.push_back(code);
    return int(codeObjects.size()) - 1;
}

void ESContext::checkArrayLength(qint64 length)
{
    if (length > maximumArrayLength)
        throwError(rangeErrorClass, QStringLiteral("array too long"));
}

// length must stay the first property, because the typed builders below set it through
// properties[0]. Those builders append elements to an empty array, so they have to write the final
// length themselves.
ESObject *ESContext::newArray(int count, const ESValue *values)
{
    checkArrayLength(count);
    ESObject *array = newObject(arrayPrototype, arrayClass);
    array->append(ESAtom::intern(QStringLiteral("length")), ESProperty::DontEnum, ESValue::fromNumber(count));
    for (int i = 0; i < count; ++i)
        array->append(ESAtom::fromIndex(unsigned(i)), 0, values[i]);
    return array;
}

ESObject *ESContext::newByteArray(const unsigned char *bytes, int count)
{
    checkArrayLength(count);
    ESObject *array = newArray(0, nullptr);
    array->properties[0].value.setNumber(count);
    for (int i = 0; i < count; ++i)
        array->append(ESAtom::fromIndex(unsigned(i)), 0, ESValue::fromNumber(bytes[i]));
    return array;
}

ESObject *ESContext::newUint16Array(const quint16 *values, int count)
{
    checkArrayLength(count);
    ESObject *array = newArray(0, nullptr);
    array->properties[0].value.setNumber(count);
    for (int i = 0; i < count; ++i)
        array->append(ESAtom::fromIndex(unsigned(i)), 0, ESValue::fromNumber(values[i]));
    return array;
}

ESObject *ESContext::newUint32Array(const quint32 *values, int count)
{
    checkArrayLength(count);
    ESObject *array = newArray(0, nullptr);
    array->properties[0].value.setNumber(count);
    for (int i = 0; i < count; ++i)
        array->append(ESAtom::fromIndex(unsigned(i)), 0, ESValue::fromNumber(values[i]));
    return array;
}

ESObject *ESContext::newStringArray(const QStringList &list)
{
    checkArrayLength(list.size());
    ESObject *array = newArray(0, nullptr);
    array->properties[0].value.setNumber(list.size());
    for (int i = 0; i < list.size(); ++i)
        array->append(ESAtom::fromIndex(unsigned(i)), 0, stringValue(list.at(i)));
    return array;
}

namespace {

// Shared by the typed readers; convert maps one script value to T. The length is read once, so the
// number of elements is fixed before any conversion runs. Elements go through getProperty, so a
// gap is looked up like any other property.
template<typename T, typename Convert>
std::vector<T> readArrayArgument(ESContext *context, const ESValue &value, Convert convert)
{
    if (!context->isArrayObject(value))
        context->throwError(context->errorClass, QStringLiteral("array argument expected"));
    ESObject *array = value.object;
    const quint32 count = context->toUint32(context->getProperty(array, ESAtom::intern(QStringLiteral("length"))));
    // A length far beyond the elements present would ask for memory the script never filled.
    if (count > quint32(context->maximumArrayLength))
        context->throwError(context->rangeErrorClass,
                            QStringLiteral("array argument too long"));
    std::vector<T> result;
    result.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        result.push_back(convert(context->getProperty(array, ESAtom::fromIndex(i))));
    return result;
}

} // namespace

// The cast keeps the low 8 bits, so 300 becomes 44 and -1 becomes 255.
std::vector<unsigned char> ESContext::byteArrayArgument(const ESValue &value)
{
    return readArrayArgument<unsigned char>(this, value, [this](const ESValue &v) {
        return static_cast<unsigned char>(toInt32(v));
    });
}

// Values wrap to 16 bits: 40000 arrives as -25536.
std::vector<qint16> ESContext::int16ArrayArgument(const ESValue &value)
{
    return readArrayArgument<qint16>(this, value, [this](const ESValue &v) {
        return static_cast<qint16>(toInt32(v));
    });
}

std::vector<quint32> ESContext::uint32ArrayArgument(const ESValue &value)
{
    return readArrayArgument<quint32>(this, value, [this](const ESValue &v) { return toUint32(v); });
}

std::vector<qint32> ESContext::int32ArrayArgument(const ESValue &value)
{
    return readArrayArgument<qint32>(this, value, [this](const ESValue &v) { return toInt32(v); });
}

// A methodId of 0 or more sends calls to the class's own call, and parameterCount makes call() pad
// missing arguments, so a method described with length 2 finds at least two entries there.
ESObject *ESContext::defineMethod(ESObject *holder, const ESMethodDescriptor &descriptor, ESObject *prototype,
                                  ESClass *esClass)
{
    auto *record = new ESFunctionCode;
    record->parameterCount = descriptor.length;
    ESObject *function = newFunctionObject(prototype, record, nullptr, esClass);
    function->value = ESValue::fromAtom(descriptor.qualifiedName);
    function->methodId = descriptor.methodId;
    defineValue(function, ESAtom::intern(QStringLiteral("length")), ESValue::fromNumber(descriptor.length));
    setProperty(holder, descriptor.name, ESValue::fromObject(function));
    const int position = holder->findOwn(descriptor.name);
    if (position >= 0)
        holder->properties[size_t(position)].attributes |= ESProperty::DontEnum;
    if (descriptor.help)
        defineValue(function, ESAtom::intern(QStringLiteral("help")),
                    ESValue::fromAtom(ESAtom::intern(QString::fromUtf8(descriptor.help))));
    return function;
}

// A constructor differs from a plain method in having auxCode set, here to the same record as
// code, and in the two-way link between the function's prototype property and the prototype's
// constructor property.
ESObject *ESContext::defineConstructor(const ESMethodDescriptor &descriptor, ESObject *prototype, ESClass *esClass)
{
    ESObject *constructor = defineMethod(globalObject, descriptor, functionPrototype, esClass);
    constructor->auxCode = constructor->code;
    defineValue(constructor, ESAtom::intern(QStringLiteral("prototype")), ESValue::fromObject(prototype));
    defineValue(prototype, ESAtom::intern(QStringLiteral("constructor")), ESValue::fromObject(constructor));
    return constructor;
}

// Expects the n arguments on top of the stack, removes them and leaves the result in accumulator.
// With stackTop 10, one argument and parameterCount 3, two undefined values fill entries 10 and
// 11, n becomes 3 and base is 9. After the call stackTop is 9 as well.
void ESContext::call(ESObject *function, ESObject *thisObj, int n)
{
    if (stackTop > stackSize)
        stackOverflow();
    ESFunctionCode *record = function->code;
    if (!record)
        throwError(typeErrorClass, QStringLiteral("can only call function objects"));
    if (n < record->parameterCount) {
        if (stackTop + (record->parameterCount - n) > stackSize)
            stackOverflow();
        while (n < record->parameterCount) {
            stack[stackTop++].setUndefined();
            ++n;
        }
    }
    if (function->methodId >= 0) {
        // The result goes over the first argument entry; with no arguments that entry is
        // reserved above the top so that a callback cannot overwrite it.
        const int reserve = n == 0 ? 1 : 0;
        if (stackTop + reserve > stackSize)
            stackOverflow();
        const int base = stackTop - n;
        stackTop += reserve;
        if (reserve)
            stack[base].setUndefined();
        // The method returns its result by writing to stack[base]; if it writes nothing there, its
        // first argument is what the caller gets.
        function->esClass->call(this, function, thisObj, n, stack + base);
        stackTop = base;
        accumulator = stack[base];
        return;
    }
    callScript(function, record, thisObj, n);
}

// Each script call nests C++ frames through execute, so the native stack has to be checked as well
// as the value stack.
void ESContext::callScript(ESObject *function, ESFunctionCode *record, ESObject *thisObj, int n)
{
    checkNativeStack();
    const int base = stackTop - n;
    // Restores the caller's frame on every way out, exceptions included, and drops arguments and
    // locals by resetting stackTop. accumulator is left out because it carries the result.
    struct Saved
    {
        ESContext *c;
        ESObject *thisObject, *scopeChain;
        ESValue *argumentBase;
        int argumentCount, base;
        ~Saved()
        {
            c->thisObject = thisObject;
            c->scopeChain = scopeChain;
            c->argumentBase = argumentBase;
            c->argumentCount = argumentCount;
            c->stackTop = base;
        }
    } saved{this, thisObject, scopeChain, argumentBase, argumentCount, base};

    ESCode *code = record->codeObject;
    argumentCount = n;
    argumentBase = stack + base;
    scopeChain = record->scope;
    if (!code) {
        accumulator.setUndefined();
        return;
    }
    if (code->hasActivation) {
        const int parameters = record->parameterCount;
        const int locals = code->localCount;
        // The entries are laid out as parameters, surplus arguments without a name, then locals.
        // With two parameters, three arguments and one local, the local sits at index 3, so each
        // index below n is that argument's number. call() has already raised n to at least
        // parameterCount.
        std::vector<ESProperty> entries;
        entries.reserve(size_t(n + locals));
        for (int i = 0; i < parameters && i < int(code->variables.size()); ++i)
            entries.push_back(code->variables[size_t(i)]);
        while (int(entries.size()) < n)
            entries.push_back(ESProperty{nullptr, ESProperty::DontEnum, ESValue()});
        for (int i = 0; i < locals; ++i) {
            const size_t v = size_t(parameters + i);
            entries.push_back(v < code->variables.size() ? code->variables[v] : ESProperty{});
        }
        for (int i = 0; i < n; ++i)
            entries[size_t(i)].value = stack[base + i];
        ESObject *activation = newObject(nullptr, activationClass);
        activation->setProperties(std::move(entries));
        ESObject *link = newObject(nullptr, nullptr);
        link->prototype = scopeChain;
        link->value = ESValue::fromObject(activation);
        scopeChain = link;
        makeArgumentsObject(activation, function, n);
    } else if (record->localCount > 0) {
        // Without an activation the locals sit directly above the arguments, starting at
        // stack[base + n].
        if (stackTop + record->localCount > stackSize)
            stackOverflow();
        for (int i = 0; i < record->localCount; ++i)
            stack[stackTop++].setUndefined();
    }
    thisObject = thisObj;
    execute(code);
}

void ESContext::makeArgumentsObject(ESObject *activation, ESObject *function, int n)
{
    static ESAtom *const argumentsName = ESAtom::intern(QStringLiteral("arguments"));
    // With no entry of that name there is nothing to fill. An index below n means a parameter has
    // taken the name, and the value passed for it is kept.
    const int position = activation->findOwn(argumentsName);
    if (position < 0 || position < n)
        return;
    ESObject *arguments = newPlainObject();
    arguments->append(ESAtom::intern(QStringLiteral("length")), ESProperty::DontEnum, ESValue::fromNumber(n));
    arguments->append(ESAtom::intern(QStringLiteral("callee")), ESProperty::DontEnum, ESValue::fromObject(function));
    // Values are copied, so later assignments to a parameter do not show in the arguments object.
    for (int i = 0; i < n; ++i)
        arguments->append(ESAtom::fromIndex(unsigned(i)), 0, activation->properties[size_t(i)].value);
    activation->properties[size_t(position)].value = ESValue::fromObject(arguments);
}

// Lets native code call a function without losing the current accumulator, which is parked below
// the arguments. From stackTop 5 with two arguments, entry 5 holds it and the arguments take 6 and
// 7; call() returns with stackTop 6, and the last step brings it back to 5.
ESValue ESContext::callFunction(ESObject *function, ESObject *thisObj, int n, const ESValue *arguments)
{
    if (stackTop + n + 1 > stackSize)
        stackOverflow();
    stack[stackTop++] = accumulator;
    for (int i = 0; i < n; ++i)
        stack[stackTop++] = arguments[i];
    call(function, thisObj, n);
    ESValue result = accumulator;
    --stackTop;
    accumulator = stack[stackTop];
    return result;
}

// A script function gets a new object whose prototype comes from the function's prototype
// property, or objectPrototype if that is not an object. An object it returns replaces the new
// one, while a primitive result is ignored. Native constructors supply their own object.
ESObject *ESContext::construct(ESObject *function, int n, const ESValue *arguments)
{
    ESObject *object = nullptr;
    if (function->methodId < 0) {
        const ESValue prototype = function->esClass->get(this, function, ESAtom::intern(QStringLiteral("prototype")));
        object = newObject(prototype.type == ESValue::Object && prototype.object ? prototype.object : objectPrototype,
                           objectClass);
        const ESValue result = callFunction(function, object, n, arguments);
        if (result.type == ESValue::Object && result.object)
            object = result.object;
    } else {
        object = function->esClass->construct(this, function, n, arguments);
    }
    if (!object)
        throwError(errorClass, toString(function->value) + QStringLiteral(" failed to generate an object"));
    return object;
}

// Lets a native method read optional arguments without checking n. When the arguments come from
// call(), the reference for index 0 is the entry that receives the result, so it must be used
// before the result is written.
const ESValue &ESContext::argument(int n, const ESValue *arguments, int i)
{
    static const ESValue undefined;
    return i < n ? arguments[i] : undefined;
}

// Undefined and null are handled first because wrapPrimitive makes no object for them.
ESObject *ESContext::objectFromValue(int n, const ESValue *arguments)
{
    const ESValue &value = argument(n, arguments, 0);
    switch (value.type) {
    case ESValue::Undefined:
    case ESValue::Null:
        return newPlainObject();
    case ESValue::Object:
        return value.object;
    default:
        return wrappedPrimitive(value).object;
    }
}

bool ESContext::strictEquals(const ESValue &a, const ESValue &b)
{
    // String and Name both hold text, so they are compared before the type check. Equal interned
    // text shares one atom, so two names need only a pointer comparison.
    if (a.isString() && b.isString())
        return (a.type == ESValue::Name && b.type == ESValue::Name) ? a.atom == b.atom
                                                                    : a.stringText() == b.stringText();
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case ESValue::Undefined:
    case ESValue::Null:
        return true;
    case ESValue::Boolean:
    case ESValue::Number:
        // Plain floating-point equality makes NaN unequal to itself and 0 equal to -0.
        return a.number == b.number;
    case ESValue::Object:
        return a.object == b.object;
    default:
        return false;
    }
}

void ESContext::throwError(ESNativeError *kind, const QString &message)
{
    throwError(kind->constructorObject(), message);
}

// Never returns, and callers count on it: call() reads record right after its null check.
// construct may itself throw, in which case that exception leaves instead.
void ESContext::throwError(ESObject *constructor, const QString &message)
{
    const ESValue text = ESValue::fromString(message);
    ESObject *error = construct(constructor, 1, &text);
    if (!fileName.isEmpty())
        setProperty(error, ESAtom::intern(QStringLiteral("fileName")), ESValue::fromString(fileName));
    if (currentLine != 0 && currentLine <= lineCount(sourceText)) {
        setProperty(error, ESAtom::intern(QStringLiteral("lineNumber")), ESValue::fromNumber(currentLine));
        setProperty(error, ESAtom::intern(QStringLiteral("sourceLine")),
                    ESValue::fromString(lineOfText(sourceText, currentLine)));
    }
    throw ESException(ESValue::fromObject(error));
}

void ESContext::stackOverflow()
{
    // A script error, so that runaway recursion ends the script and never the host.
    throwError(rangeErrorClass, QStringLiteral("virtual machine stack too small"));
}

void ESContext::checkNativeStack()
{
    if (nativeStackExhausted())
        stackOverflow();
}

bool ESContext::nativeStackExhausted()
{
    if (!m_nativeStackLimit)
        m_nativeStackLimit = computeNativeStackLimit();
    return currentStackAddress() < m_nativeStackLimit;
}

// Runs can nest when native code evaluates more source. A script exception becomes a Throw
// completion with the frame fields restored; anything else is passed on after the same restoring.
ESCompletion ESContext::evaluate(const QString &name, const QString &text)
{
    ESCompletion completion;
    const FrameState frame(this);
    const int line = currentLine;
    sourceText = text;
    fileName = name;
    // The thread may differ from the last outermost run's; its stack has its own bounds.
    if (m_evaluationDepth == 0)
        m_nativeStackLimit = computeNativeStackLimit();
    ++m_evaluationDepth;
    try {
        ESCompiler compiler(this);
        compiler.setSource(text);
        std::unique_ptr<ESCode> program(compiler.compileProgram());
        completion.value = run(program.get());
        // This is the code object's own release(), not that of unique_ptr, which still deletes the
        // object at the end of the block.
        program->release();
    } catch (const ESException &e) {
        frame.restore();
        completion.type = ESCompletion::Throw;
        completion.value = e.value;
    } catch (...) {
        frame.restore();
        // The rethrow skips the decrement below, and a depth left too high would keep the stack
        // limit from being computed again for another thread.
        --m_evaluationDepth;
        throw;
    }
    --m_evaluationDepth;
    // An outer run goes on at its own line; after the outermost run currentLine stays where it
    // ended.
    if (m_evaluationDepth > 0)
        currentLine = line;
    return completion;
}

ESValue ESContext::run(ESCode *code)
{
    // If execution leaves entries above this height, the lowest goes back into accumulator, much
    // as callFunction takes back the value it parked, and the rest are dropped.
    const int base = stackTop;
    execute(code);
    ESValue result = accumulator;
    if (stackTop > base) {
        accumulator = stack[base];
        stackTop = base;
    }
    return result;
}

const ESValue &ESContext::booleanValue(bool b)
{
    static const ESValue trueValue = ESValue::fromBool(true);
    static const ESValue falseValue = ESValue::fromBool(false);
    return b ? trueValue : falseValue;
}

// Use this for text whose length a script can influence, so that going over the limit raises a
// range error. A length equal to the limit passes.
ESValue ESContext::stringValue(const QString &text)
{
    checkStringLength(text.size());
    return ESValue::fromString(text);
}

void ESContext::checkStringLength(qint64 length)
{
    if (length > maximumStringLength)
        throwError(rangeErrorClass, QStringLiteral("string too long"));
}

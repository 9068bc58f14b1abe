#pragma once

#include "script/ESCompletion.h"
#include "script/ESValue.h"

#include <QString>
#include <QStringList>

#include <vector>

class ESActivation;
class ESAtom;
class ESClass;
class ESCode;
class ESNativeArray;
class ESNativeBoolean;
class ESNativeDate;
class ESNativeError;
class ESNativeFunction;
class ESNativeGlobal;
class ESNativeMath;
class ESNativeNumber;
class ESNativeObject;
class ESNativeString;
class ESObject;
struct ESMethodDescriptor;

// One script virtual machine: the value stack and registers of the interpreter, the scope
// chain, the global object, the built-in prototypes and classes, and every object record
// it made. Used by one thread at a time.
class ESContext
{
public:
    enum Hint { HintNumber = 3, HintString = 4, HintNone = 6 };
    static constexpr int defaultStackSize = 1024;
    // Strings longer than this are refused, so no script can ask for unbounded memory.
    static constexpr int defaultMaximumStringLength = 1 << 26;
    // Arrays that host code makes or reads are bounded the same way.
    static constexpr int defaultMaximumArrayLength = 1 << 24;

    ESContext();
    virtual ~ESContext();
    ESContext(const ESContext &) = delete;
    ESContext &operator=(const ESContext &) = delete;

    // Nonzero keeps running; called before every instruction when pollEnabled is set.
    virtual int poll();

    // Objects and properties
    ESObject *allocateObject();
    ESObject *newObject(ESObject *prototype, ESClass *esClass);
    ESObject *newFunctionObject(ESObject *prototype, class ESFunctionCode *code,
                                class ESFunctionCode *auxCode, ESClass *esClass);
    ESObject *newObjectWithValue(ESObject *prototype, ESClass *esClass, const ESValue &value);
    ESObject *newPlainObject();
    void wrapPrimitive(ESValue &value);
    ESValue wrappedPrimitive(const ESValue &value);
    void unwrapPrimitive(ESValue &value) const;
    ESValue unwrappedPrimitive(const ESValue &value) const;

    static bool isUndefined(const ESValue &v) { return v.type == ESValue::Undefined; }
    static bool isNull(const ESValue &v) { return v.type == ESValue::Null; }
    static bool isNumber(const ESValue &v) { return v.type == ESValue::Number; }
    static bool isString(const ESValue &v) { return v.isString(); }
    static bool isObject(const ESValue &v) { return v.type == ESValue::Object; }
    bool isStringObject(const ESValue &v) const;
    bool isNumberObject(const ESValue &v) const;
    bool isBooleanObject(const ESValue &v) const;
    bool isDateObject(const ESValue &v) const;
    bool isArrayObject(const ESValue &v) const;
    bool isErrorObject(const ESValue &v) const;

    bool hasOwnProperty(ESObject *object, const ESAtom *name) const;
    bool isEnumerable(ESObject *object, const ESAtom *name) const;
    bool hasProperty(ESObject *object, const ESAtom *name) const;
    bool isInstanceOf(ESObject *prototype, const ESValue &value) const;
    bool deleteOwnProperty(ESObject *object, const ESAtom *name);
    bool deleteIndexedProperty(ESObject *object, unsigned index);
    void setProperty(ESObject *object, ESAtom *name, const ESValue &value);
    // Stores a built-in property that for-in does not visit.
    void defineValue(ESObject *object, ESAtom *name, const ESValue &value);
    ESValue getProperty(ESObject *object, ESAtom *name);

    // Variables
    ESObject *lookupVariable(ESAtom *name, ESValue &value);
    void assignVariable(ESAtom *name, const ESValue &value);
    bool deleteVariable(ESAtom *name);

    // Code objects of nested functions
    int addCodeObject(ESCode *code);
    ESCode *codeObject(int index) const { return codeObjects[size_t(index)]; }

    // Arrays for host code
    ESObject *newArray(int count, const ESValue *values);
    ESObject *newByteArray(const unsigned char *bytes, int count);
    ESObject *newUint16Array(const quint16 *values, int count);
    ESObject *newUint32Array(const quint32 *values, int count);
    ESObject *newStringArray(const QStringList &list);
    std::vector<unsigned char> byteArrayArgument(const ESValue &value);
    std::vector<qint16> int16ArrayArgument(const ESValue &value);
    std::vector<quint32> uint32ArrayArgument(const ESValue &value);
    std::vector<qint32> int32ArrayArgument(const ESValue &value);

    // Built-in functions
    ESObject *defineMethod(ESObject *holder, const ESMethodDescriptor &descriptor,
                           ESObject *prototype, ESClass *esClass);
    ESObject *defineConstructor(const ESMethodDescriptor &descriptor, ESObject *prototype,
                                ESClass *esClass);

    // Calls
    void call(ESObject *function, ESObject *thisObject, int argumentCount);
    ESValue callFunction(ESObject *function, ESObject *thisObject, int argumentCount,
                         const ESValue *arguments);
    ESObject *construct(ESObject *function, int argumentCount, const ESValue *arguments);
    static const ESValue &argument(int argumentCount, const ESValue *arguments, int i);
    ESObject *objectFromValue(int argumentCount, const ESValue *arguments);
    static bool strictEquals(const ESValue &a, const ESValue &b);

    // Errors: both throw and never return.
    [[noreturn]] void throwError(ESObject *constructor, const QString &message);
    [[noreturn]] void throwError(ESNativeError *kind, const QString &message);
    [[noreturn]] void stackOverflow();
    // Throws when the native stack is nearly used up by nested parsing, compiling or calls.
    void checkNativeStack();
    bool nativeStackExhausted();

    // Running
    ESCompletion evaluate(const QString &fileName, const QString &sourceText);
    ESValue run(ESCode *code);
    void execute(ESCode *code);

    // Conversions
    bool toBoolean(const ESValue &value) const;
    void toNumber(ESValue &value);
    double toDouble(const ESValue &value);
    double toInteger(const ESValue &value);
    qint32 toInt32(const ESValue &value);
    quint32 toUint32(const ESValue &value);
    quint16 toUint16(const ESValue &value);
    quint8 toUint8(const ESValue &value);
    QString toString(const ESValue &value, int radix = 10);
    void toPrimitive(ESValue &value, int hint);
    void defaultValue(ESObject *object, int hint, ESValue &result);
    void toObject(ESValue &value);
    ESValue toObjectCopy(const ESValue &value);
    ESAtom *toAtom(const ESValue &value);
    static const ESValue &booleanValue(bool b);
    static bool isFinite(double d);
    static double copySign(double magnitude, double sign);
    // A string value for a text made at run time, refused when it is too long.
    ESValue stringValue(const QString &text);
    void checkStringLength(qint64 length);

    // Registers and stack
    ESValue accumulator;
    ESValue operand;
    ESValue *stack = nullptr;
    int stackSize = 0;
    int stackTop = 0;
    ESObject *scopeChain = nullptr;

    ESObject *objectPrototype = nullptr;
    ESObject *functionPrototype = nullptr;
    ESObject *stringPrototype = nullptr;
    ESObject *numberPrototype = nullptr;
    ESObject *booleanPrototype = nullptr;
    ESObject *arrayPrototype = nullptr;
    ESObject *datePrototype = nullptr;

    ESObject *globalObject = nullptr;
    ESObject *thisObject = nullptr;
    ESValue *argumentBase = nullptr;
    int argumentCount = 0;

    ESNativeGlobal *globalClass = nullptr;
    ESNativeArray *arrayClass = nullptr;
    ESNativeFunction *functionClass = nullptr;
    ESNativeError *errorClass = nullptr;
    ESNativeError *evalErrorClass = nullptr;
    ESNativeNumber *numberClass = nullptr;
    ESNativeString *stringClass = nullptr;
    ESNativeBoolean *booleanClass = nullptr;
    ESNativeError *referenceErrorClass = nullptr;
    ESNativeError *rangeErrorClass = nullptr;
    ESNativeError *syntaxErrorClass = nullptr;
    ESNativeError *typeErrorClass = nullptr;
    ESNativeDate *dateClass = nullptr;
    ESNativeObject *objectClass = nullptr;
    ESNativeMath *mathClass = nullptr;
    ESActivation *activationClass = nullptr;

    ESObject *allObjects = nullptr;
    ESObject *freeObjects = nullptr;
    int currentLine = 0;
    QString sourceText;
    QString fileName;
    std::vector<ESCode *> codeObjects;

    int maximumStringLength = defaultMaximumStringLength;
    int maximumArrayLength = defaultMaximumArrayLength;
    void checkArrayLength(qint64 length);
    // Set by contexts whose poll does something, so the base costs nothing per instruction.
    bool pollEnabled = false;

private:
    friend ESContext *initialiseESContext(ESObject *globalObject, ESContext *context);

    void setUp(ESObject *givenGlobal);
    void callScript(ESObject *function, class ESFunctionCode *record, ESObject *thisObj, int argumentCount);
    void makeArgumentsObject(ESObject *activation, ESObject *function, int argumentCount);

    quintptr m_nativeStackLimit = 0;
    int m_evaluationDepth = 0;
};

// Makes a context when none is given and sets it up; a given global object is shared.
ESContext *initialiseESContext(ESObject *globalObject = nullptr, ESContext *context = nullptr);

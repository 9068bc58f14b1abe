#pragma once

#include "script/ESClass.h"

// The error kinds: Error itself and, as subclasses of the same behaviour, RangeError,
// ReferenceError, SyntaxError, TypeError and EvalError. Every error object has the plain
// Error class; its prototype tells the kind.
class ESNativeError : public ESClass
{
public:
    explicit ESNativeError(const char *kindName = "Error");

    // Error itself: makes the shared prototype with "name" and "message".
    void initialise(ESContext *context);
    // A kind: its prototype inherits from the Error prototype.
    void initialiseKind(ESContext *context, ESNativeError *base);
    virtual void initialisePrototype(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;

    ESObject *prototypeObject() const { return m_prototype; }
    ESObject *constructorObject() const { return m_constructor; }
    const char *kindName() const { return m_kindName; }

private:
    const char *m_kindName;
    ESObject *m_prototype = nullptr;
    ESObject *m_constructor = nullptr;
};

class ESNativeRangeError : public ESNativeError
{
public:
    ESNativeRangeError() : ESNativeError("RangeError") {}
};

class ESNativeReferenceError : public ESNativeError
{
public:
    ESNativeReferenceError() : ESNativeError("ReferenceError") {}
};

class ESNativeSyntaxError : public ESNativeError
{
public:
    ESNativeSyntaxError() : ESNativeError("SyntaxError") {}
};

class ESNativeTypeError : public ESNativeError
{
public:
    ESNativeTypeError() : ESNativeError("TypeError") {}
};

class ESNativeEvalError : public ESNativeError
{
public:
    ESNativeEvalError() : ESNativeError("EvalError") {}
};

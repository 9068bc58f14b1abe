#pragma once

#include "script/ESValue.h"

class ESAtom;
class ESContext;
class ESObject;

// The behaviour behind script objects: built-in objects and host classes derive from it
// and dispatch their methods on the method id of the function object called.
class ESClass
{
public:
    explicit ESClass(const char *name);
    virtual ~ESClass();
    ESClass(const ESClass &) = delete;
    ESClass &operator=(const ESClass &) = delete;

    virtual ESValue get(ESContext *context, ESObject *object, ESAtom *name);
    virtual void put(ESContext *context, ESObject *object, ESAtom *name, const ESValue &value);
    virtual int canPut();
    virtual int hasProperty();
    virtual int deleteProperty();
    virtual void defaultValue(ESValue &result);
    // Writes the result over arguments[0], which always exists (it may lie just above the
    // stack top when there are no arguments).
    virtual void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                      ESValue *arguments);
    virtual ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                                const ESValue *arguments);
    virtual ESObject *install(ESContext *context);

    const char *name() const { return m_name; }
    // Whether get and put are the plain property operations, so the interpreter may inline them.
    bool plainGet() const { return m_plainGet; }
    bool plainPut() const { return m_plainPut; }

    static ESValue plainGetProperty(ESObject *object, const ESAtom *name);
    static void plainPutProperty(ESObject *object, ESAtom *name, const ESValue &value);

protected:
    ESObject *installObject(ESContext *context, const char *name);
    void overridesGet() { m_plainGet = false; }
    void overridesPut() { m_plainPut = false; }

private:
    const char *m_name;
    bool m_plainGet = true;
    bool m_plainPut = true;
};

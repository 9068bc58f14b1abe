#pragma once

#include <cstdint>

class ExpressionValue;
class QString;
class XMLElement;
struct EvaluationLocation;

// The interface through which a debugger delivers a walked value tree, one call per value:
// scalars, and structures and arrays that nest. The display questions tell the walk how
// pointers and arrays are to be shown; tokens given by the begin calls come back at their
// ends, so an implementer can return its previous parent from every begin.
class VariableListBuilder
{
public:
    // How a pointer or an array is delivered.
    enum Mode { PlainValue = 0, Dereference = 1, Elements = 2, Text = 3 };

    virtual ~VariableListBuilder() = default;

    virtual void setContext(const EvaluationLocation &) {}
    virtual int pointerDisplayMode(const QString &, const QString &, std::uint32_t, int &) { return PlainValue; }
    virtual int limitArrayElements(const QString &, const QString &, int &) { return Elements; }
    virtual void addValue(const QString &name, const QString &expression, const ExpressionValue &value,
                          const QString &typeName, const QString &location) = 0;
    virtual void *beginStruct(const QString &name, const QString &expression, const ExpressionValue &value,
                              const QString &typeName, const QString &location, int size) = 0;
    virtual void endStruct(void *token) = 0;
    virtual void *beginArray(const QString &name, const QString &expression, const ExpressionValue &value,
                             const QString &typeName, const QString &location, int size) = 0;
    virtual void endArray(void *token) = 0;
    virtual void clear() {}
    // A list description chosen for the expression, or none.
    virtual const XMLElement *listDisplay(const QString &) { return nullptr; }
    virtual bool showMemberFunctions(const QString &) { return false; }
};

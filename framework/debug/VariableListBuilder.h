#pragma once

class ExpressionValue;
class QString;

// The interface through which the debugger walks a value tree: scalars, and structures and
// arrays that nest. The display hooks tell how pointers and arrays are to be shown.
class VariableListBuilder
{
public:
    enum Mode { Elements = 2, Text = 3 };

    virtual ~VariableListBuilder() = default;

    virtual int pointerMode(const QString &name, const QString &typeName, bool dereferenced) = 0;
    virtual int arrayMode(const QString &name, const QString &elementTypeName, int count) = 0;
    virtual void addValue(const QString &name, const QString &typeName, const ExpressionValue &value) = 0;
    virtual void beginStruct(const QString &name) = 0;
    virtual void endStruct() = 0;
    virtual void beginArray(const QString &name) = 0;
    virtual void endArray() = 0;
    virtual void clear() {}
};

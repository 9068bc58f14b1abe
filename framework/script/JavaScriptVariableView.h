#pragma once

#include "debug/VariableListBuilder.h"
#include "script/ESValue.h"

#include <vector>

class ESContext;

// Turns a debugger value tree into script values: structures become objects, arrays Array
// objects, each with a "length" of its member count.
class JavaScriptVariableView : public VariableListBuilder
{
public:
    using VariableListBuilder::clear;
    void clear(ESContext *context);
    int pointerMode(const QString &name, const QString &typeName, bool dereferenced) override;
    int arrayMode(const QString &name, const QString &elementTypeName, int count) override;
    void addValue(const QString &name, const QString &typeName, const ExpressionValue &value) override;
    void beginStruct(const QString &name) override;
    void endStruct() override;
    void beginArray(const QString &name) override;
    void endArray() override;
    void endContainer();
    ESValue result() const;

    ESValue toScriptValue(const ExpressionValue &value);

private:
    struct Entry
    {
        int count = 0;
        ESValue value;
    };

    void store(const QString &name, const ESValue &value);

    ESContext *m_context = nullptr;
    std::vector<Entry> m_stack;
};

/*
 * Holds the state for turning nested begin, add and end calls into script values: a context that
 * creates the objects and a stack of containers being filled. Start with clear(context), let the
 * tree be walked, then take result().
 */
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
    // The using declaration above is needed because this overload would otherwise hide the
    // inherited clear().
    void clear(ESContext *context);
    int pointerDisplayMode(const QString &expression, const QString &typeName, std::uint32_t pointer,
                           int &count) override;
    int limitArrayElements(const QString &expression, const QString &typeName, int &count) override;
    void addValue(const QString &name, const QString &expression, const ExpressionValue &value,
                  const QString &typeName, const QString &location) override;
    void *beginStruct(const QString &name, const QString &expression, const ExpressionValue &value,
                      const QString &typeName, const QString &location, int size) override;
    void endStruct(void *token) override;
    void *beginArray(const QString &name, const QString &expression, const ExpressionValue &value,
                     const QString &typeName, const QString &location, int size) override;
    void endArray(void *token) override;
    // Serves both end methods; the tokens are ignored, since the begin methods return null.
    void endContainer();
    ESValue result() const;

    ESValue toScriptValue(const ExpressionValue &value);

private:
    struct Entry
    {
        // Members stored so far, which is also the next array index and finally the "length".
        int count = 0;
        ESValue value;
    };

    // Needs an object on top of the stack.
    void store(const QString &name, const ESValue &value);

    // Null until clear(context) is called; creating and filling containers dereferences it.
    ESContext *m_context = nullptr;
    std::vector<Entry> m_stack;
};

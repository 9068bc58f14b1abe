/*
 * Builds script objects while a debugger value tree is walked by begin, add and end calls. The
 * stack holds the open containers, innermost last, and members go into the top one. A container is
 * linked to its parent when it begins, so ending it only writes its length and takes it off the
 * stack. clear() with a context must come before the first container, and again before the next
 * tree, because the finished root stays on the stack.
 */
#include "script/JavaScriptVariableView.h"

#include "debug/ExpressionValue.h"
#include "script/ESAtom.h"
#include "script/ESClass.h"
#include "script/ESContext.h"
#include "script/ESObject.h"

namespace {

bool isCharacterType(const QString &typeName)
{
    // The names are compared exactly, so "unsigned char", for one, is not shown as text.
    return typeName == QLatin1String("char") || typeName == QLatin1String("const char");
}

} // namespace

void JavaScriptVariableView::clear(ESContext *context)
{
    m_context = context;
    m_stack.clear();
}

int JavaScriptVariableView::pointerDisplayMode(const QString &, const QString &typeName, std::uint32_t pointer, int &)
{
    // A null character pointer has no text to read and stays a plain value.
    return pointer != 0 && isCharacterType(typeName) ? Text : PlainValue;
}

int JavaScriptVariableView::limitArrayElements(const QString &, const QString &typeName, int &)
{
    return isCharacterType(typeName) ? Text : Elements;
}

ESValue JavaScriptVariableView::toScriptValue(const ExpressionValue &value)
{
    switch (value.kind()) {
    case ExpressionValue::Boolean:
        return ESContext::booleanValue(value.rawBits() != 0);
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned:
    case ExpressionValue::Float:
        // All numeric kinds pass through a double, so integers beyond 2^53 can be rounded:
        // 9007199254740993 becomes 9007199254740992.
        return ESValue::fromNumber(value.toDouble());
    case ExpressionValue::String:
        return ESValue::fromString(value.text());
    default:
        return ESValue();
    }
}

void JavaScriptVariableView::store(const QString &name, const ESValue &value)
{
    // Callers make sure that the stack is not empty and that its top is an object.
    Entry &top = m_stack.back();
    ESObject *container = top.value.object;
    // In an array the name is ignored and the running count is the key: after two stored elements
    // the next goes to index 2.
    ESAtom *key = m_context->isArrayObject(top.value) ? ESAtom::fromIndex(unsigned(top.count)) : ESAtom::intern(name);
    container->esClass->put(m_context, container, key, value);
    ++top.count;
}

void JavaScriptVariableView::addValue(const QString &name, const QString &, const ExpressionValue &value, const QString &,
                           const QString &)
{
    const ESValue converted = toScriptValue(value);
    // With no open container the value itself becomes the result. If the top is such a plain
    // value, it cannot take members, so the new value is pushed over it.
    if (m_stack.empty() || !m_stack.back().value.isObject()) {
        m_stack.push_back(Entry{0, converted});
        return;
    }
    store(name, converted);
}

void *JavaScriptVariableView::beginStruct(const QString &name, const QString &, const ExpressionValue &, const QString &,
                                  const QString &, int)
{
    const ESValue object = ESValue::fromObject(m_context->newPlainObject());
    // The object is stored in its parent while still empty. Both hold the same object, so members
    // added later appear in the parent too.
    if (!m_stack.empty() && m_stack.back().value.isObject())
        store(name, object);
    m_stack.push_back(Entry{0, object});
    return nullptr;
}

void *JavaScriptVariableView::beginArray(const QString &name, const QString &, const ExpressionValue &, const QString &,
                                 const QString &, int)
{
    const ESValue array = ESValue::fromObject(m_context->newArray(0, nullptr));
    if (!m_stack.empty() && m_stack.back().value.isObject())
        store(name, array);
    m_stack.push_back(Entry{0, array});
    return nullptr;
}

void JavaScriptVariableView::endContainer()
{
    if (m_stack.empty())
        return;
    // The count becomes the length: a structure with members a and b gets 2, an empty one 0.
    Entry &top = m_stack.back();
    if (top.value.isObject()) {
        ESObject *object = top.value.object;
        object->esClass->put(m_context, object, ESAtom::intern(QStringLiteral("length")),
                             ESValue::fromNumber(top.count));
    }
    // The last entry is kept, as result() reads it after the walk.
    if (m_stack.size() > 1)
        m_stack.pop_back();
}

void JavaScriptVariableView::endStruct(void *)
{
    endContainer();
}

void JavaScriptVariableView::endArray(void *)
{
    endContainer();
}

ESValue JavaScriptVariableView::result() const
{
    // This is the innermost open container, so it is the whole tree only once all nested ones have
    // been ended.
    return m_stack.empty() ? ESValue() : m_stack.back().value;
}

/*
 * Turns a debugger value tree into nested QVariants, with maps for structures and lists for
 * arrays. A QVariant holds its container by value, so a child is filled on the stack first and
 * copied into its parent only when it ends. Until then its name waits in m_names, which must grow
 * and shrink together with m_stack. The root is never popped, so that result() can return it.
 */
#include "script/QVariantBuilder.h"

#include "debug/ExpressionValue.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

bool isCharacterType(const QString &typeName)
{
    return typeName == QLatin1String("char") || typeName == QLatin1String("const char");
}

} // namespace

int QVariantBuilder::pointerDisplayMode(const QString &, const QString &typeName, std::uint32_t pointer, int &)
{
    // Only a non-null pointer to characters is read as text; a null one stays a plain value.
    return pointer != 0 && isCharacterType(typeName) ? Text : PlainValue;
}

int QVariantBuilder::limitArrayElements(const QString &, const QString &typeName, int &)
{
    return isCharacterType(typeName) ? Text : Elements;
}

QVariant QVariantBuilder::toVariant(const ExpressionValue &value)
{
    switch (value.kind()) {
    case ExpressionValue::Boolean:
        return QVariant(value.rawBits() != 0);
    case ExpressionValue::Signed:
        // Signed and unsigned integers keep their full 64 bits here instead of passing through a
        // double.
        return QVariant(qlonglong(value.toInt64()));
    case ExpressionValue::Unsigned:
        return QVariant(qulonglong(value.rawBits()));
    case ExpressionValue::String:
        return QVariant(value.text());
    case ExpressionValue::Float:
        return QVariant(value.toDouble());
    default:
        return QVariant();
    }
}

void QVariantBuilder::add(const QString &name, const QVariant &value)
{
    Entry &top = m_stack.back();
    if (top.value.typeId() == QMetaType::QVariantList) {
        // toList() returns a copy, so the longer list has to be put back. Elements follow the
        // order of the calls and their names are dropped.
        QVariantList list = top.value.toList();
        list.append(value);
        top.value = list;
    } else {
        QVariantMap map = top.value.toMap();
        // Members are keyed by name, so a second one with the same name replaces the first, and
        // the map sorts them by name rather than by declaration.
        map.insert(name, value);
        top.value = map;
    }
    ++top.count;
}

void QVariantBuilder::addValue(const QString &name, const QString &, const ExpressionValue &value, const QString &,
                           const QString &)
{
    if (m_stack.empty()) {
        m_stack.push_back(Entry{0, toVariant(value)});
        // The root's name is not used for a lookup, but it keeps the two stacks at equal length.
        m_names.push_back(name);
        return;
    }
    add(name, toVariant(value));
}

void *QVariantBuilder::beginStruct(const QString &name, const QString &, const ExpressionValue &, const QString &,
                                  const QString &, int)
{
    m_stack.push_back(Entry{0, QVariant(QVariantMap())});
    m_names.push_back(name);
    return nullptr;
}

void *QVariantBuilder::beginArray(const QString &name, const QString &, const ExpressionValue &, const QString &,
                                 const QString &, int)
{
    m_stack.push_back(Entry{0, QVariant(QVariantList())});
    m_names.push_back(name);
    return nullptr;
}

void QVariantBuilder::end()
{
    // Ending the root, or an empty stack, changes nothing.
    if (m_stack.size() <= 1)
        return;
    // Copies are needed, because popping destroys the entries that back() refers to. After the pop
    // the parent is on top, which is where add() puts the child.
    const Entry finished = m_stack.back();
    const QString name = m_names.back();
    m_stack.pop_back();
    m_names.pop_back();
    add(name, finished.value);
}

void QVariantBuilder::endStruct(void *)
{
    end();
}

void QVariantBuilder::endArray(void *)
{
    end();
}

QVariant QVariantBuilder::result() const
{
    // Containers still open are part of their parents as they stand.
    QVariantBuilder folded = *this;
    // Folding works on a copy, so the builder itself can go on being filled. With a structure open
    // and in it an array "a" holding 1 and 2, one end() gives a map with "a" as the list 1, 2.
    while (folded.m_stack.size() > 1)
        folded.end();
    return folded.m_stack.empty() ? QVariant() : folded.m_stack.front().value;
}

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

int QVariantBuilder::pointerMode(const QString &, const QString &typeName, bool dereferenced)
{
    return dereferenced && isCharacterType(typeName) ? Text : 0;
}

int QVariantBuilder::arrayMode(const QString &, const QString &elementTypeName, int)
{
    return isCharacterType(elementTypeName) ? Text : Elements;
}

QVariant QVariantBuilder::toVariant(const ExpressionValue &value)
{
    switch (value.kind()) {
    case ExpressionValue::Boolean:
        return QVariant(value.rawBits() != 0);
    case ExpressionValue::Signed:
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
        QVariantList list = top.value.toList();
        list.append(value);
        top.value = list;
    } else {
        QVariantMap map = top.value.toMap();
        map.insert(name, value);
        top.value = map;
    }
    ++top.count;
}

void QVariantBuilder::addValue(const QString &name, const QString &, const ExpressionValue &value)
{
    if (m_stack.empty()) {
        m_stack.push_back(Entry{0, toVariant(value)});
        m_names.push_back(name);
        return;
    }
    add(name, toVariant(value));
}

void QVariantBuilder::beginStruct(const QString &name)
{
    m_stack.push_back(Entry{0, QVariant(QVariantMap())});
    m_names.push_back(name);
}

void QVariantBuilder::beginArray(const QString &name)
{
    m_stack.push_back(Entry{0, QVariant(QVariantList())});
    m_names.push_back(name);
}

void QVariantBuilder::end()
{
    if (m_stack.size() <= 1)
        return;
    const Entry finished = m_stack.back();
    const QString name = m_names.back();
    m_stack.pop_back();
    m_names.pop_back();
    add(name, finished.value);
}

void QVariantBuilder::endStruct()
{
    end();
}

void QVariantBuilder::endArray()
{
    end();
}

QVariant QVariantBuilder::result() const
{
    // Containers still open are part of their parents as they stand.
    QVariantBuilder folded = *this;
    while (folded.m_stack.size() > 1)
        folded.end();
    return folded.m_stack.empty() ? QVariant() : folded.m_stack.front().value;
}

/*
 * Turns C type trees into text and owns the nodes below them. Arrays, pointers and structures ask
 * their inner types for text and add their own part, so one toString call walks the whole tree. An
 * inner type may be null and then adds nothing.
 */
#include "debug/BaseType.h"

#include "debug/Expression.h"

BaseType::~BaseType() = default;

SimpleType::SimpleType(int rank, bool isUnsigned)
    : m_rank(rank), m_unsigned(isUnsigned)
{
}

QString SimpleType::toString() const
{
    // Indexed by rank, so the order must follow SimpleType::Rank.
    static const char *const names[] = {"char", "short", "int", "long", "long long"};
    QString text = m_unsigned ? QStringLiteral("unsigned ") : QString();
    if (m_rank >= 0 && m_rank <= 4)
        text += QLatin1String(names[m_rank]);
    return text;
}

UserType::UserType(const QString &name)
    : m_name(name)
{
}

QString UserType::toString() const
{
    return m_name;
}

StructType::StructType() = default;
StructType::~StructType() = default;

QString StructType::toString() const
{
    QString text;
    for (const Member &member : m_members) {
        text += member.type ? member.type->toString() : QString();
        text += QLatin1Char(' ') + member.name;
        // Width 0 marks a plain member: an int a gives "int a;", with width 3 "int a:3;".
        if (member.bitWidth != 0)
            text += QLatin1Char(':') + QString::number(member.bitWidth);
        text += QLatin1Char(';');
    }
    return text;
}

void StructType::addMember(const QString &name, std::unique_ptr<BaseType> type, int bitWidth)
{
    m_members.push_back(Member{name, std::move(type), bitWidth});
}

RegisterType::RegisterType(int size)
    : m_size(size)
{
}

QString RegisterType::toString() const
{
    // Size 4 with a field EN at bit 0, one bit wide, gives "4 EN 0 1".
    QString text = QString::number(m_size);
    for (const Field &field : m_fields)
        text += QStringLiteral(" %1 %2 %3").arg(field.name).arg(field.bitOffset).arg(field.bitSize);
    return text;
}

void RegisterType::addField(const QString &name, int bitOffset, int bitSize)
{
    m_fields.append(Field{name, bitOffset, bitSize});
}

ArrayType::ArrayType(std::unique_ptr<BaseType> elementType, std::unique_ptr<Expression> sizeExpression)
    : m_elementType(std::move(elementType)), m_sizeExpression(std::move(sizeExpression))
{
}

// Defined here because the unique_ptr member needs the complete Expression to delete it.
ArrayType::~ArrayType() = default;

QString ArrayType::toString() const
{
    // An int array whose size expression reads 10 gives "int[10]"; without a size expression the
    // brackets stay empty.
    return (m_elementType ? m_elementType->toString() : QString()) + QLatin1Char('[')
           + (m_sizeExpression ? m_sizeExpression->toString() : QString()) + QLatin1Char(']');
}

PointerType::PointerType(std::unique_ptr<BaseType> targetType)
    : m_targetType(std::move(targetType))
{
}

PointerType::~PointerType() = default;

QString PointerType::toString() const
{
    return (m_targetType ? m_targetType->toString() : QString()) + QLatin1Char('*');
}

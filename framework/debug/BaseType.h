#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class Expression;

// A C type of a cast or sizeof. The debugger identifies a type by its text form.
class BaseType
{
public:
    virtual QString toString() const = 0;
    virtual ~BaseType();
};

// char, short, int, long or long long, signed or unsigned.
class SimpleType : public BaseType
{
public:
    enum Rank { Char = 0, Short = 1, Int = 2, Long = 3, LongLong = 4 };

    SimpleType(int rank, bool isUnsigned);
    QString toString() const override;

    int rank() const { return m_rank; }
    bool isUnsigned() const { return m_unsigned; }

private:
    int m_rank = Int;
    bool m_unsigned = false;
};

// A named type: a typedef name or "struct " and a tag.
class UserType : public BaseType
{
public:
    explicit UserType(const QString &name);
    QString toString() const override;

    QString name() const { return m_name; }

private:
    QString m_name;
};

// An anonymous structure layout; members may be bit fields.
class StructType : public BaseType
{
public:
    struct Member
    {
        QString name;
        std::unique_ptr<BaseType> type;
        int bitWidth = 0;
    };

    StructType();
    ~StructType() override;
    QString toString() const override;

    void addMember(const QString &name, std::unique_ptr<BaseType> type, int bitWidth);
    const std::vector<Member> &members() const { return m_members; }

private:
    std::vector<Member> m_members;
};

// A register layout: its size and named bit fields.
class RegisterType : public BaseType
{
public:
    struct Field
    {
        QString name;
        int bitOffset = 0;
        int bitSize = 0;
    };

    explicit RegisterType(int size);
    QString toString() const override;

    void addField(const QString &name, int bitOffset, int bitSize);
    int size() const { return m_size; }
    const QList<Field> &fields() const { return m_fields; }

private:
    int m_size = 0;
    QList<Field> m_fields;
};

class ArrayType : public BaseType
{
public:
    ArrayType(std::unique_ptr<BaseType> elementType, std::unique_ptr<Expression> sizeExpression);
    ~ArrayType() override;
    QString toString() const override;

    const BaseType *elementType() const { return m_elementType.get(); }
    Expression *sizeExpression() const { return m_sizeExpression.get(); }

private:
    std::unique_ptr<BaseType> m_elementType;
    std::unique_ptr<Expression> m_sizeExpression;
};

class PointerType : public BaseType
{
public:
    explicit PointerType(std::unique_ptr<BaseType> targetType);
    ~PointerType() override;
    QString toString() const override;

    const BaseType *targetType() const { return m_targetType.get(); }

private:
    std::unique_ptr<BaseType> m_targetType;
};

/*
 * Declares the node classes of an expression tree: constants, names and registers as leaves,
 * operators with one or two operands, and separate forms for address-of, casts, calls, sizeof and
 * source lines. A parent owns its children through unique_ptr, so destroying the root frees the
 * tree, while the parser is borrowed. Trees are built from the bottom up, since a constructor
 * derives the node's height from finished children. After that, names may be bound and the tree
 * evaluated or printed repeatedly. Plain value operators supply just apply() and a text; nodes
 * that treat their operands differently implement evaluate() themselves.
 */
#pragma once

#include "debug/ExpressionValue.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// A declaration is enough although two classes hold a unique_ptr to it, because their constructors
// and destructors are defined in the source file, where BaseType is complete. Moving them inline
// would break that.
class BaseType;
class ExpressionParser;

// A node of an expression tree. Evaluation asks the parser that built the node for everything
// outside the tree; the parser must outlive the tree.
class Expression
{
public:
    explicit Expression(ExpressionParser *parser);

    // Can throw ParserException, and can have effects, since assignments and calls are passed to
    // the parser. No node stores its result, so evaluating twice does the work twice.
    virtual ExpressionValue evaluate() = 0;
    virtual QString toString() const = 0;
    // Virtual because children are held and destroyed as unique_ptr<Expression>.
    virtual ~Expression();
    // Sets the bound value of every identifier of that name in the subtree.
    virtual void bind(const char *name, uint32_t value);
    // A copy of a node that may stand left of a compound assignment.
    virtual std::unique_ptr<Expression> duplicate() const;

    ExpressionParser *parser() const { return m_parser; }
    // Height of the subtree; the parser bounds it so evaluation cannot exhaust the stack.
    int depth() const { return m_depth; }

protected:
    // Borrowed, never deleted here. Duplicates receive the same pointer, so they depend on the
    // parser's lifetime as well.
    ExpressionParser *m_parser = nullptr;
    // The value 1 is right for leaves. Nodes with children overwrite it in the constructor and it
    // is not updated afterwards, so it relies on the children staying as they were.
    int m_depth = 1;
};

// A value fixed when the node is built. Evaluation returns a copy, so an operator that changes its
// operands does not alter the node.
class ConstantExpression : public Expression
{
public:
    ConstantExpression(ExpressionParser *parser, const ExpressionValue &value);
    ExpressionValue evaluate() override;
    QString toString() const override;
    std::unique_ptr<Expression> duplicate() const override;

    const ExpressionValue &value() const { return m_value; }

private:
    ExpressionValue m_value;
};

// Adds no behaviour; the separate class lets code tell the kinds of literal apart by type. The
// inherited duplicate() builds a plain ConstantExpression, so a copy no longer carries that
// distinction. The same holds for the two classes below.
class IntegerConstantExpression : public ConstantExpression
{
public:
    using ConstantExpression::ConstantExpression;
};

class FloatConstantExpression : public ConstantExpression
{
public:
    using ConstantExpression::ConstantExpression;
};

class StringConstantExpression : public ConstantExpression
{
public:
    using ConstantExpression::ConstantExpression;
};

// A single unqualified name. It normally evaluates to the symbol's marker, but bind() can fix it
// to a number and bypass the lookup. To the right of a DotExpression only its name is used.
class IdentifierExpression : public Expression
{
public:
    IdentifierExpression(ExpressionParser *parser, const QString &name);
    ExpressionValue evaluate() override;
    QString toString() const override;
    void bind(const char *name, uint32_t value) override;
    std::unique_ptr<Expression> duplicate() const override;

    QString name() const { return m_name; }
    uint64_t boundValue() const { return m_boundValue; }

private:
    QString m_name;
    // Zero stands for "not bound". Values arrive through bind() as 32 bits, so the upper half
    // stays clear.
    uint64_t m_boundValue = 0;
};

// A qualified name such as A::b, held as the list {A, b} and passed to the parser whole. It does
// not override bind(), so binding "b" leaves it alone.
class ScopedIdentifierExpression : public Expression
{
public:
    ScopedIdentifierExpression(ExpressionParser *parser, const QStringList &names);
    ExpressionValue evaluate() override;
    QString toString() const override;
    std::unique_ptr<Expression> duplicate() const override;

    QStringList names() const { return m_names; }

private:
    QStringList m_names;
};

// Looked up among registers instead of symbols. Neither bind() nor duplicate() is overridden: a
// bound name does not replace a register, and copying one throws.
class RegisterExpression : public Expression
{
public:
    RegisterExpression(ExpressionParser *parser, const QString &name);
    ExpressionValue evaluate() override;
    QString toString() const override;

    QString name() const { return m_name; }

private:
    QString m_name;
};

// Owns one operand and supplies printing, binding and height, which leaves evaluate() and
// className() to the derived operators.
class UnaryExpression : public Expression
{
public:
    UnaryExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand);
    ~UnaryExpression() override;
    QString toString() const override;
    void bind(const char *name, uint32_t value) override;

    Expression *operand() const { return m_operand.get(); }

protected:
    // Becomes the prefix of the printed form: negating x prints as "NegateExpression(x)".
    virtual const char *className() const = 0;

    std::unique_ptr<Expression> m_operand;
};

class LogicalNotExpression : public UnaryExpression
{
public:
    using UnaryExpression::UnaryExpression;
    ExpressionValue evaluate() override;

protected:
    const char *className() const override { return "LogicalNotExpression"; }
};

class BitNotExpression : public UnaryExpression
{
public:
    using UnaryExpression::UnaryExpression;
    ExpressionValue evaluate() override;

protected:
    const char *className() const override { return "BitNotExpression"; }
};

class NegateExpression : public UnaryExpression
{
public:
    using UnaryExpression::UnaryExpression;
    ExpressionValue evaluate() override;

protected:
    const char *className() const override { return "NegateExpression"; }
};

// Owns two children and shares printing, binding and height, all of which accept a null side.
// Evaluation is stricter: the derived classes here need the left side, and all but DotExpression
// need the right one.
class BinaryExpression : public Expression
{
public:
    BinaryExpression(ExpressionParser *parser, std::unique_ptr<Expression> left, std::unique_ptr<Expression> right);
    ~BinaryExpression() override;
    QString toString() const override;
    void bind(const char *name, uint32_t value) override;

    Expression *left() const { return m_left.get(); }
    Expression *right() const { return m_right.get(); }

protected:
    virtual const char *operatorText() const = 0;

    std::unique_ptr<Expression> m_left;
    std::unique_ptr<Expression> m_right;
};

// The value operations: right operand first, then left, both always evaluated.
class OperatorExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;

protected:
    // Receives the evaluated operands by non-const reference, so an operation may convert them in
    // place. They are locals of evaluate(), so the tree itself is not affected.
    virtual ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const = 0;
};

// Shows the pattern the following operators share: inherit the constructor, give the text for
// printing and combine two finished values in apply(). Evaluation order and height come from the
// base classes, so a new operator needs nothing else here.
class PlusExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "+"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class MinusExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "MinusExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class MultiplyExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "MultiplyExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class DivideExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "DivideExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class ModExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "ModExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class EqExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "EqExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class NeExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "NeExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class LtExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "LtExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class LeExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "LeExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class GtExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "GtExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class GeExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "GeExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class BitAndExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "BitAndExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class BitOrExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "BitOrExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class BitXorExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "BitXorExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

// The left side cannot guard the right one as it does in C++: when apply() runs, both have been
// evaluated, so an error or effect on the right has already happened even if the left is 0.
// LogicalOrExpression behaves the same way.
class LogicalAndExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "LogicalAndExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class LogicalOrExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "LogicalOrExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class LshiftExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "LshiftExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

class RshiftExpression : public OperatorExpression
{
public:
    using OperatorExpression::OperatorExpression;

protected:
    const char *operatorText() const override { return "RshiftExpression"; }
    ExpressionValue apply(ExpressionValue &left, ExpressionValue &right) const override;
};

// Derives from BinaryExpression directly and so avoids OperatorExpression's right-to-left order.
// The left side must yield a marker, the right side an index, and the parser performs the access.
class LeftSquareBracketExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;
    QString toString() const override;
    std::unique_ptr<Expression> duplicate() const override;

protected:
    // Needed to make the class concrete, but not used for printing, as toString() is overridden to
    // put the index between brackets.
    const char *operatorText() const override { return "["; }
};

// The right child is a name to look up and not an operand, so it should be an identifier or a
// scoped identifier. The left child must evaluate to a marker.
class DotExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;
    std::unique_ptr<Expression> duplicate() const override;

protected:
    const char *operatorText() const override { return "."; }
};

// The result is whatever the parser's assign() returns, which lets assignments nest. In a = (b =
// 1) the inner one runs as the right side, and its result, read through valueOf() if it is a
// marker, is assigned to a.
class AssignExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;

protected:
    const char *operatorText() const override { return "="; }
};

// Not a UnaryExpression, so it has its own operand, binding and height handling, as CastExpression
// does. A change to those rules in UnaryExpression does not reach either class.
class AddressofExpression : public Expression
{
public:
    AddressofExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand);
    ~AddressofExpression() override;
    ExpressionValue evaluate() override;
    QString toString() const override;
    void bind(const char *name, uint32_t value) override;

    Expression *operand() const { return m_operand.get(); }

private:
    std::unique_ptr<Expression> m_operand;
};

// Owns the type as well as the operand. Binding a name affects the operand alone, and the height
// ignores the type.
class CastExpression : public Expression
{
public:
    CastExpression(ExpressionParser *parser, std::unique_ptr<BaseType> type, std::unique_ptr<Expression> operand);
    ~CastExpression() override;
    ExpressionValue evaluate() override;
    QString toString() const override;
    void bind(const char *name, uint32_t value) override;

    const BaseType *type() const { return m_type.get(); }
    Expression *operand() const { return m_operand.get(); }

private:
    std::unique_ptr<BaseType> m_type;
    std::unique_ptr<Expression> m_operand;
};

// Owns the callee and the arguments; the accessors lend raw pointers that are valid while the node
// lives. An empty vector is a call without arguments.
class CallExpression : public Expression
{
public:
    CallExpression(ExpressionParser *parser, std::unique_ptr<Expression> callee,
                   std::vector<std::unique_ptr<Expression>> arguments);
    ~CallExpression() override;
    ExpressionValue evaluate() override;
    QString toString() const override;

    Expression *callee() const { return m_callee.get(); }
    int argumentCount() const { return static_cast<int>(m_arguments.size()); }
    // A bad index throws std::out_of_range through at(). That includes negative ones, because the
    // cast turns -1 into the largest size_t.
    Expression *argument(int i) const { return m_arguments.at(static_cast<size_t>(i)).get(); }

private:
    std::unique_ptr<Expression> m_callee;
    std::vector<std::unique_ptr<Expression>> m_arguments;
};

// Covers both forms of sizeof. The constructor used decides which: operand() is null in the type
// form and type() is null in the expression form, so callers must check before using either.
class SizeofExpression : public Expression
{
public:
    SizeofExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand);
    SizeofExpression(ExpressionParser *parser, std::unique_ptr<BaseType> type);
    ~SizeofExpression() override;
    ExpressionValue evaluate() override;
    QString toString() const override;
    void bind(const char *name, uint32_t value) override;

    Expression *operand() const { return m_operand.get(); }
    const BaseType *type() const { return m_type.get(); }

private:
    std::unique_ptr<Expression> m_operand;
    std::unique_ptr<BaseType> m_type;
};

// Keeps a file and line as given and asks the parser for the address only on evaluation, so a
// position that cannot be resolved does not show up when the node is built.
class AddressofLineExpression : public Expression
{
public:
    AddressofLineExpression(ExpressionParser *parser, const QString &file, int line);
    ExpressionValue evaluate() override;
    QString toString() const override;

    QString file() const { return m_file; }
    int line() const { return m_line; }

private:
    QString m_file;
    int m_line = 0;
};

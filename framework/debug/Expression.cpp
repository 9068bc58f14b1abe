/*
 * Evaluates expression trees by recursive descent. Leaves supply constants or markers that the
 * parser looks up; inner nodes evaluate their children and pass the results either to
 * ExpressionValue's static operations or back to the parser for work on objects, such as indexing,
 * member access, assignment and calls. Constructors take ownership of the children and record the
 * height of the subtree. A failed lookup or an operand of the wrong kind ends the evaluation with
 * a ParserException, and effects that have already happened are not undone here.
 */
#include "debug/Expression.h"

#include "base/Encoding.h"
#include "debug/BaseType.h"
#include "debug/ExpressionParser.h"
#include "debug/MarkerType.h"

#include <algorithm>

namespace {

// Gate for the operations that need an object rather than a number: indexing, member access,
// assignment, address-of, calls and sizeof. It throws with the caller's message if the value is of
// another kind or its marker is null, so the callers can use the result unchecked.
MarkerType *requireMarker(const ExpressionValue &value, const char *message)
{
    if (value.kind() != ExpressionValue::Marker || !value.marker())
        throw ParserException(message);
    return value.marker();
}

QString hexText(uint64_t value)
{
    return QStringLiteral("0x") + QString::fromLatin1(unsignedToText(value, 16));
}

// A missing child counts as 0, so a node above a null operand still gets height 1.
int heightOf(const Expression *e)
{
    return e ? e->depth() : 0;
}

} // namespace

Expression::Expression(ExpressionParser *parser)
    : m_parser(parser)
{
}

Expression::~Expression() = default;

// The default ignores the name. Identifiers store the value, while unary, binary, address-of, cast
// and sizeof nodes pass the call down to their operands.
void Expression::bind(const char *, uint32_t)
{
}

std::unique_ptr<Expression> Expression::duplicate() const
{
    // Copying is refused unless a class overrides this, as constants, identifiers, scoped
    // identifiers, indexing and member access do. Since children are copied through the same
    // method, one unsupported node deep in a subtree makes the whole copy throw.
    throw ParserException("cannot duplicate expression");
}

// --- leaves -------------------------------------------------------------------------------

ConstantExpression::ConstantExpression(ExpressionParser *parser, const ExpressionValue &value)
    : Expression(parser), m_value(value)
{
}

ExpressionValue ConstantExpression::evaluate()
{
    return m_value;
}

QString ConstantExpression::toString() const
{
    // Prints rawBits() whatever the constant's kind, so the text does not tell an integer from a
    // floating or string constant.
    return hexText(m_value.rawBits());
}

std::unique_ptr<Expression> ConstantExpression::duplicate() const
{
    return std::make_unique<ConstantExpression>(m_parser, m_value);
}

IdentifierExpression::IdentifierExpression(ExpressionParser *parser, const QString &name)
    : Expression(parser), m_name(name)
{
}

ExpressionValue IdentifierExpression::evaluate()
{
    // Zero means that nothing is bound, and the name is then looked up through the parser. Any
    // other value replaces the lookup, so the symbol need not exist.
    if (m_boundValue != 0)
        return ExpressionValue(m_boundValue, 4);
    MarkerType *marker = m_parser->lookupSymbol(m_name);
    if (!marker)
        throw ParserException(m_name + QStringLiteral(" symbol not found"));
    return ExpressionValue(marker);
}

QString IdentifierExpression::toString() const
{
    return m_boundValue != 0 ? hexText(m_boundValue) : m_name;
}

void IdentifierExpression::bind(const char *name, uint32_t value)
{
    // The match is exact and case-sensitive, and a null name matches nothing. Binding the same
    // name again replaces the earlier value.
    if (name && m_name == QLatin1String(name))
        m_boundValue = value;
}

std::unique_ptr<Expression> IdentifierExpression::duplicate() const
{
    // Only the name is carried over; the copy starts without a bound value.
    return std::make_unique<IdentifierExpression>(m_parser, m_name);
}

ScopedIdentifierExpression::ScopedIdentifierExpression(ExpressionParser *parser, const QStringList &names)
    : Expression(parser), m_names(names)
{
}

ExpressionValue ScopedIdentifierExpression::evaluate()
{
    MarkerType *marker = m_parser->lookupScopedSymbol(m_names);
    if (!marker)
        throw ParserException(m_names.join(QStringLiteral("::")) + QStringLiteral(" symbol not found"));
    return ExpressionValue(marker);
}

QString ScopedIdentifierExpression::toString() const
{
    // The names A and b print as "Identifier(A::b)".
    return QStringLiteral("Identifier(") + m_names.join(QStringLiteral("::")) + QLatin1Char(')');
}

std::unique_ptr<Expression> ScopedIdentifierExpression::duplicate() const
{
    return std::make_unique<ScopedIdentifierExpression>(m_parser, m_names);
}

RegisterExpression::RegisterExpression(ExpressionParser *parser, const QString &name)
    : Expression(parser), m_name(name)
{
}

ExpressionValue RegisterExpression::evaluate()
{
    // A register yields a marker just as a symbol does, so it passes requireMarker and can stand,
    // for example, on the left of an assignment.
    MarkerType *marker = m_parser->lookupRegister(m_name);
    if (!marker)
        throw ParserException(m_name + QStringLiteral(" unknown register"));
    return ExpressionValue(marker);
}

QString RegisterExpression::toString() const
{
    return QStringLiteral("Identifier(") + m_name + QLatin1Char(')');
}

// --- unary --------------------------------------------------------------------------------

UnaryExpression::UnaryExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand)
    : Expression(parser), m_operand(std::move(operand))
{
    // Reads the member and not the parameter, which the initialiser list has already moved from
    // and left null.
    m_depth = heightOf(m_operand.get()) + 1;
}

UnaryExpression::~UnaryExpression() = default;

QString UnaryExpression::toString() const
{
    // The operand must not be null: unlike the height calculation, printing, binding and
    // evaluation dereference it directly.
    return QLatin1String(className()) + QLatin1Char('(') + m_operand->toString() + QLatin1Char(')');
}

void UnaryExpression::bind(const char *name, uint32_t value)
{
    m_operand->bind(name, value);
}

ExpressionValue LogicalNotExpression::evaluate()
{
    // The operand is handed on as evaluated. If it is a marker, no valueOf() call is made at this
    // level, and the other two unary operators work the same way.
    ExpressionValue value = m_operand->evaluate();
    return ExpressionValue::logicalNot(value);
}

ExpressionValue BitNotExpression::evaluate()
{
    ExpressionValue value = m_operand->evaluate();
    return ExpressionValue::bitNot(value);
}

ExpressionValue NegateExpression::evaluate()
{
    ExpressionValue value = m_operand->evaluate();
    return ExpressionValue::negate(value);
}

// --- binary -------------------------------------------------------------------------------

BinaryExpression::BinaryExpression(ExpressionParser *parser, std::unique_ptr<Expression> left,
                                   std::unique_ptr<Expression> right)
    : Expression(parser), m_left(std::move(left)), m_right(std::move(right))
{
    // One more than the taller side. In a+b*c the leaves have height 1, the product 2 and the sum
    // 3.
    m_depth = std::max(heightOf(m_left.get()), heightOf(m_right.get())) + 1;
}

BinaryExpression::~BinaryExpression() = default;

QString BinaryExpression::toString() const
{
    // A missing side prints as nothing. The operator text is inserted without spaces, so a+b gives
    // "(a+b)".
    return QLatin1Char('(') + (m_left ? m_left->toString() : QString()) + QLatin1String(operatorText())
           + (m_right ? m_right->toString() : QString()) + QLatin1Char(')');
}

void BinaryExpression::bind(const char *name, uint32_t value)
{
    if (m_left)
        m_left->bind(name, value);
    if (m_right)
        m_right->bind(name, value);
}

ExpressionValue OperatorExpression::evaluate()
{
    // The order shows when operands have effects or fail: in f()+g(), g is called first, and if
    // both would throw, the error from g is the one reported.
    ExpressionValue right = m_right->evaluate();
    ExpressionValue left = m_left->evaluate();
    return apply(left, right);
}

ExpressionValue PlusExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    // Addition alone is also given the parser; the other operators pass just the two operands.
    return ExpressionValue::add(left, right, m_parser);
}

ExpressionValue MinusExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::subtract(left, right);
}

ExpressionValue MultiplyExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::multiply(left, right);
}

ExpressionValue DivideExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    // A zero divisor gets no special handling at this level. What happens is decided by
    // ExpressionValue::divide, and likewise by modulo for the remainder.
    return ExpressionValue::divide(left, right);
}

ExpressionValue ModExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::modulo(left, right);
}

ExpressionValue EqExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::equal(left, right);
}

ExpressionValue NeExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::notEqual(left, right);
}

ExpressionValue LtExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::less(left, right);
}

ExpressionValue LeExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::lessEqual(left, right);
}

ExpressionValue GtExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::greater(left, right);
}

ExpressionValue GeExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::greaterEqual(left, right);
}

ExpressionValue BitAndExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::bitAnd(left, right);
}

ExpressionValue BitOrExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::bitOr(left, right);
}

ExpressionValue BitXorExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::bitXor(left, right);
}

ExpressionValue LogicalAndExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::logicalAnd(left, right);
}

ExpressionValue LogicalOrExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::logicalOr(left, right);
}

ExpressionValue LshiftExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::shiftLeft(left, right);
}

ExpressionValue RshiftExpression::apply(ExpressionValue &left, ExpressionValue &right) const
{
    return ExpressionValue::shiftRight(left, right);
}

ExpressionValue LeftSquareBracketExpression::evaluate()
{
    const ExpressionValue object = m_left->evaluate();
    // Checked before the index is evaluated, so a constant on the left fails without running any
    // call or assignment inside the brackets. The left side goes first here, the reverse of
    // OperatorExpression.
    MarkerType *marker = requireMarker(object, "bad expression type");
    ExpressionValue index = m_right->evaluate();
    // An index that is itself an object, like i in a[i], is first read through the parser; a plain
    // number is used as it is.
    if (index.kind() == ExpressionValue::Marker) {
        MarkerType *indexMarker = index.marker();
        index = m_parser->valueOf(indexMarker);
    }
    if (index.kind() == ExpressionValue::Unset)
        throw ParserException("bad index type");
    // Keeps the low 32 bits and reads them as signed. An index of -1 stays -1, 0x100000002 becomes
    // 2, and a 64-bit 0xFFFFFFFF becomes -1.
    return m_parser->index(marker, static_cast<int32_t>(static_cast<uint32_t>(index.toInt64())));
}

QString LeftSquareBracketExpression::toString() const
{
    return m_left->toString() + QLatin1Char('[') + m_right->toString() + QLatin1Char(']');
}

std::unique_ptr<Expression> LeftSquareBracketExpression::duplicate() const
{
    // Both copies are complete before the new node is built. If either throws, the finished one is
    // released by its unique_ptr and this node is unchanged.
    std::unique_ptr<Expression> left = m_left->duplicate();
    std::unique_ptr<Expression> right = m_right->duplicate();
    return std::make_unique<LeftSquareBracketExpression>(m_parser, std::move(left), std::move(right));
}

ExpressionValue DotExpression::evaluate()
{
    const ExpressionValue object = m_left->evaluate();
    MarkerType *marker = requireMarker(object, "bad expression type");
    // The right side is not evaluated; it only carries the name, or chain of names, to find inside
    // the object. A value bound to that identifier therefore plays no part here. With no right
    // side, or one of another class, the result is a default-constructed value and no exception.
    if (auto *identifier = dynamic_cast<IdentifierExpression *>(m_right.get()))
        return m_parser->member(marker, identifier->name());
    if (auto *scoped = dynamic_cast<ScopedIdentifierExpression *>(m_right.get()))
        return m_parser->scopedMember(marker, scoped->names());
    return ExpressionValue();
}

std::unique_ptr<Expression> DotExpression::duplicate() const
{
    std::unique_ptr<Expression> left = m_left->duplicate();
    // An absent right side stays absent in the copy, in line with evaluate(), which tolerates it.
    std::unique_ptr<Expression> right = m_right ? m_right->duplicate() : nullptr;
    return std::make_unique<DotExpression>(m_parser, std::move(left), std::move(right));
}

ExpressionValue AssignExpression::evaluate()
{
    const ExpressionValue target = m_left->evaluate();
    // A target that is not an object throws before the right side is evaluated, so nothing on the
    // right has taken effect by then.
    MarkerType *marker = requireMarker(target, "bad expression type");
    ExpressionValue value = m_right->evaluate();
    // In a = b the right side evaluates to b's marker. It goes through valueOf() first, so
    // assign() receives that result and not the marker itself.
    if (value.kind() == ExpressionValue::Marker) {
        MarkerType *valueMarker = value.marker();
        value = m_parser->valueOf(valueMarker);
    }
    return m_parser->assign(marker, value);
}

// --- other forms --------------------------------------------------------------------------

AddressofExpression::AddressofExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand)
    : Expression(parser), m_operand(std::move(operand))
{
    m_depth = heightOf(m_operand.get()) + 1;
}

AddressofExpression::~AddressofExpression() = default;

ExpressionValue AddressofExpression::evaluate()
{
    const ExpressionValue value = m_operand->evaluate();
    // Taking the address of a literal, as in &5, ends here, because a number has no marker.
    return m_parser->addressOf(requireMarker(value, "cannot take address of a constant"));
}

QString AddressofExpression::toString() const
{
    return QLatin1Char('&') + m_operand->toString();
}

void AddressofExpression::bind(const char *name, uint32_t value)
{
    m_operand->bind(name, value);
}

CastExpression::CastExpression(ExpressionParser *parser, std::unique_ptr<BaseType> type,
                               std::unique_ptr<Expression> operand)
    : Expression(parser), m_type(std::move(type)), m_operand(std::move(operand))
{
    m_depth = heightOf(m_operand.get()) + 1;
}

CastExpression::~CastExpression() = default;

ExpressionValue CastExpression::evaluate()
{
    const ExpressionValue value = m_operand->evaluate();
    // The value is not checked for a marker, so numbers and objects both reach the parser. The
    // type is lent by raw pointer and stays owned by this node.
    return m_parser->cast(m_type.get(), value);
}

QString CastExpression::toString() const
{
    // The outer parentheses keep the cast together inside a larger text, as in "((int)x)".
    return QStringLiteral("((") + m_type->toString() + QLatin1Char(')') + m_operand->toString() + QLatin1Char(')');
}

void CastExpression::bind(const char *name, uint32_t value)
{
    m_operand->bind(name, value);
}

CallExpression::CallExpression(ExpressionParser *parser, std::unique_ptr<Expression> callee,
                               std::vector<std::unique_ptr<Expression>> arguments)
    : Expression(parser), m_callee(std::move(callee)), m_arguments(std::move(arguments))
{
    // The callee and the arguments count alike: f(a, b+c) has children of height 1, 1 and 2, so
    // the call gets 3.
    int height = heightOf(m_callee.get());
    for (const auto &argument : m_arguments)
        height = std::max(height, heightOf(argument.get()));
    m_depth = height + 1;
}

CallExpression::~CallExpression() = default;

ExpressionValue CallExpression::evaluate()
{
    const ExpressionValue callee = m_callee->evaluate();
    // The callee is checked before any argument is evaluated, so calling a constant throws without
    // side effects from the arguments.
    MarkerType *marker = requireMarker(callee, "cannot call a constant");
    QList<ExpressionValue> values;
    // Arguments run from left to right and are passed as evaluated: one that is an object stays a
    // marker, as valueOf() is not applied here.
    for (const auto &argument : m_arguments)
        values.append(argument->evaluate());
    return m_parser->call(marker, values);
}

QString CallExpression::toString() const
{
    QString text = m_callee->toString() + QLatin1Char('(');
    for (const auto &argument : m_arguments)
        text += argument->toString();
    return text + QLatin1Char(')');
}

SizeofExpression::SizeofExpression(ExpressionParser *parser, std::unique_ptr<Expression> operand)
    : Expression(parser), m_operand(std::move(operand))
{
    m_depth = heightOf(m_operand.get()) + 1;
}

// Leaves m_operand null, which is how the other methods recognise the type form, and keeps the
// leaf height of 1.
SizeofExpression::SizeofExpression(ExpressionParser *parser, std::unique_ptr<BaseType> type)
    : Expression(parser), m_type(std::move(type))
{
}

SizeofExpression::~SizeofExpression() = default;

ExpressionValue SizeofExpression::evaluate()
{
    if (m_operand) {
        // The operand really is evaluated, unlike in C++, so a call inside sizeof is passed to the
        // parser and carried out like any other.
        const ExpressionValue value = m_operand->evaluate();
        return m_parser->sizeofExpression(requireMarker(value, "cannot determine sizeof of a constant"));
    }
    return m_parser->sizeofType(m_type.get());
}

QString SizeofExpression::toString() const
{
    if (m_operand)
        return QStringLiteral("sizeof ") + m_operand->toString();
    return QStringLiteral("sizeof(") + (m_type ? m_type->toString() : QString()) + QLatin1Char(')');
}

void SizeofExpression::bind(const char *name, uint32_t value)
{
    if (m_operand)
        m_operand->bind(name, value);
}

AddressofLineExpression::AddressofLineExpression(ExpressionParser *parser, const QString &file, int line)
    : Expression(parser), m_file(file), m_line(line)
{
}

ExpressionValue AddressofLineExpression::evaluate()
{
    // Looked up again on each evaluation; the node keeps no address between calls.
    return m_parser->addressOfLine(m_file, m_line);
}

QString AddressofLineExpression::toString() const
{
    return QStringLiteral("addressof(\"") + m_file + QStringLiteral("\", ")
           + QString::number(static_cast<uint32_t>(m_line)) + QLatin1Char(')');
}

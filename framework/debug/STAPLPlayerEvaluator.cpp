/*
 * Computes the value of an expression tree by recursion: evaluate() switches on the node's tag and
 * hands arithmetic, comparisons and indexing to helpers, which call back for their operands. The
 * typed wrappers evaluateInteger(), evaluateBoolean() and evaluateBooleanArray() run evaluate()
 * and then check the kind of the result, so type errors surface where a value is used. Variables
 * are read from their declaration nodes, which the interpreter updates as it runs. Failures are
 * thrown as STAPLException, so no partial value reaches a caller.
 */
#include "debug/STAPLPlayer.h"

#include "debug/STAPLException.h"
#include "debug/STAPLScope.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"

#include <algorithm>
#include <limits>

// Expression evaluation: expressions have no side effects and read variables through a scope.

using namespace STAPLToken;

namespace {

[[noreturn]] void badTag(const STAPLTree *node)
{
    throw STAPLException(node, QStringLiteral("compiler error: bad tree tag"));
}

} // namespace

STAPLValue STAPLPlayer::evaluate(STAPLTree *node, STAPLScope &scope)
{
    if (!node)
        badTag(node);
    switch (node->tag) {
    case Identifier:
        return variable(node->name, scope, node)->value;
    case Number:
        return STAPLValue::integer(node->number);
    case BitVector:
    case IntegerVector:
        return node->value;
    case Equal:
    case NotEqual: {
        // The right operand is evaluated first, so if both sides fail, the error reported is the
        // one from the right.
        const STAPLValue right = evaluate(node->child(1), scope);
        const STAPLValue left = evaluate(node->child(0), scope);
        const bool equal = valuesEqual(node, left, right);
        // One test serves both operators: for NotEqual with unequal operands, false == false holds
        // and the result is 1.
        return STAPLValue::integer((node->tag == Equal) == equal ? 1 : 0);
    }
    case LessEqual:
    case GreaterEqual:
    case Less:
    case Greater:
    case Multiply:
    case Divide:
    case Add:
    case Subtract:
    case BitAnd:
    case BitOr:
        return evaluateArithmetic(node, scope);
    case LogicalAnd:
        // The right operand is skipped once the left decides the result, so a guard such as a zero
        // test on the left can protect a division on the right. LogicalOr does the same when its
        // left side is true.
        if (!evaluateBoolean(node->child(0), scope))
            return STAPLValue::integer(0);
        return STAPLValue::integer(evaluateBoolean(node->child(1), scope) ? 1 : 0);
    case LogicalOr:
        if (evaluateBoolean(node->child(0), scope))
            return STAPLValue::integer(1);
        return STAPLValue::integer(evaluateBoolean(node->child(1), scope) ? 1 : 0);
    case LeftBracket:
        return evaluateIndex(node, scope);
    default:
        badTag(node);
    }
}

STAPLValue STAPLPlayer::evaluateArithmetic(STAPLTree *node, STAPLScope &scope)
{
    // Both operands must be scalars, and both are evaluated before the operator is looked at.
    const qint32 left = evaluateInteger(node->child(0), scope);
    const qint32 right = evaluateInteger(node->child(1), scope);
    // 32-bit arithmetic that wraps, done unsigned so that the wrap is defined.
    const auto l = std::uint32_t(left);
    const auto r = std::uint32_t(right);
    switch (node->tag) {
    case LessEqual: return STAPLValue::integer(left <= right);
    case GreaterEqual: return STAPLValue::integer(left >= right);
    case Less: return STAPLValue::integer(left < right);
    case Greater: return STAPLValue::integer(left > right);
    // For example, 2147483647 + 1 gives -2147483648 in the Add case below rather than an error.
    case Multiply: return STAPLValue::integer(qint32(l * r));
    case Add: return STAPLValue::integer(qint32(l + r));
    case Subtract: return STAPLValue::integer(qint32(l - r));
    case BitAnd: return STAPLValue::integer(left & right);
    case BitOr: return STAPLValue::integer(left | right);
    case Divide:
        if (right == 0)
            throw STAPLException(node, QStringLiteral("division by zero"));
        // The quotient would be 2147483648, one more than 32 bits can hold, and the C++ division
        // would be undefined. Other quotients fit and are truncated toward zero, so -7 / 2 gives
        // -3.
        if (left == std::numeric_limits<qint32>::min() && right == -1)
            throw STAPLException(node, QStringLiteral("integer overflow in division"));
        return STAPLValue::integer(left / right);
    default:
        badTag(node);
    }
}

STAPLValue STAPLPlayer::evaluateIndex(STAPLTree *node, STAPLScope &scope)
{
    const STAPLValue base = evaluate(node->child(0), scope);
    if (!base.isArray())
        throw STAPLException(node, QStringLiteral("indexed value is not an array"));
    STAPLTree *index = node->child(1);
    // Anything but a Range selects one element; a missing index makes evaluateInteger() throw a
    // bad tree tag.
    if (!index || index->tag != Range)
        return STAPLValue::elementAt(base, evaluateInteger(index, scope));
    const qint64 count = base.elements.size();
    qint64 from = count - 1;
    qint64 to = 0;
    // A Range without two bounds keeps the defaults above and so selects the whole array.
    if (index->children.size() == 2) {
        from = evaluateInteger(index->child(0), scope);
        to = evaluateInteger(index->child(1), scope);
    }
    STAPLValue slice;
    slice.kind = base.kind;
    // Returning here also keeps the clamps below valid, since with no elements their upper limit
    // would be -1, under the lower limit of 0.
    if (count == 0)
        return slice;
    // A range is clamped to the array, so huge or reversed bounds cannot make huge values.
    from = std::clamp<qint64>(from, 0, count - 1);
    to = std::clamp<qint64>(to, 0, count - 1);
    const qint64 size = (from >= to ? from - to : to - from) + 1;
    slice.elements.reserve(qsizetype(size));
    // Element 0 of the slice comes from the second bound. With 8 elements, [5..2] yields elements
    // 2, 3, 4, 5 in that order, while [2..5] yields 5, 4, 3, 2, a reversed copy.
    for (qint64 k = 0; k < size; ++k)
        slice.elements.append(STAPLValue::elementAt(base, from >= to ? to + k : to - k).scalar);
    return slice;
}

// An array is rejected even when it has a single element.
qint32 STAPLPlayer::evaluateInteger(STAPLTree *node, STAPLScope &scope)
{
    const STAPLValue value = evaluate(node, scope);
    if (value.kind != STAPLValue::Scalar)
        throw STAPLException(node, QStringLiteral("bad type"));
    return value.scalar;
}

STAPLValue STAPLPlayer::evaluateBooleanArray(STAPLTree *node, STAPLScope &scope)
{
    STAPLValue value = evaluate(node, scope);
    if (value.kind != STAPLValue::BooleanArray)
        throw STAPLException(node, QStringLiteral("bad type"));
    return value;
}

bool STAPLPlayer::evaluateBoolean(STAPLTree *node, STAPLScope &scope)
{
    const STAPLValue value = evaluate(node, scope);
    checkBoolean(node, value);
    return value.scalar != 0;
}

bool STAPLPlayer::valuesEqual(STAPLTree *node, const STAPLValue &left, const STAPLValue &right)
{
    if (left.kind != right.kind)
        throw STAPLException(node, QStringLiteral("incompatible type"));
    if (left.kind == STAPLValue::Scalar)
        return left.scalar == right.scalar;
    // The shorter array is treated as padded with zeros at its high end, so elements 1, 0 equal 1,
    // 0, 0, 0 but differ from 1, 0, 1.
    const qsizetype size = std::max(left.elements.size(), right.elements.size());
    for (qsizetype i = 0; i < size; ++i) {
        const qint32 a = i < left.elements.size() ? left.elements.at(i) : 0;
        const qint32 b = i < right.elements.size() ? right.elements.at(i) : 0;
        if (a != b)
            return false;
    }
    return true;
}

// Returns the declaration node itself, whose value is the variable's current storage. The checking
// pass normally guarantees an entry; a scope it has not filled ends in this exception.
STAPLTree *STAPLPlayer::variable(const QString &name, STAPLScope &scope, const STAPLTree *at)
{
    STAPLTree *declaration = scope.variables.value(name);
    if (!declaration)
        throw STAPLException(at, QStringLiteral("compiler error: no definition of '%1' in execution context").arg(name));
    return declaration;
}

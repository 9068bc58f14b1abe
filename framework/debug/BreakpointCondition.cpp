#include "debug/BreakpointCondition.h"

#include "debug/DebugMarkerType.h"
#include "debug/DebuggerBreakpointFailure.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/Expression.h"
#include "debug/ExpressionValue.h"
#include "debug/VarInfo.h"

#include <algorithm>

namespace {

bool isNumber(const ExpressionValue &value)
{
    return value.kind() == ExpressionValue::Signed || value.kind() == ExpressionValue::Unsigned;
}

[[noreturn]] void reject(const char *message)
{
    throw DebuggerBreakpointFailure(QString::fromLatin1(message));
}

// A symbol the tree names but the program lacks is the breakpoint's failure too, so that
// whoever sets breakpoints needs to expect only one kind of refusal.
ExpressionValue evaluated(Expression *expression)
{
    try {
        return expression->evaluate();
    } catch (const ParserException &error) {
        throw DebuggerBreakpointFailure(error.message());
    }
}

int comparisonKind(const Expression *expression)
{
    if (dynamic_cast<const EqExpression *>(expression))
        return BreakpointCondition::Equal;
    if (dynamic_cast<const NeExpression *>(expression))
        return BreakpointCondition::NotEqual;
    if (dynamic_cast<const GeExpression *>(expression))
        return BreakpointCondition::GreaterEqual;
    if (dynamic_cast<const LeExpression *>(expression))
        return BreakpointCondition::LessEqual;
    if (dynamic_cast<const GtExpression *>(expression))
        return BreakpointCondition::Greater;
    if (dynamic_cast<const LtExpression *>(expression))
        return BreakpointCondition::Less;
    return -1;
}

void setLocation(BreakpointCondition &condition, const ExpressionValue &location)
{
    if (isNumber(location)) {
        condition.address = std::uint32_t(location.rawBits());
        condition.size = 1;
        condition.isRegister = false;
        return;
    }
    if (location.kind() != ExpressionValue::Marker)
        reject("Expression has no address");
    const auto *marker = dynamic_cast<const DebugMarkerType *>(location.marker());
    if (!marker) {
        condition.address = 0;
        condition.size = 0;
        return;
    }
    switch (marker->locationKind()) {
    case DebugMarkerType::RegisterLocation:
        condition.address = std::uint32_t(marker->address());
        condition.isRegister = true;
        break;
    case DebugMarkerType::ConstantLocation: {
        // A function stands for its code; any other constant is a value the expression
        // computed, such as an address taken, and that value is the address as for a number.
        const auto *object = dynamic_cast<const VarInfo *>(marker);
        if (object && object->type() && object->type()->tag() == Dwarf::DW_TAG_subprogram) {
            condition.address = std::uint32_t(marker->address());
            condition.size = std::max(marker->byteSize(), 0);
        } else if (marker->byteSize() > 0) {
            condition.address = std::uint32_t(marker->address());
            condition.size = 1;
        } else {
            // A block of constant bytes held by the debugger lives nowhere in the target.
            condition.address = 0;
            condition.size = 0;
        }
        return;
    }
    default:
        condition.address = std::uint32_t(marker->address() + std::uint64_t(std::int64_t(marker->offset())));
        break;
    }
    condition.size = marker->byteSize();
}

} // namespace

void collectBreakpointConditions(Expression *expression, BreakpointConditionList &conditions)
{
    // Both operators only say which locations matter; the targets tell them apart no further.
    while (dynamic_cast<LogicalAndExpression *>(expression) || dynamic_cast<LogicalOrExpression *>(expression)) {
        auto *both = static_cast<BinaryExpression *>(expression);
        collectBreakpointConditions(both->left(), conditions);
        expression = both->right();
    }
    if (auto *negation = dynamic_cast<LogicalNotExpression *>(expression)) {
        BreakpointCondition condition = breakpointCondition(negation->operand());
        if (condition.kind != BreakpointCondition::Access)
            reject("! only applicable to range expressions");
        condition.kind = BreakpointCondition::OutsideAccess;
        conditions.push_back(condition);
        return;
    }
    conditions.push_back(breakpointCondition(expression));
}

BreakpointCondition breakpointCondition(Expression *expression)
{
    BreakpointCondition condition;
    if (!expression)
        reject("Expression has no address");
    ExpressionValue location;
    const int kind = comparisonKind(expression);
    if (kind >= 0) {
        condition.kind = kind;
        auto *comparison = static_cast<BinaryExpression *>(expression);
        Expression *left = comparison->left();
        if (auto *masked = dynamic_cast<BitAndExpression *>(left)) {
            const ExpressionValue mask = evaluated(masked->right());
            if (!isNumber(mask))
                reject("Constant required for rhs of mask");
            condition.mask = std::uint32_t(mask.rawBits());
            left = masked->left();
        }
        // The location is judged before the constant, so that a constant on the left (5 ==
        // counter) is reported as what it is rather than the variable on the right.
        location = evaluated(left);
        if (location.kind() != ExpressionValue::Marker)
            reject("Symbol required for lhs");
        const ExpressionValue right = evaluated(comparison->right());
        if (!isNumber(right))
            reject("Constant required for rhs");
        condition.value = std::uint32_t(right.rawBits());
    } else {
        location = evaluated(expression);
    }
    setLocation(condition, location);
    return condition;
}

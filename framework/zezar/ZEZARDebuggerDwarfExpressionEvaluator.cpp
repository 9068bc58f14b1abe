/*
 * Adapts the shared expression evaluator to RISC-V by translating between register names and
 * numbers with the zezarRegister lookups. A function call in an expression gives a default value.
 */
#include "zezar/ZEZARDebuggerDwarfExpressionEvaluator.h"

#include "zezar/ZEZARDisassembler.h"
#include "zezar/ZEZARRegisterNumbers.h"

namespace registers = ZEZARRegisterNumbers;

ZEZARDebuggerDwarfExpressionEvaluator::ZEZARDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger *debugger)
    : ElfDwarfDebuggerDwarfExpressionEvaluator(debugger, false, 4)
{
}

ZEZARDebuggerDwarfExpressionEvaluator::~ZEZARDebuggerDwarfExpressionEvaluator() = default;

int ZEZARDebuggerDwarfExpressionEvaluator::registerNumber(const QString &name)
{
    // zezarRegisterNumber answers 0 (the pc) for a name it does not know: an unknown name must
    // not read the pc.
    if (name == QLatin1String("pc"))
        return registers::pc;
    const int number = zezarRegisterNumber(name.toLatin1().constData());
    // Everything that is not positive becomes -1, so number 0 can only come from the explicit test
    // for "pc" above.
    return number > 0 ? number : -1;
}

QString ZEZARDebuggerDwarfExpressionEvaluator::registerName(std::uint32_t number)
{
    // The pair mark is bit 31, so the number is tested as a signed value. A half without a name
    // becomes empty text, but the plus sign stays.
    if (registers::isPair(std::int32_t(number))) {
        const char *high = zezarRegisterName(registers::pairHigh(std::int32_t(number)));
        const char *low = zezarRegisterName(registers::pairLow(std::int32_t(number)));
        return QString::fromLatin1(high ? high : "") + QLatin1Char('+') + QString::fromLatin1(low ? low : "");
    }
    const char *name = zezarRegisterName(int(number));
    return name ? QString::fromLatin1(name) : QString();
}

ExpressionValue ZEZARDebuggerDwarfExpressionEvaluator::call(MarkerType *, const QList<ExpressionValue> &)
{
    return ExpressionValue();
}

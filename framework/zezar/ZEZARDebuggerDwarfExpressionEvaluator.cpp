#include "zezar/ZEZARDebuggerDwarfExpressionEvaluator.h"

#include "zezar/ZEZARDisassembler.h"

ZEZARDebuggerDwarfExpressionEvaluator::ZEZARDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger *debugger)
    : ElfDwarfDebuggerDwarfExpressionEvaluator(debugger, false, 4)
{
}

ZEZARDebuggerDwarfExpressionEvaluator::~ZEZARDebuggerDwarfExpressionEvaluator() = default;

int ZEZARDebuggerDwarfExpressionEvaluator::registerNumber(const QString &name)
{
    if (name == QLatin1String("pc"))
        return 0;
    const int number = zezarRegisterNumber(name.toLatin1().constData());
    return number > 0 ? number : -1;
}

QString ZEZARDebuggerDwarfExpressionEvaluator::registerName(std::uint32_t number)
{
    if (number & 0x80000000u) {
        const char *high = zezarRegisterName(int((number >> 8) & 0xFF));
        const char *low = zezarRegisterName(int(number & 0xFF));
        return QString::fromLatin1(high ? high : "") + QLatin1Char('+') + QString::fromLatin1(low ? low : "");
    }
    const char *name = zezarRegisterName(int(number));
    return name ? QString::fromLatin1(name) : QString();
}

ExpressionValue ZEZARDebuggerDwarfExpressionEvaluator::call(MarkerType *, const QList<ExpressionValue> &)
{
    return ExpressionValue();
}

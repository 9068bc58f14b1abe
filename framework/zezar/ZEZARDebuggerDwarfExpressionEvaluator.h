#pragma once

#include "debug/ElfDwarfDebuggerDwarfExpressionEvaluator.h"

// The RISC-V debugger's evaluator: RISC-V register names and numbers (0 the pc, 1 to 31 the
// integer registers, 32 to 63 the floating-point ones), and no function calls.
class ZEZARDebuggerDwarfExpressionEvaluator : public ElfDwarfDebuggerDwarfExpressionEvaluator
{
public:
    explicit ZEZARDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger *debugger);
    ~ZEZARDebuggerDwarfExpressionEvaluator() override;

    // Negative for a name that is not a register ("zero" included).
    int registerNumber(const QString &name) override;
    // A pair (bit 31 set) is named high register, "+", low register.
    QString registerName(std::uint32_t number) override;
    ExpressionValue call(MarkerType *function, const QList<ExpressionValue> &arguments) override;
};

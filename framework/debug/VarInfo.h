#pragma once

#include "debug/DebugMarkerType.h"

class DwarfDebuggingInformationEntry;
class DwarfExpressionEvaluator;

// One object of the debugged program as the evaluator hands it out: where it lives (memory of
// a kind, a register, or a value the debugger holds), its size and bit field, and its DWARF
// type. For a function the type is the subprogram entry; for a member of the current object
// named without an expression, the member entry; none for a bare address.
class VarInfo : public DebugMarkerType
{
public:
    VarInfo(DwarfExpressionEvaluator *evaluator, int kind, std::uint64_t location,
            const DwarfDebuggingInformationEntry *type, int offset, int size, int bitOffset, int bitSize,
            bool littleEndian, int pointerSize);
    // A register object: kind 4, no offset, no bit field, no type.
    VarInfo(DwarfExpressionEvaluator *evaluator, std::uint32_t registerNumber, int size, bool littleEndian,
            int pointerSize);
    VarInfo(const VarInfo &other);
    VarInfo &operator=(const VarInfo &other) = default;
    ~VarInfo() override;

    // The object's current value, read through a memory block.
    ExpressionValue value() override;
    // A register name for a register object, else an unsigned decimal address.
    void setLocationText(const QString &text) override;
    QString registerName() const override;

    const DwarfDebuggingInformationEntry *type() const { return m_type; }
    void setType(const DwarfDebuggingInformationEntry *type) { m_type = type; }
    DwarfExpressionEvaluator *evaluator() const { return m_evaluator; }
    bool isBitField() const { return m_bitOffset != 0 || m_bitSize != 0; }

private:
    const DwarfDebuggingInformationEntry *m_type = nullptr;
    DwarfExpressionEvaluator *m_evaluator = nullptr;
};

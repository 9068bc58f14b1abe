#pragma once

#include <cstdint>

class DwarfDebuggingInformationEntry;

// One entry of the location machine's stack.
struct LocationStackEntry
{
    enum Kind { Plain = 0, Value = 1, Piece = 2, Register = 3, BitPiece = 4 };

    std::uint64_t value = 0;
    int kind = Plain;
    const DwarfDebuggingInformationEntry *type = nullptr;
};

// The stack machine of DWARF location expressions: it turns an expression into a memory
// address, a register, the object's value itself, or a composition of pieces. Everything it
// needs of the stopped target comes through the operations below. It never throws: an
// operation it does not know, a division it cannot do, a branch out of the expression or too
// many operations end the evaluation with what the stack holds.
//
// Results: a memory address; a register number with isRegister; a value with isValue;
// register pieces one register number per byte (first piece lowest) with bit 31 set and the
// high word all ones; memory pieces with the first address low and the second high.
class DwarfLocationExpressionEvaluator
{
public:
    // Bounds on hostile expressions: operations of one evaluation, and frame bases and entry
    // values evaluated inside one another.
    static constexpr int maxOperations = 10000;
    static constexpr int maxNesting = 8;

    explicit DwarfLocationExpressionEvaluator(bool bigEndian);
    virtual ~DwarfLocationExpressionEvaluator();

    virtual std::uint32_t readWord(std::uint32_t address) = 0;
    virtual std::uint32_t frameQuery() = 0;
    virtual std::uint32_t currentPC() = 0;
    virtual std::uint32_t readRegister(std::uint32_t number) = 0;
    virtual std::uint64_t readRegisterWide(std::uint32_t number, const DwarfDebuggingInformationEntry *type) = 0;
    virtual std::uint64_t entryValue(std::uint32_t number);
    virtual std::uint64_t readSized(std::uint32_t address, int size) = 0;
    virtual std::uint64_t tlsBase() = 0;
    virtual std::uint32_t frameCFA() = 0;
    virtual std::uint32_t relocateAddress(std::uint32_t address);

    // The context entry owns the expression: its unit resolves type offsets and DW_OP_fbreg
    // takes its frame base. With pushInitialZero the object's address is taken as 0, so a
    // member location gives the member's offset.
    std::uint64_t evaluate(const DwarfDebuggingInformationEntry *context, const std::uint8_t *start,
                           std::uint32_t length, bool pushInitialZero, bool &isRegister, bool &isValue);

    bool isBigEndian() const { return m_bigEndian; }
    void setBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }

private:
    class Stack;

    std::uint64_t run(const DwarfDebuggingInformationEntry *context, const std::uint8_t *start, std::uint32_t length,
                      bool pushInitialZero, bool &isRegister, bool &isValue, int depth);
    // The frame base of the context; false when there is none to be found.
    bool frameBase(const DwarfDebuggingInformationEntry *context, int depth, std::uint64_t &base);

    bool m_bigEndian = false;
};

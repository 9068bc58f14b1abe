#pragma once

#include "zezar/ZEZARDecode.h"

#include <cstddef>
#include <cstdint>

// The ABI name of register 0-31 (integer) or 32-63 (floating point); null for any other number.
const char *zezarRegisterName(int number);
// 0 for "pc", 1-31 for "ra" to "t6", 32-63 for "ft0" to "ft11"; 0 for anything else.
int zezarRegisterNumber(const char *name);
// The CSR's name, or its number as "0x%03x" in one shared buffer that the next such call reuses.
const char *zezarCsrName(std::uint32_t number);

// Turns one instruction into one line of assembler text with ABI register names. Per
// instruction the caller sets the output and the address, clears the target, decodes, reads
// the text and takes the target.
class ZEZARDisassembler : public ZEZARDecode
{
public:
    ZEZARDisassembler() = default;

    // Where the next handler writes its NUL-terminated text; capacity counts the NUL.
    void setOutput(char *position, std::size_t capacity)
    {
        output = position;
        outputCapacity = capacity;
    }
    void setAddress(std::uint32_t instructionAddress) { address = instructionAddress; }
    void clearTarget() { hasTarget = false; }
    // Whether the instruction was a jal-class jump; its target is stored then.
    bool takeTarget(std::uint32_t &jumpTarget) const;

    ZEZAR_DECODE_HANDLERS(ZEZAR_OVERRIDE_HANDLER)

private:
    void print(const char *format, ...) __attribute__((format(printf, 2, 3)));
    std::uint32_t branchTarget(std::int32_t offset) const { return address + static_cast<std::uint32_t>(offset); }
    void recordTarget(std::int32_t offset);
    void branch(const char *mnemonic, std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset);
    void load(const char *mnemonic, std::uint32_t rd, std::int32_t offset, std::uint32_t rs1, bool floating);
    void registers3(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2);
    void immediate(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::int32_t value);
    void csrImmediate(const char *mnemonic, const char *shortMnemonic, std::uint32_t rd, std::uint32_t csr,
                      std::uint32_t imm);
    void atomic(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering);
    void fused(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t rs3,
               std::uint32_t single);
    void floating3(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single);

    char *output = nullptr;
    std::size_t outputCapacity = 0;
    std::uint32_t address = 0;
    bool hasTarget = false;
    std::uint32_t target = 0;
};

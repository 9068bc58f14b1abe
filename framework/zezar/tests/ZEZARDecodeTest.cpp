/*
 * Checks which handler the decoder calls for an instruction and with which operands. CallLog
 * overrides the handlers through the ZEZAR_DECODE_HANDLERS list and records a call as text. The
 * helpers decoded and decodedCompressed feed one encoding to a fresh log, require exactly one
 * handler call and return that text. The table test compares it with the expected string, so a
 * wrong handler, operand order or sign shows up as a plain text difference.
 */
#include "zezar/ZEZARDecode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Handlers without operands, such as cNop, expand to a call with an empty argument list and need
// this overload to give "cNop()".
std::string joined()
{
    return {};
}

// Peels off one operand per call and puts a comma before the remainder. Going through long long
// keeps signed and unsigned 32-bit values apart: an offset of -16 prints as -16, while an unsigned
// value prints as positive.
template <typename First, typename... Rest>
std::string joined(First first, Rest... rest)
{
    std::string text = std::to_string(static_cast<long long>(first));
    // Without this test the last operand would be followed by a comma, because the empty overload
    // returns an empty string.
    if constexpr (sizeof...(rest) > 0)
        text += "," + joined(rest...);
    return text;
}

// Writes each handler call as "name(operand,...)" and counts the calls.
class CallLog final : public ZEZARDecode
{
public:
// Both parameters and arguments arrive with their own parentheses, so "joined arguments" becomes a
// function call and "name parameters" a method signature.
#define LOG_HANDLER(name, parameters, arguments)                   \
    void name parameters override                                  \
    {                                                              \
        ++calls;                                                   \
        text = std::string(#name) + "(" + joined arguments + ")"; \
    }
    ZEZAR_DECODE_HANDLERS(LOG_HANDLER)
#undef LOG_HANDLER

    std::string text;
    // The text holds just the latest call, so this count is what reveals an encoding that reached
    // two handlers or none.
    int calls = 0;
};

// The log is new for each word, so the count starts at zero. Jump and branch operands are offsets,
// which is why the address 0x1000 does not appear in the expected strings.
std::string decoded(std::uint32_t word)
{
    CallLog log;
    log.decode(0x1000, word);
    EXPECT_EQ(log.calls, 1) << std::hex << word;
    return log.text;
}

std::string decodedCompressed(std::uint16_t halfword)
{
    CallLog log;
    log.decodeCompressed(0x1000, halfword);
    EXPECT_EQ(log.calls, 1) << std::hex << halfword;
    return log.text;
}

// One table serves both widths: compressed selects the decoder entry, and a 16-bit encoding sits
// in the low half of instruction.
struct Case
{
    std::uint32_t instruction;
    bool compressed;
    const char *call;
};

// Registers are written as numbers and immediates in decimal after sign extension. For example
// 0xFEB508E3 has rs1 10, rs2 11 and offset bits that assemble to -16, giving "beq(10,11,-16)".
TEST(ZEZARDecode, DispatchTable)
{
    // unknownInstruction carries the low opcode bits: seven for a wide word, so 0x12000073 gives
    // 115 (0x73), and two for a compressed one, so 0x8002 gives 2. In fsgnj, fminMax, fclass,
    // fcompare and fsqrt the operand after the registers is 1 for single and 0 for double
    // precision. In scW and amoswapW the last operand holds the ordering bits, with acquire worth
    // 2.
    const Case cases[] = {
        {0x00000013, false, "addi(0,0,0)"},
        {0x00000000, false, "unknownInstruction(0)"},
        {0x0000, true, "unknownInstruction(0)"},
        {0x0001, true, "cNop()"},
        {0x0005, true, "cAddi(0,1)"},
        {0x4001, true, "cLi(0,0)"},
        {0x6501, true, "cLui(10,0)"},
        {0x6101, true, "unknownInstruction(1)"},
        {0x1502, true, "cSlli(10,32)"},
        {0x9101, true, "cSrli(10,0)"},
        {0x9C41, true, "cOr(8,8)"},
        {0x9C01, true, "unknownInstruction(1)"},
        {0x0000F067, false, "jalr(0,1,0)"},    // jalr with funct3 7
        {0x0000700F, false, "fenceI()"},       // fence with funct3 7
        {0x0000000F, false, "fence()"},
        {0x12000073, false, "unknownInstruction(115)"}, // sfence.vma
        {0x000000F3, false, "unknownInstruction(115)"}, // ecall with rd 1
        {0x00000073, false, "ecall()"},
        {0x00100073, false, "ebreak()"},
        {0x00200073, false, "uret()"},
        {0x10200073, false, "sret()"},
        {0x30200073, false, "mret()"},
        {0x10500073, false, "wfi()"},
        {0x04C5F543, false, "fmadd(10,7,11,12,0,0)"}, // fmt 2 arrives as double
        {0xC0558553, false, "fcvtWS(10,0,11,0)"},      // rs2 5 is not unsigned
        {0xC0158553, false, "fcvtWS(10,0,11,1)"},
        {0x40B51533, false, "unknownInstruction(51)"}, // OP funct7 0x20 funct3 1
        {0x00B5352F, false, "unknownInstruction(47)"}, // AMO with funct3 3
        {0xE8B5252F, false, "unknownInstruction(47)"}, // funct5 29
        {0xFEB508E3, false, "beq(10,11,-16)"},
        {0xFFFFF06F, false, "jal(0,-2)"},
        {0x8001A023, false, "sw(0,-2048,3)"},
        {0x3FA5, true, "cJal(-136)"},
        {0x12345537, false, "lui(10,305418240)"},
        {0xFFFFF517, false, "auipc(10,-4096)"},
        {0x4015D513, false, "srai(10,11,1)"},
        {0x0015D513, false, "srli(10,11,1)"},
        {0x2015D513, false, "unknownInstruction(19)"},
        {0x00B50533, false, "add(10,10,11)"},
        {0x02B54533, false, "div(10,10,11)"},
        {0x02B57533, false, "remu(10,10,11)"},
        {0x30551573, false, "csrrw(10,773,10)"},
        {0x3052E573, false, "csrrsi(10,773,5)"},
        {0x30504573, false, "unknownInstruction(115)"}, // SYSTEM funct3 4
        {0x100525AF, false, "lrW(11,10,0,0)"},
        {0x1CC5A52F, false, "scW(10,11,12,2)"},
        {0x0CC5A52F, false, "amoswapW(10,11,12,2)"},
        {0xE0C5A52F, false, "amomaxuW(10,11,12,0)"},
        {0x0085A507, false, "flw(10,8,11)"},
        {0x00A5B427, false, "fsd(10,8,11)"},
        {0x22B50553, false, "fsgnj(10,10,11,0,0)"},
        {0x20B53553, false, "fsgnj(10,10,11,1,3)"},
        {0x28B51553, false, "fminMax(10,10,11,1,0)"},
        {0x28B50553, false, "fminMax(10,10,11,1,1)"},
        {0x40150553, false, "fcvtSD(10,0,10)"},
        {0x40050553, false, "unknownInstruction(83)"}, // fcvt.s.d needs rs2 1
        {0x42050553, false, "fcvtDS(10,0,10)"},
        {0xE0050553, false, "fmvXW(10,10)"},
        {0xE0051553, false, "fclass(10,10,1)"},
        {0xE2051553, false, "fclass(10,10,0)"},
        {0xE2050553, false, "unknownInstruction(83)"}, // fmv.x.d is RV64
        {0xF0050553, false, "fmvWX(10,10)"},
        {0xA2B52553, false, "fcompare(10,10,11,0,2)"},
        {0xD0050553, false, "fcvtSW(10,0,10,0)"},
        {0xD2150553, false, "fcvtDW(10,0,10,1)"},
        {0x5A050553, false, "fsqrt(10,0,10,0)"},
        {0x0000006F, false, "jal(0,0)"},
        {0x00A5, true, "cAddi(1,9)"},
        {0x0808, true, "cAddi4spn(10,16)"},
        {0x2188, true, "cFld(10,0,11)"},
        {0x6188, true, "cFlw(10,0,11)"},
        {0x4188, true, "cLw(10,0,11)"},
        {0xE188, true, "cFsw(11,0,10)"},
        {0xC188, true, "cSw(11,0,10)"},
        {0xA188, true, "cFsd(11,0,10)"},
        {0x8000, true, "unknownInstruction(0)"},
        {0x8505, true, "cSrai(10,1)"},
        {0x897D, true, "cAndi(10,31)"},
        {0x8D09, true, "cSub(10,10)"},
        {0x8D29, true, "cXor(10,10)"},
        {0x8D69, true, "cAnd(10,10)"},
        {0xC111, true, "cBeqz(10,4)"},
        {0xE111, true, "cBnez(10,4)"},
        {0xA001, true, "cJ(0)"},
        {0x4502, true, "cLwsp(10,0)"},
        {0x2502, true, "cFldsp(10,0)"},
        {0x6502, true, "cFlwsp(10,0)"},
        {0x8082, true, "cJr(1)"},
        {0x8002, true, "unknownInstruction(2)"}, // c.jr x0
        {0x852E, true, "cMv(10,11)"},
        {0x9002, true, "cEbreak()"},
        {0x9502, true, "cJalr(10)"},
        {0x952E, true, "cAdd(10,11)"},
        {0xC02A, true, "cSwsp(10,0)"},
        {0xA02A, true, "cFsdsp(10,0)"},
        {0xE02A, true, "cFswsp(10,0)"},
        {0x0003, true, "unknownInstruction(3)"},
        {0x7179, true, "cAddi16sp(-48)"},
        {0x7101, true, "cAddi16sp(-512)"},
    };
    for (const Case &c : cases) {
        // Adds the encoding in hex to a failure, since the expected text alone does not identify
        // the row.
        SCOPED_TRACE(testing::Message() << std::hex << c.instruction);
        if (c.compressed)
            EXPECT_EQ(decodedCompressed(static_cast<std::uint16_t>(c.instruction)), c.call);
        else
            EXPECT_EQ(decoded(c.instruction), c.call);
    }
}

} // namespace

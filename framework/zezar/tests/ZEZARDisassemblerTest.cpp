/*
 * Checks the RISC-V disassembler's text output and jump targets against tables of hand-encoded
 * instructions, and its register and CSR name lookups against known values. Each table row goes
 * through one helper, which prepares a fresh output buffer, sets the address, picks the 16-bit or
 * 32-bit decoder and collects both results. A single disassembler serves a whole table, so the
 * output, address and target must be set or cleared before each decode. The lookups are free
 * functions that the last two tests call directly.
 */
#include "zezar/ZEZARDisassembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// What one decode produced: the text after the hex column, and a target only when the disassembler
// reported one.
struct Line
{
    std::string text;
    std::optional<std::uint32_t> target;
};

// The listing's protocol: a 1024-byte line whose first 16 characters are the hex column.
Line disassemble(ZEZARDisassembler &disassembler, std::uint32_t address, std::uint32_t instruction)
{
    // The buffer lives only for this call, so the output has to be set again before every decode.
    char line[1024];
    std::memset(line, ' ', 16);
    // Terminating at index 16 makes the text an empty string until a decoder writes to it. The
    // decoder is then given the 1008 bytes that follow the hex column.
    line[16] = 0;
    disassembler.setOutput(line + 16, sizeof line - 16);
    disassembler.setAddress(address);
    // Without this, a target left by an earlier jump could be taken for one reported by this
    // instruction.
    disassembler.clearTarget();
    // In the RISC-V encoding, low bits of 11 mark a 32-bit instruction and other values a
    // compressed one. For example, 0x0040006F ends in binary 1111 and goes to decode, while 0x8082
    // ends in 10 and goes to decodeCompressed as 16 bits.
    if ((instruction & 3) == 3)
        disassembler.decode(address, instruction);
    else
        disassembler.decodeCompressed(address, static_cast<std::uint16_t>(instruction));
    // The text is copied into a std::string here, because the character buffer is gone once the
    // function returns.
    Line result{line + 16, std::nullopt};
    std::uint32_t target = 0;
    if (disassembler.takeTarget(target))
        result.target = target;
    return result;
}

// One expected result. The address matters for pc-relative instructions, whose text holds the
// absolute destination; std::nullopt means that no target may be reported.
struct Row
{
    std::uint32_t instruction;
    std::uint32_t address;
    const char *text;
    std::optional<std::uint32_t> target;
};

TEST(ZEZARDisassembler, ListingTable)
{
    // A printed address does not imply a target: at 0x2000 the branch 0x00050863 prints 0x00002010
    // and the compressed jump 0xA001 prints 0x00002000, yet both expect none. Short forms also
    // have an order of preference. 0x00000513, an addi of zero to zero, must print as mv and not
    // as li, and 0x00004863, with both registers zero, as bltz and not as bgtz. An undefined
    // function field, as in 0xA075B553, leaves question marks in the mnemonic but still prints the
    // operands.
    const Row rows[] = {
        {0x0040006F, 0x1000, "j 0x00001004", 0x1004},
        {0x00C002EF, 0x1000, "jal t0, 0x0000100C", 0x100C},
        {0x00008067, 0x3000, "ret", std::nullopt},
        {0x00050067, 0x3000, "jr a0", std::nullopt},
        {0x000500E7, 0x3000, "jalr a0", std::nullopt},
        {0x004500E7, 0x3000, "jalr ra, a0, 4", std::nullopt},
        {0x00000067, 0x3000, "jalr zero, zero, 0", std::nullopt},
        {0x00000013, 0x3000, "nop", std::nullopt},
        {0x00050013, 0x3000, "mv zero, a0", std::nullopt},
        {0x00000513, 0x3000, "mv a0, zero", std::nullopt},
        {0x00500013, 0x3000, "li zero, 5", std::nullopt},
        {0x00050863, 0x2000, "beqz a0, 0x00002010", std::nullopt},
        {0x00B00863, 0x2000, "beq zero, a1, 0x00002010", std::nullopt},
        {0x00B04863, 0x2000, "bgtz a1, 0x00002010", std::nullopt},
        {0x00004863, 0x2000, "bltz zero, 0x00002010", std::nullopt},
        {0x00006863, 0x2000, "bltu zero, zero, 0x00002010", std::nullopt},
        {0x00102073, 0x3000, "frflags zero", std::nullopt},
        {0x00259073, 0x3000, "fsrm a1", std::nullopt},
        {0x7C059073, 0x3000, "csrw 0x7c0, a1", std::nullopt},
        {0xC0002573, 0x3000, "csrr a0, cycle", std::nullopt},
        {0x0CC5A52F, 0x3000, "amoswap.w.aq a0, a2, (a1)", std::nullopt},
        {0x16C5A52F, 0x3000, "lr.w.aq.rl a0, (a1)", std::nullopt},
        {0xA075B553, 0x3000, "f??.s a0, fa1, ft7", std::nullopt},
        {0x2075B553, 0x3000, "fsgn??.s fa0, fa1, ft7", std::nullopt},
        {0xC0058553, 0x3000, "fcvt.w.s a0, fa1", std::nullopt},
        {0xD2158553, 0x3000, "fcvt.d.wu fa0, a1", std::nullopt},
        {0x65A8, 0x3000, "flw fa0, 72(a1)", std::nullopt},
        {0x9782, 0x3000, "jalr x1, a5, 0", std::nullopt},
        {0x8082, 0x3000, "ret", std::nullopt},
        {0x1141, 0x3000, "addi sp, sp, -16", std::nullopt},
        {0xA001, 0x2000, "j 0x00002000", std::nullopt},
        {0x2021, 0x2000, "jal 0x00002008", 0x2008},
        {0x12000073, 0x3000, "??????", std::nullopt},
        {0x0000, 0x3000, "??????", std::nullopt},
    };
    // Adding or dropping a row stops the build until this count is changed too.
    static_assert(sizeof rows / sizeof rows[0] == 34);
    // One disassembler for all rows, as the debugger keeps one: nothing may leak between lines.
    ZEZARDisassembler disassembler;
    for (const Row &row : rows) {
        // Adds the instruction in hex to a failure message, since the comparisons below are the
        // same for all rows. They are EXPECTs, so one bad row does not hide the later ones.
        SCOPED_TRACE(testing::Message() << std::hex << row.instruction);
        const Line line = disassemble(disassembler, row.address, row.instruction);
        EXPECT_EQ(line.text, row.text);
        EXPECT_EQ(line.target, row.target);
    }
}

TEST(ZEZARDisassembler, PseudoInstructionChoices)
{
    // Rows that differ in one field show what selects a short form. 0x00100093 adds to zero and
    // prints li, while 0x00108093 adds to ra and stays addi. A CSR write that keeps the old value
    // names both registers, as in fsflags a0, a1, and one that discards it names only the source,
    // as in fscsr a1. Offsets are signed: the branch 0xFEB57CE3 at 0x2000 encodes -8 and prints
    // 0x00001FF8.
    const Row rows[] = {
        {0x00100093, 0x0, "li ra, 1", std::nullopt},
        {0x00108093, 0x0, "addi ra, ra, 1", std::nullopt},
        {0x00058513, 0x0, "mv a0, a1", std::nullopt},
        {0x00000097, 0x0, "auipc ra, 0x00000000", std::nullopt},
        {0xFFFFF0B7, 0x0, "lui ra, 0xFFFFF000", std::nullopt},
        {0x000080E7, 0x0, "jalr ra", std::nullopt},
        {0x00008167, 0x0, "jalr sp, ra, 0", std::nullopt},
        {0x00051863, 0x2000, "bnez a0, 0x00002010", std::nullopt},
        {0x00B51863, 0x2000, "bne a0, a1, 0x00002010", std::nullopt},
        {0x00B54863, 0x2000, "blt a0, a1, 0x00002010", std::nullopt},
        {0x00055863, 0x2000, "bgez a0, 0x00002010", std::nullopt},
        {0x00B05863, 0x2000, "blez a1, 0x00002010", std::nullopt},
        {0x00B55863, 0x2000, "bge a0, a1, 0x00002010", std::nullopt},
        {0xFEB57CE3, 0x2000, "bgeu a0, a1, 0x00001FF8", std::nullopt},
        {0x001000EF, 0x1000, "jal 0x00001800", 0x1800},
        {0x00159573, 0x0, "fsflags a0, a1", std::nullopt},
        {0x00359073, 0x0, "fscsr a1", std::nullopt},
        {0x00302573, 0x0, "frcsr a0", std::nullopt},
        {0x34151573, 0x0, "csrrw a0, mepc, a0", std::nullopt},
        {0x3415A573, 0x0, "csrrs a0, mepc, a1", std::nullopt},
        {0x3415A073, 0x0, "csrs mepc, a1", std::nullopt},
        {0x34102073, 0x0, "csrr zero, mepc", std::nullopt},
        {0x3415B573, 0x0, "csrrc a0, mepc, a1", std::nullopt},
        {0x3415B073, 0x0, "csrc mepc, a1", std::nullopt},
        {0x34105573, 0x0, "csrrwi a0, mepc, 0", std::nullopt},
        {0x3402D073, 0x0, "csrwi mscratch, 5", std::nullopt},
        {0x3402E073, 0x0, "csrsi mscratch, 5", std::nullopt},
        {0x3402F073, 0x0, "csrci mscratch, 5", std::nullopt},
        {0xF1402573, 0x0, "csrr a0, mhartid", std::nullopt},
        {0xB8302573, 0x0, "csrr a0, mhpmcounter3h", std::nullopt},
        {0x78402573, 0x0, "csrr a0, mscycle_deltah", std::nullopt},
        {0x0EC5A52F, 0x0, "amoswap.w.aq.rl a0, a2, (a1)", std::nullopt},
        {0x00C5A52F, 0x0, "amoadd.w a0, a2, (a1)", std::nullopt},
        {0x1AC5A52F, 0x0, "sc.w.rl a0, a2, (a1)", std::nullopt},
        {0x62B57543, 0x0, "fmadd.d fa0, fa0, fa1, fa2", std::nullopt},
        {0x22B50553, 0x0, "fsgnj.d fa0, fa0, fa1", std::nullopt},
        {0x20B51553, 0x0, "fsgnjn.s fa0, fa0, fa1", std::nullopt},
        {0x28B50553, 0x0, "fmin.s fa0, fa0, fa1", std::nullopt},
        {0xA2B51553, 0x0, "flt.d a0, fa0, fa1", std::nullopt},
        {0xC2151553, 0x0, "fcvt.wu.d a0, fa0", std::nullopt},
        {0x0808, 0x0, "addi a0, sp, 16", std::nullopt},
        {0x7179, 0x0, "addi sp, sp, -48", std::nullopt},
        {0x757D, 0x0, "lui a0, 0xFFFFF000", std::nullopt},
        {0x8502, 0x0, "jr x0, a0, 0", std::nullopt},
        {0x952E, 0x0, "add a0, a0, a1", std::nullopt},
        {0xC111, 0x2000, "beqz a0, 0x00002004", std::nullopt},
        {0x2502, 0x0, "fld fa0, 0(sp)", std::nullopt},
        {0xE02A, 0x0, "fsw fa0, 0(sp)", std::nullopt},
        {0x0000007F, 0x0, "??????", std::nullopt},
    };
    ZEZARDisassembler disassembler;
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.instruction);
        const Line line = disassemble(disassembler, row.address, row.instruction);
        EXPECT_EQ(line.text, row.text);
        EXPECT_EQ(line.target, row.target);
    }
}

TEST(ZEZARDisassembler, RegisterNamesAndNumbers)
{
    // Integer registers take numbers 0 to 31 and floating-point registers 32 to 63. Numbers on
    // either side of that range give a null pointer.
    EXPECT_STREQ(zezarRegisterName(0), "zero");
    EXPECT_STREQ(zezarRegisterName(31), "t6");
    EXPECT_STREQ(zezarRegisterName(32), "ft0");
    EXPECT_STREQ(zezarRegisterName(63), "ft11");
    EXPECT_EQ(zezarRegisterName(-1), nullptr);
    EXPECT_EQ(zezarRegisterName(64), nullptr);
    // Starts at 1 because 0 is also the answer for an unknown name, so a round trip of register 0
    // would prove nothing.
    for (int n = 1; n < 64; ++n)
        EXPECT_EQ(zezarRegisterNumber(zezarRegisterName(n)), n) << n;
    // Names outside the table give 0, the same value as "zero", so a caller cannot tell the two
    // apart. Matching is case-sensitive and knows ABI names only, which is why "A0" and "x5" fail;
    // a null pointer is accepted.
    EXPECT_EQ(zezarRegisterNumber("pc"), 0);
    EXPECT_EQ(zezarRegisterNumber("zero"), 0);
    EXPECT_EQ(zezarRegisterNumber("A0"), 0);
    EXPECT_EQ(zezarRegisterNumber("x5"), 0);
    EXPECT_EQ(zezarRegisterNumber(nullptr), 0);
}

TEST(ZEZARDisassembler, CsrNames)
{
    struct Name
    {
        std::uint32_t number;
        const char *name;
    };
    // Samples the ends of numbered ranges and the gaps beside them. The index is the offset from
    // the range's base: 0xB1F is 0xB00 + 31, hence mhpmcounter31. A number without a name yields
    // itself as lower-case hex with three digits, such as 0xf10.
    const Name names[] = {
        {0x000, "ustatus"},       {0x003, "fcsr"},         {0x101, "0x101"},        {0x106, "scounteren"},
        {0x180, "satp"},          {0x201, "0x201"},        {0x243, "hbadaddr"},     {0x306, "mcounteren"},
        {0x322, "mhcounteren"},   {0x323, "mhpmevent3"},   {0x33F, "mhpmevent31"},  {0x344, "mip"},
        {0x385, "mdbound"},       {0x3A3, "pmpcfg3"},      {0x3BF, "pmpaddr15"},    {0x700, "mucycle_delta"},
        {0x703, "0x703"},         {0x70A, "mhinstret_delta"}, {0x788, "mhcycle_deltah"}, {0x7A3, "tdata3"},
        {0x7B2, "dscratch"},      {0xB01, "mtime"},        {0xB1F, "mhpmcounter31"}, {0xB9F, "mhpmcounter31h"},
        {0xC03, "hpmcounter3"},   {0xC9F, "hpmcounter31h"}, {0xD82, "sinstreth"},   {0xE81, "htimeh"},
        {0xF10, "0xf10"},         {0xF14, "mhartid"},      {0xFFF, "0xfff"},
    };
    for (const Name &n : names)
        EXPECT_STREQ(zezarCsrName(n.number), n.name) << std::hex << n.number;
    int named = 0;
    // CSR numbers have 12 bits, so this covers them all. A leading '0' can only come from the hex
    // fallback, and the total catches a name gained or lost outside the samples above.
    for (std::uint32_t number = 0; number < 4096; ++number) {
        if (zezarCsrName(number)[0] != '0')
            ++named;
    }
    EXPECT_EQ(named, 272);
}

} // namespace

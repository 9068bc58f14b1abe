/*
 * Splits RISC-V instruction words into their fields and passes them to one handler method per
 * instruction. decode takes 32-bit words and hands the system, atomic and floating-point opcodes
 * to decoders of their own; decodeCompressed takes 16-bit ones, so the caller must already know
 * the length. Immediates reach the handlers fully assembled and, where signed, extended to 32
 * bits. A word that matches nothing goes to unknownInstruction with its opcode or, if compressed,
 * its quadrant. No state is kept, and the address argument plays no part.
 */
#include "zezar/ZEZARDecode.h"

namespace {

constexpr std::uint32_t bits(std::uint32_t word, int high, int low)
{
    // Both bounds are inclusive: bits(w, 11, 7) shifts by 7 and keeps five bits. A field must be
    // narrower than 32 bits, as the shift that builds the mask would otherwise be undefined.
    return (word >> low) & ((1u << (high - low + 1)) - 1u);
}

// Sign-extends the low (topBit + 1) bits of value.
constexpr std::int32_t signExtend(std::uint32_t value, int topBit)
{
    const std::uint32_t mask = 1u << topBit;
    // Flipping the sign bit and subtracting its weight spreads it upwards. For six bits, 0x3F
    // becomes 0x1F - 0x20 = -1, while 5 becomes 0x25 - 0x20 = 5. Bits above topBit must be zero on
    // entry.
    return static_cast<std::int32_t>((value ^ mask) - mask);
}

constexpr std::int32_t immediateI(std::uint32_t w)
{
    // The signed shift brings the top twelve bits down and extends them at once: 0xFFF00093 gives
    // -1.
    return static_cast<std::int32_t>(w) >> 20;
}

constexpr std::int32_t immediateS(std::uint32_t w)
{
    // The offset is split in two so that both source registers keep their usual places in the
    // word.
    return signExtend((bits(w, 31, 25) << 5) | bits(w, 11, 7), 11);
}

constexpr std::int32_t immediateB(std::uint32_t w)
{
    // Branch targets are even, so bit 0 is not stored and bit 7 of the word carries offset bit 11
    // instead. 0xFE000EE3 assembles to 0x1FFC, which is -4; the reach is -4096 to 4094.
    return signExtend((bits(w, 31, 31) << 12) | (bits(w, 7, 7) << 11) | (bits(w, 30, 25) << 5)
                          | (bits(w, 11, 8) << 1),
                      12);
}

constexpr std::int32_t immediateJ(std::uint32_t w)
{
    // Offset bits 19 to 12 sit in their own places and the rest is scattered. In 0x0080006F bits
    // 30 to 21 hold 4, which gives an offset of 8. The reach is about 1 MiB either way.
    return signExtend((bits(w, 31, 31) << 20) | (bits(w, 19, 12) << 12) | (bits(w, 20, 20) << 11)
                          | (bits(w, 30, 21) << 1),
                      20);
}

// Compressed immediates, assembled as the C extension scatters them.
constexpr std::int32_t compressedJumpOffset(std::uint32_t h)
{
    // Eleven stored bits and an implied zero reach from -2048 to 2046. With all of them set, as in
    // 0xBFFD, the sum is 0xFFE and the offset -2.
    return signExtend((bits(h, 12, 12) << 11) | (bits(h, 8, 8) << 10) | (bits(h, 10, 9) << 8)
                          | (bits(h, 6, 6) << 7) | (bits(h, 7, 7) << 6) | (bits(h, 2, 2) << 5)
                          | (bits(h, 11, 11) << 4) | (bits(h, 5, 3) << 1),
                      11);
}

constexpr std::int32_t compressedBranchOffset(std::uint32_t h)
{
    // The same scheme with eight stored bits, reaching from -256 to 254.
    return signExtend((bits(h, 12, 12) << 8) | (bits(h, 6, 5) << 6) | (bits(h, 2, 2) << 5)
                          | (bits(h, 11, 10) << 3) | (bits(h, 4, 3) << 1),
                      8);
}

constexpr std::int32_t compressedImmediate6(std::uint32_t h)
{
    return signExtend((bits(h, 12, 12) << 5) | bits(h, 6, 2), 5);
}

constexpr std::uint32_t shortRegister(std::uint32_t field)
{
    // A three-bit register field can only name x8 to x15.
    return field + 8;
}

} // namespace

void ZEZARDecode::decode(std::uint32_t, std::uint32_t w)
{
    const std::uint32_t opcode = w & 0x7F;
    // The fields are cut before the format is known, since RISC-V keeps them in fixed places. In a
    // format without one of them, those bits belong to an immediate and the value must not be
    // used.
    const std::uint32_t rd = bits(w, 11, 7);
    const std::uint32_t funct3 = bits(w, 14, 12);
    const std::uint32_t rs1 = bits(w, 19, 15);
    const std::uint32_t rs2 = bits(w, 24, 20);
    const std::uint32_t funct7 = bits(w, 31, 25);

    switch (opcode) {
    case 0x03:
        // The missing codes 3 and 6 are ld and lwu, which exist only on 64-bit machines.
        switch (funct3) {
        case 0: return lb(rd, immediateI(w), rs1);
        case 1: return lh(rd, immediateI(w), rs1);
        case 2: return lw(rd, immediateI(w), rs1);
        case 4: return lbu(rd, immediateI(w), rs1);
        case 5: return lhu(rd, immediateI(w), rs1);
        default: return unknownInstruction(opcode);
        }
    case 0x07:
        if (funct3 == 2)
            return flw(rd, immediateI(w), rs1);
        if (funct3 == 3)
            return fld(rd, immediateI(w), rs1);
        return unknownInstruction(opcode);
    case 0x0F:
        if (funct3 == 0)
            return fence();
        return fenceI();
    case 0x13:
        switch (funct3) {
        case 0: return addi(rd, rs1, immediateI(w));
        case 1:
            // The shift amount is the rs2 field, 0 to 31, and funct7 holds what would be the upper
            // immediate bits. It has to be checked, or a malformed shift would pass as a valid
            // one.
            if (funct7 == 0)
                return slli(rd, rs1, rs2);
            return unknownInstruction(opcode);
        case 2: return slti(rd, rs1, immediateI(w));
        case 3: return sltiu(rd, rs1, immediateI(w));
        case 4: return xori(rd, rs1, immediateI(w));
        case 5:
            if (funct7 == 0)
                return srli(rd, rs1, rs2);
            // Bit 30 alone separates the arithmetic shift from the logical one: 0x40315093 is srai
            // of x2 by 3 into x1.
            if (funct7 == 0x20)
                return srai(rd, rs1, rs2);
            return unknownInstruction(opcode);
        case 6: return ori(rd, rs1, immediateI(w));
        default: return andi(rd, rs1, immediateI(w));
        }
    // The immediate is passed in its final place with the low twelve bits zero, not as a 20-bit
    // number.
    case 0x17: return auipc(rd, static_cast<std::int32_t>(w & 0xFFFFF000u));
    case 0x23:
        switch (funct3) {
        // In a store, bits 11 to 7 are part of the offset and rs2 is the value to write, so rd is
        // meaningless here.
        case 0: return sb(rs2, immediateS(w), rs1);
        case 1: return sh(rs2, immediateS(w), rs1);
        case 2: return sw(rs2, immediateS(w), rs1);
        default: return unknownInstruction(opcode);
        }
    case 0x27:
        if (funct3 == 2)
            return fsw(rs2, immediateS(w), rs1);
        if (funct3 == 3)
            return fsd(rs2, immediateS(w), rs1);
        return unknownInstruction(opcode);
    case 0x2F: return decodeAtomic(w);
    case 0x33:
        // funct7 selects the group: 0 for the base operations, 0x20 for sub and sra, 1 for
        // multiply and divide. Eight funct3 codes fill the first and last group, so their default
        // is the eighth operation and not an error.
        if (funct7 == 0) {
            switch (funct3) {
            case 0: return add(rd, rs1, rs2);
            case 1: return sll(rd, rs1, rs2);
            case 2: return slt(rd, rs1, rs2);
            case 3: return sltu(rd, rs1, rs2);
            case 4: return xor_(rd, rs1, rs2);
            case 5: return srl(rd, rs1, rs2);
            case 6: return or_(rd, rs1, rs2);
            default: return and_(rd, rs1, rs2);
            }
        }
        if (funct7 == 0x20) {
            if (funct3 == 0)
                return sub(rd, rs1, rs2);
            if (funct3 == 5)
                return sra(rd, rs1, rs2);
            return unknownInstruction(opcode);
        }
        if (funct7 == 1) {
            switch (funct3) {
            case 0: return mul(rd, rs1, rs2);
            case 1: return mulh(rd, rs1, rs2);
            case 2: return mulhsu(rd, rs1, rs2);
            case 3: return mulhu(rd, rs1, rs2);
            case 4: return div(rd, rs1, rs2);
            case 5: return divu(rd, rs1, rs2);
            case 6: return rem(rd, rs1, rs2);
            default: return remu(rd, rs1, rs2);
            }
        }
        return unknownInstruction(opcode);
    // For example 0x123450B7 passes 0x12345000 for x1.
    case 0x37: return lui(rd, static_cast<std::int32_t>(w & 0xFFFFF000u));
    case 0x43:
    case 0x47:
    case 0x4B:
    case 0x4F: {
        const std::uint32_t rs3 = bits(w, 31, 27);
        // The third source takes the top five bits, which leaves two for the format: 0 is single
        // precision and other values are passed as not single. funct3 carries the rounding mode.
        const std::uint32_t single = bits(w, 26, 25) == 0 ? 1 : 0;
        if (opcode == 0x43)
            return fmadd(rd, funct3, rs1, rs2, rs3, single);
        if (opcode == 0x47)
            return fmsub(rd, funct3, rs1, rs2, rs3, single);
        // The negated pair comes in the opposite order to the plain one: 0x4B is fnmsub and 0x4F
        // is fnmadd.
        if (opcode == 0x4B)
            return fnmsub(rd, funct3, rs1, rs2, rs3, single);
        return fnmadd(rd, funct3, rs1, rs2, rs3, single);
    }
    case 0x53: return decodeFloat(w);
    case 0x63:
        switch (funct3) {
        case 0: return beq(rs1, rs2, immediateB(w));
        case 1: return bne(rs1, rs2, immediateB(w));
        case 4: return blt(rs1, rs2, immediateB(w));
        case 5: return bge(rs1, rs2, immediateB(w));
        case 6: return bltu(rs1, rs2, immediateB(w));
        case 7: return bgeu(rs1, rs2, immediateB(w));
        default: return unknownInstruction(opcode);
        }
    // This offset has the format of a load, so it counts single bytes, while those of jal and the
    // branches are even.
    case 0x67: return jalr(rd, rs1, immediateI(w));
    case 0x6F: return jal(rd, immediateJ(w));
    case 0x73: return decodeSystem(w);
    default: return unknownInstruction(opcode);
    }
}

void ZEZARDecode::decodeSystem(std::uint32_t w)
{
    // The fixed words come first, so an ecall-like word with any other field set is unknown.
    switch (w) {
    case 0x00000073: return ecall();
    case 0x00100073: return ebreak();
    case 0x00200073: return uret();
    case 0x10200073: return sret();
    case 0x30200073: return mret();
    case 0x10500073: return wfi();
    default: break;
    }
    const std::uint32_t rd = bits(w, 11, 7);
    const std::uint32_t rs1 = bits(w, 19, 15);
    // The register number is unsigned although it occupies the bits of a signed immediate: 0xC00
    // must stay 0xC00 and not turn negative.
    const std::uint32_t csr = bits(w, 31, 20);
    switch (bits(w, 14, 12)) {
    case 1: return csrrw(rd, csr, rs1);
    case 2: return csrrs(rd, csr, rs1);
    case 3: return csrrc(rd, csr, rs1);
    // In the three immediate forms the rs1 field is not a register but an unsigned constant from 0
    // to 31.
    case 5: return csrrwi(rd, csr, rs1);
    case 6: return csrrsi(rd, csr, rs1);
    case 7: return csrrci(rd, csr, rs1);
    default: return unknownInstruction(0x73);
    }
}

void ZEZARDecode::decodeAtomic(std::uint32_t w)
{
    // Only the word width is decoded; the doubleword forms belong to 64-bit machines.
    if (bits(w, 14, 12) != 2)
        return unknownInstruction(0x2F);
    const std::uint32_t rd = bits(w, 11, 7);
    const std::uint32_t rs1 = bits(w, 19, 15);
    const std::uint32_t rs2 = bits(w, 24, 20);
    // The acquire bit has the value 2 and the release bit 1, so 3 means both.
    const std::uint32_t ordering = bits(w, 26, 25);
    switch (bits(w, 31, 27)) {
    case 0: return amoaddW(rd, rs1, rs2, ordering);
    case 1: return amoswapW(rd, rs1, rs2, ordering);
    case 2: return lrW(rd, rs1, rs2, ordering);
    case 3: return scW(rd, rs1, rs2, ordering);
    case 4: return amoxorW(rd, rs1, rs2, ordering);
    case 8: return amoorW(rd, rs1, rs2, ordering);
    case 12: return amoandW(rd, rs1, rs2, ordering);
    case 16: return amominW(rd, rs1, rs2, ordering);
    case 20: return amomaxW(rd, rs1, rs2, ordering);
    case 24: return amominuW(rd, rs1, rs2, ordering);
    case 28: return amomaxuW(rd, rs1, rs2, ordering);
    default: return unknownInstruction(0x2F);
    }
}

void ZEZARDecode::decodeFloat(std::uint32_t w)
{
    const std::uint32_t rd = bits(w, 11, 7);
    const std::uint32_t rm = bits(w, 14, 12);
    const std::uint32_t rs1 = bits(w, 19, 15);
    const std::uint32_t rs2 = bits(w, 24, 20);
    const std::uint32_t funct7 = bits(w, 31, 25);
    // The lowest bit of funct7 is the format, which is why most labels below come in pairs: 0x00
    // is the single add and 0x01 the double add.
    const std::uint32_t single = (funct7 & 1) == 0 ? 1 : 0;
    // Meaningful only for conversions between integer and floating point, where the rs2 field
    // names the integer type. Elsewhere it is an ordinary register number that may happen to be 1.
    const std::uint32_t isUnsigned = rs2 == 1 ? 1 : 0;

    switch (funct7) {
    case 0x00:
    case 0x01: return fadd(rd, rm, rs1, rs2, single);
    case 0x04:
    case 0x05: return fsub(rd, rm, rs1, rs2, single);
    case 0x08:
    case 0x09: return fmul(rd, rm, rs1, rs2, single);
    case 0x0C:
    case 0x0D: return fdiv(rd, rm, rs1, rs2, single);
    case 0x2C:
    case 0x2D: return fsqrt(rd, rm, rs1, single);
    case 0x10:
    // Here rm is not a rounding mode but picks the variant: 0 copies the sign, 1 negates it, 2
    // combines both signs with exclusive or.
    case 0x11: return fsgnj(rd, rs1, rs2, single, rm & 3);
    case 0x14:
    case 0x15: return fminMax(rd, rs1, rs2, single, rm == 0 ? 1 : 0);
    // In a conversion between formats the rs2 field names the source: 1 for double here, 0 for
    // single below. Other sources leave the switch and end as unknown.
    case 0x20:
        if (rs2 == 1)
            return fcvtSD(rd, rm, rs1);
        break;
    case 0x21:
        if (rs2 == 0)
            return fcvtDS(rd, rm, rs1);
        break;
    case 0x50:
    // rm picks the comparison: 0 is less or equal, 1 is less, 2 is equal.
    case 0x51: return fcompare(rd, rs1, rs2, single, rm & 3);
    case 0x60: return fcvtWS(rd, rm, rs1, isUnsigned);
    case 0x61: return fcvtWD(rd, rm, rs1, isUnsigned);
    case 0x68: return fcvtSW(rd, rm, rs1, isUnsigned);
    case 0x69: return fcvtDW(rd, rm, rs1, isUnsigned);
    case 0x70:
        // The raw move and the classification share funct7, and only rm tells them apart.
        if (rs2 == 0 && rm == 0)
            return fmvXW(rd, rs1);
        if (rs2 == 0 && rm == 1)
            return fclass(rd, rs1, 1);
        break;
    // Double precision has no raw move to an integer register here, since 64 bits do not fit one.
    case 0x71:
        if (rs2 == 0 && rm == 1)
            return fclass(rd, rs1, 0);
        break;
    case 0x78:
        if (rs2 == 0 && rm == 0)
            return fmvWX(rd, rs1);
        break;
    default: break;
    }
    // Reached by each break above, so a known funct7 with unsuitable fields is reported like an
    // unknown one.
    unknownInstruction(0x53);
}

void ZEZARDecode::decodeCompressed(std::uint32_t, std::uint16_t halfword)
{
    const std::uint32_t h = halfword;
    const std::uint32_t quadrant = h & 3;
    const std::uint32_t funct3 = bits(h, 15, 13);
    const std::uint32_t rd = bits(h, 11, 7);
    const std::uint32_t rs2 = bits(h, 6, 2);
    // Registers are cut in both the five-bit and the three-bit form because the formats differ;
    // the cases below use the pair that fits theirs.
    const std::uint32_t shortHigh = shortRegister(bits(h, 9, 7));
    const std::uint32_t shortLow = shortRegister(bits(h, 4, 2));

    if (quadrant == 0) {
        // Word and double loads and stores scale their offsets differently.
        const auto wordOffset = static_cast<std::int32_t>((bits(h, 12, 10) << 3) | (bits(h, 6, 6) << 2)
                                                          | (bits(h, 5, 5) << 6));
        // These offsets are unsigned. A word offset reaches 124 in steps of 4 and a double offset
        // 248 in steps of 8. Bit 6 of the halfword is worth 4 in the first and 128 in the second.
        const auto doubleOffset = static_cast<std::int32_t>((bits(h, 12, 10) << 3) | (bits(h, 6, 5) << 6));
        switch (funct3) {
        case 0: {
            const auto imm = static_cast<std::int32_t>((bits(h, 12, 11) << 4) | (bits(h, 10, 7) << 6)
                                                       | (bits(h, 6, 6) << 2) | (bits(h, 5, 5) << 3));
            // A zero offset is reserved. This also catches the halfword 0x0000, so running into
            // zeroed memory gives an unknown instruction.
            if (imm == 0)
                return unknownInstruction(0);
            return cAddi4spn(shortLow, imm);
        }
        case 1: return cFld(shortLow, doubleOffset, shortHigh);
        case 2: return cLw(shortLow, wordOffset, shortHigh);
        case 3: return cFlw(shortLow, wordOffset, shortHigh);
        // The stores pass the base register first and the value last. The loads above have the
        // base last, and so do the 32-bit stores.
        case 5: return cFsd(shortHigh, doubleOffset, shortLow);
        case 6: return cSw(shortHigh, wordOffset, shortLow);
        case 7: return cFsw(shortHigh, wordOffset, shortLow);
        default: return unknownInstruction(0);
        }
    }

    if (quadrant == 1) {
        switch (funct3) {
        case 0:
            if (h == 0x0001)
                return cNop();
            return cAddi(rd, compressedImmediate6(h));
        // This code is a jump that links only on 32-bit machines; 64-bit ones use it for an
        // addition.
        case 1: return cJal(compressedJumpOffset(h));
        case 2: return cLi(rd, compressedImmediate6(h));
        case 3:
            // With x2 as the target the same code adjusts the stack pointer, and its immediate has
            // another layout in steps of 16.
            if (rd == 2) {
                // In 0x7139 the set bits add up to 512 + 384 + 64 = 960, which as a ten-bit signed
                // number is -64. The range is -512 to 496.
                const std::int32_t imm = signExtend((bits(h, 12, 12) << 9) | (bits(h, 4, 3) << 7)
                                                        | (bits(h, 5, 5) << 6) | (bits(h, 2, 2) << 5)
                                                        | (bits(h, 6, 6) << 4),
                                                    9);
                if (imm == 0)
                    return unknownInstruction(1);
                return cAddi16sp(imm);
            }
            // The six-bit value is moved into place before its sign is extended, so bit 17 is the
            // sign: 0x3F becomes 0x3F000 and then -4096.
            return cLui(rd, signExtend(((bits(h, 12, 12) << 5) | bits(h, 6, 2)) << 12, 17));
        case 4:
            switch (bits(h, 11, 10)) {
            case 0: return cSrli(shortHigh, bits(h, 6, 2));
            case 1: return cSrai(shortHigh, bits(h, 6, 2));
            case 2: return cAndi(shortHigh, compressedImmediate6(h));
            default:
                switch (bits(h, 6, 5)) {
                case 0:
                    // With bit 12 set, these codes are the word operations of 64-bit machines.
                    if (bits(h, 12, 12))
                        return unknownInstruction(1);
                    return cSub(shortHigh, shortLow);
                case 1:
                    if (bits(h, 12, 12))
                        return unknownInstruction(1);
                    return cXor(shortHigh, shortLow);
                case 2: return cOr(shortHigh, shortLow);
                default: return cAnd(shortHigh, shortLow);
                }
            }
        case 5: return cJ(compressedJumpOffset(h));
        case 6: return cBeqz(shortHigh, compressedBranchOffset(h));
        default: return cBnez(shortHigh, compressedBranchOffset(h));
        }
    }

    if (quadrant == 2) {
        // Offsets from the stack pointer are scattered differently from those in quadrant 0 and
        // reach further, to 252 for words and 504 for doubles, because no base register has to be
        // stored.
        const auto wordOffsetSp = static_cast<std::int32_t>((bits(h, 12, 12) << 5) | (bits(h, 6, 4) << 2)
                                                            | (bits(h, 3, 2) << 6));
        const auto doubleOffsetSp = static_cast<std::int32_t>((bits(h, 12, 12) << 5) | (bits(h, 6, 5) << 3)
                                                              | (bits(h, 4, 2) << 6));
        // In a store bits 6 to 2 name the value register, so the offset has to come from bits 12
        // to 7 alone.
        const auto wordStoreOffsetSp = static_cast<std::int32_t>((bits(h, 12, 9) << 2) | (bits(h, 8, 7) << 6));
        const auto doubleStoreOffsetSp = static_cast<std::int32_t>((bits(h, 12, 10) << 3) | (bits(h, 9, 7) << 6));
        switch (funct3) {
        case 0: return cSlli(rd, (bits(h, 12, 12) << 5) | bits(h, 6, 2));
        case 1: return cFldsp(rd, doubleOffsetSp);
        case 2: return cLwsp(rd, wordOffsetSp);
        case 3: return cFlwsp(rd, wordOffsetSp);
        case 4:
            // Bit 12 and the two register fields choose among five instructions. 0x8082 has bit 12
            // clear, rd 1 and rs2 0, so it is a jump to x1; 0x9002 has bit 12 set and both fields
            // 0, so it is a breakpoint.
            if (bits(h, 12, 12) == 0) {
                if (rs2 == 0)
                    return rd != 0 ? cJr(rd) : unknownInstruction(2);
                // c.mv with rd x0 is a hint; it reaches the normal handler.
                return cMv(rd, rs2);
            }
            if (rs2 == 0)
                return rd == 0 ? cEbreak() : cJalr(rd);
            return cAdd(rd, rs2);
        case 5: return cFsdsp(rs2, doubleStoreOffsetSp);
        case 6: return cSwsp(rs2, wordStoreOffsetSp);
        default: return cFswsp(rs2, wordStoreOffsetSp);
        }
    }

    // Only quadrant 3, the mark of a 32-bit instruction, gets here, as the other three return from
    // each of their cases.
    unknownInstruction(3);
}

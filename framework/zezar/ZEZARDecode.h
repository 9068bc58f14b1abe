/*
 * Takes RISC-V instructions apart and reports each one through a virtual call that carries the
 * operands. One table of rows drives the whole interface: expanded with one macro it declares the
 * pure virtual handlers of the base class, expanded with another it declares the matching
 * overrides in a derived class, so names and signatures cannot drift apart. Control enters through
 * a public call for either instruction width, with private helpers that take a full word, and
 * leaves through a handler that the derived class supplies. The base class has no data members, so
 * whatever a handler needs beyond its operands has to live in the derived object.
 */
#pragma once

#include <cstdint>

// The handlers in slot order: X(name, parameter list, argument list). Register numbers, CSR
// numbers and flags are unsigned; immediates and offsets arrive sign-extended and scaled.
// `xor_`, `or_` and `and_` carry an underscore because the plain names are C++ operator tokens.
#define ZEZAR_DECODE_HANDLERS(X)                                                                   \
    X(lui, (std::uint32_t rd, std::int32_t imm), (rd, imm))                                         \
    X(auipc, (std::uint32_t rd, std::int32_t imm), (rd, imm))                                       \
    X(jal, (std::uint32_t rd, std::int32_t offset), (rd, offset))                                   \
    X(jalr, (std::uint32_t rd, std::uint32_t rs1, std::int32_t offset), (rd, rs1, offset))          \
    X(beq, (std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset), (rs1, rs2, offset))         \
    X(bne, (std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset), (rs1, rs2, offset))         \
    X(blt, (std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset), (rs1, rs2, offset))         \
    X(bge, (std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset), (rs1, rs2, offset))         \
    X(bltu, (std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset), (rs1, rs2, offset))        \
    X(bgeu, (std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset), (rs1, rs2, offset))        \
    X(lb, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))            \
    X(lh, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))            \
    X(lw, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))            \
    X(lbu, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))           \
    X(lhu, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))           \
    X(sb, (std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1), (rs2, offset, rs1))          \
    X(sh, (std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1), (rs2, offset, rs1))          \
    X(sw, (std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1), (rs2, offset, rs1))          \
    X(addi, (std::uint32_t rd, std::uint32_t rs1, std::int32_t imm), (rd, rs1, imm))                \
    X(slti, (std::uint32_t rd, std::uint32_t rs1, std::int32_t imm), (rd, rs1, imm))                \
    X(sltiu, (std::uint32_t rd, std::uint32_t rs1, std::int32_t imm), (rd, rs1, imm))               \
    X(xori, (std::uint32_t rd, std::uint32_t rs1, std::int32_t imm), (rd, rs1, imm))                \
    X(ori, (std::uint32_t rd, std::uint32_t rs1, std::int32_t imm), (rd, rs1, imm))                 \
    X(andi, (std::uint32_t rd, std::uint32_t rs1, std::int32_t imm), (rd, rs1, imm))                \
    X(slli, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt), (rd, rs1, shamt))           \
    X(srli, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt), (rd, rs1, shamt))           \
    X(srai, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt), (rd, rs1, shamt))           \
    X(add, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(sub, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(mul, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(sll, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(mulh, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))               \
    X(slt, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(sltu, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))               \
    X(mulhsu, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))             \
    X(mulhu, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))              \
    X(xor_, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))               \
    X(div, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(srl, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(sra, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(divu, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))               \
    X(or_, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(rem, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))                \
    X(and_, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))               \
    X(remu, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2), (rd, rs1, rs2))               \
    X(fence, (), ())                                                                               \
    X(fenceI, (), ())                                                                              \
    X(ebreak, (), ())                                                                              \
    X(ecall, (), ())                                                                               \
    X(uret, (), ())                                                                                \
    X(sret, (), ())                                                                                \
    X(mret, (), ())                                                                                \
    X(wfi, (), ())                                                                                 \
    X(csrrw, (std::uint32_t rd, std::uint32_t csr, std::uint32_t rs1), (rd, csr, rs1))              \
    X(csrrs, (std::uint32_t rd, std::uint32_t csr, std::uint32_t rs1), (rd, csr, rs1))              \
    X(csrrc, (std::uint32_t rd, std::uint32_t csr, std::uint32_t rs1), (rd, csr, rs1))              \
    X(csrrwi, (std::uint32_t rd, std::uint32_t csr, std::uint32_t imm), (rd, csr, imm))             \
    X(csrrsi, (std::uint32_t rd, std::uint32_t csr, std::uint32_t imm), (rd, csr, imm))             \
    X(csrrci, (std::uint32_t rd, std::uint32_t csr, std::uint32_t imm), (rd, csr, imm))             \
    X(lrW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),       \
      (rd, rs1, rs2, ordering))                                                                    \
    X(scW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),       \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amoswapW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),  \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amoaddW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),   \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amoxorW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),   \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amoandW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),   \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amoorW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),    \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amominW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),   \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amomaxW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),   \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amominuW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),  \
      (rd, rs1, rs2, ordering))                                                                    \
    X(amomaxuW, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t ordering),  \
      (rd, rs1, rs2, ordering))                                                                    \
    X(flw, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))           \
    X(fsw, (std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1), (rs2, offset, rs1))         \
    X(fld, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))           \
    X(fsd, (std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1), (rs2, offset, rs1))         \
    X(fmadd, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,            \
              std::uint32_t rs3, std::uint32_t single), (rd, rm, rs1, rs2, rs3, single))            \
    X(fmsub, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,            \
              std::uint32_t rs3, std::uint32_t single), (rd, rm, rs1, rs2, rs3, single))            \
    X(fnmsub, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,           \
               std::uint32_t rs3, std::uint32_t single), (rd, rm, rs1, rs2, rs3, single))           \
    X(fnmadd, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,           \
               std::uint32_t rs3, std::uint32_t single), (rd, rm, rs1, rs2, rs3, single))           \
    X(fadd, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,             \
             std::uint32_t single), (rd, rm, rs1, rs2, single))                                    \
    X(fsub, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,             \
             std::uint32_t single), (rd, rm, rs1, rs2, single))                                    \
    X(fmul, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,             \
             std::uint32_t single), (rd, rm, rs1, rs2, single))                                    \
    X(fdiv, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,             \
             std::uint32_t single), (rd, rm, rs1, rs2, single))                                    \
    X(fsqrt, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t single),        \
      (rd, rm, rs1, single))                                                                       \
    X(fsgnj, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,        \
              std::uint32_t kind), (rd, rs1, rs2, single, kind))                                   \
    X(fminMax, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,      \
                std::uint32_t minimum), (rd, rs1, rs2, single, minimum))                           \
    X(fcvtWS, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t isUnsigned),   \
      (rd, rm, rs1, isUnsigned))                                                                   \
    X(fcvtSD, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1), (rd, rm, rs1))               \
    X(fcvtDS, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1), (rd, rm, rs1))               \
    X(fmvXW, (std::uint32_t rd, std::uint32_t rs1), (rd, rs1))                                      \
    X(fclass, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t single), (rd, rs1, single))       \
    X(fcompare, (std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,     \
                 std::uint32_t kind), (rd, rs1, rs2, single, kind))                                \
    X(fcvtSW, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t isUnsigned),   \
      (rd, rm, rs1, isUnsigned))                                                                   \
    X(fcvtWD, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t isUnsigned),   \
      (rd, rm, rs1, isUnsigned))                                                                   \
    X(fcvtDW, (std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t isUnsigned),   \
      (rd, rm, rs1, isUnsigned))                                                                   \
    X(fmvWX, (std::uint32_t rd, std::uint32_t rs1), (rd, rs1))                                      \
    X(cAddi4spn, (std::uint32_t rd, std::int32_t imm), (rd, imm))                                   \
    X(cFld, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))          \
    X(cLw, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))           \
    X(cFlw, (std::uint32_t rd, std::int32_t offset, std::uint32_t rs1), (rd, offset, rs1))          \
    X(cFsd, (std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2), (rs1, offset, rs2))        \
    X(cSw, (std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2), (rs1, offset, rs2))         \
    X(cFsw, (std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2), (rs1, offset, rs2))        \
    X(cNop, (), ())                                                                                \
    X(cAddi, (std::uint32_t rd, std::int32_t imm), (rd, imm))                                       \
    X(cJal, (std::int32_t offset), (offset))                                                       \
    X(cLi, (std::uint32_t rd, std::int32_t imm), (rd, imm))                                         \
    X(cAddi16sp, (std::int32_t imm), (imm))                                                        \
    X(cLui, (std::uint32_t rd, std::int32_t imm), (rd, imm))                                        \
    X(cSrli, (std::uint32_t rd, std::uint32_t shamt), (rd, shamt))                                  \
    X(cSrai, (std::uint32_t rd, std::uint32_t shamt), (rd, shamt))                                  \
    X(cAndi, (std::uint32_t rd, std::int32_t imm), (rd, imm))                                       \
    X(cSub, (std::uint32_t rd, std::uint32_t rs2), (rd, rs2))                                       \
    X(cXor, (std::uint32_t rd, std::uint32_t rs2), (rd, rs2))                                       \
    X(cOr, (std::uint32_t rd, std::uint32_t rs2), (rd, rs2))                                        \
    X(cAnd, (std::uint32_t rd, std::uint32_t rs2), (rd, rs2))                                       \
    X(cJ, (std::int32_t offset), (offset))                                                         \
    X(cBeqz, (std::uint32_t rs1, std::int32_t offset), (rs1, offset))                               \
    X(cBnez, (std::uint32_t rs1, std::int32_t offset), (rs1, offset))                               \
    X(cSlli, (std::uint32_t rd, std::uint32_t shamt), (rd, shamt))                                  \
    X(cFldsp, (std::uint32_t rd, std::int32_t offset), (rd, offset))                                \
    X(cLwsp, (std::uint32_t rd, std::int32_t offset), (rd, offset))                                 \
    X(cFlwsp, (std::uint32_t rd, std::int32_t offset), (rd, offset))                                \
    X(cJr, (std::uint32_t rs1), (rs1))                                                             \
    X(cMv, (std::uint32_t rd, std::uint32_t rs2), (rd, rs2))                                        \
    X(cEbreak, (), ())                                                                             \
    X(cJalr, (std::uint32_t rs1), (rs1))                                                           \
    X(cAdd, (std::uint32_t rd, std::uint32_t rs2), (rd, rs2))                                       \
    X(cFsdsp, (std::uint32_t rs2, std::int32_t offset), (rs2, offset))                              \
    X(cSwsp, (std::uint32_t rs2, std::int32_t offset), (rs2, offset))                               \
    X(cFswsp, (std::uint32_t rs2, std::int32_t offset), (rs2, offset))                              \
    X(unknownInstruction, (std::uint32_t code), (code))

// Turns one table row into a pure virtual member. The parameter list sits in its own parentheses,
// which hides its commas from the preprocessor and lets it be pasted straight after the name: the
// `jal` row becomes `virtual void jal (std::uint32_t rd, std::int32_t offset) = 0;`, and the
// `fence` row, with its empty list, becomes `virtual void fence () = 0;`. The semicolon is part of
// the macro, because the rows follow each other with nothing between them. The argument list is
// unused here; it serves expansions that forward a call.
#define ZEZAR_DECLARE_HANDLER(name, parameters, arguments) virtual void name parameters = 0;
// Meant to be expanded inside a class derived from ZEZARDecode, where it declares an override for
// every row at once. `override` makes the compiler check each signature against the base, so a row
// cannot mean one thing here and another there. The macro only declares: each handler still needs
// a body in the derived class, and a new row without one shows up when the program is linked. A
// class that wants to leave some handlers abstract has to declare its own overrides by hand
// instead of using the full list.
#define ZEZAR_OVERRIDE_HANDLER(name, parameters, arguments) void name parameters override;

// The one interpreter of RV32IMAFDC encodings (with Zicsr, fence.i and the privileged returns):
// it takes one instruction apart and calls exactly one handler with the operands extracted.
// Derived classes give the handlers their meaning (text, next address, execution). No virtual
// destructor: derived objects are destroyed through their own type.
class ZEZARDecode
{
public:
    // The caller has already chosen the width from the low two bits of the first halfword.
    void decode(std::uint32_t address, std::uint32_t word);
    // Takes a 16-bit encoding, whose handlers are the rows that begin with `c`. In RISC-V the low
    // two bits 11 mark a 32-bit instruction and the other three values mark a compressed one:
    // 0x4501 ends in 01 and belongs here, while 0x00000013 ends in 11 and belongs in `decode`. The
    // compressed rows are separate from their full-size counterparts and sometimes order their
    // operands differently: `sw` takes (rs2, offset, rs1) but `cSw` takes (rs1, offset, rs2). A
    // derived class must therefore not forward one to the other without swapping the registers.
    void decodeCompressed(std::uint32_t address, std::uint16_t halfword);

    // Declares one pure virtual handler per row, which makes the class abstract until a derived
    // class has overridden the whole list. The rows are expanded in table order, so moving or
    // inserting a row changes the order of the virtual functions, and everything built against
    // this header has to be rebuilt together. No handler receives the instruction's address. A
    // derived class that turns an offset into a target, as a jump or branch needs, has to know the
    // address by other means before the handler runs.
    ZEZAR_DECODE_HANDLERS(ZEZAR_DECLARE_HANDLER)

protected:
    // Protected, so that an object of this class can exist only as the base part of a derived one.
    // It has to be spelled out, because declaring the copy constructor below stops the compiler
    // from supplying a default constructor, and derived classes could then not be constructed
    // without naming another one.
    ZEZARDecode() = default;
    // Copying is open to derived classes but closed to outside code, which keeps anyone holding a
    // base reference from trying to copy just the base part. With no data members here there is
    // nothing to transfer: a derived class that is copied brings its own state along through its
    // own members.
    ZEZARDecode(const ZEZARDecode &) = default;
    // Protected for the same reason as the copy constructor. If it were public, assigning through
    // two base references would compile and leave the state of the derived objects untouched,
    // since this operator is not virtual and sees only the empty base.
    ZEZARDecode &operator=(const ZEZARDecode &) = default;
    // Being protected, it turns the rule about destruction into a compile-time check: `delete` on
    // a pointer to ZEZARDecode does not compile outside the class and its descendants. Making it
    // public while it stays non-virtual would allow that delete, whose behaviour is undefined for
    // a derived object. Declaring the destructor and the copies also means no move operations are
    // generated, so moving a derived object copies this base part, which costs nothing.
    ~ZEZARDecode() = default;

private:
    // Private and non-virtual, like the two helpers after it, so derived classes can change what
    // an instruction means but not how it is split. In a RISC-V CSR instruction bits 31 to 20 hold
    // the CSR number, bits 19 to 15 the source register or a five-bit immediate, and bits 11 to 7
    // the destination. The word 0x30001073 thus splits into CSR 0x300, source 0 and destination 0,
    // which in the `csrrw` row's order is (0, 0x300, 0). The immediate rows take that middle field
    // as an unsigned number.
    void decodeSystem(std::uint32_t word);
    // The eleven word-sized atomic rows share one shape, (rd, rs1, rs2, ordering), and `lrW` keeps
    // the rs2 slot although a load-reserved has no value operand. In the RISC-V encoding the
    // acquire bit is bit 26 and the release bit is bit 25. Read together as a two-bit number they
    // give 0 for neither, 1 for release, 2 for acquire and 3 for both, and users of `ordering`
    // index by that number, so the two bits must keep this order.
    void decodeAtomic(std::uint32_t word);
    // The floating-point rows tell the two precisions apart with a `single` flag, which is nonzero
    // for single precision, whereas the RISC-V format field is 0 for single and 1 for double; the
    // sense is therefore reversed between the word and the handler. Conversions between formats
    // carry no such flag, because the handler name already fixes both sides. Rows with an `rm`
    // parameter pass on the rounding mode. The sign-injection, minimum/maximum, compare and
    // classify rows have none, since their encodings use those three bits to select the operation.
    void decodeFloat(std::uint32_t word);
};

/*
 * Turns decoded RISC-V instructions into assembly text. Each handler receives operands that are
 * already extracted, picks a mnemonic, often a shorter alias when a register is x0 or ra, and
 * formats one line into the caller's output buffer through a shared print routine. Small helpers
 * cover the operand layouts that many instructions have in common, and the compressed forms are
 * written out as their full-size equivalents. Direct `jal` instructions also record their
 * destination, which can be fetched separately from the text. Lookup functions for register and
 * CSR names serve the handlers and outside callers alike.
 */
#include "zezar/ZEZARDisassembler.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

// Indexed by register number, so the order is the ABI numbering and not an alphabetical one: s0
// and s1 are 8 and 9, a0 to a7 are 10 to 17, and s2 goes on at 18. The lookup from name to number
// searches the same array, so a misplaced entry would break both directions.
const char *const integerNames[32] = {"zero", "ra", "sp", "gp", "tp",  "t0",  "t1", "t2", "s0", "s1", "a0",
                                      "a1",   "a2", "a3", "a4", "a5",  "a6",  "a7", "s2", "s3", "s4", "s5",
                                      "s6",   "s7", "s8", "s9", "s10", "s11", "t3", "t4", "t5", "t6"};

// Numbered separately from the integer registers and split in a similar way: fs0 and fs1 are 8 and
// 9, fs2 goes on at 18, and the temporaries resume with ft8 at 28.
const char *const floatNames[32] = {"ft0", "ft1", "ft2",  "ft3",  "ft4", "ft5", "ft6", "ft7",
                                    "fs0", "fs1", "fa0",  "fa1",  "fa2", "fa3", "fa4", "fa5",
                                    "fa6", "fa7", "fs2",  "fs3",  "fs4", "fs5", "fs6", "fs7",
                                    "fs8", "fs9", "fs10", "fs11", "ft8", "ft9", "ft10", "ft11"};

// Indexed by the two ordering bits taken as a number, with release as the low bit and acquire as
// the high one: 1 gives ".rl", 2 gives ".aq" and 3 gives ".aq.rl".
const char *const orderingSuffixes[4] = {"", ".rl", ".aq", ".aq.rl"};

// The mask keeps the index inside the table whatever number arrives; 33 would read entry 1.
const char *x(std::uint32_t n)
{
    return integerNames[n & 31];
}

// Same masking as for the integer names. The choice between the two functions is what decides
// which register file an operand is shown from, so each handler must pick it per operand.
const char *f(std::uint32_t n)
{
    return floatNames[n & 31];
}

// The result begins with its own dot, so it is placed directly after the mnemonic in a format
// string: "fadd" and ".s" make "fadd.s".
const char *precision(std::uint32_t single)
{
    return single ? ".s" : ".d";
}

// Gives the integer side of a conversion mnemonic. There is no dot in it; the calling format
// supplies the dots, because the integer type can come before or after the floating one.
const char *wordKind(std::uint32_t isUnsigned)
{
    return isUnsigned ? "wu" : "w";
}

// Every CSR the listing knows by name; built once, then only read.
class CsrNameTable
{
public:
    // Fills the table by runs of consecutive numbers. A new run starts wherever a number has no
    // name, as at 0x101 between "sstatus" and "sedeleg", so adding a name in the middle of a list
    // would shift every name after it.
    CsrNameTable()
    {
        names.fill(nullptr);
        list(0x000, {"ustatus", "fflags", "frm", "fcsr", "uie", "utvec"});
        list(0x040, {"uscratch", "uepc", "ucause", "utval", "uip"});
        list(0x100, {"sstatus"});
        list(0x102, {"sedeleg", "sideleg", "sie", "stvec", "scounteren"});
        list(0x140, {"sscratch", "sepc", "scause", "stval", "sip"});
        list(0x180, {"satp"});
        list(0x200, {"hstatus"});
        list(0x202, {"hedeleg", "hideleg", "hie", "htvec"});
        list(0x240, {"hscratch", "hepc", "hcause", "hbadaddr", "hip"});
        list(0x300, {"mstatus", "misa", "medeleg", "mideleg", "mie", "mtvec", "mcounteren"});
        list(0x320, {"mucounteren", "mscounteren", "mhcounteren"});
        // The start address and the first index have to move together: register i sits at 0x320 +
        // i, so the run from 3 to 31 covers 0x323 to 0x33F and stops just before "mscratch" at
        // 0x340.
        numbered(0x323, "mhpmevent", 3, 31, "");
        list(0x340, {"mscratch", "mepc", "mcause", "mtval", "mip"});
        list(0x380, {"mbase", "mbound", "mibase", "mibound", "mdbase", "mdbound"});
        numbered(0x3A0, "pmpcfg", 0, 3, "");
        numbered(0x3B0, "pmpaddr", 0, 15, "");
        // Builds the counter delta names in groups of four numbers per mode, of which three are
        // used. For suffix "h", mode "ms" (slot 1) and "instret" (item 2) the number is 0x780 + 4
        // + 2 = 0x786 and the name "msinstret_deltah". The fourth number of each group, such as
        // 0x703, stays unnamed.
        for (const char *suffix : {"", "h"}) {
            const std::uint32_t base = *suffix ? 0x780 : 0x700;
            int slot = 0;
            for (const char *mode : {"mu", "ms", "mh"}) {
                int item = 0;
                for (const char *counter : {"cycle", "time", "instret"})
                    set(base + 4 * slot + item++, std::string(mode) + counter + "_delta" + suffix);
                ++slot;
            }
        }
        list(0x7A0, {"tselect", "tdata1", "tdata2", "tdata3"});
        list(0x7B0, {"dcsr", "dpc", "dscratch"});
        list(0xB00, {"mcycle", "mtime", "minstret"});
        numbered(0xB03, "mhpmcounter", 3, 31, "");
        list(0xB80, {"mcycleh", "mtimeh", "minstreth"});
        // The upper halves mirror the lower ones 0x80 higher: counter 3 is at 0xB03 and its upper
        // half at 0xB83.
        numbered(0xB83, "mhpmcounter", 3, 31, "h");
        list(0xC00, {"cycle", "time", "instret"});
        numbered(0xC03, "hpmcounter", 3, 31, "");
        list(0xC80, {"cycleh", "timeh", "instreth"});
        numbered(0xC83, "hpmcounter", 3, 31, "h");
        list(0xD00, {"scycle", "stime", "sinstret"});
        list(0xD80, {"scycleh", "stimeh", "sinstreth"});
        list(0xE00, {"hcycle", "htime", "hinstret"});
        list(0xE80, {"hcycleh", "htimeh", "hinstreth"});
        list(0xF11, {"mvendorid", "marchid", "mimpid", "mhartid"});
    }

    // Returns null both for a number beyond the table and for one inside it without a name, so
    // callers need a single fallback for the two cases.
    const char *name(std::uint32_t number) const { return number < names.size() ? names[number] : nullptr; }

private:
    // Owns names that are put together at run time. The string has to be in `storage` before its
    // pointer is taken, since the parameter itself is gone when the call returns. The number is
    // not range-checked; callers pass constants below 4096.
    void set(std::uint32_t number, std::string text)
    {
        storage.push_back(std::move(text));
        names[number] = storage.back().c_str();
    }
    // Stores the pointers as given and copies nothing, which suits string literals because they
    // live as long as the program. Text built at run time has to go through `set`.
    void list(std::uint32_t first, std::initializer_list<const char *> items)
    {
        for (const char *item : items)
            names[first++] = item;
    }
    // Both ends are included: from 0 to 3 starting at 0x3A0 names four registers, "pmpcfg0" at
    // 0x3A0 to "pmpcfg3" at 0x3A3.
    void numbered(std::uint32_t first, const char *stem, int from, int to, const char *suffix)
    {
        for (int i = from; i <= to; ++i)
            set(first++, stem + std::to_string(i) + suffix);
    }

    // One slot for each value of the 12-bit CSR field, so a lookup is a plain index. Some pointers
    // refer to literals and the others to strings in `storage`.
    std::array<const char *, 4096> names{};
    // A deque never moves its strings, so the pointers handed out stay valid.
    std::deque<std::string> storage;
};

// Builds the table on the first call; the language guarantees that this happens once even if
// several threads arrive together. It is handed out by reference because a copy's pointers would
// still refer to the strings of the original.
const CsrNameTable &csrNames()
{
    static const CsrNameTable table;
    return table;
}

} // namespace

// Uses one numbering for both register files: 0 to 31 are the integer registers and 32 to 63 the
// floating-point ones, so 42 is "fa0". Numbers outside that range give null and are not wrapped as
// in the handlers' own lookups.
const char *zezarRegisterName(int number)
{
    if (number >= 0 && number < 32)
        return integerNames[number];
    if (number >= 32 && number < 64)
        return floatNames[number - 32];
    return nullptr;
}

// Inverse of `zezarRegisterName`, with an exact, case-sensitive match on the ABI names. A result
// of 0 stands for "zero", for a null pointer and for an unknown name alike, so a caller that must
// tell them apart has to check the text itself.
int zezarRegisterNumber(const char *name)
{
    if (!name)
        return 0;
    // Starts at 1 because "zero" would give the same 0 as the final return.
    for (int i = 1; i < 32; ++i) {
        if (std::strcmp(name, integerNames[i]) == 0)
            return i;
    }
    for (int i = 0; i < 32; ++i) {
        if (std::strcmp(name, floatNames[i]) == 0)
            return 32 + i;
    }
    return 0;
}

// Gives the table name or, failing that, the number in hex: 0x006 has no entry and comes back as
// "0x006". It never returns null, so the result can go straight into a %s.
const char *zezarCsrName(std::uint32_t number)
{
    if (const char *name = csrNames().name(number))
        return name;
    // Static so that the text outlives the call. The next unnamed number overwrites it, so a
    // caller that keeps the text has to copy it; each print call here uses at most one CSR name.
    static char buffer[128];
    std::snprintf(buffer, sizeof buffer, "0x%03x", number);
    return buffer;
}

// Leaves `jumpTarget` untouched when no target was recorded, so the caller must look at the result
// first. Despite the name nothing is consumed: the method is const and a second call gives the
// same answer.
bool ZEZARDisassembler::takeTarget(std::uint32_t &jumpTarget) const
{
    if (hasTarget)
        jumpTarget = target;
    return hasTarget;
}

// Writes from the start of the buffer each time, so a handler must make exactly one call per
// instruction; a second would replace the first. Text that is too long is cut to fit and still
// terminated. The compiler may not catch a mismatch between format and arguments here, so they
// have to be checked by hand.
void ZEZARDisassembler::print(const char *format, ...)
{
    // With no buffer the handlers still run, and a jump target is still recorded.
    if (!output || outputCapacity == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(output, outputCapacity, format, arguments);
    va_end(arguments);
}

// Goes through `branchTarget`, as the printed text does, so the recorded address and the one shown
// agree.
void ZEZARDisassembler::recordTarget(std::int32_t offset)
{
    hasTarget = true;
    target = branchTarget(offset);
}

// Shows the computed destination instead of the raw offset, which saves the reader from adding it
// to the address of the instruction.
void ZEZARDisassembler::branch(const char *mnemonic, std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    print("%s %s, %s, 0x%08X", mnemonic, x(rs1), x(rs2), branchTarget(offset));
}

// Serves stores as well, since both are written as data register, offset and base; for a store the
// caller passes the source register as `rd`. `floating` affects only the data register, because
// the base address always comes from an integer register.
void ZEZARDisassembler::load(const char *mnemonic, std::uint32_t rd, std::int32_t offset, std::uint32_t rs1,
                             bool floating)
{
    print("%s %s, %d(%s)", mnemonic, floating ? f(rd) : x(rd), offset, x(rs1));
}

void ZEZARDisassembler::registers3(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    print("%s %s, %s, %s", mnemonic, x(rd), x(rs1), x(rs2));
}

// Prints the value as signed decimal, so an immediate of -16 appears as "-16" and not as a large
// unsigned number.
void ZEZARDisassembler::immediate(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::int32_t value)
{
    print("%s %s, %s, %d", mnemonic, x(rd), x(rs1), value);
}

// Drops the destination and switches to the short mnemonic when the old CSR value goes to x0: (rd
// 0, CSR 0x300, imm 8) with "csrrwi" and "csrwi" prints "csrwi mstatus, 8". The caller supplies
// both spellings.
void ZEZARDisassembler::csrImmediate(const char *mnemonic, const char *shortMnemonic, std::uint32_t rd,
                                     std::uint32_t csr, std::uint32_t imm)
{
    if (rd != 0)
        print("%s %s, %s, %u", mnemonic, x(rd), zezarCsrName(csr), imm);
    else
        print("%s %s, %u", shortMnemonic, zezarCsrName(csr), imm);
}

// The operands change places on the way out: the value register rs2 comes before the address
// register rs1, which stands in parentheses. With ordering 2, rd 10, rs1 12 and rs2 11, "amoadd.w"
// gives "amoadd.w.aq a0, a1, (a2)".
void ZEZARDisassembler::atomic(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2,
                               std::uint32_t ordering)
{
    print("%s%s %s, %s, (%s)", mnemonic, orderingSuffixes[ordering & 3], x(rd), x(rs2), x(rs1));
}

// Four floating-point registers, with the third source printed last. No rounding mode is passed
// in, so it cannot appear in the text.
void ZEZARDisassembler::fused(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2,
                              std::uint32_t rs3, std::uint32_t single)
{
    print("%s%s %s, %s, %s, %s", mnemonic, precision(single), f(rd), f(rs1), f(rs2), f(rs3));
}

void ZEZARDisassembler::floating3(const char *mnemonic, std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2,
                                  std::uint32_t single)
{
    print("%s%s %s, %s, %s", mnemonic, precision(single), f(rd), f(rs1), f(rs2));
}

// Prints the full 32-bit value as the handler receives it, with the cast matching %X: an immediate
// of -4096 appears as 0xFFFFF000.
void ZEZARDisassembler::lui(std::uint32_t rd, std::int32_t imm)
{
    print("lui %s, 0x%08X", x(rd), static_cast<std::uint32_t>(imm));
}

// Shows the immediate alone; the instruction's address is not added to it.
void ZEZARDisassembler::auipc(std::uint32_t rd, std::int32_t imm)
{
    print("auipc %s, 0x%08X", x(rd), static_cast<std::uint32_t>(imm));
}

// x0 as destination discards the return address, so the instruction is a plain jump, and ra is the
// default link register, so it need not be named. Whichever spelling is printed, the target is
// recorded afterwards.
void ZEZARDisassembler::jal(std::uint32_t rd, std::int32_t offset)
{
    if (rd == 0)
        print("j 0x%08X", branchTarget(offset));
    else if (rd == 1)
        print("jal 0x%08X", branchTarget(offset));
    else
        print("jal %s, 0x%08X", x(rd), branchTarget(offset));
    recordTarget(offset);
}

// The short forms need a zero offset, and their order matters, as `ret` is the special case of a
// jump through ra. With rd 0 and rs1 0 none of them applies, and the text is "jalr zero, zero, 0".
void ZEZARDisassembler::jalr(std::uint32_t rd, std::uint32_t rs1, std::int32_t offset)
{
    if (rd == 0 && rs1 == 1 && offset == 0)
        print("ret");
    else if (rd == 0 && rs1 >= 2 && offset == 0)
        print("jr %s", x(rs1));
    else if (rd == 1 && offset == 0)
        print("jalr %s", x(rs1));
    else
        print("jalr %s, %s, %d", x(rd), x(rs1), offset);
}

// Only rs2 is tested for x0, so a comparison with x0 in the first position keeps the full form.
void ZEZARDisassembler::beq(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    if (rs2 == 0)
        print("beqz %s, 0x%08x", x(rs1), branchTarget(offset));
    else
        branch("beq", rs1, rs2, offset);
}

void ZEZARDisassembler::bne(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    if (rs2 == 0)
        print("bnez %s, 0x%08x", x(rs1), branchTarget(offset));
    else
        branch("bne", rs1, rs2, offset);
}

// With x0 on the left, 0 < rs2 is the same as rs2 > 0, hence `bgtz` on rs2. The test on rs2 comes
// first, so x0 on both sides prints as `bltz zero`.
void ZEZARDisassembler::blt(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    if (rs2 == 0)
        print("bltz %s, 0x%08X", x(rs1), branchTarget(offset));
    else if (rs1 != 0)
        branch("blt", rs1, rs2, offset);
    else
        print("bgtz %s, 0x%08X", x(rs2), branchTarget(offset));
}

// Follows the pattern of `blt`: 0 >= rs2 means rs2 <= 0, which gives `blez` on rs2.
void ZEZARDisassembler::bge(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    if (rs2 == 0)
        print("bgez %s, 0x%08X", x(rs1), branchTarget(offset));
    else if (rs1 != 0)
        branch("bge", rs1, rs2, offset);
    else
        print("blez %s, 0x%08X", x(rs2), branchTarget(offset));
}

// The unsigned comparisons have no short forms here and are printed in full even when an operand
// is x0.
void ZEZARDisassembler::bltu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    branch("bltu", rs1, rs2, offset);
}

void ZEZARDisassembler::bgeu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    branch("bgeu", rs1, rs2, offset);
}

void ZEZARDisassembler::lb(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    load("lb", rd, offset, rs1, false);
}

void ZEZARDisassembler::lh(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    load("lh", rd, offset, rs1, false);
}

void ZEZARDisassembler::lw(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    load("lw", rd, offset, rs1, false);
}

void ZEZARDisassembler::lbu(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    load("lbu", rd, offset, rs1, false);
}

void ZEZARDisassembler::lhu(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    load("lhu", rd, offset, rs1, false);
}

// The stored register takes the place of the destination, so the text reads "sb a0, 4(sp)".
void ZEZARDisassembler::sb(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    load("sb", rs2, offset, rs1, false);
}

void ZEZARDisassembler::sh(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    load("sh", rs2, offset, rs1, false);
}

void ZEZARDisassembler::sw(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    load("sw", rs2, offset, rs1, false);
}

// Picks the alias from which operands are zero. A nonzero immediate gives `addi`, or `li` when the
// source is x0; a zero immediate is a copy, unless both registers are x0, which is the standard
// nop. Hence rd 10, rs1 0 and imm 0 print "mv a0, zero", not "li a0, 0".
void ZEZARDisassembler::addi(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    if (imm != 0 && rs1 != 0)
        immediate("addi", rd, rs1, imm);
    else if (imm != 0)
        print("li %s, %d", x(rd), imm);
    else if (rd != 0 || rs1 != 0)
        print("mv %s, %s", x(rd), x(rs1));
    else
        print("nop");
}

void ZEZARDisassembler::slti(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    immediate("slti", rd, rs1, imm);
}

// The immediate is shown with its sign although the comparison is unsigned: -1 in the text stands
// for 0xFFFFFFFF in the comparison.
void ZEZARDisassembler::sltiu(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    immediate("sltiu", rd, rs1, imm);
}

void ZEZARDisassembler::xori(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    immediate("xori", rd, rs1, imm);
}

void ZEZARDisassembler::ori(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    immediate("ori", rd, rs1, imm);
}

void ZEZARDisassembler::andi(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    immediate("andi", rd, rs1, imm);
}

// Shift amounts arrive unsigned while the shared helper takes a signed value; RV32 shifts are at
// most 31, so the cast changes nothing.
void ZEZARDisassembler::slli(std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt)
{
    immediate("slli", rd, rs1, static_cast<std::int32_t>(shamt));
}

void ZEZARDisassembler::srli(std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt)
{
    immediate("srli", rd, rs1, static_cast<std::int32_t>(shamt));
}

void ZEZARDisassembler::srai(std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt)
{
    immediate("srai", rd, rs1, static_cast<std::int32_t>(shamt));
}

// clang-format off
void ZEZARDisassembler::add(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("add", rd, rs1, rs2); }
void ZEZARDisassembler::sub(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("sub", rd, rs1, rs2); }
void ZEZARDisassembler::mul(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("mul", rd, rs1, rs2); }
void ZEZARDisassembler::sll(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("sll", rd, rs1, rs2); }
void ZEZARDisassembler::mulh(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("mulh", rd, rs1, rs2); }
void ZEZARDisassembler::slt(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("slt", rd, rs1, rs2); }
void ZEZARDisassembler::sltu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("sltu", rd, rs1, rs2); }
void ZEZARDisassembler::mulhsu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("mulhsu", rd, rs1, rs2); }
void ZEZARDisassembler::mulhu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("mulhu", rd, rs1, rs2); }
// The underscore belongs to the C++ name only; the printed mnemonic is the plain one, here as in
// `or_` and `and_`.
void ZEZARDisassembler::xor_(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("xor", rd, rs1, rs2); }
void ZEZARDisassembler::div(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("div", rd, rs1, rs2); }
void ZEZARDisassembler::srl(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("srl", rd, rs1, rs2); }
void ZEZARDisassembler::sra(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("sra", rd, rs1, rs2); }
void ZEZARDisassembler::divu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("divu", rd, rs1, rs2); }
void ZEZARDisassembler::or_(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("or", rd, rs1, rs2); }
void ZEZARDisassembler::rem(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("rem", rd, rs1, rs2); }
void ZEZARDisassembler::and_(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("and", rd, rs1, rs2); }
void ZEZARDisassembler::remu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2) { registers3("remu", rd, rs1, rs2); }

// The handler gets no operands, so the sets of accesses a fence orders are not shown.
void ZEZARDisassembler::fence() { print("fence"); }
void ZEZARDisassembler::fenceI() { print("fence.i"); }
void ZEZARDisassembler::ebreak() { print("ebreak"); }
void ZEZARDisassembler::ecall() { print("ecall"); }
void ZEZARDisassembler::uret() { print("uret"); }
void ZEZARDisassembler::sret() { print("sret"); }
void ZEZARDisassembler::mret() { print("mret"); }
void ZEZARDisassembler::wfi() { print("wfi"); }
// clang-format on

namespace {

// Covers CSR 1 to 3, which the name table lists as fflags, frm and fcsr; `names` must hold its
// mnemonics in that order. The lower bound also keeps csr - 1 from wrapping around at 0. Null
// tells the caller to use the general spelling.
const char *floatCsrMnemonic(std::uint32_t csr, const char *const names[3])
{
    return csr >= 1 && csr <= 3 ? names[csr - 1] : nullptr;
}

} // namespace

// Tries the floating-point aliases first, then drops the destination if it is x0. CSR 2 with rd 0
// and rs1 10 gives "fsrm a0", while CSR 0x300 with the same registers gives "csrw mstatus, a0".
void ZEZARDisassembler::csrrw(std::uint32_t rd, std::uint32_t csr, std::uint32_t rs1)
{
    static const char *const names[3] = {"fsflags", "fsrm", "fscsr"};
    if (const char *mnemonic = floatCsrMnemonic(csr, names)) {
        if (rd != 0)
            print("%s %s, %s", mnemonic, x(rd), x(rs1));
        else
            print("%s %s", mnemonic, x(rs1));
    } else if (rd != 0) {
        print("csrrw %s, %s, %s", x(rd), zezarCsrName(csr), x(rs1));
    } else {
        print("csrw %s, %s", zezarCsrName(csr), x(rs1));
    }
}

// Setting no bits is a read, so rs1 0 selects the read spellings: CSR 3 into a0 is "frcsr a0" and
// CSR 0x300 is "csrr a0, mstatus". With a real source register even the floating-point CSRs use
// the general forms.
void ZEZARDisassembler::csrrs(std::uint32_t rd, std::uint32_t csr, std::uint32_t rs1)
{
    static const char *const names[3] = {"frflags", "frrm", "frcsr"};
    const char *mnemonic = floatCsrMnemonic(csr, names);
    if (rs1 == 0 && mnemonic)
        print("%s %s", mnemonic, x(rd));
    else if (rd != 0 && rs1 != 0)
        print("csrrs %s, %s, %s", x(rd), zezarCsrName(csr), x(rs1));
    else if (rs1 == 0)
        // Also for rd x0: a plain read whose result is dropped.
        print("csrr %s, %s", x(rd), zezarCsrName(csr));
    else
        print("csrs %s, %s", zezarCsrName(csr), x(rs1));
}

// Shortens only on rd; a source of x0 is printed as it stands, without the read alias that `csrrs`
// uses.
void ZEZARDisassembler::csrrc(std::uint32_t rd, std::uint32_t csr, std::uint32_t rs1)
{
    if (rd != 0)
        print("csrrc %s, %s, %s", x(rd), zezarCsrName(csr), x(rs1));
    else
        print("csrc %s, %s", zezarCsrName(csr), x(rs1));
}

// In this and the next two handlers the third operand is a number from the instruction word and
// not a register, so it is printed unsigned and never looked up as a name.
void ZEZARDisassembler::csrrwi(std::uint32_t rd, std::uint32_t csr, std::uint32_t imm)
{
    csrImmediate("csrrwi", "csrwi", rd, csr, imm);
}

void ZEZARDisassembler::csrrsi(std::uint32_t rd, std::uint32_t csr, std::uint32_t imm)
{
    csrImmediate("csrrsi", "csrsi", rd, csr, imm);
}

void ZEZARDisassembler::csrrci(std::uint32_t rd, std::uint32_t csr, std::uint32_t imm)
{
    csrImmediate("csrrci", "csrci", rd, csr, imm);
}

// Does not go through `atomic`, because a load-reserved has no value operand and that helper would
// print rs2.
void ZEZARDisassembler::lrW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t, std::uint32_t ordering)
{
    print("lr.w%s %s, (%s)", orderingSuffixes[ordering & 3], x(rd), x(rs1));
}

// clang-format off
void ZEZARDisassembler::scW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("sc.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amoswapW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amoswap.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amoaddW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amoadd.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amoxorW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amoxor.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amoandW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amoand.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amoorW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amoor.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amominW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amomin.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amomaxW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amomax.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amominuW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amominu.w", rd, rs1, rs2, o); }
void ZEZARDisassembler::amomaxuW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t o) { atomic("amomaxu.w", rd, rs1, rs2, o); }

// The flag picks the floating-point names for the data register; the base in parentheses stays an
// integer register.
void ZEZARDisassembler::flw(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1) { load("flw", rd, offset, rs1, true); }
void ZEZARDisassembler::fsw(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1) { load("fsw", rs2, offset, rs1, true); }
void ZEZARDisassembler::fld(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1) { load("fld", rd, offset, rs1, true); }
void ZEZARDisassembler::fsd(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1) { load("fsd", rs2, offset, rs1, true); }

// The unnamed parameter of this group is the rounding mode. It is ignored, so two encodings that
// differ only there give the same text.
void ZEZARDisassembler::fmadd(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t rs3, std::uint32_t single) { fused("fmadd", rd, rs1, rs2, rs3, single); }
void ZEZARDisassembler::fmsub(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t rs3, std::uint32_t single) { fused("fmsub", rd, rs1, rs2, rs3, single); }
void ZEZARDisassembler::fnmsub(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t rs3, std::uint32_t single) { fused("fnmsub", rd, rs1, rs2, rs3, single); }
void ZEZARDisassembler::fnmadd(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t rs3, std::uint32_t single) { fused("fnmadd", rd, rs1, rs2, rs3, single); }
void ZEZARDisassembler::fadd(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single) { floating3("fadd", rd, rs1, rs2, single); }
void ZEZARDisassembler::fsub(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single) { floating3("fsub", rd, rs1, rs2, single); }
void ZEZARDisassembler::fmul(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single) { floating3("fmul", rd, rs1, rs2, single); }
void ZEZARDisassembler::fdiv(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single) { floating3("fdiv", rd, rs1, rs2, single); }
// clang-format on

void ZEZARDisassembler::fsqrt(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t single)
{
    print("fsqrt%s %s, %s", precision(single), f(rd), f(rs1));
}

// The fourth entry is a placeholder that keeps an unassigned `kind` of 3 inside the array and
// visible in the listing.
void ZEZARDisassembler::fsgnj(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,
                              std::uint32_t kind)
{
    static const char *const names[4] = {"fsgnj", "fsgnjn", "fsgnjx", "fsgn??"};
    floating3(names[kind & 3], rd, rs1, rs2, single);
}

void ZEZARDisassembler::fminMax(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,
                                std::uint32_t minimum)
{
    floating3(minimum ? "fmin" : "fmax", rd, rs1, rs2, single);
}

void ZEZARDisassembler::fcvtWS(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t isUnsigned)
{
    print("fcvt.%s.s %s, %s", wordKind(isUnsigned), x(rd), f(rs1));
}

// Converts to single from double. The precisions are written into the string, as the handler gets
// no `single` flag.
void ZEZARDisassembler::fcvtSD(std::uint32_t rd, std::uint32_t, std::uint32_t rs1)
{
    print("fcvt.s.d %s, %s", f(rd), f(rs1));
}

void ZEZARDisassembler::fcvtDS(std::uint32_t rd, std::uint32_t, std::uint32_t rs1)
{
    print("fcvt.d.s %s, %s", f(rd), f(rs1));
}

void ZEZARDisassembler::fmvXW(std::uint32_t rd, std::uint32_t rs1)
{
    print("fmv.x.w %s, %s", x(rd), f(rs1));
}

// The classification is a bit mask in an integer register, even though the source is
// floating-point.
void ZEZARDisassembler::fclass(std::uint32_t rd, std::uint32_t rs1, std::uint32_t single)
{
    print("fclass%s %s, %s", precision(single), x(rd), f(rs1));
}

// Cannot share `floating3`, because the outcome of a comparison goes to an integer register: kind
// 1 with single set prints "flt.s a0, fa0, fa1".
void ZEZARDisassembler::fcompare(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,
                                 std::uint32_t kind)
{
    static const char *const names[4] = {"fle", "flt", "feq", "f??"};
    print("%s%s %s, %s, %s", names[kind & 3], precision(single), x(rd), f(rs1), f(rs2));
}

// The reverse direction of `fcvtWS`: the integer type moves behind the dot, and the source is now
// the integer register.
void ZEZARDisassembler::fcvtSW(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t isUnsigned)
{
    print("fcvt.s.%s %s, %s", wordKind(isUnsigned), f(rd), x(rs1));
}

void ZEZARDisassembler::fcvtWD(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t isUnsigned)
{
    print("fcvt.%s.d %s, %s", wordKind(isUnsigned), x(rd), f(rs1));
}

void ZEZARDisassembler::fcvtDW(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t isUnsigned)
{
    print("fcvt.d.%s %s, %s", wordKind(isUnsigned), f(rd), x(rs1));
}

void ZEZARDisassembler::fmvWX(std::uint32_t rd, std::uint32_t rs1)
{
    print("fmv.w.x %s, %s", f(rd), x(rs1));
}

// The stack pointer is implied by the compressed encoding and does not arrive as an operand, so it
// is written into the text.
void ZEZARDisassembler::cAddi4spn(std::uint32_t rd, std::int32_t imm)
{
    print("addi %s, sp, %d", x(rd), imm);
}

// clang-format off
void ZEZARDisassembler::cFld(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1) { load("fld", rd, offset, rs1, true); }
void ZEZARDisassembler::cLw(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1) { load("lw", rd, offset, rs1, false); }
void ZEZARDisassembler::cFlw(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1) { load("flw", rd, offset, rs1, true); }
// The compressed stores receive the base first and the data register last, the reverse of `fsd`,
// `sw` and `fsw`, so the arguments are swapped back for the helper.
void ZEZARDisassembler::cFsd(std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2) { load("fsd", rs2, offset, rs1, true); }
void ZEZARDisassembler::cSw(std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2) { load("sw", rs2, offset, rs1, false); }
void ZEZARDisassembler::cFsw(std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2) { load("fsw", rs2, offset, rs1, true); }
void ZEZARDisassembler::cNop() { print("nop"); }
// Compressed arithmetic uses one register as both destination and first source; passing rd twice
// yields the full three-operand text, such as "addi a0, a0, 4". The other two-operand forms below
// do the same.
void ZEZARDisassembler::cAddi(std::uint32_t rd, std::int32_t imm) { immediate("addi", rd, rd, imm); }
// clang-format on

void ZEZARDisassembler::cJal(std::int32_t offset)
{
    print("jal 0x%08X", branchTarget(offset));
    recordTarget(offset);
}

void ZEZARDisassembler::cLi(std::uint32_t rd, std::int32_t imm)
{
    print("li %s, %d", x(rd), imm);
}

void ZEZARDisassembler::cAddi16sp(std::int32_t imm)
{
    print("addi sp, sp, %d", imm);
}

void ZEZARDisassembler::cLui(std::uint32_t rd, std::int32_t imm)
{
    print("lui %s, 0x%08X", x(rd), static_cast<std::uint32_t>(imm));
}

// clang-format off
void ZEZARDisassembler::cSrli(std::uint32_t rd, std::uint32_t shamt) { immediate("srli", rd, rd, static_cast<std::int32_t>(shamt)); }
void ZEZARDisassembler::cSrai(std::uint32_t rd, std::uint32_t shamt) { immediate("srai", rd, rd, static_cast<std::int32_t>(shamt)); }
void ZEZARDisassembler::cAndi(std::uint32_t rd, std::int32_t imm) { immediate("andi", rd, rd, imm); }
void ZEZARDisassembler::cSub(std::uint32_t rd, std::uint32_t rs2) { registers3("sub", rd, rd, rs2); }
void ZEZARDisassembler::cXor(std::uint32_t rd, std::uint32_t rs2) { registers3("xor", rd, rd, rs2); }
void ZEZARDisassembler::cOr(std::uint32_t rd, std::uint32_t rs2) { registers3("or", rd, rd, rs2); }
void ZEZARDisassembler::cAnd(std::uint32_t rd, std::uint32_t rs2) { registers3("and", rd, rd, rs2); }
// clang-format on

void ZEZARDisassembler::cJ(std::int32_t offset)
{
    print("j 0x%08X", branchTarget(offset));
}

void ZEZARDisassembler::cBeqz(std::uint32_t rs1, std::int32_t offset)
{
    print("beqz %s, 0x%08x", x(rs1), branchTarget(offset));
}

void ZEZARDisassembler::cBnez(std::uint32_t rs1, std::int32_t offset)
{
    print("bnez %s, 0x%08x", x(rs1), branchTarget(offset));
}

void ZEZARDisassembler::cSlli(std::uint32_t rd, std::uint32_t shamt)
{
    immediate("slli", rd, rd, static_cast<std::int32_t>(shamt));
}

// In this and the other stack-relative forms the base is always sp and only the data register and
// the offset arrive; the choice of name table follows the type of the data.
void ZEZARDisassembler::cFldsp(std::uint32_t rd, std::int32_t offset)
{
    print("fld %s, %d(sp)", f(rd), offset);
}

void ZEZARDisassembler::cLwsp(std::uint32_t rd, std::int32_t offset)
{
    print("lw %s, %d(sp)", x(rd), offset);
}

void ZEZARDisassembler::cFlwsp(std::uint32_t rd, std::int32_t offset)
{
    print("flw %s, %d(sp)", f(rd), offset);
}

// A jump through ra is a function return, so register 1 gets the alias.
void ZEZARDisassembler::cJr(std::uint32_t rs1)
{
    if (rs1 == 1)
        print("ret");
    else
        print("jr x0, %s, 0", x(rs1));
}

void ZEZARDisassembler::cMv(std::uint32_t rd, std::uint32_t rs2)
{
    print("mv %s, %s", x(rd), x(rs2));
}

void ZEZARDisassembler::cEbreak()
{
    print("ebreak");
}

// The encoding carries just the target register; the link register is implied, and so it is a
// fixed part of the text.
void ZEZARDisassembler::cJalr(std::uint32_t rs1)
{
    print("jalr x1, %s, 0", x(rs1));
}

void ZEZARDisassembler::cAdd(std::uint32_t rd, std::uint32_t rs2)
{
    registers3("add", rd, rd, rs2);
}

void ZEZARDisassembler::cFsdsp(std::uint32_t rs2, std::int32_t offset)
{
    print("fsd %s, %d(sp)", f(rs2), offset);
}

void ZEZARDisassembler::cSwsp(std::uint32_t rs2, std::int32_t offset)
{
    print("sw %s, %d(sp)", x(rs2), offset);
}

void ZEZARDisassembler::cFswsp(std::uint32_t rs2, std::int32_t offset)
{
    print("fsw %s, %d(sp)", f(rs2), offset);
}

// Prints a fixed marker so that a listing keeps one entry per instruction even when the bits match
// nothing. The code itself is not shown; a caller that wants it has to print it separately.
void ZEZARDisassembler::unknownInstruction(std::uint32_t)
{
    print("??????");
}

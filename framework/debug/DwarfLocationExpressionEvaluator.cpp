/*
 * Works in two phases: a loop runs the operations of an expression on a stack of 64-bit entries,
 * then an assembly step turns the stack that is left into one word and the two result flags. The
 * kind of an entry links the phases, since register names, values and piece markers are pushed
 * like numbers and get their meaning in the assembly. Frame bases and entry values are expressions
 * themselves, so they go through the same run method one nesting level deeper. Registers, memory
 * and the program counter of the target are reached through the class's virtual methods.
 */
#include "debug/DwarfLocationExpressionEvaluator.h"

#include "debug/ByteOrder.h"
#include "debug/DwarfAttributeValue.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfLEB128.h"
#include "debug/DwarfLocationLists.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Five groups of seven bits give 35 bits, enough for any 32-bit operand.
constexpr int maxLebBytes = 5;

// Keeps target addresses at 32 bits while the stack holds 64. A register holding 0 plus an offset
// of -4 gives 0xFFFFFFFFFFFFFFFC, which is cut to 0xFFFFFFFC.
std::uint64_t low32(std::uint64_t value)
{
    return value & 0xFFFFFFFFu;
}

// Goes through the signed types so that bit 31 fills the high word: 0xFFFFFFFE becomes
// 0xFFFFFFFFFFFFFFFE, which is -2 in 64 bits too.
std::uint64_t signExtend32(std::uint32_t value)
{
    return std::uint64_t(std::int64_t(std::int32_t(value)));
}

// The operands of one expression; reading past its end gives zeros and leaves the cursor at
// the end, so the main loop stops there.
class OperandReader
{
public:
    OperandReader(const std::uint8_t *start, const std::uint8_t *end, bool bigEndian)
        : m_start(start), m_cursor(start), m_end(end), m_bigEndian(bigEndian)
    {
    }

    bool atEnd() const { return m_cursor >= m_end; }
    const std::uint8_t *cursor() const { return m_cursor; }
    std::uint32_t remaining() const { return std::uint32_t(m_end - m_cursor); }

    std::uint8_t byte() { return m_cursor < m_end ? *m_cursor++ : 0; }

    std::uint64_t fixed(int size)
    {
        // An operand cut short by the end reads as 0 as a whole. With three bytes left, a
        // four-byte read uses none of them and moves to the end, so the leftover bytes are not run
        // as operations.
        if (remaining() < std::uint32_t(size)) {
            m_cursor = m_end;
            return 0;
        }
        const std::uint64_t value = getSizedValue(m_cursor, 0, size, m_bigEndian);
        m_cursor += size;
        return value;
    }

    // The length limit is the smaller of what is left and the longest encoding accepted, so a
    // number without its final byte cannot run past the expression.
    std::uint32_t uleb()
    {
        return readULEB128(m_cursor, std::min<std::uint32_t>(remaining(), maxLebBytes));
    }

    std::int32_t sleb()
    {
        return readSLEB128(m_cursor, std::min<std::uint32_t>(remaining(), maxLebBytes));
    }

    // Clamped, so a length taken from the expression cannot move the cursor past the end.
    void skip(std::uint32_t count) { m_cursor += std::min(count, remaining()); }

    // A branch by the offset from the current position; false when it would leave the
    // expression.
    bool branch(std::int32_t offset)
    {
        // The target is worked out as a 64-bit offset before the cursor moves, so no pointer
        // outside the expression is formed. Landing exactly on the end is allowed and ends the
        // main loop normally. From position 10, an offset of -10 goes back to the first operation.
        const std::int64_t target = std::int64_t(m_cursor - m_start) + offset;
        if (target < 0 || target > std::int64_t(m_end - m_start))
            return false;
        m_cursor = m_start + target;
        return true;
    }

private:
    const std::uint8_t *m_start;
    const std::uint8_t *m_cursor;
    const std::uint8_t *m_end;
    bool m_bigEndian;
};

// Leaves value untouched when it returns false, which also covers an entry without a type.
bool typeAttribute(const DwarfDebuggingInformationEntry *type, std::uint32_t attribute, std::uint32_t &value)
{
    DwarfAttributeValue found;
    if (!type || !type->lookupAttribute(attribute, found, false))
        return false;
    value = found.value;
    return true;
}

// Type operands are offsets resolved by the unit of the context entry; without a context or a unit
// the result is null, and the stack entry then counts as untyped.
const DwarfDebuggingInformationEntry *typeAtOffset(const DwarfDebuggingInformationEntry *context,
                                                   std::uint32_t offset)
{
    DwarfCompilationUnit *unit = context ? context->unit() : nullptr;
    return unit ? unit->entryAt(offset) : nullptr;
}

} // namespace

// Reading below the bottom is harmless for callers, so most operations need no depth check of
// their own. Entries are public because the assembly at the end of run walks them directly, from
// the top down.
class DwarfLocationExpressionEvaluator::Stack
{
public:
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

    void push(std::uint64_t value, int kind = LocationStackEntry::Plain,
              const DwarfDebuggingInformationEntry *type = nullptr)
    {
        m_entries.push_back({value, kind, type});
    }
    // A missing entry reads as a plain 0.
    LocationStackEntry pop()
    {
        if (m_entries.empty())
            return {};
        const LocationStackEntry top = m_entries.back();
        m_entries.pop_back();
        return top;
    }
    // The entry depth places below the top (0 is the top); a plain 0 when there is none.
    LocationStackEntry at(std::size_t depth) const
    {
        if (depth >= m_entries.size())
            return {};
        // Depth 0 is the last element; the subtraction cannot wrap because depth was checked
        // against the size.
        return m_entries[m_entries.size() - 1 - depth];
    }

    std::vector<LocationStackEntry> m_entries;
};

DwarfLocationExpressionEvaluator::DwarfLocationExpressionEvaluator(bool bigEndian)
    : m_bigEndian(bigEndian)
{
}

DwarfLocationExpressionEvaluator::~DwarfLocationExpressionEvaluator() = default;

// Default for targets that cannot recover what a register held on entry to the function; run calls
// it when a nested entry-value expression names a register.
std::uint64_t DwarfLocationExpressionEvaluator::entryValue(std::uint32_t)
{
    return 0;
}

// Default for targets whose code runs at the addresses in the debugging information. It is applied
// to the operand of DW_OP_addr, not to addresses computed from registers.
std::uint32_t DwarfLocationExpressionEvaluator::relocateAddress(std::uint32_t address)
{
    return address;
}

std::uint64_t DwarfLocationExpressionEvaluator::evaluate(const DwarfDebuggingInformationEntry *context,
                                                         const std::uint8_t *start, std::uint32_t length,
                                                         bool pushInitialZero, bool &isRegister, bool &isValue)
{
    // The outermost expression has nesting depth 0; frameBase and the entry-value operation count
    // up from there.
    return run(context, start, length, pushInitialZero, isRegister, isValue, 0);
}

bool DwarfLocationExpressionEvaluator::frameBase(const DwarfDebuggingInformationEntry *context, int depth,
                                                 std::uint64_t &base)
{
    DwarfAttributeValue attribute;
    // The depth test comes first, because a frame base whose own expression uses DW_OP_fbreg would
    // otherwise call this method without end.
    if (!context || depth + 1 > maxNesting || !context->lookupAttribute(Dwarf::DW_AT_frame_base, attribute, true))
        return false;
    std::uint32_t length = 0;
    // The attribute may hold the expression itself or refer to a location list, in which case the
    // current program counter picks the one that applies.
    const std::uint8_t *expression = locationExpression(currentPC(), context, attribute.valueClass, attribute.value,
                                                        attribute.data, length);
    if (!expression)
        return false;
    bool isRegister = false;
    bool isValue = false;
    const std::uint64_t result = run(context, expression, length, false, isRegister, isValue, depth + 1);
    // A frame base given as a register means the contents of that register, so the number is
    // exchanged for its contents. Any other result is the base as it stands.
    base = isRegister ? readRegister(std::uint32_t(result)) : result;
    return true;
}

std::uint64_t DwarfLocationExpressionEvaluator::run(const DwarfDebuggingInformationEntry *context,
                                                    const std::uint8_t *start, std::uint32_t length,
                                                    bool pushInitialZero, bool &isRegister, bool &isValue, int depth)
{
    // Both flags are cleared before anything can end the evaluation, so callers need not
    // initialise them.
    isRegister = false;
    isValue = false;
    Stack stack;
    if (pushInitialZero)
        stack.push(0);
    // A null start is treated as an empty expression, which keeps the pointer arithmetic below to
    // null plus 0.
    if (!start)
        length = 0;
    OperandReader in(start, start + length, m_bigEndian);
    int operations = 0;
    bool running = true;
    while (running && !in.atEnd()) {
        // Backward branches make endless loops possible, and this count is what ends them. It is
        // local to one run, so a nested expression starts with a count of its own.
        if (++operations > maxOperations)
            break;
        const std::uint8_t op = in.byte();
        // DW_OP_lit0 to DW_OP_lit31 carry their number in the opcode: 0x35 pushes 5.
        if (op >= 0x30 && op <= 0x4f) {
            stack.push(op - 0x30u);
            continue;
        }
        // DW_OP_reg0 to DW_OP_reg31 name a register as the location and do not read it. 0x53
        // pushes the number 3, marked as a register.
        if (op >= 0x50 && op <= 0x6f) {
            stack.push(op - 0x50u, LocationStackEntry::Register);
            continue;
        }
        // DW_OP_breg0 to DW_OP_breg31 do read the register and add a signed offset. With 0x1000 in
        // register 5, 0x75 and an offset of -16 push the address 0xFF0.
        if (op >= 0x70 && op <= 0x8f) {
            const std::int32_t offset = in.sleb();
            stack.push(low32(std::uint64_t(readRegister(op - 0x70u)) + std::uint64_t(std::int64_t(offset))));
            continue;
        }
        switch (op) {
        case 0x03: // DW_OP_addr
            stack.push(relocateAddress(std::uint32_t(in.fixed(4))));
            break;
        case 0x06: // DW_OP_deref
            // Only the low 32 bits of the entry form the address, so high bits left by 64-bit
            // arithmetic do not matter here.
            stack.push(readWord(std::uint32_t(stack.pop().value)));
            break;
        case 0x08:
            stack.push(in.fixed(1));
            break;
        case 0x09:
            // The signed constants are widened from their own size: the byte 0xFF pushes -1 here,
            // while the unsigned form above pushes 255.
            stack.push(std::uint64_t(std::int64_t(std::int8_t(in.fixed(1)))));
            break;
        case 0x0a:
            stack.push(in.fixed(2));
            break;
        case 0x0b:
            stack.push(std::uint64_t(std::int64_t(std::int16_t(in.fixed(2)))));
            break;
        case 0x0c:
            stack.push(in.fixed(4));
            break;
        case 0x0d:
            stack.push(signExtend32(std::uint32_t(in.fixed(4))));
            break;
        // Signed and unsigned eight-byte constants share a case because they already fill the
        // entry and need no extension.
        case 0x0e:
        case 0x0f:
            stack.push(in.fixed(8));
            break;
        case 0x10: // DW_OP_constu
            stack.push(in.uleb());
            break;
        case 0x11: // DW_OP_consts
            stack.push(std::uint64_t(std::int64_t(in.sleb())));
            break;
        case 0x12: // DW_OP_dup
            stack.push(stack.at(0).value);
            break;
        case 0x13: // DW_OP_drop
            stack.pop();
            break;
        case 0x14: // DW_OP_over
            stack.push(stack.at(1).value);
            break;
        case 0x15: // DW_OP_pick
            // The operand counts from the top, so 0 acts like DW_OP_dup and 1 like DW_OP_over.
            stack.push(stack.at(in.byte()).value);
            break;
        case 0x16: { // DW_OP_swap
            const LocationStackEntry a = stack.pop();
            const LocationStackEntry b = stack.pop();
            // The old top goes back first and so ends up below. Both entries come back as plain
            // 32-bit numbers, without their kind or type.
            stack.push(low32(a.value));
            stack.push(low32(b.value));
            break;
        }
        case 0x17: { // DW_OP_rot
            const LocationStackEntry a = stack.pop();
            const LocationStackEntry b = stack.pop();
            const LocationStackEntry c = stack.pop();
            // The old top becomes the third entry and the other two move up. With 3 on top of 2 on
            // top of 1, the pushes are 3, 1, 2, which leaves 2 on top.
            stack.push(low32(a.value));
            stack.push(low32(c.value));
            stack.push(low32(b.value));
            break;
        }
        case 0x19: { // DW_OP_abs
            const auto v = std::uint32_t(stack.pop().value);
            // Negated as an unsigned number, since negating the lowest int would overflow.
            // 0x80000000 therefore stays 0x80000000 and is pushed sign-extended.
            const std::uint32_t magnitude = std::int32_t(v) < 0 ? 0u - v : v;
            stack.push(signExtend32(magnitude));
            break;
        }
        case 0x1a:
            stack.push(stack.pop().value & stack.pop().value);
            break;
        case 0x1b: { // DW_OP_div
            if (stack.empty()) {
                running = false;
                break;
            }
            // The divisor is on top and the dividend below it. Both are taken as signed 32-bit
            // numbers, and the quotient is rounded towards zero: -7 divided by 2 gives -3.
            const auto divisor = std::int32_t(std::uint32_t(stack.pop().value));
            const auto dividend = std::int32_t(std::uint32_t(stack.pop().value));
            // Both would trap on the host.
            if (divisor == 0 || (dividend == INT_MIN && divisor == -1)) {
                running = false;
                break;
            }
            stack.push(std::uint64_t(std::int64_t(dividend / divisor)));
            break;
        }
        case 0x1c: { // DW_OP_minus
            const LocationStackEntry a = stack.pop();
            const LocationStackEntry b = stack.pop();
            // The top is subtracted from the entry below it, modulo 2^32: with 5 on top of 3 the
            // result is 0xFFFFFFFE.
            stack.push(low32(std::uint32_t(b.value) - std::uint32_t(a.value)));
            break;
        }
        case 0x1d: { // DW_OP_mod
            // Has to be taken before the pops: a missing operand pops as 0 and could no longer be
            // told from a real zero divisor, which ends the evaluation instead of giving 0.
            const bool complete = stack.size() >= 2;
            const auto divisor = std::uint32_t(stack.pop().value);
            const auto dividend = std::uint32_t(stack.pop().value);
            if (!complete) {
                stack.push(0);
                break;
            }
            if (divisor == 0) {
                running = false;
                break;
            }
            stack.push(dividend % divisor);
            break;
        }
        case 0x1e:
            // The operands are popped in an unspecified order, which is fine for this and the
            // other operations written this way because they are commutative.
            stack.push(stack.pop().value * stack.pop().value);
            break;
        case 0x1f:
            stack.push(0 - stack.pop().value);
            break;
        case 0x20:
            stack.push(~stack.pop().value);
            break;
        case 0x21:
            stack.push(stack.pop().value | stack.pop().value);
            break;
        case 0x22: { // DW_OP_plus
            // The top is only looked at here, because its type decides how both operands are read
            // and the branches below do the popping.
            const LocationStackEntry top = stack.at(0);
            std::uint32_t size = 0;
            std::uint32_t encoding = 0;
            const bool typed = !stack.empty() && typeAttribute(top.type, Dwarf::DW_AT_byte_size, size)
                               && typeAttribute(top.type, Dwarf::DW_AT_encoding, encoding);
            if (typed && encoding == Dwarf::DW_ATE_float) {
                const LocationStackEntry a = stack.pop();
                const LocationStackEntry b = stack.pop();
                if (size == 4) {
                    // The low word is the bit pattern of the float, not a number to convert:
                    // 0x3F800000 and 0x40000000 are 1.0 and 2.0, and the sum is stored as
                    // 0x40400000.
                    const float sum = std::bit_cast<float>(std::uint32_t(a.value))
                                      + std::bit_cast<float>(std::uint32_t(b.value));
                    stack.push(std::bit_cast<std::uint32_t>(sum), LocationStackEntry::Value, top.type);
                } else {
                    const double sum = std::bit_cast<double>(a.value) + std::bit_cast<double>(b.value);
                    stack.push(std::bit_cast<std::uint64_t>(sum), LocationStackEntry::Value, top.type);
                }
            } else if (typed && (encoding == Dwarf::DW_ATE_signed || encoding == Dwarf::DW_ATE_signed_char
                                 || encoding == Dwarf::DW_ATE_signed_fixed)) {
                if (size == 1 || size == 2) {
                    const LocationStackEntry a = stack.pop();
                    const LocationStackEntry b = stack.pop();
                    // Narrow operands are sign-extended from their own size before adding, so the
                    // bytes 0xFF and 0x02 give 1 and not 0x101.
                    const std::int32_t x = size == 1 ? std::int8_t(a.value) : std::int16_t(a.value);
                    const std::int32_t y = size == 1 ? std::int8_t(b.value) : std::int16_t(b.value);
                    stack.push(signExtend32(std::uint32_t(x) + std::uint32_t(y)));
                } else if (size == 4) {
                    const LocationStackEntry a = stack.pop();
                    const LocationStackEntry b = stack.pop();
                    stack.push(signExtend32(std::uint32_t(a.value) + std::uint32_t(b.value)));
                } else if (size == 8) {
                    const LocationStackEntry a = stack.pop();
                    const LocationStackEntry b = stack.pop();
                    stack.push(a.value + b.value, LocationStackEntry::Value, top.type);
                }
            } else {
                // Without a usable type, or with one that is neither floating nor signed, the sum
                // is taken over the full 64 bits and pushed as a plain entry.
                stack.push(stack.pop().value + stack.pop().value);
            }
            break;
        }
        case 0x23: { // DW_OP_plus_uconst
            const std::uint32_t addend = in.uleb();
            // This is the usual form of a member location: with an initial 0 on the stack and an
            // operand of 8, the result is the member's offset 8.
            stack.push(stack.pop().value + addend);
            break;
        }
        case 0x24:
        case 0x25:
        case 0x26: { // DW_OP_shl, DW_OP_shr, DW_OP_shra
            // Reduced to 0 to 31, as shifting a 32-bit number by 32 or more is undefined in C++. A
            // count of 33 shifts by 1. The count is on top and the value below it.
            const unsigned count = unsigned(stack.pop().value) % 32;
            const auto value = std::uint32_t(stack.pop().value);
            if (op == 0x24)
                stack.push(std::uint32_t(value << count));
            else if (op == 0x25)
                stack.push(value >> count);
            else
                stack.push(signExtend32(std::uint32_t(std::int32_t(value) >> count)));
            break;
        }
        case 0x27:
            stack.push(stack.pop().value ^ stack.pop().value);
            break;
        case 0x28: { // DW_OP_bra
            // The offset is read before the condition is tested, so that the cursor stands behind
            // the operand whether or not the branch is taken, and because the offset counts from
            // there.
            const auto offset = std::int16_t(in.fixed(2));
            if (stack.empty())
                break;
            if (stack.pop().value != 0 && !in.branch(offset))
                running = false;
            break;
        }
        case 0x29:
        case 0x2a:
        case 0x2b:
        case 0x2c:
        case 0x2d:
        case 0x2e: {
            // The entry below the top is the left operand: with 2 on top of 7, DW_OP_gt compares 7
            // > 2 and pushes 1. The comparison is signed over 64 bits.
            const auto a = std::int64_t(stack.pop().value);
            const auto b = std::int64_t(stack.pop().value);
            bool result = false;
            switch (op) {
            case 0x29: result = b == a; break;
            case 0x2a: result = b >= a; break;
            case 0x2b: result = b > a; break;
            case 0x2c: result = b <= a; break;
            case 0x2d: result = b < a; break;
            default: result = b != a; break;
            }
            stack.push(result ? 1 : 0);
            break;
        }
        case 0x2f: // DW_OP_skip
            // The operand is consumed before branch runs, so an offset of 0 simply goes on with
            // the next operation.
            if (!in.branch(std::int16_t(in.fixed(2))))
                running = false;
            break;
        case 0x90: // DW_OP_regx
            // The same as the short register forms above, for numbers that do not fit in the
            // opcode.
            stack.push(in.uleb(), LocationStackEntry::Register);
            break;
        case 0x91: { // DW_OP_fbreg
            const std::int32_t offset = in.sleb();
            std::uint64_t base = 0;
            // The offset has been read already, so a missing frame base pushes nothing and the
            // loop goes on at the next operation.
            if (frameBase(context, depth, base))
                stack.push(base + std::uint64_t(std::int64_t(offset)));
            break;
        }
        case 0x92: { // DW_OP_bregx
            const std::uint32_t number = in.uleb();
            const std::int32_t offset = in.sleb();
            stack.push(low32(std::uint64_t(readRegister(number)) + std::uint64_t(std::int64_t(offset))));
            break;
        }
        case 0x93: // DW_OP_piece
            // A marker on top of the entry it describes; its value is the size in bytes. The two
            // are paired up after the loop.
            stack.push(in.uleb(), LocationStackEntry::Piece);
            break;
        case 0x94: { // DW_OP_deref_size
            const int size = in.byte();
            stack.push(low32(readSized(std::uint32_t(stack.pop().value), size)));
            break;
        }
        case 0x96: // DW_OP_nop
            break;
        case 0x9c: // DW_OP_call_frame_cfa
            stack.push(frameCFA());
            break;
        case 0x9d: { // DW_OP_bit_piece
            const std::uint32_t size = in.uleb();
            const std::uint32_t offset = in.uleb();
            // Size and offset share one number: 3 bits at offset 5 give 0x305. The assembly passes
            // over these markers.
            stack.push(std::uint32_t(offset | (size << 8)), LocationStackEntry::BitPiece);
            break;
        }
        case 0x9e: { // DW_OP_implicit_value
            const std::uint32_t size = in.uleb();
            // Blocks that fit an entry are read as one number in the target's byte order. Others
            // are stepped over, so that their bytes are not run as operations.
            if (size == 1 || size == 2 || size == 4 || size == 8)
                stack.push(in.fixed(int(size)), LocationStackEntry::Value);
            else
                in.skip(size);
            break;
        }
        case 0x9f: // DW_OP_stack_value
            stack.push(stack.pop().value, LocationStackEntry::Value);
            break;
        case 0xa3:
        case 0xf3: { // DW_OP_entry_value, DW_OP_GNU_entry_value
            // The length is read before what remains of the expression is measured.
            const std::uint32_t length = in.uleb();
            const std::uint32_t size = std::min(length, in.remaining());
            if (size == 0)
                break;
            const std::uint8_t *nested = in.cursor();
            // The outer cursor leaves the nested block before the block is run, so the loop goes
            // on behind it even when the nesting limit stops the nested run.
            in.skip(size);
            if (depth + 1 > maxNesting)
                break;
            bool nestedRegister = false;
            bool nestedValue = false;
            const std::uint64_t result = run(context, nested, size, false, nestedRegister, nestedValue, depth + 1);
            // A nested register result asks for what the register held on entry to the function;
            // any other nested result is used as it is.
            stack.push(nestedRegister ? entryValue(std::uint32_t(result)) : result);
            break;
        }
        case 0xe0: // DW_OP_GNU_push_tls_address
            stack.push(tlsBase() + stack.pop().value);
            break;
        case 0xf4: { // DW_OP_GNU_const_type
            const std::uint32_t typeOffset = in.uleb();
            const int size = in.byte();
            // The constant keeps its type entry, which DW_OP_plus uses later to choose between
            // floating, signed and plain addition.
            if (size == 1 || size == 2 || size == 4 || size == 8)
                stack.push(in.fixed(size), LocationStackEntry::Value, typeAtOffset(context, typeOffset));
            else
                in.skip(std::uint32_t(size));
            break;
        }
        case 0xf5: { // DW_OP_GNU_regval_type
            // Register number and type offset are read in separate statements because their order
            // in the expression is fixed.
            const std::uint32_t number = in.uleb();
            const DwarfDebuggingInformationEntry *type = typeAtOffset(context, in.uleb());
            stack.push(readRegisterWide(number, type), LocationStackEntry::Value, type);
            break;
        }
        case 0xf7: // DW_OP_GNU_convert
            typeAtOffset(context, in.uleb());
            break;
        default:
            // The operand length of an unknown operation is unknown too, so the next operation
            // cannot be found.
            running = false;
            break;
        }
    }

    // Assembly from the top: pieces with their located parts, and the topmost lone entry.
    struct PiecePart
    {
        std::uint32_t size = 0;
        LocationStackEntry part;
    };
    std::vector<PiecePart> pieces; // top first
    std::vector<LocationStackEntry> &entries = stack.m_entries;
    std::uint64_t word = 0;
    bool haveLone = false;
    std::vector<std::pair<std::size_t, LocationStackEntry>> lones; // position in pieces when met
    // The test decrements i, so the body sees the indices from size - 1 down to 0 and an empty
    // stack skips the loop.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const LocationStackEntry &entry = entries[i];
        if (entry.kind == LocationStackEntry::BitPiece)
            continue;
        if (entry.kind == LocationStackEntry::Piece) {
            // A marker with nothing beneath it has no part to describe and ends the walk.
            if (i == 0)
                break;
            // The entry below the marker is its part; stepping over it keeps it from being taken
            // as a lone entry as well.
            --i;
            pieces.push_back({std::uint32_t(entry.value), entries[i]});
            continue;
        }
        // Later lone entries are leftovers of the computation and are ignored. The number of
        // pieces met so far records where the lone entry stood among them.
        if (!haveLone) {
            haveLone = true;
            lones.emplace_back(pieces.size(), entry);
        }
    }
    // Pieces take their places in expression order, which is the reverse of the walk.
    const std::size_t count = pieces.size();
    // Indexed like pieces, top first, while the sizes are summed from the bottom. Two pieces of 4
    // bytes give offset 4 at index 0 and offset 0 at index 1.
    std::vector<std::uint32_t> byteOffsets(count, 0);
    std::uint64_t offset = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t walkIndex = count - 1 - k;
        byteOffsets[walkIndex] = std::uint32_t(std::min<std::uint64_t>(offset, 0xFFFFFFFFu));
        offset += pieces[walkIndex].size;
    }
    // Merges one piece into word according to the kind of its part. Values are placed by byte
    // offset, registers and addresses by their order in the expression, where 0 is the first
    // piece.
    auto combine = [&](std::size_t walkIndex) {
        const PiecePart &piece = pieces[walkIndex];
        const std::size_t order = count - 1 - walkIndex;
        switch (piece.part.kind) {
        case LocationStackEntry::Value: {
            isValue = true;
            const std::uint32_t at = byteOffsets[walkIndex];
            // Parts from byte 8 on do not fit the word, and shifting by 64 or more would be
            // undefined. The size test below avoids the same for the mask.
            if (at < 8) {
                std::uint64_t part = piece.part.value;
                if (piece.size < 8)
                    part &= (std::uint64_t(1) << (8 * piece.size)) - 1;
                // A 2-byte value 0x1234 behind a first piece of 4 bytes lands in bits 32 to 47.
                word |= part << (8 * at);
            }
            break;
        }
        case LocationStackEntry::Register:
            isRegister = true;
            // A fourth register would meet the marker bit; more are not represented.
            if (order < 4)
                word |= (piece.part.value & 0xFF) << (8 * order);
            break;
        case LocationStackEntry::Plain:
            if (order == 0)
                word = (word & 0xFFFFFFFF00000000u) | low32(piece.part.value);
            else if (order == 1)
                word = (word & 0xFFFFFFFFu) | (low32(piece.part.value) << 32);
            break;
        default:
            break;
        }
    };
    // Replays the walk: pieces above the lone entry first, then the lone entry, then the pieces
    // below it. The order matters because the lone entry replaces the word and both flags.
    std::size_t nextPiece = 0;
    for (const auto &[position, lone] : lones) {
        for (; nextPiece < position; ++nextPiece)
            combine(nextPiece);
        word = lone.value;
        isValue = lone.kind == LocationStackEntry::Value;
        isRegister = lone.kind == LocationStackEntry::Register;
    }
    for (; nextPiece < count; ++nextPiece)
        combine(nextPiece);
    // Applied last, so that the marker covers the finished word. Registers 3 and 4 as two pieces
    // give 0x0403 and then 0xFFFFFFFF80000403; a lone register without pieces keeps its bare
    // number.
    if (isRegister && count != 0)
        word = (word & 0x7FFFFFFFu) | 0x80000000u | 0xFFFFFFFF00000000u;
    return word;
}

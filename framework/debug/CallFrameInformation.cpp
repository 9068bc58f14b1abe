/*
 * Interprets DWARF call frame data to find how registers are recovered at an address, or how large
 * the CFA offset of a function grows. setSection supplies the bytes; computeRegisters then walks
 * the entries, finds the FDE covering the address, and runs the initial instructions of its CIE
 * followed by its own. Each instruction goes through step, which updates the current rules, while
 * advance decides when the target address has been reached. dump walks the same entries but prints
 * the instructions instead of running them.
 */
#include "debug/CallFrameInformation.h"

#include "debug/DwarfConstants.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfReader.h"

namespace {

// Marks a CIE. In an FDE the same field holds the section offset of its CIE, so this value tells
// the two apart; entryAt also gives it to entries that lookups must pass over.
constexpr std::uint32_t cieIdentifier = 0xffffffff;

} // namespace

CallFrameInformation::CallFrameInformation(bool bigEndian, DwarfFile *owner)
    : m_bigEndian(bigEndian)
    , m_owner(owner)
{
}

// Only the pointer is kept, so the bytes must outlive their use here. Null data forces the size to
// 0, whatever the caller passed.
void CallFrameInformation::setSection(bool adsLinked, const std::uint8_t *data, std::uint32_t size)
{
    m_adsLinked = adsLinked;
    m_data = data;
    m_size = data ? size : 0;
}

// Decodes the header of the entry at a section offset. An entry that does not fit in the section
// comes back without being marked valid, which ends the walks in computeRegisters and dump.
CallFrameInformation::Entry CallFrameInformation::entryAt(std::uint32_t offset) const
{
    Entry entry;
    // The offset is compared first so that the subtraction cannot wrap; the second test makes sure
    // the length word is there.
    if (offset > m_size || m_size - offset < 4)
        return entry;
    DwarfReader reader = DwarfReader::inSection(m_data, m_size, offset, m_bigEndian);
    entry.start = offset;
    const std::uint32_t length = reader.u32();
    if (length == Dwarf::dwarf64Escape) {
        // 64-bit entries are passed over whole.
        const std::uint64_t longLength = reader.u64();
        // Checked against the bytes left before narrowing, so the cast to 32 bits cannot cut off a
        // huge length.
        if (!reader.ok() || longLength > reader.left())
            return entry;
        entry.next = reader.offset() + std::uint32_t(longLength);
        entry.body = entry.next;
        entry.identifier = cieIdentifier;
        entry.valid = true;
        entry.passOver = true;
        return entry;
    }
    if (length > reader.left())
        return entry;
    // The length excludes its own field: an entry at 0 with length 12 has its identifier at 4, its
    // body at 8 and the next entry at 16. Even length 0 moves on by four bytes, so walks over the
    // section always advance.
    entry.next = reader.offset() + length;
    entry.valid = true;
    if (length < 4) {
        // Too short for an identifier: padding, passed over like a CIE.
        entry.body = entry.next;
        entry.identifier = cieIdentifier;
        entry.passOver = true;
        return entry;
    }
    entry.identifier = reader.u32();
    entry.body = reader.offset();
    return entry;
}

// Reads the CIE fields after the identifier and leaves the reader at the first initial
// instruction. The alignment factors go into members because step and printInstruction scale
// operands with them, so this must run before either.
bool CallFrameInformation::readCie(DwarfReader &reader, std::uint8_t &version, const char *&augmentation,
                                   std::uint8_t &addressSize, std::uint8_t &segmentSize)
{
    version = reader.u8();
    augmentation = reader.string();
    addressSize = 4;
    segmentSize = 0;
    // These two bytes exist from version 4 on; earlier versions keep the defaults set above.
    if (version > 3) {
        addressSize = reader.u8();
        segmentSize = reader.u8();
    }
    m_codeAlignment = std::int32_t(reader.uleb());
    m_dataAlignment = reader.sleb();
    // Version 1 stores the return address register as a single byte, later versions as ULEB128.
    m_returnAddressRegister = version == 1 ? reader.u8() : reader.uleb();
    // Augmentation data announced by "z" is skipped by its length.
    if (augmentation && augmentation[0] == 'z')
        reader.skip(reader.uleb());
    return reader.ok();
}

// Scales an operand by the data alignment factor: 2 with a factor of -4 gives -8.
std::int32_t CallFrameInformation::factored(std::uint32_t value) const
{
    // Damaged data may overflow; offsets wrap as the target's 32-bit arithmetic would.
    return std::int32_t(value * std::uint32_t(m_dataAlignment));
}

// The rule a register had after the CIE's initial instructions, or a default rule if they set
// none.
RegisterRule CallFrameInformation::initialRule(std::int32_t reg) const
{
    const auto found = m_initialRules.find(reg);
    return found != m_initialRules.end() ? found->second : RegisterRule();
}

// Moves to a new row of the table unless that row starts beyond the target. With the target at
// 0x10a, advancing to 0x108 continues, while advancing to 0x10c stops and leaves the rules that
// hold from 0x108 to 0x10b. A target already behind the current location never stops the program.
CallFrameInformation::Step CallFrameInformation::advance(std::uint32_t location)
{
    if (location <= m_target || m_target < m_location) {
        m_location = location;
        return Step::Continue;
    }
    return Step::Stop;
}

// Runs one instruction and consumes its operands. Stop means that the target's row is complete or
// that the instruction is unsupported.
CallFrameInformation::Step CallFrameInformation::step(DwarfReader &reader)
{
    const std::uint8_t opcode = reader.u8();
    const std::uint8_t operand = opcode & 0x3f;
    // The top two bits select three compact instructions with an operand in the low six bits: 0x85
    // is an offset rule for register 5. When both bits are zero, the whole byte is the opcode.
    switch (opcode & 0xc0) {
    case 0x40:
        return advance(m_location + std::uint32_t(operand) * std::uint32_t(m_codeAlignment));
    case 0x80: {
        RegisterRule &r = rule(operand);
        r.kind = RegisterRule::Offset;
        // With a data alignment factor of -4, an operand of 2 says the register is saved at CFA -
        // 8.
        r.offset = factored(reader.uleb());
        return Step::Continue;
    }
    case 0xc0:
        rule(operand) = initialRule(operand);
        return Step::Continue;
    default:
        break;
    }
    switch (opcode) {
    case 0x00: // DW_CFA_nop
        return Step::Continue;
    case 0x01: // DW_CFA_set_loc
        return advance(reader.u32());
    case 0x02:
        return advance(m_location + reader.u8() * std::uint32_t(m_codeAlignment));
    case 0x03:
        return advance(m_location + reader.u16() * std::uint32_t(m_codeAlignment));
    case 0x04:
        return advance(m_location + reader.u32() * std::uint32_t(m_codeAlignment));
    case 0x05: // DW_CFA_offset_extended
    case 0x11: { // DW_CFA_offset_extended_sf
        // Operands are read in separate statements because they must leave the stream in this
        // order, register first.
        const auto reg = std::int32_t(reader.uleb());
        const std::int32_t factor = opcode == 0x05 ? std::int32_t(reader.uleb()) : reader.sleb();
        RegisterRule &r = rule(reg);
        r.kind = RegisterRule::Offset;
        r.offset = factored(std::uint32_t(factor));
        return Step::Continue;
    }
    case 0x06: { // DW_CFA_restore_extended
        const auto reg = std::int32_t(reader.uleb());
        rule(reg) = initialRule(reg);
        return Step::Continue;
    }
    case 0x07: // DW_CFA_undefined
        rule(std::int32_t(reader.uleb())).kind = RegisterRule::Undefined;
        return Step::Continue;
    case 0x08: // DW_CFA_same_value
        rule(std::int32_t(reader.uleb())).kind = RegisterRule::SameValue;
        return Step::Continue;
    case 0x09: { // DW_CFA_register
        const auto reg = std::int32_t(reader.uleb());
        const auto other = std::int32_t(reader.uleb());
        RegisterRule &r = rule(reg);
        r.kind = RegisterRule::Register;
        r.reg = other;
        return Step::Continue;
    }
    case 0x0a: // DW_CFA_remember_state
        // The whole rule set is copied, and the stack lets remember and restore pairs nest.
        m_savedRules.push_back(m_rules);
        return Step::Continue;
    case 0x0b: // DW_CFA_restore_state
        // A restore without a matching remember leaves the rules alone; calling back() on an empty
        // vector would be undefined.
        if (!m_savedRules.empty()) {
            m_rules = std::move(m_savedRules.back());
            m_savedRules.pop_back();
        }
        return Step::Continue;
    case 0x0c: // DW_CFA_def_cfa
    case 0x12: { // DW_CFA_def_cfa_sf
        const auto reg = std::int32_t(reader.uleb());
        // The plain form holds the offset itself, the sf form a signed operand still to be scaled
        // by the data alignment factor.
        const std::int32_t offset = opcode == 0x0c ? std::int32_t(reader.uleb()) : factored(std::uint32_t(reader.sleb()));
        RegisterRule &r = rule(cfaKey);
        r.kind = RegisterRule::RegisterOffset;
        r.reg = reg;
        r.offset = offset;
        return Step::Continue;
    }
    case 0x0d: { // DW_CFA_def_cfa_register
        // Changes the register only; the offset of the earlier CFA rule stays in force.
        RegisterRule &r = rule(cfaKey);
        r.kind = RegisterRule::RegisterOffset;
        r.reg = std::int32_t(reader.uleb());
        return Step::Continue;
    }
    case 0x0e: { // DW_CFA_def_cfa_offset
        const auto offset = std::int32_t(reader.uleb());
        RegisterRule &r = rule(cfaKey);
        r.kind = RegisterRule::RegisterOffset;
        // When m_adsLinked is set the operand is multiplied by 4, so 3 gives 12. The detour
        // through unsigned avoids signed overflow.
        r.offset = m_adsLinked ? std::int32_t(std::uint32_t(offset) * 4) : offset;
        return Step::Continue;
    }
    case 0x13: { // DW_CFA_def_cfa_offset_sf
        RegisterRule &r = rule(cfaKey);
        r.kind = RegisterRule::RegisterOffset;
        r.offset = factored(std::uint32_t(reader.sleb()));
        return Step::Continue;
    }
    // The rules below are not supported: the program stops there. Their operands are still
    // consumed so that the stack-usage walk, which goes on, stays in step.
    case 0x0f:
        reader.skip(reader.uleb());
        m_owner->warning("Unhandled DW_CFA_def_cfa_expression\n");
        return Step::Stop;
    case 0x10:
        reader.uleb();
        reader.skip(reader.uleb());
        m_owner->warning("Unhandled DW_CFA_def_expression\n");
        return Step::Stop;
    case 0x14:
        reader.uleb();
        reader.uleb();
        m_owner->warning("Unhandled DW_CFA_val_offset\n");
        return Step::Stop;
    case 0x15:
        reader.uleb();
        reader.sleb();
        m_owner->warning("Unhandled DW_CFA_val_offset_sf\n");
        return Step::Stop;
    case 0x16:
        reader.uleb();
        reader.skip(reader.uleb());
        m_owner->warning("Unhandled DW_CFA_val_expression\n");
        return Step::Stop;
    default:
        if (opcode == 0x2e) { // DW_CFA_GNU_args_size
            reader.uleb();
        } else if (opcode == 0x2f) { // DW_CFA_GNU_negative_offset_extended
            reader.uleb();
            reader.uleb();
        }
        m_owner->warning("Unhandled Unknown DW_CFI %d\n", int(opcode));
        return Step::Stop;
    }
}

// Raises the maximum to the current CFA offset. The maximum starts at 0, so negative offsets never
// count.
void CallFrameInformation::updateMaxStack()
{
    const RegisterRule &cfa = rule(cfaKey);
    if (cfa.offset > m_maxStack)
        m_maxStack = cfa.offset;
}

// Searches the section from its start for an FDE covering the address. In a plain lookup the rules
// for that address are left in m_rules; in stack usage mode the result is m_maxStack. False means
// there is no section or no usable FDE was found.
bool CallFrameInformation::computeRegisters(std::uint32_t address, bool stackUsageMode)
{
    if (!m_data)
        return false;
    m_owner->trace("computeRegisters(0x%x)\n", unsigned(address));
    // Addresses in the section do not include the load bias, so it is taken off before comparing.
    m_target = address - m_loadBias;
    // Nothing of an earlier lookup may leak into this one.
    m_rules.clear();
    m_initialRules.clear();
    m_savedRules.clear();
    if (stackUsageMode)
        m_maxStack = 0;
    std::uint32_t offset = 0;
    while (offset < m_size) {
        const Entry fde = entryAt(offset);
        if (!fde.valid)
            break;
        offset = fde.next;
        if (fde.identifier == cieIdentifier)
            continue;
        // The entry's end is passed as the section size, so its instructions cannot run on into
        // the next entry.
        DwarfReader instructions = DwarfReader::inSection(m_data, fde.next, fde.body, m_bigEndian);
        const std::uint32_t low = instructions.u32();
        const std::uint32_t range = instructions.u32();
        // Covers low up to but not including low + range: 0x8000 with range 0x40 takes 0x803f and
        // not 0x8040. Subtracting instead of adding avoids a wrap near the top of the address
        // space. An FDE starting at 0 is not used.
        if (!instructions.ok() || low == 0 || m_target < low || m_target - low >= range)
            continue;
        // The identifier of an FDE is the section offset of its CIE. The entry found there must
        // really be a CIE, since damaged data may point anywhere.
        const Entry cie = entryAt(fde.identifier);
        if (fde.identifier >= m_size || !cie.valid || cie.passOver || cie.identifier != cieIdentifier)
            continue;
        m_location = low;
        DwarfReader initial = DwarfReader::inSection(m_data, cie.next, cie.body, m_bigEndian);
        std::uint8_t version = 0, addressSize = 0, segmentSize = 0;
        const char *augmentation = nullptr;
        if (!readCie(initial, version, augmentation, addressSize, segmentSize))
            continue;
        // An FDE tried earlier in this loop may have left rules behind.
        m_rules.clear();
        m_savedRules.clear();
        while (!initial.atEnd() && step(initial) == Step::Continue) {
        }
        // Snapshot for the restore instructions, which go back to the CIE's rule for a register.
        // It has to be taken before the first FDE instruction runs.
        m_initialRules = m_rules;
        if (stackUsageMode) {
            // Stop is ignored here: the maximum is wanted over the whole function, not just up to
            // the address.
            while (!instructions.atEnd()) {
                step(instructions);
                updateMaxStack();
            }
            return true;
        }
        while (!instructions.atEnd()) {
            if (step(instructions) == Step::Stop)
                return true;
        }
        // The last row has no closing advance instruction and lasts to the end of the range. That
        // end normally lies above the target, so advance reports Stop and the rules stand.
        if (advance(low + range) == Step::Stop)
            return true;
    }
    return false;
}

// The -1 keeps "nothing found" apart from a function whose largest offset is 0.
std::int32_t CallFrameInformation::stackUsage(std::uint32_t address)
{
    return computeRegisters(address, true) ? m_maxStack : -1;
}

// Prints one instruction without touching the rules. Scaled values use the factors last stored by
// readCie, so a CIE has to be read first.
void CallFrameInformation::printInstruction(DwarfReader &reader, std::FILE *stream)
{
    const std::uint8_t opcode = reader.u8();
    const std::uint8_t operand = opcode & 0x3f;
    switch (opcode & 0xc0) {
    case 0x40:
        std::fprintf(stream, "DW_CFA_advance_loc(%d)\n", int(std::uint32_t(operand) * std::uint32_t(m_codeAlignment)));
        return;
    case 0x80: {
        const std::uint32_t raw = reader.uleb();
        std::fprintf(stream, "DW_CFA_offset(%d, %d, %d)\n", int(operand), int(raw), factored(raw));
        return;
    }
    case 0xc0:
        std::fprintf(stream, "DW_CFA_restore(%d)\n", int(operand));
        return;
    default:
        break;
    }
    switch (opcode) {
    case 0x00: std::fprintf(stream, "DW_CFA_nop\n"); return;
    case 0x01: std::fprintf(stream, "DW_CFA_set_loc(%d)\n", int(reader.u32())); return;
    // The three wider advances and set_loc show the raw operand, while the compact advance above
    // shows the distance already multiplied by the code alignment factor.
    case 0x02: std::fprintf(stream, "DW_CFA_advance_loc1(%d)\n", int(reader.u8())); return;
    case 0x03: std::fprintf(stream, "DW_CFA_advance_loc2(%d)\n", int(reader.u16())); return;
    case 0x04: std::fprintf(stream, "DW_CFA_advance_loc4(%d)\n", int(reader.u32())); return;
    case 0x05: {
        // The register gets its own statement because C++ does not fix the order in which call
        // arguments are evaluated; two reads inside the call could swap the operands.
        const auto reg = int(reader.uleb());
        std::fprintf(stream, "DW_CFA_offset_extended(%d, %d)\n", reg, factored(reader.uleb()));
        return;
    }
    case 0x06: std::fprintf(stream, "DW_CFA_restore_extended(%d)\n", int(reader.uleb())); return;
    case 0x07: std::fprintf(stream, "DW_CFA_undefined(%d)\n", int(reader.uleb())); return;
    case 0x08: std::fprintf(stream, "DW_CFA_same_value(%d)\n", int(reader.uleb())); return;
    case 0x09: {
        const auto reg = int(reader.uleb());
        std::fprintf(stream, "DW_CFA_register(%d, %d)\n", reg, int(reader.uleb()));
        return;
    }
    case 0x0a: std::fprintf(stream, "DW_CFA_remember_state\n"); return;
    case 0x0b: std::fprintf(stream, "DW_CFA_restore_state\n"); return;
    case 0x0c: {
        const auto reg = int(reader.uleb());
        std::fprintf(stream, "DW_CFA_def_cfa(%d, %d)\n", reg, int(reader.uleb()));
        return;
    }
    case 0x0d: std::fprintf(stream, "DW_CFA_def_cfa_register(%d)\n", int(reader.uleb())); return;
    case 0x0e: std::fprintf(stream, "DW_CFA_def_cfa_offset(%d)\n", int(reader.uleb())); return;
    case 0x0f: std::fprintf(stream, "DW_CFA_def_cfa_expression - eek\n"); return;
    case 0x10: std::fprintf(stream, "DW_CFA_def_expression - eek\n"); return;
    case 0x11: {
        const auto reg = int(reader.uleb());
        std::fprintf(stream, "DW_CFA_offset_extended_sf(%d, %d)\n", reg, factored(std::uint32_t(reader.sleb())));
        return;
    }
    case 0x12: {
        const auto reg = int(reader.uleb());
        std::fprintf(stream, "DW_CFA_def_cfa_sf(%d, %d)\n", reg, factored(std::uint32_t(reader.sleb())));
        return;
    }
    case 0x13: std::fprintf(stream, "DW_CFA_def_cfa_offset_sf(%d)\n", factored(std::uint32_t(reader.sleb()))); return;
    case 0x14: std::fprintf(stream, "DW_CFA_val_offset - eek\n"); return;
    case 0x15: std::fprintf(stream, "DW_CFA_val_offset_sf - eek\n"); return;
    case 0x16: std::fprintf(stream, "DW_CFA_val_expression - eek\n"); return;
    default: std::fprintf(stream, "Unknown DW_CFI %d - eek\n", int(opcode)); return;
    }
}

// Prints every entry up to the first invalid one. It clears the rules and overwrites the alignment
// factors, so the results of a lookup must be used before calling it.
void CallFrameInformation::dump(std::FILE *stream)
{
    if (!m_data)
        return;
    m_rules.clear();
    m_initialRules.clear();
    std::uint32_t offset = 0;
    while (offset < m_size) {
        const Entry entry = entryAt(offset);
        if (!entry.valid)
            break;
        offset = entry.next;
        DwarfReader reader = DwarfReader::inSection(m_data, entry.next, entry.body, m_bigEndian);
        // The 4 is the length word itself: an entry from 0 to 16 prints 12.
        std::fprintf(stream, "\nlength: %d ", int(entry.next - entry.start - 4));
        std::fprintf(stream, "cie_id: 0x%X ", unsigned(entry.identifier));
        // There is no decoded body to print for padding or 64-bit entries.
        if (entry.passOver)
            continue;
        if (entry.identifier == cieIdentifier) {
            std::fprintf(stream, "CIE\n");
            std::uint8_t version = 0, addressSize = 0, segmentSize = 0;
            const char *augmentation = nullptr;
            readCie(reader, version, augmentation, addressSize, segmentSize);
            std::fprintf(stream, "version: %d\n", int(version));
            std::fprintf(stream, "augmentation : %s\n", augmentation ? augmentation : "");
            if (version > 3) {
                std::fprintf(stream, "address size: %d\n", int(addressSize));
                std::fprintf(stream, "pointer size: %d\n", int(segmentSize));
            }
            std::fprintf(stream, "code_alignment_factor: 0x%X\n", unsigned(m_codeAlignment));
            std::fprintf(stream, "data_alignment_factor: 0x%X\n", unsigned(m_dataAlignment));
            std::fprintf(stream, "return_address_register: %d\n\n", int(m_returnAddressRegister));
        } else {
            std::fprintf(stream, "FDE ");
            const std::uint32_t low = reader.u32();
            const std::uint32_t range = reader.u32();
            std::fprintf(stream, "initial_location: 0x%X ", unsigned(low));
            std::fprintf(stream, "address_range: 0x%X\n", unsigned(range));
        }
        while (!reader.atEnd())
            printInstruction(reader, stream);
    }
}

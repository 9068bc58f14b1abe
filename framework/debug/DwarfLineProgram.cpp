/*
 * Runs one unit's line-number program as a state machine that turns opcodes into address-to-line
 * rows. run() reads the header, which fills the unit's directory and file tables, then execute()
 * steps through the opcodes and passes rows through emitRow() to the file's source address map.
 * Address ranges read beforehand filter the rows; otherwise the rows gather bounds from which
 * deriveRanges() can add a range for the unit. Registers hold link-time addresses, and the bias is
 * added only as a row is stored.
 */
#include "debug/DwarfLineProgram.h"

#include "debug/DwarfAttributeValue.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfReader.h"
#include "debug/DwarfRangeLists.h"

#include <algorithm>

DwarfLineProgram::DwarfLineProgram(DwarfFile &file, DwarfCompilationUnit &unit, bool rangesRead)
    : m_file(file)
    , m_unit(unit)
    , m_rangesRead(rangesRead)
{
}

// Returns quietly when there is no root entry, no DW_AT_stmt_list or an offset outside the
// section. The compilation directory comes first because file names are added to the unit together
// with it.
void DwarfLineProgram::run()
{
    const DwarfDebuggingInformationEntry *root = m_unit.rootEntry();
    if (!root)
        return;
    DwarfAttributeValue value;
    if (root->lookupAttribute(Dwarf::DW_AT_comp_dir, value, false))
        m_compilationDirectory = value.text();
    if (!root->lookupAttribute(Dwarf::DW_AT_stmt_list, value, false))
        return;
    const DwarfSectionView line = m_file.lineSection();
    m_programOffset = value.value;
    if (!line.data || m_programOffset >= line.size)
        return;
    DwarfReader reader = DwarfReader::inSection(line.data, line.size, m_programOffset, m_unit.isBigEndian());
    if (!readHeader(reader))
        return;
    resetRegisters();
    execute(reader);
    if (!m_rangesRead)
        deriveRanges();
}

bool DwarfLineProgram::readHeader(DwarfReader &reader)
{
    m_unitLength = reader.u32();
    if (m_unitLength == Dwarf::dwarf64Escape || m_unitLength > reader.left()) {
        m_file.warning("line program at 0x%x: length beyond the section\n", unsigned(m_programOffset));
        return false;
    }
    m_programEnd = reader.cursor() + m_unitLength;
    reader.limit(m_programEnd);
    m_version = reader.u16();
    if (m_version < 2 || m_version > 5) {
        m_file.warning("line program at 0x%x: unknown version %d\n", unsigned(m_programOffset), int(m_version));
        return false;
    }
    if (m_version >= 5) {
        reader.u8(); // address size
        reader.u8(); // segment selector size
    }
    m_headerLength = reader.u32();
    if (!reader.ok() || m_headerLength > reader.left()) {
        m_file.warning("line program at 0x%x: header beyond the program\n", unsigned(m_programOffset));
        return false;
    }
    // The header length counts from the byte after itself, so the start must be taken before the
    // following fields move the cursor.
    m_programStart = reader.cursor() + m_headerLength;
    m_minimumInstructionLength = reader.u8();
    if (m_version >= 4)
        reader.u8(); // maximum operations per instruction
    m_defaultIsStmt = reader.u8() != 0;
    m_lineBase = std::int8_t(reader.u8());
    m_lineRange = reader.u8();
    m_opcodeBase = reader.u8();
    // A line range of 0 would divide by zero in special opcodes, and an opcode base of 0 would
    // make the count of lengths below wrap to 0xffffffff.
    if (!reader.ok() || m_lineRange == 0 || m_opcodeBase == 0) {
        m_file.warning("line program at 0x%x: unusable header\n", unsigned(m_programOffset));
        return false;
    }
    const std::uint8_t *lengths = reader.bytes(m_opcodeBase - 1u);
    if (!lengths)
        return false;
    m_standardOpcodeLengths.assign(lengths, lengths + m_opcodeBase - 1);
    m_unit.setLineTableVersion(m_version);

    // The tables lie inside the header; the program starts where its length says.
    DwarfReader tables(reader.cursor(), m_programStart, reader.bigEndian());
    const bool tablesRead = m_version >= 5 ? readVersion5Tables(tables) : readVersion4Tables(tables);

    m_file.trace("offset 0x%X\n", unsigned(m_programOffset));
    m_file.trace("total_length: %d\n", int(m_unitLength));
    m_file.trace("version: %d\n", int(m_version));
    m_file.trace("prologue_length: %d\n", int(m_headerLength));
    m_file.trace("minimum_instruction_length: %d\n", int(m_minimumInstructionLength));
    m_file.trace("default_is_stmt: %d\n", int(m_defaultIsStmt));
    m_file.trace("line_base: %d\n", int(m_lineBase));
    m_file.trace("line_range: %d\n", int(m_lineRange));
    m_file.trace("opcode_base: %d\n", int(m_opcodeBase));
    m_file.trace("standard_opcode_lengths: 0x%X\n", unsigned(m_standardOpcodeLengths.size()));
    for (std::size_t i = 0; i < m_standardOpcodeLengths.size(); ++i)
        m_file.trace("standard_opcode_lengths[%d]: 0x%X\n", int(i), unsigned(m_standardOpcodeLengths[i]));
    // Version 5 numbers its files from 0 and earlier versions from 1, so the first entry is asked
    // for as 0 or 1.
    for (std::uint32_t i = 0; i < m_unit.fileNameCount(); ++i)
        m_file.trace("file_names: %s\n", m_unit.fileName(m_version >= 5 ? i : i + 1).toString().toUtf8().constData());
    for (std::uint32_t i = 0; const char *directory = m_unit.includeDirectory(m_version >= 5 ? i : i + 1); ++i)
        m_file.trace("include_directory: %s\n", directory);
    if (!tablesRead) {
        m_file.warning("line program at 0x%x: damaged directory or file table\n", unsigned(m_programOffset));
        return false;
    }
    // Jumps over header bytes the tables left unread; the program begins at the declared place,
    // not where table reading stopped.
    if (!reader.setCursor(m_programStart))
        return false;
    if (!reader.atEnd())
        m_file.trace("0x%X\n", unsigned(*reader.cursor()));
    return true;
}

// An empty string in place of a name ends either list. A file entry is added only when its three
// numbers were read whole.
bool DwarfLineProgram::readVersion4Tables(DwarfReader &reader)
{
    while (reader.ok()) {
        const char *directory = reader.string();
        if (!directory || !*directory)
            break;
        m_unit.addIncludeDirectory(directory);
    }
    while (reader.ok()) {
        const char *name = reader.string();
        if (!name || !*name)
            break;
        const std::uint32_t directory = reader.uleb();
        const std::uint32_t time = reader.uleb();
        const std::uint32_t length = reader.uleb();
        if (!reader.ok())
            break;
        m_unit.addFileName(directory, time, length, name, m_compilationDirectory);
    }
    return reader.ok();
}

// Reads one table field. Both outputs are cleared first, so a form that is merely skipped gives 0
// and null.
bool DwarfLineProgram::readFormValue(DwarfReader &reader, std::uint32_t form, std::uint32_t &number, const char *&text)
{
    using namespace Dwarf;
    number = 0;
    text = nullptr;
    switch (form) {
    case DW_FORM_string: text = reader.string(); return text != nullptr;
    // A string offset outside its section gives a null text but still true: the offset itself was
    // read, so the cursor stays in step with the table.
    case DW_FORM_line_strp: text = m_file.lineStringAt(reader.u32()); return reader.ok();
    case DW_FORM_strp: text = m_file.stringAt(reader.u32()); return reader.ok();
    case DW_FORM_udata: number = reader.uleb(); return reader.ok();
    case DW_FORM_data1: number = reader.u8(); return reader.ok();
    case DW_FORM_data2: number = reader.u16(); return reader.ok();
    case DW_FORM_data4: number = reader.u32(); return reader.ok();
    case DW_FORM_data8: number = std::uint32_t(reader.u64()); return reader.ok();
    case DW_FORM_data16: return reader.skip(16);
    case DW_FORM_block: return reader.skip(reader.uleb());
    default: {
        // String-index forms and anything else the unit's attribute reader knows.
        DwarfAttributeValue value;
        if (!m_unit.readValue(reader, form, value))
            return false;
        text = value.text();
        number = value.value;
        return reader.ok();
    }
    }
}

// Both tables share one layout: a list of content and form pairs, a count, then entries with one
// field per pair. Directories are stored first, then files.
bool DwarfLineProgram::readVersion5Tables(DwarfReader &reader)
{
    for (int table = 0; table < 2; ++table) {
        const bool directories = table == 0;
        const std::uint8_t formatCount = reader.u8();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> format;
        for (std::uint8_t i = 0; i < formatCount && reader.ok(); ++i) {
            const std::uint32_t content = reader.uleb();
            const std::uint32_t form = reader.uleb();
            format.emplace_back(content, form);
        }
        const std::uint32_t count = reader.uleb();
        // Entries without a format take up no bytes, so the data could not stop the loop and a
        // damaged count might cost four billion rounds.
        if (!reader.ok() || (format.empty() && count != 0))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const char *path = nullptr;
            std::uint32_t directory = 0;
            std::uint32_t time = 0;
            std::uint32_t size = 0;
            for (const auto &[content, form] : format) {
                std::uint32_t number = 0;
                const char *text = nullptr;
                // A field has to be read even when its content code is ignored below, because the
                // next field starts where this one ends.
                if (!readFormValue(reader, form, number, text))
                    return false;
                switch (content) {
                case Dwarf::DW_LNCT_path: path = text; break;
                case Dwarf::DW_LNCT_directory_index: directory = number; break;
                case Dwarf::DW_LNCT_timestamp: time = number; break;
                case Dwarf::DW_LNCT_size: size = number; break;
                default: break;
                }
            }
            if (directories)
                m_unit.addIncludeDirectory(path);
            else
                m_unit.addFileName(directory, time, size, path, m_compilationDirectory);
        }
    }
    return reader.ok();
}

// Called before the first opcode and after each end of sequence. The lowest and highest addresses
// are left alone, since they accumulate over the whole program.
void DwarfLineProgram::resetRegisters()
{
    m_address = 0;
    m_line = 1;
    m_fileIndex = 1;
    m_isStmt = m_defaultIsStmt;
    m_lastSetAddress = 0;
    m_sequenceHasRows = false;
}

void DwarfLineProgram::emitRow()
{
    if (m_rangesRead) {
        // The lookup uses the address without the bias. A row outside the known ranges, or in
        // another unit's range, is dropped.
        const DwarfAddressRange *range = m_file.addressRanges().find(m_address);
        if (!range || range->unitOffset != m_unit.offset())
            return;
    } else {
        // The set address is 0 until an opcode gives another, and linkers commonly leave 0 for
        // discarded functions. Counting such rows would pull the lowest address towards 0 and
        // widen the derived range.
        if (m_lastSetAddress == 0 || !m_isStmt)
            return;
        m_emitted = true;
        m_sequenceHasRows = true;
        m_lowest = std::min(m_lowest, m_address);
        m_highest = std::max(m_highest, m_address);
    }
    m_file.sourceAddressMap().addLine(m_unit.fileName(m_fileIndex), m_line, m_address + m_file.addressBias());
}

void DwarfLineProgram::execute(DwarfReader &reader)
{
    const std::uint8_t *sectionStart = m_file.lineSection().data;
    while (!reader.atEnd()) {
        const auto position = std::uint32_t(reader.cursor() - sectionStart);
        const std::uint8_t opcode = reader.u8();
        // This test must precede the switch: with opcode base 10, opcodes 10 to 12 are special
        // although the switch has cases for them. It also keeps the default case's index into the
        // operand counts in bounds.
        if (opcode >= m_opcodeBase) {
            // One byte moves both line and address. With line base -5, line range 14 and opcode
            // base 13, opcode 75 becomes 62: the line moves by -5 + 62 % 14 = 1 and the address by
            // 62 / 14 = 4 minimum instruction lengths.
            const auto adjusted = std::uint8_t(opcode - m_opcodeBase);
            m_line = std::int32_t(std::uint32_t(m_line) + std::uint32_t(m_lineBase + adjusted % m_lineRange));
            m_address += std::uint32_t(adjusted / m_lineRange) * m_minimumInstructionLength;
            m_file.trace("[0x%08x] Special opcode (%d) line: %d address: 0x%0x\n", unsigned(position), int(adjusted),
                         int(m_line), unsigned(m_address));
            emitRow();
            continue;
        }
        switch (opcode) {
        case 0:
            executeExtended(reader, position);
            break;
        case 1:
            m_file.trace("[0x%08x] DW_LNS_copy\n", unsigned(position));
            emitRow();
            break;
        case 2:
            m_address += reader.uleb() * m_minimumInstructionLength;
            m_file.trace("[0x%08x] DW_LNS_advance_pc\n", unsigned(position));
            break;
        case 3: {
            const std::int32_t delta = reader.sleb();
            m_line = std::int32_t(std::uint32_t(m_line) + std::uint32_t(delta));
            m_file.trace("[0x%08x] DW_LNS_advance_line(%d) = %d\n", unsigned(position), int(delta), int(m_line));
            break;
        }
        case 4:
            m_fileIndex = reader.uleb();
            m_file.trace("[0x%08x] DW_LNS_set_file(%d)\n", unsigned(position), int(m_fileIndex));
            break;
        case 5:
            // The operand is read inside the trace arguments; without this call it would stay in
            // the stream and be taken for the next opcode.
            m_file.trace("[0x%08x] DW_LNS_set_column(%d)\n", unsigned(position), int(reader.uleb()));
            break;
        case 6:
            m_isStmt = !m_isStmt;
            m_file.trace("[0x%08x] DW_LNS_negate_smt\n", unsigned(position));
            break;
        case 7:
            m_file.trace("[0x%08x] DW_LNS_set_basic_block\n", unsigned(position));
            break;
        case 8:
            // Adds the address part of special opcode 255 without touching the line or emitting a
            // row: with opcode base 13 and line range 14, 242 / 14 = 17 minimum instruction
            // lengths.
            m_address += std::uint32_t((255 - m_opcodeBase) / m_lineRange) * m_minimumInstructionLength;
            m_file.trace("[0x%08x] DW_LNS_const_add_pc\n", unsigned(position));
            break;
        case 9:
            // The operand is a plain 16-bit number, neither LEB128 nor scaled by the instruction
            // length.
            if (reader.left() >= 2)
                m_address += reader.u16();
            m_file.trace("[0x%08x] DW_LNS_fixed_advance_pc\n", unsigned(position));
            break;
        case 10:
            m_file.warning("[0x%08x] unhandled DW_LNS_set_prologue_end\n", unsigned(position));
            break;
        case 11:
            m_file.trace("[0x%08x] unhandled DW_LNS_set_epilogue_begin\n", unsigned(position));
            break;
        case 12:
            reader.uleb();
            break;
        default: {
            // An opcode of a later standard: its operands are LEB128 numbers, as many as the
            // header declares.
            m_file.warning("[0x%08x] unknown DW_OPCODE %d\n", unsigned(position), int(opcode));
            const std::uint8_t operands = m_standardOpcodeLengths[opcode - 1u];
            for (std::uint8_t i = 0; i < operands && reader.ok(); ++i)
                reader.uleb();
            break;
        }
        }
    }
}

// The length counts the sub-opcode as well as its operands. So 0 cannot be valid, and a
// set-address instruction of length 9 carries an 8-byte address.
void DwarfLineProgram::executeExtended(DwarfReader &reader, std::uint32_t position)
{
    const std::uint32_t length = reader.uleb();
    if (!reader.ok() || length == 0 || length > reader.left()) {
        reader.fail();
        return;
    }
    const std::uint8_t *next = reader.cursor() + length;
    const std::uint8_t subOpcode = reader.u8();
    DwarfReader operands(reader.cursor(), next, reader.bigEndian());
    switch (subOpcode) {
    case 1:
        m_file.trace("[0x%08x] DW_LNE_end_sequence\n\n", unsigned(position));
        // The address here is the first one past the sequence, so it can serve as an end. A
        // sequence whose rows were all dropped is ignored. The test must precede the reset, which
        // clears both values.
        if (!m_rangesRead && m_sequenceHasRows)
            m_highestEnd = std::max(m_highestEnd, m_address);
        resetRegisters();
        break;
    case 2: {
        const std::uint32_t size = operands.left();
        if (size == 4 || size == 8) {
            m_address = m_lastSetAddress = operands.sized(size);
            m_file.trace("[0x%08x] DW_LNE_set_address(0x%x)\n", unsigned(position), unsigned(m_address));
        }
        break;
    }
    case 3: {
        const char *name = operands.string();
        const std::uint32_t directory = operands.uleb();
        const std::uint32_t time = operands.uleb();
        const std::uint32_t fileLength = operands.uleb();
        if (operands.ok()) {
            m_file.trace("[0x%08x] DW_LNE_define_file(%s, %d, %d, %d)\n", unsigned(position), name, int(directory),
                         int(time), int(fileLength));
            m_unit.addFileName(directory, time, fileLength, name, m_compilationDirectory);
        }
        break;
    }
    case 4:
        m_file.trace("[0x%08x] DW_LNE_set_discriminator(%d)\n", unsigned(position), int(operands.uleb()));
        break;
    default:
        m_file.warning("[0x%08x] unknown DW_EXTENDED_OPCODE %d\n", unsigned(position), int(subOpcode));
        break;
    }
    // Whatever the sub-opcode read, the next opcode starts where the length said.
    reader.setCursor(next);
}

// Tries the range list, then the low and high addresses, then the bounds of the rows. The first
// source present ends the search even when it yields no range. run() has already returned for a
// unit without a root entry.
void DwarfLineProgram::deriveRanges()
{
    const DwarfDebuggingInformationEntry *root = m_unit.rootEntry();
    DwarfAddressRangeIndex &index = m_file.addressRanges();
    const std::uint32_t unitOffset = m_unit.offset();
    DwarfAttributeValue value;
    if (root->findAttribute(Dwarf::DW_AT_ranges, value)) {
        std::vector<DwarfRange> ranges;
        m_file.rangeLists().ranges(&m_unit, value, ranges);
        for (const DwarfRange &range : ranges)
            index.add(unitOffset, range.start, range.end - range.start);
        return;
    }
    DwarfAttributeValue high;
    // These lookups only establish that both attributes exist. The form of DW_AT_high_pc decides
    // whether it is an address or a length, so the numbers come from lowPC() and highPC().
    if (root->findAttribute(Dwarf::DW_AT_low_pc, value) && root->findAttribute(Dwarf::DW_AT_high_pc, high)) {
        const std::uint32_t low = root->lowPC();
        const std::uint32_t end = root->highPC();
        if (end > low)
            index.add(unitOffset, low, end - low);
        return;
    }
    if (m_emitted && m_highest != 0) {
        // Rows at 0x1000 and 0x1010 with an end of sequence at 0x1018 give a length of 0x18.
        // Without that end, 0x1010 + 1 still covers the last row. Gaps between sequences are
        // included.
        const std::uint32_t end = std::max(m_highestEnd, m_highest + 1);
        index.add(unitOffset, m_lowest, end - m_lowest);
    }
}

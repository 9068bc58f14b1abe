/*
 * Finds and prints macro definitions by walking the opcode stream of macro units in memory that
 * setSection hands over. Both walks begin a unit with readHeader, because the header fixes the
 * offset width and the operand forms that skipOperands needs later. lookup stays in one unit and
 * recurses into the units it imports, while dump takes the units in the order they lie in the
 * section and prints an import without following it. Entries carry no length of their own, so
 * operands must be consumed exactly or the bytes after them are misread as opcodes.
 */
#include "debug/DwarfMacroSection.h"

#include "debug/DwarfConstants.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfReader.h"

#include <algorithm>
#include <cstring>

namespace {

// The replacement text when the definition is of the name; null otherwise. Function-like
// macros have '(' right after the name and never match.
const char *definitionOf(const char *text, const QByteArray &name)
{
    // A text shorter than the name differs at its terminator, so past this test the text has at
    // least name.size() characters and the pointer below stays inside it.
    if (!text || std::strncmp(text, name.constData(), std::size_t(name.size())) != 0)
        return nullptr;
    const char *after = text + name.size();
    if (*after == '\0')
        return "1";
    // For the name FOO, "FOO 42" goes on and gives "42", while "FOOBAR 1" stops here at the 'B'.
    if (*after != ' ')
        return nullptr;
    while (*after == ' ')
        ++after;
    // The result points into the given text, so it lives as long as that text; a name followed by
    // spaces alone gives an empty string, not null.
    return after;
}

// Moves past one operand of the given form. A form not listed has no known length, so it gives
// false and the caller has to give up on the entry.
bool skipForm(DwarfReader &reader, std::uint32_t form, unsigned offsetSize)
{
    using namespace Dwarf;
    switch (form) {
    case DW_FORM_data1:
    case DW_FORM_flag:
    case DW_FORM_strx1: return reader.skip(1);
    case DW_FORM_data2:
    case DW_FORM_strx2: return reader.skip(2);
    case DW_FORM_strx3: return reader.skip(3);
    case DW_FORM_data4:
    case DW_FORM_strx4: return reader.skip(4);
    case DW_FORM_data8: return reader.skip(8);
    case DW_FORM_data16: return reader.skip(16);
    case DW_FORM_udata:
    // A LEB128 number shows its length only while it is decoded, so the value is read and dropped
    // and the reader's state tells whether that worked.
    case DW_FORM_strx: reader.uleb(); return reader.ok();
    case DW_FORM_sdata: reader.sleb(); return reader.ok();
    case DW_FORM_string: return reader.string() != nullptr;
    case DW_FORM_strp:
    case DW_FORM_line_strp:
    // These forms hold an offset into another section, so their width is 4 or 8 bytes as the
    // unit's header says, not a property of the form.
    case DW_FORM_sec_offset: return reader.skip(offsetSize);
    // The length comes first and is itself consumed; the skip then covers the bytes it counts.
    case DW_FORM_block: return reader.skip(reader.uleb());
    case DW_FORM_block1: return reader.skip(reader.u8());
    case DW_FORM_block2: return reader.skip(reader.u16());
    case DW_FORM_block4: return reader.skip(reader.u32());
    case DW_FORM_flag_present: return true;
    default: return false;
    }
}

} // namespace

DwarfMacroSection::DwarfMacroSection(bool bigEndian, DwarfFile *owner)
    : m_bigEndian(bigEndian)
    , m_owner(owner)
{
}

// Only the pointer is kept, so the memory must outlive later calls to lookup and dump. Null data
// forces the size to zero, whatever size was passed.
void DwarfMacroSection::setSection(const std::uint8_t *data, std::uint32_t size)
{
    m_data = data;
    m_size = data ? size : 0;
}

// Reads the fields in their stored order and leaves the reader at the first opcode. The version is
// judged only at the end, so dump can still print the fields of a header that is refused.
bool DwarfMacroSection::readHeader(DwarfReader &reader, Header &header) const
{
    header.version = reader.u16();
    header.flags = reader.u8();
    // Has to be settled before the line offset is read, which uses this width. Flags of 3, for
    // example, mean an 8-byte line offset follows; flags of 2 mean a 4-byte one.
    header.offsetSize = (header.flags & 1) ? 8 : 4;
    if (header.flags & 2)
        header.lineOffset = reader.sized(header.offsetSize);
    if (header.flags & 4) {
        const std::uint8_t count = reader.u8();
        for (std::uint8_t i = 0; i < count && reader.ok(); ++i) {
            Header::Operands operands;
            operands.opcode = reader.u8();
            operands.count = reader.uleb();
            // One byte for each operand; skipOperands later reads them as forms[i].
            operands.forms = reader.bytes(operands.count);
            header.operands.push_back(operands);
        }
    }
    return reader.ok() && (header.version == 4 || header.version == 5);
}

// The opcodes with fixed operands are decided first, so a declaration in the header matters only
// for opcodes outside the switch. Opcodes 1, 5 and 7 are handled by the callers.
bool DwarfMacroSection::skipOperands(DwarfReader &reader, std::uint8_t opcode, const Header &header) const
{
    const unsigned offsetSize = header.offsetSize;
    switch (opcode) {
    case 2: // DW_MACRO_undef
        reader.uleb();
        return reader.string() != nullptr;
    case 3: // DW_MACRO_start_file
        reader.uleb();
        reader.uleb();
        return reader.ok();
    case 4: // DW_MACRO_end_file
        return true;
    case 6: // DW_MACRO_undef_strp
    case 8: // DW_MACRO_define_sup
    case 9: // DW_MACRO_undef_sup
        reader.uleb();
        return reader.skip(offsetSize);
    case 0x0a: // DW_MACRO_import_sup
        return reader.skip(offsetSize);
    case 0x0b: // DW_MACRO_define_strx
    case 0x0c: // DW_MACRO_undef_strx
        reader.uleb();
        reader.uleb();
        return reader.ok();
    default:
        break;
    }
    // The header's own table describes the remaining opcodes, which lets a unit with vendor
    // opcodes still be walked.
    const auto declared = std::find_if(header.operands.begin(), header.operands.end(),
                                       [opcode](const Header::Operands &operands) { return operands.opcode == opcode; });
    if (declared == header.operands.end() || !declared->forms)
        return false;
    for (std::uint32_t i = 0; i < declared->count; ++i) {
        if (!skipForm(reader, declared->forms[i], offsetSize))
            return false;
    }
    return true;
}

const char *DwarfMacroSection::lookup(std::uint32_t offset, const QByteArray &name) const
{
    std::vector<std::uint32_t> walked;
    return lookup(offset, name, walked);
}

// The walked list is shared by the whole recursion, so a unit reached along two import paths is
// searched once. Definitions are taken in stream order, with an import searched at the place where
// it stands.
const char *DwarfMacroSection::lookup(std::uint32_t offset, const QByteArray &name, std::vector<std::uint32_t> &walked) const
{
    // An empty name would compare equal to the start of any text, so it is turned away here.
    if (!m_data || offset >= m_size || name.isEmpty())
        return nullptr;
    if (std::find(walked.begin(), walked.end(), offset) != walked.end())
        return nullptr;
    walked.push_back(offset);
    DwarfReader reader = DwarfReader::inSection(m_data, m_size, offset, m_bigEndian);
    Header header;
    if (!readHeader(reader, header))
        return nullptr;
    while (reader.ok() && !reader.atEnd()) {
        const std::uint8_t opcode = reader.u8();
        if (opcode == 0)
            break;
        switch (opcode) {
        case 1: { // DW_MACRO_define
            reader.uleb();
            if (const char *text = definitionOf(reader.string(), name))
                return text;
            break;
        }
        case 5: { // DW_MACRO_define_strp
            reader.uleb();
            const char *text = m_owner->stringAt(reader.sized(header.offsetSize));
            if (!text)
                return nullptr;
            if (const char *definition = definitionOf(text, name))
                return definition;
            break;
        }
        case 7: { // DW_MACRO_import
            const std::uint32_t included = reader.sized(header.offsetSize);
            if (included != 0 && reader.ok()) {
                // Null from an imported unit only means nothing was found there; the walk goes on
                // behind the import.
                if (const char *text = lookup(included, name, walked))
                    return text;
            }
            break;
        }
        default:
            // Without the operand length the next opcode cannot be located, so the search of this
            // unit ends.
            if (!skipOperands(reader, opcode, header))
                return nullptr;
            break;
        }
    }
    return nullptr;
}

void DwarfMacroSection::dump(std::FILE *stream) const
{
    if (!m_data)
        return;
    DwarfReader reader(m_data, m_data + m_size, m_bigEndian);
    while (!reader.atEnd()) {
        const std::uint32_t offset = reader.offset();
        Header header;
        const bool known = readHeader(reader, header);
        std::fprintf(stream, "\noffset 0x%x version 0x%x flags 0x%02x\n", unsigned(offset), unsigned(header.version),
                     unsigned(header.flags));
        if (header.flags & 2)
            std::fprintf(stream, "debug_line offset 0x%x\n", unsigned(header.lineOffset));
        // The end of a refused unit is unknown, and with it the start of the next one, so the dump
        // stops.
        if (!known)
            return;
        while (reader.ok() && !reader.atEnd()) {
            const std::uint8_t opcode = reader.u8();
            if (opcode == 0)
                break;
            switch (opcode) {
            case 1:
            case 2: {
                const auto line = int(reader.uleb());
                const char *text = reader.string();
                std::fprintf(stream, opcode == 1 ? "DW_MACRO_define lineno %d macro %s\n" : "DW_MACRO_undef lineno %d macro %s\n",
                             line, text ? text : "");
                break;
            }
            case 3: {
                // Read in a statement of its own, since the order in which call arguments are
                // evaluated is not fixed and two reads in one call could swap line and file.
                const auto line = int(reader.uleb());
                std::fprintf(stream, "DW_MACRO_start_file lineno %d filenum %d\n", line, int(reader.uleb()));
                break;
            }
            case 4:
                std::fprintf(stream, "DW_MACRO_end_file\n");
                break;
            case 5:
            case 6: {
                const auto line = int(reader.uleb());
                const char *text = m_owner->stringAt(reader.sized(header.offsetSize));
                std::fprintf(stream,
                             opcode == 5 ? "DW_MACRO_define_indirect lineno %d macro %s\n" : "DW_MACRO_undef_indirect lineno %d macro %s\n",
                             line, text ? text : "");
                break;
            }
            case 7:
                std::fprintf(stream, "DW_MACRO_transparent_include offset 0x%x\n", unsigned(reader.sized(header.offsetSize)));
                break;
            default:
                // An opcode without known operands is passed over by its byte alone.
                {
                    // Skipping moves a copy, which replaces the reader only on success; after a
                    // failure the reader still stands right behind the opcode byte.
                    DwarfReader probe = reader;
                    if (skipOperands(probe, opcode, header))
                        reader = probe;
                }
                break;
            }
        }
    }
}

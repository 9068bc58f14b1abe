/*
 * Gives the numeric codes that DWARF readers compare with what they decode from the debug
 * sections. The format fixes these numbers, so a wrong one still compiles but makes a reader miss
 * or misread data. Numbers repeat between the groups and mean something only within their own:
 * 0x0b is a lexical block as a tag, a byte size as an attribute and a one-byte constant as a form.
 * Tags, attributes and forms are 32 bits wide because the format stores them as variable-length
 * numbers, while unit types and operations take one byte there.
 */
#pragma once

#include <cstdint>

// The DWARF codes the readers act on. The full name tables are in DwarfNames.
namespace Dwarf {

// Tags
inline constexpr std::uint32_t DW_TAG_array_type = 0x01;
inline constexpr std::uint32_t DW_TAG_class_type = 0x02;
inline constexpr std::uint32_t DW_TAG_enumeration_type = 0x04;
inline constexpr std::uint32_t DW_TAG_formal_parameter = 0x05;
inline constexpr std::uint32_t DW_TAG_lexical_block = 0x0b;
inline constexpr std::uint32_t DW_TAG_member = 0x0d;
inline constexpr std::uint32_t DW_TAG_pointer_type = 0x0f;
inline constexpr std::uint32_t DW_TAG_reference_type = 0x10;
inline constexpr std::uint32_t DW_TAG_compile_unit = 0x11;
inline constexpr std::uint32_t DW_TAG_structure_type = 0x13;
inline constexpr std::uint32_t DW_TAG_subroutine_type = 0x15;
inline constexpr std::uint32_t DW_TAG_typedef = 0x16;
inline constexpr std::uint32_t DW_TAG_union_type = 0x17;
inline constexpr std::uint32_t DW_TAG_inheritance = 0x1c;
inline constexpr std::uint32_t DW_TAG_inlined_subroutine = 0x1d;
inline constexpr std::uint32_t DW_TAG_subrange_type = 0x21;
inline constexpr std::uint32_t DW_TAG_base_type = 0x24;
inline constexpr std::uint32_t DW_TAG_const_type = 0x26;
inline constexpr std::uint32_t DW_TAG_enumerator = 0x28;
inline constexpr std::uint32_t DW_TAG_subprogram = 0x2e;
inline constexpr std::uint32_t DW_TAG_variable = 0x34;
inline constexpr std::uint32_t DW_TAG_volatile_type = 0x35;
inline constexpr std::uint32_t DW_TAG_namespace = 0x39;
inline constexpr std::uint32_t DW_TAG_partial_unit = 0x3c;
inline constexpr std::uint32_t DW_TAG_skeleton_unit = 0x4a;

// Attributes
inline constexpr std::uint32_t DW_AT_location = 0x02;
inline constexpr std::uint32_t DW_AT_name = 0x03;
inline constexpr std::uint32_t DW_AT_byte_size = 0x0b;
// Counts from the most significant bit of the storage unit, unlike DW_AT_data_bit_offset, which
// counts from the start of the containing type; the two values are not interchangeable.
inline constexpr std::uint32_t DW_AT_bit_offset = 0x0c;
inline constexpr std::uint32_t DW_AT_bit_size = 0x0d;
inline constexpr std::uint32_t DW_AT_stmt_list = 0x10;
inline constexpr std::uint32_t DW_AT_low_pc = 0x11;
// The form decides the meaning: an address form holds the end address itself, a constant form
// holds a length to add to DW_AT_low_pc.
inline constexpr std::uint32_t DW_AT_high_pc = 0x12;
inline constexpr std::uint32_t DW_AT_comp_dir = 0x1b;
inline constexpr std::uint32_t DW_AT_const_value = 0x1c;
inline constexpr std::uint32_t DW_AT_containing_type = 0x1d;
inline constexpr std::uint32_t DW_AT_upper_bound = 0x2f;
// Leads from a concrete or inlined instance to the entry with the shared attributes, so a name
// missing on the instance is looked up there.
inline constexpr std::uint32_t DW_AT_abstract_origin = 0x31;
inline constexpr std::uint32_t DW_AT_artificial = 0x34;
inline constexpr std::uint32_t DW_AT_count = 0x37;
inline constexpr std::uint32_t DW_AT_data_member_location = 0x38;
inline constexpr std::uint32_t DW_AT_decl_file = 0x3a;
inline constexpr std::uint32_t DW_AT_decl_line = 0x3b;
// Marks an entry that only declares something; DwarfDebuggingInformationEntry::findInScope passes
// over entries that carry it themselves.
inline constexpr std::uint32_t DW_AT_declaration = 0x3c;
inline constexpr std::uint32_t DW_AT_encoding = 0x3e;
inline constexpr std::uint32_t DW_AT_external = 0x3f;
inline constexpr std::uint32_t DW_AT_frame_base = 0x40;
// Leads from a definition back to its earlier declaration, which holds the attributes the
// definition does not repeat.
inline constexpr std::uint32_t DW_AT_specification = 0x47;
inline constexpr std::uint32_t DW_AT_type = 0x49;
inline constexpr std::uint32_t DW_AT_virtuality = 0x4c;
inline constexpr std::uint32_t DW_AT_vtable_elem_location = 0x4d;
inline constexpr std::uint32_t DW_AT_ranges = 0x55;
inline constexpr std::uint32_t DW_AT_call_file = 0x58;
inline constexpr std::uint32_t DW_AT_data_bit_offset = 0x6b;
inline constexpr std::uint32_t DW_AT_linkage_name = 0x6e;
// The index forms are meaningless without these bases. They stand on the unit's root entry, which
// may itself use index forms, so the bases have to be known before its indexes are resolved.
inline constexpr std::uint32_t DW_AT_str_offsets_base = 0x72;
inline constexpr std::uint32_t DW_AT_addr_base = 0x73;
inline constexpr std::uint32_t DW_AT_rnglists_base = 0x74;
inline constexpr std::uint32_t DW_AT_macros = 0x79;
inline constexpr std::uint32_t DW_AT_loclists_base = 0x8c;
// Attribute codes from 0x2000 up are the vendor range; this one is the older spelling of
// DW_AT_linkage_name, found in units from before version 4.
inline constexpr std::uint32_t DW_AT_MIPS_linkage_name = 0x2007;
inline constexpr std::uint32_t DW_AT_GNU_macros = 0x2119;
inline constexpr std::uint32_t DW_AT_GNU_ranges_base = 0x2132;
inline constexpr std::uint32_t DW_AT_GNU_addr_base = 0x2133;

// Forms
inline constexpr std::uint32_t DW_FORM_addr = 0x01;
inline constexpr std::uint32_t DW_FORM_block2 = 0x03;
inline constexpr std::uint32_t DW_FORM_block4 = 0x04;
inline constexpr std::uint32_t DW_FORM_data2 = 0x05;
inline constexpr std::uint32_t DW_FORM_data4 = 0x06;
inline constexpr std::uint32_t DW_FORM_data8 = 0x07;
inline constexpr std::uint32_t DW_FORM_string = 0x08;
inline constexpr std::uint32_t DW_FORM_block = 0x09;
inline constexpr std::uint32_t DW_FORM_block1 = 0x0a;
inline constexpr std::uint32_t DW_FORM_data1 = 0x0b;
inline constexpr std::uint32_t DW_FORM_flag = 0x0c;
inline constexpr std::uint32_t DW_FORM_sdata = 0x0d;
inline constexpr std::uint32_t DW_FORM_strp = 0x0e;
inline constexpr std::uint32_t DW_FORM_udata = 0x0f;
// Counts from the start of ".debug_info" and can reach into another unit, so it is resolved
// through the file. DW_FORM_ref1 to DW_FORM_ref_udata count from the header of their own unit.
inline constexpr std::uint32_t DW_FORM_ref_addr = 0x10;
inline constexpr std::uint32_t DW_FORM_ref1 = 0x11;
inline constexpr std::uint32_t DW_FORM_ref2 = 0x12;
inline constexpr std::uint32_t DW_FORM_ref4 = 0x13;
inline constexpr std::uint32_t DW_FORM_ref8 = 0x14;
inline constexpr std::uint32_t DW_FORM_ref_udata = 0x15;
// The real form stands in the entry in front of the value, so it has to be read first, and it can
// differ from entry to entry under one abbreviation.
inline constexpr std::uint32_t DW_FORM_indirect = 0x16;
inline constexpr std::uint32_t DW_FORM_sec_offset = 0x17;
inline constexpr std::uint32_t DW_FORM_exprloc = 0x18;
// Takes no bytes in the entry: its presence alone means true. Consuming a byte here would shift
// every later attribute.
inline constexpr std::uint32_t DW_FORM_flag_present = 0x19;
inline constexpr std::uint32_t DW_FORM_strx = 0x1a;
// Holds an index into ".debug_addr" rather than an address; the numbered variants differ only in
// the index being a fixed 1, 2, 3 or 4 bytes.
inline constexpr std::uint32_t DW_FORM_addrx = 0x1b;
inline constexpr std::uint32_t DW_FORM_ref_sup4 = 0x1c;
inline constexpr std::uint32_t DW_FORM_strp_sup = 0x1d;
inline constexpr std::uint32_t DW_FORM_data16 = 0x1e;
inline constexpr std::uint32_t DW_FORM_line_strp = 0x1f;
inline constexpr std::uint32_t DW_FORM_ref_sig8 = 0x20;
// The value is stored in the abbreviation, not in the entry, so nothing is consumed from the
// entry.
inline constexpr std::uint32_t DW_FORM_implicit_const = 0x21;
inline constexpr std::uint32_t DW_FORM_loclistx = 0x22;
inline constexpr std::uint32_t DW_FORM_rnglistx = 0x23;
inline constexpr std::uint32_t DW_FORM_ref_sup8 = 0x24;
inline constexpr std::uint32_t DW_FORM_strx1 = 0x25;
inline constexpr std::uint32_t DW_FORM_strx2 = 0x26;
inline constexpr std::uint32_t DW_FORM_strx3 = 0x27;
inline constexpr std::uint32_t DW_FORM_strx4 = 0x28;
inline constexpr std::uint32_t DW_FORM_addrx1 = 0x29;
inline constexpr std::uint32_t DW_FORM_addrx2 = 0x2a;
inline constexpr std::uint32_t DW_FORM_addrx3 = 0x2b;
inline constexpr std::uint32_t DW_FORM_addrx4 = 0x2c;
inline constexpr std::uint32_t DW_FORM_GNU_addr_index = 0x1f01;
inline constexpr std::uint32_t DW_FORM_GNU_str_index = 0x1f02;
inline constexpr std::uint32_t DW_FORM_GNU_ref_alt = 0x1f20;
inline constexpr std::uint32_t DW_FORM_GNU_strp_alt = 0x1f21;

// Unit types of version 5 headers
inline constexpr std::uint8_t DW_UT_compile = 1;
// Headers before version 5 have no unit-type byte, so these codes apply from version 5 on. Type
// units and skeleton or split units also carry extra header fields, which move the first entry.
inline constexpr std::uint8_t DW_UT_type = 2;
inline constexpr std::uint8_t DW_UT_partial = 3;
inline constexpr std::uint8_t DW_UT_skeleton = 4;
inline constexpr std::uint8_t DW_UT_split_compile = 5;
inline constexpr std::uint8_t DW_UT_split_type = 6;

// Base-type encodings
inline constexpr std::uint32_t DW_ATE_address = 0x1;
inline constexpr std::uint32_t DW_ATE_boolean = 0x2;
inline constexpr std::uint32_t DW_ATE_complex_float = 0x3;
inline constexpr std::uint32_t DW_ATE_float = 0x4;
inline constexpr std::uint32_t DW_ATE_signed = 0x5;
inline constexpr std::uint32_t DW_ATE_signed_char = 0x6;
inline constexpr std::uint32_t DW_ATE_unsigned = 0x7;
inline constexpr std::uint32_t DW_ATE_unsigned_char = 0x8;
inline constexpr std::uint32_t DW_ATE_signed_fixed = 0xd;
inline constexpr std::uint32_t DW_ATE_unsigned_fixed = 0xe;
// Operations the readers look at
inline constexpr std::uint8_t DW_OP_addr = 0x03;

// Line-table content types of version 5 headers
inline constexpr std::uint32_t DW_LNCT_path = 1;
// A version 5 line table lists content type and form pairs ahead of its records, so a reader must
// go by these codes and not by a fixed field order.
inline constexpr std::uint32_t DW_LNCT_directory_index = 2;
inline constexpr std::uint32_t DW_LNCT_timestamp = 3;
inline constexpr std::uint32_t DW_LNCT_size = 4;

// 32-bit DWARF escape of the initial length: a 64-bit length follows.
inline constexpr std::uint32_t dwarf64Escape = 0xffffffff;

} // namespace Dwarf

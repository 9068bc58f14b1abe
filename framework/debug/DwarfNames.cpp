/*
 * Turns the numeric codes found in DWARF debugging information into their symbolic names for text
 * output. Each kind of code has a constant table sorted by code, and each public function passes
 * its table, the code and a prefix to the one lookup template, which does a binary search. A known
 * code gives a string literal that lives as long as the program. An unknown code gives a formatted
 * text in a buffer that later calls reuse, so callers never get null but must use or copy such a
 * text before asking again. The tables are never written, so threads can share them.
 */
#include "debug/DwarfNames.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// One row of a table. The rows are brace-initialised, so the order of the two fields must match
// the order in the tables.
struct Name
{
    // The search key. Rows must rise strictly by this value, since a row out of order can become
    // unreachable for the binary search.
    std::uint32_t code;
    // Handed to callers as it is, so it has to point at storage that stays, as the literals in the
    // tables do.
    const char *name;
};

// Taking the table as an array reference lets the compiler deduce the number of rows, so a row can
// be added without changing a count anywhere. The kind is used only when the code has no row; it
// becomes the start of the fallback text.
template<std::size_t N>
const char *lookup(const Name (&table)[N], std::uint32_t code, const char *kind)
{
    // Finds the first row whose code is not below the wanted one. That is either the row itself or
    // the place where it would stand: attribute code 0x4 has no row, so the search stops at 0x9.
    const Name *found = std::lower_bound(std::begin(table), std::end(table), code,
                                         [](const Name &name, std::uint32_t wanted) { return name.code < wanted; });
    // The end test must come first, because a code above the last row leaves nothing to
    // dereference. The equality test then turns down a neighbour, such as the row 0x9 found for
    // 0x4.
    if (found != std::end(table) && found->code == code)
        return found->name;
    // Static storage lets the pointer outlive the call, and one buffer per thread keeps threads
    // from overwriting each other's text. The template has one buffer for each table size, so
    // tables with the same number of rows share theirs within a thread.
    thread_local char unexpected[1024];
    // Attribute code 0x4 gives "unexpected DW_AT 0x4". The longest kind passed here has 24
    // characters and the number adds at most 11, so the text fits with much room to spare.
    std::snprintf(unexpected, sizeof unexpected, "%s 0x%x", kind, unsigned(code));
    return unexpected;
}

// The lo_user and hi_user rows are matched as plain codes, not as the ends of a range: 0x4090 lies
// between them but has no row, so it comes out as unexpected.
const Name tagNames[] = {
    {0x1, "DW_TAG_array_type"},
    {0x2, "DW_TAG_class_type"},
    {0x3, "DW_TAG_entry_point"},
    {0x4, "DW_TAG_enumeration_type"},
    {0x5, "DW_TAG_formal_parameter"},
    {0x8, "DW_TAG_imported_declaration"},
    {0xa, "DW_TAG_label"},
    {0xb, "DW_TAG_lexical_block"},
    {0xd, "DW_TAG_member"},
    {0xf, "DW_TAG_pointer_type"},
    {0x10, "DW_TAG_reference_type"},
    {0x11, "DW_TAG_compile_unit"},
    {0x12, "DW_TAG_string_type"},
    {0x13, "DW_TAG_structure_type"},
    {0x15, "DW_TAG_subroutine_type"},
    {0x16, "DW_TAG_typedef"},
    {0x17, "DW_TAG_union_type"},
    {0x18, "DW_TAG_unspecified_parameters"},
    {0x19, "DW_TAG_variant"},
    {0x1a, "DW_TAG_common_block"},
    {0x1b, "DW_TAG_common_inclusion"},
    {0x1c, "DW_TAG_inheritance"},
    {0x1d, "DW_TAG_inlined_subroutine"},
    {0x1e, "DW_TAG_module"},
    {0x1f, "DW_TAG_ptr_to_member_type"},
    {0x20, "DW_TAG_set_type"},
    {0x21, "DW_TAG_subrange_type"},
    {0x22, "DW_TAG_with_stmt"},
    {0x23, "DW_TAG_access_declaration"},
    {0x24, "DW_TAG_base_type"},
    {0x25, "DW_TAG_catch_block"},
    {0x26, "DW_TAG_const_type"},
    {0x27, "DW_TAG_constant"},
    {0x28, "DW_TAG_enumerator"},
    {0x29, "DW_TAG_file_type"},
    {0x2a, "DW_TAG_friend"},
    {0x2b, "DW_TAG_namelist"},
    {0x2c, "DW_TAG_namelist_item"},
    {0x2d, "DW_TAG_packed_type"},
    {0x2e, "DW_TAG_subprogram"},
    {0x2f, "DW_TAG_template_type_param"},
    {0x30, "DW_TAG_template_value_param"},
    {0x31, "DW_TAG_thrown_type"},
    {0x32, "DW_TAG_try_block"},
    {0x33, "DW_TAG_variant_part"},
    {0x34, "DW_TAG_variable"},
    {0x35, "DW_TAG_volatile_type"},
    {0x36, "DW_TAG_dwarf_procedure"},
    {0x37, "DW_TAG_restrict_type"},
    {0x38, "DW_TAG_interface_type"},
    {0x39, "DW_TAG_namespace"},
    {0x3a, "DW_TAG_imported_module"},
    {0x3b, "DW_TAG_unspecified_type"},
    {0x3c, "DW_TAG_partial_unit"},
    {0x3d, "DW_TAG_imported_unit"},
    {0x3e, "DW_TAG_mutable_type"},
    {0x3f, "DW_TAG_condition"},
    {0x40, "DW_TAG_shared_type"},
    {0x41, "DW_TAG_type_unit"},
    {0x42, "DW_TAG_rvalue_reference_type"},
    {0x43, "DW_TAG_template_alias"},
    {0x44, "DW_TAG_coarray_type"},
    {0x45, "DW_TAG_generic_subrange"},
    {0x46, "DW_TAG_dynamic_type"},
    {0x47, "DW_TAG_atomic_type"},
    {0x48, "DW_TAG_call_site"},
    {0x49, "DW_TAG_call_parameter"},
    {0x4a, "DW_TAG_skeleton_unit"},
    {0x4b, "DW_TAG_immutable_type"},
    {0x4080, "DW_TAG_lo_user"},
    {0x4081, "DW_TAG_MIPS_loop"},
    {0x4101, "DW_TAG_format_label"},
    {0x4102, "DW_TAG_function_template"},
    {0x4103, "DW_TAG_class_template"},
    {0x4104, "DW_TAG_GNU_BINCL"},
    {0x4105, "DW_TAG_GNU_EINCL"},
    {0x4106, "DW_TAG_GNU_template_template_param"},
    {0x4107, "DW_TAG_GNU_template_parameter_pack"},
    {0x4108, "DW_TAG_GNU_formal_parameter_pack"},
    {0x4109, "DW_TAG_GNU_call_site"},
    {0x410a, "DW_TAG_GNU_call_site_parameter"},
    {0xffff, "DW_TAG_hi_user"},
};

// The values of the byte in an abbreviation that tells whether entries using it have children.
// Zero is a real value here, so it needs its own row.
const Name childrenNames[] = {
    {0x0, "DW_CHILDREN_no"},
    {0x1, "DW_CHILDREN_yes"},
};

// Some notions appear under two codes, a vendor one and a later standard one, and keep separate
// names: 0x2007 is DW_AT_MIPS_linkage_name and 0x6e is DW_AT_linkage_name. The output thus shows
// which of the two the producer wrote. Gaps such as 0x75 fall through to the unexpected text.
const Name attributeNames[] = {
    {0x1, "DW_AT_sibling"},
    {0x2, "DW_AT_location"},
    {0x3, "DW_AT_name"},
    {0x9, "DW_AT_ordering"},
    {0xb, "DW_AT_byte_size"},
    {0xc, "DW_AT_bit_offset"},
    {0xd, "DW_AT_bit_size"},
    {0x10, "DW_AT_stmt_list"},
    {0x11, "DW_AT_low_pc"},
    {0x12, "DW_AT_high_pc"},
    {0x13, "DW_AT_language"},
    {0x15, "DW_AT_discr"},
    {0x16, "DW_AT_discr_value"},
    {0x17, "DW_AT_visibility"},
    {0x18, "DW_AT_import"},
    {0x19, "DW_AT_string_length"},
    {0x1a, "DW_AT_common_reference"},
    {0x1b, "DW_AT_comp_dir"},
    {0x1c, "DW_AT_const_value"},
    {0x1d, "DW_AT_containing_type"},
    {0x1e, "DW_AT_default_value"},
    {0x20, "DW_AT_inline"},
    {0x21, "DW_AT_is_optional"},
    {0x22, "DW_AT_lower_bound"},
    {0x25, "DW_AT_producer"},
    {0x27, "DW_AT_prototyped"},
    {0x2a, "DW_AT_return_addr"},
    {0x2c, "DW_AT_start_scope"},
    {0x2e, "DW_AT_bit_stride"},
    {0x2f, "DW_AT_upper_bound"},
    {0x31, "DW_AT_abstract_origin"},
    {0x32, "DW_AT_accessibility"},
    {0x33, "DW_AT_address_class"},
    {0x34, "DW_AT_artificial"},
    {0x35, "DW_AT_base_types"},
    {0x36, "DW_AT_calling_convention"},
    {0x37, "DW_AT_count"},
    {0x38, "DW_AT_data_member_location"},
    {0x39, "DW_AT_decl_column"},
    {0x3a, "DW_AT_decl_file"},
    {0x3b, "DW_AT_decl_line"},
    {0x3c, "DW_AT_declaration"},
    {0x3d, "DW_AT_discr_list"},
    {0x3e, "DW_AT_encoding"},
    {0x3f, "DW_AT_external"},
    {0x40, "DW_AT_frame_base"},
    {0x41, "DW_AT_friend"},
    {0x42, "DW_AT_identifier_case"},
    {0x43, "DW_AT_macro_info"},
    {0x44, "DW_AT_namelist_item"},
    {0x45, "DW_AT_priority"},
    {0x46, "DW_AT_segment"},
    {0x47, "DW_AT_specification"},
    {0x48, "DW_AT_static_link"},
    {0x49, "DW_AT_type"},
    {0x4a, "DW_AT_use_location"},
    {0x4b, "DW_AT_variable_parameter"},
    {0x4c, "DW_AT_virtuality"},
    {0x4d, "DW_AT_vtable_elem_location"},
    {0x4e, "DW_AT_allocated"},
    {0x4f, "DW_AT_associated"},
    {0x50, "DW_AT_data_location"},
    {0x51, "DW_AT_byte_stride"},
    {0x52, "DW_AT_entry_pc"},
    {0x53, "DW_AT_use_UTF8"},
    {0x54, "DW_AT_extension"},
    {0x55, "DW_AT_ranges"},
    {0x56, "DW_AT_trampoline"},
    {0x57, "DW_AT_call_column"},
    {0x58, "DW_AT_call_file"},
    {0x59, "DW_AT_call_line"},
    {0x5a, "DW_AT_description"},
    {0x5b, "DW_AT_binary_scale"},
    {0x5c, "DW_AT_decimal_scale"},
    {0x5d, "DW_AT_small"},
    {0x5e, "DW_AT_decimal_sign"},
    {0x5f, "DW_AT_digit_count"},
    {0x60, "DW_AT_picture_string"},
    {0x61, "DW_AT_mutable"},
    {0x62, "DW_AT_threads_scaled"},
    {0x63, "DW_AT_explicit"},
    {0x64, "DW_AT_object_pointer"},
    {0x65, "DW_AT_endianity"},
    {0x66, "DW_AT_elemental"},
    {0x67, "DW_AT_pure"},
    {0x68, "DW_AT_recursive"},
    {0x69, "DW_AT_signature"},
    {0x6a, "DW_AT_main_subprogram"},
    {0x6b, "DW_AT_data_bit_offset"},
    {0x6c, "DW_AT_const_expr"},
    {0x6d, "DW_AT_enum_class"},
    {0x6e, "DW_AT_linkage_name"},
    {0x6f, "DW_AT_string_length_bit_size"},
    {0x70, "DW_AT_string_length_byte_size"},
    {0x71, "DW_AT_rank"},
    {0x72, "DW_AT_str_offsets_base"},
    {0x73, "DW_AT_addr_base"},
    {0x74, "DW_AT_rnglists_base"},
    {0x76, "DW_AT_dwo_name"},
    {0x77, "DW_AT_reference"},
    {0x78, "DW_AT_rvalue_reference"},
    {0x79, "DW_AT_macros"},
    {0x7a, "DW_AT_call_all_calls"},
    {0x7b, "DW_AT_call_all_source_calls"},
    {0x7c, "DW_AT_call_all_tail_calls"},
    {0x7d, "DW_AT_call_return_pc"},
    {0x7e, "DW_AT_call_value"},
    {0x7f, "DW_AT_call_origin"},
    {0x80, "DW_AT_call_parameter"},
    {0x81, "DW_AT_call_pc"},
    {0x82, "DW_AT_call_tail_call"},
    {0x83, "DW_AT_call_target"},
    {0x84, "DW_AT_call_target_clobbered"},
    {0x85, "DW_AT_call_data_location"},
    {0x86, "DW_AT_call_data_value"},
    {0x87, "DW_AT_noreturn"},
    {0x88, "DW_AT_alignment"},
    {0x89, "DW_AT_export_symbols"},
    {0x8a, "DW_AT_deleted"},
    {0x8b, "DW_AT_defaulted"},
    {0x8c, "DW_AT_loclists_base"},
    {0x2000, "DW_AT_lo_user"},
    {0x2001, "DW_AT_MIPS_fde"},
    {0x2002, "DW_AT_MIPS_loop_begin"},
    {0x2003, "DW_AT_MIPS_tail_loop_begin"},
    {0x2004, "DW_AT_MIPS_epilog_begin"},
    {0x2005, "DW_AT_MIPS_loop_unroll_factor"},
    {0x2006, "DW_AT_MIPS_software_pipeline_depth"},
    {0x2007, "DW_AT_MIPS_linkage_name"},
    {0x2008, "DW_AT_MIPS_stride"},
    {0x2009, "DW_AT_MIPS_abstract_name"},
    {0x200a, "DW_AT_MIPS_clone_origin"},
    {0x200b, "DW_AT_MIPS_has_inlines"},
    {0x200c, "DW_AT_MIPS_stride_byte"},
    {0x200d, "DW_AT_MIPS_stride_elem"},
    {0x200e, "DW_AT_MIPS_ptr_dopetype"},
    {0x200f, "DW_AT_MIPS_allocatable_dopetype"},
    {0x2010, "DW_AT_MIPS_assumed_shape_dopetype"},
    {0x2011, "DW_AT_MIPS_assumed_size"},
    {0x2101, "DW_AT_sf_names"},
    {0x2102, "DW_AT_src_info"},
    {0x2103, "DW_AT_mac_info"},
    {0x2104, "DW_AT_src_coords"},
    {0x2105, "DW_AT_body_begin"},
    {0x2106, "DW_AT_body_end"},
    {0x2107, "DW_AT_GNU_vector"},
    {0x2108, "DW_AT_GNU_guarded_by"},
    {0x2109, "DW_AT_GNU_pt_guarded_by"},
    {0x210a, "DW_AT_GNU_guarded"},
    {0x210b, "DW_AT_GNU_pt_guarded"},
    {0x210c, "DW_AT_GNU_locks_excluded"},
    {0x210d, "DW_AT_GNU_exclusive_locks_required"},
    {0x210e, "DW_AT_GNU_shared_locks_required"},
    {0x210f, "DW_AT_GNU_odr_signature"},
    {0x2110, "DW_AT_GNU_template_name"},
    {0x2111, "DW_AT_GNU_call_site_value"},
    {0x2112, "DW_AT_GNU_call_site_data_value"},
    {0x2113, "DW_AT_GNU_call_site_target"},
    {0x2114, "DW_AT_GNU_call_site_target_clobbered"},
    {0x2115, "DW_AT_GNU_tail_call"},
    {0x2116, "DW_AT_GNU_all_tail_call_sites"},
    {0x2117, "DW_AT_GNU_all_call_sites"},
    {0x2118, "DW_AT_GNU_all_source_call_sites"},
    {0x2119, "DW_AT_GNU_macros"},
    {0x211a, "DW_AT_GNU_deleted"},
    {0x2130, "DW_AT_GNU_dwo_name"},
    {0x2131, "DW_AT_GNU_dwo_id"},
    {0x2132, "DW_AT_GNU_ranges_base"},
    {0x2133, "DW_AT_GNU_addr_base"},
    {0x2134, "DW_AT_GNU_pubnames"},
    {0x2135, "DW_AT_GNU_pubtypes"},
    {0x2136, "DW_AT_GNU_discriminator"},
    {0x2137, "DW_AT_GNU_locviews"},
    {0x2138, "DW_AT_GNU_entry_view"},
    {0x2303, "DW_AT_GNU_numerator"},
    {0x2304, "DW_AT_GNU_denominator"},
    {0x2305, "DW_AT_GNU_bias"},
    {0x3fe1, "DW_AT_APPLE_optimized"},
    {0x3fe2, "DW_AT_APPLE_flags"},
    {0x3fe3, "DW_AT_APPLE_isa"},
    {0x3fe4, "DW_AT_APPLE_block"},
    {0x3fe5, "DW_AT_APPLE_major_runtime_vers"},
    {0x3fe6, "DW_AT_APPLE_runtime_class"},
    {0x3fe7, "DW_AT_APPLE_omit_frame_ptr"},
    {0x3fe8, "DW_AT_APPLE_property_name"},
    {0x3fe9, "DW_AT_APPLE_property_getter"},
    {0x3fea, "DW_AT_APPLE_property_setter"},
    {0x3feb, "DW_AT_APPLE_property_attribute"},
    {0x3fec, "DW_AT_APPLE_objc_complete_type"},
    {0x3fed, "DW_AT_APPLE_property"},
    {0x3fff, "DW_AT_hi_user"},
};

// A row here gives a form a name only; it says nothing of whether its data can be read.
// DW_FORM_ref4, for one, is named here but is not among the forms skipForm of the macro section
// can pass over. New vendor forms belong in their sorted place near 0x1f01.
const Name formNames[] = {
    {0x1, "DW_FORM_addr"},
    {0x3, "DW_FORM_block2"},
    {0x4, "DW_FORM_block4"},
    {0x5, "DW_FORM_data2"},
    {0x6, "DW_FORM_data4"},
    {0x7, "DW_FORM_data8"},
    {0x8, "DW_FORM_string"},
    {0x9, "DW_FORM_block"},
    {0xa, "DW_FORM_block1"},
    {0xb, "DW_FORM_data1"},
    {0xc, "DW_FORM_flag"},
    {0xd, "DW_FORM_sdata"},
    {0xe, "DW_FORM_strp"},
    {0xf, "DW_FORM_udata"},
    {0x10, "DW_FORM_ref_addr"},
    {0x11, "DW_FORM_ref1"},
    {0x12, "DW_FORM_ref2"},
    {0x13, "DW_FORM_ref4"},
    {0x14, "DW_FORM_ref8"},
    {0x15, "DW_FORM_ref_udata"},
    {0x16, "DW_FORM_indirect"},
    {0x17, "DW_FORM_sec_offset"},
    {0x18, "DW_FORM_exprloc"},
    {0x19, "DW_FORM_flag_present"},
    {0x1a, "DW_FORM_strx"},
    {0x1b, "DW_FORM_addrx"},
    {0x1c, "DW_FORM_ref_sup4"},
    {0x1d, "DW_FORM_strp_sup"},
    {0x1e, "DW_FORM_data16"},
    {0x1f, "DW_FORM_line_strp"},
    {0x20, "DW_FORM_ref_sig8"},
    {0x21, "DW_FORM_implicit_const"},
    {0x22, "DW_FORM_loclistx"},
    {0x23, "DW_FORM_rnglistx"},
    {0x24, "DW_FORM_ref_sup8"},
    {0x25, "DW_FORM_strx1"},
    {0x26, "DW_FORM_strx2"},
    {0x27, "DW_FORM_strx3"},
    {0x28, "DW_FORM_strx4"},
    {0x29, "DW_FORM_addrx1"},
    {0x2a, "DW_FORM_addrx2"},
    {0x2b, "DW_FORM_addrx3"},
    {0x2c, "DW_FORM_addrx4"},
    {0x1f01, "DW_FORM_GNU_addr_index"},
    {0x1f02, "DW_FORM_GNU_str_index"},
    {0x1f20, "DW_FORM_GNU_ref_alt"},
    {0x1f21, "DW_FORM_GNU_strp_alt"},
};

// Three runs encode a number in the opcode itself: literals start at 0x30, registers at 0x50 and
// base registers at 0x70, each with 32 entries. So 0x55 is 0x50 + 5, DW_OP_reg5, and 0x75 is
// DW_OP_breg5. The rows are still written out one by one, because lookup matches exact codes and
// does no arithmetic.
const Name operationNames[] = {
    {0x3, "DW_OP_addr"},
    {0x6, "DW_OP_deref"},
    {0x8, "DW_OP_const1u"},
    {0x9, "DW_OP_const1s"},
    {0xa, "DW_OP_const2u"},
    {0xb, "DW_OP_const2s"},
    {0xc, "DW_OP_const4u"},
    {0xd, "DW_OP_const4s"},
    {0xe, "DW_OP_const8u"},
    {0xf, "DW_OP_const8s"},
    {0x10, "DW_OP_constu"},
    {0x11, "DW_OP_consts"},
    {0x12, "DW_OP_dup"},
    {0x13, "DW_OP_drop"},
    {0x14, "DW_OP_over"},
    {0x15, "DW_OP_pick"},
    {0x16, "DW_OP_swap"},
    {0x17, "DW_OP_rot"},
    {0x18, "DW_OP_xderef"},
    {0x19, "DW_OP_abs"},
    {0x1a, "DW_OP_and"},
    {0x1b, "DW_OP_div"},
    {0x1c, "DW_OP_minus"},
    {0x1d, "DW_OP_mod"},
    {0x1e, "DW_OP_mul"},
    {0x1f, "DW_OP_neg"},
    {0x20, "DW_OP_not"},
    {0x21, "DW_OP_or"},
    {0x22, "DW_OP_plus"},
    {0x23, "DW_OP_plus_uconst"},
    {0x24, "DW_OP_shl"},
    {0x25, "DW_OP_shr"},
    {0x26, "DW_OP_shra"},
    {0x27, "DW_OP_xor"},
    {0x28, "DW_OP_bra"},
    {0x29, "DW_OP_eq"},
    {0x2a, "DW_OP_ge"},
    {0x2b, "DW_OP_gt"},
    {0x2c, "DW_OP_le"},
    {0x2d, "DW_OP_lt"},
    {0x2e, "DW_OP_ne"},
    {0x2f, "DW_OP_skip"},
    {0x30, "DW_OP_lit0"},
    {0x31, "DW_OP_lit1"},
    {0x32, "DW_OP_lit2"},
    {0x33, "DW_OP_lit3"},
    {0x34, "DW_OP_lit4"},
    {0x35, "DW_OP_lit5"},
    {0x36, "DW_OP_lit6"},
    {0x37, "DW_OP_lit7"},
    {0x38, "DW_OP_lit8"},
    {0x39, "DW_OP_lit9"},
    {0x3a, "DW_OP_lit10"},
    {0x3b, "DW_OP_lit11"},
    {0x3c, "DW_OP_lit12"},
    {0x3d, "DW_OP_lit13"},
    {0x3e, "DW_OP_lit14"},
    {0x3f, "DW_OP_lit15"},
    {0x40, "DW_OP_lit16"},
    {0x41, "DW_OP_lit17"},
    {0x42, "DW_OP_lit18"},
    {0x43, "DW_OP_lit19"},
    {0x44, "DW_OP_lit20"},
    {0x45, "DW_OP_lit21"},
    {0x46, "DW_OP_lit22"},
    {0x47, "DW_OP_lit23"},
    {0x48, "DW_OP_lit24"},
    {0x49, "DW_OP_lit25"},
    {0x4a, "DW_OP_lit26"},
    {0x4b, "DW_OP_lit27"},
    {0x4c, "DW_OP_lit28"},
    {0x4d, "DW_OP_lit29"},
    {0x4e, "DW_OP_lit30"},
    {0x4f, "DW_OP_lit31"},
    {0x50, "DW_OP_reg0"},
    {0x51, "DW_OP_reg1"},
    {0x52, "DW_OP_reg2"},
    {0x53, "DW_OP_reg3"},
    {0x54, "DW_OP_reg4"},
    {0x55, "DW_OP_reg5"},
    {0x56, "DW_OP_reg6"},
    {0x57, "DW_OP_reg7"},
    {0x58, "DW_OP_reg8"},
    {0x59, "DW_OP_reg9"},
    {0x5a, "DW_OP_reg10"},
    {0x5b, "DW_OP_reg11"},
    {0x5c, "DW_OP_reg12"},
    {0x5d, "DW_OP_reg13"},
    {0x5e, "DW_OP_reg14"},
    {0x5f, "DW_OP_reg15"},
    {0x60, "DW_OP_reg16"},
    {0x61, "DW_OP_reg17"},
    {0x62, "DW_OP_reg18"},
    {0x63, "DW_OP_reg19"},
    {0x64, "DW_OP_reg20"},
    {0x65, "DW_OP_reg21"},
    {0x66, "DW_OP_reg22"},
    {0x67, "DW_OP_reg23"},
    {0x68, "DW_OP_reg24"},
    {0x69, "DW_OP_reg25"},
    {0x6a, "DW_OP_reg26"},
    {0x6b, "DW_OP_reg27"},
    {0x6c, "DW_OP_reg28"},
    {0x6d, "DW_OP_reg29"},
    {0x6e, "DW_OP_reg30"},
    {0x6f, "DW_OP_reg31"},
    {0x70, "DW_OP_breg0"},
    {0x71, "DW_OP_breg1"},
    {0x72, "DW_OP_breg2"},
    {0x73, "DW_OP_breg3"},
    {0x74, "DW_OP_breg4"},
    {0x75, "DW_OP_breg5"},
    {0x76, "DW_OP_breg6"},
    {0x77, "DW_OP_breg7"},
    {0x78, "DW_OP_breg8"},
    {0x79, "DW_OP_breg9"},
    {0x7a, "DW_OP_breg10"},
    {0x7b, "DW_OP_breg11"},
    {0x7c, "DW_OP_breg12"},
    {0x7d, "DW_OP_breg13"},
    {0x7e, "DW_OP_breg14"},
    {0x7f, "DW_OP_breg15"},
    {0x80, "DW_OP_breg16"},
    {0x81, "DW_OP_breg17"},
    {0x82, "DW_OP_breg18"},
    {0x83, "DW_OP_breg19"},
    {0x84, "DW_OP_breg20"},
    {0x85, "DW_OP_breg21"},
    {0x86, "DW_OP_breg22"},
    {0x87, "DW_OP_breg23"},
    {0x88, "DW_OP_breg24"},
    {0x89, "DW_OP_breg25"},
    {0x8a, "DW_OP_breg26"},
    {0x8b, "DW_OP_breg27"},
    {0x8c, "DW_OP_breg28"},
    {0x8d, "DW_OP_breg29"},
    {0x8e, "DW_OP_breg30"},
    {0x8f, "DW_OP_breg31"},
    {0x90, "DW_OP_regx"},
    {0x91, "DW_OP_fbreg"},
    {0x92, "DW_OP_bregx"},
    {0x93, "DW_OP_piece"},
    {0x94, "DW_OP_deref_size"},
    {0x95, "DW_OP_xderef_size"},
    {0x96, "DW_OP_nop"},
    {0x97, "DW_OP_push_object_address"},
    {0x98, "DW_OP_call2"},
    {0x99, "DW_OP_call4"},
    {0x9a, "DW_OP_call_ref"},
    {0x9b, "DW_OP_form_tls_address"},
    {0x9c, "DW_OP_call_frame_cfa"},
    {0x9d, "DW_OP_bit_piece"},
    {0x9e, "DW_OP_implicit_value"},
    {0x9f, "DW_OP_stack_value"},
    {0xa0, "DW_OP_implicit_pointer"},
    {0xa1, "DW_OP_addrx"},
    {0xa2, "DW_OP_constx"},
    {0xa3, "DW_OP_entry_value"},
    {0xa4, "DW_OP_const_type"},
    {0xa5, "DW_OP_regval_type"},
    {0xa6, "DW_OP_deref_type"},
    {0xa7, "DW_OP_xderef_type"},
    {0xa8, "DW_OP_convert"},
    {0xa9, "DW_OP_reinterpret"},
    {0xe0, "DW_OP_GNU_push_tls_address"},
    {0xf0, "DW_OP_GNU_uninit"},
    {0xf1, "DW_OP_GNU_encoded_addr"},
    {0xf2, "DW_OP_GNU_implicit_pointer"},
    {0xf3, "DW_OP_GNU_entry_value"},
    {0xf4, "DW_OP_GNU_const_type"},
    {0xf5, "DW_OP_GNU_regval_type"},
    {0xf6, "DW_OP_GNU_deref_type"},
    {0xf7, "DW_OP_GNU_convert"},
    {0xf9, "DW_OP_GNU_reinterpret"},
    {0xfa, "DW_OP_GNU_parameter_ref"},
    {0xfb, "DW_OP_GNU_addr_index"},
    {0xfc, "DW_OP_GNU_const_index"},
    {0xfd, "DW_OP_GNU_variable_value"},
    {0xff, "DW_OP_hi_user"},
};

// The codes run without a gap from 0x1 to 0x12; after that only the two marks of the user range
// have rows. An encoding of 0x13 therefore finds the row 0x80, fails the equality test and is
// reported as unexpected.
const Name baseTypeEncodingNames[] = {
    {0x1, "DW_ATE_address"},
    {0x2, "DW_ATE_boolean"},
    {0x3, "DW_ATE_complex_float"},
    {0x4, "DW_ATE_float"},
    {0x5, "DW_ATE_signed"},
    {0x6, "DW_ATE_signed_char"},
    {0x7, "DW_ATE_unsigned"},
    {0x8, "DW_ATE_unsigned_char"},
    {0x9, "DW_ATE_imaginary_float"},
    {0xa, "DW_ATE_packed_decimal"},
    {0xb, "DW_ATE_numeric_string"},
    {0xc, "DW_ATE_edited"},
    {0xd, "DW_ATE_signed_fixed"},
    {0xe, "DW_ATE_unsigned_fixed"},
    {0xf, "DW_ATE_decimal_float"},
    {0x10, "DW_ATE_UTF"},
    {0x11, "DW_ATE_UCS"},
    {0x12, "DW_ATE_ASCII"},
    {0x80, "DW_ATE_lo_user"},
    {0xff, "DW_ATE_hi_user"},
};

// Codes start at 1, so an attribute value of zero has no name here and is printed as unexpected.
const Name decimalSignNames[] = {
    {0x1, "DW_DS_unsigned"},
    {0x2, "DW_DS_leading_overpunch"},
    {0x3, "DW_DS_trailing_overpunch"},
    {0x4, "DW_DS_leading_seperate"},
    {0x5, "DW_DS_trailing_seperate"},
};

// Zero stands for the default byte order and is named like the others, so it does not end in the
// fallback text.
const Name endianityNames[] = {
    {0x0, "DW_END_default"},
    {0x1, "DW_END_big"},
    {0x2, "DW_END_little"},
    {0x40, "DW_END_lo_user"},
    {0xff, "DW_END_hi_user"},
};

// There is no row for zero. A caller that means "no accessibility given" must handle that before
// asking for a name.
const Name accessibilityNames[] = {
    {0x1, "DW_ACCESS_public"},
    {0x2, "DW_ACCESS_protected"},
    {0x3, "DW_ACCESS_private"},
};

// Has as many rows as the accessibility and virtuality tables, so the three share one fallback
// buffer in each thread.
const Name visibilityNames[] = {
    {0x1, "DW_VIS_local"},
    {0x2, "DW_VIS_exported"},
    {0x3, "DW_VIS_qualified"},
};

// Unlike accessibility and visibility, this set starts at zero, which names an entry that is not
// virtual.
const Name virtualityNames[] = {
    {0x0, "DW_VIRTUALITY_none"},
    {0x1, "DW_VIRTUALITY_virtual"},
    {0x2, "DW_VIRTUALITY_pure_virtual"},
};

// The list has holes, for example at 0x14 and 0x17, and such a language is printed by its number.
// A language added later must go in by its code, not at the end, since the user range already
// stands there.
const Name languageNames[] = {
    {0x1, "DW_LANG_C89"},
    {0x2, "DW_LANG_C"},
    {0x3, "DW_LANG_Ada83"},
    {0x4, "DW_LANG_C_plus_plus"},
    {0x5, "DW_LANG_Cobol74"},
    {0x6, "DW_LANG_Cobol85"},
    {0x7, "DW_LANG_Fortran77"},
    {0x8, "DW_LANG_Fortran90"},
    {0x9, "DW_LANG_Pascal83"},
    {0xa, "DW_LANG_Modula2"},
    {0xb, "DW_LANG_Java"},
    {0xc, "DW_LANG_C99"},
    {0xd, "DW_LANG_Ada95"},
    {0xe, "DW_LANG_Fortran95"},
    {0xf, "DW_LANG_PLI"},
    {0x10, "DW_LANG_ObjC"},
    {0x11, "DW_LANG_ObjC_plus_plus"},
    {0x12, "DW_LANG_UPC"},
    {0x13, "DW_LANG_D"},
    {0x16, "DW_LANG_Go"},
    {0x18, "DW_LANG_Haskell"},
    {0x1a, "DW_LANG_C_plus_plus_11"},
    {0x1d, "DW_LANG_C11"},
    {0x21, "DW_LANG_C_plus_plus_14"},
    {0x22, "DW_LANG_Fortran03"},
    {0x23, "DW_LANG_Fortran08"},
    {0x8000, "DW_LANG_lo_user"},
    {0x8001, "DW_LANG_Mips_Assembler"},
    {0xffff, "DW_LANG_hi_user"},
};

// Codes 0 to 3 are all named, so the fallback is reached only from 4 upwards.
const Name identifierCaseNames[] = {
    {0x0, "DW_ID_case_sensitive"},
    {0x1, "DW_ID_up_case"},
    {0x2, "DW_ID_down_case"},
    {0x3, "DW_ID_case_insensitive"},
};

// Between 0x3 and 0x40 nothing is named, and 0x40 and 0xff match only those exact values; a
// convention of 0x41 is shown by number.
const Name callingConventionNames[] = {
    {0x1, "DW_CC_normal"},
    {0x2, "DW_CC_program"},
    {0x3, "DW_CC_nocall"},
    {0x40, "DW_CC_lo_user"},
    {0xff, "DW_CC_hi_user"},
};

// The values combine two questions, whether inlining was declared and whether it was done: 1 is
// inlined without being declared so, 2 is declared but not inlined, and 3 is both.
const Name inlineNames[] = {
    {0x0, "DW_INL_not_inlined"},
    {0x1, "DW_INL_inlined"},
    {0x2, "DW_INL_declared_not_inlined"},
    {0x3, "DW_INL_declared_inlined"},
};

// Row-major order is value zero, so a zero attribute gets a name and not the fallback.
const Name arrayOrderingNames[] = {
    {0x0, "DW_ORD_row_major"},
    {0x1, "DW_ORD_col_major"},
};

// Names the descriptors in a discriminant list, which tell whether a single label or a range of
// values follows.
const Name discriminantNames[] = {
    {0x0, "DW_DSC_label"},
    {0x1, "DW_DSC_range"},
};

// Covers opcodes 1 to 12 of the line number program. Zero, which introduces an extended opcode,
// has no row, and special opcodes have no names at all, so a caller has to sort those out before
// it asks here.
const Name lineStandardOpcodeNames[] = {
    {0x1, "DW_LNS_copy"},
    {0x2, "DW_LNS_advance_pc"},
    {0x3, "DW_LNS_advance_line"},
    {0x4, "DW_LNS_set_file"},
    {0x5, "DW_LNS_set_column"},
    {0x6, "DW_LNS_negate_stmt"},
    {0x7, "DW_LNS_set_basic_block"},
    {0x8, "DW_LNS_const_add_pc"},
    {0x9, "DW_LNS_fixed_advance_pc"},
    {0xa, "DW_LNS_set_prologue_end"},
    {0xb, "DW_LNS_set_epilogue_begin"},
    {0xc, "DW_LNS_set_isa"},
};

// A number space of its own: 0x1 is DW_LNE_end_sequence here but DW_LNS_copy among the standard
// opcodes. The code to pass is the one that follows the length of an extended opcode, not the zero
// that introduces it.
const Name lineExtendedOpcodeNames[] = {
    {0x1, "DW_LNE_end_sequence"},
    {0x2, "DW_LNE_set_address"},
    {0x3, "DW_LNE_define_file"},
    {0x80, "DW_LNE_lo_user"},
    {0xff, "DW_LNE_hi_user"},
};

// Entry types of the older ".debug_macinfo" section. The opcodes of ".debug_macro" agree with the
// first four but go on differently; 5 has no row here, and DwarfMacroSection::dump writes its
// opcode names itself.
const Name macinfoNames[] = {
    {0x1, "DW_MACINFO_define"},
    {0x2, "DW_MACINFO_undef"},
    {0x3, "DW_MACINFO_start_file"},
    {0x4, "DW_MACINFO_end_file"},
    {0xff, "DW_MACINFO_vendor_ext"},
};

} // namespace

// For example 0x2e gives "DW_TAG_subprogram", while 0x6 has no row and gives "unexpected DW_TAG
// 0x6".
const char *dwarfTagName(std::uint32_t code)
{
    return lookup(tagNames, code, "unexpected DW_TAG");
}

// Any value above 1 gives the fallback text, which makes a misread abbreviation visible in the
// output.
const char *dwarfChildrenName(std::uint32_t code)
{
    return lookup(childrenNames, code, "unexpected DW_CHILDREN");
}

// Takes the attribute code, not its value; the values of several attributes have their own
// functions below, such as dwarfInlineName.
const char *dwarfAttributeName(std::uint32_t code)
{
    return lookup(attributeNames, code, "unexpected DW_AT");
}

// For example 0x8 gives "DW_FORM_string", and 0x2, which lies in a gap, gives "unexpected DW_FORM
// 0x2".
const char *dwarfFormName(std::uint32_t code)
{
    return lookup(formNames, code, "unexpected DW_FORM");
}

// Names the opcode alone. Operands that follow it in the expression are up to the caller to read
// and print.
const char *dwarfOperationName(std::uint32_t code)
{
    return lookup(operationNames, code, "unexpected DW_OP");
}

// For the value of DW_AT_encoding: 0x5 gives "DW_ATE_signed".
const char *dwarfBaseTypeEncodingName(std::uint32_t code)
{
    return lookup(baseTypeEncodingNames, code, "unexpected DW_ATE");
}

// For the value of DW_AT_decimal_sign; 0x1 gives "DW_DS_unsigned".
const char *dwarfDecimalSignName(std::uint32_t code)
{
    return lookup(decimalSignNames, code, "unexpected DW_DS");
}

// For the value of DW_AT_endianity, which is about a single data item and has no bearing on the
// byte order in which the sections are read.
const char *dwarfEndianityName(std::uint32_t code)
{
    return lookup(endianityNames, code, "unexpected DW_END");
}

// For the value of DW_AT_accessibility; 0x3 gives "DW_ACCESS_private".
const char *dwarfAccessibilityName(std::uint32_t code)
{
    return lookup(accessibilityNames, code, "unexpected DW_ACCESS");
}

// For the value of DW_AT_visibility. An unexpected text from here is overwritten by a later one
// from dwarfAccessibilityName or dwarfVirtualityName on the same thread.
const char *dwarfVisibilityName(std::uint32_t code)
{
    return lookup(visibilityNames, code, "unexpected DW_VIS");
}

// For the value of DW_AT_virtuality; 0x2 gives "DW_VIRTUALITY_pure_virtual".
const char *dwarfVirtualityName(std::uint32_t code)
{
    return lookup(virtualityNames, code, "unexpected DW_VIRTUALITY");
}

// For the value of DW_AT_language; 0x21 gives "DW_LANG_C_plus_plus_14" and 0x14 gives "unexpected
// DW_LANG 0x14".
const char *dwarfLanguageName(std::uint32_t code)
{
    return lookup(languageNames, code, "unexpected DW_LANG");
}

// For the value of DW_AT_identifier_case; shares its fallback buffer with dwarfInlineName, whose
// table also has four rows.
const char *dwarfIdentifierCaseName(std::uint32_t code)
{
    return lookup(identifierCaseNames, code, "unexpected DW_ID");
}

// For the value of DW_AT_calling_convention; 0x4 gives "unexpected DW_CC 0x4".
const char *dwarfCallingConventionName(std::uint32_t code)
{
    return lookup(callingConventionNames, code, "unexpected DW_CC");
}

// For the value of DW_AT_inline; 0x3 gives "DW_INL_declared_inlined".
const char *dwarfInlineName(std::uint32_t code)
{
    return lookup(inlineNames, code, "unexpected DW_INL");
}

// For the value of DW_AT_ordering. Its table has two rows, like those for children and
// discriminants, so two unexpected texts from these functions cannot be held at once on one thread
// without a copy.
const char *dwarfArrayOrderingName(std::uint32_t code)
{
    return lookup(arrayOrderingNames, code, "unexpected DW_ORD");
}

// For a descriptor inside the block of DW_AT_discr_list, not for the attribute's value as a whole.
const char *dwarfDiscriminantName(std::uint32_t code)
{
    return lookup(discriminantNames, code, "unexpected DW_DSC");
}

// The code must already be known to be a standard opcode; 0x9 gives "DW_LNS_fixed_advance_pc".
const char *dwarfLineStandardOpcodeName(std::uint32_t code)
{
    return lookup(lineStandardOpcodeNames, code, "unexpected DW_LNS");
}

// For example 0x2 gives "DW_LNE_set_address", and 0x4 gives "unexpected DW_LNE 0x4".
const char *dwarfLineExtendedOpcodeName(std::uint32_t code)
{
    return lookup(lineExtendedOpcodeNames, code, "unexpected DW_LNE");
}

// For example 0x3 gives "DW_MACINFO_start_file"; a zero, which ends a list of entries, has no name
// and should be handled by the caller first.
const char *dwarfMacinfoName(std::uint32_t code)
{
    return lookup(macinfoNames, code, "unexpected DW_MACINFO");
}

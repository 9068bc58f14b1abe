/*
 * Answers queries about one debugging entry: its attributes, name, code range, static address,
 * parameters and enclosing scopes. Most answers pass through lookupAttribute, which tries the
 * entry itself and then the declaration or abstract origin it refers to; resolveReference turns
 * such a stored reference into an entry through the unit or the file. The parent, first-child and
 * next-sibling links carry the scope searches. References come from the data and may form a loop,
 * so the walks that follow them count their depth and stop at a limit.
 */
#include "debug/DwarfDebuggingInformationEntry.h"

#include "debug/ByteOrder.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfNames.h"
#include "debug/DwarfRangeLists.h"

namespace {

// Tells highPC whether a value is an end address or a length. The index forms count as addresses
// too, so their values must already be resolved from the index when they are stored in the entry.
bool isAddressForm(std::uint32_t form)
{
    switch (form) {
    case Dwarf::DW_FORM_addr:
    case Dwarf::DW_FORM_addrx:
    case Dwarf::DW_FORM_addrx1:
    case Dwarf::DW_FORM_addrx2:
    case Dwarf::DW_FORM_addrx3:
    case Dwarf::DW_FORM_addrx4:
    case Dwarf::DW_FORM_GNU_addr_index:
        return true;
    default:
        return false;
    }
}

void indent(std::FILE *stream, int depth)
{
    for (int i = 0; i < depth; ++i)
        std::fputs("  ", stream);
}

} // namespace

DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry(std::uint32_t tag, std::uint32_t offset,
                                                               DwarfCompilationUnit *unit, bool bigEndian)
    : m_tag(tag)
    , m_offset(offset)
    , m_unit(unit)
    , m_bigEndian(bigEndian)
{
}

DwarfDebuggingInformationEntry::~DwarfDebuggingInformationEntry() = default;

// Looks only at the entry's own attributes and follows no reference. The first match wins if an
// attribute occurs twice, and value is left untouched when there is none.
bool DwarfDebuggingInformationEntry::findAttribute(std::uint32_t attribute, DwarfAttributeValue &value) const
{
    for (const DwarfAttributeValue &own : m_attributes) {
        if (own.attribute == attribute) {
            value = own;
            return true;
        }
    }
    return false;
}

// Being limited to own attributes matters for DW_AT_declaration: a definition must not count as a
// declaration just because the entry it refers to is one.
bool DwarfDebuggingInformationEntry::hasAttribute(std::uint32_t attribute) const
{
    DwarfAttributeValue ignored;
    return findAttribute(attribute, ignored);
}

bool DwarfDebuggingInformationEntry::lookupAttribute(std::uint32_t attribute, DwarfAttributeValue &value,
                                                     bool searchParents) const
{
    return lookupAttribute(attribute, value, searchParents, 0);
}

bool DwarfDebuggingInformationEntry::lookupAttribute(std::uint32_t attribute, DwarfAttributeValue &value,
                                                     bool searchParents, int depth) const
{
    // The parent walk is bounded by the tree's nesting limit, the chains by depth.
    for (const DwarfDebuggingInformationEntry *entry = this; entry; entry = entry->m_parent) {
        // An own attribute comes before a referred one, so a definition can override what its
        // declaration says.
        if (entry->findAttribute(attribute, value))
            return true;
        // Once a declaration is found, its result is final: the abstract origin and this entry's
        // parents are not tried after it, and with searchParents the walk goes on through the
        // declaration's parents. At maxChain references are no longer followed, but parents still
        // are.
        if (depth < maxChain) {
            if (const DwarfDebuggingInformationEntry *declaration = entry->getDeclaration())
                return declaration->lookupAttribute(attribute, value, searchParents, depth + 1);
            if (const DwarfDebuggingInformationEntry *origin = entry->getAbstractOrigin())
                return origin->lookupAttribute(attribute, value, searchParents, depth + 1);
        }
        if (!searchParents)
            break;
    }
    return false;
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::getDeclaration() const
{
    DwarfAttributeValue value;
    if (!findAttribute(Dwarf::DW_AT_specification, value))
        return nullptr;
    return resolveReference(value, m_unit ? m_unit->file() : nullptr);
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::getAbstractOrigin() const
{
    DwarfAttributeValue value;
    if (!findAttribute(Dwarf::DW_AT_abstract_origin, value))
        return nullptr;
    return resolveReference(value, m_unit ? m_unit->file() : nullptr);
}

const QString &DwarfDebuggingInformationEntry::name() const
{
    // A null string means not looked up yet. An entry without a name gets an empty but non-null
    // string, so the search is not repeated on each call.
    if (m_name.isNull()) {
        DwarfAttributeValue value;
        if (lookupAttribute(Dwarf::DW_AT_name, value, false)) {
            if (const char *text = value.text())
                m_name = QString::fromUtf8(text);
        } else {
            m_name = QString("");
        }
    }
    return m_name;
}

// Equal names match, and so do names that differ in exactly one place where one has '$' and the
// other '.'. "count$1" matches "count.1", but "a$1$2" does not match "a.1.2", which has two
// differences.
bool DwarfDebuggingInformationEntry::nameMatches(const QString &text) const
{
    const QString &own = name();
    if (own.size() != text.size())
        return false;
    int differences = 0;
    for (qsizetype i = 0; i < own.size(); ++i) {
        const QChar a = own.at(i);
        const QChar b = text.at(i);
        if (a == b)
            continue;
        const bool dollarDot = (a == u'$' && b == u'.') || (a == u'.' && b == u'$');
        if (!dollarDot || ++differences > 1)
            return false;
    }
    return true;
}

std::uint32_t DwarfDebuggingInformationEntry::lowPC() const
{
    DwarfAttributeValue value;
    return lookupAttribute(Dwarf::DW_AT_low_pc, value, false) ? value.value : 0;
}

// With a low pc of 0x1000, a constant 0x20 gives 0x1020, while an address form holding 0x1020 is
// returned as it is. Without the attribute the result is 0, so containsAddress is then false for
// every address.
std::uint32_t DwarfDebuggingInformationEntry::highPC() const
{
    DwarfAttributeValue value;
    if (!lookupAttribute(Dwarf::DW_AT_high_pc, value, false))
        return 0;
    return isAddressForm(value.form) ? value.value : lowPC() + value.value;
}

bool DwarfDebuggingInformationEntry::containsAddress(std::uint32_t address) const
{
    // The range is half-open: for 0x1000 to 0x1020 the address 0x101f is inside and 0x1020 is not,
    // so adjoining functions do not both claim an address.
    return lowPC() <= address && address < highPC();
}

std::uint32_t DwarfDebuggingInformationEntry::staticAddress() const
{
    DwarfAttributeValue value;
    if (!lookupAttribute(Dwarf::DW_AT_location, value, false) || value.valueClass != DwarfValueClass::Block || !value.data)
        return 0;
    // Only an expression made of a single DW_OP_addr counts: one operation byte and a four-byte
    // address, five bytes in all. Little-endian 03 00 10 00 80 gives 0x80001000. Registers, frame
    // offsets and longer expressions give 0, which callers have to take as no static address.
    if (value.value == 5 && value.data[0] == Dwarf::DW_OP_addr)
        return getUInt32(value.data, 1, m_bigEndian);
    return 0;
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::enclosingStructure() const
{
    return enclosingStructure(0);
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::enclosingStructure(int depth) const
{
    // Depth is shared between the loop along abstract origins and the recursion into declarations,
    // so a cycle through either kind of reference ends. Only the direct parent is tested at each
    // stop, and the declaration is tried before the origin because a member function defined
    // outside its structure has its structure only there.
    for (const DwarfDebuggingInformationEntry *entry = this; entry && depth <= maxChain; ++depth) {
        if (entry->m_parent && entry->m_parent->m_tag == Dwarf::DW_TAG_structure_type)
            return entry->m_parent;
        if (const DwarfDebuggingInformationEntry *declaration = entry->getDeclaration()) {
            if (DwarfDebuggingInformationEntry *found = declaration->enclosingStructure(depth + 1))
                return found;
        }
        entry = entry->getAbstractOrigin();
    }
    return nullptr;
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::findInScope(const DwarfDebuggingInformationEntry *scope,
                                                                            const DwarfDebuggingInformationEntry *stopScope,
                                                                            const QString &name)
{
    // Works outwards from the innermost scope, so a local name hides an outer one; within a scope
    // the first child in order wins.
    for (; scope; scope = scope->m_parent) {
        for (DwarfDebuggingInformationEntry *child = scope->m_firstChild; child; child = child->m_nextSibling) {
            const std::uint32_t tag = child->m_tag;
            if ((tag == Dwarf::DW_TAG_subprogram || tag == Dwarf::DW_TAG_variable || tag == Dwarf::DW_TAG_formal_parameter)
                && !child->hasAttribute(Dwarf::DW_AT_declaration) && child->name() == name)
                return child;
        }
        // Tested after the children, so stopScope itself is still searched. With a null stopScope
        // the walk runs up to the top-level entry.
        if (scope == stopScope)
            break;
    }
    return nullptr;
}

// Appends in declaration order without clearing the list, and leaves out parameters marked
// artificial, such as the implicit this pointer.
void DwarfDebuggingInformationEntry::parameters(const DwarfDebuggingInformationEntry *function,
                                                std::vector<DwarfDebuggingInformationEntry *> &list)
{
    if (!function)
        return;
    for (DwarfDebuggingInformationEntry *child = function->m_firstChild; child; child = child->m_nextSibling) {
        if (child->m_tag == Dwarf::DW_TAG_formal_parameter && !child->hasAttribute(Dwarf::DW_AT_artificial))
            list.push_back(child);
    }
}

void DwarfDebuggingInformationEntry::dump(std::FILE *stream, int depth) const
{
    indent(stream, depth);
    std::fprintf(stream, "%s (0x%X)\n", dwarfTagName(m_tag), unsigned(m_offset));
    for (const DwarfAttributeValue &value : m_attributes) {
        indent(stream, depth);
        std::fprintf(stream, "%s %s ", dwarfAttributeName(value.attribute), dwarfFormName(value.form));
        switch (value.valueClass) {
        case DwarfValueClass::Unsigned:
        case DwarfValueClass::Reference:
            std::fprintf(stream, "0x%x ", unsigned(value.value));
            break;
        case DwarfValueClass::Signed:
            std::fprintf(stream, "%d ", int(std::int32_t(value.value)));
            break;
        case DwarfValueClass::Block:
            // A block keeps its length in value and its bytes in data, so a null data pointer
            // prints nothing whatever the length.
            for (std::uint32_t i = 0; value.data && i < value.value; ++i)
                std::fprintf(stream, "0x%02x ", unsigned(value.data[i]));
            break;
        case DwarfValueClass::String:
            if (const char *text = value.text())
                std::fputs(text, stream);
            break;
        }
        // After the raw value, references, file indexes and range lists are also shown resolved; a
        // reference that leads nowhere prints a message, so broken links show up in the dump.
        if (value.attribute == Dwarf::DW_AT_abstract_origin || value.attribute == Dwarf::DW_AT_specification) {
            const DwarfDebuggingInformationEntry *target = resolveReference(value, m_unit ? m_unit->file() : nullptr);
            if (target)
                std::fprintf(stream, "%s (0x%X)", target->name().toUtf8().constData(), unsigned(target->offset()));
            else if (value.attribute == Dwarf::DW_AT_abstract_origin)
                std::fputs("getAbstractOrigin() failed", stream);
            else
                std::fputs("getDeclaration() failed", stream);
        } else if ((value.attribute == Dwarf::DW_AT_decl_file || value.attribute == Dwarf::DW_AT_call_file) && m_unit) {
            std::fputs(m_unit->fileName(value.value).toString().toUtf8().constData(), stream);
        } else if (value.attribute == Dwarf::DW_AT_ranges && m_unit && m_unit->file()) {
            std::vector<DwarfRange> ranges;
            m_unit->file()->rangeLists().ranges(m_unit, value, ranges);
            for (const DwarfRange &range : ranges)
                std::fprintf(stream, "0x%X-0x%X ", unsigned(range.start), unsigned(range.end));
        }
        std::fputc('\n', stream);
    }
}

DwarfDebuggingInformationEntry *resolveReference(const DwarfAttributeValue &value, const DwarfFile *file)
{
    if (value.valueClass != DwarfValueClass::Reference)
        return nullptr;
    // This form is an offset in the whole section and can lie in any unit, so it needs the file
    // and gives null without one. Other references go to the unit recorded with the value, not to
    // a unit the caller picks.
    if (value.form == Dwarf::DW_FORM_ref_addr)
        return file ? file->entryAtOffset(value.value) : nullptr;
    if (value.unit)
        return value.unit->entryAt(value.value);
    return nullptr;
}

// Follows typedef, const and volatile entries for at most three steps from depth 0. A const
// volatile typedef of a base type ends at the base type; with a fourth layer, that layer is
// returned.
const DwarfDebuggingInformationEntry *stripTypeQualifiers(const DwarfFile *file,
                                                          const DwarfDebuggingInformationEntry *entry, int depth)
{
    if (!entry || depth + 1 > 3)
        return entry;
    const std::uint32_t tag = entry->tag();
    if (tag != Dwarf::DW_TAG_typedef && tag != Dwarf::DW_TAG_const_type && tag != Dwarf::DW_TAG_volatile_type)
        return entry;
    DwarfAttributeValue type;
    // A qualifier without a type, such as const void, is returned itself, so a non-null entry
    // never yields null.
    if (!entry->lookupAttribute(Dwarf::DW_AT_type, type, false))
        return entry;
    const DwarfDebuggingInformationEntry *target = resolveReference(type, file);
    return target ? stripTypeQualifiers(file, target, depth + 1) : entry;
}

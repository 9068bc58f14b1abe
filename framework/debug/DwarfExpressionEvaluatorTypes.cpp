// Type names and sizes of the DWARF expression evaluator.
#include "debug/DwarfExpressionEvaluator.h"

#include "debug/BaseType.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"

#include <climits>

namespace {

// Well-formed information names a type in far fewer steps; a reference cycle stops here.
constexpr int maxNameDepth = 32;

// Unions are left out, so a union that ends in an open array does not set m_openSize in typeSize.
bool isAggregateForSize(std::uint32_t tag)
{
    return tag == Dwarf::DW_TAG_structure_type || tag == Dwarf::DW_TAG_class_type;
}

// The element count of a subrange: upper bound + 1, else DW_AT_count; false when it has
// neither (or only a computed one).
bool subrangeCount(const DwarfDebuggingInformationEntry *subrange, std::int64_t &count)
{
    // Only plain constants count. A bound given as an expression or a reference, as for a variable
    // length array, is not a number known here, so the search goes on to DW_AT_count and may end
    // in false.
    DwarfAttributeValue value;
    auto constant = [](const DwarfAttributeValue &v) {
        return v.valueClass == DwarfValueClass::Unsigned || v.valueClass == DwarfValueClass::Signed;
    };
    if (subrange->lookupAttribute(Dwarf::DW_AT_upper_bound, value, false) && constant(value)) {
        // The cast to 32 signed bits lets an empty array come out right: an upper bound of 9 gives
        // 10 elements, while 0xFFFFFFFF reads as -1 and gives 0. Adding in 64 bits keeps the
        // largest bound from overflowing.
        count = std::int64_t(std::int32_t(value.value)) + 1;
        return true;
    }
    if (subrange->lookupAttribute(Dwarf::DW_AT_count, value, false) && constant(value)) {
        count = std::int64_t(std::int32_t(value.value));
        return true;
    }
    return false;
}

// Throws instead of returning a marker value, so code after a call to it can rely on the size that
// was checked.
[[noreturn]] void invalidSize()
{
    throw ParserException("invalid type size");
}

} // namespace

// Resolves the reference within m_dwarf and passes the result through definitionOf, so callers get
// the entry that definitionOf chose rather than the one first referred to. The depth is handed on
// to bound that search.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::resolveType(const DwarfAttributeValue &value, int depth)
{
    return definitionOf(resolveReference(value, m_dwarf), depth);
}

// Null means either no entry or no DW_AT_type, which is how DWARF writes void. Callers that treat
// a missing attribute differently from a type that cannot be resolved therefore test hasAttribute
// first, as typeName and typeSize do.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::typeOf(const DwarfDebuggingInformationEntry *entry,
                                                                      int depth)
{
    DwarfAttributeValue value;
    if (!entry || !entry->lookupAttribute(Dwarf::DW_AT_type, value, false))
        return nullptr;
    return resolveType(value, depth);
}

// Builds the name by recursion from the outside in: a pointer to a const char adds "*" behind the
// name of the const type, which adds "const " before "char", giving "const char*". A null type or
// a chain deeper than maxNameDepth contributes an empty string, so a cycle ends with a partial
// name and no error.
QString DwarfExpressionEvaluator::typeName(const DwarfDebuggingInformationEntry *type, int depth)
{
    if (!type || depth > maxNameDepth)
        return QString();
    // Without DW_AT_type the target is void, and the fixed text is used whole, without prefix or
    // suffix. The depth rises by one per level; this is what makes the limit at the top take
    // effect.
    auto target = [&](const char *without, const QString &prefix, const QString &suffix) {
        if (!type->hasAttribute(Dwarf::DW_AT_type))
            return QString::fromLatin1(without);
        return prefix + typeName(typeOf(type, depth + 1), depth + 1) + suffix;
    };
    auto named = [&](const char *fallback) {
        const QString name = type->name();
        return name.isEmpty() ? QString::fromLatin1(fallback) : name;
    };
    switch (type->tag()) {
    case Dwarf::DW_TAG_array_type:
        return type->hasAttribute(Dwarf::DW_AT_type) ? typeName(typeOf(type, depth + 1), depth + 1) + QStringLiteral("[]")
                                                     : QString();
    case Dwarf::DW_TAG_class_type:
        return named("class");
    case Dwarf::DW_TAG_enumeration_type:
        return named("enum");
    case Dwarf::DW_TAG_pointer_type:
    case Dwarf::DW_TAG_reference_type:
        return target("void *", QString(), QStringLiteral("*"));
    case Dwarf::DW_TAG_structure_type:
        return named("struct");
    case Dwarf::DW_TAG_union_type:
        return named("union");
    case Dwarf::DW_TAG_base_type:
        return named("void");
    // A typedef ends the recursion with its own name, so the name the source uses is shown and not
    // the type behind it.
    case Dwarf::DW_TAG_typedef:
        return type->name();
    case Dwarf::DW_TAG_const_type:
        return target("const void", QStringLiteral("const "), QString());
    case Dwarf::DW_TAG_volatile_type:
        return target("volatile void", QStringLiteral("volatile "), QString());
    // Writes the return type and then the parameter types in brackets, such as "int(char, long)".
    // The children of a subprogram also include local variables and nested blocks, hence the
    // filter on formal parameters. The entry for "..." is filtered out as well.
    case Dwarf::DW_TAG_subroutine_type:
    case Dwarf::DW_TAG_subprogram: {
        QString text = type->hasAttribute(Dwarf::DW_AT_type) ? typeName(typeOf(type, depth + 1), depth + 1)
                                                             : QStringLiteral("void");
        text += QLatin1Char('(');
        for (const DwarfDebuggingInformationEntry *child = type->firstChild(); child; child = child->nextSibling()) {
            if (child->tag() != Dwarf::DW_TAG_formal_parameter || !child->hasAttribute(Dwarf::DW_AT_type))
                continue;
            if (child != type->firstChild())
                text += QStringLiteral(", ");
            text += typeName(typeOf(child, depth + 1), depth + 1);
        }
        return text + QLatin1Char(')');
    }
    default:
        return QString();
    }
}

// Returns the size in bytes and reports through m_openSize whether the type ends in an array of
// unknown length. The flag belongs to the latest call, so a caller has to read it before asking
// for another size. Types without a usable size count as one address, and sizes above INT_MAX
// throw.
int DwarfExpressionEvaluator::typeSize(const DwarfDebuggingInformationEntry *type, int depth)
{
    ++depth;
    // Chains of typedefs, qualifiers or arrays that lead back to themselves end here with the
    // address size.
    if (depth > maxDepth)
        return m_addressSize;
    m_openSize = false;
    if (!type)
        return m_addressSize;
    DwarfAttributeValue value;
    if (type->lookupAttribute(Dwarf::DW_AT_byte_size, value, false)) {
        // DWARF 5 writes shared sizes as implicit constants, which read as signed.
        const bool constant = value.valueClass == DwarfValueClass::Unsigned || value.valueClass == DwarfValueClass::Signed;
        // A negative size turns into a large unsigned number in this comparison and is refused
        // too, so the cast to int below keeps the value.
        if (!constant || value.value > std::uint32_t(INT_MAX))
            invalidSize();
        const int size = int(value.value);
        if (isAggregateForSize(type->tag())) {
            // Only the last data member can be a flexible array. For a structure with an int and
            // then "char data[]", DW_AT_byte_size may be 4: that 4 is returned, and m_openSize
            // tells that more data can follow.
            const DwarfDebuggingInformationEntry *last = nullptr;
            for (const DwarfDebuggingInformationEntry *child = type->firstChild(); child; child = child->nextSibling()) {
                if (child->tag() == Dwarf::DW_TAG_member)
                    last = child;
            }
            const DwarfDebuggingInformationEntry *array = last ? stripped(typeOf(last, depth)) : nullptr;
            std::int64_t count = 0;
            // The array counts as open when its first dimension has no constant count. The count
            // itself is not used, as the declared size already stands.
            if (array && array->tag() == Dwarf::DW_TAG_array_type && array->firstChild()
                && array->firstChild()->tag() == Dwarf::DW_TAG_subrange_type && !subrangeCount(array->firstChild(), count))
                m_openSize = true;
        }
        return size;
    }
    switch (type->tag()) {
    case Dwarf::DW_TAG_array_type: {
        if (!type->hasAttribute(Dwarf::DW_AT_type))
            return m_addressSize;
        // Starts from the element size and multiplies by each known dimension: an int of 4 bytes
        // in [3][4] gives 4 * 3 * 4 = 48. A dimension without a count is left out of the product,
        // so "int[]" gives 4 with the open flag set.
        std::int64_t size = typeSize(typeOf(type, depth), depth);
        bool open = false;
        for (const DwarfDebuggingInformationEntry *child = type->firstChild(); child; child = child->nextSibling()) {
            if (child->tag() != Dwarf::DW_TAG_subrange_type)
                continue;
            std::int64_t count = 0;
            if (!subrangeCount(child, count)) {
                open = true;
                continue;
            }
            if (count < 0)
                invalidSize();
            // The product is checked after each dimension. Both factors stay within about 31 bits,
            // so it fits in 64 bits before the check, which would not hold if the check waited
            // until after the loop.
            size *= count;
            if (size > INT_MAX)
                invalidSize();
        }
        // Set last, because the nested call for the element type has overwritten the flag.
        m_openSize = open;
        return int(size);
    }
    case Dwarf::DW_TAG_pointer_type:
    case Dwarf::DW_TAG_reference_type:
        return m_addressSize;
    case Dwarf::DW_TAG_typedef:
    case Dwarf::DW_TAG_const_type:
    case Dwarf::DW_TAG_volatile_type:
        if (type->hasAttribute(Dwarf::DW_AT_type))
            return typeSize(typeOf(type, depth), depth);
        return m_addressSize;
    default:
        return m_addressSize;
    }
}

// Each output is written only when its attribute is found, so the caller has to initialise all
// three. An entry without a type, such as a void function, leaves typeText as it was.
void DwarfExpressionEvaluator::declarationDetails(const DwarfDebuggingInformationEntry *entry, QString &typeText,
                                                  QString &fileName, int &line)
{
    if (!entry)
        return;
    if (const DwarfDebuggingInformationEntry *type = typeOf(entry))
        typeText = typeName(type);
    DwarfAttributeValue value;
    if (entry->lookupAttribute(Dwarf::DW_AT_decl_file, value, false) && entry->unit())
        fileName = entry->unit()->fileName(value.value).toString();
    if (entry->lookupAttribute(Dwarf::DW_AT_decl_line, value, false))
        line = int(value.value);
}

// Maps an integer rank and its signedness to the matching base type entry. Ranks that are not
// integers give null, which the caller has to handle.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::typeForBaseKind(int rank, bool isUnsigned) const
{
    switch (rank) {
    case SimpleType::Char:
        return baseType(isUnsigned ? UnsignedCharType : CharType);
    case SimpleType::Short:
        return baseType(isUnsigned ? UnsignedShortType : ShortType);
    case SimpleType::Int:
        return baseType(isUnsigned ? UnsignedIntType : IntType);
    case SimpleType::Long:
        return baseType(isUnsigned ? UnsignedLongType : LongType);
    case SimpleType::LongLong:
        return baseType(isUnsigned ? UnsignedLongLongType : LongLongType);
    default:
        return nullptr;
    }
}

// Four bytes select unsigned long, not unsigned int. Sizes without a case, such as 3, fall back to
// unsigned int, so the chosen type can differ in size from the request.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::unsignedTypeOfSize(int bytes) const
{
    switch (bytes) {
    case 1:
        return baseType(UnsignedCharType);
    case 2:
        return baseType(UnsignedShortType);
    case 4:
        return baseType(UnsignedLongType);
    case 8:
        return baseType(UnsignedLongLongType);
    default:
        return baseType(UnsignedIntType);
    }
}

const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::structTypeEntry(const BaseType *) const
{
    return nullptr;
}

// The parser's operators applied to objects of the program, by their DWARF types.
#include "debug/DwarfExpressionEvaluator.h"

#include "debug/BaseType.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/Expression.h"
#include "debug/MemoryBlockInterface.h"
#include "debug/VarInfo.h"

#include <algorithm>

namespace {

// The types whose members memberOf can reach; it refuses all others.
bool isAggregate(std::uint32_t tag)
{
    return tag == Dwarf::DW_TAG_structure_type || tag == Dwarf::DW_TAG_union_type || tag == Dwarf::DW_TAG_class_type;
}

// References count as pointers because both store an address that has to be read before the target
// can be reached.
bool isPointerTag(std::uint32_t tag)
{
    return tag == Dwarf::DW_TAG_pointer_type || tag == Dwarf::DW_TAG_reference_type;
}

// A missing entry, which is how void appears, yields 0. DWARF assigns no tag that number, so
// comparisons with a real tag just fail.
std::uint32_t tagOf(const DwarfDebuggingInformationEntry *entry)
{
    return entry ? entry->tag() : 0;
}

// Offsets are address arithmetic: they wrap in 32 bits like the addresses they move.
int wrappedOffset(std::int64_t offset)
{
    // Going through unsigned types cuts the value to its low 32 bits before the sign is applied:
    // 0xFFFFFFFC becomes -4.
    return int(std::int32_t(std::uint32_t(std::uint64_t(offset))));
}

} // namespace

// Reads one address-sized value from where the object lives now. Callers therefore read first and
// only then overwrite the object's location with the result.
std::uint64_t DwarfExpressionEvaluator::readPointer(VarInfo *object)
{
    PushedBlock pushed(*this, *object, false);
    return pushed.block().readValue(m_addressSize);
}

// Resolves an object that stands for a bare member name. Its type is the member entry, which
// memberOf then seeks by identity in what this points to, so no name is needed. If there is no
// this in the current scope, lookupSymbol throws.
VarInfo *DwarfExpressionEvaluator::thisMember(VarInfo *object)
{
    auto *self = static_cast<VarInfo *>(lookupSymbol(QStringLiteral("this")));
    return memberOf(self, QString(), object->type());
}

VarInfo *DwarfExpressionEvaluator::memoryObjectAt(std::uint64_t address, const DwarfDebuggingInformationEntry *type, int size)
{
    return newVariable(DebugMarkerType::MemorySpace3, std::uint32_t(address), type, 0, size);
}

// Gives the byte offset of a member or base class within its parent. No attribute means 0, which
// is what union members rely on.
std::int64_t DwarfExpressionEvaluator::memberOffset(const DwarfDebuggingInformationEntry *member)
{
    DwarfAttributeValue value;
    if (!member || !member->lookupAttribute(Dwarf::DW_AT_data_member_location, value, false))
        return 0;
    switch (value.valueClass) {
    case DwarfValueClass::Unsigned:
        return value.value;
    case DwarfValueClass::Signed:
        return std::int32_t(value.value);
    // The offset can also be a location expression, such as DW_OP_plus_uconst 8. Without data, a
    // length of 0 is passed so that nothing is read through the null pointer.
    case DwarfValueClass::Block: {
        bool isRegister = false;
        bool isValue = false;
        return std::int64_t(evaluate(member, value.data, value.data ? value.value : 0, true, isRegister, isValue));
    }
    default:
        return 0;
    }
}

// Describes a bit-field as a storage unit of unitSize bytes, byteOffset bytes past the member's
// own offset. bitOffset counts from the unit's highest bit, as DW_AT_bit_offset does. The result
// is false for an ordinary member, and the unit and bit position are then not to be used.
bool DwarfExpressionEvaluator::bitFieldOf(const DwarfDebuggingInformationEntry *member, int &byteOffset, int &unitSize,
                                          int &bitOffset, int &bitSize)
{
    // Set before any return, because searchMembers adds it to the offset for ordinary members as
    // well.
    byteOffset = 0;
    DwarfAttributeValue size;
    if (!member->lookupAttribute(Dwarf::DW_AT_bit_size, size, false) || size.value == 0 || size.value > 64)
        return false;
    bitSize = int(size.value);
    DwarfAttributeValue offset;
    DwarfAttributeValue bytes;
    const bool hasBytes = member->lookupAttribute(Dwarf::DW_AT_byte_size, bytes, false);
    // The older attribute already counts from the highest bit of the unit and is taken over
    // unchanged. A missing byte size means a unit of 4 bytes, and a size of 0 one of the address
    // size.
    if (member->lookupAttribute(Dwarf::DW_AT_bit_offset, offset, false)) {
        unitSize = hasBytes ? (bytes.value ? int(bytes.value) : m_addressSize) : 4;
        bitOffset = int(offset.value);
        return true;
    }
    // DW_AT_data_bit_offset counts from the start of the containing object, from its lowest
    // bit on a little-endian target and from its highest on a big-endian one. The field is
    // placed in a unit of its type's size where it fits one, else in the smallest unit that
    // holds it.
    if (!member->lookupAttribute(Dwarf::DW_AT_data_bit_offset, offset, false))
        return false;
    int declared = hasBytes ? int(bytes.value) : 0;
    if (declared <= 0 || declared > 8) {
        const DwarfDebuggingInformationEntry *type = typeOf(member);
        declared = type ? typeSize(type) : m_addressSize;
    }
    const std::uint64_t total = offset.value;
    const bool bigEndian = isBigEndianTarget();
    // Tries one unit at the given byte and accepts it only if the whole field lies inside. The
    // outputs other than bitSize are written on success only, so a failed try leaves no trace.
    auto place = [&](std::uint64_t startByte, int unit) {
        const int bitInUnit = int(total - startByte * 8);
        if (bitInUnit < 0 || bitInUnit + bitSize > unit * 8)
            return false;
        byteOffset = int(startByte);
        unitSize = unit;
        // On a little-endian target the count is turned round to start at the highest bit: 3 bits
        // at bit 5 of a 4-byte unit give 32 - 5 - 3 = 24.
        bitOffset = bigEndian ? bitInUnit : unit * 8 - bitInUnit - bitSize;
        return true;
    };
    // The start is rounded down to a multiple of the unit: bit 37 with a 4-byte type gives byte 37
    // / 32 * 4 = 4, and the field begins at bit 5 of that unit.
    if (declared > 0 && declared <= 8 && place(total / (8u * unsigned(declared)) * unsigned(declared), declared))
        return true;
    // For packed fields that cross such a boundary. 5 bits from bit 30 do not fit the first 4
    // bytes; starting at byte 3 they begin at bit 6, one byte is too small and two bytes hold
    // them.
    for (int unit : {1, 2, 4, 8}) {
        if (place(total / 8, unit))
            return true;
    }
    return false;
}

// Moves the object onto the wanted member. Direct members are tried before those of base classes
// and unnamed members, so the nearest one wins. The object is changed only on a match; after false
// it is as it was, and another branch can be tried with it.
bool DwarfExpressionEvaluator::searchMembers(VarInfo *object, const DwarfDebuggingInformationEntry *firstChild,
                                             const QString &name, const DwarfDebuggingInformationEntry *explicitMember,
                                             std::int64_t baseOffset, int depth)
{
    if (depth > maxDepth)
        return false;
    for (const DwarfDebuggingInformationEntry *child = firstChild; child; child = child->nextSibling()) {
        if (child->tag() != Dwarf::DW_TAG_member)
            continue;
        // An explicit member is matched by identity, not by name. With an empty name only that
        // test can succeed, so unnamed members are not matched by accident.
        const bool wanted = (explicitMember && child == explicitMember) || (!name.isEmpty() && child->nameMatches(name));
        if (!wanted || !child->hasAttribute(Dwarf::DW_AT_type))
            continue;
        const DwarfDebuggingInformationEntry *type = typeOf(child);
        std::int64_t offset = memberOffset(child);
        int byteOffset = 0;
        int unitSize = 0;
        int bitOffset = 0;
        int bitSize = 0;
        const bool bitField = bitFieldOf(child, byteOffset, unitSize, bitOffset, bitSize);
        offset += byteOffset;
        object->setType(type);
        // The offsets add up: an object at offset 8, a base class at 16 and a member at 4 give 28.
        // The address itself stays untouched.
        object->setOffset(wrappedOffset(std::int64_t(object->offset()) + baseOffset + offset));
        if (bitField) {
            object->setByteSize(unitSize);
            object->setBitOffset(bitOffset);
            object->setBitSize(bitSize);
        } else {
            // The object may have been a bit-field before, so the bit position has to be cleared
            // as well.
            object->setByteSize(typeSize(type));
            object->setBitOffset(0);
            object->setBitSize(0);
        }
        return true;
    }
    for (const DwarfDebuggingInformationEntry *child = firstChild; child; child = child->nextSibling()) {
        const bool anonymous = child->tag() == Dwarf::DW_TAG_member && child->name().isEmpty();
        if (child->tag() != Dwarf::DW_TAG_inheritance && !anonymous)
            continue;
        const DwarfDebuggingInformationEntry *type = stripped(typeOf(child));
        if (!type)
            continue;
        // baseOffset grows with each level: a base at 8 that holds an unnamed union at 4 passes 12
        // down to the members of the union.
        if (searchMembers(object, type->firstChild(), name, explicitMember, memberOffset(child) + baseOffset, depth + 1))
            return true;
    }
    return false;
}

// Selects a member by name or by entry and follows one pointer on the way, so that p.x and p->x
// work alike. The object passed in is changed and returned, except when a bare member name is
// first replaced by the object found through this.
VarInfo *DwarfExpressionEvaluator::memberOf(VarInfo *object, const QString &name,
                                            const DwarfDebuggingInformationEntry *explicitMember)
{
    object->setType(stripped(object->type()));
    if (tagOf(object->type()) == Dwarf::DW_TAG_member) {
        object = thisMember(object);
        object->setType(stripped(object->type()));
    }
    if (isPointerTag(tagOf(object->type()))) {
        // The pointer has to be read while the object still describes where it is stored; the
        // setters below replace that location with its target.
        const std::uint64_t pointer = readPointer(object);
        const DwarfDebuggingInformationEntry *target = stripped(typeOf(object->type()));
        object->setLocationKind(DebugMarkerType::MemorySpace3);
        object->setAddress(std::uint32_t(pointer));
        object->setOffset(0);
        object->setType(target);
        object->setBitOffset(0);
        object->setBitSize(0);
        // A pointer to void has no target type. The object then gets the address size, and the
        // check below throws.
        object->setByteSize(target ? typeSize(target) : m_addressSize);
    }
    const DwarfDebuggingInformationEntry *type = object->type();
    if (!type || !isAggregate(type->tag()))
        throw ParserException("not a structure type");
    if (!searchMembers(object, type->firstChild(), name, explicitMember, 0, 0))
        throw ParserException("unknown field");
    return object;
}

ExpressionValue DwarfExpressionEvaluator::member(MarkerType *marker, const QString &name)
{
    return ExpressionValue(memberOf(objectOf(marker), name, nullptr));
}

// Handles paths such as object.Base::x in two steps: the names are followed through the types down
// to one member entry, and that entry is then located inside the object.
ExpressionValue DwarfExpressionEvaluator::scopedMember(MarkerType *marker, const QStringList &names)
{
    VarInfo *object = objectOf(marker);
    const DwarfDebuggingInformationEntry *current = stripped(object->type());
    if (isPointerTag(tagOf(current)) && current->hasAttribute(Dwarf::DW_AT_type)) {
        current = stripped(typeOf(current));
        if (!current)
            throw ParserException("unknown field");
    }
    // Stays null for an empty list of names, which is then reported as an unknown field.
    const DwarfDebuggingInformationEntry *found = nullptr;
    for (const QString &name : names) {
        found = findMember(current, name, false, 0);
        if (!found)
            throw ParserException("unknown field");
        current = found;
    }
    if (!found)
        throw ParserException("unknown field");
    // For a non-static member, variableFor leaves the member entry itself as the type of the new
    // object. That entry is what searchMembers compares by identity, so a member of the same name
    // elsewhere in the class is not taken for it.
    VarInfo *entryObject = variableFor(found);
    return ExpressionValue(memberOf(object, QString(), entryObject->type()));
}

// Has a side effect, shared with isArray: the object keeps the stripped type after the question is
// answered.
bool DwarfExpressionEvaluator::isPointer(MarkerType *marker)
{
    VarInfo *object = objectOf(marker);
    object->setType(stripped(object->type()));
    return isPointerTag(tagOf(object->type()));
}

bool DwarfExpressionEvaluator::isArray(MarkerType *marker)
{
    VarInfo *object = objectOf(marker);
    object->setType(stripped(object->type()));
    return tagOf(object->type()) == Dwarf::DW_TAG_array_type;
}

// Moves the object onto one element and returns the same object. An array is stepped through by
// its offset; a pointer is read first, and its target becomes the new location with offset 0.
ExpressionValue DwarfExpressionEvaluator::index(MarkerType *marker, int index)
{
    VarInfo *object = objectOf(marker);
    object->setType(stripped(object->type()));
    if (tagOf(object->type()) == Dwarf::DW_TAG_member) {
        object = thisMember(object);
        object->setType(stripped(object->type()));
    }
    const DwarfDebuggingInformationEntry *type = object->type();
    if (isPointerTag(tagOf(type))) {
        // Read before the location is replaced, since the pointer's own storage is still needed
        // for it.
        const std::uint64_t pointer = readPointer(object);
        object->setLocationKind(DebugMarkerType::MemorySpace3);
        object->setAddress(std::uint32_t(pointer));
        object->setOffset(0);
        object->setBitOffset(0);
        object->setBitSize(0);
    } else if (tagOf(type) != Dwarf::DW_TAG_array_type) {
        throw ParserException("not an array type");
    }
    if (type->hasAttribute(Dwarf::DW_AT_type)) {
        // One index removes one dimension. For int a[3][4] the bounds are {2, 3}; a[2] becomes an
        // array with bound 3, that is four ints of 16 bytes in all, and moves the offset by 32.
        std::vector<std::uint32_t> bounds;
        for (const DwarfDebuggingInformationEntry *child = type->firstChild(); child; child = child->nextSibling()) {
            DwarfAttributeValue bound;
            if (child->lookupAttribute(Dwarf::DW_AT_upper_bound, bound, false))
                bounds.push_back(bound.value);
        }
        const DwarfDebuggingInformationEntry *element = typeOf(type);
        if (bounds.size() > 1 && tagOf(type) == Dwarf::DW_TAG_array_type)
            object->setType(syntheticArray(element, std::vector<std::uint32_t>(bounds.begin() + 1, bounds.end())));
        else
            object->setType(element);
    }
    const int size = typeSize(object->type());
    object->setByteSize(size);
    // Uses the size of the type left after indexing. The product is formed in 64 bits, so a
    // negative index works: -1 with 4-byte elements moves the offset by -4.
    object->setOffset(wrappedOffset(std::int64_t(object->offset()) + std::int64_t(index) * size));
    return ExpressionValue(object);
}

// Adds a count of elements, not bytes. An array decays to a pointer in a new object, whereas a
// pointer object is itself turned into the computed value and keeps its pointer type. Without an
// element type there is no step size, and the result is an empty value.
ExpressionValue DwarfExpressionEvaluator::pointerAdd(MarkerType *marker, int count)
{
    VarInfo *object = objectOf(marker);
    object->setType(stripped(object->type()));
    const DwarfDebuggingInformationEntry *type = object->type();
    if (tagOf(type) == Dwarf::DW_TAG_array_type) {
        const DwarfDebuggingInformationEntry *element = typeOf(type);
        if (!type->hasAttribute(Dwarf::DW_AT_type))
            return ExpressionValue();
        // An array at 0x2000 with offset 0x10 and 4-byte elements gives 0x2010 + 3 * 4 = 0x201C
        // for a count of 3.
        const std::uint64_t address = std::uint32_t(object->address() + std::uint32_t(object->offset()))
                                      + std::uint64_t(std::int64_t(count) * typeSize(element));
        return ExpressionValue(newVariable(DebugMarkerType::ConstantLocation, std::uint32_t(address),
                                           syntheticPointer(element), 0, m_addressSize));
    }
    if (isPointerTag(tagOf(type))) {
        const DwarfDebuggingInformationEntry *target = stripped(typeOf(type));
        if (!type->hasAttribute(Dwarf::DW_AT_type))
            return ExpressionValue();
        // Must precede the change to ConstantLocation, after which the object holds the pointer's
        // value and no longer the place it was read from.
        const std::uint64_t pointer = readPointer(object);
        object->setLocationKind(DebugMarkerType::ConstantLocation);
        object->setOffset(0);
        object->setBitOffset(0);
        object->setBitSize(0);
        object->setByteSize(m_addressSize);
        object->setAddress(std::uint32_t(pointer + std::uint64_t(std::int64_t(count) * typeSize(target))));
        return ExpressionValue(object);
    }
    throw ParserException("not a pointer/array type");
}

// Makes a constant of pointer type from the address and offset of an object in memory. Registers
// and constants have no address and throw; other location kinds give an empty value.
ExpressionValue DwarfExpressionEvaluator::addressOf(MarkerType *marker)
{
    VarInfo *object = objectOf(marker);
    // A bare member name gets its address only through this, so it has to be resolved before the
    // location kind is examined.
    if (tagOf(object->type()) == Dwarf::DW_TAG_member)
        object = thisMember(object);
    switch (object->locationKind()) {
    case DebugMarkerType::MemorySpace3:
        return ExpressionValue(newVariable(DebugMarkerType::ConstantLocation,
                                           std::uint32_t(object->address() + std::uint32_t(object->offset())),
                                           syntheticPointer(object->type()), 0, m_addressSize));
    case DebugMarkerType::RegisterLocation:
    case DebugMarkerType::ConstantLocation:
        throw ParserException("can't take the address of a register/constant");
    default:
        return ExpressionValue();
    }
}

// Answers from the size stored in the object, without reading its contents. For a bit-field that
// is the size of its storage unit.
ExpressionValue DwarfExpressionEvaluator::sizeofExpression(MarkerType *marker)
{
    VarInfo *object = objectOf(marker);
    if (tagOf(object->type()) == Dwarf::DW_TAG_member)
        object = thisMember(object);
    return ExpressionValue(std::uint64_t(std::uint32_t(object->byteSize())), 4);
}

// Searches the debug information for the type's textual name, so a type the program does not
// define gives an empty value instead of an error.
ExpressionValue DwarfExpressionEvaluator::sizeofType(const BaseType *type)
{
    const DwarfDebuggingInformationEntry *entry = type ? findType(type->toString()) : nullptr;
    if (!entry)
        return ExpressionValue();
    return ExpressionValue(std::uint64_t(std::uint32_t(typeSize(entry))), 4);
}

// Reinterprets without converting: an existing object keeps its location and gets a new type and
// size.
ExpressionValue DwarfExpressionEvaluator::cast(const BaseType *type, const ExpressionValue &value)
{
    VarInfo *object = nullptr;
    if (value.kind() == ExpressionValue::Marker) {
        object = objectOf(value.marker());
    } else {
        // A plain number cast to an array type is taken as the address of the array in memory; for
        // other types it is the value itself.
        const bool array = dynamic_cast<const ArrayType *>(type) != nullptr;
        object = newVariable(array ? DebugMarkerType::MemorySpace3 : DebugMarkerType::ConstantLocation,
                             value.rawBits(), nullptr, 0, 0);
    }
    const DwarfDebuggingInformationEntry *entry = typeEntryFor(type);
    object->setType(entry);
    // Without an entry for the type the object is treated as one address-sized word.
    object->setByteSize(entry ? typeSize(entry) : m_addressSize);
    object->setBitOffset(0);
    object->setBitSize(0);
    return ExpressionValue(object);
}

// Translates a type parsed from the expression into a DWARF entry, so that casts can use the same
// member and index code as the program's own types. Named types are looked up; register, array and
// pointer types are built here. Null results from a null type, an unhandled kind or a name that
// findType does not know.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::typeEntryFor(const BaseType *type)
{
    if (const auto *simple = dynamic_cast<const SimpleType *>(type))
        return typeForBaseKind(simple->rank(), simple->isUnsigned());
    if (const auto *user = dynamic_cast<const UserType *>(type))
        return findType(user->name());
    if (dynamic_cast<const StructType *>(type))
        return structTypeEntry(type);
    if (const auto *registerType = dynamic_cast<const RegisterType *>(type)) {
        // A register type without a size takes the address size. Without fields it is a plain
        // unsigned integer; with fields it becomes a structure whose members are bit-fields.
        const int size = registerType->size() ? registerType->size() : m_addressSize;
        if (registerType->fields().isEmpty())
            return unsignedTypeOfSize(size);
        DwarfDebuggingInformationEntry *structure = newEntry(Dwarf::DW_TAG_structure_type);
        addAttribute(structure, Dwarf::DW_AT_byte_size, Dwarf::DW_FORM_data4, DwarfValueClass::Unsigned,
                     std::uint32_t(size));
        DwarfDebuggingInformationEntry *previous = nullptr;
        for (const RegisterType::Field &field : registerType->fields()) {
            DwarfDebuggingInformationEntry *member = newEntry(Dwarf::DW_TAG_member);
            addName(member, field.name);
            member->addAttribute(typeReference(baseType(UnsignedIntType)));
            // No member location is added, so memberOffset gives 0 and the fields all lie in the
            // same register-sized unit.
            addAttribute(member, Dwarf::DW_AT_byte_size, Dwarf::DW_FORM_data4, DwarfValueClass::Unsigned,
                         std::uint32_t(size));
            // DW_AT_bit_offset counts from the highest bit. On a big-endian target the field's
            // offset is used as it is, otherwise it is turned round: 3 bits at offset 5 of a
            // 4-byte register give 32 - 3 - 5 = 24.
            const int bitOffset = isBigEndianTarget() ? field.bitOffset : size * 8 - field.bitSize - field.bitOffset;
            addAttribute(member, Dwarf::DW_AT_bit_offset, Dwarf::DW_FORM_data4, DwarfValueClass::Unsigned,
                         std::uint32_t(bitOffset));
            addAttribute(member, Dwarf::DW_AT_bit_size, Dwarf::DW_FORM_data4, DwarfValueClass::Unsigned,
                         std::uint32_t(field.bitSize));
            member->setParent(structure);
            // The first member hangs on the structure and later ones on their predecessor, which
            // keeps the declared order and forms the chain that searchMembers follows.
            if (previous)
                previous->setNextSibling(member);
            else
                structure->setFirstChild(member);
            previous = member;
        }
        m_registerType = true;
        return structure;
    }
    if (const auto *array = dynamic_cast<const ArrayType *>(type)) {
        ExpressionValue count = array->sizeExpression() ? array->sizeExpression()->evaluate() : ExpressionValue();
        // A count given as a program variable is read into a number first; what is not an integer
        // after that is refused.
        if (count.kind() == ExpressionValue::Marker)
            count = valueOf(count.marker());
        if (count.kind() != ExpressionValue::Signed && count.kind() != ExpressionValue::Unsigned)
            throw ParserException("bad index type");
        // The synthetic array takes an inclusive upper bound, so a count of 10 is passed as 9.
        return syntheticArray(typeEntryFor(array->elementType()), {std::uint32_t(count.rawBits() - 1)});
    }
    // The target goes through this method again, so pointers to pointers and pointers to arrays
    // are built from the inside out.
    if (const auto *pointer = dynamic_cast<const PointerType *>(type))
        return syntheticPointer(typeEntryFor(pointer->targetType()));
    return nullptr;
}

// Appends the dimensions to text and counts and returns the number of elements: bounds 2 and 3
// give "[3][4]" and 12. Without any subrange child the result is 1 and nothing is appended.
int DwarfExpressionEvaluator::arrayDimensionsText(const DwarfDebuggingInformationEntry *firstChild, QString &text,
                                                  QList<int> &counts)
{
    std::int64_t total = 1;
    for (const DwarfDebuggingInformationEntry *child = firstChild; child; child = child->nextSibling()) {
        if (child->tag() != Dwarf::DW_TAG_subrange_type)
            continue;
        DwarfAttributeValue value;
        std::int64_t count = 0;
        // An upper bound is inclusive and needs one added, whereas DW_AT_count is already the
        // number. Blocks and references describe bounds known only at run time, so they leave the
        // count at 0.
        if (child->lookupAttribute(Dwarf::DW_AT_upper_bound, value, false) && value.valueClass != DwarfValueClass::Block
            && value.valueClass != DwarfValueClass::Reference)
            count = std::int64_t(std::int32_t(value.value)) + 1;
        else if (child->lookupAttribute(Dwarf::DW_AT_count, value, false) && value.valueClass != DwarfValueClass::Block
                 && value.valueClass != DwarfValueClass::Reference)
            count = std::int64_t(std::int32_t(value.value));
        // An unknown, empty or too large dimension makes the whole total unknown. The counts are
        // dropped and 0 is returned, but the text written so far stays, as in "[3][]". Both
        // factors fit in 31 bits, so the 64-bit product cannot overflow.
        if (count <= 0 || count > 0x7FFFFFFF || total * count > 0x7FFFFFFF) {
            text += QStringLiteral("[]");
            counts.clear();
            return 0;
        }
        counts.append(int(count));
        text += QLatin1Char('[') + QString::number(count) + QLatin1Char(']');
        total *= count;
    }
    return int(total);
}

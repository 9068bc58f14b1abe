// Values of objects: reading and writing them through memory blocks by their DWARF types.
#include "debug/DwarfExpressionEvaluator.h"

#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/Expression.h"
#include "debug/MemoryBlockInterface.h"
#include "debug/VarInfo.h"

namespace {

// The output is written only on success, so a default set by the caller survives a failure. A null
// entry is accepted and counts as a missing attribute, which lets readBase and writeBase take a
// null type.
bool attributeValue(const DwarfDebuggingInformationEntry *entry, std::uint32_t attribute, std::uint32_t &value)
{
    DwarfAttributeValue found;
    if (!entry || !entry->lookupAttribute(attribute, found, false))
        return false;
    value = found.value;
    return true;
}

// Moves the sign bit of the value to bit 63 and shifts back arithmetically: 0xFE with size 1 is
// shifted by 56 both ways and becomes -2. The size must be at least 1, since a shift by 64 is
// undefined; from 8 bytes on there is nothing to extend.
std::int64_t signExtend(std::uint64_t value, int size)
{
    if (size >= 8)
        return std::int64_t(value);
    const int shift = 64 - 8 * size;
    return std::int64_t(value << shift) >> shift;
}

// The enumerator's value as a 64-bit number: data forms of 8 bytes are blocks.
bool enumeratorValue(const DwarfDebuggingInformationEntry *enumerator, std::uint64_t &value)
{
    DwarfAttributeValue found;
    if (!enumerator->lookupAttribute(Dwarf::DW_AT_const_value, found, false))
        return false;
    switch (found.valueClass) {
    case DwarfValueClass::Unsigned:
        value = found.value;
        return true;
    case DwarfValueClass::Signed:
        // The stored number is 32 bits wide, so -1 arrives as 0xFFFFFFFF and is widened to 64 one
        // bits. The comparison in readTyped depends on that full width.
        value = std::uint64_t(std::int64_t(std::int32_t(found.value)));
        return true;
    case DwarfValueClass::Block:
        // An empty block carries no number, and more than 8 bytes would shift past the end of the
        // 64-bit result.
        if (!found.data || found.value == 0 || found.value > 8)
            return false;
        value = 0;
        for (std::uint32_t i = 0; i < found.value; ++i)
            value |= std::uint64_t(found.data[i]) << (8 * i);
        return true;
    default:
        return false;
    }
}

} // namespace

// A member's entry describes a place within some object, so thisMember first supplies the object
// to read. assign does the same before it writes.
ExpressionValue DwarfExpressionEvaluator::valueOf(MarkerType *marker)
{
    VarInfo *object = objectOf(marker);
    if (object->type() && object->type()->tag() == Dwarf::DW_TAG_member)
        object = thisMember(object);
    return readObject(object);
}

ExpressionValue DwarfExpressionEvaluator::readObject(VarInfo *object)
{
    // The pushed block is the one that readTyped, readBase and the float reader work on through
    // the evaluator, so it has to stay alive until the value has been read.
    PushedBlock pushed(*this, *object, false);
    MemoryBlockInterface &block = pushed.block();
    // A bit field is read by position and width, because its declared type knows only whole bytes.
    // This path skips readTyped, so an enumeration held in a bit field comes back as a number
    // without its enumerator name.
    if (object->isBitField())
        return ExpressionValue(block.readBitField(0, object->byteSize(), object->bitOffset(), object->bitSize()),
                               object->byteSize());
    return readTyped(object->type());
}

// Reads from the current position of the top memory block and picks the interpretation by tag.
// Types without a single value, such as structures, unions and arrays, give an empty
// ExpressionValue; a missing block throws for the types that need one.
ExpressionValue DwarfExpressionEvaluator::readTyped(const DwarfDebuggingInformationEntry *type, int depth)
{
    if (!type)
        return readBase(baseType(VoidType));
    if (depth > maxDepth)
        return ExpressionValue();
    switch (type->tag()) {
    case Dwarf::DW_TAG_base_type:
        return readBase(type);
    case Dwarf::DW_TAG_pointer_type:
    case Dwarf::DW_TAG_reference_type:
        // A pointer is read through the void base type, whose entry supplies both the size and the
        // encoding that readBase needs.
        return readBase(baseType(VoidType));
    case Dwarf::DW_TAG_enumeration_type: {
        std::uint32_t size = 0;
        // An enumeration without a size, or with one that does not fit in 64 bits, is read as wide
        // as an address.
        if (!attributeValue(type, Dwarf::DW_AT_byte_size, size) || size == 0 || size > 8)
            size = std::uint32_t(m_addressSize);
        MemoryBlockInterface *block = topMemoryBlock();
        if (!block)
            throw ParserException("no memory block");
        const std::uint64_t number = block->readValue(int(size));
        for (const DwarfDebuggingInformationEntry *child = type->firstChild(); child; child = child->nextSibling()) {
            std::uint64_t value = 0;
            // Two comparisons are needed because the memory holds only the low bytes. For a
            // one-byte enumeration holding 0xFF, an enumerator 255 matches directly, while an
            // enumerator -1 matches only after sign extension. If several enumerators share a
            // value, the first named one wins, and the raw number is kept beside its name.
            if (child->tag() == Dwarf::DW_TAG_enumerator && !child->name().isEmpty() && enumeratorValue(child, value)
                && (value == number || signExtend(number, int(size)) == std::int64_t(value)))
                return ExpressionValue(child->name(), int(size), number);
        }
        return ExpressionValue(number, int(size));
    }
    case Dwarf::DW_TAG_typedef:
    case Dwarf::DW_TAG_const_type:
    case Dwarf::DW_TAG_volatile_type:
        if (!type->hasAttribute(Dwarf::DW_AT_type))
            return ExpressionValue();
        // The depth count stops typedefs or qualifiers that refer to each other in a circle.
        return readTyped(typeOf(type), depth + 1);
    case Dwarf::DW_TAG_subprogram: {
        MemoryBlockInterface *block = topMemoryBlock();
        if (!block)
            throw ParserException("no memory block");
        return ExpressionValue(block->readValue(m_addressSize), m_addressSize);
    }
    default:
        return ExpressionValue();
    }
}

// Size comes from DW_AT_byte_size and meaning from DW_AT_encoding; if either is missing, the value
// is empty and nothing is read. Encodings without a case below give an empty value as well.
ExpressionValue DwarfExpressionEvaluator::readBase(const DwarfDebuggingInformationEntry *type)
{
    std::uint32_t size = 0;
    std::uint32_t encoding = 0;
    if (!attributeValue(type, Dwarf::DW_AT_byte_size, size) || !attributeValue(type, Dwarf::DW_AT_encoding, encoding))
        return ExpressionValue();
    if (encoding == Dwarf::DW_ATE_float) {
        if (size != 2 && size != 4 && size != 8)
            return ExpressionValue();
        // A half-precision number is returned as a 4-byte value, since the result distinguishes
        // only 4 and 8 bytes.
        return ExpressionValue(readFloat(int(size)), size == 8 ? 8 : 4);
    }
    if (size == 0 || size > 8)
        return ExpressionValue();
    MemoryBlockInterface *block = topMemoryBlock();
    if (!block)
        throw ParserException("no memory block");
    const std::uint64_t bits = block->readValue(int(size));
    switch (encoding) {
    case Dwarf::DW_ATE_address:
    case Dwarf::DW_ATE_unsigned:
    case Dwarf::DW_ATE_unsigned_char:
    case Dwarf::DW_ATE_unsigned_fixed:
        return ExpressionValue(bits, int(size));
    case Dwarf::DW_ATE_signed:
    case Dwarf::DW_ATE_signed_char:
    case Dwarf::DW_ATE_signed_fixed:
        return ExpressionValue(signExtend(bits, int(size)), int(size));
    case Dwarf::DW_ATE_boolean:
        return ExpressionValue(bits == 1);
    default:
        return ExpressionValue();
    }
}

// Writes into the object's block, sends the block to its target, then reads the value again from
// the block. The caller thus gets the value in the object's own type and width, not the one it
// passed in.
ExpressionValue DwarfExpressionEvaluator::assign(MarkerType *marker, const ExpressionValue &value)
{
    VarInfo *object = objectOf(marker);
    if (object->type() && object->type()->tag() == Dwarf::DW_TAG_member)
        object = thisMember(object);
    PushedBlock pushed(*this, *object, false);
    MemoryBlockInterface &block = pushed.block();
    if (object->isBitField())
        block.writeBitField(value.rawBits(), 0, object->byteSize(), object->bitOffset(), object->bitSize());
    else
        writeTyped(object->type(), value);
    // The bytes reach the target only here; the writes above change just the block.
    writeBackMemoryBlock(*object);
    // Writing has moved the position in the block, and readTyped reads from wherever it stands. A
    // value in a register starts at the object's offset within the block, any other at the
    // beginning.
    if (object->locationKind() == DebugMarkerType::RegisterLocation)
        block.seek(object->offset());
    else
        block.rewind();
    if (object->isBitField())
        return ExpressionValue(block.readBitField(0, object->byteSize(), object->bitOffset(), object->bitSize()),
                               object->byteSize());
    return readTyped(object->type());
}

// Does the writing half of assign: no value is read back, and the object is used as given, without
// the step through thisMember.
void DwarfExpressionEvaluator::storeObject(VarInfo *object, const ExpressionValue &value)
{
    PushedBlock pushed(*this, *object, false);
    MemoryBlockInterface &block = pushed.block();
    if (object->isBitField())
        block.writeBitField(value.rawBits(), 0, object->byteSize(), object->bitOffset(), object->bitSize());
    else
        writeTyped(object->type(), value);
    writeBackMemoryBlock(*object);
}

// Where nothing can be written, because the type is null, no block is pushed or the chain is too
// deep, it returns silently, while readTyped throws when it finds no block. Callers get no sign
// that the block is unchanged.
void DwarfExpressionEvaluator::writeTyped(const DwarfDebuggingInformationEntry *type, const ExpressionValue &value,
                                          int depth)
{
    MemoryBlockInterface *block = topMemoryBlock();
    if (!type || !block || depth > maxDepth)
        return;
    std::uint32_t size = 0;
    switch (type->tag()) {
    case Dwarf::DW_TAG_class_type:
    case Dwarf::DW_TAG_structure_type:
        // A structure held in a register can be written as one unsigned integer of its size.
        // Outside registers a structure is left unchanged, since one value cannot fill its
        // members.
        if (m_registerType && attributeValue(type, Dwarf::DW_AT_byte_size, size))
            writeBase(unsignedTypeOfSize(int(size)), value);
        return;
    case Dwarf::DW_TAG_base_type:
        writeBase(type, value);
        return;
    case Dwarf::DW_TAG_enumeration_type: {
        const bool sized = attributeValue(type, Dwarf::DW_AT_byte_size, size) && size > 0 && size <= 8;
        if (sized && (value.isNumeric() || value.kind() == ExpressionValue::Boolean)) {
            block->writeValue(value.rawBits(), int(size));
            return;
        }
        if (sized && value.kind() == ExpressionValue::String) {
            // Text is taken as an enumerator name and replaced by its number, the reverse of the
            // lookup in readTyped.
            for (const DwarfDebuggingInformationEntry *child = type->firstChild(); child; child = child->nextSibling()) {
                std::uint64_t number = 0;
                if (child->tag() == Dwarf::DW_TAG_enumerator && child->name() == value.text()
                    && enumeratorValue(child, number)) {
                    block->writeValue(number, int(size));
                    return;
                }
            }
        }
        block->writeValue(value.rawBits(), m_addressSize);
        return;
    }
    case Dwarf::DW_TAG_pointer_type:
    case Dwarf::DW_TAG_reference_type:
        if (value.kind() == ExpressionValue::Signed || value.kind() == ExpressionValue::Unsigned) {
            // Only integers and objects can be stored in a pointer; other kinds, such as floating
            // point, leave it unchanged.
            block->writeValue(value.rawBits(), m_addressSize);
        } else if (value.kind() == ExpressionValue::Marker) {
            // Assigning an object to a pointer stores where the object lies: address 0x1000 with
            // offset 8 writes 0x1008. The sum is kept to 32 bits. Markers of other classes have no
            // address to store, so nothing is written.
            if (const auto *object = dynamic_cast<const DebugMarkerType *>(value.marker()))
                block->writeValue(std::uint32_t(object->address() + std::uint32_t(object->offset())), m_addressSize);
        }
        return;
    case Dwarf::DW_TAG_typedef:
    case Dwarf::DW_TAG_const_type:
    case Dwarf::DW_TAG_volatile_type:
        writeTyped(typeOf(type), value, depth + 1);
        return;
    default:
        return;
    }
}

// Floating types convert the value through double, so an integer assigned to a float changes its
// representation. Other encodings store the raw bits in the width of the type. A size that 64 bits
// cannot hold, or a missing attribute, writes nothing.
void DwarfExpressionEvaluator::writeBase(const DwarfDebuggingInformationEntry *type, const ExpressionValue &value)
{
    std::uint32_t size = 0;
    std::uint32_t encoding = 0;
    MemoryBlockInterface *block = topMemoryBlock();
    if (!block || !attributeValue(type, Dwarf::DW_AT_byte_size, size) || !attributeValue(type, Dwarf::DW_AT_encoding, encoding)
        || size == 0 || size > 8)
        return;
    if (encoding == Dwarf::DW_ATE_float)
        writeFloat(value.toDouble(), int(size));
    else
        block->writeValue(value.rawBits(), int(size));
}

std::uint64_t DwarfExpressionEvaluator::integerValue(Expression *expression, std::uint32_t head, std::uint32_t current)
{
    if (!expression)
        return 0;
    // Both names have to be bound before evaluate(), as the expression may refer to them.
    expression->bind("HEAD", head);
    expression->bind("CURRENT", current);
    ExpressionValue value = expression->evaluate();
    // An expression that names an object yields a marker, so its value is fetched once before the
    // bits are taken.
    if (value.kind() == ExpressionValue::Marker && value.marker())
        value = value.marker()->value();
    return value.rawBits();
}

// Value listing: an object's DWARF type and the target's memory walked into a builder, one row
// per object.
#include "debug/DwarfExpressionEvaluator.h"

#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"
#include "debug/MemoryBlockInterface.h"
#include "debug/VarInfo.h"
#include "debug/VariableListBuilder.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Turns an object in target memory into builder rows by following its DWARF type. listVariable
// sets m_builder and pushes a memory block for the record; listByType then offers the value to the
// type descriptions and otherwise dispatches on the type's tag, and arrays, structures and
// pointers come back to it for their parts. These methods share the top block's position: it must
// stand at the value when listByType is called, and listMembers and listArray leave it just past
// what they listed. The depth that listByType raises ends recursion through types and pointers
// that lead back to themselves.
constexpr int defaultStringBytes = 256;
// A character array shown as its text reads no more than this.
constexpr int maxStringBytes = 4096;
// Symbols of other kinds can share a function's address, and comparing with this type keeps them
// out of the function's name.
constexpr std::uint32_t elfFunction = 2;

// The text shown in an aggregate's own row, where there is no single value; its size in bytes goes
// along. Tags other than class and union give "<struct>".
ExpressionValue placeholder(std::uint32_t tag, int size)
{
    if (tag == Dwarf::DW_TAG_class_type)
        return ExpressionValue(QStringLiteral("<class>"), size);
    if (tag == Dwarf::DW_TAG_union_type)
        return ExpressionValue(QStringLiteral("<union>"), size);
    return ExpressionValue(QStringLiteral("<struct>"), size);
}

bool isAggregate(std::uint32_t tag)
{
    return tag == Dwarf::DW_TAG_structure_type || tag == Dwarf::DW_TAG_union_type || tag == Dwarf::DW_TAG_class_type;
}

// Throws when no block is pushed, so callers can use the reference without a null test.
MemoryBlockInterface &topBlock(DwarfExpressionEvaluator &evaluator)
{
    MemoryBlockInterface *block = evaluator.topMemoryBlock();
    if (!block)
        throw ParserException("no memory block");
    return *block;
}

// A size of zero or less reads nothing from the target. The quote flag is passed on to the value.
ExpressionValue readText(MemoryBlockInterface &block, int size, bool quote)
{
    std::vector<char> bytes(std::size_t(std::max(size, 0)));
    if (size > 0)
        block.read(size, bytes.data());
    return ExpressionValue(bytes.data(), size, true, quote);
}

} // namespace

// The block's position is part of the location, so this must be called before the value is read,
// as reading moves the position.
QString DwarfExpressionEvaluator::locationText(VarInfo *record) const
{
    const MemoryBlockInterface *block = topMemoryBlock();
    return record->toText(block ? block->position() : 0);
}

// Adds one closing row for what was left out: with 100 of 130 elements shown it says "30 more
// elements".
void DwarfExpressionEvaluator::reportTooMany(const QString &expression, int shown, int total)
{
    m_builder->addValue(QStringLiteral("..."), expression,
                        ExpressionValue(QStringLiteral("%1 more elements").arg(total - shown), 0), QString(), QString());
}

// Entry point for one object. A null builder or record lists nothing and still returns true; false
// comes just from a static member that could not be found. m_builder is replaced before that test,
// so callers that go on adding rows must restore their own.
bool DwarfExpressionEvaluator::listVariable(const QString &name, const QString &expression, VarInfo *record,
                                            VariableListBuilder *builder, int depth)
{
    m_builder = builder;
    if (!builder || !record)
        return true;
    // Bit-fields are handled before the type is looked at, since their value is cut out of a
    // storage unit with the record's own offset and width and cannot be read at a byte address.
    if (record->isBitField()) {
        PushedBlock pushed(*this, *record, false);
        const std::uint64_t bits =
            pushed.block().readBitField(0, record->byteSize(), record->bitOffset(), record->bitSize());
        builder->addValue(name, expression, ExpressionValue(bits, record->byteSize()), typeName(record->type()),
                          record->toText(0));
        return true;
    }
    const DwarfDebuggingInformationEntry *type = record->type();
    // A record whose type is a member entry names a field, not an object. A static field is looked
    // up by its qualified name; another one is found through the current object and listed as
    // "this->name".
    if (type && type->tag() == Dwarf::DW_TAG_member) {
        DwarfAttributeValue external;
        if (type->lookupAttribute(Dwarf::DW_AT_external, external, false) && external.value)
            return listStaticMember(name, type, depth);
        return listVariable(name, QStringLiteral("this->") + name, thisMember(record), builder, depth);
    }
    if (type) {
        // The size itself is dropped. m_openSize is read on the next line, after this call, so the
        // two must stay in this order.
        typeSize(type);
        PushedBlock pushed(*this, *record, m_openSize);
        listByType(name, expression, type, record, depth);
        return true;
    }
    // Without a type, one address-sized word is shown as "void". The location is taken between the
    // push and the read, while the position still stands at the value.
    PushedBlock pushed(*this, *record, false);
    const QString location = locationText(record);
    const std::uint64_t value = pushed.block().readValue(m_addressSize);
    builder->addValue(name, expression, ExpressionValue(value, m_addressSize), QStringLiteral("void"), location);
    return true;
}

// Lists the value at the top block's position. Types that cannot be shown, such as a qualifier
// without a target or a base type without size or encoding, add no row and raise no error.
void DwarfExpressionEvaluator::listByType(const QString &name, const QString &expression,
                                          const DwarfDebuggingInformationEntry *type, VarInfo *record, int depth)
{
    // Qualifiers and typedefs recurse too, so a member of type const T uses up one level more than
    // a plain T.
    ++depth;
    if (depth > maxDepth || !type || !m_builder)
        return;
    // Descriptions come before the tag is examined, so they can replace the listing of any kind of
    // type, typedefs included.
    if (tryTypeDescription(name, expression, type, record))
        return;
    switch (type->tag()) {
    case Dwarf::DW_TAG_array_type:
        listArray(name, expression, type, record, depth);
        return;
    case Dwarf::DW_TAG_class_type:
    case Dwarf::DW_TAG_structure_type:
    case Dwarf::DW_TAG_union_type:
        listMembers(type->tag(), name, expression, type, record, QStringLiteral("."), QString(), depth);
        return;
    case Dwarf::DW_TAG_enumeration_type:
        listEnumValue(name, expression, type, record);
        return;
    case Dwarf::DW_TAG_pointer_type:
    case Dwarf::DW_TAG_reference_type: {
        // A pointer entry without a type attribute is how DWARF describes void *, so the void base
        // type stands in as its target.
        const DwarfDebuggingInformationEntry *target = typeOf(type);
        listPointer(name, expression, target ? target : baseType(VoidType), record, depth);
        return;
    }
    case Dwarf::DW_TAG_subroutine_type:
    case Dwarf::DW_TAG_subprogram: {
        // The location is fetched before setLocationKind changes the record below, so the row
        // shows where the record was described to be.
        const QString location = locationText(record);
        const std::uint32_t address = std::uint32_t(record->address() + std::uint32_t(record->offset())
                                                    + std::uint32_t(topBlock(*this).position()));
        QStringList names;
        int size = 0;
        std::vector<ElfSymbol *> symbols;
        if (m_elf)
            m_elf->symbolsAt(address, symbols);
        // Several function symbols can share one address, for instance as aliases. Their names are
        // joined with ';' and the size is that of the first one named.
        for (const ElfSymbol *symbol : symbols) {
            if (symbol->name().isEmpty() || symbol->type() != elfFunction)
                continue;
            if (names.isEmpty())
                size = int(std::min<std::uint32_t>(symbol->size(), INT_MAX));
            names.append(symbol->name());
        }
        record->setLocationKind(DebugMarkerType::MemorySpace3);
        m_builder->addValue(name, expression, ExpressionValue(names.join(QLatin1Char(';')), size), typeName(type),
                            location);
        return;
    }
    case Dwarf::DW_TAG_typedef:
    case Dwarf::DW_TAG_const_type:
    case Dwarf::DW_TAG_volatile_type:
        // The position is not touched, so the underlying type is read from the same place.
        if (type->hasAttribute(Dwarf::DW_AT_type))
            listByType(name, expression, typeOf(type), record, depth);
        return;
    case Dwarf::DW_TAG_base_type: {
        DwarfAttributeValue size;
        DwarfAttributeValue encoding;
        if (!type->lookupAttribute(Dwarf::DW_AT_byte_size, size, false)
            || !type->lookupAttribute(Dwarf::DW_AT_encoding, encoding, false))
            return;
        const QString location = locationText(record);
        if (encoding.value == Dwarf::DW_ATE_complex_float) {
            // A complex value is two floats in a row: 16 bytes give two halves of 8 read as
            // double, and 8 bytes give two of 4 read as float. The two reads must stay in this
            // order, as each leaves the block at the next half.
            const int half = int(size.value / 2);
            const DwarfDebuggingInformationEntry *halfType = baseType(half == 8 ? DoubleType : FloatType);
            void *token = m_builder->beginStruct(name, expression, ExpressionValue(QStringLiteral("<complex>"), 0),
                                                 typeName(type), location, int(size.value));
            for (const char *part : {"creal(", "cimag("}) {
                const QString text = QLatin1String(part) + expression + QLatin1Char(')');
                m_builder->addValue(text, text, ExpressionValue(readFloat(half), half == 8 ? 8 : 4), typeName(halfType),
                                    location);
            }
            m_builder->endStruct(token);
            return;
        }
        m_builder->addValue(name, expression, readTyped(type), typeName(type), location);
        return;
    }
    default:
        return;
    }
}

// Seeks to the start of the object first, because skip moves relative to the current position.
// With start 16 and a member offset of 8, the block ends up at 24 wherever it stood before.
void DwarfExpressionEvaluator::positionAtMember(int start, const DwarfDebuggingInformationEntry *member)
{
    MemoryBlockInterface &block = topBlock(*this);
    block.seek(start);
    block.skip(int(memberOffset(member)));
}

// Takes the first artificial data member found as the table pointer, searching base classes where
// they occur among the children. It returns 0 when there is none. The block's position is moved,
// so a caller has to seek again before it reads a member.
std::uint32_t DwarfExpressionEvaluator::findVirtualTablePointer(int start, const DwarfDebuggingInformationEntry *classEntry,
                                                                int depth)
{
    if (!classEntry || depth > maxDepth)
        return 0;
    for (const DwarfDebuggingInformationEntry *child = classEntry->firstChild(); child; child = child->nextSibling()) {
        if (child->tag() == Dwarf::DW_TAG_member && child->hasAttribute(Dwarf::DW_AT_artificial)) {
            positionAtMember(start, child);
            return std::uint32_t(topBlock(*this).readValue(m_addressSize));
        }
        if (child->tag() == Dwarf::DW_TAG_inheritance) {
            if (const std::uint32_t found = findVirtualTablePointer(start, stripped(typeOf(child)), depth + 1))
                return found;
        }
    }
    return 0;
}

// Lists the children of a structure, class or union standing at the block's position. An empty
// name opens no row of its own, which places the fields of an anonymous union directly among those
// of its owner. The separator joins expressions: "." for objects, "->" through pointers and "::"
// inside a base class.
void DwarfExpressionEvaluator::listMembers(std::uint32_t tag, const QString &name, const QString &expression,
                                           const DwarfDebuggingInformationEntry *aggregate, VarInfo *record,
                                           const QString &separator, const QString &locationOverride, int depth)
{
    MemoryBlockInterface &block = topBlock(*this);
    const int start = block.position();
    const QString aggregateName = typeName(aggregate);
    const int size = typeSize(aggregate);
    // When reached through a pointer, the row shows where the pointer lives, not where it points,
    // so the location is handed in.
    const QString location = locationOverride.isEmpty() ? record->toText(start) : locationOverride;
    void *token = nullptr;
    bool begun = false;
    if (m_registerType) {
        if (!name.isEmpty()) {
            // An aggregate held in a register is also shown as one unsigned number of its full
            // size. Reading that number moves the block, hence the seek back before the members
            // are listed.
            token = m_builder->beginStruct(name, expression, readTyped(unsignedTypeOfSize(size)), aggregateName, location,
                                           size);
            begun = true;
        }
        block.seek(start);
    } else if (!name.isEmpty()) {
        // Through a pointer the row's value is the address of the object; otherwise it is a
        // placeholder such as "<struct>".
        const ExpressionValue value =
            separator == QLatin1String("->")
                ? ExpressionValue(std::uint64_t(std::uint32_t(record->address() + std::uint32_t(record->offset()))),
                                  m_addressSize)
                : placeholder(tag, size);
        token = m_builder->beginStruct(name, expression, value, aggregateName, location, size);
        begun = true;
    }
    for (const DwarfDebuggingInformationEntry *child = aggregate->firstChild(); child; child = child->nextSibling()) {
        switch (child->tag()) {
        case Dwarf::DW_TAG_inheritance: {
            // The recursive call takes the block's position as the start of the base, so it must
            // be set here first.
            positionAtMember(start, child);
            const DwarfDebuggingInformationEntry *base = typeOf(child);
            // An entry that names itself as its base would otherwise recurse without end, because
            // depth is passed on unchanged here.
            if (!base || base == aggregate)
                break;
            // A field x of Base inside obj gets the expression "obj.Base::x", which tells it apart
            // from a field of the same name in the derived class.
            listMembers(base->tag(), base->name(), expression + separator + base->name(), base, record,
                        QStringLiteral("::"), QString(), depth);
            break;
        }
        case Dwarf::DW_TAG_subprogram: {
            if (!m_builder->showMemberFunctions(expression))
                break;
            DwarfAttributeValue slot;
            // Without a virtual table slot the function has a fixed address and is looked up by
            // its qualified name.
            if (!child->hasAttribute(Dwarf::DW_AT_virtuality)
                || !child->lookupAttribute(Dwarf::DW_AT_vtable_elem_location, slot, false)) {
                listStaticMember(child->name(), child, depth);
                break;
            }
            bool isRegister = false;
            bool isValue = false;
            // The slot number may be given as a DWARF expression or as a plain constant. A block
            // without data is evaluated with length 0.
            const std::uint64_t index =
                slot.valueClass == DwarfValueClass::Block
                    ? evaluate(child, slot.data, slot.data ? slot.value : 0, false, isRegister, isValue)
                    : slot.value;
            DwarfAttributeValue containing;
            if (!child->lookupAttribute(Dwarf::DW_AT_containing_type, containing, false))
                break;
            const std::uint32_t table = findVirtualTablePointer(start, resolveType(containing));
            if (table == 0)
                break;
            // With 4-byte addresses, slot 3 of a table at 0x8000 is read from 0x800C. The product
            // is formed in 64 bits and the sum is then cut to a 32-bit address.
            VarInfo slotRecord(this, DebugMarkerType::MemorySpace3,
                               std::uint32_t(table + std::uint64_t(m_addressSize) * index), baseType(UnsignedIntType), 0,
                               m_addressSize, 0, 0, !isBigEndianTarget(), m_addressSize);
            std::uint32_t function = 0;
            {
                // The inner braces end this block's life once the function address is read, before
                // slotRecord is pointed at the function and pushed again.
                PushedBlock pushed(*this, slotRecord, false);
                function = std::uint32_t(pushed.block().readValue(m_addressSize));
            }
            slotRecord.setAddress(function);
            slotRecord.setOffset(0);
            Scope scope;
            // The function found is the one in the object's actual table, so it may be an override
            // from a derived class. If no scope contains the address, the slot is listed as an
            // unsigned integer instead.
            const DwarfDebuggingInformationEntry *functionEntry =
                findScope(scope, function) ? scope.function : baseType(UnsignedIntType);
            slotRecord.setType(functionEntry);
            PushedBlock pushed(*this, slotRecord, false);
            listByType(child->name(), expression + separator + child->name(), functionEntry, &slotRecord, depth);
            break;
        }
        case Dwarf::DW_TAG_member: {
            DwarfAttributeValue external;
            const DwarfDebuggingInformationEntry *memberType = typeOf(child);
            if (child->lookupAttribute(Dwarf::DW_AT_external, external, false) && external.value) {
                // A static member of the class's own type, such as a shared instance, is left out,
                // because listing it would list the same static member again inside itself.
                if (memberType != aggregate)
                    listStaticMember(child->name(), child, depth);
                break;
            }
            positionAtMember(start, child);
            // A dot in a name would read as member access inside an expression, so "_vptr.Base"
            // becomes "_vptr$Base".
            const QString memberName = QString(child->name()).replace(QLatin1Char('.'), QLatin1Char('$'));
            int byteOffset = 0;
            int unitSize = 0;
            int bitOffset = 0;
            int bitSize = 0;
            if (bitFieldOf(child, byteOffset, unitSize, bitOffset, bitSize)) {
                DwarfAttributeValue bytes;
                // With neither a byte size nor a data bit offset on the member, the storage unit
                // is as wide as the member's declared type, or one address when the type is
                // absent.
                if (!child->lookupAttribute(Dwarf::DW_AT_byte_size, bytes, false) && !child->hasAttribute(Dwarf::DW_AT_data_bit_offset))
                    unitSize = memberType ? typeSize(memberType) : m_addressSize;
                const std::uint64_t bits = block.readBitField(byteOffset, unitSize, bitOffset, bitSize);
                // Works on a copy, so that the record shared by the remaining members keeps its
                // offset. The copy's offset already includes the block's position, which is why
                // its text is asked for with 0.
                VarInfo field(*record);
                field.setOffset(int(std::uint32_t(record->offset()) + std::uint32_t(block.position() + byteOffset)));
                field.setByteSize(unitSize);
                field.setBitOffset(bitOffset);
                field.setBitSize(bitSize);
                m_builder->addValue(memberName, expression + separator + memberName, ExpressionValue(bits, unitSize),
                                    typeName(memberType), field.toText(0));
                break;
            }
            if (!memberName.isEmpty()) {
                // A true result from textHook means the member needs no listing here.
                if (!textHook(memberName))
                    listByType(memberName, expression + separator + memberName, memberType, record, depth);
            } else {
                // An unnamed member passes on its owner's expression, so a field x of an anonymous
                // union in obj becomes "obj.x".
                listByType(QString(), expression, memberType, record, depth);
            }
            break;
        }
        default:
            break;
        }
    }
    if (begun)
        m_builder->endStruct(token);
    // Members leave the block at varying places, and static ones may not move it at all. The
    // position is therefore set from start and size, not from where the last member ended.
    block.seek(start);
    block.skip(size);
}

// Reads the pointer, then lets the builder choose how to show it from the expression, target type
// and address. Target memory is given a block of its own, so the block holding the pointer is left
// alone.
void DwarfExpressionEvaluator::listPointer(const QString &name, const QString &expression,
                                           const DwarfDebuggingInformationEntry *target, VarInfo *record, int depth)
{
    MemoryBlockInterface &block = topBlock(*this);
    const QString location = locationText(record);
    const auto pointer = std::uint32_t(block.readValue(m_addressSize));
    const QString targetName = typeName(target);
    int count = 1;
    const int mode = m_builder->pointerDisplayMode(expression, targetName, pointer, count);
    const ExpressionValue pointerValue(std::uint64_t(pointer), m_addressSize);
    const bool littleEndian = !isBigEndianTarget();
    switch (mode) {
    case VariableListBuilder::PlainValue:
        m_builder->addValue(name, expression, pointerValue, targetName + QLatin1Char('*'), location);
        return;
    case VariableListBuilder::Dereference: {
        const int targetSize = typeSize(target);
        VarInfo pointed(this, DebugMarkerType::MemorySpace3, pointer, target, 0, targetSize, 0, 0, littleEndian,
                        m_addressSize);
        PushedBlock pushed(*this, pointed, true);
        // The tag is tested without stripping, so a pointer to a typedef of a structure takes the
        // general way below, with one child row named "*" that listByType resolves further.
        if (isAggregate(target->tag())) {
            listMembers(target->tag(), name, expression, target, &pointed, QStringLiteral("->"), location, depth);
            return;
        }
        void *token = m_builder->beginStruct(name, expression, pointerValue, targetName + QLatin1Char('*'), location,
                                             targetSize);
        // The parentheses keep the expression valid when something is appended to it: "(*p).x"
        // selects from the object, while "*p.x" would dereference the field.
        listByType(QStringLiteral("*"), QStringLiteral("(*") + expression + QLatin1Char(')'), target, &pointed, depth);
        m_builder->endStruct(token);
        return;
    }
    case VariableListBuilder::Elements: {
        const int targetSize = typeSize(target);
        count = std::max(count, 0);
        // Just the elements to be shown are mapped into the block, while the row's type and size
        // still describe the whole count.
        const int shown = std::min(count, maxListedElements);
        const std::int64_t total = std::int64_t(targetSize) * count;
        // Sizes are multiplied in 64 bits and capped: 70000 elements of 40000 bytes make
        // 2800000000, which an int cannot hold.
        VarInfo pointed(this, DebugMarkerType::MemorySpace3, pointer, target, 0,
                        int(std::min<std::int64_t>(std::int64_t(targetSize) * shown, INT_MAX)), 0, 0, littleEndian,
                        m_addressSize);
        PushedBlock pushed(*this, pointed, false);
        void *token = m_builder->beginArray(name, expression, pointerValue,
                                            targetName + QLatin1Char('[') + QString::number(count) + QLatin1Char(']'),
                                            location, int(std::min<std::int64_t>(total, INT_MAX)));
        for (int i = 0; i < shown; ++i) {
            // Listing an element need not leave the block exactly at the next one, for example
            // when the depth limit cuts it short, so the position is computed afresh from the
            // index.
            pushed.block().seek(int(std::min<std::int64_t>(std::int64_t(i) * targetSize, INT_MAX)));
            const QString element = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            listByType(element, expression + element, target, &pointed, depth);
        }
        if (shown < count)
            reportTooMany(expression, shown, count);
        m_builder->endArray(token);
        return;
    }
    case VariableListBuilder::Text: {
        VarInfo pointed(this, DebugMarkerType::MemorySpace3, pointer, target, 0, defaultStringBytes, 0, 0, littleEndian,
                        m_addressSize);
        ExpressionValue text;
        // A pointer to unreadable memory is common while debugging. The error text takes the place
        // of the string in this row, and the rest of the listing continues. The push is inside the
        // try block so that a failure there is caught as well.
        try {
            PushedBlock pushed(*this, pointed, false);
            text = readText(pushed.block(), defaultStringBytes, false);
        } catch (const ParserException &error) {
            text = ExpressionValue(error.message(), 0);
        }
        m_builder->addValue(name, expression, text, QStringLiteral("char *"), location);
        return;
    }
    default:
        return;
    }
}

// Lists an array standing at the block's position. arrayDimensionsText completes the type name,
// fills in the dimensions and returns the number of elements over all of them, so an array of
// several dimensions is walked as one flat run.
void DwarfExpressionEvaluator::listArray(const QString &name, const QString &expression,
                                         const DwarfDebuggingInformationEntry *array, VarInfo *record, int depth)
{
    if (!array->hasAttribute(Dwarf::DW_AT_type))
        return;
    MemoryBlockInterface &block = topBlock(*this);
    const DwarfDebuggingInformationEntry *element = typeOf(array);
    QString arrayName = typeName(element);
    QList<int> dimensions;
    int count = arrayDimensionsText(array->firstChild(), arrayName, dimensions);
    const int mode = m_builder->limitArrayElements(expression, arrayName, count);
    const int elementSize = typeSize(element);
    // A negative count is treated as empty, which keeps the sizes computed from it from going
    // negative.
    count = std::max(count, 0);
    const std::int64_t total64 = std::int64_t(elementSize) * count;
    const int total = int(std::min<std::int64_t>(total64, INT_MAX));
    const int start = block.position();
    const QString location = record->toText(start);
    auto arrayValue = [&]() {
        // Arrays of one-byte elements show their text in the array's own row. An array of total
        // size 0, such as char data[], reads 256 bytes, and one of 10000 bytes reads 4096. The
        // seek puts the block back for the elements.
        if (elementSize != 1)
            return ExpressionValue(QStringLiteral("<array>"), total);
        const int bytes = std::min(total ? total : defaultStringBytes, maxStringBytes);
        const ExpressionValue text = readText(block, bytes, true);
        block.seek(start);
        return text;
    };
    switch (mode) {
    case VariableListBuilder::Elements: {
        void *token = m_builder->beginArray(name, expression, arrayValue(), arrayName, location, total);
        const int shown = std::min(count, maxListedElements);
        for (int i = 0; i < shown; ++i) {
            QString elementName;
            if (dimensions.size() <= 1) {
                elementName = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            } else {
                int rest = i;
                QStringList parts;
                // Splits the flat index with the last dimension varying fastest, as C stores
                // arrays. For dimensions 2 and 3, index 4 gives 4 % 3 = 1 and then 1 % 2 = 1, so
                // the name is "[1][1]".
                for (int d = int(dimensions.size()) - 1; d >= 0; --d) {
                    parts.prepend(QLatin1Char('[') + QString::number(rest % dimensions[d]) + QLatin1Char(']'));
                    rest /= dimensions[d];
                }
                elementName = parts.join(QString());
            }
            // The array may lie inside a larger block, so the element's offset is added to start
            // and not counted from 0.
            block.seek(int(std::min<std::int64_t>(start + std::int64_t(i) * elementSize, INT_MAX)));
            listByType(elementName, expression + elementName, element, record, depth);
        }
        if (shown < count)
            reportTooMany(expression, shown, count);
        m_builder->endArray(token);
        break;
    }
    case VariableListBuilder::Text: {
        const int bytes = std::min(total ? total : defaultStringBytes, maxStringBytes);
        m_builder->addValue(name, expression, readText(block, bytes, false), QStringLiteral("char *"), location);
        break;
    }
    case VariableListBuilder::PlainValue:
        m_builder->addValue(name, expression, arrayValue(), arrayName, location);
        break;
    default:
        break;
    }
    // Moves past the whole array even if fewer elements or bytes were read, so a caller finds the
    // position just behind it.
    block.seek(start);
    block.skip(total);
}

// Shows the enumerator's name when one matches and the bare number otherwise. A size that is
// missing, zero or above 8 is replaced by the address size. Names are looked up for values of up
// to 4 bytes.
void DwarfExpressionEvaluator::listEnumValue(const QString &name, const QString &expression,
                                             const DwarfDebuggingInformationEntry *type, VarInfo *record)
{
    const QString location = locationText(record);
    DwarfAttributeValue size;
    int bytes = m_addressSize;
    if (type->lookupAttribute(Dwarf::DW_AT_byte_size, size, false) && size.value > 0 && size.value <= 8)
        bytes = int(size.value);
    const std::uint64_t number = topBlock(*this).readValue(bytes);
    ExpressionValue value(number, bytes);
    if (bytes <= 4) {
        for (const DwarfDebuggingInformationEntry *child = type->firstChild(); child; child = child->nextSibling()) {
            DwarfAttributeValue constant;
            if (child->tag() != Dwarf::DW_TAG_enumerator || child->name().isEmpty()
                || !child->lookupAttribute(Dwarf::DW_AT_const_value, constant, false)
                || (constant.valueClass != DwarfValueClass::Unsigned && constant.valueClass != DwarfValueClass::Signed))
                continue;
            // Both sides are cut to the enum's width, so signed and unsigned encodings compare
            // equal. In a 1-byte enum the mask is 0xFF; an enumerator -1 becomes 0xFF and matches
            // a stored byte of 0xFF.
            const std::uint64_t mask = bytes >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * bytes)) - 1;
            if ((std::uint64_t(std::int64_t(std::int32_t(constant.value))) & mask) == (number & mask)) {
                // The first match wins when several enumerators share a value. The number is kept
                // along with the name.
                value = ExpressionValue(child->name(), bytes, number);
                break;
            }
        }
    }
    m_builder->addValue(name, expression, value, typeName(type), location);
}

// Finds a static member or function by its qualified name, because the entry inside the class may
// be a mere declaration without a location. Returns false when no such entry is found, and then no
// row is added.
bool DwarfExpressionEvaluator::listStaticMember(const QString &name, const DwarfDebuggingInformationEntry *entry, int depth)
{
    QStringList names{name};
    // Climbs until a parent is neither class, structure nor namespace, putting outer names in
    // front: count in Widget in ui gives "ui::Widget::count".
    for (const DwarfDebuggingInformationEntry *parent = entry->parent(); parent; parent = parent->parent()) {
        const std::uint32_t tag = parent->tag();
        if (tag != Dwarf::DW_TAG_class_type && tag != Dwarf::DW_TAG_structure_type && tag != Dwarf::DW_TAG_namespace)
            break;
        names.prepend(parent->name());
    }
    const DwarfDebuggingInformationEntry *found = scopedEntry(names);
    if (!found)
        return false;
    VarInfo *record = variableFor(found);
    // The member lives at an address of its own, so it needs its own block; the position in the
    // enclosing object's block does not apply to it.
    PushedBlock pushed(*this, *record, false);
    listByType(name, names.join(QStringLiteral("::")), record->type(), record, depth);
    return true;
}

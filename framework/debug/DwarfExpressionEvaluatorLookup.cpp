// Symbol, scope and register lookup of the DWARF expression evaluator.
#include "debug/DwarfExpressionEvaluator.h"

#include "debug/ByteOrder.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfRangeLists.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"
#include "debug/VarInfo.h"

#include <algorithm>
#include <set>

namespace {

// The ELF symbol type of data objects (STT_OBJECT). lookupSymbol gives such a symbol a memory
// location to read from, and any other symbol a constant equal to its value.
constexpr std::uint32_t elfObject = 1;

// An absent attribute and one stored as zero both give false. The entry must not be null, so
// callers test it first.
bool hasFlag(const DwarfDebuggingInformationEntry *entry, std::uint32_t attribute)
{
    DwarfAttributeValue value;
    return entry->lookupAttribute(attribute, value, false) && value.value != 0;
}

// The tags that count as a type in the per-unit name searches of findType and isTypeNamePrefix.
// Enumerations are not among them; the public type index that findType asks first is not filtered
// by this list.
bool isTypeKind(std::uint32_t tag)
{
    return tag == Dwarf::DW_TAG_class_type || tag == Dwarf::DW_TAG_structure_type || tag == Dwarf::DW_TAG_typedef
           || tag == Dwarf::DW_TAG_union_type || tag == Dwarf::DW_TAG_base_type;
}

// Whether a lexical block holds the link-time address; empty ranges hold nothing.
bool blockHolds(const DwarfFile *file, const DwarfDebuggingInformationEntry *block, std::uint32_t address)
{
    // A low_pc/high_pc pair settles the answer alone; the range list is read only when one of the
    // two is missing, as for a block whose code is split into several pieces.
    DwarfAttributeValue low;
    DwarfAttributeValue high;
    if (block->findAttribute(Dwarf::DW_AT_low_pc, low) && block->findAttribute(Dwarf::DW_AT_high_pc, high))
        return block->containsAddress(address);
    DwarfAttributeValue ranges;
    if (!file || !block->findAttribute(Dwarf::DW_AT_ranges, ranges))
        return false;
    std::vector<DwarfRange> list;
    // The unit goes along because range list entries are, in DWARF, relative to a base address
    // that defaults to the one of the unit.
    file->rangeLists().ranges(block->unit(), ranges, list);
    // Ranges are half open: 0x100 to 0x110 holds 0x10F but not 0x110, so of two adjoining ranges
    // one at most matches.
    return std::any_of(list.begin(), list.end(),
                       [address](const DwarfRange &range) { return range.start <= address && address < range.end; });
}

} // namespace

// Recognises an entry left at address zero, as remains when the linker drops a function or
// variable but keeps its debug information. lookupSymbol goes on to its next source for such an
// entry and collectGlobals leaves it out. A null entry counts as not discarded, so callers still
// need their own null test.
bool DwarfExpressionEvaluator::isDiscarded(const DwarfDebuggingInformationEntry *entry)
{
    if (!entry)
        return false;
    DwarfAttributeValue location;
    // For a block, value is its length in bytes: one opcode and a four-byte address make 5. The
    // test must come before the comparison below, which reads exactly five bytes.
    if (entry->lookupAttribute(Dwarf::DW_AT_location, location, false) && location.valueClass == DwarfValueClass::Block
        && location.value == 5 && location.data) {
        // Four zero bytes read the same in either byte order, so the target's endianness plays no
        // part here.
        static const std::uint8_t addressZero[5] = {Dwarf::DW_OP_addr, 0, 0, 0, 0};
        if (std::equal(location.data, location.data + 5, addressZero))
            return true;
    }
    DwarfAttributeValue low;
    return entry->lookupAttribute(Dwarf::DW_AT_low_pc, low, false) && low.value == 0;
}

// Finds the function around a run-time address and then the deepest lexical block that holds it.
// On success function and innermost are both set. On failure function stays null, though file may
// already be filled in, so callers go by the result.
bool DwarfExpressionEvaluator::findScope(Scope &scope, std::uint32_t address)
{
    // Clears what an earlier lookup left in the caller's object, so that a failure cannot leave an
    // old function behind.
    scope = Scope();
    if (!m_dwarf)
        return false;
    scope.file = m_dwarf;
    scope.function = m_dwarf->subprogramAt(address);
    if (!scope.function)
        return false;
    // The function itself is the answer when none of its blocks holds the address.
    scope.innermost = scope.function;
    // subprogramAt takes the address as it is, but the blocks hold link-time addresses. With a
    // bias of 0x10000, address 0x10234 is looked for in the blocks as 0x234.
    const std::uint32_t linked = address - m_dwarf->addressBias();
    // Each round goes down one level and the walk ends at the first level without a matching
    // block. The bound keeps a malformed tree from holding the loop.
    for (int depth = 0; depth < DwarfCompilationUnit::maxNesting; ++depth) {
        DwarfDebuggingInformationEntry *inner = nullptr;
        for (DwarfDebuggingInformationEntry *child = scope.innermost->firstChild(); child; child = child->nextSibling()) {
            if (child->tag() == Dwarf::DW_TAG_lexical_block && blockHolds(m_dwarf, child, linked)) {
                inner = child;
                break;
            }
        }
        if (!inner)
            break;
        scope.innermost = inner;
    }
    return true;
}

// Looks for a name among the direct children first and, if searchBases is set, in the base classes
// afterwards. The result may be a data member, a static member (DW_TAG_variable) or the type of a
// base class that bears the name. Null means not found, and also an aggregate without children or
// a nesting beyond maxDepth.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::findMember(const DwarfDebuggingInformationEntry *aggregate,
                                                                          const QString &name, bool searchBases, int depth)
{
    if (!aggregate || depth > maxDepth || !aggregate->firstChild())
        return nullptr;
    for (const DwarfDebuggingInformationEntry *child = aggregate->firstChild(); child; child = child->nextSibling()) {
        const std::uint32_t tag = child->tag();
        if (tag == Dwarf::DW_TAG_member || tag == Dwarf::DW_TAG_variable) {
            if (child->name().isEmpty()) {
                // The members of an unnamed struct or union belong to the enclosing one in C and
                // C++: in struct { union { int a; }; } the name a is found here, one level down.
                if (const DwarfDebuggingInformationEntry *found = findMember(typeOf(child, depth + 1), name, true, depth + 1))
                    return found;
            } else if (child->nameMatches(name)) {
                return child;
            }
        } else if (tag == Dwarf::DW_TAG_inheritance) {
            // Naming a direct base yields the type entry of the base, not the inheritance entry,
            // even with searchBases off. That lets lookupScopedSymbol go on from the base to the
            // next name of a path.
            const DwarfDebuggingInformationEntry *base = typeOf(child, depth + 1);
            if (base && base->name() == name)
                return base;
        }
    }
    if (!searchBases)
        return nullptr;
    // A second pass, so that a member of the class itself hides one of the same name in a base,
    // wherever the inheritance entry stands among the children.
    for (const DwarfDebuggingInformationEntry *child = aggregate->firstChild(); child; child = child->nextSibling()) {
        if (child->tag() != Dwarf::DW_TAG_inheritance)
            continue;
        const DwarfDebuggingInformationEntry *base = typeOf(child, depth + 1);
        if (base == aggregate)
            return base;
        if (const DwarfDebuggingInformationEntry *found = findMember(base, name, true, depth + 1))
            return found;
    }
    return nullptr;
}

// Finds the class a member function belongs to. The function's own parent is tried first, then
// that of its abstract origin, then that of its declaration, because a function defined outside
// its class, or an inlined copy, is not a child of the class entry. Null means a free function or
// a chain longer than maxChain.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::enclosingClass(const DwarfDebuggingInformationEntry *function,
                                                                              int depth)
{
    if (!function || depth > DwarfDebuggingInformationEntry::maxChain)
        return nullptr;
    const DwarfDebuggingInformationEntry *found = nullptr;
    const DwarfDebuggingInformationEntry *parent = function->parent();
    if (parent && (parent->tag() == Dwarf::DW_TAG_class_type || parent->tag() == Dwarf::DW_TAG_structure_type))
        found = parent;
    if (!found)
        found = enclosingClass(function->getAbstractOrigin(), depth + 1);
    if (!found)
        found = enclosingClass(function->getDeclaration(), depth + 1);
    // A class that this unit only declares has no complete member list, so it is exchanged for the
    // full definition of the same name. If there is none, the result is null.
    if (found && found->hasAttribute(Dwarf::DW_AT_declaration))
        found = findType(found->name(), depth + 1);
    return found;
}

// Finds the definition of a type by name, first through the file's public type index and then
// through the sorted name list of each unit. Forward declarations are not returned, so null can
// also mean that the type is only declared.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::findType(const QString &name, int depth)
{
    if (!m_dwarf || name.isEmpty() || depth > maxDepth)
        return nullptr;
    const auto [first, last] = m_dwarf->publicTypes().equalRange(name);
    for (auto at = first; at != last; ++at) {
        DwarfCompilationUnit *unit = m_dwarf->unitAtOffset((*at)->unitOffset);
        const DwarfDebuggingInformationEntry *entry = unit ? unit->entryAt((*at)->entryOffset) : nullptr;
        // The declaration test is made on the stripped entry, which is also the one returned, so
        // the result need not carry the name that was asked for.
        entry = stripped(entry);
        if (entry && !entry->hasAttribute(Dwarf::DW_AT_declaration))
            return entry;
        break;
    }
    for (const auto &unit : m_dwarf->units()) {
        const auto &named = unit->namedEntries();
        // The binary search relies on namedEntries being sorted by name. Entries of equal name
        // then stand side by side, and the loop below ends at the first different one.
        auto at = std::lower_bound(named.begin(), named.end(), name,
                                   [](const DwarfDebuggingInformationEntry *entry, const QString &wanted) {
                                       return entry->name() < wanted;
                                   });
        for (; at != named.end() && (*at)->name() == name; ++at) {
            // Functions and variables share the list with the types, so an entry of the right name
            // may still be of the wrong kind.
            if (!isTypeKind((*at)->tag()))
                continue;
            const DwarfDebuggingInformationEntry *entry = stripped(*at);
            if (entry && !entry->hasAttribute(Dwarf::DW_AT_declaration))
                return entry;
            break;
        }
    }
    return nullptr;
}

// Swaps a forward declaration for its definition if findType knows one. Otherwise the entry comes
// back unchanged, null included, so a caller with a valid entry gets a valid one back.
const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::definitionOf(const DwarfDebuggingInformationEntry *entry,
                                                                            int depth)
{
    if (!entry || !hasFlag(entry, Dwarf::DW_AT_declaration))
        return entry;
    const DwarfDebuggingInformationEntry *definition = findType(entry->name(), depth + 1);
    return definition ? definition : entry;
}

// Finds a global by its qualified name through a cache that belongs to the DWARF file. The parts
// joined by "::" form the key, so {"A", "b"} is stored as "A::b".
DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::scopedEntry(const QStringList &names)
{
    if (!m_dwarf)
        return nullptr;
    const QString key = names.join(QStringLiteral("::"));
    auto &cache = m_dwarf->lookupCache();
    const auto cached = cache.find(key);
    if (cached != cache.end())
        return cached->second;
    DwarfDebuggingInformationEntry *entry = m_dwarf->findGlobal(key, names);
    // A null result is stored too, so that a name the file lacks does not cost a full search on
    // each evaluation.
    cache.emplace(key, entry);
    return entry;
}

// Turns a DWARF entry into an object the parser can work on, going by the first of location,
// low_pc and const_value that it has. An entry with none of them, such as a non-static member,
// becomes a constant zero whose type is the entry itself; memberOf, index and addressOf know it by
// its DW_TAG_member tag and resolve it through this.
VarInfo *DwarfExpressionEvaluator::variableFor(const DwarfDebuggingInformationEntry *entry)
{
    const DwarfDebuggingInformationEntry *unsignedInt = baseType(UnsignedIntType);
    DwarfAttributeValue value;
    if (entry && entry->lookupAttribute(Dwarf::DW_AT_location, value, false)) {
        std::uint32_t length = 0;
        const std::uint8_t *expression = locationAt(entry, value, length);
        // An empty expression says the object exists nowhere (optimised away).
        if (expression && length > 0) {
            noteLocationKind(DebugMarkerType::MemorySpace3);
            bool isRegister = false;
            bool isValue = false;
            const std::uint64_t location = evaluate(entry, expression, length, false, isRegister, isValue);
            const DwarfDebuggingInformationEntry *type = typeOf(entry);
            if (!type)
                type = unsignedInt;
            // The register flag outranks the value flag; with neither set, the evaluated number is
            // an address in memory.
            const int kind = isRegister ? DebugMarkerType::RegisterLocation
                                        : isValue ? DebugMarkerType::ConstantLocation : memoryKind();
            return newVariable(kind, location, type, 0, typeSize(type));
        }
    } else if (entry && entry->lookupAttribute(Dwarf::DW_AT_low_pc, value, false)) {
        // A function serves as its own type, since DW_AT_type of a subprogram names only what it
        // returns.
        const DwarfDebuggingInformationEntry *type = entry->tag() == Dwarf::DW_TAG_subprogram ? entry : typeOf(entry);
        if (!type)
            type = unsignedInt;
        const std::uint32_t low = value.value;
        int size = m_addressSize;
        DwarfAttributeValue high;
        // high_pc is an end address in address form and a length in any other form. With low_pc
        // 0x100, an address of 0x140 and a constant of 0x40 both give a size of 0x40.
        if (entry->lookupAttribute(Dwarf::DW_AT_high_pc, high, false))
            size = int(high.form == Dwarf::DW_FORM_addr ? high.value - low : high.value);
        // low_pc is a link-time address, so the load bias is added to get the one in the running
        // program; the sum wraps at 32 bits.
        const std::uint32_t bias = m_dwarf ? m_dwarf->addressBias() : 0;
        return newVariable(DebugMarkerType::ConstantLocation, std::uint32_t(low + bias), type, 0, size);
    } else if (entry && entry->lookupAttribute(Dwarf::DW_AT_const_value, value, false)) {
        const DwarfDebuggingInformationEntry *type = typeOf(entry);
        if (!type)
            type = unsignedInt;
        if (value.valueClass == DwarfValueClass::Unsigned)
            return newVariable(DebugMarkerType::ConstantLocation, value.value, type, 0, m_addressSize);
        // The stored 32 bits are widened with their sign: 0xFFFFFFFF becomes -1 in all 64 bits,
        // not 4294967295.
        if (value.valueClass == DwarfValueClass::Signed)
            return newVariable(DebugMarkerType::ConstantLocation, std::uint64_t(std::int64_t(std::int32_t(value.value))),
                               type, 0, m_addressSize);
        // The location is here a pointer into this process, to the bytes of the block, and the
        // negative size tells it from a target value: a 12-byte block gets size -12. The bytes are
        // not copied here. The cap keeps the length within an int.
        if (value.valueClass == DwarfValueClass::Block && value.data && value.value > 0)
            return newVariable(DebugMarkerType::ConstantLocation, std::uint64_t(std::uintptr_t(value.data)), type, 0,
                               -int(std::min<std::uint32_t>(value.value, 0x7FFFFFFF)));
    }
    // Reached also when a location is present but its expression is missing or empty. The type may
    // then be null, if the entry was.
    return newVariable(DebugMarkerType::ConstantLocation, 0, entry, 0, m_addressSize);
}

// Gathers parameters and variables from the innermost block outwards to the function. The first
// entry of a name wins, so an inner variable hides an outer one.
void DwarfExpressionEvaluator::collectLocals(const Scope &scope, std::vector<const DwarfDebuggingInformationEntry *> &list)
{
    std::set<QString> names;
    for (const DwarfDebuggingInformationEntry *entry = scope.innermost; entry; entry = entry->parent()) {
        for (const DwarfDebuggingInformationEntry *child = entry->firstChild(); child; child = child->nextSibling()) {
            if (child->tag() != Dwarf::DW_TAG_formal_parameter && child->tag() != Dwarf::DW_TAG_variable)
                continue;
            if (child->name().isEmpty() || !names.insert(child->name()).second)
                continue;
            list.push_back(child);
        }
        // Tested after the children were taken, so the function's own parameters and variables are
        // included and nothing beyond the function is.
        if (entry->tag() != Dwarf::DW_TAG_lexical_block)
            break;
    }
}

// Walks a chain of siblings and enters compile units only, so variables inside namespaces or
// functions are not collected. A variable must have a location, be external and not be discarded.
void DwarfExpressionEvaluator::collectGlobals(const DwarfDebuggingInformationEntry *first,
                                              std::vector<const DwarfDebuggingInformationEntry *> &list, int depth)
{
    if (depth > 2)
        return;
    for (const DwarfDebuggingInformationEntry *entry = first; entry; entry = entry->nextSibling()) {
        if (entry->tag() == Dwarf::DW_TAG_compile_unit) {
            collectGlobals(entry->firstChild(), list, depth + 1);
            continue;
        }
        DwarfAttributeValue location;
        if (entry->tag() == Dwarf::DW_TAG_variable && entry->lookupAttribute(Dwarf::DW_AT_location, location, false)
            && hasFlag(entry, Dwarf::DW_AT_external) && !isDiscarded(entry))
            list.push_back(entry);
    }
}

QString DwarfExpressionEvaluator::functionName(const Scope &scope)
{
    return scope.function ? scope.function->name() : QString();
}

// Climbs from the function to its compile unit, whose name in DWARF is the primary source file.
// Without a function, or without a unit above it, the result is empty.
QString DwarfExpressionEvaluator::unitName(const Scope &scope)
{
    for (const DwarfDebuggingInformationEntry *entry = scope.function; entry; entry = entry->parent()) {
        if (entry->tag() == Dwarf::DW_TAG_compile_unit)
            return entry->name();
    }
    return QString();
}

// Tries the sources from the most specific to the least: a declaration by source position, the
// scope of the current address, globals, and last the ELF symbol table. The first usable hit is
// returned; if all fail, a ParserException carries the name.
MarkerType *DwarfExpressionEvaluator::lookupSymbol(const QString &name)
{
    const QString notFound = name + QStringLiteral(" symbol not found");
    if (!m_dwarf)
        throw ParserException(notFound);
    const DwarfDebuggingInformationEntry *found = nullptr;
    int line = 0;
    const Path file = sourcePosition(line);
    // A known source position can settle the name without any running scope. The assignment inside
    // the condition keeps the hit, and a null moves on to the next unit.
    if (!file.isEmpty()) {
        for (const auto &unit : m_dwarf->units()) {
            if (unit->hasFile(file) && (found = unit->findDeclared(name, file, line)))
                break;
        }
    }
    Scope scope;
    if (!found && hasScope() && findScope(scope, scopeAddress())) {
        found = DwarfDebuggingInformationEntry::findInScope(scope.innermost, scope.function, name);
        // Members of the function's class come after the first scope search and before the second,
        // so a local variable hides a member of the same name, as in C++.
        if (!found) {
            if (const DwarfDebuggingInformationEntry *owner = enclosingClass(scope.function)) {
                const DwarfDebuggingInformationEntry *member = findMember(owner, name, true, 0);
                // A non-static member has no address yet. The object returned carries the member
                // entry as its type until a later operator resolves it.
                if (member && member->tag() == Dwarf::DW_TAG_member)
                    return variableFor(member);
                // Inside the class a static member is only declared; the entry with its address is
                // looked up under the qualified name, for instance Owner::count.
                if (member && member->tag() == Dwarf::DW_TAG_variable)
                    found = scopedEntry({owner->name(), member->name()});
            }
        }
        if (!found)
            found = DwarfDebuggingInformationEntry::findInScope(scope.function, nullptr, name);
    }
    // A discarded hit does not end the search, because a global or ELF symbol of the same name may
    // still have a real address.
    if (found && !isDiscarded(found))
        return variableFor(found);
    if (const DwarfDebuggingInformationEntry *global = scopedEntry({name}); global && !isDiscarded(global))
        return variableFor(global);
    // The symbol table knows a size but no type, so the data is shown as unsigned int.
    if (const ElfSymbol *symbol = m_elf ? m_elf->findSymbol(name) : nullptr) {
        const DwarfDebuggingInformationEntry *unsignedInt = baseType(UnsignedIntType);
        if (symbol->type() == elfObject) {
            const int size = int(std::min<std::uint32_t>(symbol->size(), 0x7FFFFFFF));
            const DwarfDebuggingInformationEntry *type = unsignedInt;
            // Upper bounds are inclusive, hence the minus one: 16 bytes with 4-byte addresses give
            // bound 3, which is four elements. Bytes beyond a whole element are not covered by the
            // type, but they stay in the object's size.
            if (size > m_addressSize)
                type = syntheticArray(unsignedInt, {std::uint32_t(size / m_addressSize - 1)});
            return newVariable(DebugMarkerType::MemorySpace3, symbol->value(), type, 0, size);
        }
        return newVariable(DebugMarkerType::ConstantLocation, symbol->value(), unsignedInt, 0, m_addressSize);
    }
    throw ParserException(notFound);
}

// Resolves a path such as A::b. The whole path is tried as a global first; failing that, it is
// walked name by name from the current function's class or, without one, from the type named
// first.
MarkerType *DwarfExpressionEvaluator::lookupScopedSymbol(const QStringList &names)
{
    const QString notFound = names.join(QStringLiteral("::")) + QStringLiteral(" symbol not found");
    if (names.isEmpty())
        throw ParserException(notFound);
    if (const DwarfDebuggingInformationEntry *entry = scopedEntry(names))
        return variableFor(entry);
    const DwarfDebuggingInformationEntry *current = nullptr;
    int next = 1;
    Scope scope;
    const DwarfDebuggingInformationEntry *owner = nullptr;
    if (hasScope() && findScope(scope, scopeAddress()))
        owner = enclosingClass(scope.function);
    if (owner) {
        current = owner;
        // Within a method of Foo, Foo::x starts at x because the class is already there. Base::x
        // starts at Base, which findMember recognises as a direct base class.
        next = owner->name() == names.first() ? 1 : 0;
    } else {
        current = findType(names.first());
        if (!current)
            throw ParserException(notFound);
    }
    for (int i = next; i < names.size(); ++i) {
        // Bases are not searched at these steps, so a path has to name each base class it passes
        // through.
        current = findMember(current, names[i], false, 0);
        if (!current)
            throw ParserException(notFound);
    }
    return variableFor(current);
}

// Makes an unsigned int object that refers to the register by number. The evaluator takes
// ownership through keep, so the caller must not delete the pointer it gets.
MarkerType *DwarfExpressionEvaluator::lookupRegister(const QString &name)
{
    const int number = registerNumber(name);
    if (number < 0)
        throw ParserException("unknown register");
    const DwarfDebuggingInformationEntry *type = baseType(UnsignedIntType);
    auto object = std::make_unique<VarInfo>(this, std::uint32_t(number), typeSize(type), !isBigEndianTarget(),
                                            m_addressSize);
    object->setType(type);
    return keep(std::move(object));
}

bool DwarfExpressionEvaluator::isTypeName(const QString &text)
{
    return m_dwarf && findType(text, 0);
}

// Tells the parser whether a name can be continued: vector is accepted if some unit has
// vector<int>, and a namespace is accepted by its full name.
bool DwarfExpressionEvaluator::isTypeNamePrefix(const QString &text)
{
    if (!m_dwarf)
        return false;
    const QString prefix = text + QLatin1Char('<');
    for (const auto &unit : m_dwarf->units()) {
        const auto &named = unit->namedEntries();
        auto at = std::lower_bound(named.begin(), named.end(), prefix,
                                   [](const DwarfDebuggingInformationEntry *entry, const QString &wanted) {
                                       return entry->name() < wanted;
                                   });
        // In a sorted list the names that share a prefix are neighbours, so the loop ends at the
        // first name without it. Entries that are not types are passed over.
        for (; at != named.end() && (*at)->name().startsWith(prefix); ++at) {
            if (isTypeKind((*at)->tag()))
                return true;
        }
    }
    for (const auto &unit : m_dwarf->units()) {
        for (const DwarfDebuggingInformationEntry *space : unit->namespaces()) {
            if (space->name() == text)
                return true;
        }
    }
    return false;
}

// Turns a file and line into the lowest code address of that line. The file name is compared with
// the end of each known path, so src/main.c selects /work/src/main.c; the first match in unit
// order is used.
ExpressionValue DwarfExpressionEvaluator::addressOfLine(const QString &fileName, int line)
{
    if (!m_dwarf)
        throw ParserException("filename not found");
    std::vector<Path> files;
    for (const auto &unit : m_dwarf->units()) {
        // The count itself is included because file numbers start at 1 up to DWARF 4 and at 0 from
        // DWARF 5. An empty path is left out.
        for (std::uint32_t i = 0; i <= unit->fileNameCount(); ++i) {
            const Path path = unit->fileName(i);
            if (!path.isEmpty() && std::find(files.begin(), files.end(), path) == files.end())
                files.push_back(path);
        }
    }
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&](const Path &path) { return path.toString().endsWith(fileName); });
    if (file == files.end())
        throw ParserException("filename not found");
    std::uint32_t address = 0;
    if (!m_dwarf->sourceAddressMap().lowestAddressOfLine(*file, line, address))
        throw ParserException("linenumber not found");
    return ExpressionValue(std::uint64_t(address), 4);
}

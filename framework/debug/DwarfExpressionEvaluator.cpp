/*
 * Supplies the groundwork for evaluating expressions: DWARF entries made at run time, the pool of
 * variable records, scoped memory blocks and the lookup of container descriptions. Construction
 * fills a private compilation unit with base types, and later pointer and array entries join the
 * same unit, so code that reads types from the program's DWARF can read these as well. Records
 * refer to types by plain pointer and come from one pool, which is emptied as a whole. Several
 * hooks get neutral defaults here, which a derived class overrides to take part.
 */
#include "debug/DwarfExpressionEvaluator.h"

#include "base/XMLElement.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfLocationLists.h"
#include "debug/VarInfo.h"

namespace {

struct BaseTypeRow
{
    const char *name;
    std::uint32_t encoding;
    // 0: the address size.
    std::uint32_t size;
};

// Indexed by BaseRole, so the rows must stay in the order of that enum. With an address size of 2,
// "int" becomes two bytes wide while "long" stays at four.
const BaseTypeRow baseTypeRows[DwarfExpressionEvaluator::BaseRoleCount] = {
    {"char", Dwarf::DW_ATE_signed_char, 1},
    {"unsigned char", Dwarf::DW_ATE_unsigned_char, 1},
    {"short", Dwarf::DW_ATE_signed, 2},
    {"unsigned short", Dwarf::DW_ATE_unsigned, 2},
    {"int", Dwarf::DW_ATE_signed, 0},
    {"unsigned int", Dwarf::DW_ATE_unsigned, 0},
    {"long", Dwarf::DW_ATE_signed, 4},
    {"unsigned long", Dwarf::DW_ATE_unsigned, 4},
    {"long long", Dwarf::DW_ATE_signed, 8},
    {"unsigned long long", Dwarf::DW_ATE_unsigned, 8},
    {"void", Dwarf::DW_ATE_unsigned, 0},
    {"double", Dwarf::DW_ATE_float, 8},
    {"float", Dwarf::DW_ATE_float, 4},
};

} // namespace

DwarfExpressionEvaluator::PushedBlock::PushedBlock(DwarfExpressionEvaluator &evaluator, const DebugMarkerType &object,
                                                   bool lazy)
    : m_evaluator(evaluator)
{
    // Whether a block was pushed is judged by the stack's growth, so an object that yields no
    // block leaves m_pushed false and the destructor then leaves the stack alone.
    const int before = evaluator.memoryBlockCount();
    evaluator.createMemoryBlock(object, lazy);
    m_pushed = evaluator.memoryBlockCount() > before;
}

DwarfExpressionEvaluator::PushedBlock::~PushedBlock()
{
    pop();
}

MemoryBlockInterface &DwarfExpressionEvaluator::PushedBlock::block() const
{
    if (!m_pushed)
        throw ParserException("no memory block");
    // This is the top of the stack, not a remembered block, so it is this object's block only
    // while nothing pushed later is still there.
    return *m_evaluator.topMemoryBlock();
}

void DwarfExpressionEvaluator::PushedBlock::pop()
{
    if (m_pushed)
        m_evaluator.popMemoryBlock();
    // Clearing the flag lets a caller pop early; the destructor's second call then does nothing
    // instead of removing somebody else's block.
    m_pushed = false;
}

DwarfExpressionEvaluator::DwarfExpressionEvaluator(bool bigEndian, int addressSize, Lexer *lexer)
    : DwarfLocationExpressionEvaluator(bigEndian)
    , DebugExpressionParser(lexer, bigEndian)
    , m_addressSize(addressSize)
    , m_synthetic(std::make_unique<DwarfCompilationUnit>(bigEndian, nullptr, 0))
{
    // Runs in the body because it needs the synthetic unit and the text store already constructed.
    makeBaseTypes();
}

DwarfExpressionEvaluator::~DwarfExpressionEvaluator()
{
    m_pool.clear();
}

void DwarfExpressionEvaluator::makeBaseTypes()
{
    for (int role = 0; role < BaseRoleCount; ++role) {
        const BaseTypeRow &row = baseTypeRows[role];
        DwarfDebuggingInformationEntry *entry = newEntry(Dwarf::DW_TAG_base_type);
        addName(entry, QString::fromLatin1(row.name));
        addAttribute(entry, Dwarf::DW_AT_byte_size, Dwarf::DW_FORM_data1, DwarfValueClass::Unsigned,
                     row.size ? row.size : std::uint32_t(m_addressSize));
        addAttribute(entry, Dwarf::DW_AT_encoding, Dwarf::DW_FORM_data1, DwarfValueClass::Unsigned, row.encoding);
        m_baseTypes[role] = entry;
    }
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::newEntry(std::uint32_t tag)
{
    // The offset is a running number, the count of entries so far, not a byte position. It must be
    // unique within the unit because references name an entry by it.
    const auto offset = std::uint32_t(m_synthetic->allEntries().size());
    return m_synthetic->appendEntry(
        std::make_unique<DwarfDebuggingInformationEntry>(tag, offset, m_synthetic.get(), isBigEndianTarget()));
}

void DwarfExpressionEvaluator::addAttribute(DwarfDebuggingInformationEntry *entry, std::uint32_t attribute,
                                            std::uint32_t form, DwarfValueClass valueClass, std::uint32_t value,
                                            const std::uint8_t *data)
{
    DwarfAttributeValue made;
    made.attribute = attribute;
    made.form = form;
    made.valueClass = valueClass;
    made.value = value;
    made.data = data;
    // A reference value is relative to a unit, so one made here can only name a synthetic entry.
    // For a type that may live in another unit, use typeReference, which carries the target's own
    // unit.
    if (valueClass == DwarfValueClass::Reference && !made.unit)
        made.unit = m_synthetic.get();
    entry->addAttribute(made);
}

void DwarfExpressionEvaluator::addName(DwarfDebuggingInformationEntry *entry, const QString &name)
{
    // The attribute keeps a bare pointer to these bytes, so the text must be stored for as long as
    // the entry. Appending to a deque leaves the earlier elements where they are.
    m_texts.push_back(name.toUtf8());
    const QByteArray &text = m_texts.back();
    // The length counts the closing zero byte: "int" gives 4.
    addAttribute(entry, Dwarf::DW_AT_name, Dwarf::DW_FORM_string, DwarfValueClass::String,
                 std::uint32_t(text.size() + 1), reinterpret_cast<const std::uint8_t *>(text.constData()));
    entry->setName(name);
}

DwarfAttributeValue DwarfExpressionEvaluator::typeReference(const DwarfDebuggingInformationEntry *entry)
{
    DwarfAttributeValue value;
    value.attribute = Dwarf::DW_AT_type;
    value.form = Dwarf::DW_FORM_ref4;
    value.valueClass = DwarfValueClass::Reference;
    value.value = entry ? entry->offset() : 0;
    value.unit = entry ? entry->unit() : nullptr;
    return value;
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::syntheticPointer(const DwarfDebuggingInformationEntry *target)
{
    DwarfDebuggingInformationEntry *pointer = newEntry(Dwarf::DW_TAG_pointer_type);
    // Without a target the pointer gets no DW_AT_type, which is how DWARF describes a pointer to
    // void.
    if (target)
        pointer->addAttribute(typeReference(target));
    return pointer;
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::syntheticArray(const DwarfDebuggingInformationEntry *element,
                                                                         const std::vector<std::uint32_t> &upperBounds)
{
    DwarfDebuggingInformationEntry *array = newEntry(Dwarf::DW_TAG_array_type);
    if (element)
        array->addAttribute(typeReference(element));
    DwarfDebuggingInformationEntry *previous = nullptr;
    // Each bound is the highest index, not a count: an array of 3 by 4 elements is passed as 2, 3.
    // The subranges are chained as siblings in that order, outermost dimension first; an empty
    // list leaves the array without children.
    for (std::uint32_t bound : upperBounds) {
        DwarfDebuggingInformationEntry *subrange = newEntry(Dwarf::DW_TAG_subrange_type);
        addAttribute(subrange, Dwarf::DW_AT_upper_bound, Dwarf::DW_FORM_data4, DwarfValueClass::Unsigned, bound);
        if (previous)
            previous->setNextSibling(subrange);
        else
            array->setFirstChild(subrange);
        previous = subrange;
    }
    return array;
}

void DwarfExpressionEvaluator::setFiles(ElfFile *elf, DwarfFile *dwarf)
{
    m_elf = elf;
    m_dwarf = dwarf;
}

void DwarfExpressionEvaluator::setByteOrder(bool bigEndian)
{
    // Both base classes are told, since each has its own setting; changing just one would let
    // operands and memory blocks be read in different orders.
    DwarfLocationExpressionEvaluator::setBigEndian(bigEndian);
    DebugExpressionParser::setBigEndian(bigEndian);
}

VarInfo *DwarfExpressionEvaluator::keep(std::unique_ptr<VarInfo> variable)
{
    m_pool.push_back(std::move(variable));
    // The pointer stays valid while the pool grows, because the vector moves the owning pointers
    // and not the records.
    return m_pool.back().get();
}

VarInfo *DwarfExpressionEvaluator::newVariable(int kind, std::uint64_t location,
                                               const DwarfDebuggingInformationEntry *type, int offset, int size,
                                               int bitOffset, int bitSize)
{
    // The record takes the byte order the other way round: true means little endian.
    return keep(std::make_unique<VarInfo>(this, kind, location, type, offset, size, bitOffset, bitSize,
                                          !isBigEndianTarget(), m_addressSize));
}

void DwarfExpressionEvaluator::releaseVariables()
{
    // Every record pointer handed out so far dangles after this, including those held as markers
    // in expression values, so call it only between evaluations.
    m_pool.clear();
}

VarInfo *DwarfExpressionEvaluator::objectOf(MarkerType *marker) const
{
    // A null marker and a marker of another class both fail the cast. A record of another
    // evaluator is refused too, since its pool and types belong elsewhere.
    auto *object = dynamic_cast<VarInfo *>(marker);
    if (!object || object->evaluator() != this)
        throw ParserException("bad expression type");
    return object;
}

const DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::stripped(const DwarfDebuggingInformationEntry *type) const
{
    return stripTypeQualifiers(m_dwarf, type);
}

void DwarfExpressionEvaluator::noteLocationKind(int) {}
int DwarfExpressionEvaluator::memoryKind() { return DebugMarkerType::MemorySpace3; }
bool DwarfExpressionEvaluator::textHook(const QString &) { return false; }
bool DwarfExpressionEvaluator::acceptsAddress(std::uint32_t) { return true; }
const XMLNode *DwarfExpressionEvaluator::typeDescriptions() { return nullptr; }

QString DwarfExpressionEvaluator::copyText(const QString &text, const std::map<QString, QString> &)
{
    return text;
}

// Tries the exact name first and then patterns, so an exact entry wins even if a matching pattern
// stands before it in the document.
const XMLElement *DwarfExpressionEvaluator::findTypeDescription(const QString &typeName, QStringList &parts)
{
    const XMLNode *root = typeDescriptions();
    if (!root)
        return nullptr;
    auto elements = [root](auto test) -> const XMLElement * {
        for (const XMLNode *node = root->firstChild; node; node = node->nextSibling) {
            const auto *element = dynamic_cast<const XMLElement *>(node);
            if (!element)
                break;
            if (test(*element))
                return element;
        }
        return nullptr;
    };
    if (const XMLElement *exact = elements([&](const XMLElement &e) { return e.attributeText("Name") == typeName; })) {
        // An exact match puts the whole name in front of what the caller's list already holds,
        // whereas the pattern search below replaces the list, even when it finds nothing.
        parts.prepend(typeName);
        return exact;
    }
    parts = ExpressionParser::splitTemplateName(typeName);
    if (parts.isEmpty())
        return nullptr;
    // A pattern matches when it has as many parts as the type name and each part is equal or "*".
    // Parts "map", "int", "char" fit "map", "*", "char" but not "map", "*". Among patterns the
    // first in the document wins, so narrower ones belong before wider ones.
    return elements([&](const XMLElement &e) {
        const QStringList candidate = ExpressionParser::splitTemplateName(e.attributeText("Name"));
        if (candidate.size() != parts.size())
            return false;
        for (int i = 0; i < parts.size(); ++i) {
            if (candidate[i] != parts[i] && candidate[i] != QLatin1String("*"))
                return false;
        }
        return true;
    });
}

const std::uint8_t *DwarfExpressionEvaluator::locationAt(const DwarfDebuggingInformationEntry *entry,
                                                          const DwarfAttributeValue &value, std::uint32_t &length)
{
    // The address selects the entry of a location list: the scope's address if there is a scope,
    // otherwise the current program counter.
    return locationExpression(hasScope() ? scopeAddress() : currentPC(), entry, value.valueClass, value.value,
                              value.data, length);
}

/*
 * Decodes one unit of the debug information into a tree of entries and answers lookups by offset,
 * address and name. The constructor reads just the header, the abbreviations and the first entry,
 * which supplies the bases that index forms need; the tree waits for parse(), which the accessors
 * and lookups call. m_allEntries owns the tree's entries in offset order, and the other entry
 * lists are plain pointers into it, sorted for binary search. skip() drops the entries and marks
 * the unit unreadable. The directories and files of the line table are added from outside and
 * numbered by that table's version.
 */
#include "debug/DwarfCompilationUnit.h"

#include "debug/DwarfAbbreviation.h"
#include "debug/DwarfAttributeValue.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfDebuggingInformationSubprogram.h"
#include "debug/DwarfDebuggingInformationVariable.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfReader.h"
#include "debug/ElfSymbol.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

std::unique_ptr<DwarfDebuggingInformationEntry> makeEntry(std::uint32_t tag, std::uint32_t offset,
                                                          DwarfCompilationUnit *unit, bool bigEndian)
{
    switch (tag) {
    case Dwarf::DW_TAG_subprogram:
        return std::make_unique<DwarfDebuggingInformationSubprogram>(tag, offset, unit, bigEndian);
    case Dwarf::DW_TAG_variable:
        return std::make_unique<DwarfDebuggingInformationVariable>(tag, offset, unit, bigEndian);
    default:
        return std::make_unique<DwarfDebuggingInformationEntry>(tag, offset, unit, bigEndian);
    }
}

// Tells which tags can be found by name. readEntries() puts such entries, unless they are mere
// declarations, into m_namedEntries, or into m_pendingEntries while they have no name of their
// own.
bool isNamedKind(std::uint32_t tag)
{
    switch (tag) {
    case Dwarf::DW_TAG_class_type:
    case Dwarf::DW_TAG_structure_type:
    case Dwarf::DW_TAG_typedef:
    case Dwarf::DW_TAG_union_type:
    case Dwarf::DW_TAG_base_type:
    case Dwarf::DW_TAG_subprogram:
    case Dwarf::DW_TAG_variable:
        return true;
    default:
        return false;
    }
}

// namedRun() searches with this same order, so the two have to change together.
bool byName(const DwarfDebuggingInformationEntry *a, const DwarfDebuggingInformationEntry *b)
{
    return a->name() < b->name();
}

// Sorts entries by a key computed once per entry.
void sortByKey(std::vector<DwarfDebuggingInformationEntry *> &entries, std::vector<std::uint32_t> &keys,
               std::uint32_t (DwarfDebuggingInformationEntry::*key)() const)
{
    std::vector<std::pair<std::uint32_t, DwarfDebuggingInformationEntry *>> keyed;
    keyed.reserve(entries.size());
    for (DwarfDebuggingInformationEntry *entry : entries)
        keyed.emplace_back((entry->*key)(), entry);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The keys stay parallel to the entries: keys[i] belongs to entries[i]. subprogramAt() and
    // variableAt() search the keys alone and use the position found as the index of the entry.
    keys.clear();
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        entries[i] = keyed[i].second;
        keys.push_back(keyed[i].first);
    }
}

// The run of named entries with that name.
std::pair<std::vector<DwarfDebuggingInformationEntry *>::const_iterator, std::vector<DwarfDebuggingInformationEntry *>::const_iterator>
namedRun(const std::vector<DwarfDebuggingInformationEntry *> &named, const QString &name)
{
    // Equal names are neighbours after sorting, so the run begins at the lower bound. An unknown
    // name gives an empty run, with both iterators at the same place.
    const auto first = std::lower_bound(named.begin(), named.end(), name,
                                        [](const DwarfDebuggingInformationEntry *entry, const QString &wanted) { return entry->name() < wanted; });
    auto last = first;
    while (last != named.end() && (*last)->name() == name)
        ++last;
    return {first, last};
}

} // namespace

DwarfCompilationUnit::DwarfCompilationUnit(bool bigEndian, DwarfFile *file, std::uint32_t offset)
    : m_offset(offset)
    , m_file(file)
    , m_bigEndian(bigEndian)
{
    // A unit without a file reads nothing; appendEntry() fills it instead.
    if (!file)
        return;
    readHeader();
    if (!isValid() || !m_readable)
        return;
    // The order matters: the header gives the offset of the abbreviations, and the first entry can
    // be decoded only through them.
    readAbbreviations();
    readFirstEntry();
}

DwarfCompilationUnit::~DwarfCompilationUnit() = default;

void DwarfCompilationUnit::skip(const char *reason)
{
    // The warning comes only while the unit is still readable, so a second call stays silent.
    if (m_readable && m_file)
        m_file->warning("unit at offset 0x%x skipped: %s\n", unsigned(m_offset), reason);
    m_readable = false;
    m_rootEntry.reset();
    m_entries = nullptr;
    // These lists point at entries owned by m_allEntries and must be emptied with it. Entry
    // pointers held by a running readEntries() dangle from then on, which is why it checks
    // m_readable before it goes on.
    m_subprograms.clear();
    m_subprogramLows.clear();
    m_variables.clear();
    m_variableAddresses.clear();
    m_namedEntries.clear();
    m_namespaces.clear();
    m_pendingEntries.clear();
    m_allEntries.clear();
}

void DwarfCompilationUnit::readHeader()
{
    const DwarfSectionView info = m_file->infoSection();
    // Testing the offset against the size first keeps the subtraction from wrapping; the 4 bytes
    // are the length field.
    if (!info.data || m_offset >= info.size || info.size - m_offset < 4)
        return;
    DwarfReader reader = DwarfReader::inSection(info.data, info.size, m_offset, m_bigEndian);
    m_start = info.data + m_offset;
    const std::uint32_t length = reader.u32();
    // The escape value in the length field announces a 64-bit length behind it. The end is still
    // recorded before the unit is skipped, so its extent is known.
    if (length == Dwarf::dwarf64Escape) {
        const std::uint64_t longLength = reader.u64();
        if (!reader.ok() || longLength > reader.left())
            return;
        m_end = reader.cursor() + longLength;
        m_firstEntry = m_end;
        skip("64-bit DWARF");
        return;
    }
    if (length > reader.left())
        return;
    m_end = reader.cursor() + length;
    // Until the header is complete the entries are taken to start at the end, so a unit given up
    // halfway has an empty range of entries.
    m_firstEntry = m_end;
    // From here on reads stop at the end of this unit instead of running into the next one.
    reader.limit(m_end);
    m_version = reader.u16();
    if (m_version < 2 || m_version > 5) {
        skip("unknown version");
        return;
    }
    std::uint32_t headerExtra = 0;
    // Version 5 puts the unit type and the address size before the abbreviation offset; earlier
    // versions have the offset first and no unit type.
    if (m_version >= 5) {
        m_unitType = reader.u8();
        m_addressSize = reader.u8();
        m_abbreviationOffset = reader.u32();
        switch (m_unitType) {
        case Dwarf::DW_UT_compile:
        case Dwarf::DW_UT_partial:
            break;
        case Dwarf::DW_UT_skeleton:
        case Dwarf::DW_UT_split_compile:
            headerExtra = 8; // unit id
            break;
        case Dwarf::DW_UT_type:
        case Dwarf::DW_UT_split_type:
            headerExtra = 12; // type signature and type offset
            break;
        default:
            skip("unknown unit type");
            return;
        }
    } else {
        m_abbreviationOffset = reader.u32();
        m_addressSize = reader.u8();
    }
    if (!reader.skip(headerExtra) || !reader.ok()) {
        skip("header beyond the unit");
        return;
    }
    m_firstEntry = reader.cursor();
    if (m_addressSize != 4)
        skip("address size is not 4");
}

void DwarfCompilationUnit::readAbbreviations()
{
    const DwarfSectionView abbrev = m_file->abbreviationSection();
    if (!abbrev.data || m_abbreviationOffset >= abbrev.size)
        return;
    DwarfReader reader = DwarfReader::inSection(abbrev.data, abbrev.size, m_abbreviationOffset, m_bigEndian);
    while (!reader.atEnd()) {
        // The code is kept as a signed number, and abbreviation() converts the code it looks for
        // in the same way, so sorting and searching agree.
        const auto code = std::int32_t(reader.uleb());
        if (!reader.ok())
            break;
        if (code != 0) {
            auto abbreviation = std::make_unique<DwarfAbbreviation>();
            if (!abbreviation->read(code, reader))
                break;
            m_abbreviations.push_back(std::move(abbreviation));
        }
        // After a declaration, a zero byte is the code that closes this unit's table. Reading on
        // would take in the next table, whose codes may repeat those of this one.
        if (reader.atEnd() || *reader.cursor() == 0)
            break;
    }
    // Codes need not come in rising order, but the binary search in abbreviation() needs them so.
    std::sort(m_abbreviations.begin(), m_abbreviations.end(),
              [](const auto &a, const auto &b) { return a->code() < b->code(); });
}

// Gives null for a code the table does not declare; the caller has to stop there, since without a
// declaration the entry's length is unknown.
const DwarfAbbreviation *DwarfCompilationUnit::abbreviation(std::uint32_t code) const
{
    const auto wanted = std::int32_t(code);
    const auto at = std::lower_bound(m_abbreviations.begin(), m_abbreviations.end(), wanted,
                                     [](const auto &abbreviation, std::int32_t c) { return abbreviation->code() < c; });
    return at != m_abbreviations.end() && (*at)->code() == wanted ? at->get() : nullptr;
}

void DwarfCompilationUnit::readFirstEntry()
{
    DwarfReader reader(m_firstEntry, m_end, m_bigEndian);
    const std::uint32_t code = reader.uleb();
    const DwarfAbbreviation *first = reader.ok() ? abbreviation(code) : nullptr;
    if (!first)
        return;
    // Entry offsets count from the unit's header, as unit-relative references do, so entryAt() can
    // be given such a reference directly.
    const auto entryOffset = std::uint32_t(m_firstEntry - m_start);
    // A first pass takes the bases that the index forms of every entry, this one included,
    // are resolved against.
    m_resolveIndexes = false;
    const std::unique_ptr<DwarfDebuggingInformationEntry> raw = readEntry(reader, entryOffset, *first);
    m_resolveIndexes = true;
    if (!m_readable)
        return;
    const bool version5 = m_version >= 5;
    // These bases apply when the entry names none. In version 5 the string offsets and address
    // tables begin behind an 8-byte header and the list tables behind one of 12 bytes; the older
    // string offsets and address tables have no header, hence 0.
    m_stringOffsetsBase = version5 ? 8 : 0;
    m_addressBase = version5 ? 8 : 0;
    m_rangeListsBase = 12;
    m_locationListsBase = 12;
    for (const DwarfAttributeValue &value : raw->attributes()) {
        switch (value.attribute) {
        case Dwarf::DW_AT_str_offsets_base: m_stringOffsetsBase = value.value; break;
        case Dwarf::DW_AT_addr_base:
        case Dwarf::DW_AT_GNU_addr_base: m_addressBase = value.value; break;
        case Dwarf::DW_AT_rnglists_base: m_rangeListsBase = value.value; break;
        case Dwarf::DW_AT_loclists_base: m_locationListsBase = value.value; break;
        default: break;
        }
    }
    DwarfReader again(m_firstEntry, m_end, m_bigEndian);
    // The code is read again only to move past it; the declaration is the same as in the first
    // pass.
    again.uleb();
    std::unique_ptr<DwarfDebuggingInformationEntry> entry = readEntry(again, entryOffset, *first);
    if (!m_readable)
        return;
    const std::uint32_t tag = entry->tag();
    if (tag == Dwarf::DW_TAG_compile_unit || tag == Dwarf::DW_TAG_partial_unit || tag == Dwarf::DW_TAG_skeleton_unit) {
        // The low address of a unit entry becomes the unit's base address. Without the attribute
        // the base stays as it was.
        DwarfAttributeValue low;
        if (entry->findAttribute(Dwarf::DW_AT_low_pc, low))
            m_baseAddress = low.value;
    }
    // Only a compile unit with a name that is not empty gets a root entry. It is a separate copy
    // from the entry parse() reads later, so it is there without the tree being built.
    DwarfAttributeValue name;
    if (tag == Dwarf::DW_TAG_compile_unit && entry->findAttribute(Dwarf::DW_AT_name, name) && name.text() && *name.text())
        m_rootEntry = std::move(entry);
}

std::uint32_t DwarfCompilationUnit::addressAt(std::uint32_t index) const
{
    const DwarfSectionView addresses = m_file ? m_file->addressSection() : DwarfSectionView();
    // Slots are 4 bytes wide: with base 8, index 3 reads bytes 20 to 23. The sum is made in 64
    // bits so that a huge index fails the size check instead of wrapping back into the section. An
    // index outside gives address 0.
    const std::uint64_t at = std::uint64_t(m_addressBase) + std::uint64_t(index) * 4;
    if (!addresses.data || at + 4 > addresses.size)
        return 0;
    DwarfReader reader = DwarfReader::inSection(addresses.data, addresses.size, std::uint32_t(at), m_bigEndian);
    return reader.u32();
}

const char *DwarfCompilationUnit::indexedString(std::uint32_t index) const
{
    const DwarfSectionView offsets = m_file->stringOffsetsSection();
    // The lookup has two steps: the slot holds an offset, and that offset leads to the text. An
    // index outside the table gives null.
    const std::uint64_t at = std::uint64_t(m_stringOffsetsBase) + std::uint64_t(index) * 4;
    if (!offsets.data || at + 4 > offsets.size)
        return nullptr;
    DwarfReader reader = DwarfReader::inSection(offsets.data, offsets.size, std::uint32_t(at), m_bigEndian);
    return m_file->stringAt(reader.u32());
}

std::uint32_t DwarfCompilationUnit::listOffset(const std::uint8_t *data, std::uint32_t size, std::uint32_t base,
                                               std::uint32_t index) const
{
    const std::uint64_t at = std::uint64_t(base) + std::uint64_t(index) * 4;
    // The value 0xffffffff marks an index outside the section.
    if (!data || at + 4 > size)
        return 0xffffffff;
    DwarfReader reader = DwarfReader::inSection(data, size, std::uint32_t(at), m_bigEndian);
    // The slots hold offsets relative to the base, so a slot with 0x20 and base 12 gives section
    // offset 0x2c.
    return base + reader.u32();
}

// Decodes one value and moves the reader past it. False means the form cannot be decoded. For
// direct forms, running out of data shows only in reader.ok(), which readEntry() checks
// afterwards.
bool DwarfCompilationUnit::readValue(DwarfReader &reader, std::uint32_t form, DwarfAttributeValue &value, int depth)
{
    using namespace Dwarf;
    // Everything but the attribute is set afresh. For an indirect form this runs again with the
    // form actually read, so that one is what remains.
    value.form = form;
    value.valueClass = DwarfValueClass::Unsigned;
    value.value = 0;
    value.data = nullptr;
    value.unit = nullptr;
    auto block = [&](std::uint32_t length) {
        value.valueClass = DwarfValueClass::Block;
        value.data = reader.bytes(length);
        value.value = value.data ? length : 0;
    };
    auto string = [&](const char *text) {
        value.valueClass = DwarfValueClass::String;
        value.data = reinterpret_cast<const std::uint8_t *>(text);
        value.value = text ? std::uint32_t(std::strlen(text)) : 0;
    };
    auto reference = [&](std::uint32_t offset, bool unitRelative) {
        value.valueClass = DwarfValueClass::Reference;
        value.value = offset;
        value.unit = unitRelative ? this : nullptr;
    };
    auto indexedAddress = [&](std::uint32_t index) {
        // During the first pass the address base is not known yet, so the bare index is kept.
        value.value = m_resolveIndexes ? addressAt(index) : index;
    };
    auto stringIndex = [&](std::uint32_t index) {
        // The first pass still has to read the index to move the reader on, but the string itself
        // stays null.
        if (m_resolveIndexes)
            string(indexedString(index));
        else
            value.valueClass = DwarfValueClass::String;
    };
    switch (form) {
    case DW_FORM_addr: value.value = reader.u32(); break;
    case DW_FORM_block2: block(reader.u16()); break;
    case DW_FORM_block4: block(reader.u32()); break;
    case DW_FORM_data2: value.value = reader.u16(); break;
    case DW_FORM_data4: value.value = reader.u32(); break;
    case DW_FORM_data8: block(8); break;
    case DW_FORM_string: {
        std::uint32_t length = 0;
        string(reader.string(&length));
        // The value of an inline string is the reader's length plus one, while strings reached
        // through an offset carry their strlen().
        if (value.data)
            value.value = length + 1;
        break;
    }
    case DW_FORM_block:
    case DW_FORM_exprloc: block(reader.uleb()); break;
    case DW_FORM_block1: block(reader.u8()); break;
    case DW_FORM_data1:
    case DW_FORM_flag: value.value = reader.u8(); break;
    case DW_FORM_sdata:
        value.valueClass = DwarfValueClass::Signed;
        value.value = std::uint32_t(reader.sleb());
        break;
    case DW_FORM_strp: string(m_file->stringAt(reader.u32())); break;
    case DW_FORM_line_strp: string(m_file->lineStringAt(reader.u32())); break;
    case DW_FORM_udata: value.value = reader.uleb(); break;
    case DW_FORM_ref_addr: reference(reader.u32(), false); break;
    case DW_FORM_ref1: reference(reader.u8(), true); break;
    case DW_FORM_ref2: reference(reader.u16(), true); break;
    case DW_FORM_ref4: reference(reader.u32(), true); break;
    case DW_FORM_ref_udata: reference(reader.uleb(), true); break;
    case DW_FORM_ref8:
    case DW_FORM_ref_sig8:
    case DW_FORM_ref_sup8:
        // Eight bytes do not fit the 32-bit value, so data points at them and value holds 8. No
        // unit is set, which keeps the number from passing for a unit-relative offset.
        block(8);
        value.valueClass = DwarfValueClass::Reference;
        break;
    case DW_FORM_indirect: {
        // The real form stands in the entry, ahead of the value. An implicit constant cannot be
        // named here, because its value would have to be in the abbreviation.
        const std::uint32_t actual = reader.uleb();
        // An indirect form naming itself again and again must end.
        if (!reader.ok() || depth >= 4 || actual == DW_FORM_implicit_const)
            return false;
        return readValue(reader, actual, value, depth + 1);
    }
    case DW_FORM_sec_offset:
    case DW_FORM_ref_sup4:
    case DW_FORM_GNU_ref_alt:
        reference(reader.u32(), false);
        break;
    // The attribute's presence is the value; nothing is read from the entry.
    case DW_FORM_flag_present: value.value = 1; break;
    case DW_FORM_strx:
    case DW_FORM_GNU_str_index: stringIndex(reader.uleb()); break;
    case DW_FORM_strx1: stringIndex(reader.u8()); break;
    case DW_FORM_strx2: stringIndex(reader.u16()); break;
    case DW_FORM_strx3: stringIndex(reader.u24()); break;
    case DW_FORM_strx4: stringIndex(reader.u32()); break;
    case DW_FORM_addrx:
    case DW_FORM_GNU_addr_index: indexedAddress(reader.uleb()); break;
    case DW_FORM_addrx1: indexedAddress(reader.u8()); break;
    case DW_FORM_addrx2: indexedAddress(reader.u16()); break;
    case DW_FORM_addrx3: indexedAddress(reader.u24()); break;
    case DW_FORM_addrx4: indexedAddress(reader.u32()); break;
    case DW_FORM_strp_sup:
    case DW_FORM_GNU_strp_alt:
        // The string lives in a supplementary file this reader does not open.
        reader.u32();
        string(nullptr);
        break;
    case DW_FORM_data16: block(16); break;
    case DW_FORM_loclistx:
    case DW_FORM_rnglistx: {
        const std::uint32_t index = reader.uleb();
        if (!m_resolveIndexes) {
            reference(index, false);
            break;
        }
        // With the base known, the index is turned into a section offset through the table of the
        // section that the form belongs to.
        const DwarfSectionView lists = form == DW_FORM_loclistx ? m_file->locationListsSection() : m_file->rangeListsSection();
        reference(listOffset(lists.data, lists.size, form == DW_FORM_loclistx ? m_locationListsBase : m_rangeListsBase, index), false);
        break;
    }
    default:
        // The length of an unknown form is unknown too, so nothing behind it could be located.
        return false;
    }
    return true;
}

std::unique_ptr<DwarfDebuggingInformationEntry> DwarfCompilationUnit::readEntry(DwarfReader &reader, std::uint32_t offset,
                                                                               const DwarfAbbreviation &abbreviation)
{
    std::unique_ptr<DwarfDebuggingInformationEntry> entry = makeEntry(abbreviation.tag(), offset, this, m_bigEndian);
    for (const auto &[attribute, form] : abbreviation.attributeForms()) {
        // An entry cut off by the end of the unit keeps the attributes read so far.
        if (reader.atEnd())
            break;
        DwarfAttributeValue value;
        value.attribute = attribute;
        if (!readValue(reader, form, value)) {
            m_file->warning("%d unhandled DW_FORM", int(form));
            // The position of the next value is lost, so the whole unit is given up. The entry is
            // still returned, and callers test m_readable before they use it.
            skip("unknown attribute form");
            return entry;
        }
        if (!reader.ok())
            break;
        entry->addAttribute(value);
    }
    // Implicit constants come from the abbreviation and use no bytes of the entry. They follow the
    // other attributes, whatever their place in the declaration.
    for (const auto &[attribute, constant] : abbreviation.implicitConstants()) {
        DwarfAttributeValue value;
        value.attribute = attribute;
        value.form = Dwarf::DW_FORM_data1;
        value.valueClass = DwarfValueClass::Signed;
        // The constant is kept in full 32 bits, even though the form set above is the one-byte
        // form.
        value.value = std::uint32_t(constant);
        entry->addAttribute(value);
    }
    return entry;
}

// Reads one run of siblings up to a zero code or the end of the unit and returns the first of
// them, or null when there is none. Children are read right after their parent, so m_allEntries
// fills in rising offset order, which entryAt() depends on.
DwarfDebuggingInformationEntry *DwarfCompilationUnit::readEntries(DwarfReader &reader, DwarfDebuggingInformationEntry *parent,
                                                                  int depth)
{
    // Each level of children is one more recursive call, so the limit protects the stack from data
    // nested without end.
    if (depth > maxNesting) {
        m_file->warning("entries nested too deeply at offset 0x%x\n", unsigned(reader.cursor() - m_start));
        // Failing the reader also ends the enclosing levels, at the latest when they read their
        // next code.
        reader.fail();
        return nullptr;
    }
    DwarfDebuggingInformationEntry *first = nullptr;
    DwarfDebuggingInformationEntry *previous = nullptr;
    while (!reader.atEnd()) {
        const auto codeOffset = std::uint32_t(reader.cursor() - m_start);
        const std::uint32_t code = reader.uleb();
        if (!reader.ok() || code == 0)
            break;
        const DwarfAbbreviation *declaration = abbreviation(code);
        if (!declaration) {
            m_file->warning("Could find abbreviation 0x%x offset 0x%x\n", unsigned(code), unsigned(codeOffset));
            return nullptr;
        }
        std::unique_ptr<DwarfDebuggingInformationEntry> owned = readEntry(reader, codeOffset, *declaration);
        if (!m_readable) {
            reader.fail();
            return nullptr;
        }
        DwarfDebuggingInformationEntry *entry = owned.get();
        const std::uint32_t tag = entry->tag();
        if (tag == Dwarf::DW_TAG_subprogram)
            m_subprograms.push_back(entry);
        else if (tag == Dwarf::DW_TAG_variable)
            m_variables.push_back(entry);
        // Definitions with a name are indexed at once. Those without one, such as a member
        // function defined outside its class that refers to its declaration, wait for
        // nameEntries(), because the declaration may not have been read yet.
        if (isNamedKind(tag) && !entry->hasAttribute(Dwarf::DW_AT_declaration)) {
            if (entry->hasAttribute(Dwarf::DW_AT_name))
                m_namedEntries.push_back(entry);
            else
                m_pendingEntries.push_back(entry);
        } else if (tag == Dwarf::DW_TAG_namespace) {
            m_namespaces.push_back(entry);
        }
        entry->setParent(parent);
        // Ownership moves to the list before the children are read. The plain pointer stays valid
        // when the vector grows, as only the owning pointers are moved.
        m_allEntries.push_back(std::move(owned));
        if (declaration->hasChildren()) {
            DwarfDebuggingInformationEntry *child = readEntries(reader, entry, depth + 1);
            // A skipped unit has already dropped its entries, this one included.
            if (!m_readable)
                return nullptr;
            entry->setFirstChild(child);
        }
        if (previous)
            previous->setNextSibling(entry);
        else
            first = entry;
        previous = entry;
    }
    return first;
}

void DwarfCompilationUnit::parse()
{
    if (m_parsed || !m_file || !m_readable || !isValid())
        return;
    // Naming entries may resolve references into other units, which parse in turn; the
    // nesting of such parses is bounded.
    if (!m_file->enterParse())
        return;
    // Set before reading, so that a reference leading back here from another unit does not start a
    // second parse; it sees the lists as they are at that moment. When enterParse() refuses, the
    // flag stays clear and a later call tries again.
    m_parsed = true;
    // One entry per 8 bytes is just an estimate to save reallocations; the list grows when there
    // are more.
    m_allEntries.reserve(std::size_t(m_end - m_firstEntry) / 8);
    DwarfReader reader(m_firstEntry, m_end, m_bigEndian);
    m_entries = readEntries(reader, nullptr, 0);
    if (m_readable) {
        // Entries are appended in reading order, which is offset order.
        sortByKey(m_subprograms, m_subprogramLows, &DwarfDebuggingInformationEntry::lowPC);
        sortByKey(m_variables, m_variableAddresses, &DwarfDebuggingInformationEntry::staticAddress);
        // Naming comes last, since it follows references to declarations and needs the entries
        // they point at in place.
        nameEntries();
    }
    // Reached by each parse that was let in, a skipped unit's too, so enterParse() and
    // leaveParse() stay paired.
    m_file->leaveParse();
}

void DwarfCompilationUnit::nameEntries()
{
    for (DwarfDebuggingInformationEntry *entry : m_pendingEntries) {
        // Only the entry's own linkage name: through the declaration it would name an
        // out-of-line member by its whole qualified signature, and callers add the
        // structure in front again.
        DwarfAttributeValue linkage;
        if ((entry->findAttribute(Dwarf::DW_AT_MIPS_linkage_name, linkage) || entry->findAttribute(Dwarf::DW_AT_linkage_name, linkage))
            && linkage.text()) {
            const QString name = demangleSymbolName(QString::fromUtf8(linkage.text()), false);
            // An entry for which no name turns up is left out of the name index but can still be
            // found by its offset.
            if (!name.isEmpty()) {
                entry->setName(name);
                m_namedEntries.push_back(entry);
            }
        } else if (const DwarfDebuggingInformationEntry *declaration = entry->getDeclaration()) {
            // Without a linkage name the entry takes over the name of its declaration.
            if (!declaration->name().isEmpty()) {
                entry->setName(declaration->name());
                m_namedEntries.push_back(entry);
            }
        }
    }
    m_pendingEntries.clear();
    // Sorting has to wait until the last name is set, since a name changed afterwards would break
    // the order namedRun() searches by.
    std::sort(m_namedEntries.begin(), m_namedEntries.end(), byName);
    std::sort(m_namespaces.begin(), m_namespaces.end(), byName);
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::appendEntry(std::unique_ptr<DwarfDebuggingInformationEntry> entry)
{
    // Only a unit without a file takes entries this way. Offsets must rise strictly for entryAt():
    // after 0x20, another 0x20 is refused, and the rejected entry is destroyed. The name and
    // address lists are not updated, so such an entry is found only through entryAt() and
    // allEntries().
    if (!entry || m_file || (!m_allEntries.empty() && m_allEntries.back()->offset() >= entry->offset()))
        return nullptr;
    m_allEntries.push_back(std::move(entry));
    return m_allEntries.back().get();
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::entries()
{
    // The first call may decode the whole unit, and other units through references; once parsed,
    // only the checks at the top of parse() remain.
    parse();
    return m_entries;
}

const std::vector<std::unique_ptr<DwarfDebuggingInformationEntry>> &DwarfCompilationUnit::allEntries()
{
    parse();
    return m_allEntries;
}

const std::vector<DwarfDebuggingInformationEntry *> &DwarfCompilationUnit::subprograms()
{
    parse();
    return m_subprograms;
}

const std::vector<DwarfDebuggingInformationEntry *> &DwarfCompilationUnit::variables()
{
    parse();
    return m_variables;
}

const std::vector<DwarfDebuggingInformationEntry *> &DwarfCompilationUnit::namedEntries()
{
    parse();
    return m_namedEntries;
}

const std::vector<DwarfDebuggingInformationEntry *> &DwarfCompilationUnit::namespaces()
{
    parse();
    return m_namespaces;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::entryAt(std::uint32_t offset)
{
    parse();
    // The offset must be the exact start of an entry; one that points into the middle of an entry
    // gives null.
    const auto at = std::lower_bound(m_allEntries.begin(), m_allEntries.end(), offset,
                                     [](const auto &entry, std::uint32_t wanted) { return entry->offset() < wanted; });
    return at != m_allEntries.end() && (*at)->offset() == offset ? at->get() : nullptr;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::subprogramAt(std::uint32_t address)
{
    parse();
    auto at = std::lower_bound(m_subprogramLows.begin(), m_subprogramLows.end(), address);
    // Without an exact match, the candidate is the subprogram that starts last before the address:
    // with starts 0x100 and 0x140, address 0x150 leads to 0x140. An address below the first start
    // has no candidate.
    if (at == m_subprogramLows.end() || *at != address) {
        if (at == m_subprogramLows.begin())
            return nullptr;
        --at;
    }
    DwarfDebuggingInformationEntry *candidate = m_subprograms[std::size_t(at - m_subprogramLows.begin())];
    // Only this one candidate is tried, so an address in a gap behind it gives null.
    return candidate->containsAddress(address) ? candidate : nullptr;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::variableAt(std::uint32_t address)
{
    parse();
    // Only the start address of a variable matches, not an address inside it.
    const auto at = std::lower_bound(m_variableAddresses.begin(), m_variableAddresses.end(), address);
    if (at == m_variableAddresses.end() || *at != address)
        return nullptr;
    return m_variables[std::size_t(at - m_variableAddresses.begin())];
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::findGlobal(const QString &name)
{
    parse();
    const auto [first, last] = namedRun(m_namedEntries, name);
    for (auto at = first; at != last; ++at) {
        DwarfDebuggingInformationEntry *entry = *at;
        DwarfAttributeValue value;
        // The run may also hold types and file-local namesakes. A subprogram counts as defined
        // with a low address, a variable with a location, and either must be external as well; the
        // first such entry is returned.
        const bool defined = (entry->tag() == Dwarf::DW_TAG_subprogram && entry->lookupAttribute(Dwarf::DW_AT_low_pc, value, false))
                             || (entry->tag() == Dwarf::DW_TAG_variable && entry->lookupAttribute(Dwarf::DW_AT_location, value, false));
        if (defined && entry->lookupAttribute(Dwarf::DW_AT_external, value, false) && value.value != 0)
            return entry;
    }
    return nullptr;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::findDeclared(const QString &name, const Path &path, std::int32_t line)
{
    parse();
    const auto [first, last] = namedRun(m_namedEntries, name);
    for (auto at = first; at != last; ++at) {
        // Name, line and file must all agree, which tells overloads apart. The file number is
        // translated by fileName(), so the unit's file list must be filled before this can match.
        DwarfAttributeValue declLine;
        DwarfAttributeValue declFile;
        if ((*at)->lookupAttribute(Dwarf::DW_AT_decl_line, declLine, false) && std::int32_t(declLine.value) == line
            && (*at)->lookupAttribute(Dwarf::DW_AT_decl_file, declFile, false) && fileName(declFile.value) == path)
            return *at;
    }
    return nullptr;
}

void DwarfCompilationUnit::addIncludeDirectory(const char *directory)
{
    m_includeDirectories.push_back(directory);
}

const char *DwarfCompilationUnit::includeDirectory(std::uint32_t index) const
{
    // Version 5 tables count directories from 0. Earlier ones count from 1 and keep 0 for the
    // compilation directory, which is not in the list. With two directories, index 2 is therefore
    // out of range in version 5 and the second directory before it.
    if (m_lineTableVersion >= 5)
        return index < m_includeDirectories.size() ? m_includeDirectories[index] : nullptr;
    return index != 0 && index <= m_includeDirectories.size() ? m_includeDirectories[index - 1] : nullptr;
}

void DwarfCompilationUnit::addFileName(std::uint32_t directoryIndex, std::uint32_t time, std::uint32_t length,
                                       const char *name, const char *compilationDirectory)
{
    Q_UNUSED(time);
    Q_UNUSED(length);
    const QString text = QString::fromUtf8(name ? name : "");
    // An absolute name is complete already, so its directory index is ignored.
    if (!text.isEmpty() && !QFileInfo(text).isRelative()) {
        m_fileNames.emplace_back(text);
        return;
    }
    // Before version 5, directory 0 means the compilation directory passed in; from version 5 on,
    // the list itself holds it. The table's version must be set before files are added, or the
    // index is read by the wrong rule.
    const char *directory = directoryIndex != 0 || m_lineTableVersion >= 5 ? includeDirectory(directoryIndex) : compilationDirectory;
    m_fileNames.emplace_back(QString::fromUtf8(directory ? directory : "") + QChar(pathSeparatorChar) + text);
}

Path DwarfCompilationUnit::fileName(std::uint32_t index) const
{
    // Files are numbered like directories: from 0 in version 5, from 1 before. A number outside
    // the list gives an empty path.
    if (m_lineTableVersion >= 5)
        return index < m_fileNames.size() ? m_fileNames[index] : Path();
    return index != 0 && index <= m_fileNames.size() ? m_fileNames[index - 1] : Path();
}

bool DwarfCompilationUnit::hasFile(const Path &path) const
{
    return std::find(m_fileNames.begin(), m_fileNames.end(), path) != m_fileNames.end();
}

void DwarfCompilationUnit::dumpTree(std::FILE *stream, const DwarfDebuggingInformationEntry *entry, int depth)
{
    // Siblings are walked in the loop and only children recurse, so the recursion goes no deeper
    // than the nesting of the tree.
    for (; entry; entry = entry->nextSibling()) {
        entry->dump(stream, depth);
        dumpTree(stream, entry->firstChild(), depth + 1);
    }
}

void DwarfCompilationUnit::dump(std::FILE *stream)
{
    if (!m_rootEntry)
        return;
    // The root entry only decides whether anything is printed; the output comes from the parsed
    // tree, which has its own copy of that entry.
    dumpTree(stream, entries(), 0);
}

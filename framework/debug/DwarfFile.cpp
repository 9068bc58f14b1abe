/*
 * Loads the DWARF sections of an ELF file and answers queries by offset, address and name. load()
 * comes first: it stores section views, gives them to the table readers and builds the units, kept
 * sorted by offset because the offset lookups use binary search. Views point into the section data
 * without copying it, so that data must outlive this object. Address queries subtract the load
 * bias, find a unit through the address ranges and let that unit search its entries. Name queries
 * ask the units first and the public names afterwards.
 */
#include "debug/DwarfFile.h"

#include "base/Path.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfLineProgram.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"

#include <algorithm>
#include <cstring>

namespace {

// Parses started from within other parses; deeper chains of references wait.
constexpr int maxParseDepth = 32;

DwarfSectionView sectionView(const ElfFile &file, const char *name)
{
    DwarfSectionView view;
    if (const ElfSection *section = file.findSection(QLatin1String(name))) {
        view.data = section->data();
        view.size = section->dataSize();
    }
    return view;
}

// The string must end inside the section, so callers can use the result as a C string. With a view
// of 10 bytes and offset 7, a zero is searched in the last 3 bytes; without one the result is
// null.
const char *stringInView(const DwarfSectionView &view, std::uint32_t offset)
{
    if (!view.data || offset >= view.size)
        return nullptr;
    const auto *start = reinterpret_cast<const char *>(view.data + offset);
    return std::memchr(start, 0, view.size - offset) ? start : nullptr;
}

// An entry's range [low, high) from DW_AT_low_pc and DW_AT_high_pc.
bool pcRange(const DwarfDebuggingInformationEntry *entry, std::uint32_t &low, std::uint32_t &high)
{
    // Both attributes must be present, but the numbers come from lowPC() and highPC(): DWARF
    // allows DW_AT_high_pc to be a length instead of an address, so its raw value is not a usable
    // bound.
    DwarfAttributeValue lowValue;
    DwarfAttributeValue highValue;
    if (!entry->findAttribute(Dwarf::DW_AT_low_pc, lowValue) || !entry->findAttribute(Dwarf::DW_AT_high_pc, highValue))
        return false;
    low = entry->lowPC();
    high = entry->highPC();
    return true;
}

} // namespace

// Two members receive this pointer while the object is still being built, so their constructors
// must not call back into it. No section is known until load().
DwarfFile::DwarfFile(bool bigEndian)
    : m_callFrameInformation(bigEndian, this)
    , m_locationLists(bigEndian)
    , m_rangeLists(bigEndian)
    , m_publicNames(bigEndian)
    , m_publicTypes(bigEndian)
    , m_addressRanges(bigEndian)
    , m_macroSection(bigEndian, this)
    , m_bigEndian(bigEndian)
{
}

DwarfFile::~DwarfFile()
{
    // Cached results are dropped while the units still exist, so no cache entry outlives a unit.
    m_lookupCache.clear();
    m_units.clear();
}

void DwarfFile::warning(const char *format, ...)
{
    Q_UNUSED(format);
}

void DwarfFile::trace(const char *format, ...)
{
    Q_UNUSED(format);
}

// Only a true result has raised the counter, so only then is there a level to give back. With 32
// parses under way the next one is refused and the counter stays as it is.
bool DwarfFile::enterParse()
{
    if (m_parseDepth >= maxParseDepth)
        return false;
    ++m_parseDepth;
    return true;
}

void DwarfFile::load(const ElfFile &file, std::uint32_t addressBias, bool skipAddressRanges, bool skipCallFrames)
{
    m_addressBias = addressBias;
    m_callFrameInformation.setLoadBias(addressBias);
    // A unit is constructed from just this object and an offset, so the views have to be in place
    // before the loop below creates the first one.
    m_abbreviations = sectionView(file, ".debug_abbrev");
    m_info = sectionView(file, ".debug_info");
    const DwarfSectionView locations = sectionView(file, ".debug_loc");
    m_locationListsView = sectionView(file, ".debug_loclists");
    m_strings = sectionView(file, ".debug_str");
    const DwarfSectionView publicNames = sectionView(file, ".debug_pubnames");
    const DwarfSectionView publicTypes = sectionView(file, ".debug_pubtypes");
    const DwarfSectionView addressRanges = sectionView(file, ".debug_aranges");
    m_ranges = sectionView(file, ".debug_ranges");
    m_line = sectionView(file, ".debug_line");
    const DwarfSectionView frames = sectionView(file, ".debug_frame");
    const DwarfSectionView macros = sectionView(file, ".debug_macro");
    // What version 5 units refer to.
    m_lineStrings = sectionView(file, ".debug_line_str");
    m_stringOffsets = sectionView(file, ".debug_str_offsets");
    m_addresses = sectionView(file, ".debug_addr");
    m_rangeListsView = sectionView(file, ".debug_rnglists");

    m_locationLists.setLocations(locations.data, locations.size);
    m_locationLists.setLocationLists(m_locationListsView.data, m_locationListsView.size);
    m_rangeLists.setRanges(m_ranges.data, m_ranges.size);
    m_rangeLists.setRangeLists(m_rangeListsView.data, m_rangeListsView.size);
    m_macroSection.setSection(macros.data, macros.size);

    // Without .debug_pubnames the names are gathered from the units in the loop and sorted at the
    // end.
    bool publicNamesRead = false;
    if (publicNames.data) {
        m_publicNames.read(publicNames.data, publicNames.size);
        publicNamesRead = true;
    }
    if (publicTypes.data)
        m_publicTypes.read(publicTypes.data, publicTypes.size);
    bool rangesRead = false;
    if (addressRanges.data && !skipAddressRanges) {
        m_addressRanges.read(addressRanges.data, addressRanges.size);
        // A section that yields no ranges counts as not read. The line programs are told so
        // through this flag, and the table is then sorted after the last of them.
        rangesRead = !m_addressRanges.isEmpty();
    }
    if (frames.data && !skipCallFrames)
        m_callFrameInformation.setSection(file.isAdsLinked(), frames.data, frames.size);

    std::uint32_t offset = 0;
    while (m_info.data && offset < m_info.size) {
        auto unit = std::make_unique<DwarfCompilationUnit>(m_bigEndian, this, offset);
        // Without a valid end the start of the next unit is unknown, so reading stops. The units
        // added before stay usable.
        if (!unit->isValid()) {
            warning("unit at offset 0x%x runs past the end of .debug_info\n", unsigned(offset));
            break;
        }
        // The plain pointer remains valid after the move, because the vector holds owners and the
        // unit itself does not change place. The unit joins m_units before its root entry and line
        // program are processed, so lookups by offset made during that work can already find it.
        DwarfCompilationUnit *added = unit.get();
        m_units.push_back(std::move(unit));
        if (added->rootEntry())
            readLineProgram(added, rangesRead);
        if (!publicNamesRead)
            m_publicNames.addUnit(this, added);
        // Units lie one after another, so the end of one, measured from the start of the section,
        // is the offset of the next.
        offset = std::uint32_t(added->end() - m_info.data);
    }
    // unitAtOffset and entryAtOffset search by halves and would miss units in any other order.
    std::sort(m_units.begin(), m_units.end(), [](const auto &a, const auto &b) { return a->offset() < b->offset(); });
    if (!rangesRead)
        m_addressRanges.sort();
    if (!publicNamesRead)
        m_publicNames.sort();
}

const char *DwarfFile::stringAt(std::uint32_t offset) const
{
    return stringInView(m_strings, offset);
}

const char *DwarfFile::lineStringAt(std::uint32_t offset) const
{
    return stringInView(m_lineStrings, offset);
}

const std::uint8_t *DwarfFile::rangeListAt(std::uint32_t offset) const
{
    return m_ranges.data && offset < m_ranges.size ? m_ranges.data + offset : nullptr;
}

// Matches only the exact start of a unit; an offset inside one gives null. The address ranges and
// public names store such starts, while entryAtOffset handles offsets anywhere in a unit.
DwarfCompilationUnit *DwarfFile::unitAtOffset(std::uint32_t offset) const
{
    const auto at = std::lower_bound(m_units.begin(), m_units.end(), offset,
                                     [](const auto &unit, std::uint32_t wanted) { return unit->offset() < wanted; });
    return at != m_units.end() && (*at)->offset() == offset ? at->get() : nullptr;
}

// Finds the first unit that starts after the offset and steps back one. With units at 0, 100 and
// 250, offset 120 leads to the unit at 100 and to the entry 20 bytes into it.
DwarfDebuggingInformationEntry *DwarfFile::entryAtOffset(std::uint32_t offset) const
{
    auto at = std::upper_bound(m_units.begin(), m_units.end(), offset,
                               [](std::uint32_t wanted, const auto &unit) { return wanted < unit->offset(); });
    if (at == m_units.begin())
        return nullptr;
    DwarfCompilationUnit *unit = (at - 1)->get();
    const std::uint32_t difference = offset - unit->offset();
    // The unit found is merely the last to start at or before the offset. An offset beyond its end
    // belongs to no unit.
    if (difference >= std::uint32_t(unit->end() - unit->start()))
        return nullptr;
    return unit->entryAt(difference);
}

void DwarfFile::readLineProgram(DwarfCompilationUnit *unit, bool rangesRead)
{
    if (!unit)
        return;
    // The program object lives only for this call, so whatever it finds has to be stored in the
    // file or the unit.
    DwarfLineProgram program(*this, *unit, rangesRead);
    program.run();
}

// The tables hold linked addresses, so the load bias is taken off first: 0x8100 with a bias of
// 0x8000 is looked up as 0x100. An address in no range, or a range whose unit is unknown, gives
// null.
DwarfDebuggingInformationEntry *DwarfFile::subprogramAt(std::uint32_t address) const
{
    const std::uint32_t linked = address - m_addressBias;
    const DwarfAddressRange *range = m_addressRanges.find(linked);
    DwarfCompilationUnit *unit = range ? unitAtOffset(range->unitOffset) : nullptr;
    return unit ? unit->subprogramAt(linked) : nullptr;
}

DwarfDebuggingInformationEntry *DwarfFile::variableAt(std::uint32_t address) const
{
    const std::uint32_t linked = address - m_addressBias;
    const DwarfAddressRange *range = m_addressRanges.find(linked);
    // The unit that owns the range is tried first; if it has no such variable, the search over all
    // units still follows.
    if (DwarfCompilationUnit *unit = range ? unitAtOffset(range->unitOffset) : nullptr) {
        if (DwarfDebuggingInformationEntry *variable = unit->variableAt(linked))
            return variable;
    }
    // Address ranges cover code only, so data is searched unit by unit.
    for (const auto &unit : m_units) {
        if (DwarfDebuggingInformationEntry *variable = unit->variableAt(linked))
            return variable;
    }
    return nullptr;
}

// Names and line are found separately. The result tells only whether the line lookup succeeded, so
// the function and type names can be filled in even when it is false. Outside a known function
// both names are empty and the line is looked up by address alone.
bool DwarfFile::describeAddress(std::uint32_t address, QString &functionName, QString &typeName, Path &path,
                                std::int32_t &line, std::uint32_t &from, std::uint32_t &to) const
{
    functionName.clear();
    typeName.clear();
    const DwarfDebuggingInformationEntry *function = subprogramAt(address);
    if (!function)
        return m_sourceAddressMap.lineAt(address, path, line, from, to);
    // Function bounds are moved back to loaded addresses, and the end becomes inclusive: linked
    // bounds 0x100 and 0x120 with a bias of 0x8000 give 0x8100 to 0x811F.
    const std::uint32_t low = function->lowPC() + m_addressBias;
    const std::uint32_t high = function->highPC() + m_addressBias - 1;
    functionName = function->name();
    if (functionName.isEmpty())
        functionName = QStringLiteral("unknown");
    DwarfAttributeValue type;
    const DwarfDebuggingInformationEntry *typeEntry = function->lookupAttribute(Dwarf::DW_AT_type, type, false)
                                                          ? resolveReference(type, this)
                                                          : nullptr;
    typeName = typeEntry ? typeEntry->name() : QString();
    if (typeName.isEmpty())
        typeName = QStringLiteral("void");
    // The structure is added after the fallback name has been chosen, so an unnamed member
    // function of Shape reads "Shape::unknown".
    if (const DwarfDebuggingInformationEntry *structure = function->enclosingStructure())
        functionName = structure->name() + QStringLiteral("::") + functionName;
    return m_sourceAddressMap.lineRange(address, low, high, path, line, from, to);
}

// Tries three sources in turn and returns the first hit: the globals of each unit, the public
// names under the full text, and last the public names under the final part alone, with the
// qualified name rebuilt for comparison. The last step covers tables that list names without their
// namespaces.
DwarfDebuggingInformationEntry *DwarfFile::findGlobal(const QString &text, const QStringList &parts) const
{
    for (const auto &unit : m_units) {
        if (DwarfDebuggingInformationEntry *found = unit->findGlobal(text))
            return found;
    }
    auto entryOf = [this](const DwarfPublicName &record) -> DwarfDebuggingInformationEntry * {
        DwarfCompilationUnit *unit = unitAtOffset(record.unitOffset);
        return unit ? unit->entryAt(record.entryOffset) : nullptr;
    };
    const auto [first, last] = m_publicNames.equalRange(text);
    for (auto at = first; at != last; ++at) {
        // Several records can share a name. Entries that are mere declarations are passed over in
        // favour of a definition.
        DwarfDebuggingInformationEntry *entry = entryOf(**at);
        if (entry && !entry->hasAttribute(Dwarf::DW_AT_declaration))
            return entry;
    }
    if (parts.size() <= 1)
        return nullptr;
    const auto [firstPart, lastPart] = m_publicNames.equalRange(parts.last());
    for (auto at = firstPart; at != lastPart; ++at) {
        DwarfDebuggingInformationEntry *entry = entryOf(**at);
        if (!entry)
            continue;
        // Rebuilds the name from the inside out. For an entry x inside b inside a, the loop makes
        // "b::x" and then "a::b::x", adding only namespaces.
        QString qualified = parts.last();
        const DwarfDebuggingInformationEntry *scope = entry;
        for (int depth = 0; scope && depth < DwarfCompilationUnit::maxNesting; ++depth) {
            // A definition may stand outside its namespace and refer to a declaration inside it,
            // so the climb goes on from the declaration's parent when there is one. The depth
            // limit ends it if the links form a circle.
            const DwarfDebuggingInformationEntry *declaration = scope->getDeclaration();
            scope = declaration ? declaration->parent() : scope->parent();
            if (scope && scope->tag() == Dwarf::DW_TAG_namespace)
                qualified = scope->name() + QStringLiteral("::") + qualified;
        }
        if (qualified == text)
            return entry;
    }
    return nullptr;
}

// The first unit that knows the file and has macro information decides the answer. If the macro is
// not defined there, the result is empty and later units are not asked. An empty result therefore
// also stands for a macro without text.
QString DwarfFile::macroText(const QString &name, const Path &path) const
{
    for (const auto &unit : m_units) {
        if (!unit->hasFile(path))
            continue;
        const DwarfDebuggingInformationEntry *root = unit->entries();
        DwarfAttributeValue macros;
        // Units may carry the GNU extension attribute or the standard one of DWARF 5. Either value
        // serves as the position for the lookup in the macro section.
        if (!root || (!root->findAttribute(Dwarf::DW_AT_GNU_macros, macros) && !root->findAttribute(Dwarf::DW_AT_macros, macros)))
            continue;
        const char *text = m_macroSection.lookup(macros.value, name.toUtf8());
        return text ? QString::fromUtf8(text) : QString();
    }
    return QString();
}

void DwarfFile::dump(std::FILE *stream)
{
    std::fprintf(stream, "Line\n----\n");
    m_sourceAddressMap.dump(stream);
    std::fprintf(stream, "Frame\n-----\n");
    m_callFrameInformation.dump(stream);
    std::fprintf(stream, "Debugging Information\n---------------------\n");
    for (const auto &unit : m_units)
        unit->dump(stream);
    std::fprintf(stream, "\nPubnames\n--------\n");
    m_publicNames.dump(stream);
    std::fprintf(stream, "\nPubtypes\n--------\n");
    m_publicTypes.dump(stream);
    std::fprintf(stream, "\nAranges\n-------\n");
    m_addressRanges.dump(stream);
    std::fprintf(stream, "\nMacros\n-------\n");
    m_macroSection.dump(stream);
}

// Narrows a scope by one step: returns the candidate if it holds the address and lies within
// current, otherwise current. Feeding the result back in as current while walking nested blocks
// leads to the innermost one. The address must be a linked one, since entry bounds are compared
// without the load bias.
const DwarfDebuggingInformationEntry *innermostScope(const DwarfFile *file, const DwarfDebuggingInformationEntry *current,
                                                     const DwarfDebuggingInformationEntry *candidate, std::uint32_t address)
{
    std::uint32_t outerLow = 0;
    std::uint32_t outerHigh = 0;
    // Without bounds for current there is nothing to measure the candidate against, so current
    // stays, even when it is null.
    if (!current || !candidate || !pcRange(current, outerLow, outerHigh))
        return current;
    // Ranges are half open: with current at [0x100, 0x200) and a candidate at [0x120, 0x140),
    // address 0x13F selects the candidate and 0x140 does not. A candidate that covers exactly the
    // same range as current is accepted.
    auto inside = [&](std::uint32_t low, std::uint32_t high) {
        return low <= address && address < high && outerLow <= low && high <= outerHigh;
    };
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    // A candidate with low and high bounds is decided here, and its DW_AT_ranges is not consulted.
    if (pcRange(candidate, low, high))
        return inside(low, high) ? candidate : current;
    DwarfAttributeValue rangesValue;
    if (file && candidate->findAttribute(Dwarf::DW_AT_ranges, rangesValue)) {
        std::vector<DwarfRange> ranges;
        file->rangeLists().ranges(candidate->unit(), rangesValue, ranges);
        // A block split into pieces matches if one piece holds the address: with [0x120, 0x130)
        // and [0x180, 0x190), address 0x185 is found in the second. Only that piece has to lie
        // within current.
        for (const DwarfRange &range : ranges) {
            if (inside(range.start, range.end))
                return candidate;
        }
    }
    return current;
}

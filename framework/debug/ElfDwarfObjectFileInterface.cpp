/*
 * Presents an ELF file as size totals, symbols, segments, load images and a call graph. The
 * constructor computes the totals once; the other answers are worked out from the file on request.
 * Symbols and call graph roots are read through cursors, so beginSymbols() or beginCallGraph()
 * comes before the matching next call, and a null result ends the walk. Symbol answers share one
 * details source, given by the caller or made here from the program's DWARF information.
 */
#include "debug/ElfDwarfObjectFileInterface.h"

#include "debug/DwarfSymbolDetails.h"
#include "debug/ELFSymbolInformation.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"

namespace {

constexpr std::uint32_t flagWrite = 1;
constexpr std::uint32_t flagAlloc = 2;
constexpr std::uint32_t flagExecute = 4;
constexpr std::uint16_t sectionCommon = 0xFFF2;
constexpr int bindingLocal = 0;

QString sectionNameOf(const ElfFile &file, const ElfSymbol *symbol)
{
    const ElfSection *section = file.sectionOfSymbol(symbol);
    return section ? section->name() : QString();
}

} // namespace

ElfDwarfObjectFileInterface::ElfDwarfObjectFileInterface(ElfFile *file, SymbolDetailsSource *details)
    : m_file(file)
    , m_details(details)
{
    // Each loadable section counts in one total at most, and the execute flag decides first: flags
    // 6 add to code, 3 to data and 2 to constants.
    for (std::uint32_t i = 0; i < m_file->sectionCount(); ++i) {
        ElfSection *section = m_file->section(i);
        section->mark = 0;
        if (!section->isLoadable())
            continue;
        const std::uint32_t flags = section->flags();
        if (flags & flagExecute)
            m_codeSize += section->size();
        else if ((flags & 3) == (flagWrite | flagAlloc))
            m_dataSize += section->size();
        else if ((flags & 3) == flagAlloc)
            m_constSize += section->size();
    }
    // Common symbols have no section that would account for them, so their sizes are added to the
    // data total one by one.
    for (const auto &symbol : m_file->symbolsByName()) {
        if (symbol->sectionIndex() == sectionCommon && symbol->isNotLto())
            m_dataSize += symbol->size();
    }
}

// The delegated constructor gets no details source because the DWARF one is made only here;
// m_ownDetails keeps it alive for m_details.
ElfDwarfObjectFileInterface::ElfDwarfObjectFileInterface(ElfDwarfFile *program)
    : ElfDwarfObjectFileInterface(program->elfFile(), nullptr)
{
    m_program = program;
    m_ownDetails = std::make_unique<DwarfSymbolDetails>(program);
    m_details = m_ownDetails.get();
}

ElfDwarfObjectFileInterface::~ElfDwarfObjectFileInterface() = default;

// Only the low four bits hold the type. Section and file symbols (3 and 4) are refused and leave
// kind unset, so callers must test the result before using it.
bool ElfDwarfObjectFileInterface::symbolKind(int elfType, int &kind)
{
    switch (elfType & 0xF) {
    case 1:
        kind = VariableKind;
        return true;
    case 2:
        kind = FunctionKind;
        return true;
    case 3:
    case 4:
        return false;
    default:
        kind = OtherKind;
        return true;
    }
}

std::unique_ptr<ELFSymbolInformation> ElfDwarfObjectFileInterface::information(const ElfSymbol *symbol, int kind,
                                                                                bool local)
{
    return std::make_unique<ELFSymbolInformation>(m_details, symbol, kind, symbol->name(), symbol->value(),
                                                  symbol->size(), sectionNameOf(*m_file, symbol), local);
}

void ElfDwarfObjectFileInterface::beginSymbols()
{
    m_nextSection = 0;
    m_nextNamed = 0;
}

// Gives the loadable sections first, then the named symbols, one per call. Both cursors move on
// before an item is tested, so a skipped item is not met again.
std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::nextSymbol()
{
    while (m_nextSection < m_file->sectionCount()) {
        ElfSection *section = m_file->section(m_nextSection++);
        if (!section->isLoadable())
            continue;
        const QString name = section->name();
        // For ".data_run" the last four characters are dropped and ".data" is looked up. It is
        // skipped only if both have the same address; a copy that runs elsewhere is reported as a
        // section of its own.
        if (name.endsWith(QLatin1String("_run"))) {
            // The run-time copy of a section at the same place is that section.
            const ElfSection *original = m_file->findSection(name.left(name.size() - 4));
            if (original && original->address() == section->address())
                continue;
        }
        auto information = std::make_unique<ELFSymbolInformation>(
            m_details, nullptr, SectionKind, name, m_file->translateAddress(section->address()), section->size(),
            QString(), false);
        const std::uint32_t flags = section->flags();
        if (flags & flagExecute)
            information->setIsCode(true);
        else if ((flags & 3) == flagAlloc)
            information->setIsConstData(true);
        else
            information->setIsData(true);
        // The constructor clears this mark, so it tells which sections the walk has handed out.
        section->mark = 1;
        return information;
    }
    const auto &symbols = m_file->symbolsByName();
    while (m_nextNamed < symbols.size()) {
        const ElfSymbol *symbol = symbols[m_nextNamed++].get();
        int kind = 0;
        if (symbol->name().isEmpty() || !symbolKind(symbol->type(), kind) || symbol->name().startsWith(QLatin1Char('$')))
            continue;
        const ElfSection *section = m_file->sectionOfSymbol(symbol);
        // Symbols without a section, such as common ones, pass this test; those in sections that
        // are not loaded are left out.
        if (section && !section->isLoadable())
            continue;
        auto information = this->information(symbol, kind, symbol->binding() == bindingLocal);
        // Only variables can be data. Functions and symbols of other kinds are both flagged as
        // code.
        if (kind == VariableKind) {
            if (section && (section->flags() & 3) == flagAlloc)
                information->setIsConstData(true);
            else
                information->setIsData(true);
        } else {
            information->setIsCode(true);
        }
        return information;
    }
    return nullptr;
}

// Null for an unknown name and for section and file symbols. The code and data flags are set by
// nextSymbol(), not here.
std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::symbolInformation(const QString &name)
{
    const ElfSymbol *symbol = m_file->findSymbol(name);
    int kind = 0;
    if (!symbol || !symbolKind(symbol->type(), kind))
        return nullptr;
    return information(symbol, kind, symbol->binding() == bindingLocal);
}

// Collects the linker's marker symbols into segments. It relies on the name order of the symbols,
// which puts the markers of one segment together: end, size, start, used end. A segment is added
// once start, end and used end have been seen.
bool ElfDwarfObjectFileInterface::segments(std::vector<std::unique_ptr<SegmentInformation>> &list)
{
    static const QString startSuffix = QStringLiteral("_segment_start__");
    static const QString endSuffix = QStringLiteral("_segment_end__");
    static const QString sizeSuffix = QStringLiteral("_segment_size__");
    static const QString usedSuffix = QStringLiteral("_segment_used_end__");
    bool startSeen = false;
    bool endSeen = false;
    bool usedSeen = false;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t usedEnd = 0;
    QString previous;
    // Drops the two leading characters and the suffix: "__RAM1_segment_start__" has 22 characters
    // and its suffix 16, so 4 characters from position 2 remain, "RAM1".
    const auto segmentOf = [](const QString &name, const QString &suffix) {
        return name.mid(2, name.size() - 2 - suffix.size());
    };
    for (const auto &symbol : m_file->symbolsByName()) {
        const QString &name = symbol->name();
        QString segment;
        if (name.endsWith(startSuffix) && name.size() > startSuffix.size() + 2) {
            segment = segmentOf(name, startSuffix);
            start = symbol->value();
            // A new segment name drops the marks left by the previous one, so values of two
            // segments are not mixed.
            if (segment != previous)
                endSeen = usedSeen = false;
            startSeen = true;
        } else if (name.endsWith(usedSuffix) && name.size() > usedSuffix.size() + 2) {
            segment = segmentOf(name, usedSuffix);
            usedEnd = symbol->value();
            if (segment != previous)
                endSeen = startSeen = false;
            usedSeen = true;
        } else if (name.endsWith(endSuffix) && name.size() > endSuffix.size() + 2) {
            segment = segmentOf(name, endSuffix);
            end = symbol->value();
            if (segment != previous)
                usedSeen = startSeen = false;
            endSeen = true;
        } else if (name.endsWith(sizeSuffix) && name.size() > sizeSuffix.size() + 2) {
            segment = segmentOf(name, sizeSuffix);
            if (segment != previous)
                usedSeen = startSeen = false;
        }
        if (startSeen && endSeen && usedSeen) {
            // Both sizes count from the start: start 0x1000, end 0x3000 and used end 0x1800 give
            // size 0x2000 and used size 0x800.
            list.push_back(std::make_unique<SegmentInformation>(
                SegmentInformation{segment, QString(), start, end - start, usedEnd - start}));
            startSeen = endSeen = usedSeen = false;
        }
        previous = segment;
    }
    return !list.empty();
}

bool ElfDwarfObjectFileInterface::loadImages(std::vector<std::unique_ptr<SectionInformation>> &list)
{
    for (std::uint32_t i = 0; i < m_file->sectionCount(); ++i) {
        const ElfSection *section = m_file->section(i);
        if (!section->isLoadable())
            continue;
        const QString name = section->name();
        const QString bare = name.startsWith(QLatin1Char('.')) ? name.mid(1) : name;
        // The symbol name is built without the section's leading dot: ".data" leads to
        // "__data_load_start__".
        const ElfSymbol *loadStart = m_file->findSymbol(QStringLiteral("__") + bare + QStringLiteral("_load_start__"));
        if (!loadStart)
            continue;
        const bool notExecutable = !(section->flags() & flagExecute);
        list.push_back(std::make_unique<SectionInformation>(
            SectionInformation{name, QString(), section->address(), section->size(), notExecutable}));
        const ElfSymbol *loadEnd = m_file->findSymbol(QStringLiteral("__") + bare + QStringLiteral("_load_end__"));
        // A second entry describes the stored copy of a section that runs elsewhere. With the
        // section at 0x20000000, size 0x100, and load symbols 0x8004000 and 0x8004100, the
        // difference equals the size and the copy is listed at 0x8004000.
        if (loadStart->value() != section->address() && loadEnd
            && loadEnd->value() - loadStart->value() == section->size())
            list.push_back(std::make_unique<SectionInformation>(SectionInformation{
                name + QStringLiteral(" (load image)"), QString(), loadStart->value(), section->size(), notExecutable}));
    }
    // When no section has a load symbol, all loadable sections are listed at their own addresses
    // instead.
    if (list.empty()) {
        for (std::uint32_t i = 0; i < m_file->sectionCount(); ++i) {
            const ElfSection *section = m_file->section(i);
            if (section->isLoadable())
                list.push_back(std::make_unique<SectionInformation>(SectionInformation{
                    section->name(), QString(), section->address(), section->size(),
                    !(section->flags() & flagExecute)}));
        }
    }
    return true;
}

Path ElfDwarfObjectFileInterface::programPath()
{
    return Path(m_file->path());
}

// Fills the roots and the call sites that nextCallGraphRoot() and callees() read, and restarts the
// root cursor.
void ElfDwarfObjectFileInterface::beginCallGraph()
{
    m_callSites.build(*m_file, m_roots);
    m_nextRoot = 0;
}

std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::nextCallGraphRoot()
{
    if (m_nextRoot >= m_roots.size())
        return nullptr;
    return information(m_roots[m_nextRoot++], FunctionKind, false);
}

// Appends to the list and returns true even when the address has no callees.
bool ElfDwarfObjectFileInterface::callees(std::uint32_t address, std::vector<Callee> &list)
{
    std::vector<ElfCallSites::CallSite> sites;
    m_callSites.calleesOf(address, sites);
    for (const ElfCallSites::CallSite &site : sites)
        list.emplace_back(site.first, information(site.second, FunctionKind, site.second->binding() == bindingLocal));
    return true;
}

/*
 * Gathers symbols from intermediate-language (IR) objects, regular objects and archives, and
 * settles a resolution for the IR symbols by looking names up across these groups. The add methods
 * fill lists by strength, with a hash index beside the searchable ones; resolve then walks the IR
 * lists and asks the find methods in order of precedence. An undefined IR symbol found nowhere
 * makes pullArchiveMember load members, whose symbols join the same lists, so the cycle runs
 * again. The find methods leave their hit in m_found, which setResolution logs, so the two belong
 * directly together.
 */
#include "SymbolResolver.h"

#include "LtoSymbolTable.h"

#include "debug/ElfArchive.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"

namespace {

constexpr int ltoPrefixLength = 17; // ".gnu.lto_.symtab."

} // namespace

const char *SymbolResolver::resolutionName(int resolution)
{
    static const char *const names[] = {"UNKNOWN", "UNDEF", "PREVAILING_DEF", "PREVAILING_DEF_IRONLY", "PREEMPTED_REG",
                                        "PREEMPTED_IR", "RESOLVED_IR", "RESOLVED_EXEC", "RESOLVED_DYN",
                                        "PREVAILING_DEF_IRONLY_EXP"};
    return resolution >= 0 && resolution < int(std::size(names)) ? names[resolution] : "???";
}

SymbolResolver::SymbolResolver(FILE *log)
    : m_log(log)
{
}

// Defined here because destroying the archives needs the complete ElfArchive type, which the
// header only declares.
SymbolResolver::~SymbolResolver() = default;

// A duplicate name joins the list but leaves the index alone: with foo at positions 0 and 2,
// searches answer 0, while resolve still visits both.
void SymbolResolver::appendIr(std::vector<IrSymbol *> &list, QHash<QString, std::size_t> &index, IrSymbol *symbol)
{
    if (!index.contains(symbol->name))
        index.insert(symbol->name, list.size());
    list.push_back(symbol);
}

void SymbolResolver::appendExec(std::vector<ExecSymbol> &list, QHash<QString, std::size_t> &index, const ExecSymbol &symbol)
{
    if (!index.contains(symbol.name))
        index.insert(symbol.name, list.size());
    list.push_back(symbol);
}

void SymbolResolver::addIrFile(const QString &path, const ElfFile &file, const QString &sectionName)
{
    auto ir = std::make_unique<IrFile>();
    ir->path = path;
    // What remains after the prefix is the id: ".gnu.lto_.symtab.1a2b" gives "1a2b".
    ir->id = sectionName.mid(ltoPrefixLength);
    for (const LtoSymbolTable::Entry &entry : LtoSymbolTable::read(*file.findSection(sectionName))) {
        IrSymbol symbol;
        symbol.name = entry.name;
        symbol.kind = entry.kind;
        symbol.slot = entry.slot;
        symbol.file = path;
        // Definitions start as visible to IR code only and keep that unless resolve finds a reason
        // to change it. Undefined symbols start as Unknown.
        if (entry.kind == LtoSymbolTable::Definition || entry.kind == LtoSymbolTable::Common
            || entry.kind == LtoSymbolTable::WeakDefinition)
            symbol.resolution = PrevailingDefIronly;
        ir->symbols.push_back(symbol);
    }
    // The lists point into the file's records, which no longer move.
    for (IrSymbol &symbol : ir->symbols) {
        switch (symbol.kind) {
        case LtoSymbolTable::Definition:
        case LtoSymbolTable::Common:
            appendIr(m_irStrong, m_irStrongIndex, &symbol);
            break;
        case LtoSymbolTable::WeakDefinition:
            appendIr(m_irWeak, m_irWeakIndex, &symbol);
            break;
        case LtoSymbolTable::Undefined:
            m_irUndefined.push_back(&symbol);
            break;
        // Weak undefined symbols enter no list, so they stay Unknown and never cause an archive
        // member to be pulled.
        default:
            break;
        }
    }
    m_irFiles.push_back(std::move(ir));
}

void SymbolResolver::readExecSymbols(const QString &fileName, const ElfFile &file, std::vector<ExecSymbol> &undefined)
{
    if (!file.findSection(QStringLiteral(".symtab")))
        return;
    // In ELF, binding 1 is global, 2 is weak, and section index 0 marks an undefined symbol. Local
    // symbols, binding 0, match no branch and are dropped.
    for (const ElfSymbol *symbol : file.symbolTable()) {
        const ExecSymbol record{symbol->name(), fileName};
        if (symbol->binding() == 1 && symbol->sectionIndex() != 0)
            appendExec(m_execStrong, m_execStrongIndex, record);
        else if (symbol->binding() == 1)
            undefined.push_back(record);
        else if (symbol->binding() == 2)
            appendExec(m_execWeak, m_execWeakIndex, record);
    }
}

void SymbolResolver::addRegularObject(const QString &path, const ElfFile &file)
{
    std::vector<ExecSymbol> undefined;
    readExecSymbols(path, file, undefined);
    for (const ExecSymbol &symbol : undefined)
        appendExec(m_execUndefined, m_execUndefinedIndex, symbol);
}

void SymbolResolver::addArchive(std::unique_ptr<ElfArchive> archive)
{
    m_archives.push_back(std::move(archive));
}

// Besides answering the symbol, this leaves the text for the log in m_found, or empties it on a
// miss so that an older hit can't be reported with a later change.
SymbolResolver::IrSymbol *SymbolResolver::findIr(std::vector<IrSymbol *> &list, const QHash<QString, std::size_t> &index,
                                                 const QString &name, const char *label)
{
    if (m_log)
        m_found.clear();
    const auto at = index.constFind(name);
    if (at == index.cend())
        return nullptr;
    IrSymbol *symbol = list[at.value()];
    if (m_log)
        m_found = QStringLiteral("Found IR %1 '%2' in '%3'").arg(QLatin1String(label), name, symbol->file);
    return symbol;
}

SymbolResolver::IrSymbol *SymbolResolver::findIrStrong(const QString &name)
{
    return findIr(m_irStrong, m_irStrongIndex, name, "strong");
}

bool SymbolResolver::findIrWeak(const QString &name)
{
    return findIr(m_irWeak, m_irWeakIndex, name, "weak") != nullptr;
}

bool SymbolResolver::findExec(const std::vector<ExecSymbol> &list, const QHash<QString, std::size_t> &index,
                              const QString &name, const char *label)
{
    if (m_log)
        m_found.clear();
    const auto at = index.constFind(name);
    if (at == index.cend())
        return false;
    if (m_log)
        m_found = QStringLiteral("Found EXEC %1 '%2' in '%3'").arg(QLatin1String(label), name, list[at.value()].file);
    return true;
}

bool SymbolResolver::findExecStrong(const QString &name)
{
    return findExec(m_execStrong, m_execStrongIndex, name, "strong");
}

bool SymbolResolver::findExecWeak(const QString &name)
{
    return findExec(m_execWeak, m_execWeakIndex, name, "weak");
}

bool SymbolResolver::findExecUndefined(const QString &name)
{
    return findExec(m_execUndefined, m_execUndefinedIndex, name, "undefined");
}

// Only a real change is logged, so repeated cycles that reach the same answer stay silent. After a
// choice made without a hit, such as a keep name, m_found is empty and the line starts at
// "change".
void SymbolResolver::setResolution(IrSymbol &symbol, int resolution)
{
    const int old = symbol.resolution;
    symbol.resolution = resolution;
    if (m_log && old != resolution)
        std::fprintf(m_log, "%s change resolution from %s to %s\n", m_found.toLocal8Bit().constData(),
                     resolutionName(old), resolutionName(resolution));
}

// Depth first like a linker: a pulled member's own open references are followed before the
// next archive is asked. Each member is pulled at most once and the walk keeps its own stack,
// so chains of any length and cycles between members end.
bool SymbolResolver::pullArchiveMember(const QString &name)
{
    // One name being searched for: archive is the next archive to ask, pending holds the open
    // references of the member pulled last, and next is the first of those not yet followed.
    struct Frame
    {
        explicit Frame(const QString &symbol)
            : name(symbol)
        {
        }
        QString name;
        std::size_t archive = 0;
        std::vector<QString> pending;
        std::size_t next = 0;
    };
    bool added = false;
    std::vector<Frame> stack;
    stack.emplace_back(name);
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next < frame.pending.size()) {
            // A copy, since emplace_back may move the frames and leave frame dangling; for the
            // same reason the loop starts over right after it.
            const QString reference = frame.pending[frame.next++];
            if (!findIrStrong(reference))
                stack.emplace_back(reference);
            continue;
        }
        if (frame.archive >= m_archives.size()) {
            stack.pop_back();
            continue;
        }
        QString memberName;
        // The position advances before the outcome is known, so a frame asks each archive once,
        // whether it misses, hits a member already pulled or takes a new one.
        const ElfFile *member = m_archives[frame.archive++]->findMember(frame.name, memberName);
        if (!member || !m_pulled.insert(member).second)
            continue;
        added = true;
        std::vector<ExecSymbol> undefined;
        readExecSymbols(memberName, *member, undefined);
        // Every earlier pending reference has been followed by the time control gets here, so
        // clearing loses none.
        frame.pending.clear();
        frame.next = 0;
        for (const ExecSymbol &symbol : undefined) {
            // Recording the reference also matters to the next cycle: an IR definition of that
            // name is then found by findExecUndefined and becomes PrevailingDef.
            appendExec(m_execUndefined, m_execUndefinedIndex, symbol);
            frame.pending.push_back(symbol.name);
        }
    }
    return added;
}

// Each cycle judges all listed symbols again, because a pulled member may bring definitions or
// references that change earlier answers. It ends because m_pulled admits a member only once, so
// every further cycle has cost at least one new member.
void SymbolResolver::resolve()
{
    for (;;) {
        for (IrSymbol *symbol : m_irStrong) {
            if (findExecWeak(symbol->name))
                setResolution(*symbol, PrevailingDef);
            else if (findExecUndefined(symbol->name))
                setResolution(*symbol, PrevailingDef);
            else if (m_keep.contains(symbol->name))
                setResolution(*symbol, PrevailingDefIronlyExp);
        }
        // The order of the tests is the precedence: a strong definition, IR first, displaces the
        // weak one; otherwise it prevails, and stays IR-only when no regular code names it.
        for (IrSymbol *symbol : m_irWeak) {
            if (findIrStrong(symbol->name))
                setResolution(*symbol, PreemptedIr);
            else if (findExecStrong(symbol->name))
                setResolution(*symbol, PreemptedReg);
            else if (findExecWeak(symbol->name))
                setResolution(*symbol, PrevailingDef);
            else if (findExecUndefined(symbol->name))
                setResolution(*symbol, PrevailingDef);
            else
                setResolution(*symbol, PrevailingDefIronly);
        }
        // Only undefined IR symbols start a pull, so without them a second cycle would find
        // nothing new.
        if (m_irUndefined.empty())
            return;
        bool changed = false;
        // A pull sets no resolution itself. If bar is defined by an archive member, the first
        // cycle pulls it and leaves bar Unknown; the second finds it through findExecStrong and
        // sets ResolvedExec. A name that no input defines stays Unknown.
        for (IrSymbol *symbol : m_irUndefined) {
            if (findIrStrong(symbol->name))
                setResolution(*symbol, ResolvedIr);
            else if (findIrWeak(symbol->name))
                setResolution(*symbol, ResolvedIr);
            else if (findExecStrong(symbol->name))
                setResolution(*symbol, ResolvedExec);
            else if (findExecWeak(symbol->name))
                setResolution(*symbol, ResolvedExec);
            else if (pullArchiveMember(symbol->name))
                changed = true;
        }
        if (!changed)
            return;
    }
}

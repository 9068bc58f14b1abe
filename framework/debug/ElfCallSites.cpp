/*
 * Builds a table of call sites from an ELF file's relocation sections and answers which functions
 * a given function calls. build() resolves the symbol of a call relocation to a function, sorts
 * the sites by address and derives the roots from them; calleesOf() relies on that order for its
 * binary search. The file is kept by pointer along with its symbols, so it must outlive the use of
 * this table, and build() has to run first or calleesOf() finds nothing.
 */
#include "debug/ElfCallSites.h"

#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t sectionRela = 4;
constexpr std::uint32_t sectionRel = 9;
constexpr std::uint32_t flagAlloc = 2;
constexpr std::uint32_t symbolEntrySize = 16;

// The RISC-V jump-and-link, call, call through the PLT and compressed jump relocations.
bool isCall(std::uint32_t type)
{
    return type == 17 || type == 18 || type == 19 || type == 45;
}

std::uint32_t wordAt(const ElfFile &file, const std::uint8_t *at)
{
    // Copied bytewise, since an entry in the section data need not be aligned for a 32-bit read.
    std::uint32_t raw = 0;
    std::memcpy(&raw, at, 4);
    return file.swap32(raw);
}

} // namespace

void ElfCallSites::build(const ElfFile &file, std::vector<ElfSymbol *> &roots)
{
    m_file = &file;
    m_callSites.clear();
    roots.clear();
    const ElfSection *symtab = file.findSection(QStringLiteral(".symtab"));
    if (!symtab || !symtab->data())
        return;
    const std::uint32_t symbols = symtab->dataSize() / symbolEntrySize;
    for (std::uint32_t i = 0; i < file.sectionCount(); ++i) {
        const ElfSection *relocations = file.section(i);
        if (!relocations || !relocations->data()
            || (relocations->type() != sectionRela && relocations->type() != sectionRel))
            continue;
        // For a relocation section, sh_info is the index of the section it applies to. Targets
        // that are not loaded into memory, such as debug information, hold no calls.
        const ElfSection *target = file.section(relocations->header().sh_info);
        if (!target || !(target->flags() & flagAlloc))
            continue;
        // Both forms start with offset and info; the longer one adds an addend, which is not used
        // here.
        const std::uint32_t entrySize = relocations->type() == sectionRela ? 12 : 8;
        const std::uint32_t count = relocations->dataSize() / entrySize;
        for (std::uint32_t r = 0; r < count; ++r) {
            const std::uint8_t *entry = relocations->data() + std::size_t(r) * entrySize;
            const std::uint32_t offset = wordAt(file, entry);
            const std::uint32_t info = wordAt(file, entry + 4);
            if (!isCall(info & 0xFF))
                continue;
            // The low 8 bits of info are the type and the rest is the symbol index: 0x512 is type
            // 18, a call, to symbol 5.
            const std::uint32_t index = info >> 8;
            if (index >= symbols)
                continue;
            // The value is the second word of a symbol entry. Bit 0 is cleared, so 0x1001 is
            // looked up as 0x1000.
            const std::uint32_t value =
                wordAt(file, symtab->data() + std::size_t(index) * symbolEntrySize + 4) & ~1u;
            if (ElfSymbol *callee = file.findFunctionSymbol(value, false, false))
                m_callSites.emplace_back(offset, callee);
        }
    }
    std::sort(m_callSites.begin(), m_callSites.end(),
              [](const CallSite &a, const CallSite &b) { return a.first < b.first; });
    for (const CallSite &site : m_callSites) {
        ElfSymbol *caller = file.findFunctionSymbol(site.first, true, false);
        if (!caller || std::find(roots.begin(), roots.end(), caller) != roots.end())
            continue;
        // A function that calls itself counts as called, so it does not become a root through its
        // own recursion.
        const bool called = std::any_of(m_callSites.begin(), m_callSites.end(),
                                        [&](const CallSite &other) { return other.second == caller; });
        if (!called)
            roots.push_back(caller);
    }
}

void ElfCallSites::calleesOf(std::uint32_t address, std::vector<CallSite> &callees) const
{
    if (!m_file)
        return;
    const ElfSymbol *function = m_file->findFunctionSymbol(address, true, false);
    if (!function)
        return;
    const std::uint64_t start = function->value();
    // Held in 64 bits, so a function that reaches the top of the address space does not wrap to a
    // low end.
    const std::uint64_t end = start + function->size();
    auto site = std::lower_bound(m_callSites.begin(), m_callSites.end(), address,
                                 [](const CallSite &s, std::uint32_t a) { return s.first < a; });
    for (; site != m_callSites.end(); ++site) {
        if (site->first < start || site->first >= end)
            break;
        // The list is not cleared on entry, so functions the caller already put there are not
        // added again.
        const bool listed = std::any_of(callees.begin(), callees.end(),
                                        [&](const CallSite &c) { return c.second == site->second; });
        if (!listed)
            callees.push_back(*site);
    }
}

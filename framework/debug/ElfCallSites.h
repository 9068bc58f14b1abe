#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class ElfFile;
class ElfSymbol;

// The static call graph of an executable, read from the call relocations the linker kept in
// it (when linked with emitted relocations): each call site with the function it calls.
class ElfCallSites
{
public:
    using CallSite = std::pair<std::uint32_t, ElfSymbol *>;

    // Rebuilds the table; roots get the functions that call but are never called, in the
    // address order of their first call.
    void build(const ElfFile &file, std::vector<ElfSymbol *> &roots);
    // The distinct functions called from the function holding address, by first call site.
    void calleesOf(std::uint32_t address, std::vector<CallSite> &callees) const;

    const std::vector<CallSite> &callSites() const { return m_callSites; }

private:
    const ElfFile *m_file = nullptr;
    std::vector<CallSite> m_callSites;
};

#pragma once

#include <vector>

class ProjectTargetInterfaceHelperFunctions;
class TargetInterface;

// One kind of target a factory can make. The texts are not owned: they are literals.
struct TargetInterfaceEntry
{
    const char *name = nullptr;
    const char *label = nullptr;
    const char *description = nullptr;
    bool flag = false;
};

// The registry through which the product window and the command-line loader get target
// interfaces by name. An architecture layer derives from it, builds its targets and answers
// create; every target it makes receives the factory's helper functions.
class TargetInterfaceFactory
{
public:
    explicit TargetInterfaceFactory(ProjectTargetInterfaceHelperFunctions *callbacks);
    TargetInterfaceFactory(const TargetInterfaceFactory &) = delete;
    TargetInterfaceFactory &operator=(const TargetInterfaceFactory &) = delete;
    virtual ~TargetInterfaceFactory();

    // Null when the factory makes no target of that name.
    virtual TargetInterface *create(const char *name) = 0;

    // Exact, case-sensitive comparisons; null when nothing matches.
    const TargetInterfaceEntry *findEntry(const char *name) const;
    const char *nameForLabel(const char *label) const;

    const std::vector<TargetInterfaceEntry> &entries() const { return m_entries; }
    ProjectTargetInterfaceHelperFunctions *callbacks() const { return m_callbacks; }

protected:
    void addEntry(const TargetInterfaceEntry &entry) { m_entries.push_back(entry); }

private:
    std::vector<TargetInterfaceEntry> m_entries;
    ProjectTargetInterfaceHelperFunctions *m_callbacks = nullptr;
};

/*
 * Looks up target entries by exact name or label, scanning them in the order they were added.
 */
#include "debug/TargetInterfaceFactory.h"

#include <cstring>

namespace {

// A null text matches nothing, not even another null.
bool sameText(const char *a, const char *b)
{
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

TargetInterfaceFactory::TargetInterfaceFactory(ProjectTargetInterfaceHelperFunctions *callbacks)
    : m_callbacks(callbacks)
{
}

TargetInterfaceFactory::~TargetInterfaceFactory() = default;

// The first of equal names wins. The result points into m_entries, so a later addEntry can
// invalidate it.
const TargetInterfaceEntry *TargetInterfaceFactory::findEntry(const char *name) const
{
    for (const TargetInterfaceEntry &entry : m_entries) {
        if (sameText(entry.name, name))
            return &entry;
    }
    return nullptr;
}

const char *TargetInterfaceFactory::nameForLabel(const char *label) const
{
    for (const TargetInterfaceEntry &entry : m_entries) {
        if (sameText(entry.label, label))
            return entry.name;
    }
    return nullptr;
}

/*
 * Keeps an object's property list and its optional name index in step. The vector holds the
 * entries in insertion order, and the index maps a name to its first entry, just as a linear
 * search would find it. Code that changes an entry's name has to go through these methods, or
 * findOwn would answer from a stale index.
 */
#include "script/ESObject.h"

#include "script/ESCode.h"

namespace {
// Below this many entries a linear search beats hashing.
constexpr size_t indexThreshold = 12;
}

ESFunctionCode::~ESFunctionCode()
{
    delete codeObject;
}

ESObject::~ESObject()
{
    // Both pointers may refer to the same record, which must be deleted once.
    if (auxCode != code)
        delete auxCode;
    delete code;
}

int ESObject::append(ESAtom *name, int attributes, const ESValue &value)
{
    if (properties.size() == properties.capacity())
        properties.reserve(properties.empty() ? 4 : properties.size() * 2);
    properties.push_back(ESProperty{name, attributes, value});
    const int position = int(properties.size()) - 1;
    if (m_index) {
        // emplace leaves an existing name alone, so the index still points to the first entry; the
        // flag tells clearEntry that a later one may have to take over.
        if (name && !m_index->emplace(name, position).second)
            m_duplicates = true;
    } else if (properties.size() > indexThreshold) {
        rebuildIndex();
    }
    return position;
}

void ESObject::clearEntry(int position)
{
    ESProperty &entry = properties[size_t(position)];
    if (m_index && entry.name) {
        const auto found = m_index->find(entry.name);
        // A cleared duplicate that isn't the indexed one leaves the index as it is.
        if (found != m_index->end() && found->second == position) {
            m_index->erase(found);
            // A later entry of the same name becomes the first match, as a search finds it.
            if (m_duplicates) {
                for (size_t i = size_t(position) + 1; i < properties.size(); ++i) {
                    if (properties[i].name == entry.name) {
                        m_index->emplace(entry.name, int(i));
                        break;
                    }
                }
            }
        }
    }
    entry.name = nullptr;
    entry.attributes = 0;
    entry.value.setUndefined();
}

void ESObject::setProperties(std::vector<ESProperty> &&entries)
{
    properties = std::move(entries);
    m_index.reset();
    if (properties.size() > indexThreshold)
        rebuildIndex();
}

void ESObject::renameEntry(int position, ESAtom *name)
{
    properties[size_t(position)].name = name;
    if (m_index)
        rebuildIndex();
}

void ESObject::rebuildIndex()
{
    m_index = std::make_unique<std::unordered_map<const ESAtom *, int>>();
    m_index->reserve(properties.size() * 2);
    m_duplicates = false;
    for (size_t i = 0; i < properties.size(); ++i)
        if (properties[i].name && !m_index->emplace(properties[i].name, int(i)).second)
            m_duplicates = true;
}

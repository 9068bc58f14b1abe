#pragma once

#include "script/ESValue.h"

#include <memory>
#include <unordered_map>
#include <vector>

class ESClass;
class ESCode;

// One property entry; a null name marks a deleted entry, which is never reused.
struct ESProperty
{
    enum Attribute { ReadOnly = 1, DontEnum = 2, DontDelete = 4, Argument = 8 };

    ESAtom *name = nullptr;
    int attributes = 0;
    ESValue value;
};

// The call record of a function object; it owns its code object.
class ESFunctionCode
{
public:
    ESFunctionCode() = default;
    ~ESFunctionCode();
    ESFunctionCode(const ESFunctionCode &) = delete;
    ESFunctionCode &operator=(const ESFunctionCode &) = delete;

    int parameterCount = 0;
    int localCount = 0;
    ESCode *codeObject = nullptr;
    ESObject *scope = nullptr;
};

// A script object record. Records belong to the context that made them and live until it
// is destroyed. Properties keep insertion order; large objects get a name index so that a
// lookup stays constant-time while every observable order is kept.
class ESObject
{
public:
    ESObject() = default;
    ~ESObject();
    ESObject(const ESObject &) = delete;
    ESObject &operator=(const ESObject &) = delete;

    // Position of the first live entry of that name, or -1.
    int findOwn(const ESAtom *name) const
    {
        if (m_index) {
            const auto found = m_index->find(name);
            return found == m_index->end() ? -1 : found->second;
        }
        const int n = int(properties.size());
        for (int i = 0; i < n; ++i)
            if (properties[size_t(i)].name == name)
                return i;
        return -1;
    }
    // Appends an entry (no check for an existing one) and answers its position.
    int append(ESAtom *name, int attributes, const ESValue &value);
    // Clears the entry in place: its slot stays and is never matched again.
    void clearEntry(int position);
    // Replaces every entry at once (activation set-up); the index is rebuilt.
    void setProperties(std::vector<ESProperty> &&entries);
    // Renames an entry in place (variable tables hide earlier declarations this way).
    void renameEntry(int position, ESAtom *name);

    ESObject *prototype = nullptr;
    ESValue value;
    ESFunctionCode *code = nullptr;
    ESFunctionCode *auxCode = nullptr;
    ESClass *esClass = nullptr;
    std::vector<ESProperty> properties;
    int methodId = -1;
    ESObject *nextFree = nullptr;
    ESObject *nextAllocated = nullptr;

private:
    void rebuildIndex();

    std::unique_ptr<std::unordered_map<const ESAtom *, int>> m_index;
    bool m_duplicates = false;
};

#pragma once

#include "debug/DwarfAttributeValue.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

class DwarfCompilationUnit;
class DwarfFile;

// One entry of a unit's tree, owned by the unit. Lookups through DW_AT_specification and
// DW_AT_abstract_origin follow chains of bounded length, so a chain that loops ends.
class DwarfDebuggingInformationEntry
{
public:
    DwarfDebuggingInformationEntry(std::uint32_t tag, std::uint32_t offset, DwarfCompilationUnit *unit, bool bigEndian);
    DwarfDebuggingInformationEntry(const DwarfDebuggingInformationEntry &) = delete;
    DwarfDebuggingInformationEntry &operator=(const DwarfDebuggingInformationEntry &) = delete;
    virtual ~DwarfDebuggingInformationEntry();

    std::uint32_t tag() const { return m_tag; }
    // From the start of the unit header.
    std::uint32_t offset() const { return m_offset; }
    DwarfCompilationUnit *unit() const { return m_unit; }
    DwarfDebuggingInformationEntry *nextSibling() const { return m_nextSibling; }
    DwarfDebuggingInformationEntry *firstChild() const { return m_firstChild; }
    DwarfDebuggingInformationEntry *parent() const { return m_parent; }
    const std::vector<DwarfAttributeValue> &attributes() const { return m_attributes; }

    void setNextSibling(DwarfDebuggingInformationEntry *entry) { m_nextSibling = entry; }
    void setFirstChild(DwarfDebuggingInformationEntry *entry) { m_firstChild = entry; }
    void setParent(DwarfDebuggingInformationEntry *entry) { m_parent = entry; }
    void addAttribute(const DwarfAttributeValue &value) { m_attributes.push_back(value); }
    void setName(const QString &name) const { m_name = name; }

    // The entry's own attribute.
    bool findAttribute(std::uint32_t attribute, DwarfAttributeValue &value) const;
    // Own attributes, then the declaration's, then the abstract origin's, then (with the
    // flag) the parents'.
    bool lookupAttribute(std::uint32_t attribute, DwarfAttributeValue &value, bool searchParents = false) const;
    bool hasAttribute(std::uint32_t attribute) const;
    DwarfDebuggingInformationEntry *getDeclaration() const;
    DwarfDebuggingInformationEntry *getAbstractOrigin() const;

    // DW_AT_name (through declaration and origin) or a name derived while the tree was read.
    const QString &name() const;
    bool hasName() const { return !name().isEmpty(); }
    // Equal, or equal but for one place where one text has '$' and the other '.'.
    bool nameMatches(const QString &text) const;

    std::uint32_t lowPC() const;
    // DW_AT_high_pc as an address: itself for address forms, else low pc + the value.
    std::uint32_t highPC() const;
    // low pc <= address < high pc.
    bool containsAddress(std::uint32_t address) const;
    // The address of a DW_AT_location that is exactly DW_OP_addr, else 0.
    std::uint32_t staticAddress() const;
    DwarfDebuggingInformationEntry *enclosingStructure() const;

    void dump(std::FILE *stream, int depth) const;

    // The first function, variable or parameter of that name among the children of scope,
    // then of its parents up to stopScope.
    static DwarfDebuggingInformationEntry *findInScope(const DwarfDebuggingInformationEntry *scope,
                                                       const DwarfDebuggingInformationEntry *stopScope,
                                                       const QString &name);
    // The function's formal parameters that are not artificial, in order.
    static void parameters(const DwarfDebuggingInformationEntry *function,
                           std::vector<DwarfDebuggingInformationEntry *> &list);

    // How long declaration and origin chains may be.
    static constexpr int maxChain = 16;

private:
    bool lookupAttribute(std::uint32_t attribute, DwarfAttributeValue &value, bool searchParents, int depth) const;
    DwarfDebuggingInformationEntry *enclosingStructure(int depth) const;

    std::uint32_t m_tag = 0;
    std::uint32_t m_offset = 0;
    DwarfDebuggingInformationEntry *m_nextSibling = nullptr;
    DwarfDebuggingInformationEntry *m_firstChild = nullptr;
    DwarfDebuggingInformationEntry *m_parent = nullptr;
    DwarfCompilationUnit *m_unit = nullptr;
    bool m_bigEndian = false;
    std::vector<DwarfAttributeValue> m_attributes;
    mutable QString m_name;
};

// The entry a reference value names: DW_FORM_ref_addr through the file, unit-relative forms
// through their unit; none for every other value.
DwarfDebuggingInformationEntry *resolveReference(const DwarfAttributeValue &value, const DwarfFile *file);

// The type with typedefs, const and volatile removed, at most three levels deep.
const DwarfDebuggingInformationEntry *stripTypeQualifiers(const DwarfFile *file,
                                                          const DwarfDebuggingInformationEntry *entry, int depth = 0);

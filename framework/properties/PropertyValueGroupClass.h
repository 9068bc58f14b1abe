#pragma once

#include "properties/PropertyClass.h"

class XMLElement;

// The class of a property group of a property-group file: an enumeration of the group's
// entries. The entries' details stay in the group element, which belongs to the file's
// document and must outlive the class.
class PropertyValueGroupClass : public PropertyClass
{
public:
    PropertyValueGroupClass(const XMLElement &groupElement, bool fromLibrary);
    ~PropertyValueGroupClass() override;

    const XMLElement *groupElement() const { return m_groupElement; }
    // The first groupEntry whose name is exactly the text; null when none.
    const XMLElement *findGroupEntry(const QString &name) const;
    // The exact entry, else the first entry whose name, or any element whose aka, starts the
    // text (ignoring case); null when none.
    const XMLElement *findGroupEntryByPrefix(const QString &text) const;
    // True for groups read from a package's library folder.
    bool isFromLibrary() const { return m_fromLibrary; }

private:
    const XMLElement *m_groupElement = nullptr;
    bool m_fromLibrary = false;
};

#pragma once

#include "base/XMLNode.h"

#include <QString>

#include <vector>

// One attribute of an element; both strings are owned by the element. The value may be absent.
struct XMLAttribute
{
    char *name = nullptr;
    char *value = nullptr;
};

using XMLAttributeList = std::vector<XMLAttribute>;

// An element of the own XML tree: a tag name, attributes in the order in which each name was
// first set, and children. Every string passed in is owned by the element from then on.
class XMLElement : public XMLNode
{
public:
    explicit XMLElement(char *tagName);
    ~XMLElement() override;

    virtual void setTagName(char *name);
    virtual const char *tagName() const;
    virtual void setAttribute(char *name, char *value);
    virtual void removeAttribute(const char *name);
    virtual bool hasAttribute(const char *name) const;
    virtual const char *attribute(const char *name) const;
    virtual const XMLAttributeList &attributes() const;

    // The attribute's value as text (the tree keeps UTF-8); null when the attribute is absent.
    QString attributeText(const char *name) const;

private:
    XMLAttribute *find(const char *name);
    const XMLAttribute *find(const char *name) const;

    char *m_tagName = nullptr;
    XMLAttributeList m_attributes;
};

#pragma once

#include "base/XMLNode.h"

#include <QString>
#include <QVarLengthArray>

#include <cstring>

// One attribute of an element; both strings are owned by the element. The value may be absent.
struct XMLAttribute
{
    char *name = nullptr;
    char *value = nullptr;
};

// Two attributes are held in the element itself: most elements have no more, and a file of many
// elements is read with an allocation fewer for each.
using XMLAttributeList = QVarLengthArray<XMLAttribute, 2>;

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

// Whether the element's tag name is exactly the given one.
inline bool hasTag(const XMLElement &element, const char *tag)
{
    return std::strcmp(element.tagName(), tag) == 0;
}

// Calls action for each element child of a node in order, skipping other kinds of node.
template<typename Action>
void forEachChildElement(const XMLNode &node, Action action)
{
    for (const XMLNode *child = node.firstChild; child; child = child->nextSibling) {
        if (const auto *element = dynamic_cast<const XMLElement *>(child))
            action(*element);
    }
}

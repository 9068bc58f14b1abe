#pragma once

// A node of the framework's own byte-oriented XML tree. Children form a singly linked list
// through nextSibling; a node owns its children and deletes them with itself.
class XMLNode
{
public:
    XMLNode() = default;
    XMLNode(const XMLNode &) = delete;
    XMLNode &operator=(const XMLNode &) = delete;
    virtual ~XMLNode();

    virtual void appendChild(XMLNode *node);
    virtual void prependChild(XMLNode *node);
    virtual void removeChild(XMLNode *node);
    virtual void replaceChild(XMLNode *oldChild, XMLNode *newNode);
    virtual void insertChildren(XMLNode *reference, XMLNode *chain);

    XMLNode *parent = nullptr;
    XMLNode *nextSibling = nullptr;
    XMLNode *firstChild = nullptr;
    // Line of the node's opening '<' in the text it was read from, counted from 0.
    int line = 0;
};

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

    // Constant time: the node goes after lastChild.
    virtual void appendChild(XMLNode *node);
    virtual void prependChild(XMLNode *node);
    virtual void removeChild(XMLNode *node);
    virtual void replaceChild(XMLNode *oldChild, XMLNode *newNode);
    virtual void insertChildren(XMLNode *reference, XMLNode *chain);

    // Takes every child out as one chain (their parent links are left as they are).
    XMLNode *takeChildren();

    XMLNode *parent = nullptr;
    XMLNode *nextSibling = nullptr;
    XMLNode *firstChild = nullptr;
    // The last child, so that appending never walks the list; null when there are no children.
    // The operations above keep it; code that relinks children by hand must keep it too.
    XMLNode *lastChild = nullptr;
    // Line of the node's opening '<' in the text it was read from, counted from 0.
    int line = 0;
};

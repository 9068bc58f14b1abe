/*
 * Links, relinks and frees the children of a node. The editing methods keep firstChild,
 * nextSibling and lastChild consistent and set the parent of nodes they add. lastChild may be null
 * while children exist, meaning that the end is unknown, and the methods that add at the end then
 * walk the list to find it. Nodes taken out are not deleted but left to the caller.
 */
#include "base/XMLNode.h"

XMLNode::~XMLNode()
{
    // Grandchildren are moved into this loop before their parent goes, so deleting a deeply
    // nested tree never recurses. Each list is walked once, so the whole is linear.
    XMLNode *child = firstChild;
    firstChild = nullptr;
    lastChild = nullptr;
    while (child) {
        XMLNode *next = child->nextSibling;
        if (child->firstChild) {
            XMLNode *last = child->firstChild;
            while (last->nextSibling)
                last = last->nextSibling;
            // Puts the grandchildren before the remaining siblings: if A holds a1 and a2 and B
            // follows A, the list still to delete becomes a1, a2, B. A is emptied below, so its
            // own destructor finds nothing to do.
            last->nextSibling = next;
            next = child->firstChild;
            child->firstChild = nullptr;
            child->lastChild = nullptr;
        }
        delete child;
        child = next;
    }
}

void XMLNode::appendChild(XMLNode *node)
{
    if (!firstChild) {
        firstChild = node;
    } else {
        // A list relinked by hand without its last-child link is walked once.
        XMLNode *last = lastChild ? lastChild : firstChild;
        while (last->nextSibling)
            last = last->nextSibling;
        last->nextSibling = node;
    }
    // A node that still has a follower (it is not cleared) leaves the end unknown until the
    // next append finds it.
    lastChild = node->nextSibling ? nullptr : node;
    node->parent = this;
}

void XMLNode::prependChild(XMLNode *node)
{
    if (!firstChild)
        lastChild = node;
    node->nextSibling = firstChild;
    firstChild = node;
    node->parent = this;
}

// The removed node keeps its parent and nextSibling. Clear nextSibling before appending it
// elsewhere, or its old followers come along. A node that is not a child changes nothing.
void XMLNode::removeChild(XMLNode *node)
{
    if (!node || !firstChild)
        return;
    if (firstChild == node) {
        firstChild = node->nextSibling;
        if (lastChild == node)
            lastChild = nullptr;
        return;
    }
    for (XMLNode *previous = firstChild; previous->nextSibling; previous = previous->nextSibling) {
        if (previous->nextSibling == node) {
            previous->nextSibling = node->nextSibling;
            if (lastChild == node || !previous->nextSibling)
                lastChild = previous;
            return;
        }
    }
}

void XMLNode::replaceChild(XMLNode *oldChild, XMLNode *newNode)
{
    if (!oldChild || !newNode)
        return;
    // link addresses the pointer that leads to the current node, so the first child needs no case
    // of its own.
    XMLNode **link = &firstChild;
    while (*link && *link != oldChild)
        link = &(*link)->nextSibling;
    if (!*link)
        return;
    *link = newNode;
    newNode->nextSibling = oldChild->nextSibling;
    newNode->parent = oldChild->parent;
    if (lastChild == oldChild || !newNode->nextSibling)
        lastChild = newNode;
}

// Inserts a whole chain after reference, or at the end when reference is null or not a child of
// this node.
void XMLNode::insertChildren(XMLNode *reference, XMLNode *chain)
{
    if (!chain)
        return;
    XMLNode *last = chain;
    for (XMLNode *node = chain; node; node = node->nextSibling) {
        node->parent = this;
        last = node;
    }
    XMLNode *found = firstChild;
    while (found && found != reference)
        found = found->nextSibling;
    if (reference && found) {
        last->nextSibling = reference->nextSibling;
        reference->nextSibling = chain;
        if (!last->nextSibling)
            lastChild = last;
        return;
    }
    if (!firstChild) {
        firstChild = chain;
        lastChild = last;
        return;
    }
    XMLNode *tail = lastChild ? lastChild : firstChild;
    while (tail->nextSibling)
        tail = tail->nextSibling;
    tail->nextSibling = chain;
    lastChild = last;
}

// The caller owns the chain, still linked through nextSibling.
XMLNode *XMLNode::takeChildren()
{
    XMLNode *chain = firstChild;
    firstChild = nullptr;
    lastChild = nullptr;
    return chain;
}

#include "base/XMLNode.h"

XMLNode::~XMLNode()
{
    // Grandchildren are moved into this loop before their parent goes, so deleting a deeply
    // nested tree never recurses.
    XMLNode *child = firstChild;
    firstChild = nullptr;
    while (child) {
        XMLNode *next = child->nextSibling;
        if (child->firstChild) {
            XMLNode *last = child->firstChild;
            while (last->nextSibling)
                last = last->nextSibling;
            last->nextSibling = next;
            next = child->firstChild;
            child->firstChild = nullptr;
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
        XMLNode *last = firstChild;
        while (last->nextSibling)
            last = last->nextSibling;
        last->nextSibling = node;
    }
    node->parent = this;
}

void XMLNode::prependChild(XMLNode *node)
{
    node->nextSibling = firstChild;
    firstChild = node;
    node->parent = this;
}

void XMLNode::removeChild(XMLNode *node)
{
    if (!node || !firstChild)
        return;
    if (firstChild == node) {
        firstChild = node->nextSibling;
        return;
    }
    for (XMLNode *previous = firstChild; previous->nextSibling; previous = previous->nextSibling) {
        if (previous->nextSibling == node) {
            previous->nextSibling = node->nextSibling;
            return;
        }
    }
}

void XMLNode::replaceChild(XMLNode *oldChild, XMLNode *newNode)
{
    if (!oldChild || !newNode)
        return;
    XMLNode **link = &firstChild;
    while (*link && *link != oldChild)
        link = &(*link)->nextSibling;
    if (!*link)
        return;
    *link = newNode;
    newNode->nextSibling = oldChild->nextSibling;
    newNode->parent = oldChild->parent;
}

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
        return;
    }
    if (!firstChild) {
        firstChild = chain;
        return;
    }
    XMLNode *tail = firstChild;
    while (tail->nextSibling)
        tail = tail->nextSibling;
    tail->nextSibling = chain;
}

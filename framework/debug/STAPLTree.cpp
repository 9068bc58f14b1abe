/*
 * Builds tree nodes with their depth taken from the children given, a null child counting as 0;
 * children attached later must update the depth separately.
 */
#include "debug/STAPLTree.h"

#include <algorithm>

STAPLTree::STAPLTree(int tag, const QString &name)
    : tag(tag)
    , name(name)
{
}

STAPLTree::STAPLTree(int tag, STAPLTree *child)
    : tag(tag)
    , children{child}
    , depth(child ? child->depth + 1 : 1)
{
}

STAPLTree::STAPLTree(int tag, STAPLTree *first, STAPLTree *second)
    : tag(tag)
    , children{first, second}
    , depth(std::max(first ? first->depth : 0, second ? second->depth : 0) + 1)
{
}

STAPLTree::~STAPLTree() = default;

#pragma once

#include "debug/STAPLValue.h"

#include <QString>

#include <vector>

// One node of a STAPL program tree. A declaration node's value is the variable's storage while
// the script runs, and its number the array dimension. Nodes are made and owned by the player.
class STAPLTree
{
public:
    STAPLTree(int tag, const QString &name);
    STAPLTree(int tag, STAPLTree *child);
    STAPLTree(int tag, STAPLTree *first, STAPLTree *second);
    STAPLTree(const STAPLTree &) = delete;
    STAPLTree &operator=(const STAPLTree &) = delete;
    virtual ~STAPLTree();

    STAPLTree *child(std::size_t index) const { return index < children.size() ? children[index] : nullptr; }

    int tag = 0;
    int number = 0;
    QString name;
    std::vector<STAPLTree *> children;
    STAPLValue value;
    // The script line the node was read at, for run-time errors.
    int line = 0;
    // The longest path to a leaf, which bounds the recursion of every stage.
    int depth = 1;
};

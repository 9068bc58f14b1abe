#pragma once

#include "debug/STAPLScope.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"

// A DATA node with its variables. Children: each declaration followed by its initial
// assignment.
class STAPLDataBlock : public STAPLTree
{
public:
    explicit STAPLDataBlock(const QString &name)
        : STAPLTree(STAPLToken::Data, name)
    {
    }

    STAPLScope scope;
};

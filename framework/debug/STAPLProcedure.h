#pragma once

#include "debug/STAPLScope.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"

// A PROCEDURE node with the names its body sees. Children: the last USES node (or null) and
// the body block (or null).
class STAPLProcedure : public STAPLTree
{
public:
    explicit STAPLProcedure(const QString &name)
        : STAPLTree(STAPLToken::Procedure, name)
    {
    }

    STAPLScope scope;
};

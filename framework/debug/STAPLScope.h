#pragma once

#include <QMap>
#include <QString>

class STAPLTree;

// The names visible inside one procedure or data block, each by its upper-case name. The
// nodes belong to the player's node pool.
struct STAPLScope
{
    QMap<QString, STAPLTree *> variables;
    QMap<QString, STAPLTree *> procedures;
    QMap<QString, STAPLTree *> labels;
    QMap<QString, STAPLTree *> dataBlocks;
};

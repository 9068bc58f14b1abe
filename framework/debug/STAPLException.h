#pragma once

#include <QString>

class STAPLTree;

// The error that ends a STAPL run: the node at fault (may be null) and the message.
class STAPLException
{
public:
    STAPLException(const STAPLTree *node, const QString &message)
        : node(node)
        , message(message)
    {
    }

    const STAPLTree *node = nullptr;
    QString message;
};

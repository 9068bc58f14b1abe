#pragma once

#include <QStringList>

// The completion source of a console: the candidate words for the text typed so far.
class AutocompleteInterface
{
public:
    virtual ~AutocompleteInterface() = default;

    virtual QStringList complete(const QString &prefix) = 0;
};

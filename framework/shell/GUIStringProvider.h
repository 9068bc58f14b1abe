#pragma once

#include "shell/StringProvider.h"

// The IDE's string provider: the texts of the published user-interface builder, or null texts
// while there is none.
class GUIStringProvider : public StringProvider
{
public:
    QString message(const QString &key) const override;
};

#pragma once

#include <QStringList>

// The names of the editor colour schemes that can be chosen.
QStringList availableColorSchemes();
void setAvailableColorSchemes(const QStringList &names);

/*
 * Holds the scheme list in one function-local static that starts with "Default" and is replaced as
 * a whole.
 */
#include "editor/ColorSchemeNames.h"

namespace {

QStringList &schemeNames()
{
    static QStringList names{QStringLiteral("Default")};
    return names;
}

} // namespace

QStringList availableColorSchemes()
{
    return schemeNames();
}

void setAvailableColorSchemes(const QStringList &names)
{
    schemeNames() = names;
}

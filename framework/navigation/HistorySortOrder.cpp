#include "navigation/HistorySortOrder.h"

#include <array>

bool isDescendingField(int fieldId)
{
    // Titles, files, categories, sites, lines, file types and their kin read best smallest first.
    static constexpr std::array<unsigned, 13> ascending{1, 4, 5, 9, 11, 15, 16, 17, 20, 21, 22, 24, 25};
    const auto id = unsigned(fieldId);
    for (unsigned each : ascending)
        if (each == id)
            return false;
    return true;
}

bool applySortDirection(int fieldId, bool firstValueGreater)
{
    return isDescendingField(fieldId) ? firstValueGreater : !firstValueGreater;
}

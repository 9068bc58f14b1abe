/*
 * Looks the unit up afresh on each call, so a changed setting takes effect at the next call; 0 is
 * the fallback.
 */
#include "properties/SizeDisplayUnit.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"

int sizeDisplayUnit()
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (const PropertyValue *unit = settings->findSetting(QStringLiteral("Environment/Size Display Unit")))
            return unit->intValue();
    return 0;
}

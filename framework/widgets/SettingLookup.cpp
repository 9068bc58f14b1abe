/*
 * Keeps the null check on the registry instance in one place for all callers.
 */
#include "widgets/SettingLookup.h"

#include "properties/EnvironmentSettings.h"

PropertyValue *environmentSetting(const QString &name)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    return settings ? settings->findSetting(name) : nullptr;
}

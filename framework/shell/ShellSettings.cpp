/*
 * Finds settings in the program-wide registry and creates those that are not defined yet. The two
 * internal makers build a property class and pass it to shellSetting, which does the lookup and
 * the creation; the other two functions look up by name first. Each function returns null when
 * there is no registry.
 */
#include "shell/ShellSettings.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"

namespace {
const QString internalText = QStringLiteral("(Internal)");
}

// The first definition of a name wins: a later request with another type or default gets the
// existing setting, and its own property class is destroyed on return. Otherwise the registry
// takes over the class.
EnvironmentPropertyValue *shellSetting(std::unique_ptr<PropertyClass> propertyClass)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings || !propertyClass)
        return nullptr;
    if (EnvironmentPropertyValue *existing = settings->definedSetting(propertyClass->name()))
        return existing;
    return settings->createSetting(std::move(propertyClass));
}

EnvironmentPropertyValue *internalSetting(const QString &name, int type, const QString &defaultValue)
{
    return shellSetting(std::make_unique<PropertyClass>(name, type, internalText, internalText, internalText,
                                                        internalText, defaultValue, 0));
}

EnvironmentPropertyValue *internalEnumeration(const QString &name, const QStringList &choices,
                                              const QString &defaultValue)
{
    return shellSetting(std::make_unique<PropertyClass>(name, PropertyClass::Enumeration, choices, internalText,
                                                        internalText, internalText, internalText, defaultValue, 0));
}

PropertyValue *consoleHistorySetting(const QString &name)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    if (PropertyValue *defined = settings->definedSetting(name))
        return defined;
    return internalSetting(name, PropertyClass::StringList, QString());
}

// The lookup that findSetting offers goes first; definedSetting is only the fallback. Nothing is
// created here, so an unknown key gives null.
PropertyValue *environmentSetting(const char *key)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    const QString name = QString::fromLatin1(key);
    if (PropertyValue *value = settings->findSetting(name))
        return value;
    return settings->definedSetting(name);
}

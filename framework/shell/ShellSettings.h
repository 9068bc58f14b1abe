#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class EnvironmentPropertyValue;
class PropertyClass;
class PropertyValue;

// The settings that the docking shell makes as it goes (splitter sizes, perspectives, HUD
// geometry): the program-wide registry's setting of the class's name, made on first request.
// Null while no registry exists.
EnvironmentPropertyValue *shellSetting(std::unique_ptr<PropertyClass> propertyClass);
// A setting whose page, group, title and description are "(Internal)".
EnvironmentPropertyValue *internalSetting(const QString &name, int type, const QString &defaultValue);
// The registry's setting of that name, internal ones (defined but on no page) too; null without
// a registry or such a setting.
PropertyValue *environmentSetting(const char *key);
// A console's command history: the installed setting of that name, else an internal string list.
PropertyValue *consoleHistorySetting(const QString &name);
EnvironmentPropertyValue *internalEnumeration(const QString &name, const QStringList &choices,
                                              const QString &defaultValue);

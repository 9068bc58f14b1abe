/*
 * Passes the page's setting calls on to the EnvironmentSettings instance, which is fetched anew on
 * each call, and lists folders straight from disk with QDir.
 */
#include "script/JavaScriptAtriumObject.h"

#include "properties/EnvironmentSettings.h"

#include <QDir>

QString JavaScriptAtriumObject::getUserSetting(const QString &name) const
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    // Without a settings instance a read gives a null string, and the two writers below do
    // nothing.
    return settings ? settings->getUserSetting(name) : QString();
}

void JavaScriptAtriumObject::setUserSetting(const QString &name, const QString &value)
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        settings->setUserSettingEntry(name, value);
}

void JavaScriptAtriumObject::removeUserSetting(const QString &name)
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        settings->removeUserSetting(name);
}

QStringList JavaScriptAtriumObject::getDirectoryList(const QString &path, const QString &nameFilter) const
{
    // The filter may hold several wildcards separated by semicolons or spaces; the entries come
    // back as bare names without the folder's path.
    QDir folder(path, nameFilter);
    return folder.entryList();
}

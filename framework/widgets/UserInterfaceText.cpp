/*
 * Finds texts by key through the current string provider, and builds the keys from object names.
 */
#include "widgets/UserInterfaceText.h"

#include "shell/StringProvider.h"

QString userInterfaceText(const QString &key)
{
    const StringProvider *provider = StringProvider::current();
    return provider ? provider->message(key) : QString();
}

QString objectTextKey(const QString &objectName, const QString &suffix)
{
    // "codec:flat" with ".description" gives "codec.description".
    return objectName.section(u':', 0, 0) + suffix;
}

QString lookupDescription(const QString &objectName)
{
    if (objectName.isEmpty())
        return QString();
    return userInterfaceText(objectTextKey(objectName, QStringLiteral(".description")));
}

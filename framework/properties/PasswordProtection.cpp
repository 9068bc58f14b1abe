/*
 * Enciphers and deciphers a password under the user's key, which is fetched from the settings
 * store on each call and not kept here.
 */
#include "properties/PasswordProtection.h"

#include "base/HException.h"
#include "base/PasswordCipher.h"
#include "base/Settings.h"
#include "properties/EnvironmentSettings.h"

#include <QString>

namespace {

QString userKey()
{
    EnvironmentSettings *registry = EnvironmentSettings::instance();
    // A missing registry and a missing store end alike, in the exception below.
    Settings *store = registry ? registry->settingsStore(EnvironmentSettings::ProductStore) : nullptr;
    if (!store)
        throw HException("invalid password key");
    return passwordKey(*store);
}

} // namespace

QString encipherText(const QString &text)
{
    return encipherText(text, userKey());
}

QString decipherText(const QString &enciphered)
{
    return decipherText(enciphered, userKey());
}

/*
 * Checks that encipherText and decipherText, when given no key, use the one in the product
 * settings store of the current EnvironmentSettings object, and throw HException when there is no
 * such object. After the first use the store holds a key of 16 characters, and a later object over
 * the same user folder finds it again.
 */
#include "properties/PasswordProtection.h"

#include "EnvironmentTestSupport.h"
#include "base/HException.h"
#include "base/PasswordCipher.h"
#include "base/Settings.h"
#include "properties/EnvironmentSettings.h"

#include <gtest/gtest.h>

TEST(PasswordProtectionTest, KeyComesFromTheUsersSettingsAndStaysThere)
{
    UserFolderScope user;
    ASSERT_TRUE(user.folder.isValid());
    QString enciphered;
    QString key;
    {
        // The inner block ends the life of this object, so the second one has to get the key from
        // what was kept in the user folder.
        EnvironmentSettings settings(false);
        Settings *store = settings.settingsStore(EnvironmentSettings::ProductStore);
        enciphered = encipherText(QStringLiteral("secret"));
        key = store->value(QString::fromLatin1(passwordKeySetting));
        EXPECT_EQ(key.size(), 16);
        EXPECT_EQ(encipherText(QStringLiteral("secret"), key), enciphered);
        EXPECT_EQ(decipherText(enciphered), QStringLiteral("secret"));

        // A key the user sets is the one used.
        store->setValue(QString::fromLatin1(passwordKeySetting), QStringLiteral("0123456789ABCDEF"));
        EXPECT_EQ(encipherText(QStringLiteral("secret")),
                  encipherText(QStringLiteral("secret"), QStringLiteral("0123456789ABCDEF")));
        // The first key goes back into the store, because enciphered was made with it and is
        // deciphered again after the block.
        store->setValue(QString::fromLatin1(passwordKeySetting), key);
    }
    // The next run reads the password back under the same key.
    EnvironmentSettings settings(false);
    EXPECT_EQ(decipherText(enciphered), QStringLiteral("secret"));
    settings.settingsStore(EnvironmentSettings::ProductStore)
        ->setValue(QString::fromLatin1(passwordKeySetting), QStringLiteral("not hex"));
    // A stored key that is not hex raises an exception instead of being replaced by a new one.
    EXPECT_THROW(encipherText(QStringLiteral("x")), HException);
}

TEST(PasswordProtectionTest, WithoutSettingsThereIsNoKey)
{
    // An object left over from another test could supply a key, so its absence is asserted first.
    ASSERT_EQ(EnvironmentSettings::instance(), nullptr);
    EXPECT_THROW(encipherText(QStringLiteral("x")), HException);
    EXPECT_THROW(decipherText(QStringLiteral("00")), HException);
}

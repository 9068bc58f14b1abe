/*
 * Tests DES on single blocks and, on top of it, the functions that turn a password into hex digits
 * and back. Single blocks are checked against fixed answers and against the openssl program; the
 * text functions are checked for length, round trip, refused keys and damaged input. The last test
 * covers where the key comes from: it is read from the settings, or made and stored there on first
 * use.
 */
#include "base/PasswordCipher.h"

#include "base/HException.h"
#include "base/Settings.h"

#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("0123456789ABCDEF");

// The block function gets bare pointers without lengths, so the key and the block must each hold 8
// bytes.
QByteArray cipher(DesDirection direction, const QByteArray &keyBytes, const QByteArray &block)
{
    QByteArray output(8, '\0');
    desBlock(direction, reinterpret_cast<const unsigned char *>(keyBytes.constData()),
             reinterpret_cast<const unsigned char *>(block.constData()),
             reinterpret_cast<unsigned char *>(output.data()));
    return output;
}

} // namespace

TEST(PasswordCipherTest, DesBlockKnownAnswers)
{
    struct Case
    {
        const char *key;
        const char *plain;
        const char *enciphered;
    };
    const Case cases[] = {
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
        {"3000000000000000", "1000000000000001", "958E6E627A05557B"},
        {"1111111111111111", "1111111111111111", "F40379AB9E0EC533"},
        // Parity bits play no part: these keys differ only in the lowest bit of each byte.
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"0022446688AACCEE", "4E6F772069732074", "3FA40E8A984D4815"},
    };
    // Each row is run in both directions, so deciphering is held to the same fixed answers and not
    // just to undoing the enciphering.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.plain);
        const QByteArray keyBytes = QByteArray::fromHex(c.key);
        const QByteArray plain = QByteArray::fromHex(c.plain);
        const QByteArray expected = QByteArray::fromHex(c.enciphered);
        EXPECT_EQ(cipher(DesDirection::Encipher, keyBytes, plain).toHex().toUpper(),
                  expected.toHex().toUpper());
        EXPECT_EQ(cipher(DesDirection::Decipher, keyBytes, expected), plain);
    }
}

TEST(PasswordCipherTest, DesBlockMatchesOpenssl)
{
    QByteArray keyBytes(8, '\0');
    QByteArray data(64, '\0');
    // A fixed seed gives the same key and data on each run, so a failure can be repeated.
    QRandomGenerator random(12345);
    for (char &c : keyBytes)
        c = char(random.bounded(256));
    for (char &c : data)
        c = char(random.bounded(256));

    QProcess openssl;
    // Without padding, 64 bytes in give 64 bytes out, and ECB handles each 8-byte block alone, so
    // the output can be compared block by block. OpenSSL 3 keeps DES in its legacy provider;
    // naming that one stops the default provider from loading by itself, so both are named.
    openssl.start("openssl", {"enc", "-des-ecb", "-nopad", "-provider", "legacy", "-provider",
                              "default", "-K", QString::fromLatin1(keyBytes.toHex())});
    if (!openssl.waitForStarted(10000))
        GTEST_SKIP() << "openssl unavailable";
    openssl.write(data);
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished(10000));
    if (openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl without DES";
    const QByteArray expected = openssl.readAllStandardOutput();
    ASSERT_EQ(expected.size(), data.size());
    for (int at = 0; at < data.size(); at += 8) {
        SCOPED_TRACE(at);
        EXPECT_EQ(cipher(DesDirection::Encipher, keyBytes, data.mid(at, 8)).toHex(),
                  expected.mid(at, 8).toHex());
    }
}

TEST(PasswordCipherTest, EncipheredLengthAndRoundTrip)
{
    struct Case
    {
        QString text;
        int digits;
    };
    // The text gets a closing zero byte and is filled up to a multiple of 8 bytes, each byte
    // giving two digits. "secret7" takes 7 + 1 = 8 bytes, so 16 digits; "secret78" takes 9,
    // rounded up to 16, so 32 digits; 40 characters take 41, rounded up to 48, so 96 digits.
    const Case cases[] = {
        {"", 16},
        {"secret7", 16},
        {"secret78", 32},
        {"a rather longer password of 40 chars ...", 96},
        {QString(QChar(0xE9)) + "t\u00E9", 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString enciphered = encipherText(c.text, key);
        EXPECT_EQ(enciphered.size(), c.digits);
        EXPECT_EQ(enciphered, enciphered.toUpper());
        EXPECT_EQ(decipherText(enciphered, key), c.text);
        // A well-formed but wrong key yields other text; it does not throw.
        EXPECT_NE(decipherText(enciphered, "FEDCBA9876543210"), c.text);
    }
}

TEST(PasswordCipherTest, EachBlockIsEncipheredOnItsOwn)
{
    const QString enciphered = encipherText("samesamesamesame", key);
    // 16 characters and the zero byte need three blocks. The first two both hold "samesame" and
    // come out alike; the third holds the end of the text and differs.
    ASSERT_EQ(enciphered.size(), 48);
    EXPECT_EQ(enciphered.mid(0, 16), enciphered.mid(16, 16));
    EXPECT_NE(enciphered.mid(0, 16), enciphered.mid(32, 16));
}

TEST(PasswordCipherTest, KeyMustBeSixteenHexDigits)
{
    // The cases are empty, too short, too long, and of the right length but with the letter G,
    // which is no hex digit.
    for (const QString &bad : {QString(), QString("0123"), QString("0123456789ABCDEFAA"),
                               QString("0123456789ABCDEG")}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            encipherText("x", bad);
            ADD_FAILURE() << "no exception";
        } catch (const HException &error) {
            EXPECT_EQ(error.message, "invalid password key");
        }
        // "00" is less than one block, so this shows that the key is checked even when there is
        // nothing to decipher.
        EXPECT_THROW(decipherText("00", bad), HException);
    }
    // Letter case in the key makes no difference.
    EXPECT_EQ(decipherText(encipherText("x", key.toLower()), key), "x");
}

TEST(PasswordCipherTest, DecipherToleratesDamagedText)
{
    const QString enciphered = encipherText("password", key);
    // A trailing partial block is ignored; a text without a zero byte comes back whole.
    EXPECT_EQ(decipherText(enciphered + "ABCD", key), "password");
    // "password" fills the first block completely, so these 16 digits hold no zero byte and the
    // text ends with the data.
    EXPECT_EQ(decipherText(enciphered.left(16), key), "password");
    EXPECT_EQ(decipherText("", key), "");
    EXPECT_EQ(decipherText("12", key), "");
}

TEST(PasswordCipherTest, KeyIsTakenFromTheSettingsOrMadeThereOnce)
{
    Settings settings;
    const QString made = passwordKey(settings);
    EXPECT_EQ(made.size(), 16);
    EXPECT_EQ(decipherText(encipherText("x", made), made), "x") << "a usable key";
    EXPECT_EQ(settings.value(QString::fromLatin1(passwordKeySetting)), made);
    EXPECT_EQ(passwordKey(settings), made);
    // The new key must mark the settings as changed; text enciphered with a key that was never
    // saved could not be read later.
    EXPECT_TRUE(settings.isDirty());

    Settings other;
    EXPECT_NE(passwordKey(other), made) << "each user's own key";
    // A stored key takes the place of the one made a line earlier.
    other.setValue(QString::fromLatin1(passwordKeySetting), key);
    EXPECT_EQ(passwordKey(other), key);
}

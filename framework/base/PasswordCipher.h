#pragma once

#include <QString>

class Settings;

// Protection of a stored password: DES in electronic-codebook use, written as hexadecimal.
// The key is configuration (16 hexadecimal digits, eight bytes, parity bits ignored); it is
// never built into the program nor stored beside what it protects.

enum class DesDirection { Encipher = 1, Decipher = 2 };

// One DES block with the standard key schedule. Reentrant.
void desBlock(DesDirection direction, const unsigned char key[8], const unsigned char input[8],
              unsigned char output[8]);

// Both throw HException "invalid password key" unless the key is exactly 16 hex digits.
QString encipherText(const QString &text, const QString &keyText);
// Whole 8-byte blocks only; a trailing partial block is ignored. A deciphered run without
// a zero byte is answered whole.
QString decipherText(const QString &enciphered, const QString &keyText);

// The user's key, kept in the settings store under passwordKeySetting. A store without one gets a
// fresh random key, so that passwords can be kept from the first run on; change the setting to
// use another key (passwords stored under the old one then no longer read back).
extern const char passwordKeySetting[];
QString passwordKey(Settings &settings);

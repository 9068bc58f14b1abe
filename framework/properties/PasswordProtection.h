#pragma once

class QString;

// The protection of a password kept in a session file, under the user's key from the product
// settings store of the program-wide registry (made there on first use). Both throw HException
// "invalid password key" when there is no registry or the stored key is not 16 hex digits.
QString encipherText(const QString &text);
QString decipherText(const QString &enciphered);

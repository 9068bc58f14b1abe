#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>

class Path;

// One MD5 computation (RFC 1321). The digest text is made once, by the first call of
// hexDigest; later calls answer the same text whatever was fed in between.
class MD5Sum
{
public:
    MD5Sum();
    MD5Sum(const void *data, size_t count);
    virtual ~MD5Sum();

    void update(const void *data, size_t count);
    // 32 lower-case hexadecimal digits.
    const char *hexDigest();

private:
    void transform(const unsigned char *block);
    void finish();

    quint64 byteCount = 0;
    quint32 state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    unsigned char block[64] = {};
    char digest[33] = {};
    bool finished = false;
};

// An empty text when the file cannot be opened or read.
QString md5HexOfFile(const Path &file);
// The digest of the text's Latin-1 bytes.
QString md5HexOfText(const QString &text);

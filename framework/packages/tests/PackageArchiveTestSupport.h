/*
 * Gives the archive tests whole-file access through Qt and a second way to handle compressed data.
 * The codec helpers call zlib and bzip2 directly, so archive bytes can be made and checked without
 * the archive classes.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <bzlib.h>
#include <zlib.h>

#include <gtest/gtest.h>

inline QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, just as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion is recorded but leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The whole of a zlib or bzip2 stream, decoded by the libraries directly.
inline QByteArray inflateAll(const QByteArray &compressed)
{
    // Output is limited to 1048576 bytes; longer or damaged data gives an empty array.
    QByteArray out(1 << 20, '\0');
    uLongf length = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(compressed.constData()),
                   uLong(compressed.size())) != Z_OK)
        return QByteArray();
    out.resize(qsizetype(length));
    return out;
}

inline QByteArray bunzipAll(const QByteArray &compressed)
{
    QByteArray out(1 << 20, '\0');
    unsigned int length = unsigned(out.size());
    if (BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char *>(compressed.constData()), unsigned(compressed.size()), 0, 0) != BZ_OK)
        return QByteArray();
    out.resize(qsizetype(length));
    return out;
}

inline QByteArray deflateAll(const QByteArray &plain)
{
    // compressBound gives the worst-case size, so the result fits before it is cut to its real
    // length.
    QByteArray out(int(compressBound(uLong(plain.size()))), '\0');
    uLongf length = uLongf(out.size());
    compress2(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), 6);
    out.resize(qsizetype(length));
    return out;
}

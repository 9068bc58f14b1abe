#pragma once

#include <QtGlobal>

// A byte stream over an archive file: the archive body, compressed or not, seen as a sequence
// of bytes with positions from 0.
class PackageArchiveIOFileInterface
{
public:
    PackageArchiveIOFileInterface() = default;
    PackageArchiveIOFileInterface(const PackageArchiveIOFileInterface &) = delete;
    PackageArchiveIOFileInterface &operator=(const PackageArchiveIOFileInterface &) = delete;
    virtual ~PackageArchiveIOFileInterface();

    // The number of bytes read; compressed streams throw instead of reading short.
    virtual qint64 read(void *buffer, qint64 length) = 0;
    // The number of bytes written; compressed streams throw instead of writing short.
    virtual qint64 write(const void *buffer, qint64 length) = 0;
    virtual void seek(qint64 position) = 0;
    // Finishes what the stream still holds and closes its file; throws HException when that
    // fails. A stream destroyed without it releases its file without finishing.
    virtual void close() = 0;
};

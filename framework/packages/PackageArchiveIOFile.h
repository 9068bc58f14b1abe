#pragma once

#include "packages/PackageArchiveIOFileInterface.h"

#include <cstdio>

// The stream directly on the file: an uncompressed body, and the raw file beneath the
// compressed streams. Owns the file.
class PackageArchiveIOFile : public PackageArchiveIOFileInterface
{
public:
    // bodyStart: the file position of the body's first byte.
    PackageArchiveIOFile(FILE *file, long bodyStart);
    ~PackageArchiveIOFile() override;

    qint64 read(void *buffer, qint64 length) override;
    qint64 write(const void *buffer, qint64 length) override;
    void seek(qint64 position) override;
    void close() override;

protected:
    FILE *file() const { return m_file; }
    long bodyStart() const { return m_bodyStart; }
    // Closes the file; false when the system reports a failure (unwritten data).
    bool closeFile();

private:
    FILE *m_file = nullptr;
    long m_bodyStart = 0;
};

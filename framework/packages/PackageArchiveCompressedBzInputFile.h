/*
 * Declares the bzip2 decoder that plugs into the base class's read, seek and close through three
 * protected overrides.
 */
#pragma once

#include "packages/PackageArchiveCompressedInputFile.h"

#include <bzlib.h>

// Reads a body stored as one bzip2 stream.
class PackageArchiveCompressedBzInputFile : public PackageArchiveCompressedInputFile
{
public:
    explicit PackageArchiveCompressedBzInputFile(FILE *file);
    ~PackageArchiveCompressedBzInputFile() override;

protected:
    void initialise() override;
    bool end() override;
    qint64 readCompressed(void *buffer, qint64 length) override;

private:
    // Null while no decoder is open; end and readCompressed test it.
    BZFILE *m_handle = nullptr;
};

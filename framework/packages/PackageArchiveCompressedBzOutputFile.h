#pragma once

#include "packages/PackageArchiveCompressedOutputFile.h"

#include <bzlib.h>

// Writes the body as one bzip2 stream; the level is the block size in 100 000 bytes (1..9).
class PackageArchiveCompressedBzOutputFile : public PackageArchiveCompressedOutputFile
{
public:
    PackageArchiveCompressedBzOutputFile(FILE *file, int level);
    ~PackageArchiveCompressedBzOutputFile() override;

protected:
    qint64 writeCompressed(const void *buffer, qint64 length) override;
    void initialise() override;
    void finish() override;

private:
    BZFILE *m_handle = nullptr;
};

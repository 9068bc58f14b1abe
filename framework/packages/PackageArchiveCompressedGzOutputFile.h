#pragma once

#include "packages/PackageArchiveCompressedOutputFile.h"

#include <zlib.h>

// Writes the body as one zlib (RFC 1950) stream.
class PackageArchiveCompressedGzOutputFile : public PackageArchiveCompressedOutputFile
{
public:
    PackageArchiveCompressedGzOutputFile(FILE *file, int level);
    ~PackageArchiveCompressedGzOutputFile() override;

protected:
    qint64 writeCompressed(const void *buffer, qint64 length) override;
    void initialise() override;
    void finish() override;

private:
    // Runs the encoder until it wants more input (or, finishing, until the stream ends),
    // writing what it produces.
    void deflateAll(int flush);

    z_stream m_stream{};
    bool m_active = false;
};

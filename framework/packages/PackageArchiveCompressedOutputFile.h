#pragma once

#include "packages/PackageArchiveIOFile.h"

// Base of the compressing streams. The last compressed bytes reach the file only when the
// stream is finished, which close does before it closes the file.
class PackageArchiveCompressedOutputFile : public PackageArchiveIOFile
{
public:
    // The compressed data begins at the file's current position; level 0..9.
    PackageArchiveCompressedOutputFile(FILE *file, int level);

    qint64 write(const void *buffer, qint64 length) override;
    void close() override;

protected:
    virtual qint64 writeCompressed(const void *buffer, qint64 length) = 0;
    // Each concrete stream starts its encoder in its constructor; its destructor releases an
    // encoder that was never finished without writing more.
    virtual void initialise() = 0;
    virtual void finish() = 0;

    static constexpr int chunkSize = 16384;
    int m_level = 0;
};

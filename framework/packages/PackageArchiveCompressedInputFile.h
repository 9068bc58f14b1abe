#pragma once

#include "packages/PackageArchiveIOFile.h"

// Base of the decompressing streams. Forward seeks decompress and drop bytes; a backward
// seek starts decompression again from the beginning of the body.
class PackageArchiveCompressedInputFile : public PackageArchiveIOFile
{
public:
    // The compressed data begins at the file's current position.
    explicit PackageArchiveCompressedInputFile(FILE *file);

    qint64 read(void *buffer, qint64 length) override;
    void seek(qint64 target) override;
    void close() override;

protected:
    // Each concrete stream starts its decoder in its constructor and stops it in its destructor.
    virtual void initialise() = 0;
    // False when the decoder reports an error as it stops.
    virtual bool end() = 0;
    // Fills the buffer or throws.
    virtual qint64 readCompressed(void *buffer, qint64 length) = 0;

    static constexpr int chunkSize = 16384;
    qint64 m_position = 0;
};

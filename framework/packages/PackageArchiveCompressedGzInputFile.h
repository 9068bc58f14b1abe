/*
 * Declares the zlib decoder together with the state that must last from one read to the next.
 */
#pragma once

#include "packages/PackageArchiveCompressedInputFile.h"

#include <zlib.h>

// Reads a body stored as one zlib (RFC 1950) stream.
class PackageArchiveCompressedGzInputFile : public PackageArchiveCompressedInputFile
{
public:
    explicit PackageArchiveCompressedGzInputFile(FILE *file);
    ~PackageArchiveCompressedGzInputFile() override;

protected:
    void initialise() override;
    bool end() override;
    qint64 readCompressed(void *buffer, qint64 length) override;

private:
    z_stream m_stream{};
    // True from a successful inflateInit until end.
    bool m_active = false;
    // Set at Z_STREAM_END; a further read then throws instead of calling inflate.
    bool m_streamEnded = false;
    unsigned char m_input[chunkSize];
};

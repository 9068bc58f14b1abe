/*
 * Gives the decompressing streams their positions: read counts decoded bytes in m_position, and
 * seek compares the target with that count to choose between restarting the decoder and reading
 * forward.
 */
#include "packages/PackageArchiveCompressedInputFile.h"

#include "base/HException.h"

#include <algorithm>

PackageArchiveCompressedInputFile::PackageArchiveCompressedInputFile(FILE *file)
    : PackageArchiveIOFile(file, std::ftell(file))
{
}

qint64 PackageArchiveCompressedInputFile::read(void *buffer, qint64 length)
{
    if (length <= 0)
        return 0;
    const qint64 count = readCompressed(buffer, length);
    m_position += count;
    return count;
}

void PackageArchiveCompressedInputFile::seek(qint64 target)
{
    if (target < m_position) {
        end();
        if (std::fseek(file(), bodyStart(), SEEK_SET) != 0)
            throw HException("error reading stream");
        m_position = 0;
        initialise();
    }
    char scratch[chunkSize];
    // Going from 10000 to 50000 reads 16384, 16384 and 7232 bytes. A target past the end of the
    // data ends in an exception from readCompressed.
    while (m_position < target)
        read(scratch, std::min<qint64>(target - m_position, chunkSize));
}

void PackageArchiveCompressedInputFile::close()
{
    // The result is kept until the file is closed, so a decoder error does not leave the file
    // open.
    const bool ended = end();
    PackageArchiveIOFile::close();
    if (!ended)
        throw HException("error decompressing stream");
}

/*
 * Hands non-empty writes to the concrete encoder and makes close finish the stream first.
 */
#include "packages/PackageArchiveCompressedOutputFile.h"

PackageArchiveCompressedOutputFile::PackageArchiveCompressedOutputFile(FILE *file, int level)
    : PackageArchiveIOFile(file, std::ftell(file))
    , m_level(level)
{
}

qint64 PackageArchiveCompressedOutputFile::write(const void *buffer, qint64 length)
{
    if (length <= 0)
        return 0;
    return writeCompressed(buffer, length);
}

void PackageArchiveCompressedOutputFile::close()
{
    // If this throws, the file stays open until the destructor closes it.
    finish();
    PackageArchiveIOFile::close();
}

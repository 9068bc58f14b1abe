/*
 * Compresses the bytes that the base class's write passes on into a bzip2 stream. One libbz2
 * handle lives from the constructor until finish, which the base's close calls to write out the
 * last block. The destructor deals with a stream that was not finished.
 */
#include "packages/PackageArchiveCompressedBzOutputFile.h"

#include "base/HException.h"

#include <algorithm>

PackageArchiveCompressedBzOutputFile::PackageArchiveCompressedBzOutputFile(FILE *file, int level)
    : PackageArchiveCompressedOutputFile(file, level)
{
    initialise();
}

PackageArchiveCompressedBzOutputFile::~PackageArchiveCompressedBzOutputFile()
{
    if (m_handle) {
        int error = BZ_OK;
        // Abandon is 1 here, so buffered data is dropped, while finish passes 0 to complete the
        // stream. This runs before the base destructor closes the FILE that the handle uses.
        BZ2_bzWriteClose(&error, m_handle, 1, nullptr, nullptr);
    }
}

void PackageArchiveCompressedBzOutputFile::initialise()
{
    int error = BZ_OK;
    // The block size must be 1 to 9, so level 0 ends in the exception below.
    m_handle = BZ2_bzWriteOpen(&error, file(), m_level, 0, 30);
    if (error != BZ_OK || !m_handle) {
        if (m_handle)
            BZ2_bzWriteClose(&error, m_handle, 1, nullptr, nullptr);
        m_handle = nullptr;
        throw HException("cannot initialise deflate");
    }
}

qint64 PackageArchiveCompressedBzOutputFile::writeCompressed(const void *buffer, qint64 length)
{
    if (!m_handle)
        throw HException("error writing to compressed stream");
    auto *in = static_cast<char *>(const_cast<void *>(buffer));
    qint64 remaining = length;
    while (remaining > 0) {
        const int count = int(std::min<qint64>(remaining, 1 << 30));
        int error = BZ_OK;
        BZ2_bzWrite(&error, m_handle, in, count);
        if (error != BZ_OK)
            throw HException("error writing to compressed stream");
        in += count;
        remaining -= count;
    }
    return length;
}

void PackageArchiveCompressedBzOutputFile::finish()
{
    if (!m_handle)
        return;
    int error = BZ_OK;
    BZ2_bzWriteClose(&error, m_handle, 0, nullptr, nullptr);
    m_handle = nullptr;
    if (error != BZ_OK)
        throw HException("error compressing stream");
}

/*
 * Decodes a bzip2 stream from the base class's file through libbz2's BZ2_bzRead calls on one
 * handle. The constructor opens the handle, reads arrive through readCompressed, and end closes
 * it, so a backward seek can call end and then initialise on the same object.
 */
#include "packages/PackageArchiveCompressedBzInputFile.h"

#include "base/HException.h"

#include <algorithm>

PackageArchiveCompressedBzInputFile::PackageArchiveCompressedBzInputFile(FILE *file)
    : PackageArchiveCompressedInputFile(file)
{
    // A virtual call here reaches this class's own version, which the base constructor could not
    // do.
    initialise();
}

PackageArchiveCompressedBzInputFile::~PackageArchiveCompressedBzInputFile()
{
    end();
}

void PackageArchiveCompressedBzInputFile::initialise()
{
    int error = BZ_OK;
    m_handle = BZ2_bzReadOpen(&error, file(), 0, 0, nullptr, 0);
    if (error != BZ_OK || !m_handle) {
        if (m_handle)
            BZ2_bzReadClose(&error, m_handle);
        m_handle = nullptr;
        throw HException("cannot initialise inflate");
    }
    m_position = 0;
}

bool PackageArchiveCompressedBzInputFile::end()
{
    // Close followed by the destructor calls this twice; the null handle makes the second call
    // harmless.
    if (!m_handle)
        return true;
    int error = BZ_OK;
    BZ2_bzReadClose(&error, m_handle);
    m_handle = nullptr;
    return error == BZ_OK;
}

qint64 PackageArchiveCompressedBzInputFile::readCompressed(void *buffer, qint64 length)
{
    if (length <= 0)
        return length;
    if (!m_handle)
        throw HException("error reading from compressed stream");
    auto *out = static_cast<char *>(buffer);
    qint64 remaining = length;
    while (remaining > 0) {
        // BZ2_bzRead takes an int count, so a large request is split: 3 GiB takes three passes of
        // 1 GiB.
        const int wanted = int(std::min<qint64>(remaining, 1 << 30));
        int error = BZ_OK;
        const int count = BZ2_bzRead(&error, m_handle, out, wanted);
        // The end of the stream counts as success only when the request is filled.
        if (error < 0 || count != wanted)
            throw HException("error reading from compressed stream");
        out += count;
        remaining -= count;
    }
    return length;
}

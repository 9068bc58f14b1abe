/*
 * Inflates a zlib stream, feeding inflate from a fixed buffer that fread refills. Unused input
 * stays in that buffer between reads, so the FILE position runs ahead of the decoded position.
 * Restarting therefore takes end, a seek to the start of the body and initialise, in that order,
 * as the base's seek does.
 */
#include "packages/PackageArchiveCompressedGzInputFile.h"

#include "base/HException.h"

#include <algorithm>

PackageArchiveCompressedGzInputFile::PackageArchiveCompressedGzInputFile(FILE *file)
    : PackageArchiveCompressedInputFile(file)
{
    initialise();
}

PackageArchiveCompressedGzInputFile::~PackageArchiveCompressedGzInputFile()
{
    end();
}

void PackageArchiveCompressedGzInputFile::initialise()
{
    // Clearing the struct forgets input left from an earlier pass and leaves the allocator
    // pointers null, which makes zlib use its own.
    m_stream = z_stream{};
    m_streamEnded = false;
    if (inflateInit(&m_stream) != Z_OK)
        throw HException("cannot initialise inflate");
    m_active = true;
    m_position = 0;
}

bool PackageArchiveCompressedGzInputFile::end()
{
    if (m_active)
        inflateEnd(&m_stream);
    m_active = false;
    return true;
}

qint64 PackageArchiveCompressedGzInputFile::readCompressed(void *buffer, qint64 length)
{
    auto *out = static_cast<unsigned char *>(buffer);
    qint64 remaining = length;
    while (remaining > 0) {
        // The end of the data before the request is filled: the body was cut short.
        if (m_streamEnded || !m_active)
            throw HException("error reading stream");
        // Refilled only when used up, because inflate can leave input behind when the output fills
        // first.
        if (m_stream.avail_in == 0) {
            const size_t count = std::fread(m_input, 1, sizeof m_input, file());
            if (count == 0)
                throw HException("error reading stream");
            m_stream.next_in = m_input;
            m_stream.avail_in = uInt(count);
        }
        const auto room = uInt(std::min<qint64>(remaining, 1 << 30));
        m_stream.next_out = out;
        m_stream.avail_out = room;
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            m_streamEnded = true;
        else if (result != Z_OK)
            throw HException("error reading from compressed stream");
        // With room 1000 and avail_out 200 afterwards, 800 bytes were produced. Zero is possible,
        // for instance when only the header was consumed, and the loop goes on.
        const uInt produced = room - m_stream.avail_out;
        out += produced;
        remaining -= produced;
    }
    return length;
}

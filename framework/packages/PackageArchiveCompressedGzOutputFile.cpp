/*
 * Deflates the bytes given to write into a zlib stream on the file. writeCompressed sets the input
 * pointers and deflateAll drains the encoder through a stack buffer; finish runs the same loop
 * with Z_FINISH and then frees the encoder. m_active tells the destructor whether an encoder is
 * still left to free.
 */
#include "packages/PackageArchiveCompressedGzOutputFile.h"

#include "base/HException.h"

#include <algorithm>

PackageArchiveCompressedGzOutputFile::PackageArchiveCompressedGzOutputFile(FILE *file, int level)
    : PackageArchiveCompressedOutputFile(file, level)
{
    initialise();
}

PackageArchiveCompressedGzOutputFile::~PackageArchiveCompressedGzOutputFile()
{
    if (m_active)
        deflateEnd(&m_stream);
}

void PackageArchiveCompressedGzOutputFile::initialise()
{
    m_stream = z_stream{};
    if (deflateInit(&m_stream, m_level) != Z_OK)
        throw HException("cannot initialise deflate");
    m_active = true;
}

void PackageArchiveCompressedGzOutputFile::deflateAll(int flush)
{
    unsigned char chunk[chunkSize];
    for (;;) {
        m_stream.next_out = chunk;
        m_stream.avail_out = sizeof chunk;
        const int result = deflate(&m_stream, flush);
        // No progress is possible only when nothing is left to do.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw HException("error compressing stream");
        const size_t produced = sizeof chunk - m_stream.avail_out;
        if (produced && std::fwrite(chunk, 1, produced, file()) != produced)
            throw HException("error writing to compressed stream");
        // Spare output room means deflate holds back no more output for now. A chunk filled to
        // exactly 16384 bytes may have more behind it, so the loop runs again; if that pass gives
        // Z_BUF_ERROR with nothing produced, it returns here. When finishing, only Z_STREAM_END
        // proves that the trailer is out.
        if (flush == Z_FINISH ? result == Z_STREAM_END : (m_stream.avail_out != 0 && m_stream.avail_in == 0))
            return;
        // No progress and still not done: another pass would loop forever.
        if (result == Z_BUF_ERROR && produced == 0)
            throw HException("error compressing stream");
    }
}

qint64 PackageArchiveCompressedGzOutputFile::writeCompressed(const void *buffer, qint64 length)
{
    if (!m_active)
        throw HException("error compressing stream");
    const auto *in = static_cast<const unsigned char *>(buffer);
    qint64 remaining = length;
    while (remaining > 0) {
        const auto count = uInt(std::min<qint64>(remaining, 1 << 30));
        m_stream.next_in = const_cast<unsigned char *>(in);
        m_stream.avail_in = count;
        // Returns only once avail_in is 0, so the next pass can point at fresh input.
        deflateAll(Z_NO_FLUSH);
        in += count;
        remaining -= count;
    }
    return length;
}

void PackageArchiveCompressedGzOutputFile::finish()
{
    if (!m_active)
        return;
    m_stream.next_in = nullptr;
    m_stream.avail_in = 0;
    // If this throws, m_active is still true and the destructor frees the encoder.
    deflateAll(Z_FINISH);
    deflateEnd(&m_stream);
    m_active = false;
}

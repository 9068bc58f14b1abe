/*
 * Wraps a stdio FILE so that position 0 is the body's first byte. Once the file is closed, reads
 * and writes return 0 and seeks do nothing.
 */
#include "packages/PackageArchiveIOFile.h"

#include "base/HException.h"

PackageArchiveIOFile::PackageArchiveIOFile(FILE *file, long bodyStart)
    : m_file(file)
    , m_bodyStart(bodyStart)
{
}

PackageArchiveIOFile::~PackageArchiveIOFile()
{
    // The result is dropped here, so only close reports a failure.
    closeFile();
}

qint64 PackageArchiveIOFile::read(void *buffer, qint64 length)
{
    if (length <= 0 || !m_file)
        return 0;
    return qint64(std::fread(buffer, 1, size_t(length), m_file));
}

qint64 PackageArchiveIOFile::write(const void *buffer, qint64 length)
{
    if (length <= 0 || !m_file)
        return 0;
    return qint64(std::fwrite(buffer, 1, size_t(length), m_file));
}

void PackageArchiveIOFile::seek(qint64 position)
{
    // With a body start of 512, position 100 becomes file offset 612.
    if (m_file && (position < 0 || std::fseek(m_file, m_bodyStart + long(position), SEEK_SET) != 0))
        throw HException("error reading stream");
}

void PackageArchiveIOFile::close()
{
    if (!closeFile())
        throw HException("cannot close output file");
}

bool PackageArchiveIOFile::closeFile()
{
    if (!m_file)
        return true;
    const bool ok = std::fclose(m_file) == 0;
    // Cleared even after a failure, because fclose gives up the FILE either way and it must not be
    // closed twice.
    m_file = nullptr;
    return ok;
}

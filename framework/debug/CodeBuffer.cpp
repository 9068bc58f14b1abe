/*
 * Holds the file handling that the image writers share and picks the writer for a format. Bytes go
 * to a QSaveFile, so an older file of the same name survives until a successful commit. One flag
 * remembers the first failure, and a second makes closing final.
 */
#include "debug/CodeBuffer.h"

#include "debug/BinaryBuffer.h"
#include "debug/HexBuffer.h"
#include "debug/IntelHexBuffer.h"
#include "debug/SRecordBuffer.h"
#include "debug/TIHexBuffer.h"

#include <QSaveFile>

#include <cstring>

CodeBuffer::CodeBuffer(const QString &fileName)
    : m_file(std::make_unique<QSaveFile>(fileName))
{
    m_good = m_file->open(QIODevice::WriteOnly | QIODevice::Truncate);
}

CodeBuffer::~CodeBuffer()
{
    close();
}

void CodeBuffer::write(const char *bytes, std::size_t count)
{
    if (!m_good || m_closed)
        return;
    // A short write counts as a failure, and every later write is then skipped.
    if (m_file->write(bytes, qint64(count)) != qint64(count))
        m_good = false;
}

void CodeBuffer::close()
{
    if (m_closed)
        return;
    // Set before the outcome is known, so the destructor's call after an explicit close does
    // nothing.
    m_closed = true;
    if (m_good)
        m_good = m_file->commit();
    else
        m_file->cancelWriting();
}

std::unique_ptr<CodeBuffer> createCodeBuffer(const char *format, const QString &fileName)
{
    if (!format)
        return nullptr;
    if (std::strcmp(format, "hex") == 0)
        return std::make_unique<IntelHexBuffer>(fileName);
    if (std::strcmp(format, "lst") == 0)
        return std::make_unique<HexBuffer>(fileName);
    if (std::strcmp(format, "srec") == 0)
        return std::make_unique<SRecordBuffer>(fileName);
    if (std::strcmp(format, "bin") == 0)
        return std::make_unique<BinaryBuffer>(fileName);
    if (std::strcmp(format, "txt") == 0)
        return std::make_unique<TIHexBuffer>(fileName);
    return nullptr;
}

#include "debug/BinaryLoadFile.h"

#include "base/HException.h"
#include "debug/StandardLoadFileSection.h"

#include <QFile>

#include <string>

BinaryLoadFile::BinaryLoadFile(const char *fileName)
{
    const std::string name = fileName ? fileName : "";
    QFile file(QString::fromLocal8Bit(name.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw HException("cannot open " + name);
    const qint64 size = file.size();
    // Sizes are 32-bit: a larger file cannot be an image of this address space.
    if (size < 0 || size > qint64(0xFFFFFFFF))
        throw HException("cannot read " + name);
    m_imageSize = std::uint32_t(size);
    m_image = std::make_unique<std::uint8_t[]>(m_imageSize ? m_imageSize : 1);
    if (m_imageSize && file.read(reinterpret_cast<char *>(m_image.get()), size) != size)
        throw HException("cannot read " + name);
}

BinaryLoadFile::~BinaryLoadFile()
{
    // The section borrows the image; drop it first.
    m_sections.deleteAll();
}

void BinaryLoadFile::setLoadAddress(std::uint32_t address)
{
    if (address == m_loadAddress)
        return;
    forgetSections();
    m_loadAddress = address;
}

bool BinaryLoadFile::readSections()
{
    // An image placed so that it would wrap past the top of the address space cannot be loaded.
    if (std::uint64_t(m_loadAddress) + m_imageSize > 0x100000000ull)
        return false;
    m_sections.add(std::make_unique<StandardLoadFileSection>("data", m_loadAddress, m_imageSize, m_image.get()));
    return true;
}

/*
 * Routes ELF files through the shared cache and leaves the other formats to the base factory. A
 * file name is first turned into a format by its content, create() then opens it with that format,
 * and destroy() returns the use that create() took.
 */
#include "debug/ElfDwarfLoadFileFactory.h"

#include "debug/ElfDwarfFile.h"
#include "debug/ElfDwarfFiles.h"

#include <QFile>

#include <cstring>

namespace {

constexpr qint64 headerSize = 52;

bool beginsWithElfHeader(const char *fileName)
{
    QFile file(QString::fromLocal8Bit(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than 52 bytes fails the size test even if its magic is right.
    const QByteArray head = file.read(headerSize);
    return head.size() == headerSize && head.startsWith("\x7F" "ELF");
}

} // namespace

ElfDwarfLoadFileFactory::ElfDwarfLoadFileFactory(ElfDwarfFiles *files, const QString &patterns)
    : m_files(files)
{
    insertFormat(int(formats().size()), {"elf", patterns.toStdString(), "Elf"});
}

ElfDwarfLoadFileFactory::~ElfDwarfLoadFileFactory() = default;

LoadFileInterface *ElfDwarfLoadFileFactory::create(const char *fileName, const char *format)
{
    if (fileName && format && std::strcmp(format, "elf") == 0) {
        // Debug information, ".debug_aranges" and ".debug_frame" read; sections from the
        // section headers.
        return m_files ? m_files->open(Path(QString::fromLocal8Bit(fileName)), true, 0, false, false, true) : nullptr;
    }
    return LoadFileFactory::create(fileName, format);
}

void ElfDwarfLoadFileFactory::destroy(LoadFileInterface *file)
{
    // The cache owns ELF files, so they are released there and must not reach the base factory,
    // which handles the rest.
    if (auto *elf = dynamic_cast<ElfDwarfFile *>(file); elf && m_files) {
        m_files->removeFile(elf);
        return;
    }
    LoadFileFactory::destroy(file);
}

const char *ElfDwarfLoadFileFactory::formatForFileName(const char *fileName)
{
    if (fileName && beginsWithElfHeader(fileName))
        return "elf";
    return LoadFileFactory::formatForFileName(fileName);
}

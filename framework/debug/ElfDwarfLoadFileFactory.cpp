#include "debug/ElfDwarfLoadFileFactory.h"

#include "debug/ElfLoadFile.h"

#include <QFile>

#include <cstring>

namespace {

constexpr qint64 headerSize = 52;

bool beginsWithElfHeader(const char *fileName)
{
    QFile file(QString::fromLocal8Bit(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(headerSize);
    return head.size() == headerSize && head.startsWith("\x7F" "ELF");
}

} // namespace

ElfDwarfLoadFileFactory::ElfDwarfLoadFileFactory(const QString &patterns)
{
    insertFormat(int(formats().size()), {"elf", patterns.toStdString(), "Elf"});
}

ElfDwarfLoadFileFactory::~ElfDwarfLoadFileFactory() = default;

LoadFileInterface *ElfDwarfLoadFileFactory::create(const char *fileName, const char *format)
{
    if (fileName && format && std::strcmp(format, "elf") == 0)
        return new ElfLoadFile(QString::fromLocal8Bit(fileName));
    return LoadFileFactory::create(fileName, format);
}

void ElfDwarfLoadFileFactory::destroy(LoadFileInterface *file)
{
    LoadFileFactory::destroy(file);
}

const char *ElfDwarfLoadFileFactory::formatForFileName(const char *fileName)
{
    if (fileName && beginsWithElfHeader(fileName))
        return "elf";
    return LoadFileFactory::formatForFileName(fileName);
}

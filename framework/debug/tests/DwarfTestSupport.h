#pragma once

#include "debug/DwarfFile.h"
#include "debug/ElfFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

// A DwarfFile that keeps its warnings, so tests can see what the readers reported.
class RecordingDwarfFile : public DwarfFile
{
public:
    using DwarfFile::DwarfFile;

    void warning(const char *format, ...) override __attribute__((format(printf, 2, 3)))
    {
        char text[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        warnings << QString::fromUtf8(text);
    }

    void trace(const char *format, ...) override __attribute__((format(printf, 2, 3)))
    {
        if (!keepTraces)
            return;
        char text[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        traces << QString::fromUtf8(text);
    }

    bool warned(const QString &part) const
    {
        for (const QString &text : warnings) {
            if (text.contains(part))
                return true;
        }
        return false;
    }

    QStringList warnings;
    QStringList traces;
    bool keepTraces = false;
};

// An ELF image with its DWARF information loaded; the image outlives the DWARF views.
struct LoadedDwarf
{
    ElfFile elf;
    std::unique_ptr<RecordingDwarfFile> dwarf;

    // False (with the image refused) when the bytes are no ELF file.
    bool load(const QByteArray &image, std::uint32_t bias = 0, bool skipAddressRanges = false, bool skipCallFrames = false,
              bool keepTraces = false)
    {
        try {
            elf.setImage(image);
        } catch (...) {
            return false;
        }
        dwarf = std::make_unique<RecordingDwarfFile>(elf.isBigEndian());
        dwarf->keepTraces = keepTraces;
        dwarf->load(elf, bias, skipAddressRanges, skipCallFrames);
        return true;
    }

    bool loadFile(const QString &path, std::uint32_t bias = 0)
    {
        try {
            elf.load(path);
        } catch (...) {
            return false;
        }
        dwarf = std::make_unique<RecordingDwarfFile>(elf.isBigEndian());
        dwarf->load(elf, bias, false, false);
        return true;
    }
};

// What a dump wrote to its stream.
template<typename Dump>
QString dumpText(Dump dump)
{
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *stream = open_memstream(&buffer, &size);
    if (!stream)
        return QString();
    dump(stream);
    std::fclose(stream);
    const QString text = QString::fromUtf8(buffer, qsizetype(size));
    std::free(buffer);
    return text;
}

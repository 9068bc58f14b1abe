/*
 * Keeps a table of load file formats and turns a format name into a reader. A caller can get the
 * name from formatForFileName, which looks only at the end of the file name, and pass it to
 * create. The table, the chain of comparisons in create and the suffix list are separate, so a new
 * format has to be entered in each. Readers come from new and go back through destroy.
 */
#include "debug/LoadFileFactory.h"

#include "debug/BinaryLoadFile.h"
#include "debug/HexLoadFile.h"
#include "debug/IntelHexLoadFile.h"
#include "debug/SRecordLoadFile.h"
#include "debug/TIHexLoadFile.h"

#include <cstring>

LoadFileFactory::LoadFileFactory()
    : m_formats{
        {"bin", "*.bin *.rom", "Binary"},
        {"ihex", "*.hex", "Intel Hex"},
        {"hex", "*.lst", "Hex"},
        {"tihex", "*.txt", "TI Hex"},
        {"srec", "*.s19 *.srec", "Motorola S-Record"},
    }
{
}

LoadFileFactory::~LoadFileFactory() = default;

void LoadFileFactory::insertFormat(int index, const LoadFileFormat &format)
{
    // An index outside the list appends instead of failing; an index equal to the size appends as
    // well.
    if (index < 0 || index > int(m_formats.size()))
        index = int(m_formats.size());
    m_formats.insert(m_formats.begin() + index, format);
}

LoadFileInterface *LoadFileFactory::create(const char *fileName, const char *format)
{
    if (!format || !fileName)
        return nullptr;
    if (std::strcmp(format, "bin") == 0)
        return new BinaryLoadFile(fileName);
    if (std::strcmp(format, "ihex") == 0)
        return new IntelHexLoadFile(fileName);
    if (std::strcmp(format, "hex") == 0)
        return new HexLoadFile(fileName);
    if (std::strcmp(format, "tihex") == 0)
        return new TIHexLoadFile(fileName);
    if (std::strcmp(format, "srec") == 0)
        return new SRecordLoadFile(fileName);
    return nullptr;
}

void LoadFileFactory::destroy(LoadFileInterface *file)
{
    delete file;
}

const char *LoadFileFactory::formatForFileName(const char *fileName)
{
    if (!fileName)
        return nullptr;
    const std::size_t length = std::strlen(fileName);
    // The shortest suffixes have four characters, so a shorter name cannot match.
    if (length < 4)
        return nullptr;
    struct Suffix
    {
        const char *suffix;
        const char *format;
    };
    static const Suffix suffixes[] = {
        {".bin", "bin"}, {".BIN", "bin"}, {".rom", "bin"}, {".ROM", "bin"},
        {".hex", "ihex"}, {".HEX", "ihex"},
        {".lst", "hex"}, {".LST", "hex"},
        {".txt", "tihex"}, {".TXT", "tihex"},
        {".srec", "srec"}, {".SREC", "srec"},
        {".s19", "srec"}, {".S19", "srec"},
    };
    for (const Suffix &s : suffixes) {
        const std::size_t n = std::strlen(s.suffix);
        // For "fw.srec" the length is 7 and n is 5, so the comparison starts at offset 2. Case
        // must match an entry exactly: ".hex" and ".HEX" are found, ".Hex" is not.
        if (length >= n && std::strcmp(fileName + length - n, s.suffix) == 0)
            return s.format;
    }
    return nullptr;
}

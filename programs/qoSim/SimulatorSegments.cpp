#include "SimulatorSegments.h"

#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool SimulatorSegments::parseList(const char *text, std::vector<Range> &ranges)
{
    const char *at = text;
    while (*at) {
        char *end = nullptr;
        const unsigned long start = std::strtoul(at, &end, 0);
        if (end == at || *end != ';')
            return false;
        const char *sizeText = end + 1;
        const unsigned long size = std::strtoul(sizeText, &end, 0);
        if (end == sizeText)
            return false;
        ranges.emplace_back(std::uint32_t(start), std::uint32_t(start + size - 1));
        at = end;
        if (*at == ';')
            ++at;
    }
    return true;
}

void SimulatorSegments::fromProgramHeaders(const ElfFile &file, std::vector<Range> &ranges)
{
    for (std::uint32_t i = 0; i < file.programCount(); ++i) {
        const ElfProgramHeader &header = file.program(i)->header();
        if ((header.p_type != 1 && header.p_type != 7) || header.p_memsz == 0)
            continue;
        ranges.emplace_back(header.p_paddr, std::uint32_t(header.p_paddr + header.p_memsz - 1));
        ranges.emplace_back(header.p_vaddr, std::uint32_t(header.p_vaddr + header.p_memsz - 1));
    }
}

QString SimulatorSegments::text(const std::vector<Range> &ranges)
{
    QStringList entries;
    for (const Range &range : ranges)
        entries.append(QStringLiteral("NAME RWX 0x%1 0x%2")
                           .arg(range.first, 0, 16)
                           .arg(std::uint32_t(range.second - range.first + 1), 0, 16));
    return entries.join(QLatin1Char(';'));
}

bool SimulatorSegments::isElfFile(const char *fileName)
{
    std::FILE *file = std::fopen(fileName, "rb");
    if (!file)
        return false;
    unsigned char header[52];
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    return read && std::memcmp(header, "\x7f" "ELF", 4) == 0;
}

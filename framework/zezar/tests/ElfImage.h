#pragma once

#include "base/HException.h"
#include "debug/ElfDwarfFile.h"
#include "debug/LoadFileSectionInterface.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The loadable bytes of an executable, read by the ELF load file, placed where a loader puts
// them (initialised data sits in flash until start-up copies it).
struct ElfImage
{
    struct Segment
    {
        std::uint32_t address = 0;
        std::vector<std::uint8_t> bytes;
    };

    bool valid = false;
    std::uint32_t entry = 0;
    std::vector<Segment> segments;

    static ElfImage read(const std::string &path)
    {
        ElfImage image;
        try {
            ElfDwarfFile file{Path(QString::fromStdString(path))};
            file.load(false, 0, false, false, true);
            LoadFileSections &sections = file.sections();
            for (int i = 0; i < sections.count(); ++i) {
                const LoadFileSectionInterface *section = sections.at(i);
                const std::uint8_t *data = section->data(false);
                if (data)
                    image.segments.push_back({section->address(), std::vector<std::uint8_t>(data, data + section->size())});
            }
            image.entry = file.entryPoint();
            image.valid = true;
        } catch (const HException &) {
        }
        return image;
    }
};

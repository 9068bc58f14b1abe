/*
 * Assembles a complete ELF32 file in memory from the sections, program headers and symbols a test
 * lists, writing header and symbol fields in the chosen byte order. build() works on a copy of the
 * section list, adds the null section and the generated tables, appends the contents, and fills in
 * the headers once the offsets are known. Programs and symbols refer to sections by the index
 * addSection() returns. After build(), the recorded offsets locate the bytes a test may want to
 * overwrite.
 */
#pragma once

#include "debug/ByteOrder.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstring>

// Builds small ELF32 images in either byte order for tests that need files the toolchain does
// not make: another byte order, extended numbering, damaged tables. Layout: file header,
// program headers, section contents, section-header table.
class ElfImageBuilder
{
public:
    // Member order matters, because build() fills this aggregate by position. The contents are
    // copied as they are, so multi-byte values in data must already be in the image's byte order.
    struct Section
    {
        QByteArray name;
        std::uint32_t type = 1;
        std::uint32_t flags = 0;
        std::uint32_t address = 0;
        QByteArray data;
        std::uint32_t link = 0;
        std::uint32_t info = 0;
        std::uint32_t entrySize = 0;
        std::uint32_t alignment = 1;
        std::uint32_t size = 0xffffffff; // data.size() unless set (SHT_NOBITS)
    };
    struct Program
    {
        std::uint32_t type = 1;
        // An index in the file, so 0 is the null section and gives a segment without file
        // contents.
        std::uint32_t section = 0; // the section whose contents the program covers
        std::uint32_t vaddr = 0;
        std::uint32_t paddr = 0;
        std::uint32_t memSize = 0xffffffff; // the file size unless set
    };
    struct Symbol
    {
        QByteArray name;
        std::uint32_t value = 0;
        std::uint32_t size = 0;
        std::uint8_t info = 0;
        std::uint16_t sectionIndex = 0;
    };

    bool bigEndian = false;
    std::uint16_t machine = 243; // RISC-V
    std::uint16_t type = 2;
    QList<Section> sections;
    QList<Program> programs;
    QList<Symbol> symbols; // symbol 0 is added; a ".symtab" and ".strtab" are made when set
    bool extendedNumbering = false;

    // Offsets of the last build, for tests that damage a field.
    std::uint32_t sectionTableOffset = 0;
    // Indexed like the file's sections, generated ones included; entry 0 is where the contents
    // begin, although header 0 itself holds 0.
    QList<std::uint32_t> sectionOffsets;

    int addSection(const Section &section)
    {
        sections.append(section);
        return int(sections.size()); // index in the file: section 0 comes first
    }

    QByteArray build()
    {
        QList<Section> all;
        all.append(Section{QByteArray(), 0, 0, 0, QByteArray(), 0, 0, 0, 0, 0});
        all.append(sections);
        if (!symbols.isEmpty()) {
            QByteArray strings(1, '\0');
            QByteArray table(16, '\0');
            for (const Symbol &symbol : symbols) {
                QByteArray entry(16, '\0');
                putUInt32(entry.data(), 0, std::uint32_t(strings.size()), bigEndian);
                strings += symbol.name;
                strings += '\0';
                putUInt32(entry.data(), 4, symbol.value, bigEndian);
                putUInt32(entry.data(), 8, symbol.size, bigEndian);
                entry[12] = char(symbol.info);
                putUInt16(entry.data(), 14, symbol.sectionIndex, bigEndian);
                table += entry;
            }
            // The symbol table lands at all.size() and its strings right after it: with the null
            // section and two added ones the size is 3, so the tables become sections 3 and 4.
            const auto stringIndex = std::uint32_t(all.size() + 1);
            // The info value 1 is the index of the first non-local symbol, so only symbol 0 counts
            // as local.
            all.append(Section{".symtab", 2, 0, 0, table, stringIndex, 1, 16, 4});
            all.append(Section{".strtab", 3, 0, 0, strings});
        }
        QByteArray names(1, '\0');
        QList<std::uint32_t> nameOffsets;
        for (qsizetype i = 0; i < all.size(); ++i) {
            nameOffsets.append(all[i].name.isEmpty() ? 0 : std::uint32_t(names.size()));
            if (!all[i].name.isEmpty())
                names += all[i].name + '\0';
        }
        // The table must hold its own name before its bytes are copied into the section below.
        // With a single section named .text, that name is at 1 and .shstrtab at 7.
        nameOffsets.append(std::uint32_t(names.size()));
        names += QByteArray(".shstrtab") + '\0';
        all.append(Section{".shstrtab", 3, 0, 0, names});
        const auto nameIndex = std::uint32_t(all.size() - 1);

        QByteArray image(52 + 32 * programs.size(), '\0');
        sectionOffsets.clear();
        for (Section &section : all) {
            // Contents are packed whatever their alignment says. A type 8 (SHT_NOBITS) section
            // records an offset but adds no bytes, so the next section gets the same offset.
            sectionOffsets.append(std::uint32_t(image.size()));
            if (section.type != 8)
                image += section.data;
        }
        while (image.size() % 4)
            image += '\0';
        sectionTableOffset = std::uint32_t(image.size());
        for (qsizetype i = 0; i < all.size(); ++i) {
            const Section &section = all[i];
            QByteArray header(40, '\0');
            std::uint32_t size = section.size != 0xffffffff ? section.size : std::uint32_t(section.data.size());
            std::uint32_t link = section.link;
            // Header 0 then carries the real section count and name-table index, while the file
            // header holds 0 and 0xffff in their place.
            if (i == 0 && extendedNumbering) {
                size = std::uint32_t(all.size());
                link = nameIndex;
            }
            const std::uint32_t words[10] = {nameOffsets[i], section.type, section.flags, section.address,
                                             i == 0 ? 0 : sectionOffsets[i], size, link, section.info,
                                             section.alignment, section.entrySize};
            for (int w = 0; w < 10; ++w)
                putUInt32(header.data(), std::size_t(4 * w), words[w], bigEndian);
            image += header;
        }
        for (qsizetype i = 0; i < programs.size(); ++i) {
            const Program &program = programs[i];
            const Section &covered = all[program.section];
            // Taken from the data, not from Section::size; for SHT_NOBITS it is 0, so memSize must
            // be set for the segment to occupy memory.
            const std::uint32_t fileSize = covered.type == 8 ? 0 : std::uint32_t(covered.data.size());
            const std::uint32_t words[8] = {program.type, sectionOffsets[program.section], program.vaddr, program.paddr,
                                            fileSize, program.memSize != 0xffffffff ? program.memSize : fileSize, 5, 4};
            for (int w = 0; w < 8; ++w)
                putUInt32(image.data(), std::size_t(52 + 32 * i + 4 * w), words[w], bigEndian);
        }
        // Fetched only now, since appending to image may move its buffer.
        char *h = image.data();
        std::memcpy(h, "\x7f" "ELF", 4);
        h[4] = 1;
        h[5] = bigEndian ? 2 : 1;
        h[6] = 1;
        putUInt16(h, 16, type, bigEndian);
        putUInt16(h, 18, machine, bigEndian);
        putUInt32(h, 20, 1, bigEndian);
        putUInt32(h, 24, 0x100, bigEndian);
        putUInt32(h, 28, programs.isEmpty() ? 0 : 52, bigEndian);
        putUInt32(h, 32, sectionTableOffset, bigEndian);
        putUInt16(h, 40, 52, bigEndian);
        putUInt16(h, 42, 32, bigEndian);
        putUInt16(h, 44, std::uint16_t(programs.size()), bigEndian);
        putUInt16(h, 46, 40, bigEndian);
        putUInt16(h, 48, extendedNumbering ? 0 : std::uint16_t(all.size()), bigEndian);
        putUInt16(h, 50, extendedNumbering ? 0xffff : std::uint16_t(nameIndex), bigEndian);
        return image;
    }
};

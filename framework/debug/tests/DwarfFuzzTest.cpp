/*
 * Damages the DWARF sections of small ELF images and runs the readers over the result. seeds()
 * supplies the images and dwarfSections() finds the parts worth damaging, so that the ELF headers
 * stay intact and the input gets as far as the DWARF code. One test overwrites bytes at random,
 * the other shortens one section at a time. Neither checks any answers: they pass when nothing
 * crashes or, in a sanitizer build, reads where it must not.
 */
#include "debug/ByteOrder.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"

#include "DwarfFuzzExercise.h"
#include "DwarfImage.h"
#include "DwarfToolchainPrograms.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test for it is nested because a
// preprocessor without that feature could not parse the inner condition.
#define DWARF_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro instead.
#define DWARF_TEST_ASAN 1
#endif
#ifdef DWARF_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Small programs of every kind of DWARF data: what GCC writes for a -nostdlib program in
// both versions, and hand-made sections for what it does not write.
QList<QByteArray> seeds()
{
    QList<QByteArray> list;
    const DwarfToolchainPrograms &programs = DwarfToolchainPrograms::instance();
    // Without the toolchain the two hand-made images, one for each byte order, are all there is.
    if (programs.available()) {
        for (const char *name : {"plain4.elf", "plain5.elf"}) {
            QFile file(programs.path(QLatin1String(name)));
            if (file.open(QIODevice::ReadOnly))
                list << file.readAll();
        }
    }
    for (bool bigEndian : {false, true}) {
        DwarfBytes abbrev(bigEndian);
        // The values written to info below must follow the order of the attributes declared here,
        // since the entries carry nothing but the abbreviation's number to tell how they are laid
        // out.
        abbrev.abbreviation(1, 0x11, true, {{0x03, 0x08}, {0x11, 0x01}, {0x12, 0x06}, {0x10, 0x17}, {0x55, 0x17}, {0x2119, 0x17}});
        abbrev.abbreviation(2, 0x2e, true, {{0x03, 0x0e}, {0x11, 0x01}, {0x12, 0x06}, {0x3f, 0x19}, {0x47, 0x13}, {0x02, 0x17}});
        abbrev.abbreviation(3, 0x34, false, {{0x03, 0x08}, {0x02, 0x18}, {0x3b, 0x21, 7}, {0x31, 0x10}});
        abbrev.u8(0);
        DwarfBytes info(bigEndian);
        // Both versions go into the same section, one unit after the other, and share the
        // abbreviations.
        for (std::uint16_t version : {4, 5}) {
            const std::uint32_t unit = info.beginUnit(version);
            const std::uint32_t start = unit;
            info.uleb(1).str("seed.c").u32(0x1000).u32(0x40).u32(0).u32(0).u32(0);
            info.uleb(2).u32(1).u32(0x1000).u32(0x20).u32(start + 11).u32(0);
            info.uleb(3).str("local").uleb(2).u8(0x91).u8(0x7c).u32(start + 11);
            // A zero ends a list of children: this one closes the function, the one after "global"
            // closes the unit.
            info.u8(0);
            info.uleb(3).str("global").uleb(5).u8(0x03).u32(0x2000).u32(0);
            info.u8(0);
            info.endLength(unit);
        }
        DwarfBytes strings(bigEndian);
        // The leading zero puts "function" at offset 1, which is what the function's entry refers
        // to. With its terminator it takes 9 bytes, so "MACRO 1" lies at 10, the offset the macro
        // section uses.
        strings.u8(0).str("function").str("MACRO 1");
        DwarfBytes line(bigEndian);
        const std::uint32_t program = line.beginLength();
        line.u16(4);
        const std::uint32_t header = line.beginLength();
        // The length 12 is given explicitly because the literal contains zero bytes, the first of
        // them at its start. It is one less than the 13 before it, as DWARF demands of the opcode
        // base.
        line.u8(1).u8(1).u8(1).u8(std::uint8_t(-5)).u8(14).u8(13).raw(QByteArray("\0\1\1\1\1\0\0\0\1\0\0\1", 12));
        line.str("inc").u8(0).str("seed.c").uleb(0).uleb(0).uleb(0).str("seed.h").uleb(1).uleb(0).uleb(0).u8(0);
        line.endLength(header);
        line.u8(0).uleb(5).u8(2).u32(0x1000).u8(1).u8(0x4b).u8(3).sleb(3).u8(1).u8(4).uleb(2).u8(0x5b).u8(2).uleb(8).u8(0).uleb(1).u8(1);
        line.endLength(program);
        DwarfBytes frames(bigEndian);
        const std::uint32_t cie = frames.beginLength();
        frames.u32(0xffffffff).u8(3).str("").uleb(1).sleb(-4).uleb(1).u8(0x0c).uleb(2).uleb(0);
        frames.endLength(cie);
        const std::uint32_t fde = frames.beginLength();
        // The first word is the offset of the common entry above, which starts the section at 0.
        // The range 0x1000 with length 0x20 is that of the function in info.
        frames.u32(0).u32(0x1000).u32(0x20).u8(0x42).u8(0x0e).uleb(16).u8(0x81).uleb(1).u8(0x0a).u8(0x44).u8(0x0b).u8(0xc1);
        frames.endLength(fde);
        DwarfBytes ranges(bigEndian);
        ranges.u32(0xffffffff).u32(0x1000).u32(0).u32(0x20).u32(0x30).u32(0x40).u32(0).u32(0);
        DwarfBytes locations(bigEndian);
        locations.u32(0).u32(0x10).u16(1).u8(0x50).u32(0).u32(0);
        DwarfBytes macros(bigEndian);
        macros.u16(5).u8(0).u8(1).uleb(1).str("ANSWER 1").u8(5).uleb(2).u32(10).u8(7).u32(0).u8(0);
        // The same range and location bytes stand in for the DWARF 4 sections and for the DWARF 5
        // ones, although the two formats differ.
        list << dwarfImage({{".debug_abbrev", abbrev.data}, {".debug_info", info.data}, {".debug_str", strings.data},
                            {".debug_line", line.data}, {".debug_frame", frames.data}, {".debug_ranges", ranges.data},
                            {".debug_rnglists", ranges.data}, {".debug_loc", locations.data},
                            {".debug_loclists", locations.data}, {".debug_macro", macros.data}},
                           bigEndian);
    }
    return list;
}

// A section's number in the ELF file and the place of its bytes, counted from the start of the
// image.
struct SectionRange
{
    std::uint32_t index = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// Where the DWARF sections of an image lie.
std::vector<SectionRange> dwarfSections(const QByteArray &image)
{
    std::vector<SectionRange> sections;
    ElfFile elf;
    elf.setImage(image);
    for (std::uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection *section = elf.section(i);
        // Empty sections are left out; the mutations take random numbers modulo the size, which
        // must not be 0.
        if (section->name().startsWith(QLatin1String(".debug_")) && section->dataSize() > 0)
            sections.push_back({i, section->header().sh_offset, section->dataSize()});
    }
    return sections;
}

// Values at the edges of number ranges: 0x7f and 0x80, where LEB128 needs a second byte,
// 0x7fffffff and 0x80000000, where a signed number turns negative, and the top values, which DWARF
// reserves as lengths.
constexpr std::uint32_t specialValues[] = {0, 1, 2, 4, 5, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0x80000000, 0xfffffff0, 0xffffffff};

// Mutations inside the DWARF sections, where the readers are: bit flips, byte and field
// overwrites, LEB128 runs and spliced bytes. Fixed seeds keep every run the same.
TEST(DwarfFuzzTest, MutatedSectionsNeverCrash)
{
    // One generator serves all inputs, so another seed image in the list changes the mutations of
    // those after it.
    std::mt19937 random(20240917);
    const QList<QByteArray> inputs = seeds();
    ASSERT_GE(inputs.size(), 2);
    for (const QByteArray &seed : inputs) {
        const std::vector<SectionRange> sections = dwarfSections(seed);
        ASSERT_FALSE(sections.empty());
        // Large images take longer to read, so they get fewer rounds.
        const int rounds = seed.size() > 4096 ? 150 : 600;
        for (int round = 0; round < rounds; ++round) {
            QByteArray input = seed;
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits; ++e) {
                const SectionRange &section = sections[random() % sections.size()];
                const std::uint32_t at = section.offset + std::uint32_t(random() % section.size);
                // Bytes from the chosen place to the section's end, at least 1. In a section at
                // 0x100 of size 0x20, place 0x11c leaves 4, just enough for a 32-bit field.
                const std::uint32_t room = section.offset + section.size - at;
                switch (random() % 6) {
                case 0:
                    input[at] = char(input[at] ^ char(1u << (random() % 8)));
                    break;
                case 1:
                    input[at] = char(random());
                    break;
                case 2:
                    // Too close to the end, the edit is dropped rather than spilling into the next
                    // section.
                    if (room >= 4)
                        putUInt32(input.data(), at, specialValues[random() % std::size(specialValues)], random() % 2);
                    break;
                case 3:
                    if (room >= 2)
                        putUInt16(input.data(), at, specialValues[random() % std::size(specialValues)], random() % 2);
                    break;
                case 4:
                    // Bytes with the top bit set keep a LEB128 number from ending. The bound is
                    // drawn anew at each step, and a run has at most 12 bytes.
                    for (std::uint32_t i = 0; i < room && i < 1 + random() % 12; ++i)
                        input[at + i] = char(0x80 | random());
                    break;
                default: {
                    const std::uint32_t from = section.offset + std::uint32_t(random() % section.size);
                    // Limited by the space left at both places. The same number of bytes is taken
                    // out and put in, so the image keeps its size and the section offsets stay
                    // right.
                    const std::uint32_t count = std::min<std::uint32_t>({room, section.offset + section.size - from, 1 + std::uint32_t(random() % 16)});
                    input.replace(at, count, seed.mid(from, count));
                    break;
                }
                }
            }
            exerciseDwarfInput(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
        }
    }
}

// Every DWARF section cut to a shorter length: the bytes beyond the new end are made
// unreadable in the sanitizer build, so any read past a section's end is reported.
TEST(DwarfFuzzTest, EverySectionCutShortIsReadOnlyInside)
{
    for (const QByteArray &seed : seeds()) {
        for (const SectionRange &section : dwarfSections(seed)) {
            // About 24 lengths for a large section: 240 bytes are cut to 0, 10, 20 and so on up to
            // 230. Below 48 bytes every length is tried.
            const std::uint32_t step = std::max<std::uint32_t>(1, section.size / 24);
            for (std::uint32_t size = 0; size < section.size; size += step) {
                QByteArray input = seed;
                ElfFile probe;
                probe.setImage(input);
                // A 32-bit ELF section header has 40 bytes and holds the size at offset 20, so for
                // section 3 the field lies 140 bytes after e_shoff.
                const std::uint32_t headerAt = probe.header().e_shoff + 40 * section.index + 20;
                putUInt32(input.data(), headerAt, size, probe.isBigEndian());
                ElfFile elf;
                elf.setImage(input);
                // The bytes stay in the image; just the header claims fewer. This is the first one
                // past the new end, and at least one is hidden because size stays below the old
                // length.
                const std::uint8_t *cut = elf.section(section.index)->data() + size;
                const std::uint32_t hidden = section.size - size;
#ifdef DWARF_TEST_ASAN
                ASAN_POISON_MEMORY_REGION(cut, hidden);
#endif
                DwarfFile dwarf(elf.isBigEndian());
                dwarf.load(elf, 0, false, false);
                exerciseDwarfFile(dwarf);
#ifdef DWARF_TEST_ASAN
                // The memory has to be readable again before the image is released and its storage
                // used for something else.
                ASAN_UNPOISON_MEMORY_REGION(cut, hidden);
#endif
                (void)cut;
                (void)hidden;
            }
        }
    }
}

} // namespace

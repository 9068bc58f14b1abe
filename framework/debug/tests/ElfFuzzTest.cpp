#include "ElfFuzzExercise.h"
#include "testsupport/ElfImageBuilder.h"
#include "ElfToolchainFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Seeds: hand-made images in both byte orders, an archive of them, and what the toolchain
// builds when it is installed.
QList<QByteArray> seeds()
{
    QList<QByteArray> list;
    for (bool bigEndian : {false, true}) {
        ElfImageBuilder builder;
        builder.bigEndian = bigEndian;
        builder.addSection({".text", 1, 6, 0x1000, QByteArray(16, '\x13')});
        builder.addSection({".data", 1, 3, 0x2000, QByteArray("0123456789abcdef")});
        builder.programs = {{1, 1, 0x1000, 0x1000}, {1, 2, 0x2000, 0x3000}};
        builder.symbols = {{"main", 0x1000, 8, 0x12, 1}, {"data", 0x2000, 4, 0x11, 2}, {"$d", 0x2000, 0, 0, 2},
                           {"far", 0x2004, 0, 0x11, 0xffff}};
        list << builder.build();
    }
    QByteArray archive("!<arch>\n");
    QByteArray table(4, '\0');
    putUInt32(table.data(), 0, 1, true);
    table += QByteArray(4, '\0') + "main" + '\0' + 'x';
    putUInt32(table.data(), 4, std::uint32_t(8 + 60 + table.size()), true);
    archive += QByteArray("/").leftJustified(16, ' ') + QByteArray(32, ' ') + QByteArray::number(table.size()).leftJustified(10, ' ') + "`\n" + table;
    archive += QByteArray("m.o/").leftJustified(16, ' ') + QByteArray(32, ' ') + QByteArray::number(list[0].size()).leftJustified(10, ' ') + "`\n" + list[0];
    list << archive;
    const ElfToolchainFiles &files = ElfToolchainFiles::instance();
    if (files.available()) {
        for (const char *name : {"code.o", "program.elf", "library.a"})
            list << files.bytes(QLatin1String(name));
    }
    return list;
}

// Interesting values for 16- and 32-bit fields.
constexpr std::uint32_t specialValues[] = {0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0x80000000, 0xfffffff0, 0xffffffff};

// Mutates the seed the way a fuzzer would: flips, field overwrites, cuts and splices. Fixed
// seeds and counts keep every run the same.
TEST(ElfFuzzTest, MutatedInputsNeverCrash)
{
    std::mt19937 random(20240601);
    const QList<QByteArray> inputs = seeds();
    ASSERT_GE(inputs.size(), 3);
    const int rounds = 2500;
    for (const QByteArray &seed : inputs) {
        for (int round = 0; round < rounds; ++round) {
            QByteArray input = seed;
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits && !input.isEmpty(); ++e) {
                const auto at = qsizetype(random() % std::uint32_t(input.size()));
                switch (random() % 6) {
                case 0:
                    input[at] = char(input[at] ^ char(1u << (random() % 8)));
                    break;
                case 1:
                    input[at] = char(random());
                    break;
                case 2:
                    // A header-sized field: counts, offsets and sizes live in the first bytes
                    // of the file and in the tables.
                    if (at + 4 <= input.size())
                        putUInt32(input.data(), std::size_t(at & ~qsizetype(3)), specialValues[random() % std::size(specialValues)], random() % 2);
                    break;
                case 3:
                    if (at + 2 <= input.size())
                        putUInt16(input.data(), std::size_t(at), std::uint16_t(specialValues[random() % std::size(specialValues)]), random() % 2);
                    break;
                case 4:
                    input.truncate(at);
                    break;
                default:
                    input.insert(at, seed.mid(qsizetype(random() % std::uint32_t(seed.size())), 1 + qsizetype(random() % 64)));
                    break;
                }
            }
            exerciseElfInput(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
        }
    }
}

// Every prefix of every seed is refused or read, never read past its end.
TEST(ElfFuzzTest, EveryTruncationIsSafe)
{
    for (const QByteArray &seed : seeds()) {
        const qsizetype step = std::max<qsizetype>(1, seed.size() / 400);
        for (qsizetype length = 0; length < seed.size(); length += step) {
            // A copy of exactly that length, so the sanitizer sees any read beyond it.
            const QByteArray prefix(seed.constData(), length);
            exerciseElfInput(reinterpret_cast<const std::uint8_t *>(prefix.constData()), std::size_t(prefix.size()));
        }
    }
}

} // namespace

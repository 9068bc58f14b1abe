/*
 * Assembles a small RISC-V object, lists its text section and checks how alignment padding is
 * shown. The first pass uses the object as built; the second raises the alignment relocation's
 * addend in a copy of the file's bytes and lists that copy. Both go through the same helper, which
 * parses the bytes afresh, so nothing carries over between them.
 */
#include "RiscvToolchain.h"

#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "zezar/ZEZARElfListing.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A relocatable object whose code starts with an alignment the linker may relax: the
// assembler pads it with 6 bytes and marks them with an alignment relocation at offset 0.
class ElfListing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the body can rely on the
        // object having been built.
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "RISC-V toolchain not installed";
        const QString source = QString::fromStdString(
            riscv::writeFile(dir.filePath("align.S"), ".text\n.balign 8\nf:\n  addi a0, a0, 1\n  ret\n"));
        object = dir.filePath("align.o");
        ASSERT_TRUE(riscv::build({"-march=rv32imac", "-mabi=ilp32", "-c"}, {source}, object));
    }

    // Parses the image and returns the listing of its text section. A missing section is recorded
    // as a failure and gives an empty list, so callers check the size before indexing.
    QStringList list(const QByteArray &image)
    {
        ElfFile file;
        file.setImage(image);
        ElfSection *text = file.findSection(QStringLiteral(".text"));
        EXPECT_NE(text, nullptr);
        QStringList lines;
        if (text)
            ZEZARElfListing().disassembleSection(file, *text, lines, nullptr);
        return lines;
    }

    QByteArray image()
    {
        QFile file(object);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
    QString object;
};

TEST_F(ElfListing, AlignmentPaddingIsSkippedAndAnAddendBeyondTheSectionSkipsNothing)
{
    const QStringList lines = list(image());
    ASSERT_GE(lines.size(), 3);
    // The 6 bytes of padding appear as this one line and not as instructions, so the label comes
    // next. The size is the 8-byte alignment less the 2-byte minimum instruction of a target with
    // compressed code.
    EXPECT_EQ(lines[0], QStringLiteral("  R_ZEZAR_ALIGN 6 bytes"));
    EXPECT_EQ(lines[1], QStringLiteral("<f>"));
    // 0505 is the compressed encoding of addi a0, a0, 1, the first instruction of f.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("0505"))) << lines[2].toStdString();

    // The same object with the relocation's addend far beyond the section.
    QByteArray patched = image();
    ElfFile file;
    file.setImage(patched);
    ElfSection *relocations = file.findSection(QStringLiteral(".rela.text"));
    ASSERT_NE(relocations, nullptr);
    // Only the file offset is taken from this parse; list() parses the edited bytes again.
    const std::uint32_t offset = relocations->header().sh_offset;
    const std::uint32_t addend = 0x1000;
    // A 32-bit RELA entry has 12 bytes: offset, info and addend, 4 bytes each. The first entry
    // must lie wholly inside the image before its addend, at byte 8, is overwritten.
    ASSERT_LE(qsizetype(offset + 12), patched.size());
    std::memcpy(patched.data() + offset + 8, &addend, 4);
    const QStringList unskipped = list(patched);
    ASSERT_FALSE(unskipped.isEmpty());
    EXPECT_FALSE(unskipped[0].contains(QStringLiteral("R_ZEZAR_ALIGN")));
    // The padding is now decoded like other code, and f's first instruction must still show up
    // exactly once after it.
    EXPECT_TRUE(unskipped.filter(QStringLiteral("0505")).size() == 1) << unskipped.join('\n').toStdString();

}

} // namespace

/*
 * Checks the ELF reader against images assembled in memory by ElfImageBuilder, so no compiler is
 * needed. Most tests take the executable from sampleBuilder(), pass its bytes to
 * ElfFile::setImage() and query sections, programs, symbols or memory; the expected addresses and
 * indices follow from that one layout. The tests for broken input patch bytes of a finished image
 * and compare the text of the HException, through loadError() where the model must also be left
 * empty. Changing the sample's sections or symbols therefore shifts expected values in several
 * tests at once.
 */
#include "debug/ARMElfSymbol.h"
#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"

#include "testsupport/ElfImageBuilder.h"

#include "base/HException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Section = ElfImageBuilder::Section;
using Symbol = ElfImageBuilder::Symbol;

// A symbol's info byte has the binding in its upper four bits and the type in its lower four: 0x12
// is global (1) and function (2), 0x11 is global and object (1).
constexpr std::uint8_t globalFunction = 0x12;
constexpr std::uint8_t globalObject = 0x11;
constexpr std::uint8_t localNoType = 0x00;

// A small executable: code, data and bss with one load program each for code and data.
ElfImageBuilder sampleBuilder(bool bigEndian)
{
    ElfImageBuilder builder;
    builder.bigEndian = bigEndian;
    builder.addSection(Section{".text", 1, 6, 0x1000, QByteArray("\x13\x00\x00\x00\x67\x80\x00\x00", 8)});
    builder.addSection(Section{".data", 1, 3, 0x2000, QByteArray("ABCDEFGH")});
    // Type 8 takes memory but no bytes in the file, so the size 0x20 is given separately from the
    // empty contents.
    builder.addSection(Section{".bss", 8, 3, 0x2008, QByteArray(), 0, 0, 0, 4, 0x20});
    // The second program has physical address 0x8000 but virtual address 0x2000, so a lookup that
    // mixes up the two is noticed. Its memory size 0x28 is the 8 bytes of .data plus the 0x20 of
    // .bss.
    builder.programs = {{1, 1, 0x1000, 0x1000}, {1, 2, 0x2000, 0x8000, 0x28}};
    // The last value is the section index, counted from 1 in the order of addSection because
    // section 0 is the null section. The list mixes names, types and special indices on purpose:
    // main and alias share an address, and 0xfff1 marks an absolute value that belongs to no
    // section.
    builder.symbols = {
        {"main", 0x1000, 8, globalFunction, 1},
        {"alias", 0x1000, 0, globalObject, 1},
        {"table", 0x2000, 8, globalObject, 2},
        {"$x", 0x1000, 0, localNoType, 1},
        {".L1", 0x1004, 0, localNoType, 1},
        {"undefined", 0, 0, 0x10, 0},
        {"absolute", 0x5000, 0, 0x10, 0xfff1},
        {"buffer", 0x2008, 0x20, globalObject, 3},
    };
    return builder;
}

// Returns the message of the exception that loading raises, or an empty string when the image
// loads. A refused image must also leave the file without sections.
QString loadError(const QByteArray &image)
{
    ElfFile file;
    // setImage() gets bytes without a name; the path set here is the one that appears in the
    // "truncated ELF file" messages.
    file.setPath(QStringLiteral("damaged.elf"));
    try {
        file.setImage(image);
    } catch (const HException &error) {
        EXPECT_FALSE(file.isLoaded());
        EXPECT_EQ(file.sectionCount(), 0u);
        return error.text();
    }
    return QString();
}

TEST(ElfFileTest, BothByteOrdersReadAlikeAndSaveUnchanged)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const QByteArray image = sampleBuilder(bigEndian).build();
        ElfFile file;
        file.setImage(image);
        ASSERT_TRUE(file.isLoaded());
        EXPECT_EQ(file.isBigEndian(), bigEndian);
        // sampleBuilder() sets neither the machine nor the entry point, so both expected values
        // are defaults of ElfImageBuilder.
        EXPECT_EQ(file.header().e_machine, 243);
        EXPECT_EQ(file.header().e_entry, 0x100u);
        ASSERT_EQ(file.programCount(), 2u);
        EXPECT_EQ(file.program(1)->header().p_paddr, 0x8000u);
        EXPECT_EQ(file.program(1)->header().p_memsz, 0x28u);
        const ElfSection *data = file.findSection(QStringLiteral(".data"));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->address(), 0x2000u);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data->data()), int(data->dataSize())), "ABCDEFGH");
        EXPECT_TRUE(data->isLoadable());
        // .bss has no bytes in the file, so there is nothing to point at although its size is not
        // zero.
        EXPECT_EQ(file.findSection(QStringLiteral(".bss"))->data(), nullptr);
        EXPECT_FALSE(file.findSection(QStringLiteral(".symtab"))->isLoadable());
        const ElfSymbol *table = file.findSymbol(QStringLiteral("table"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->value(), 0x2000u);
        EXPECT_EQ(table->size(), 8u);
        EXPECT_EQ(file.sectionOfSymbol(table), data);
        // Swapping depends on the byte order of the file: a little-endian file leaves the value
        // alone, a big-endian one reverses its bytes.
        EXPECT_EQ(file.swap32(0x11223344), bigEndian ? 0x44332211u : 0x11223344u);

        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("copy.elf"));
        file.save(saved);
        QFile copy(saved);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // Comparing all bytes shows that reading the headers, in either byte order, left no
        // converted values behind in the image.
        EXPECT_EQ(copy.readAll(), image);
    }
}

TEST(ElfFileTest, SymbolsAreSortedAndClassified)
{
    ElfFile file;
    file.setImage(sampleBuilder(false).build());
    // Symbol 0, "$x" and ".L1" are kept apart and cannot be found by name.
    ASSERT_EQ(file.otherSymbols().size(), 3u);
    EXPECT_EQ(file.otherSymbols()[0]->index(), 0);
    EXPECT_EQ(file.findSymbol(QStringLiteral("$x")), nullptr);
    EXPECT_EQ(file.findSymbol(QStringLiteral(".L1")), nullptr);
    // The eight symbols of the sample plus the null symbol 0: three in otherSymbols() and six that
    // can be found by name.
    EXPECT_EQ(file.symbolTable().size(), 9u);
    QStringList names;
    for (const auto &symbol : file.symbolsByName())
        names << symbol->name();
    EXPECT_EQ(names, (QStringList{"absolute", "alias", "buffer", "main", "table", "undefined"}));
    // An undefined symbol has section 0 and so an address; an absolute one has none.
    std::vector<QString> byAddress;
    for (const ElfSymbol *symbol : file.symbolsByAddress())
        byAddress.push_back(symbol->name());
    EXPECT_NE(std::find(byAddress.begin(), byAddress.end(), QStringLiteral("undefined")), byAddress.end());
    EXPECT_EQ(std::find(byAddress.begin(), byAddress.end(), QStringLiteral("absolute")), byAddress.end());
    EXPECT_EQ(file.sectionOfSymbol(file.findSymbol(QStringLiteral("undefined"))), file.section(0));
    // Index 0xfff1 is a reserved value and not a position in the section table, so it must not be
    // used to look up a section.
    EXPECT_EQ(file.sectionOfSymbol(file.findSymbol(QStringLiteral("absolute"))), nullptr);
}

TEST(ElfFileTest, AddressLookups)
{
    ElfFile file;
    file.setImage(sampleBuilder(false).build());
    struct Case
    {
        std::uint32_t address;
        const char *at; // findSymbolAt
        const char *object; // findObjectSymbol, searching back
        const char *function; // findFunctionSymbol, searching back
    };
    // By address the named symbols are undefined (0), main and alias (0x1000), table (0x2000) and
    // buffer (0x2008). For 0x2004 the function search steps back over table to main. For 0x9000
    // the answer is buffer, although it ends at 0x2028 and absolute has the nearer value 0x5000,
    // because absolute is not in the address list.
    const Case cases[] = {
        {0x1000, "main", "alias", "main"}, // exact: the first of that value, then by type
        {0x1006, "main", "alias", "main"}, // nearest below, sizes not consulted
        {0x2004, "table", "table", "main"},
        {0x9000, "buffer", "buffer", "main"}, // above the highest: the last symbol
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const ElfSymbol *at = file.findSymbolAt(c.address);
        ASSERT_NE(at, nullptr);
        // main and alias share a value; either is the one at that address.
        if (QLatin1String(c.at) == QLatin1String("main"))
            EXPECT_TRUE(at->name() == "main" || at->name() == "alias");
        else
            EXPECT_EQ(at->name(), QLatin1String(c.at));
        EXPECT_EQ(file.findObjectSymbol(c.address, true)->name(), QLatin1String(c.object));
        EXPECT_EQ(file.findFunctionSymbol(c.address, true, false)->name(), QLatin1String(c.function));
    }
    // Without searching back an object must start exactly at the address, and none starts at
    // 0x1006.
    EXPECT_EQ(file.findObjectSymbol(0x1006, false), nullptr);
    // "undefined" lies at 0, the lowest value, so nothing is below it.
    std::vector<ElfSymbol *> both;
    EXPECT_TRUE(file.symbolsAt(0x1000, both));
    EXPECT_EQ(both.size(), 2u);
    bool isCode = false;
    std::uint32_t size = 0;
    EXPECT_TRUE(file.symbolExtent(0x1004, isCode, size));
    // The extent runs from the address asked for to the next symbol by address, table at 0x2000,
    // which gives 0xffc. main's own size of 8 does not end it, nor does .L1, which is kept out of
    // the address list.
    EXPECT_EQ(size, 0x2000u - 0x1004u);
}

TEST(ElfFileTest, PeekReadsTheLoadImage)
{
    ElfFile file;
    file.setImage(sampleBuilder(false).build());
    // Larger than the 0x1008 bytes requested below, which run from 0x1004 up to 0x200c.
    std::uint8_t buffer[0x1010];
    // Across both programs, padding between them.
    ASSERT_NE(file.peek(0x1004, 0x1008, true, buffer, 0xee, true), nullptr);
    // Index 0 is address 0x1004, the fifth byte of .text. The section ends at 0x1008, so padding
    // starts at index 4.
    EXPECT_EQ(buffer[0], 0x67);
    EXPECT_EQ(buffer[4], 0xee);
    EXPECT_EQ(buffer[0xffb], 0xee);
    // .data starts at 0x2000, and 0x2000 - 0x1004 = 0xffc. Its last byte, at 0x2007, is index
    // 0x1003.
    EXPECT_EQ(buffer[0xffc], 'A');
    EXPECT_EQ(buffer[0x1003], 'H');
    // Address 0x2008 belongs to .bss, which has no file contents, so it gets the fill byte and not
    // zero.
    EXPECT_EQ(buffer[0x1004], 0xee);
    // Without a buffer the result must point straight into the image, which is impossible for a
    // range spread over two programs with a gap between them.
    EXPECT_EQ(file.peek(0x1004, 0x1008, true, nullptr, 0, true), nullptr);
    // Physical addresses of the data program, by program and by section.
    for (bool programs : {true, false}) {
        // Physical 0x8002 is two bytes into the data program, hence "CDEF". The section search
        // must find it too, although the address of .data is the virtual 0x2000.
        const std::uint8_t *direct = file.peek(0x8002, 4, false, nullptr, 0, programs);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(std::memcmp(direct, "CDEF", 4), 0);
    }
    // 0xfffffff0 + 0x20 wraps round to 0x10 in 32 bits. Such a range is refused even with a buffer
    // to fill.
    EXPECT_EQ(file.peek(0xfffffff0, 0x20, true, buffer, 0, true), nullptr);
    // A pointer without a buffer writes into the image.
    *file.peek(0x2000, 1, true, nullptr, 0, true) = 'Z';
    // The byte was written through the program, and reading it through the section shows that both
    // refer to the same image.
    EXPECT_EQ(file.findSection(QStringLiteral(".data"))->data()[0], 'Z');
}

TEST(ElfFileTest, ExtendedSectionNumbering)
{
    ElfImageBuilder builder;
    builder.extendedNumbering = true;
    // 0xff10 sections exceed the ordinary range of the 16-bit count in the file header, which ends
    // below 0xff00. ELF then keeps the real count and the index of the name table in section
    // header 0.
    for (int i = 0; i < 0xff10; ++i)
        builder.sections.append(Section{"s" + QByteArray::number(i), 1, 0, 0, QByteArray()});
    ElfFile file;
    file.setImage(builder.build());
    // The added sections plus the null section and .shstrtab. No symbols were given, so there are
    // no symbol tables to count.
    EXPECT_EQ(file.sectionCount(), 0xff10u + 2);
    EXPECT_NE(file.findSection(QStringLiteral("s65295")), nullptr);
    EXPECT_EQ(file.sectionNameTable()->name(), QStringLiteral(".shstrtab"));
}

TEST(ElfFileTest, HeaderVariantsThatLoad)
{
    // No section-header table.
    {
        QByteArray image = sampleBuilder(false).build();
        // Bytes 32 and 48 of the header hold the offset and the count of the section table. The
        // program table is described by other fields and must still load.
        putUInt32(image.data(), 32, 0, false);
        putUInt16(image.data(), 48, 0, false);
        ElfFile file;
        file.setImage(image);
        EXPECT_EQ(file.sectionCount(), 0u);
        EXPECT_TRUE(file.symbolsByName().empty());
        EXPECT_EQ(file.programCount(), 2u);
    }
    // No section-name table: nameless sections, so no symbol table either.
    {
        QByteArray image = sampleBuilder(false).build();
        // Bytes 50 and 51 hold the index of the section-name table; index 0 means there is none.
        putUInt16(image.data(), 50, 0, false);
        ElfFile file;
        file.setImage(image);
        EXPECT_EQ(file.sectionNameTable(), nullptr);
        EXPECT_TRUE(file.section(1)->name().isEmpty());
        // The section is still reachable as number 1, but a lookup by name has nothing to match.
        EXPECT_EQ(file.findSection(QStringLiteral(".text")), nullptr);
        EXPECT_TRUE(file.symbolTable().empty());
    }
    // Two sections of one name: the higher index wins.
    {
        ElfImageBuilder builder;
        builder.addSection(Section{".twin", 1, 0, 0x10, "a"});
        builder.addSection(Section{".twin", 1, 0, 0x20, "b"});
        ElfFile file;
        file.setImage(builder.build());
        EXPECT_EQ(file.findSection(QStringLiteral(".twin"))->address(), 0x20u);
    }
}

TEST(ElfFileTest, ArmSymbolsLoseTheThumbBit)
{
    ElfImageBuilder builder;
    builder.machine = 40;
    builder.addSection(Section{".text", 1, 6, 0x1000, QByteArray(16, '\0')});
    // For a function, bit 0 of the value marks Thumb code and is not part of the address, so
    // 0x1001 becomes 0x1000. marker has an even value, so its Thumb kind has to come from its
    // symbol type instead.
    builder.symbols = {{"thumb", 0x1001, 0, globalFunction, 1}, {"arm", 0x1008, 0, globalFunction, 1},
                       {"marker", 0x100c, 0, 0x0d, 1}};
    ElfFile file;
    file.setImage(builder.build());
    ASSERT_TRUE(file.isArm());
    const struct {
        const char *name;
        std::uint32_t value;
        ARMElfSymbol::Kind kind;
    } cases[] = {{"thumb", 0x1000, ARMElfSymbol::ThumbCode}, {"arm", 0x1008, ARMElfSymbol::ArmCode},
                 {"marker", 0x100c, ARMElfSymbol::ThumbCode}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cast also checks that an ARM file creates symbols of the ARM class, which carry the
        // kind.
        const auto *symbol = dynamic_cast<const ARMElfSymbol *>(file.findSymbol(QLatin1String(c.name)));
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->value(), c.value);
        EXPECT_EQ(symbol->kind(), c.kind);
    }
}

TEST(ElfFileTest, DemanglesOnlyWhenAsked)
{
    ElfImageBuilder builder;
    builder.addSection(Section{".text", 1, 6, 0x1000, QByteArray(4, '\0')});
    builder.symbols = {{"_Z3addii", 0x1000, 4, globalFunction, 1}, {"plain", 0x1000, 0, globalFunction, 1}};
    const QByteArray image = builder.build();
    ElfFile raw;
    raw.setImage(image);
    EXPECT_NE(raw.findSymbol(QStringLiteral("_Z3addii")), nullptr);
    // The constructor argument turns demangling on; the name is then stored in readable form and
    // found by it.
    ElfFile readable(true);
    readable.setImage(image);
    EXPECT_NE(readable.findSymbol(QStringLiteral("add(int, int)")), nullptr);
    EXPECT_NE(readable.findSymbol(QStringLiteral("plain")), nullptr);
    // An extra leading underscore is accepted. A name that looks mangled but cannot be decoded
    // comes back unchanged, as the next check shows.
    EXPECT_EQ(demangleSymbolName(QStringLiteral("__Z3addii"), false), QStringLiteral("add(int, int)"));
    EXPECT_EQ(demangleSymbolName(QStringLiteral("_Zbroken"), false), QStringLiteral("_Zbroken"));
}

// Every damage is reported, and the model is left empty.
TEST(ElfFileTest, DamagedImagesAreRefused)
{
    const QString truncated = QStringLiteral("truncated ELF file: damaged.elf");
    ElfImageBuilder builder = sampleBuilder(false);
    const QByteArray good = builder.build();
    // Taken after build(), when the layout of this image is settled.
    const std::uint32_t tableOffset = builder.sectionTableOffset;
    // Section header i, word w.
    auto sectionWord = [tableOffset](int i, int w) { return std::size_t(tableOffset + 40 * i + 4 * w); };
    // Section 0 is the null entry, so the sample's own sections are 1 to 3 and the tables added by
    // the builder are 4 to 6. As an example, sectionWord(dataIndex, 5), the size field of .data,
    // is tableOffset + 80 + 20.
    const int dataIndex = 2;
    const int bssIndex = 3;
    const int symtabIndex = 4;
    const int strtabIndex = 5;
    const int shstrtabIndex = 6;

    struct Case
    {
        const char *what;
        std::function<void(QByteArray &)> damage;
        QString message;
    };
    // In the file header, 28 and 44 are the offset and count of the program table and 48 is the
    // section count. The program table follows the 52-byte header directly, so 52 + 16 is the file
    // size of the first program. Cutting at tableOffset + 100 leaves two and a half section
    // headers of 40 bytes. The section size 0xfffffff0 would wrap if added to the offset in 32
    // bits.
    const Case cases[] = {
        {"header cut short", [](QByteArray &image) { image.truncate(40); }, truncated},
        {"program table beyond the end", [&](QByteArray &image) { putUInt32(image.data(), 28, 0x7fff0000, false); }, truncated},
        {"program table offset beyond the end with no programs",
         [&](QByteArray &image) {
             // An offset equal to the file size is one past the last byte. It is refused even
             // though no entry would be read from there.
             putUInt32(image.data(), 28, std::uint32_t(image.size()), false);
             putUInt16(image.data(), 44, 0, false);
         },
         truncated},
        {"program contents past the end", [&](QByteArray &image) { putUInt32(image.data(), 52 + 16, 0x100000, false); }, truncated},
        {"section table cut off", [&](QByteArray &image) { image.truncate(tableOffset + 100); }, truncated},
        {"section count too large", [&](QByteArray &image) { putUInt16(image.data(), 48, 0x7fff, false); }, truncated},
        {"section contents past the end", [&](QByteArray &image) { putUInt32(image.data(), sectionWord(dataIndex, 5), 0xfffffff0, false); }, truncated},
        {"empty section at the end of the file",
         [&](QByteArray &image) {
             // The same limit holds for a section: with size 0 nothing would be read, but its
             // offset must still lie inside the file.
             putUInt32(image.data(), sectionWord(dataIndex, 4), std::uint32_t(image.size()), false);
             putUInt32(image.data(), sectionWord(dataIndex, 5), 0, false);
         },
         truncated},
        {"section name outside the name table", [&](QByteArray &image) { putUInt32(image.data(), sectionWord(1, 0), 0x10000, false); }, truncated},
        {"name table without its final NUL",
         [&](QByteArray &image) {
             // One byte less leaves the closing NUL outside the table, so the last name would run
             // past its end.
             const std::uint32_t size = getUInt32(image.constData(), sectionWord(shstrtabIndex, 5), false);
             putUInt32(image.data(), sectionWord(shstrtabIndex, 5), size - 1, false);
         },
         truncated},
        {"name table of another type", [&](QByteArray &image) { putUInt32(image.data(), sectionWord(shstrtabIndex, 1), 1, false); }, QStringLiteral("not a string section")},
        {"symbol names of another type", [&](QByteArray &image) { putUInt32(image.data(), sectionWord(strtabIndex, 1), 1, false); }, QStringLiteral("not a string section")},
        {"symbol table longer than its entries", [&](QByteArray &image) { putUInt32(image.data(), sectionWord(symtabIndex, 9), 8, false); }, truncated},
        {"symbol name outside the string table",
         [&](QByteArray &image) {
             // Each symbol entry takes 16 bytes and entry 0 is the null symbol, so symbols + 16 is
             // the name offset of the first real one.
             const std::uint32_t symbols = getUInt32(image.constData(), sectionWord(symtabIndex, 4), false);
             putUInt32(image.data(), symbols + 16, 0x7fffffff, false);
         },
         truncated},
    };
    // The undamaged image has to load, or the refusals below would prove nothing about the damage.
    ASSERT_TRUE(loadError(good).isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good image; writing to the copy detaches it, so damage does
        // not add up.
        QByteArray image = good;
        c.damage(image);
        EXPECT_EQ(loadError(image), c.message);
    }
    // A section without contents may claim any offset.
    QByteArray image = good;
    putUInt32(image.data(), sectionWord(bssIndex, 4), 0xfffffff0, false);
    EXPECT_TRUE(loadError(image).isEmpty());
}

TEST(ElfFileTest, TablesThatCannotBeReadGiveNoSymbols)
{
    ElfImageBuilder builder = sampleBuilder(false);
    QByteArray image = builder.build();
    // Entry size 0.
    putUInt32(image.data(), builder.sectionTableOffset + 40 * 4 + 36, 0, false);
    ElfFile file;
    file.setImage(image);
    // The patched word is the entry size in header 4, the symbol table. With size 0 no number of
    // entries can be worked out, so the file loads without symbols, whereas an entry size of 8 is
    // refused as truncated.
    EXPECT_TRUE(file.symbolTable().empty());
    // An extended section index whose table is missing gives no section.
    ElfImageBuilder extended;
    extended.addSection(Section{".text", 1, 6, 0x1000, QByteArray(4, '\0')});
    extended.symbols = {{"far", 0x1000, 0, globalFunction, 0xffff}};
    ElfFile far;
    far.setImage(extended.build());
    EXPECT_EQ(far.sectionOfSymbol(far.findSymbol(QStringLiteral("far"))), nullptr);
}

TEST(ElfFileTest, LoadingFilesAndItsErrors)
{
    QTemporaryDir dir;
    // The QFile is closed when the lambda returns, so the bytes are on disk before the file is
    // loaded by its path.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString good = write(QStringLiteral("good.elf"), sampleBuilder(false).build());
    const QString text = write(QStringLiteral("notes.txt"), "not an ELF file at all");
    const QString missing = dir.filePath(QStringLiteral("missing.elf"));

    ElfFile file;
    file.load(good);
    EXPECT_EQ(file.path(), good);
    EXPECT_NE(file.findSymbol(QStringLiteral("main")), nullptr);
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {missing, QStringLiteral("cannot open ") + missing},
        {text, QStringLiteral("invalid ELF file: ") + text},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            // On the first pass file still holds good.elf, so the checks after the catch also show
            // that a failed load drops the earlier contents.
            file.load(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const HException &error) {
            EXPECT_EQ(error.text(), c.message);
        }
        // A failed load leaves the model empty.
        EXPECT_FALSE(file.isLoaded());
        EXPECT_EQ(file.findSymbol(QStringLiteral("main")), nullptr);
        EXPECT_EQ(file.findSymbolAt(0x1000), nullptr);
    }
    // Clearing a model that is already empty, and doing so twice, must do no harm.
    file.clear();
    file.clear();

    ElfFile loaded;
    loaded.load(good);
    // The parent folders do not exist and save() is not expected to create them.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/out.elf"));
    try {
        loaded.save(nowhere);
        ADD_FAILURE() << "saved";
    } catch (const HException &error) {
        EXPECT_EQ(error.text(), QStringLiteral("cannot open ") + nowhere);
    }
}

} // namespace

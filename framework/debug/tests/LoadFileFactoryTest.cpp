/*
 * Checks how LoadFileFactory picks a format from a file name, lists its formats and creates the
 * reader for a format name. Choosing and creating are separate steps: create() goes by the format
 * it is given and not by the file's extension. Readers it returns are handed back through
 * destroy().
 */
#include "debug/LoadFileFactory.h"

#include "debug/BinaryLoadFile.h"
#include "debug/HexLoadFile.h"
#include "debug/IntelHexLoadFile.h"
#include "debug/SRecordLoadFile.h"
#include "debug/TIHexLoadFile.h"

#include "LoadFileTestSupport.h"

TEST(LoadFileFactoryTest, FormatForFileNameByExtension)
{
    struct Case
    {
        const char *name;
        const char *format;
    };
    // An extension matches in all lower or all upper case, but not mixed, so "prog.Hex" has no
    // format. The dot is required and nothing needs to stand before it: ".bin" matches and "srec"
    // does not.
    const Case cases[] = {
        {"a.srec", "srec"}, {"x.s19", "srec"}, {"X.S19", "srec"}, {"a.SREC", "srec"},
        {".bin", "bin"}, {"a.rom", "bin"}, {"A.ROM", "bin"}, {"image.lst", "hex"},
        {"image.hex", "ihex"}, {"IMAGE.HEX", "ihex"}, {"t.txt", "tihex"}, {"T.TXT", "tihex"},
        {"abc", nullptr}, {"prog.Hex", nullptr}, {"prog.elf", nullptr}, {"", nullptr},
        {"srec", nullptr}, {"hex", nullptr},
    };
    LoadFileFactory factory;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const char *format = factory.formatForFileName(c.name);
        if (!c.format)
            EXPECT_EQ(format, nullptr);
        else
            EXPECT_STREQ(format ? format : "(null)", c.format);
    }
    EXPECT_EQ(factory.formatForFileName(nullptr), nullptr);
}

TEST(LoadFileFactoryTest, FormatTableInOrder)
{
    LoadFileFactory factory;
    const auto &formats = factory.formats();
    // Fatal, since the checks below index up to formats[4].
    ASSERT_EQ(formats.size(), 5u);
    EXPECT_EQ(formats[0].format, "bin");
    EXPECT_EQ(formats[0].patterns, "*.bin *.rom");
    EXPECT_EQ(formats[1].description, "Intel Hex");
    EXPECT_EQ(formats[2].patterns, "*.lst");
    EXPECT_EQ(formats[3].description, "TI Hex");
    EXPECT_EQ(formats[4].patterns, "*.s19 *.srec");
    EXPECT_EQ(formats[4].description, "Motorola S-Record");
}

TEST(LoadFileFactoryTest, CreateMakesTheReaderOfTheFormat)
{
    TempFiles files;
    const std::string lst = files.write("a.lst", "00000100 0A 0B\n");
    const std::string ihex = files.write("a.hex", ":0100000011EE\n:00000001FF\n");
    const std::string srec = files.write("a.s19", "S1040000AA51\n");
    const std::string ti = files.write("a.txt", "@10\nAA\nq\n");
    LoadFileFactory factory;

    // The last argument is a null pointer passed only for its type, which decltype turns into the
    // target of the dynamic_cast. A fatal assertion leaves only this lambda, so the remaining
    // formats are still checked.
    auto check = [&](const std::string &path, const char *format, auto *expectedType) {
        SCOPED_TRACE(format);
        LoadFileInterface *file = factory.create(path.c_str(), format);
        ASSERT_NE(file, nullptr);
        EXPECT_NE(dynamic_cast<decltype(expectedType)>(file), nullptr);
        factory.destroy(file);
    };
    check(lst, "hex", static_cast<HexLoadFile *>(nullptr));
    check(ihex, "ihex", static_cast<IntelHexLoadFile *>(nullptr));
    check(srec, "srec", static_cast<SRecordLoadFile *>(nullptr));
    check(ti, "tihex", static_cast<TIHexLoadFile *>(nullptr));
    // The listing file is read as plain binary here, which shows that the given format overrides
    // the extension.
    check(lst, "bin", static_cast<BinaryLoadFile *>(nullptr));

    // Format names are compared exactly, so upper case is unknown. Unknown and null formats give
    // null rather than an exception, unlike a file its reader rejects.
    EXPECT_EQ(factory.create(lst.c_str(), "HEX"), nullptr);
    EXPECT_EQ(factory.create(lst.c_str(), "elf"), nullptr);
    EXPECT_EQ(factory.create(lst.c_str(), nullptr), nullptr);
    // An Intel HEX file is not a plain listing: the reader's error comes through.
    EXPECT_THROW(factory.create(ihex.c_str(), "hex"), HException);
    // Null is accepted, so a failed create() needs no special handling.
    factory.destroy(nullptr);
}

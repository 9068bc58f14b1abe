/*
 * Writes each listing text to a temporary file, reads it through HexLoadFile and compares the
 * resulting sections with the expected images. The rows cover line endings, an address without
 * bytes and an empty file.
 */
#include "debug/HexLoadFile.h"

#include "LoadFileTestSupport.h"

TEST(HexLoadFileTest, ReadsAddressAndBytesPerLine)
{
    struct Case
    {
        const char *what;
        std::string text;
        std::vector<SectionImage> expected;
    };
    // In "lines continue", the first line puts 2 bytes at 0, so the next free address is 2. The
    // second line starts there and extends the same section.
    const Case cases[] = {
        {"line feed", "00000100 0A 0B\n", {{0x100, {0x0A, 0x0B}}}},
        {"no line end", "0000FF00 12 34 AB", {{0xFF00, {0x12, 0x34, 0xAB}}}},
        {"CRLF", "00000100 0A 0B\r\n", {{0x100, {0x0A, 0x0B}}}},
        {"space before line feed", "00000100 0A 0B \n", {{0x100, {0x0A, 0x0B}}}},
        {"lines continue", "00000000 01 02\n00000002 03\n", {{0, {1, 2, 3}}}},
        {"address only", "00000010\n", {{0x10, {}}}},
        {"empty file", "", {}},
    };
    TempFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files.write("a.lst", c.text);
        HexLoadFile file(path.c_str());
        EXPECT_EQ(imagesOf(file), c.expected);
    }
}

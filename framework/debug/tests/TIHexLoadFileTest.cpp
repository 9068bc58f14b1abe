/*
 * Writes small TI hex texts to a temporary file, loads each with TIHexLoadFile and compares the
 * resulting section images with the expected ones.
 */
#include "debug/TIHexLoadFile.h"

#include "LoadFileTestSupport.h"

TEST(TIHexLoadFileTest, ReadsAddressAndDataLines)
{
    struct Case
    {
        const char *what;
        std::string text;
        std::vector<SectionImage> expected;
    };
    // In the first case three bytes at 0xF000 end at 0xF003, where the next address line
    // continues, so one section results. In the jump case 0x10 plus one byte is 0x11, not 0x20, so
    // there are two.
    const Case cases[] = {
        {"continuing address lines join", "@F000\n01 02 03\n@F003\n04 05\nq\n", {{0xF000, {1, 2, 3, 4, 5}}}},
        {"lines continue the address", "@100\n01 02\n03\nq\n", {{0x100, {1, 2, 3}}}},
        {"CRLF and space before line feed", "@10\r\nAA BB\r\nCC \nq\r\n", {{0x10, {0xAA, 0xBB, 0xCC}}}},
        {"jump starts a section", "@10\nAA\n@20\nBB\nq\n", {{0x10, {0xAA}}, {0x20, {0xBB}}}},
        {"data before any address", "AA\nq\n", {{0, {0xAA}}}},
        {"address ends at a blank", "@20 comment\nAA\nq\n", {{0x20, {0xAA}}}},
        {"nothing after q is read", "q\n@zz\n", {}},
    };
    TempFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files.write("a.txt", c.text);
        TIHexLoadFile file(path.c_str());
        EXPECT_EQ(imagesOf(file), c.expected);
    }
}

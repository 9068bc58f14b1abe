/*
 * Loads raw binary files written through TempFiles and checks the single section they give, whose
 * address is zero until setLoadAddress moves it.
 */
#include "debug/BinaryLoadFile.h"

#include "LoadFileTestSupport.h"

TEST(BinaryLoadFileTest, WholeFileIsOneSectionAtTheLoadAddress)
{
    TempFiles files;
    // The explicit length keeps the zero byte, at which a plain literal would be cut off.
    const std::string path = files.write("a.bin", std::string("\x01\x02\x00\xFF", 4));
    BinaryLoadFile file(path.c_str());
    EXPECT_FALSE(file.hasAddresses());
    EXPECT_EQ(imagesOf(file), (std::vector<SectionImage>{{0, {1, 2, 0, 0xFF}}}));
    EXPECT_STREQ(file.sections().at(0)->name(), "data");
    file.setLoadAddress(0x20000000);
    EXPECT_EQ(imagesOf(file), (std::vector<SectionImage>{{0x20000000, {1, 2, 0, 0xFF}}}));
}

TEST(BinaryLoadFileTest, EmptyFileGivesAnEmptySection)
{
    TempFiles files;
    const std::string path = files.write("e.bin", "");
    BinaryLoadFile file(path.c_str());
    file.setLoadAddress(0x100);
    EXPECT_EQ(imagesOf(file), (std::vector<SectionImage>{{0x100, {}}}));
}

TEST(BinaryLoadFileTest, ImageThatWouldWrapCannotBeRead)
{
    TempFiles files;
    const std::string path = files.write("w.bin", "abcd");
    BinaryLoadFile file(path.c_str());
    // 0xFFFFFFFC plus 4 bytes ends exactly at 2^32, so the last byte lies at 0xFFFFFFFF; from
    // 0xFFFFFFFE the last two bytes would wrap.
    file.setLoadAddress(0xFFFFFFFC);
    EXPECT_EQ(file.sections().at(0)->size(), 4u);
    file.setLoadAddress(0xFFFFFFFE);
    EXPECT_THROW(file.sections(), HException);
}

TEST(BinaryLoadFileTest, MissingFileCannotBeOpened)
{
    TempFiles files;
    const std::string path = files.path("missing.bin");
    EXPECT_EQ(readerError<BinaryLoadFile>(path), "cannot open " + path);
}

/*
 * Checks how a list of load files orders its entries and finds overlaps, using small
 * address-and-bytes listings written to a temporary folder. A fixture turns a listing into a file,
 * makes a reader for it and adds the reader to the list without handing over ownership. Overlap is
 * judged between files, so a file that places two bytes at one address does not count.
 */
#include "debug/LoadFileList.h"

#include "debug/HexLoadFile.h"

#include "LoadFileTestSupport.h"

namespace {

struct ListFixture
{
    // Members are destroyed in reverse order: the list goes before the readers it points to, and
    // the readers before the folder that holds their files.
    TempFiles files;
    std::vector<std::unique_ptr<HexLoadFile>> owned;
    LoadFileList list;

    void add(const std::string &listing)
    {
        const std::string path = files.write("f" + std::to_string(owned.size()) + ".lst", listing);
        owned.push_back(std::make_unique<HexLoadFile>(path.c_str()));
        list.add(owned.back().get(), path.c_str(), false);
    }
};

} // namespace

TEST(LoadFileListTest, LoadAndSortOrdersFilesByLowestAddress)
{
    ListFixture f;
    f.add("00000300 01\n00000200 02\n");
    f.add("00000100 03\n");
    f.add("");
    f.list.loadAndSort();
    ASSERT_EQ(f.list.count(), 3);
    EXPECT_EQ(f.list.at(0).file, f.owned[2].get()); // no sections sorts first
    EXPECT_EQ(f.list.at(1).file, f.owned[1].get());
    EXPECT_EQ(f.list.at(2).file, f.owned[0].get());
    // The listing names 0x300 first, so the file's own sections must be in address order by now as
    // well.
    EXPECT_EQ(f.list.at(2).file->sections().firstAddress(), 0x200u);
    EXPECT_FALSE(f.list.at(0).owned);
}

TEST(LoadFileListTest, HasOverlapsBetweenFilesOnly)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> files;
        bool expected;
    };
    const Case cases[] = {
        {"one file overlapping itself", {"00000100 01 02\n00000101 03\n"}, false},
        {"touching files", {"00000100 01 02\n", "00000102 03\n"}, false},
        {"overlapping files", {"00000100 01 02\n", "00000101 03\n"}, true},
        {"third overlaps the first", {"00000100 01 02\n", "00000200 03\n", "00000100 04\n"}, true},
        {"empty file at 0", {"", "00000000\n", "00000000 01\n"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ListFixture f;
        for (const std::string &text : c.files)
            f.add(text);
        // There is no loadAndSort() before this call, so the answer must not depend on it.
        EXPECT_EQ(f.list.hasOverlaps(), c.expected);
    }
}

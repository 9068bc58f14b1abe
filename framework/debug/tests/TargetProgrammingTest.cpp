/*
 * Exercises erasing, programming, verifying, locking and unlocking against a simulated memory, and
 * checks both what reaches the memory and what the user is told. Most tests are tables: a row
 * prepares the target, runs an operation and compares the output log, the memory calls and
 * sometimes the progress reports and the exception text. The erased-range list links the steps,
 * since an erase records what it covered and later steps inside the same access bracket rely on
 * that. Tests that need this therefore open an outer bracket themselves. Failures and
 * cancellations must still close the output group and return the access depth to 0.
 */
#include "TargetTestSupport.h"

#include "base/HException.h"
#include "debug/LoadFileList.h"

#include <functional>

namespace {

using Lines = std::vector<std::string>;
using Section = MemoryLoadFile::Section;

enum class Operation { Erase, Download, Verify };

// One row of a table. The members with defaults describe an ordinary success, so a row lists only
// what departs from it.
struct ProgrammingCase
{
    const char *name;
    Operation operation;
    std::vector<Section> sections;
    // Runs before the operation and may be null. It sets limits, faults or properties on the fresh
    // target and helpers.
    std::function<void(TestTarget &, RecordingHelpers &)> setUp = {};
    Lines log = {};
    Lines calls = {};
    // Left empty, the progress is not compared at all, so an empty list does not claim that no
    // progress was reported.
    Lines progress = {};
    // Null means that no exception may be thrown; otherwise the message must match exactly.
    const char *failure = nullptr;
    bool verified = true;
};

// A section with contents. Its last field is 0 because the size follows from the data.
Section named(const char *name, std::uint32_t address, std::size_t size)
{
    return {name, address, pattern(size), 0};
}

// A section that has a size but no bytes, such as zero-initialised data. The size has to be passed
// separately, as there is no data to count.
Section empty(const char *name, std::uint32_t address, std::uint32_t size)
{
    return {name, address, {}, size};
}

void run(const ProgrammingCase &c)
{
    SCOPED_TRACE(c.name);
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    // A row's nullptr turns into an empty std::function, and calling one throws, so it is tested
    // first.
    if (c.setUp)
        c.setUp(target, helpers);
    MemoryLoadFile file(c.sections);
    const QString fileName = QStringLiteral("/work/app.elf");
    std::string thrown;
    // Starts true because erase and download return no result; their rows then meet the default
    // expectation.
    bool verified = true;
    try {
        switch (c.operation) {
        case Operation::Erase:
            target.eraseLoadFile(&file, fileName, false, false);
            break;
        case Operation::Download:
            target.download(&file, fileName, false, false);
            break;
        case Operation::Verify:
            verified = target.verify(&file, fileName, false, false);
            break;
        }
    } catch (const HException &e) {
        thrown = e.message;
    }
    EXPECT_EQ(thrown, c.failure ? c.failure : "");
    EXPECT_EQ(helpers.log, c.log);
    EXPECT_EQ(target.memory.calls, c.calls);
    if (!c.progress.empty()) {
        EXPECT_EQ(helpers.progress, c.progress);
    }
    EXPECT_EQ(verified, c.verified);
    // Checked after failures too: a bracket left open would make the next operation count as
    // nested and keep an outdated list of erased ranges.
    EXPECT_EQ(target.accessDepth(), 0);
}

} // namespace

TEST(TargetProgrammingTest, DownloadWritesBlocksAndReportsEachSection)
{
    // Logged address ranges include their last byte, so 0x1000 with 0x100 bytes ends at 000010ff.
    // Progress begins with the total, 0/304 for 0x100 + 0x30 bytes, and then gives running sums.
    // "last" marks the block that completes the whole call, not the end of each section; fills
    // carry no such mark. For .top, start plus size is 0x100000000, which is 0 in 32 bits, so the
    // loop must not depend on a 32-bit end address.
    const ProgrammingCase cases[] = {
        {"one named section is one block, the last",
         Operation::Download,
         {named(".text", 0x1000, 0x100)},
         nullptr,
         {"group Downloading 'app.elf' to Test Target",
          "out Programming 256 bytes of .text addresses 00001000 -- 000010ff", "end Download successful"},
         {"program 1000+100 last"},
         {"0/256 Programming", "256"}},
        {"blocks follow the write limit; only the block completing the call is last",
         Operation::Download,
         {named(".text", 0x1000, 0x100), named(".data", 0x2000, 0x30)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.writeLimit = 0x80; },
         {"group Downloading 'app.elf' to Test Target",
          "out Programming 256 bytes of .text addresses 00001000 -- 000010ff",
          "out Programming 48 bytes of .data addresses 00002000 -- 0000202f", "end Download successful"},
         {"program 1000+80", "program 1080+80", "program 2000+30 last"},
         {"0/304 Programming", "128", "256", "304"}},
        {"a section that ends at the top of the address space ends",
         Operation::Download,
         {named(".top", 0xFFFFFF00, 0x100)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.writeLimit = 0x80; },
         {"group Downloading 'app.elf' to Test Target",
          "out Programming 256 bytes of .top addresses ffffff00 -- ffffffff", "end Download successful"},
         {"program ffffff00+80", "program ffffff80+80 last"}},
        {"a section of no bytes is passed over",
         Operation::Download,
         {named(".empty", 0x3000, 0), named(".text", 0x1000, 4)},
         nullptr,
         {"group Downloading 'app.elf' to Test Target",
          "out Programming 4 bytes of .text addresses 00001000 -- 00001003", "end Download successful"},
         {"program 1000+4 last"}},
        {"an excluded section counts but is not written, and no block is last",
         Operation::Download,
         {named(".text", 0x1000, 0x10), named(".bss", 0x2000, 0x10)},
         [](TestTarget &, RecordingHelpers &h) {
             // The excluded 16 bytes still move the progress from 16 to 32. The block of .text is
             // not marked last, because at that point 16 bytes of the total are outstanding.
             h.properties[QStringLiteral("target_loader_no_load_sections")] = QStringLiteral(";.bss;");
         },
         {"group Downloading 'app.elf' to Test Target",
          "out Programming 16 bytes of .text addresses 00001000 -- 0000100f", "out Not loading section .bss",
          "end Download successful"},
         {"program 1000+10"},
         {"0/32 Programming", "16", "32"}},
        {"a section without contents is filled with zeros by the fill limit",
         Operation::Download,
         {empty(".bss", 0x2000, 0x300)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.fillLimit = 0x100; },
         {"group Downloading 'app.elf' to Test Target",
          "out Programming 768 bytes of .bss addresses 00002000 -- 000022ff", "end Download successful"},
         {"fill 2000+100", "fill 2100+100", "fill 2200+100"}},
        {"a section without a name uses the unnamed line",
         Operation::Download,
         {named("", 0x1000, 2)},
         nullptr,
         {"group Downloading 'app.elf' to Test Target", "out Programming 2 bytes of addresses 00001000 -- 00001001",
          "end Download successful"},
         {"program 1000+2 last"}},
        {"a block the target refuses makes the download fail",
         Operation::Download,
         {named(".text", 0x1000, 0x100)},
         [](TestTarget &t, RecordingHelpers &) {
             // Splits the section so that the first block succeeds and the second, 0x1080 to
             // 0x10FF, contains the fault.
             t.memory.writeLimit = 0x80;
             // The fault lies inside the second block, and the error message names the start of
             // that block, 0x00001080, not the faulty byte.
             t.memory.faults = {0x1090};
         },
         {"group Downloading 'app.elf' to Test Target",
          "out Programming 256 bytes of .text addresses 00001000 -- 000010ff", "logerror Download failed",
          "end Download failed"},
         {"program 1000+80", "program 1080+80 last"},
         {},
         "Cannot write target memory at 0x00001080"},
        {"a zero block limit still makes progress, a byte at a time",
         Operation::Download,
         {named(".text", 0x1000, 3)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.writeLimit = 0; },
         {"group Downloading 'app.elf' to Test Target",
          "out Programming 3 bytes of .text addresses 00001000 -- 00001002", "end Download successful"},
         {"program 1000+1", "program 1001+1", "program 1002+1 last"}},
    };
    for (const ProgrammingCase &c : cases)
        run(c);
}

TEST(TargetProgrammingTest, EraseSkipsWhatIsErasedAndRecordsWhatItErases)
{
    // Two rows look alike but differ. A memory that cannot be erased is skipped entirely, with no
    // section line and no begin or end call. One that needs no erase before programming still goes
    // through begin, the section line and end, and only the erase call itself is missing.
    const ProgrammingCase cases[] = {
        {"a sector erase covers the later blocks of the same sector",
         Operation::Erase,
         {named(".text", 0x1000, 0x300)},
         [](TestTarget &t, RecordingHelpers &) {
             // The limit cuts the 0x300 bytes into three blocks, but the first erase clears the
             // whole sector 0x1000 to 0x13FF. The other two blocks are then already covered, so
             // progress goes from 256 straight to 768.
             t.memory.eraseLimit = 0x100;
             t.memory.sector = 0x400;
         },
         {"group Erasing 'app.elf' on Test Target", "out Erasing 768 bytes of .text addresses 00001000 -- 000012ff",
          "end Erase successful"},
         {"beginErase", "erase 1000+100", "endErase"},
         {"0/768 Erasing", "256", "768"}},
        {"an erase reporting length 0 erased nothing, so every block is erased",
         Operation::Erase,
         {named(".text", 0x1000, 0x300)},
         [](TestTarget &t, RecordingHelpers &) {
             // Same blocks as in the row above, but nothing is recorded as erased after any of
             // them, so none can be skipped and three erase calls follow.
             t.memory.eraseLimit = 0x100;
             t.memory.reportedLength = 0;
         },
         {"group Erasing 'app.elf' on Test Target", "out Erasing 768 bytes of .text addresses 00001000 -- 000012ff",
          "end Erase successful"},
         {"beginErase", "erase 1000+100", "erase 1100+100", "erase 1200+100", "endErase"}},
        {"a memory that cannot be erased is left alone",
         Operation::Erase,
         {named(".text", 0x1000, 0x300)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.erasable = false; },
         {"group Erasing 'app.elf' on Test Target", "end Erase successful"},
         {},
         {}},
        {"a memory that needs no erase before programming only records",
         Operation::Erase,
         {named(".text", 0x1000, 0x10)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.eraseFirst = false; },
         {"group Erasing 'app.elf' on Test Target", "out Erasing 16 bytes of .text addresses 00001000 -- 0000100f",
          "end Erase successful"},
         {"beginErase", "endErase"}},
        {"an excluded segment is named in the line",
         Operation::Erase,
         {named("", 0x8000, 0x10)},
         [](TestTarget &t, RecordingHelpers &h) {
             // Here the list names a segment. The section has no name of its own and is excluded
             // because 0x8000 to 0x800F lies inside that segment.
             h.properties[QStringLiteral("target_loader_no_load_sections")] = QStringLiteral("FLASH");
             t.memory.memoryMapList().add(0x8000, 0x8FFF, 0, false, "FLASH");
         },
         {"group Erasing 'app.elf' on Test Target", "out Not erasing section ", "end Erase successful"},
         {"beginErase", "endErase"}},
        {"the erase up to the end of the address space ends",
         Operation::Erase,
         {named(".top", 0xFFFFFE00, 0x200)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.eraseLimit = 0x100; },
         {"group Erasing 'app.elf' on Test Target",
          "out Erasing 512 bytes of .top addresses fffffe00 -- ffffffff", "end Erase successful"},
         {"beginErase", "erase fffffe00+100", "erase ffffff00+100", "endErase"}},
    };
    for (const ProgrammingCase &c : cases)
        run(c);
}

TEST(TargetProgrammingTest, VerifyComparesAndAMismatchIsNoException)
{
    // A mismatch is reported by the false result and the failed group, while failure stays null:
    // verify throws nothing for it. In the second row the first block differs, so .data is never
    // compared, yet progress still jumps to the full total of 272, which is 0x100 + 0x10.
    const ProgrammingCase cases[] = {
        {"matching memory verifies by the compare limit",
         Operation::Verify,
         {named(".text", 0x1000, 0x100)},
         [](TestTarget &t, RecordingHelpers &) {
             // The memory has to hold the expected bytes beforehand, as these rows verify without
             // downloading first.
             t.memory.put(0x1000, pattern(0x100));
             t.memory.verifyLimit = 0x80;
         },
         {"group Verifying 'app.elf' on Test Target",
          "out Verifying 256 bytes of .text addresses 00001000 -- 000010ff", "end Verify successful"},
         {"verify 1000+80", "verify 1080+80"},
         {"0/256 Verifying", "128", "256"}},
        {"a difference ends the walk with the total reported",
         Operation::Verify,
         {named(".text", 0x1000, 0x100), named(".data", 0x2000, 0x10)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.verifyLimit = 0x80; },
         {"group Verifying 'app.elf' on Test Target",
          "out Verifying 256 bytes of .text addresses 00001000 -- 000010ff", "logerror Verify failed",
          "end Verify failed"},
         {"verify 1000+80"},
         {"0/272 Verifying", "272"},
         nullptr,
         false},
        {"an unreadable block is a difference",
         Operation::Verify,
         {named(".text", 0x1000, 0x10)},
         [](TestTarget &t, RecordingHelpers &) {
             // The contents match on purpose, so that the unreadable byte at 0x1008 is the sole
             // cause of the failure.
             t.memory.put(0x1000, pattern(0x10));
             t.memory.faults = {0x1008};
         },
         {"group Verifying 'app.elf' on Test Target",
          "out Verifying 16 bytes of .text addresses 00001000 -- 0000100f", "logerror Verify failed",
          "end Verify failed"},
         {"verify 1000+10"},
         {},
         nullptr,
         false},
        {"the unnamed verify line reads like the others",
         Operation::Verify,
         {named("", 0x1000, 1)},
         [](TestTarget &t, RecordingHelpers &) { t.memory.put(0x1000, pattern(1)); },
         {"group Verifying 'app.elf' on Test Target", "out Verifying 1 byte of addresses 00001000 -- 00001000",
          "end Verify successful"},
         {"verify 1000+1"}},
    };
    for (const ProgrammingCase &c : cases)
        run(c);
}

TEST(TargetProgrammingTest, DownloadedBytesVerifyAndUnmarkedFilesAreLeftOut)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    // The two sections adjoin: .text ends at 0x103F and .rodata begins at 0x1040.
    MemoryLoadFile file({named(".text", 0x1000, 0x40), named(".rodata", 0x1040, 0x20)});
    target.download(&file, QStringLiteral("app"), false, false);
    EXPECT_EQ(target.memory.get(0x1000, 0x40), pattern(0x40));
    EXPECT_TRUE(target.verify(&file, QStringLiteral("app"), false, false));

    // An unmarked file is skipped before any output group is opened, so the three operations below
    // leave neither log lines nor memory calls, and verify counts it as a success.
    file.setMarkedForDownload(false);
    // Both logs are emptied so that the checks at the end see only the calls made after unmarking.
    helpers.log.clear();
    target.memory.calls.clear();
    target.eraseLoadFile(&file, QStringLiteral("app"), false, false);
    target.download(&file, QStringLiteral("app"), false, false);
    EXPECT_TRUE(target.verify(&file, QStringLiteral("app"), false, false));
    EXPECT_TRUE(helpers.log.empty());
    EXPECT_TRUE(target.memory.calls.empty());
}

TEST(TargetProgrammingTest, CancelKeepsWrittenBlocksAndThrowsTheCancelText)
{
    struct Case
    {
        const char *name;
        Operation operation;
        const char *status;
        Lines calls;
    };
    // The section is four blocks of 0x40 bytes, and the same poll ends each operation. Download
    // and erase get one block done, verify two compares. A cancelled erase must still call
    // endErase, so the memory is not left in its erase mode.
    const Case cases[] = {
        {"download", Operation::Download, "Download cancelled", {"program 1000+40"}},
        {"erase", Operation::Erase, "Erase cancelled", {"beginErase", "erase 1000+40", "endErase"}},
        {"verify", Operation::Verify, "Verify cancelled", {"verify 1000+40", "verify 1040+40"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHelpers helpers;
        // The second poll answers with a cancel, so some work is already done when the operation
        // stops.
        helpers.cancelAtPoll = 2;
        TestTarget target(&helpers);
        target.memory.writeLimit = target.memory.eraseLimit = target.memory.verifyLimit = 0x40;
        // Needed for the verify row: with other contents the first compare would fail, and the
        // walk would end as a mismatch before the cancel.
        target.memory.put(0x1000, pattern(0x100));
        MemoryLoadFile file({named(".text", 0x1000, 0x100)});
        std::string thrown;
        try {
            if (c.operation == Operation::Download)
                target.download(&file, QStringLiteral("app.hex"), false, false);
            else if (c.operation == Operation::Erase)
                target.eraseLoadFile(&file, QStringLiteral("app.hex"), false, false);
            else
                target.verify(&file, QStringLiteral("app.hex"), false, false);
        } catch (const HException &e) {
            thrown = e.message;
        }
        EXPECT_EQ(thrown, c.status);
        EXPECT_EQ(target.memory.calls, c.calls);
        // Stops the test here if the log is too short; size() is unsigned, so the subtraction
        // below would otherwise wrap round.
        ASSERT_GE(helpers.log.size(), 2u);
        EXPECT_EQ(helpers.log[helpers.log.size() - 2], std::string("logerror ") + c.status);
        EXPECT_EQ(helpers.log.back(), std::string("end ") + c.status);
        EXPECT_EQ(target.accessDepth(), 0);
    }
}

TEST(TargetProgrammingTest, DifferentialDownloadWritesOnlyWhatDiffered)
{
    RecordingHelpers helpers;
    helpers.differential = true;
    TestTarget target(&helpers);
    target.memory.differential = true;
    target.memory.eraseLimit = target.memory.verifyLimit = 0x40;
    std::vector<std::uint8_t> image = pattern(0x100);
    // The memory gets the image before the change below, so it holds the old version and the file
    // the new one.
    target.memory.put(0x1000, image);
    // Changes the byte for address 0x1050, which lies in the second of four blocks, 0x1040 to
    // 0x107F.
    image[0x50] ^= 0xFF;
    MemoryLoadFile file({{".text", 0x1000, image, 0}});

    // The outer bracket joins the two steps. Without it the download would open a bracket of its
    // own with an empty erased list and lose the record of which block was erased.
    target.beginAccess();
    target.eraseLoadFile(&file, QStringLiteral("app"), false, true);
    target.download(&file, QStringLiteral("app"), false, true);
    target.endAccess();
    // The erase step compares each block and erases just the one that differs. The download then
    // does no comparing of its own: it programs only the range erased before. The write limit is
    // not lowered here, so the piece of 0x40 bytes follows from that range. It is marked last
    // although unchanged blocks lie after it.
    const Lines expected = {"beginErase",      "verify 1000+40", "verify 1040+40", "erase 1040+40", "verify 1080+40",
                            "verify 10c0+40",  "endErase",       "program 1040+40 last"};
    EXPECT_EQ(target.memory.calls, expected);
    EXPECT_EQ(target.memory.get(0x1000, 0x100), image);
}

TEST(TargetProgrammingTest, FailingEndOfAccessIsAFailedDownload)
{
    // A flash driver finishes its last page when the bracket closes.
    class FinishingTarget : public TestTarget
    {
    public:
        using TestTarget::TestTarget;
        void endAccessHook() override { throw HException("flash done failed"); }
    };
    RecordingHelpers helpers;
    FinishingTarget target(&helpers);
    MemoryLoadFile file({named(".text", 0x1000, 4)});
    try {
        target.download(&file, QStringLiteral("app"), false, false);
        // FAIL returns from the test function and does not throw, so the handler below cannot
        // mistake it for the expected exception.
        FAIL() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message, "flash done failed");
    }
    // The block itself was written, yet the group ends as failed. The bracket must therefore close
    // before the result is announced, or the log would report success first.
    EXPECT_EQ(helpers.log.back(), "end Download failed");
    EXPECT_EQ(target.accessDepth(), 0);
}

TEST(TargetProgrammingTest, RangeOperationsFollowTheirLimitsAndTheErasedList)
{
    struct Case
    {
        const char *name;
        std::function<void(TestTarget &)> act;
        Lines log;
        Lines calls;
    };
    // The range operations split by the limit that belongs to the operation, and an erase also
    // consults the erased list. Skipping still logs the range and calls begin and end. An empty
    // range logs no address line, since it has no last address to show.
    const Case cases[] = {
        {"erase of a range in blocks",
         [](TestTarget &t) {
             // Splits 0x1000 bytes into two erases of 0x800. The log gives the 4096 bytes as 4.0
             // KB, while the smaller sizes in this table are spelled out in bytes.
             t.memory.eraseLimit = 0x800;
             t.eraseRanges(&t.memory, t.erasedProgramRanges(), 0x1000, 0x1000);
         },
         {"group Erasing memory range", "out Erasing 4.0 KB of addresses 00001000 -- 00001fff",
          "end Erase successful"},
         {"beginErase", "erase 1000+800", "erase 1800+800", "endErase"}},
        {"a range already erased is not erased again",
         [](TestTarget &t) {
             // The bracket has to be open before the range is added. Otherwise eraseRanges would
             // open the outermost one itself and start with an empty list, and the erase would
             // happen.
             t.beginAccess();
             // Covers 0x0 to 0xFFFF, which includes the 0x1000 to 0x10FF requested next.
             t.erasedProgramRanges().add(0x0, 0xFFFF, 0, false);
             t.eraseRanges(&t.memory, t.erasedProgramRanges(), 0x1000, 0x100);
             t.endAccess();
         },
         {"group Erasing memory range", "out Erasing 256 bytes of addresses 00001000 -- 000010ff",
          "end Erase successful"},
         {"beginErase", "endErase"}},
        {"a range ending at the top of the address space ends",
         [](TestTarget &t) {
             t.memory.eraseLimit = 0x80;
             // Start plus size is 0x100000000, which does not fit into 32 bits, so the walk has to
             // end by the bytes that remain.
             t.eraseRanges(&t.memory, t.erasedProgramRanges(), 0xFFFFFF00, 0x100);
         },
         {"group Erasing memory range", "out Erasing 256 bytes of addresses ffffff00 -- ffffffff",
          "end Erase successful"},
         {"beginErase", "erase ffffff00+80", "erase ffffff80+80", "endErase"}},
        {"a range of no bytes erases nothing",
         [](TestTarget &t) { t.eraseRanges(&t.memory, t.erasedProgramRanges(), 0x1000, 0); },
         {"group Erasing memory range", "end Erase successful"},
         {"beginErase", "endErase"}},
        {"lock by the lock limit",
         [](TestTarget &t) {
             t.memory.lockLimit = 0x100;
             t.lockRanges(&t.memory, 0x1000, 0x200);
         },
         {"group Locking memory range", "out Locking 512 bytes of addresses 00001000 -- 000011ff",
          "end Lock successful"},
         {"lock 1000+100", "lock 1100+100"}},
        {"unlock by the unlock limit",
         [](TestTarget &t) {
             // The limit does not divide the range: 0x200 bytes go as 0x180 and then the remaining
             // 0x80.
             t.memory.unlockLimit = 0x180;
             t.unlockRanges(&t.memory, 0x1000, 0x200);
         },
         {"group Unlocking memory range", "out Unlocking 512 bytes of addresses 00001000 -- 000011ff",
          "end Unlock successful"},
         {"unlock 1000+180", "unlock 1180+80"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHelpers helpers;
        TestTarget target(&helpers);
        c.act(target);
        EXPECT_EQ(helpers.log, c.log);
        EXPECT_EQ(target.memory.calls, c.calls);
    }
}

TEST(TargetProgrammingTest, WholeMemoryOperationsLogOneStepPerMemory)
{
    struct Case
    {
        const char *name;
        bool withEeprom;
        bool erasable;
        std::function<void(TestTarget &)> act;
        Lines log;
        Lines progress;
        Lines programCalls;
        Lines eepromCalls;
    };
    // A whole-memory operation counts as one step of 10 for each memory, whatever its size. The
    // calls are logged separately for each memory, so the order of Flash before EEPROM is shown by
    // the progress list alone. The erasable switch affects erasing only: the row that locks one
    // memory has it off and the lock still happens.
    const Case cases[] = {
        {"erase all without a second memory",
         false, true, [](TestTarget &t) { t.eraseAll(); },
         {"group Erasing all memory", "end Erase successful"},
         {"0/10 Erasing entire Flash memory", "10"},
         {"eraseAll"},
         {}},
        {"erase all with both memories, Flash first",
         true, true, [](TestTarget &t) { t.eraseAll(); },
         {"group Erasing all memory", "end Erase successful"},
         {"0/10 Erasing entire Flash memory", "10", "0/10 Erasing entire EEPROM memory", "10"},
         {"eraseAll"},
         {"eraseAll"}},
        {"erase all passes over a memory that cannot be erased",
         false, false, [](TestTarget &t) { t.eraseAll(); },
         {"group Erasing all memory", "end Erase successful"},
         {},
         {},
         {}},
        {"lock all", true, true, [](TestTarget &t) { t.lockAll(); },
         {"group Locking All Memory", "end Lock successful"},
         {"0/10 Locking entire FLASH memory", "10", "0/10 Locking entire EEPROM memory", "10"},
         {"lockAll"},
         {"lockAll"}},
        {"lock one memory", false, false, [](TestTarget &t) { t.lockAllOf(&t.memory, QStringLiteral("Boot")); },
         {"group Locking all memory", "end Lock succesful"},
         {"0/10 Locking entire Boot memory", "10"},
         {"lockAll"},
         {}},
        {"unlock all", false, true, [](TestTarget &t) { t.unlockAll(); },
         {"group Unlocking all memory", "end Unlock successful"},
         {"0/10 Unlocking entire FLASH memory", "10"},
         {"unlockAll"},
         {}},
        {"erase one memory", false, true, [](TestTarget &t) { t.eraseAllOf(&t.memory, QStringLiteral("QSPI")); },
         {"group Erasing all memory", "end Erase successful"},
         {"0/10 Erasing entire QSPI memory", "10"},
         {"eraseAll"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHelpers helpers;
        TestTarget target(&helpers);
        target.memory.erasable = c.erasable;
        // The second memory exists only for the rows that ask for it; in the others the pointer
        // stays null and the target has to cope with a single memory.
        if (c.withEeprom)
            target.eeprom = std::make_unique<SparseMemory>();
        c.act(target);
        EXPECT_EQ(helpers.log, c.log);
        EXPECT_EQ(helpers.progress, c.progress);
        EXPECT_EQ(target.memory.calls, c.programCalls);
        // Guards the dereference, since rows without a second memory have no call log to compare.
        if (target.eeprom) {
            EXPECT_EQ(target.eeprom->calls, c.eepromCalls);
        }
    }
}

TEST(TargetProgrammingTest, EraseAllMarksEverythingErasedForTheBracket)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    // Switched off so that eraseAll makes no call to the memory. What it still does is record the
    // address space as erased.
    target.memory.erasable = false;
    MemoryLoadFile file({named(".text", 0x1000, 0x10)});
    // Keeps the erased list alive from eraseAll to eraseLoadFile, which would each start with an
    // empty one if called on their own.
    target.beginAccess();
    target.eraseAll();
    // Without this the file erase would skip the memory for being unerasable, and the test would
    // not show that the erased list was the reason. The begin and end calls expected below prove
    // that the erase did run.
    target.memory.erasable = true;
    target.eraseLoadFile(&file, QStringLiteral("app"), false, false);
    target.endAccess();
    EXPECT_EQ(target.memory.calls, (Lines{"beginErase", "endErase"}));
}

TEST(TargetProgrammingTest, CancelDuringLockAllEndsInLockCancelled)
{
    RecordingHelpers helpers;
    // The cancel comes with the first progress report instead of a poll, because a whole-memory
    // operation has no blocks between which to poll.
    helpers.cancelAtProgress = 1;
    TestTarget target(&helpers);
    try {
        target.lockAll();
        FAIL() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message, "Lock cancelled");
    }
    EXPECT_EQ(helpers.log, (Lines{"group Locking All Memory", "logerror Lock cancelled", "end Lock cancelled"}));
    EXPECT_EQ(target.accessDepth(), 0);
}

TEST(TargetProgrammingTest, SectionsMustFitTheMemoryMapWhenAsked)
{
    struct Case
    {
        const char *name;
        const char *check;
        bool withMap;
        std::uint32_t address;
        std::uint32_t size;
        const char *failure;
    };
    // The second row runs from 0xFF00 to 0x100FF, across both segments; it fits because they
    // adjoin and have the same access. In the third row the size 0x20001 puts the last byte at
    // 0x20000, one past the map's end at 0x1FFFF. The message gives that last byte, not the
    // address after it. An empty map has nothing to check against and so accepts any section.
    const Case cases[] = {
        {"inside a segment", "Yes", true, 0x1000, 0x100, ""},
        {"across two adjoining segments of one access", "Yes", true, 0xFF00, 0x200, ""},
        {"past the map", "Yes", true, 0, 0x20001,
         "The 0x00000000 - 0x00020000 load section does not fit the target description."},
        {"property No accepts anything", "No", true, 0, 0x20001, ""},
        {"an empty map accepts anything", "Yes", false, 0, 0x20001, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHelpers helpers;
        helpers.properties[QStringLiteral("target_check_load_sections_fit")] = QLatin1String(c.check);
        TestTarget target(&helpers);
        if (c.withMap) {
            target.memory.memoryMapList().add(0x0, 0xFFFF, 0, false, "FLASH");
            target.memory.memoryMapList().add(0x10000, 0x1FFFF, 0, false, "FLASH2");
        }
        // A section without bytes is enough, as the check needs only address and size.
        MemoryLoadFile file({empty("s", c.address, c.size)});
        std::string thrown;
        try {
            target.checkLoadFileFits(&file);
        } catch (const HException &e) {
            thrown = e.message;
        }
        EXPECT_EQ(thrown, c.failure);
    }
}

TEST(TargetProgrammingTest, DownloadOfAllFilesErasesOnceThenPrograms)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    // With this sector size the erase at 0x1000 clears 0x1000 to 0x1FFF, which also covers the
    // other file's section at 0x1800.
    target.memory.sector = 0x1000;
    // The test owns the files and the list receives plain pointers. They are declared before the
    // list and so outlive it.
    auto boot = std::make_unique<MemoryLoadFile>(std::vector<Section>{named(".boot", 0x1800, 0x10)});
    auto app = std::make_unique<MemoryLoadFile>(std::vector<Section>{named(".text", 0x1000, 0x10)});
    auto skipped = std::make_unique<MemoryLoadFile>(std::vector<Section>{named(".extra", 0x9000, 0x10)});
    skipped->setMarkedForDownload(false);
    LoadFileList list;
    // Added first although it has the higher address, so that the expected order below proves the
    // sorting.
    list.add(boot.get(), "boot.hex", false);
    list.add(app.get(), "app.elf", false);
    list.add(skipped.get(), "extra.bin", false);
    target.downloadLoadFiles(list, false);
    // The files are sorted by address; the shared sector is erased once.
    EXPECT_EQ(target.memory.calls, (Lines{"beginErase", "erase 1000+10", "endErase", "beginErase", "endErase",
                                          "program 1000+10 last", "program 1800+10 last"}));
    // One pair of hooks serves all the files, so the erased list lasts from the first erase to the
    // last write. The finishing hook runs while access is still open.
    EXPECT_EQ(target.events, (Lines{"beginAccess", "downloadFinished", "endAccess"}));
    EXPECT_EQ(target.accessDepth(), 0);
}

TEST(TargetProgrammingTest, OverlappingFilesStopTheDownloadBeforeAnyErase)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    MemoryLoadFile first({named(".text", 0x1000, 0x10)});
    // Starts at 0x100F, the last byte of the first file's section, so a single shared byte counts
    // as an overlap.
    MemoryLoadFile second({named(".data", 0x100F, 0x10)});
    // The second file would not be downloaded, yet it still takes part in the overlap check.
    second.setMarkedForDownload(false);
    LoadFileList list;
    list.add(&first, "a.hex", false);
    list.add(&second, "b.hex", false);
    try {
        target.downloadLoadFiles(list, false);
        FAIL() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message, "cannot download multiple load files because they overlap");
    }
    // The check comes before any access to the memory or output group, so a refused download
    // leaves the target unchanged.
    EXPECT_TRUE(target.memory.calls.empty());
    EXPECT_TRUE(helpers.log.empty());
}

TEST(TargetProgrammingTest, LockAndUnlockSectionsOpenNoGroup)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    target.memory.lockLimit = 0x80;
    MemoryLoadFile file({named(".text", 0x1000, 0x100), named("", 0x3000, 0x10)});
    const auto &sections = file.sections();
    // The pointers belong to the file, which has to stay alive while the list is in use.
    std::vector<LoadFileSectionInterface *> list = {sections.at(0), sections.at(1)};
    // The last argument is the total size of the listed sections, 0x100 + 0x10. The log holds only
    // the section lines, so a caller that wants a group around them has to open it.
    target.lockSections(&target.memory, list, 0x110);
    target.unlockSections(&target.memory, list, 0x110);
    EXPECT_EQ(helpers.log, (Lines{"out Locking 256 bytes of .text addresses 00001000 -- 000010ff",
                                  "out Locking 16 bytes of addresses 00003000 -- 0000300f",
                                  "out Unlocking 256 bytes of .text addresses 00001000 -- 000010ff",
                                  "out Unlocking 16 bytes of addresses 00003000 -- 0000300f"}));
    // Only the lock limit was lowered, so .text is locked in two halves but unlocked in one piece.
    EXPECT_EQ(target.memory.calls,
              (Lines{"lock 1000+80", "lock 1080+80", "lock 3000+10", "unlock 1000+100", "unlock 3000+10"}));
}

/*
 * Checks how CallFrameInformation turns ".debug_frame" bytes into register rules for an address
 * and a stack usage for a function, using hand-written bytes instead of a compiled program.
 * FrameSection writes the common entry, the cases append function entries, and Frames hands the
 * finished bytes to a reader, so a section must be complete before its Frames is built.
 * computeRegisters has to run before a rule is read, because the helpers look into the rules that
 * the last lookup left. The load-bias case goes through a loaded image instead of Frames.
 */
#include "debug/CallFrameInformation.h"

#include "DwarfImage.h"
#include "DwarfTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// DWARF numbers of the RISC-V registers x1, x2 and x8. They stay below 64, so they fit the low six
// bits of opcodes that carry a register, as in 0x80 | s0.
constexpr int ra = 1;
constexpr int sp = 2;
constexpr int s0 = 8;

// A ".debug_frame" with one CIE (code alignment 2, data alignment -4, CFA sp+0, s0 saved at
// CFA-8) and FDEs written by the cases.
class FrameSection
{
public:
    // The CIE is written first and so starts at offset 0, which the default cie argument of fde()
    // relies on.
    explicit FrameSection(bool bigEndian = false, std::uint8_t version = 3)
        : bytes(bigEndian)
    {
        const std::uint32_t cie = bytes.beginLength();
        bytes.u32(0xffffffff).u8(version).str("");
        // Version 4 puts an address size and a segment selector size, here 4 and 0, between the
        // augmentation string and the alignment factors.
        if (version > 3)
            bytes.u8(4).u8(0);
        // The return address register is a plain byte in version 1 and a ULEB128 from version 3
        // on. Below 128 both are the same single byte, so one line serves the versions tested.
        bytes.uleb(2).sleb(-4).uleb(ra);
        bytes.u8(0x0c).uleb(sp).uleb(0); // def_cfa sp+0
        // The operand is factored by the data alignment: 2 * -4 = -8.
        bytes.u8(0x80 | s0).uleb(2); // s0 at cfa-8
        bytes.endLength(cie);
    }

    // An FDE of the first CIE; answers its offset.
    std::uint32_t fde(std::uint32_t low, std::uint32_t range, const std::function<void(DwarfBytes &)> &instructions,
                      std::uint32_t cie = 0)
    {
        // The offset doubles as the value a later FDE can pass as its CIE pointer, which the
        // damaged-entry cases use to point at something that is not a CIE.
        const std::uint32_t at = bytes.beginLength();
        bytes.u32(cie).u32(low).u32(range);
        instructions(bytes);
        bytes.endLength(at);
        return at;
    }

    // Public so that cases can put raw entries between well-formed ones.
    DwarfBytes bytes;
};

// Holds its own QByteArray because the reader is given a bare pointer into it. The reader is
// declared last, so it is destroyed before the bytes and the owner it points to.
struct Frames
{
    explicit Frames(const FrameSection &section, bool adsLinked = false)
        : owner(false)
        , data(section.bytes.data)
        , information(false, &owner)
    {
        information.setSection(adsLinked, reinterpret_cast<const std::uint8_t *>(data.constData()), std::uint32_t(data.size()));
    }

    // A register missing from the map yields a default-constructed rule, so a case can ask about a
    // register the program never mentioned.
    RegisterRule rule(int reg) const
    {
        const auto found = information.currentRules().find(reg);
        return found != information.currentRules().end() ? found->second : RegisterRule();
    }
    std::int32_t cfaOffset() const { return rule(CallFrameInformation::cfaKey).offset; }

    RecordingDwarfFile owner;
    QByteArray data;
    CallFrameInformation information;
};

TEST(CallFrameInformationTest, RowsOfAFrameProgram)
{
    FrameSection section;
    // Advances count in units of the code alignment 2. From 0x1000, 0x41 moves by 2 to 0x1002,
    // 0x42 by 4 to 0x1006 and 0x44 by 8 to 0x100e, which gives the row starts probed below.
    section.fde(0x1000, 0x40, [](DwarfBytes &b) {
        b.u8(0x41); // advance 2
        b.u8(0x0e).uleb(16); // def_cfa_offset
        b.u8(0x80 | ra).uleb(1); // ra at cfa-4
        b.u8(0x42); // advance 4
        b.u8(0x0e).uleb(32);
        b.u8(0x09).uleb(s0).uleb(9); // s0 in s1
        b.u8(0x44); // advance 8
        b.u8(0xc0 | ra).u8(0xc0 | s0); // restore both
        b.u8(0x0e).uleb(0);
    });
    Frames frames(section);
    // The covered range is half open: 0x1000 + 0x40 = 0x1040 is the first address past it, and
    // 0x103f still belongs to the last row.
    const struct
    {
        std::uint32_t address;
        bool covered;
        std::int32_t cfa;
        int raKind;
        int s0Kind;
    } cases[] = {
        {0x1000, true, 0, RegisterRule::SameValue, RegisterRule::Offset},
        {0x1001, true, 0, RegisterRule::SameValue, RegisterRule::Offset},
        // A row boundary belongs to the new row.
        {0x1002, true, 16, RegisterRule::Offset, RegisterRule::Offset},
        {0x1005, true, 16, RegisterRule::Offset, RegisterRule::Offset},
        {0x1006, true, 32, RegisterRule::Offset, RegisterRule::Register},
        // Restoring gives the CIE's rule, or a same-value rule where the CIE had none.
        {0x100e, true, 0, RegisterRule::SameValue, RegisterRule::Offset},
        {0x103f, true, 0, RegisterRule::SameValue, RegisterRule::Offset},
        {0x1040, false, 0, 0, 0},
        {0x0fff, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("0x%1").arg(c.address, 0, 16).toStdString());
        ASSERT_EQ(frames.information.computeRegisters(c.address), c.covered);
        // The zeros in the uncovered rows are fillers, since nothing is expected of the rules
        // after a failed lookup.
        if (!c.covered)
            continue;
        EXPECT_EQ(frames.rule(CallFrameInformation::cfaKey).kind, RegisterRule::RegisterOffset);
        EXPECT_EQ(frames.rule(CallFrameInformation::cfaKey).reg, sp) << "an offset change keeps the register";
        EXPECT_EQ(frames.cfaOffset(), c.cfa);
        EXPECT_EQ(frames.rule(ra).kind, c.raKind);
        EXPECT_EQ(frames.rule(s0).kind, c.s0Kind);
        if (c.s0Kind == RegisterRule::Offset) {
            EXPECT_EQ(frames.rule(s0).offset, -8);
        }
    }
    // The usage is the largest CFA offset of the whole program, 32, and not the 0 it ends with. An
    // address without an FDE gives -1.
    EXPECT_EQ(frames.information.stackUsage(0x1000), 32);
    EXPECT_EQ(frames.information.stackUsage(0x2000), -1);
}

TEST(CallFrameInformationTest, StackUsageIsTheSameForEveryKindOfAdvance)
{
    const struct
    {
        const char *name;
        // Takes the distance in bytes from the previous row. Each encoder halves it for the code
        // alignment 2, so a distance of 4 is stored as 2.
        std::function<void(DwarfBytes &, std::uint32_t)> advance; // to the absolute location
    } advances[] = {
        {"advance_loc", [](DwarfBytes &b, std::uint32_t delta) { b.u8(0x40 | (delta / 2)); }},
        {"advance_loc1", [](DwarfBytes &b, std::uint32_t delta) { b.u8(0x02).u8(delta / 2); }},
        {"advance_loc2", [](DwarfBytes &b, std::uint32_t delta) { b.u8(0x03).u16(delta / 2); }},
        {"advance_loc4", [](DwarfBytes &b, std::uint32_t delta) { b.u8(0x04).u32(delta / 2); }},
    };
    for (const auto &a : advances) {
        SCOPED_TRACE(a.name);
        FrameSection section;
        section.fde(0x1000, 0x40, [&](DwarfBytes &b) {
            a.advance(b, 4);
            b.u8(0x0e).uleb(16);
            a.advance(b, 4);
            b.u8(0x0e).uleb(48);
            a.advance(b, 8);
            b.u8(0x0e).uleb(8);
        });
        // The same rows through set_loc.
        section.fde(0x2000, 0x40, [](DwarfBytes &b) {
            // set_loc takes an absolute address that is not factored, so the operands are the row
            // starts themselves: 0x2004, 0x2008 and 0x2010.
            b.u8(0x01).u32(0x2004).u8(0x0e).uleb(16).u8(0x01).u32(0x2008).u8(0x0e).uleb(48).u8(0x01).u32(0x2010).u8(0x0e).uleb(8);
        });
        Frames frames(section);
        // The peak of 48 sits in a middle row with 8 after it, so a walk that kept the last offset
        // would fail here.
        EXPECT_EQ(frames.information.stackUsage(0x1000), 48);
        EXPECT_EQ(frames.information.stackUsage(0x2000), 48);
        for (std::uint32_t base : {0x1000u, 0x2000u}) {
            // The probes at 7 and 0x3f are the last bytes of their rows; the others are row
            // starts.
            const std::pair<std::uint32_t, std::int32_t> rows[] = {{0, 0}, {4, 16}, {7, 16}, {8, 48}, {0x10, 8}, {0x3f, 8}};
            for (const auto &[offset, cfa] : rows) {
                ASSERT_TRUE(frames.information.computeRegisters(base + offset));
                EXPECT_EQ(frames.cfaOffset(), cfa) << std::hex << base + offset;
            }
        }
    }
}

TEST(CallFrameInformationTest, OffsetsOfAdsLinkedProgramsCountWords)
{
    FrameSection section;
    // Three rows, two bytes apart: def_cfa_offset 3, def_cfa_offset_sf -5 and def_cfa with offset
    // 7. Scaling by words turns the first into 3 * 4 = 12, while the second is -5 * -4 = 20 for
    // both toolchains.
    section.fde(0x1000, 0x10, [](DwarfBytes &b) { b.u8(0x0e).uleb(3).u8(0x41).u8(0x13).sleb(-5).u8(0x41).u8(0x0c).uleb(sp).uleb(7); });
    for (bool ads : {false, true}) {
        SCOPED_TRACE(ads ? "ADS" : "GNU");
        Frames frames(section, ads);
        ASSERT_TRUE(frames.information.computeRegisters(0x1000));
        EXPECT_EQ(frames.cfaOffset(), ads ? 12 : 3);
        ASSERT_TRUE(frames.information.computeRegisters(0x1002));
        EXPECT_EQ(frames.cfaOffset(), 20) << "factored by the data alignment, never scaled";
        ASSERT_TRUE(frames.information.computeRegisters(0x1004));
        // The offset inside def_cfa stays 7 in both modes; the word scaling touches def_cfa_offset
        // alone among these three.
        EXPECT_EQ(frames.cfaOffset(), 7);
    }
}

TEST(CallFrameInformationTest, SavedStatesAndUnsupportedRules)
{
    FrameSection section;
    // A restore without a remember leaves the rules; remember and restore nest.
    section.fde(0x1000, 0x20, [](DwarfBytes &b) {
        // The first remember saves 16 and the second saves 32. The restore at 0x1006 therefore
        // brings back 32 and the one at 0x1008 brings back 16.
        b.u8(0x0b).u8(0x0e).uleb(16).u8(0x0a).u8(0x41).u8(0x0e).uleb(32).u8(0x0a).u8(0x41).u8(0x0e).uleb(64).u8(0x41).u8(0x0b).u8(0x41).u8(0x0b);
    });
    // An expression rule stops the program: what follows is not applied.
    section.fde(0x2000, 0x20, [](DwarfBytes &b) { b.u8(0x0e).uleb(16).u8(0x10).uleb(ra).uleb(2).u8(0x70).u8(0x00).u8(0x0e).uleb(99); });
    // A vendor opcode stops it too.
    section.fde(0x3000, 0x20, [](DwarfBytes &b) { b.u8(0x0e).uleb(16).u8(0x2e).uleb(8).u8(0x0e).uleb(99); });
    Frames frames(section);
    const std::pair<std::uint32_t, std::int32_t> rows[] = {{0x1000, 16}, {0x1002, 32}, {0x1004, 64}, {0x1006, 32}, {0x1008, 16},
                                                           {0x2000, 16}, {0x201f, 16}, {0x3000, 16}};
    for (const auto &[address, cfa] : rows) {
        ASSERT_TRUE(frames.information.computeRegisters(address));
        EXPECT_EQ(frames.cfaOffset(), cfa) << std::hex << address;
    }
    EXPECT_TRUE(frames.owner.warnings.contains(QStringLiteral("Unhandled DW_CFA_def_expression\n")));
    // 46 is the decimal form of the opcode 0x2e written above.
    EXPECT_TRUE(frames.owner.warnings.contains(QStringLiteral("Unhandled Unknown DW_CFI 46\n")));
    // The stack-usage walk goes on after them with the operands passed over.
    EXPECT_EQ(frames.information.stackUsage(0x2000), 99);
    EXPECT_EQ(frames.information.stackUsage(0x3000), 99);
}

TEST(CallFrameInformationTest, NothingOfALookupLeaksIntoTheNext)
{
    FrameSection section;
    // Leaves a saved state behind.
    section.fde(0x1000, 0x10, [](DwarfBytes &b) { b.u8(0x0e).uleb(48).u8(0x0a); });
    // Restores one it never saved.
    section.fde(0x2000, 0x10, [](DwarfBytes &b) { b.u8(0x0b); });
    Frames frames(section);
    // Both lookups must go through the same reader. If the state remembered here survived, the
    // restore in the second program would bring back 48 instead of leaving the CIE's 0.
    ASSERT_TRUE(frames.information.computeRegisters(0x1004));
    EXPECT_EQ(frames.cfaOffset(), 48);
    ASSERT_TRUE(frames.information.computeRegisters(0x2004));
    EXPECT_EQ(frames.cfaOffset(), 0);
    EXPECT_EQ(frames.rule(ra).kind, RegisterRule::SameValue);
}

TEST(CallFrameInformationTest, DamagedEntriesAreNeverFollowedOutside)
{
    const struct
    {
        const char *name;
        std::function<void(FrameSection &)> write;
        // The lookup asks for 0x5004. The first case would contain it by its range of 0x10000, so
        // the answer there depends on the location 0 being refused.
        bool covered; // the FDE at 0x5000
    } cases[] = {
        {"an initial location of 0 covers nothing", [](FrameSection &s) { s.fde(0, 0x10000, [](DwarfBytes &) {}); }, false},
        {"a CIE pointer outside the section", [](FrameSection &s) { s.fde(0x5000, 0x10, [](DwarfBytes &) {}, 0x7000); }, false},
        {"a CIE pointer to an FDE", [](FrameSection &s) { const auto first = s.fde(0x100, 0x10, [](DwarfBytes &) {}); s.fde(0x5000, 0x10, [](DwarfBytes &) {}, first); }, false},
        {"zero-length entries between", [](FrameSection &s) { s.bytes.u32(0).u32(0); s.fde(0x5000, 0x10, [](DwarfBytes &) {}); }, true},
        {"a 64-bit entry between", [](FrameSection &s) { s.bytes.u32(0xffffffff).u64(4).u32(0); s.fde(0x5000, 0x10, [](DwarfBytes &) {}); }, true},
        {"a length beyond the section", [](FrameSection &s) { s.bytes.u32(0x100000).u32(0); }, false},
        {"an FDE cut short before it", [](FrameSection &s) { s.bytes.u32(4).u32(0); s.fde(0x5000, 0x10, [](DwarfBytes &) {}); }, true},
        {"an instruction cut short", [](FrameSection &s) { s.fde(0x5000, 0x10, [](DwarfBytes &b) { b.u8(0x0c).u8(0x80); }); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameSection section;
        // The truncated def_cfa ends in 0x80, a LEB128 byte whose top bit announces another one
        // that the entry does not hold. The address still counts as covered.
        c.write(section);
        Frames frames(section);
        EXPECT_EQ(frames.information.computeRegisters(0x5004), c.covered);
        // The usage walk and the dump that follow have their results dropped; they are there to
        // run over the same damaged bytes and come back.
        EXPECT_FALSE(frames.information.computeRegisters(0));
        (void)frames.information.stackUsage(0x5004);
        (void)dumpText([&](std::FILE *stream) { frames.information.dump(stream); });
    }
}

TEST(CallFrameInformationTest, CieVersionsAndLoadBias)
{
    for (std::uint8_t version : {1, 3, 4}) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(QStringLiteral("version %1%2").arg(version).arg(bigEndian ? " big-endian" : "").toStdString());
            FrameSection section(bigEndian, version);
            section.fde(0x1000, 0x10, [](DwarfBytes &b) { b.u8(0x41).u8(0x0e).uleb(16); });
            LoadedDwarf loaded;
            // The image is loaded 0x8000 above its linked addresses, so the row at 0x1002 is found
            // at 0x9002 and the function at 0x9000.
            ASSERT_TRUE(loaded.load(dwarfImage({{".debug_frame", section.bytes.data}}, bigEndian), 0x8000));
            CallFrameInformation &frames = loaded.dwarf->callFrameInformation();
            EXPECT_FALSE(frames.computeRegisters(0x1002)) << "callers ask with run-time addresses";
            ASSERT_TRUE(frames.computeRegisters(0x9002));
            EXPECT_EQ(frames.currentRules().at(CallFrameInformation::cfaKey).offset, 16);
            EXPECT_EQ(frames.stackUsage(0x9000), 16);
            LoadedDwarf skipped;
            // With the last flag set the lookups find nothing, although the image holds the same
            // section and 0x1002 lies in its FDE.
            ASSERT_TRUE(skipped.load(dwarfImage({{".debug_frame", section.bytes.data}}, bigEndian), 0, false, true));
            EXPECT_FALSE(skipped.dwarf->callFrameInformation().computeRegisters(0x1002));
            EXPECT_EQ(skipped.dwarf->callFrameInformation().stackUsage(0x1002), -1);
        }
    }
}

TEST(CallFrameInformationTest, DumpPrintsInstructionsWithoutRunningThem)
{
    FrameSection section;
    // The expression opcode 0x0f is written without an operand block, because the dump reads on at
    // the very next byte and shows 0xc1 as a restore.
    section.fde(0x1000, 0x20, [](DwarfBytes &b) { b.u8(0x41).u8(0x0e).uleb(16).u8(0x81).uleb(1).u8(0x0f).u8(0xc1).u8(0x00); });
    Frames frames(section);
    const QString text = dumpText([&](std::FILE *stream) { frames.information.dump(stream); });
    // The lengths leave out the length field: the FDE has 12 bytes of header and 8 of
    // instructions, 20 in all. The factor -4 is printed as unsigned 0xFFFFFFFC, and
    // DW_CFA_offset(8, 2, -8) shows the register, the stored operand and their factored offset.
    EXPECT_EQ(text, QStringLiteral("\nlength: 14 cie_id: 0xFFFFFFFF CIE\nversion: 3\naugmentation : \ncode_alignment_factor: 0x2\n"
                                   "data_alignment_factor: 0xFFFFFFFC\nreturn_address_register: 1\n\n"
                                   "DW_CFA_def_cfa(2, 0)\nDW_CFA_offset(8, 2, -8)\n"
                                   "\nlength: 20 cie_id: 0x0 FDE initial_location: 0x1000 address_range: 0x20\n"
                                   "DW_CFA_advance_loc(2)\nDW_CFA_def_cfa_offset(16)\nDW_CFA_offset(1, 1, -4)\n"
                                   "DW_CFA_def_cfa_expression - eek\nDW_CFA_restore(1)\nDW_CFA_nop\n"));
}

} // namespace

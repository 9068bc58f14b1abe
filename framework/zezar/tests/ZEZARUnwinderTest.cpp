// Unwinding on assembled code: prologues, leaves, call-frame information and the call sites.
#include "StepTestSupport.h"

#include "debug/ElfDwarfFile.h"
#include "testsupport/TemporaryFolderTest.h"
#include "zezar/ZEZARFrame.h"
#include "zezar/ZEZARRegisterNumbers.h"
#include "zezar/ZEZARTargetState.h"
#include "zezar/ZEZARUnwinder.h"

#include <gtest/gtest.h>

namespace {

namespace registers = ZEZARRegisterNumbers;

// What getRegister returns for a register whose value the unwinder could not establish.
constexpr std::uint32_t unknown = 0xFEFEFEFEu;
// The caller's stack pointer in these tests; the frames under test lie just below it.
constexpr std::uint32_t stackTop = 0x9000;

// The tests read this code but never run it. A site_ label marks a call, the matching ret_ label
// the instruction after it, and a _body label a point where the prologue is done. Switching
// between rvc and norvc gives both two-byte and four-byte calls, so a return address alone does
// not tell where its call begins.
const char program[] = R"(
    .text
    .option norvc
    .globl _start
_start:
    nop
    .type caller, @function
caller:
    nop
site_framed: jal ra, framed
ret_framed: nop
site_leaf: jal ra, leaf
ret_leaf: nop
site_cframed: jal ra, cframed
ret_cframed: nop
site_cfi: jal ra, cfi
ret_cfi: nop
    .option rvc
site_cjal: c.jal leaf
ret_cjal: c.nop
site_cjalr: c.jalr a5
ret_cjalr: c.nop
    .option norvc
site_jalr: jalr ra, 0(a5)
ret_jalr: nop
not_call: addi a0, a0, 1
after_not_call: nop
    ret
    .size caller, .-caller

    .type framed, @function
framed:
    addi sp, sp, -16
    sw ra, 12(sp)
    sw s0, 8(sp)
    addi s0, sp, 16
framed_body: nop
    lw ra, 12(sp)
    lw s0, 8(sp)
    addi sp, sp, 16
    ret
    .size framed, .-framed

    .type cframed, @function
cframed:
    .option rvc
    c.addi16sp sp, -32
    c.swsp ra, 28(sp)
    c.swsp s1, 20(sp)
    beqz a0, cframed_body
    c.addi sp, -16
cframed_body: c.nop
    .option norvc
    ret
    .size cframed, .-cframed

    .type leaf, @function
leaf:
    nop
leaf_body: nop
    ret
    .size leaf, .-leaf

    .type again, @function
again:
again_site: jal ra, leaf
again_ret: ret
    .size again, .-again

    .cfi_sections .debug_frame
    .type cfi, @function
cfi:
    .cfi_startproc
    addi sp, sp, -16
    .cfi_def_cfa_offset 16
    sw ra, 12(sp)
    sw s0, 8(sp)
    sw s1, 4(sp)
    .cfi_offset 1, -4
    .cfi_offset 8, -8
    .cfi_offset 40, -12
    .cfi_register 9, 18
cfi_body: nop
    lw ra, 12(sp)
    addi sp, sp, 16
    .cfi_def_cfa_offset 0
    ret
    .cfi_endproc
    .size cfi, .-cfi
)";

class ZEZARUnwinderTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "the RISC-V cross toolchain is not installed";
        const QString elf = at("unwind.elf");
        // Code starts at 0x1000, clear of address 0 and of the stack words near 0x9000. Relaxation
        // is off so that the linker leaves the instruction sequences as assembled.
        ASSERT_TRUE(riscv::build({"-march=rv32imac", "-mabi=ilp32", "-nostdlib", "-Wl,-Ttext=0x1000", "-Wl,--no-relax"},
                                 {QString::fromStdString(riscv::writeFile(at("unwind.S"), program))}, elf));
        symbols = symbolTable(elf);
        const ElfImage image = ElfImage::read(elf.toStdString());
        ASSERT_TRUE(image.valid);
        // The unwinder reads instructions from this memory, and the tests add stack words to it.
        memory.load(image);
        file = std::make_unique<ElfDwarfFile>(Path(elf));
        file->load(true, 0, false, false, true);
    }

    std::uint32_t address(const char *name) const
    {
        const auto found = symbols.find(QLatin1String(name));
        // A missing label fails the test but yields 0, so the end iterator is never dereferenced.
        EXPECT_NE(found, symbols.end()) << name;
        return found == symbols.end() ? 0 : found->second;
    }

    // A top frame as the debugger makes it from the stopped target: every register known.
    std::unique_ptr<ZEZARFrame> top(std::uint32_t pc, std::uint32_t ra, std::uint32_t sp)
    {
        auto frame = std::make_unique<ZEZARFrame>(file.get(), nullptr, pc);
        // Each register gets a value that names it, such as 0x10A for x10, so a value carried over
        // to a caller can be recognised. x0 is left out. The real ra and sp must be set after this
        // loop, which would overwrite them.
        for (int n = 1; n < 32; ++n)
            frame->setRegister(n, 0x100u + std::uint32_t(n), 0);
        frame->setRegister(registers::ra, ra, 0);
        frame->setRegister(registers::sp, sp, 0);
        return frame;
    }

    // The depth counts callers above the top frame, so a depth of 1 gives at most two frames.
    ZEZARUnwinder unwinder(int depth = 8) { return ZEZARUnwinder(nullptr, state, memory, {file.get()}, depth); }

    std::map<QString, std::uint32_t> symbols;
    ImageMemory memory;
    ZEZARTargetState state;
    std::unique_ptr<ElfDwarfFile> file;
};

TEST_F(ZEZARUnwinderTest, CallSitesOfReturnAddresses)
{
    // The rows cover direct and register calls in both lengths, then two labels whose preceding
    // instruction is an addi and a nop.
    const struct
    {
        const char *returnLabel;
        const char *siteLabel; // null: no call precedes
    } cases[] = {
        {"ret_framed", "site_framed"}, {"ret_cjal", "site_cjal"},     {"ret_cjalr", "site_cjalr"},
        {"ret_jalr", "site_jalr"},     {"after_not_call", nullptr},   {"caller", nullptr},
    };
    const ZEZARUnwinder u = unwinder();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.returnLabel);
        // Zero is the answer for "no call here".
        EXPECT_EQ(u.callSiteOf(address(c.returnLabel)), c.siteLabel ? address(c.siteLabel) : 0u);
    }
    EXPECT_EQ(u.callSiteOf(0x7FFF0000u), 0u) << "unreadable";
    // Four bytes back from address 2 would wrap below zero.
    EXPECT_EQ(u.callSiteOf(2), 0u) << "below the first word";
}

TEST_F(ZEZARUnwinderTest, PrologueGivesTheFrameSizeAndSavedRegisters)
{
    // framed allocated 16 bytes and saved ra at sp + 12 and s0 at sp + 8.
    const std::uint32_t sp = stackTop - 16;
    memory.setWord(sp + 12, address("ret_framed"));
    memory.setWord(sp + 8, 0x5555u);
    // The ra register holds a useless 0x12, so the right caller can only come from the word saved
    // on the stack.
    const auto frames = unwinder().buildCallStack(top(address("framed_body"), 0x12u, sp));
    ASSERT_GE(frames.size(), 2u);
    const ZEZARFrame &caller = *frames[1];
    // The caller's pc is the call itself, while its ra register below keeps the return address.
    EXPECT_EQ(caller.pc(), address("site_framed"));
    EXPECT_EQ(caller.getRegister(registers::sp), stackTop);
    EXPECT_EQ(caller.frameAddress(), stackTop);
    EXPECT_EQ(caller.getRegister(8), 0x5555u);
    EXPECT_EQ(caller.getRegister(registers::ra), address("ret_framed"));
    // The top frame had 0x109 in x9, but a prologue scan cannot vouch for it in the caller, so it
    // is not passed on.
    EXPECT_EQ(caller.getRegister(9), unknown) << "not saved";
    EXPECT_EQ(caller.file(), file.get());
}

TEST_F(ZEZARUnwinderTest, CompressedPrologueTakesTheLastAllocationAndSkipsBranches)
{
    // c.addi16sp -32 and the later c.addi -16 past a branch: the later one counts.
    const std::uint32_t sp = stackTop - 32;
    memory.setWord(sp + 28, address("ret_cframed"));
    memory.setWord(sp + 20, 0x1111u);
    // Called directly, so the prologue scan is tested without the walk around it.
    const auto caller = unwinder().unwindByPrologue(*top(address("cframed_body"), 0x12u, sp));
    ASSERT_TRUE(caller);
    EXPECT_EQ(caller->pc(), address("site_cframed"));
    // With sp at 0x8FE0 the result is 0x8FF0: just the last allocation of 16 is added, neither the
    // 32 nor the sum of 48. The save offsets 28 and 20 are still taken from the frame's sp as it
    // stands.
    EXPECT_EQ(caller->getRegister(registers::sp), sp + 16);
    EXPECT_EQ(caller->getRegister(9), 0x1111u);
}

TEST_F(ZEZARUnwinderTest, LeafKeepsTheStackPointerAndReturnsThroughRa)
{
    // The leaf saves nothing, so the return address comes from the live ra register and sp carries
    // over unchanged. The call is a two-byte one, so its site lies two bytes back.
    const auto frames = unwinder(1).buildCallStack(top(address("leaf_body"), address("ret_cjal"), stackTop));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1]->pc(), address("site_cjal"));
    EXPECT_EQ(frames[1]->getRegister(registers::sp), stackTop);
    EXPECT_EQ(frames[1]->getRegister(8), unknown);
    // At the function's first instruction nothing is scanned.
    const auto atEntry = unwinder().unwindByPrologue(*top(address("leaf"), address("ret_leaf"), stackTop));
    ASSERT_TRUE(atEntry);
    EXPECT_EQ(atEntry->pc(), address("site_leaf"));
}

TEST_F(ZEZARUnwinderTest, StackEndsWhereNoCallLeadsBack)
{
    // An ra of 0 is a placeholder that the loop replaces with a label's address. In the third row
    // ra points just behind the frame's own call: that call set it, so it says nothing about who
    // called this function, and following it would lead back to the same frame.
    const struct
    {
        const char *name;
        const char *pc;
        std::uint32_t ra;
    } cases[] = {
        {"ra not after a call", "leaf_body", 0},
        {"ra outside every loaded segment", "leaf_body", 0x7FFF0000u},
        {"ra behind the frame's own call, not saved", "again_site", 0},
        {"pc outside every function", "_start", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t ra = c.ra;
        if (ra == 0)
            ra = std::string(c.name).find("own call") != std::string::npos ? address("again_ret")
                                                                             : address("after_not_call");
        const auto frames = unwinder().buildCallStack(top(address(c.pc), ra, stackTop));
        EXPECT_EQ(frames.size(), 1u);
    }
}

TEST_F(ZEZARUnwinderTest, FrameInformationRestoresIntegerRegistersAndIgnoresTheRest)
{
    const std::uint32_t sp = stackTop - 16;
    // The frame's base is sp + 16 = 0x9000, so the offsets -4, -8 and -12 in the call-frame
    // information are the words at sp + 12, sp + 8 and sp + 4.
    memory.setWord(sp + 12, address("ret_cfi"));
    memory.setWord(sp + 8, 0x8888u);
    memory.setWord(sp + 4, 0xF1F1F1F1u); // where the float register was saved
    auto topFrame = top(address("cfi_body"), 0x12u, sp);
    // The information says that x9 is held in x18; the special value shows that the caller's x9
    // was fetched from there.
    topFrame->setRegister(18, 0x1818u, 0);
    const auto frames = unwinder(1).buildCallStack(std::move(topFrame));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->frameAddress(), stackTop);
    const ZEZARFrame &caller = *frames[1];
    EXPECT_EQ(caller.pc(), address("site_cfi"));
    EXPECT_EQ(caller.getRegister(registers::sp), stackTop);
    EXPECT_EQ(caller.getRegister(8), 0x8888u);
    EXPECT_EQ(caller.getRegister(9), 0x1818u) << "held in s2";
    // Unlike the prologue scan, which reports such a register as unknown, call-frame information
    // lets it keep its value.
    EXPECT_EQ(caller.getRegister(10), 0x10Au) << "no rule: the same value";
    // The saved return address went into the caller's pc; the caller's own ra stays unknown.
    EXPECT_FALSE(caller.knowsRegister(registers::ra));
    // DWARF register 40 is a floating-point register, and its rule must leave no trace in the
    // caller.
    EXPECT_EQ(caller.floatMask(), 0u);
    EXPECT_EQ(caller.frameAddress(), 0xFFFFFFFFu);
}

TEST_F(ZEZARUnwinderTest, DepthLimitAndFramesWithoutAFile)
{
    const std::uint32_t sp = stackTop - 16;
    memory.setWord(sp + 12, address("ret_framed"));
    EXPECT_EQ(unwinder(0).buildCallStack(top(address("framed_body"), 0, sp)).size(), 1u);
    EXPECT_EQ(unwinder(1).buildCallStack(top(address("framed_body"), 0, sp)).size(), 2u);
    // The same pc and stack as the frame that unwinds above, so the missing file is the one thing
    // that stops the walk.
    auto noFile = top(address("framed_body"), 0, sp);
    noFile->setFile(nullptr);
    EXPECT_EQ(unwinder().buildCallStack(std::move(noFile)).size(), 1u);
    EXPECT_TRUE(unwinder().buildCallStack(nullptr).empty());
}

} // namespace

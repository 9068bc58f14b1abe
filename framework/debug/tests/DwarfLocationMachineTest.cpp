// The location machine on hand-written expressions: results, pieces, and hostile input that
// must end the evaluation rather than the host.
#include "debug/DwarfLocationExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Answers the evaluator's questions about the target from fixed tables and constants. The answers
// differ by source, so an expected number shows which query was used: register 10 holds 0xA0 when
// read directly, but its entry value is 0x50A.
class FakeMachine : public DwarfLocationExpressionEvaluator
{
public:
    FakeMachine() : DwarfLocationExpressionEvaluator(false) {}

    // Contents differ from register numbers on purpose of the checks: a register location for
    // register 10 must come back as 10, while reading the register would give 0xA0.
    std::map<std::uint32_t, std::uint32_t> registers{{2, 0x1000}, {8, 0x2000}, {10, 0xA0}, {11, 0xB0}};
    // 0xFF8 is register 2 minus 8. The case that computes it expects the address itself, so a
    // stray dereference would show up as 0xCAFE.
    std::map<std::uint32_t, std::uint32_t> words{{0x80001000, 0x12345678}, {0xFF8, 0xCAFE}};
    std::vector<std::uint32_t> entryQuestions;
    // Also counts the reads made through readSized, which fetches its data with readWord.
    int readsOfMemory = 0;

    std::uint32_t readWord(std::uint32_t address) override
    {
        ++readsOfMemory;
        const auto found = words.find(address);
        // An address outside the table reads as zero; find() keeps the lookup from inserting an
        // entry, as operator[] would.
        return found == words.end() ? 0 : found->second;
    }
    std::uint32_t frameQuery() override { return 0; }
    std::uint32_t currentPC() override { return 0x100; }
    std::uint32_t readRegister(std::uint32_t number) override
    {
        const auto found = registers.find(number);
        return found == registers.end() ? 0 : found->second;
    }
    std::uint64_t readRegisterWide(std::uint32_t number, const DwarfDebuggingInformationEntry *) override
    {
        return readRegister(number);
    }
    // Records the register asked for, so a test can tell whether evaluation got as far as the
    // innermost entry value.
    std::uint64_t entryValue(std::uint32_t number) override
    {
        entryQuestions.push_back(number);
        return 0x500 + number;
    }
    std::uint64_t readSized(std::uint32_t address, int size) override
    {
        const std::uint64_t word = readWord(address);
        // Keeps the low bytes of the word: size 2 gives the mask 0xFFFF and turns 0x12345678 into
        // 0x5678. Sizes of 4 and more return the 32-bit word unmasked, which also keeps the shift
        // below 32.
        return size >= 4 ? word : word & ((std::uint64_t(1) << (8 * size)) - 1);
    }
    std::uint64_t tlsBase() override { return 0x7000; }
    std::uint32_t frameCFA() override { return 0x3000; }

    // Evaluates without a debugging entry. The location comes back as the return value, and the
    // two references tell how to read it. An empty vector is passed with length 0, and its data
    // pointer may then be null.
    std::uint64_t run(const std::vector<std::uint8_t> &expression, bool &isRegister, bool &isValue)
    {
        return evaluate(nullptr, expression.data(), std::uint32_t(expression.size()), false, isRegister, isValue);
    }
};

// Stands for the evaluator's two flags: Register expects only isRegister, Value only isValue, and
// Memory neither of them.
enum Kind { Memory, Register, Value };

struct Case
{
    const char *what;
    std::vector<std::uint8_t> expression;
    // An address for Memory, a register number for Register and the computed number for Value; a
    // location in pieces packs two of these into one integer.
    std::uint64_t result;
    Kind kind;
};

TEST(DwarfLocationMachineTest, ExpressionsGiveTheirLocations)
{
    // Branch offsets count from the byte after the operand: in "branch taken" an offset of 1 steps
    // over 0x3f (literal 15) to 0x3e (literal 14). The shift treats 0x80000000 as a signed 32-bit
    // number, so moving it by 4 gives 0xF8000000 with the sign extended through the upper half.
    // Memory and value pieces put the first piece in the low 32 bits and the second in the high
    // ones; registers 10 and 11 instead fill the two lowest bytes as 0x0B0A, with bit 31 and all
    // above it set.
    const Case cases[] = {
        {"literal", {0x35}, 5, Memory},
        {"address", {0x03, 0x00, 0x10, 0x00, 0x80}, 0x80001000, Memory},
        {"register", {0x5a}, 10, Register},
        {"regx", {0x90, 0x21}, 33, Register},
        {"register plus offset", {0x72, 0x78}, 0xFF8, Memory},
        {"bregx", {0x92, 0x08, 0x10}, 0x2010, Memory},
        {"deref", {0x03, 0x00, 0x10, 0x00, 0x80, 0x06}, 0x12345678, Memory},
        {"deref_size", {0x03, 0x00, 0x10, 0x00, 0x80, 0x94, 0x02}, 0x5678, Memory},
        {"call frame address", {0x9c, 0x23, 0x04}, 0x3004, Memory},
        {"stack value", {0x37, 0x36, 0x1e, 0x9f}, 42, Value},
        {"implicit value", {0x9e, 0x04, 0x78, 0x56, 0x34, 0x12}, 0x12345678, Value},
        {"signed division", {0x11, 0x79, 0x32, 0x1b, 0x9f}, std::uint64_t(-3), Value},
        {"unsigned modulo", {0x3b, 0x34, 0x1d, 0x9f}, 3, Value},
        {"arithmetic shift", {0x0c, 0x00, 0x00, 0x00, 0x80, 0x34, 0x26, 0x9f}, 0xFFFFFFFFF8000000u, Value},
        {"branch taken", {0x31, 0x28, 0x01, 0x00, 0x3f, 0x3e, 0x9f}, 14, Value},
        {"branch not taken", {0x30, 0x28, 0x01, 0x00, 0x3f, 0x9f}, 15, Value},
        {"comparison", {0x33, 0x34, 0x2d, 0x9f}, 1, Value},
        {"swap and minus", {0x33, 0x3a, 0x16, 0x1c, 0x9f}, 7, Value},
        {"entry value of a register", {0xa3, 0x01, 0x5a, 0x9f}, 0x50A, Value},
        {"GNU entry value", {0xf3, 0x01, 0x5b, 0x9f}, 0x50B, Value},
        {"empty entry value", {0xa3, 0x00, 0x33, 0x9f}, 3, Value},
        {"register pieces", {0x5a, 0x93, 0x04, 0x5b, 0x93, 0x04}, 0xFFFFFFFF80000B0Au, Register},
        {"memory pieces", {0x72, 0x00, 0x93, 0x04, 0x78, 0x00, 0x93, 0x04}, 0x0000200000001000u, Memory},
        {"value pieces", {0x35, 0x9f, 0x93, 0x04, 0x37, 0x9f, 0x93, 0x02}, 0x0000000700000005u, Value},
        {"thread-local", {0x34, 0xe0}, 0x7004, Memory},
        {"nothing", {}, 0, Memory},
    };
    for (const Case &c : cases) {
        FakeMachine machine;
        // Both flags start out true, so a case passes only if the evaluator clears the ones that
        // do not apply, even for an empty expression.
        bool isRegister = true;
        bool isValue = true;
        const std::uint64_t result = machine.run(c.expression, isRegister, isValue);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(isRegister, c.kind == Register) << c.what;
        EXPECT_EQ(isValue, c.kind == Value) << c.what;
    }
}

// Hostile or damaged expressions end the evaluation with what the stack holds; none of them
// traps, loops or recurses without end.
TEST(DwarfLocationMachineTest, HostileExpressionsEndTheEvaluation)
{
    // After an unknown opcode the literal 6 remains the result; had evaluation gone on, 0x37 would
    // have pushed 7. "skip forever" jumps back 3 bytes from its end onto its own opcode, so it
    // needs a limit to finish. An entry value claiming 0x7f bytes with one left still yields
    // 0x50A, from the register operation that is there.
    const Case cases[] = {
        {"division by zero", {0x39, 0x30, 0x1b}, 0, Memory},
        {"most negative divided by -1", {0x0c, 0x00, 0x00, 0x00, 0x80, 0x11, 0x7f, 0x1b}, 0, Memory},
        {"modulo by zero", {0x39, 0x30, 0x1d}, 0, Memory},
        {"division of an empty stack", {0x1b}, 0, Memory},
        {"branch before the start", {0x31, 0x28, 0x00, 0x80, 0x37}, 0, Memory},
        {"skip past the end", {0x36, 0x2f, 0xff, 0x7f, 0x37}, 6, Memory},
        {"skip forever", {0x2f, 0xfd, 0xff}, 0, Memory},
        {"unknown operation", {0x36, 0xff, 0x37}, 6, Memory},
        {"xderef", {0x36, 0x18, 0x37}, 6, Memory},
        {"operand cut off", {0x0c, 0x01, 0x02}, 0, Memory},
        {"entry value longer than the expression", {0xa3, 0x7f, 0x5a}, 0x50A, Memory},
        {"popping an empty stack", {0x13, 0x13, 0x1c, 0x22}, 0, Memory},
    };
    for (const Case &c : cases) {
        FakeMachine machine;
        bool isRegister = true;
        bool isValue = true;
        EXPECT_EQ(machine.run(c.expression, isRegister, isValue), c.result) << c.what;
        EXPECT_FALSE(isRegister) << c.what;
        EXPECT_FALSE(isValue) << c.what;
    }

    // A loop that pushes as it goes stops at the operation limit.
    FakeMachine machine;
    bool isRegister = false;
    bool isValue = false;
    machine.run({0x03, 0x00, 0x10, 0x00, 0x80, 0x06, 0x2f, 0xf8, 0xff}, isRegister, isValue);
    EXPECT_LE(machine.readsOfMemory, DwarfLocationExpressionEvaluator::maxOperations);
    EXPECT_GT(machine.readsOfMemory, 0);
}

// Entry values nested inside one another go only so deep.
TEST(DwarfLocationMachineTest, NestedEntryValuesHaveADepthLimit)
{
    std::vector<std::uint8_t> expression = {0x5a};
    // Each round wraps the expression so far as the operand block of another entry value, leaving
    // the register operation innermost under 40 levels.
    for (int i = 0; i < 40; ++i) {
        std::vector<std::uint8_t> outer = {0xa3};
        std::uint32_t size = std::uint32_t(expression.size());
        // Writes the block length as ULEB128, seven bits at a time with the low ones first, and
        // the top bit set while more follow. Here the lengths stay below 128 and take one byte;
        // 300 would become 0xAC 0x02.
        do {
            std::uint8_t byte = size & 0x7f;
            size >>= 7;
            if (size)
                byte |= 0x80;
            outer.push_back(byte);
        } while (size);
        outer.insert(outer.end(), expression.begin(), expression.end());
        expression = outer;
    }
    FakeMachine machine;
    bool isRegister = false;
    bool isValue = false;
    machine.run(expression, isRegister, isValue);
    // Only the innermost block names a register, so an empty list shows that the descent stopped
    // before reaching it.
    EXPECT_TRUE(machine.entryQuestions.empty());

    // Within the limit the innermost register is asked for.
    FakeMachine shallow;
    shallow.run({0xa3, 0x03, 0xa3, 0x01, 0x5a}, isRegister, isValue);
    // The braces make a list with the single element 10, not a vector of ten zeros.
    EXPECT_EQ(shallow.entryQuestions, std::vector<std::uint32_t>{10});
}

} // namespace

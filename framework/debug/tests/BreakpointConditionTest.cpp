// Breakpoint expressions of a real program turned into target conditions; the addresses and
// sizes of its variables come from the packaged nm.
#include "StoppedProgram.h"

#include "debug/BreakpointCondition.h"
#include "debug/DebuggerBreakpointFailure.h"
#include "debug/Expression.h"


namespace {

// Address and size as nm prints them. The zero defaults matter: looking up an unknown name with
// operator[] inserts such an entry instead of failing.
struct Symbol
{
    std::uint32_t address = 0;
    int size = 0;
};

// The parameter is the DWARF version the test program is loaded with, so every TEST_P runs against
// the debug information of each version.
class BreakpointConditionTest : public ::testing::TestWithParam<int>, protected LoadedTestProgram
{
protected:
    void SetUp() override
    {
        if (!riscvprogram::toolchainInstalled())
            GTEST_SKIP() << "the cross toolchain is not installed";
        ASSERT_TRUE(load(GetParam(), 0));
        // With -S nm also prints sizes, so the line of a sized symbol has four fields: address,
        // size, type letter and name.
        const ProgramRun nm = runProgram(riscvprogram::tool("riscv64-unknown-elf-nm"), {"-S", elfPath}, directory.path(), 30000);
        ASSERT_EQ(nm.exitCode, 0);
        for (const QString &line : QString::fromUtf8(nm.out).split(QLatin1Char('\n'))) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            // Symbols without a size give fewer fields and stay out of the map. Both numbers are
            // printed in hexadecimal, hence base 16.
            if (fields.size() == 4)
                symbols[fields[3]] = {fields[0].toUInt(nullptr, 16), int(fields[1].toUInt(nullptr, 16))};
        }
        // Shows that the output was understood. Otherwise the lookups in the tests would quietly
        // compare against address 0 and size 0.
        ASSERT_TRUE(symbols.count(QStringLiteral("counter")));
    }

    // The conditions of the expression, or the refusal's message.
    BreakpointConditionList conditions(const QString &expression, QString &failure)
    {
        // Declared outside the try block, so that conditions appended before a refusal are still
        // returned; RefusedFormsSayWhy counts them.
        BreakpointConditionList list;
        const std::unique_ptr<Expression> tree = debugger.parseInLocation(location, expression);
        // A null tree means that parsing failed, so there is nothing to collect from. The text in
        // parentheses keeps this apart from the evaluator's own messages.
        if (!tree) {
            failure = QStringLiteral("(does not parse)");
            return list;
        }
        try {
            collectBreakpointConditions(tree.get(), list);
        } catch (const DebuggerBreakpointFailure &refused) {
            failure = refused.message();
        }
        return list;
    }

    // The lowest address of the line as readelf decodes the line table.
    std::uint32_t lineAddress(int line)
    {
        const ProgramRun readelf = runProgram(riscvprogram::tool("riscv64-unknown-elf-readelf"),
                                              {"--debug-dump=decodedline", elfPath}, directory.path(), 30000);
        EXPECT_EQ(readelf.exitCode, 0);
        // Stays at this value when no row belongs to the line; LinesAndFunctionsGiveTheirCode
        // checks for it before trusting a match.
        std::uint32_t lowest = 0xFFFFFFFFu;
        for (const QString &row : QString::fromUtf8(readelf.out).split(QLatin1Char('\n'))) {
            const QStringList fields = row.simplified().split(QLatin1Char(' '));
            // A row starts with file name, line number and address. Headings are passed over by
            // the name comparison, and toInt gives 0 for a field that is no number. A line may
            // have several rows, so the minimum is kept.
            if (fields.size() >= 3 && fields[0] == QLatin1String("prog.c") && fields[1].toInt() == line)
                lowest = std::min(lowest, fields[2].mid(2).toUInt(nullptr, 16));
        }
        return lowest;
    }

    EvaluationLocation location;
    std::map<QString, Symbol> symbols;
};

// One expected condition. The symbol is kept by name because its address is known only once nm has
// read the built program.
struct Expected
{
    // The kind as a number: in the cases below 0 goes with a bare expression, 1 with a negated
    // one, and 2 to 7 with ==, !=, >=, <=, > and <.
    int kind;
    // A symbol whose address nm gives, moved by the offset, or empty for the literal address.
    const char *symbol;
    std::uint32_t offset;
    // 0: the symbol's size as nm gives it.
    int size;
    // The constant as 32 bits, so a negative one appears in two's complement: -12 is 2^32 - 12 =
    // 0xFFFFFFF4.
    std::uint32_t value;
    // All ones unless the expression masks the symbol with &, as (counter & 0x10) does.
    std::uint32_t mask;
    // When set, the address is a register number: @sp gives 2, as sp is x2 on RISC-V.
    bool isRegister = false;
};

constexpr std::uint32_t all = 0xFFFFFFFFu;

TEST_P(BreakpointConditionTest, AcceptedFormsGiveTheirConditions)
{
    // Operands of && and || land in one list in source order, and the fields compared here are the
    // same for both operators. The case counter + 1 expects address 8, which relies on counter
    // holding 7 in the test program.
    const struct Case
    {
        const char *expression;
        std::vector<Expected> expected;
    } cases[] = {
        {"counter", {{0, "counter", 0, 0, 0, all}}},
        {"counter == 5", {{2, "counter", 0, 0, 5, all}}},
        {"counter != 5", {{3, "counter", 0, 0, 5, all}}},
        {"counter >= 5", {{4, "counter", 0, 0, 5, all}}},
        {"counter <= 5", {{5, "counter", 0, 0, 5, all}}},
        {"counter > 5", {{6, "counter", 0, 0, 5, all}}},
        {"counter < 5", {{7, "counter", 0, 0, 5, all}}},
        {"shorty == -12", {{2, "shorty", 0, 0, 0xFFFFFFF4u, all}}},
        {"(counter & 0x10) != 0", {{3, "counter", 0, 0, 0, 0x10}}},
        {"!counter", {{1, "counter", 0, 0, 0, all}}},
        {"counter && shorty", {{0, "counter", 0, 0, 0, all}, {0, "shorty", 0, 0, 0, all}}},
        {"counter || shorty", {{0, "counter", 0, 0, 0, all}, {0, "shorty", 0, 0, 0, all}}},
        {"counter == 1 && !shorty || big", {{2, "counter", 0, 0, 1, all}, {1, "shorty", 0, 0, 0, all},
                                            {0, "big", 0, 0, 0, all}}},
        {"0x20000000", {{0, "", 0x20000000u, 1, 0, all}}},
        // Arithmetic is no comparison: its value is the address.
        {"counter + 1", {{0, "", 8, 1, 0, all}}},
        {"&origin", {{0, "origin", 0, 1, 0, all}}},
        // The second record starts after the first's 56 bytes; y lies 8 bytes into it.
        {"records[1].where.y == 40", {{2, "records", 64, 2, 40, all}}},
        {"@sp == 4", {{2, "", 2, 4, 4, all, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        QString failure;
        const BreakpointConditionList list = conditions(QString::fromLatin1(c.expression), failure);
        EXPECT_EQ(text(failure), "");
        // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(list.size(), c.expected.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Expected &e = c.expected[i];
            std::uint32_t address = e.offset;
            int size = e.size;
            // Without a symbol the offset is the whole address and the size stands as given. With
            // one, the offset is added to nm's address, and only a size of 0 is replaced: records
            // with 64 and 2 means the 2-byte member at records + 64, not the size of the array.
            if (*e.symbol) {
                const Symbol &symbol = symbols[QString::fromLatin1(e.symbol)];
                address += symbol.address;
                size = size ? size : symbol.size;
            }
            EXPECT_EQ(list[i].kind, e.kind);
            EXPECT_EQ(list[i].isRegister, e.isRegister);
            EXPECT_EQ(list[i].address, address);
            EXPECT_EQ(list[i].size, size);
            EXPECT_EQ(list[i].value, e.value);
            EXPECT_EQ(list[i].mask, e.mask);
        }
    }
}

TEST_P(BreakpointConditionTest, RefusedFormsSayWhy)
{
    // A comparison needs a symbol on the left and a constant on the right, so swapping the sides
    // or adding 0 to the symbol is already refused. In counter && 2.5 the left operand is
    // collected before the right one is refused, which leaves one condition.
    const struct Case
    {
        const char *expression;
        const char *message;
        // Conditions appended before the refusal.
        std::size_t kept;
    } cases[] = {
        {"5 == counter", "Symbol required for lhs", 0},
        {"counter + 0 == 5", "Symbol required for lhs", 0},
        {"counter == shorty", "Constant required for rhs", 0},
        {"counter == 1.5", "Constant required for rhs", 0},
        {"(counter & shorty) == 1", "Constant required for rhs of mask", 0},
        {"!(counter == 5)", "! only applicable to range expressions", 0},
        {"1.5", "Expression has no address", 0},
        {"\"text\"", "Expression has no address", 0},
        {"counter == 5 == 1", "Symbol required for lhs", 0},
        {"counter && 2.5", "Expression has no address", 1},
        {"nosuch == 1", "nosuch symbol not found", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        QString failure;
        const BreakpointConditionList list = conditions(QString::fromLatin1(c.expression), failure);
        EXPECT_EQ(text(failure), c.message);
        EXPECT_EQ(list.size(), c.kept);
    }
}

// Source lines named with addressof and functions named alone give their code addresses; a
// file the program was not built from and a line without code are refused with the
// evaluator's words.
TEST_P(BreakpointConditionTest, LinesAndFunctionsGiveTheirCode)
{
    const QString program = QString::fromLatin1(debuggerTestProgram);
    // Lines are found by their text, so the test follows the program when lines are added to it.
    const int stopLine = riscvprogram::lineOf(program, QStringLiteral("/* stop */"));
    const int returnLine = riscvprogram::lineOf(program, QStringLiteral("return local + copy.y;"));
    // Expressions are QStrings here because the line numbers are filled in at run time. A source
    // line is expected with size 1, a function with its full size from nm.
    const struct Case
    {
        QString expression;
        std::uint32_t address;
        int size;
    } accepted[] = {
        {QStringLiteral("addressof(\"prog.c\", %1)").arg(stopLine), lineAddress(stopLine), 1},
        {QStringLiteral("addressof(\"prog.c\", %1)").arg(returnLine), lineAddress(returnLine), 1},
        {QStringLiteral("addressof(\"prog.c\", %1) && counter").arg(stopLine), lineAddress(stopLine), 1},
        {QStringLiteral("work"), symbols[QStringLiteral("work")].address, symbols[QStringLiteral("work")].size},
        {QStringLiteral("main"), symbols[QStringLiteral("main")].address, symbols[QStringLiteral("main")].size},
    };
    for (const Case &c : accepted) {
        SCOPED_TRACE(text(c.expression));
        QString failure;
        const BreakpointConditionList list = conditions(c.expression, failure);
        EXPECT_EQ(text(failure), "");
        // Not an exact count: the case joined with && counter also yields a condition for counter,
        // and only the first one is compared.
        ASSERT_FALSE(list.empty());
        // Catches a line for which readelf gave no row, where the expected address would be no
        // more than lineAddress's start value.
        EXPECT_NE(c.address, 0xFFFFFFFFu);
        EXPECT_EQ(list[0].kind, int(BreakpointCondition::Access));
        EXPECT_EQ(list[0].address, c.address);
        EXPECT_EQ(list[0].size, c.size);
        EXPECT_FALSE(list[0].isRegister);
    }

    // The first four parse and are refused while conditions are collected; the last two fail in
    // the parser, one for its absent right side and one for the unquoted file name.
    const std::pair<QString, const char *> refused[] = {
        {QStringLiteral("addressof(\"other.c\", %1)").arg(stopLine), "filename not found"},
        {QStringLiteral("addressof(\"prog.c\", 1)"), "linenumber not found"},
        {QStringLiteral("addressof(\"prog.c\", 100000)"), "linenumber not found"},
        {QStringLiteral("addressof(\"prog.c\", %1) == 4").arg(stopLine), "Symbol required for lhs"},
        {QStringLiteral("counter =="), "(does not parse)"},
        {QStringLiteral("addressof(prog.c, 3)"), "(does not parse)"},
    };
    for (const auto &[expression, message] : refused) {
        SCOPED_TRACE(text(expression));
        QString failure;
        // None of these forms has an operand that could be accepted first, so nothing may be left
        // in the list.
        EXPECT_TRUE(conditions(expression, failure).empty());
        EXPECT_EQ(text(failure), message);
    }
}

// The generator names the instances Dwarf4 and Dwarf5 instead of numbering them; gtest accepts
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Dwarf, BreakpointConditionTest, ::testing::Values(4, 5),
                         [](const ::testing::TestParamInfo<int> &info) { return "Dwarf" + std::to_string(info.param); });

// Optimised, the stop line's locals live in registers; gdb names which.
TEST(BreakpointConditionRegisterTest, AVariableInARegisterGivesThatRegister)
{
    if (!StoppedProgram::toolsInstalled())
        GTEST_SKIP() << "the cross toolchain, qemu-system-riscv32 or gdb-multiarch is not installed";
    StoppedProgram program;
    // DWARF version 5 at optimisation level 1. The gdb commands are handed over at the start, and
    // answer() below looks their output up by the same text.
    ASSERT_TRUE(program.start(5, 1, {"info address local", "info address letter"}));
    // Captures the bare register name, such as a0 from "is a variable in $a0.".
    static const QRegularExpression inRegister(QStringLiteral("is a variable in \\$(\\w+)\\."));
    for (const auto &[name, size] : {std::pair<const char *, int>{"local", 4}, {"letter", 1}}) {
        SCOPED_TRACE(name);
        const QRegularExpressionMatch match =
            inRegister.match(program.answer(QStringLiteral("info address ") + QLatin1String(name)));
        // If the compiler placed the variable elsewhere the test has no register to compare with,
        // so it stops and prints gdb's answer.
        ASSERT_TRUE(match.hasMatch()) << text(program.answer(QStringLiteral("info address ") + QLatin1String(name)));
        const int number = program.debugger.registerNumber(match.captured(1));
        // Register 0 is hard-wired to zero on RISC-V and cannot hold a variable, so a usable
        // number is above it.
        ASSERT_GT(number, 0);
        const std::unique_ptr<Expression> tree =
            program.debugger.parseInLocation(program.location, QLatin1String(name) + QStringLiteral(" == 15"));
        ASSERT_NE(tree, nullptr);
        BreakpointConditionList list;
        collectBreakpointConditions(tree.get(), list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(list[0].isRegister);
        // For a register condition the address field carries the register number.
        EXPECT_EQ(list[0].address, std::uint32_t(number));
        EXPECT_EQ(list[0].kind, int(BreakpointCondition::Equal));
        EXPECT_EQ(list[0].value, 15u);
        // The size is the variable's own, not the register's: letter gives 1 although the register
        // is 4 bytes wide.
        EXPECT_EQ(list[0].size, size);
    }
}

} // namespace

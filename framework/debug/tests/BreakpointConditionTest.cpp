// Breakpoint expressions of a real program turned into target conditions; the addresses and
// sizes of its variables come from the packaged nm.
#include "DebuggerTestProgram.h"
#include "DebuggerTestSupport.h"

#include "debug/BreakpointCondition.h"
#include "debug/DebuggerBreakpointFailure.h"
#include "debug/Expression.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct Symbol
{
    std::uint32_t address = 0;
    int size = 0;
};

class BreakpointConditionTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (!riscvprogram::toolchainInstalled())
            GTEST_SKIP() << "the cross toolchain is not installed";
        ASSERT_TRUE(m_directory.isValid());
        const QString source = m_directory.filePath(QStringLiteral("prog.c"));
        const QString elf = m_directory.filePath(QStringLiteral("prog.elf"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(debuggerTestProgram);
        file.close();
        ASSERT_TRUE(riscvprogram::build(m_directory.path(), source, elf, riscvprogram::options(GetParam(), 0)));
        debugger.loadProgram(Path(elf), 0);
        ASSERT_EQ(debugger.programs().size(), 1u);
        riscvprogram::loadImage(target.memory, *debugger.programs().front()->elfFile());
        const ProgramRun nm = runProgram(riscvprogram::tool("riscv64-unknown-elf-nm"), {"-S", elf}, m_directory.path(), 30000);
        ASSERT_EQ(nm.exitCode, 0);
        for (const QString &line : QString::fromUtf8(nm.out).split(QLatin1Char('\n'))) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            if (fields.size() == 4)
                symbols[fields[3]] = {fields[0].toUInt(nullptr, 16), int(fields[1].toUInt(nullptr, 16))};
        }
        ASSERT_TRUE(symbols.count(QStringLiteral("counter")));
    }

    // The conditions of the expression, or the refusal's message.
    BreakpointConditionList conditions(const QString &expression, QString &failure)
    {
        BreakpointConditionList list;
        const std::unique_ptr<Expression> tree = debugger.parseInLocation(location, expression);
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

    QTemporaryDir m_directory;
    ElfDwarfFiles files;
    RecordingHelpers helpers;
    TestTarget target{&helpers};
    TestDebugger debugger{&target, &files};
    EvaluationLocation location;
    std::map<QString, Symbol> symbols;
};

struct Expected
{
    int kind;
    // A symbol whose address nm gives, moved by the offset, or empty for the literal address.
    const char *symbol;
    std::uint32_t offset;
    // 0: the symbol's size as nm gives it.
    int size;
    std::uint32_t value;
    std::uint32_t mask;
    bool isRegister = false;
};

constexpr std::uint32_t all = 0xFFFFFFFFu;

TEST_P(BreakpointConditionTest, AcceptedFormsGiveTheirConditions)
{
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
        {"main", {{0, "main", 0, 0, 0, all}}},
        {"@sp == 4", {{2, "", 2, 4, 4, all, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        QString failure;
        const BreakpointConditionList list = conditions(QString::fromLatin1(c.expression), failure);
        EXPECT_EQ(text(failure), "");
        ASSERT_EQ(list.size(), c.expected.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Expected &e = c.expected[i];
            std::uint32_t address = e.offset;
            int size = e.size;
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

INSTANTIATE_TEST_SUITE_P(Dwarf, BreakpointConditionTest, ::testing::Values(4, 5),
                         [](const ::testing::TestParamInfo<int> &info) { return "Dwarf" + std::to_string(info.param); });

} // namespace

// The debugger against gdb-multiarch: the test program stopped at the same breakpoint under
// qemu, our debugger reading a test memory filled from qemu's memory and registers there.
#include "DebuggerTestProgram.h"
#include "DebuggerTestSupport.h"
#include "StoppedProgram.h"

#include <QRegularExpression>

#include <cmath>

namespace {

std::uint64_t gdbHex(const QString &value, bool *ok)
{
    const QString number = value.section(QLatin1Char(' '), 0, 0);
    return number.startsWith(QLatin1String("0x")) ? number.mid(2).toULongLong(ok, 16) : number.toULongLong(ok, 10);
}

std::uint64_t masked(std::uint64_t bits, int size)
{
    return size > 0 && size < 8 ? bits & ((std::uint64_t(1) << (8 * size)) - 1) : bits;
}

// The member names gdb's ptype gives, with the members of anonymous members among them.
QStringList ptypeMembers(const QString &ptype)
{
    QStringList names;
    int depth = 0;
    QList<bool> anonymous;
    static const QRegularExpression memberName(QStringLiteral("([A-Za-z_][A-Za-z_0-9]*)(\\[[0-9]+\\])*(\\s*:\\s*[0-9]+)?;$"));
    for (QString line : ptype.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char('{'))) {
            ++depth;
            anonymous.append(line == QLatin1String("union {") || line == QLatin1String("struct {"));
            continue;
        }
        if (line.startsWith(QLatin1Char('}'))) {
            --depth;
            const bool wasAnonymous = !anonymous.isEmpty() && anonymous.takeLast();
            if (depth == 1 && !wasAnonymous) {
                const QRegularExpressionMatch match = memberName.match(line);
                if (match.hasMatch())
                    names.append(match.captured(1));
            }
            continue;
        }
        const bool inMember = depth == 1 || (depth == 2 && anonymous.size() == 2 && anonymous.last());
        const QRegularExpressionMatch match = memberName.match(line);
        if (inMember && match.hasMatch())
            names.append(match.captured(1));
    }
    return names;
}

enum Check { Integer, Floating, EnumName, Text, Address, Size, Members };

struct Case
{
    const char *expression;
    Check check;
    // gdb's spelling where it differs (registers are $name there, @name here).
    const char *gdbExpression = nullptr;
};

const Case cases[] = {
    // Globals of the base types; a static one in the same unit.
    {"counter", Integer}, {"shorty", Integer}, {"big", Integer}, {"negative", Integer}, {"ratio", Floating},
    {"half", Floating}, {"paint", EnumName}, {"sink", Integer}, {"nowhere", Integer}, {"cursor", Integer},
    // Structure members, bit fields, unions and anonymous members.
    {"origin.x", Integer}, {"origin.y", Integer}, {"origin.tag", Integer}, {"bits.a", Integer}, {"bits.b", Integer},
    {"bits.c", Integer}, {"bits.d", Integer}, {"bits.e", Integer}, {"number.i", Integer}, {"number.f", Floating},
    {"number.bytes[3]", Integer}, {"records[0].id", Integer}, {"records[0].where.y", Integer},
    {"records[1].where.tag", Integer}, {"records[0].whole", Integer}, {"records[1].half", Integer},
    {"records[0].name[1]", Integer}, {"records[1].label", Integer}, {"*records[0].label", Integer},
    // Arrays of one and two dimensions, and pointers followed.
    {"matrix[2][3]", Integer}, {"matrix[0][1]", Integer}, {"records[0].grid[1][2]", Integer},
    {"records[1].grid[0][1]", Integer}, {"records[0].next", Integer}, {"records[1].next", Integer},
    {"records[0].next->y", Integer}, {"cursor->y", Integer}, {"cursor->tag", Integer}, {"head->next->value", Integer},
    {"head->next->next->value", Integer}, {"first.next->value", Integer}, {"numbers.header.left->key", Integer},
    {"numbers.size", Integer}, {"message[4]", Integer},
    // Pointer arithmetic, casts and plain arithmetic.
    {"message + 1", Integer}, {"cursor + 1", Integer}, {"records + 1", Integer}, {"(char)counter", Integer},
    {"(unsigned char)300", Integer}, {"(short)negative", Integer}, {"counter * 3 + origin.y", Integer},
    // Locals, a local of an inner block, and arguments.
    {"local", Integer}, {"inner", Integer}, {"copy.x", Integer}, {"copy.y", Integer}, {"copy.tag", Integer},
    {"values[3]", Integer}, {"count", Integer}, {"p", Integer}, {"p->x", Integer}, {"letter", Integer},
    // Registers of the stopped frame.
    {"@sp", Integer, "$sp"}, {"@a0", Integer, "$a0"}, {"@ra", Integer, "$ra"}, {"@pc", Integer, "$pc"},
    // Character arrays as text.
    {"message", Text}, {"records[0].name", Text}, {"records[1].name", Text},
    // Addresses.
    {"&counter", Address}, {"&origin", Address}, {"&bits", Address}, {"&records[1].name", Address},
    {"&records[0].grid[1][2]", Address}, {"&matrix[1][2]", Address}, {"&number.f", Address},
    {"&records[1]", Address}, {"&copy.y", Address}, {"&values[2]", Address}, {"&local", Address},
    {"&inner", Address},
    // Sizes.
    {"sizeof(counter)", Size}, {"sizeof(origin)", Size}, {"sizeof(bits)", Size}, {"sizeof(records)", Size},
    {"sizeof(records[0])", Size}, {"sizeof(records[0].grid)", Size}, {"sizeof(records[0].grid[1])", Size},
    {"sizeof(matrix)", Size}, {"sizeof(message)", Size}, {"sizeof(big)", Size}, {"sizeof(numbers)", Size},
    {"sizeof(values)", Size}, {"sizeof(copy)", Size}, {"sizeof(int)", Size}, {"sizeof(big_buffer)", Size},
    // Members as the listing shows them.
    {"origin", Members}, {"records[0]", Members}, {"bits", Members}, {"number", Members}, {"numbers", Members},
    {"copy", Members},
};

QString gdbCommand(const Case &c)
{
    const QString expression = QString::fromLatin1(c.gdbExpression ? c.gdbExpression : c.expression);
    switch (c.check) {
    case Integer:
    case Address:
        return QStringLiteral("print/x ") + expression;
    case Members:
        return QStringLiteral("ptype ") + expression;
    default:
        return QStringLiteral("print ") + expression;
    }
}

class DebuggerGdbTest : public ::testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(DebuggerGdbTest, ValuesAddressesSizesAndLinesAgreeWithGdb)
{
    if (!StoppedProgram::toolsInstalled())
        GTEST_SKIP() << "the cross toolchain, qemu-system-riscv32 or gdb-multiarch is not installed";
    const auto [dwarf, optimisation] = GetParam();
    const int stopLine = riscvprogram::lineOf(QString::fromLatin1(debuggerTestProgram), QStringLiteral("/* stop */"));
    QStringList commands = {"info frame", "info locals", "info args", "info line *$pc",
                            QStringLiteral("info line prog.c:%1").arg(stopLine), "info symbol $pc",
                            "info symbol &counter", "info symbol &records[1]", "print/x &counter", "print/x &records[1]"};
    for (const Case &c : cases)
        commands.append(gdbCommand(c));
    // Registers and memory at the stop as qemu holds them, the frame from the program's
    // call-frame information.
    StoppedProgram stopped;
    ASSERT_TRUE(stopped.start(dwarf, optimisation, commands));
    ASSERT_EQ(stopped.stopLine, stopLine);
    TestDebugger &debugger = stopped.debugger;
    const QString &elfPath = stopped.elfPath;
    const auto gdb = [&stopped](const QString &command) { return stopped.answer(command); };
    Frame *frame = stopped.location.frame;
    const EvaluationLocation &location = stopped.location;
    const std::uint32_t pc = frame->pc();

    // The canonical frame address, as gdb has it.
    static const QRegularExpression frameAt(QStringLiteral("frame at (0x[0-9a-f]+)"));
    bool ok = false;
    EXPECT_EQ(frame->frameAddress(),
              gdb(QStringLiteral("info frame")).isEmpty() ? 0 : frameAt.match(gdb(QStringLiteral("info frame"))).captured(1).mid(2).toUInt(&ok, 16));

    int compared = 0;
    for (const Case &c : cases) {
        const QString command = gdbCommand(c);
        const QString expected = stopped.printed(command);
        const QString expression = QString::fromLatin1(c.expression);
        SCOPED_TRACE(text(expression) + " (gdb: " + text(expected) + ")");
        // gdb knows more than a location expression says (entry values, pieces it can tell
        // are missing); where it has no value there is nothing to compare.
        if (expected.contains(QLatin1String("<optimized out>")) || expected.startsWith(QLatin1String("!!! ")))
            continue;
        // Optimised, the argument lives only as its entry value at the stop; gdb finds that at
        // the call site, the location machine leaves entry values to the target's evaluator.
        if (optimisation > 0 && expression == QLatin1String("count"))
            continue;
        ++compared;
        try {
        if (c.check == Members) {
            RecordingBuilder builder;
            ASSERT_TRUE(debugger.evaluate(location, expression, expression, &builder));
            QStringList ours;
            for (const RecordingBuilder::Row &row : builder.rows) {
                if (row.depth == 1)
                    ours.append(row.name);
            }
            EXPECT_EQ(text(ours.join(QLatin1Char(','))), text(ptypeMembers(gdb(command)).join(QLatin1Char(','))));
            continue;
        }
        if (c.check == Text) {
            RecordingBuilder builder;
            ASSERT_TRUE(debugger.evaluate(location, expression, expression, &builder));
            ASSERT_FALSE(builder.rows.empty());
            QString gdbText = expected;
            gdbText = gdbText.left(gdbText.indexOf(QLatin1String("\\000"), 1) < 0 ? gdbText.size()
                                                                                    : gdbText.indexOf(QLatin1String("\\000")));
            if (!gdbText.endsWith(QLatin1Char('"')))
                gdbText += QLatin1Char('"');
            EXPECT_EQ(text(builder.rows.front().value.text()), text(gdbText));
            continue;
        }
        ExpressionValue value;
        ASSERT_TRUE(debugger.evaluateValue(location, expression, value));
        switch (c.check) {
        case Floating:
            ASSERT_EQ(value.kind(), ExpressionValue::Float);
            EXPECT_NEAR(value.toDouble(), expected.toDouble(), 1e-6 * std::fabs(expected.toDouble()));
            break;
        case EnumName:
            EXPECT_EQ(text(value.text()), text(expected));
            break;
        default: {
            ASSERT_TRUE(value.kind() == ExpressionValue::Signed || value.kind() == ExpressionValue::Unsigned)
                << text(valueText(value));
            bool parsed = false;
            const std::uint64_t wanted = gdbHex(expected, &parsed);
            ASSERT_TRUE(parsed);
            EXPECT_EQ(masked(value.rawBits(), value.size()), wanted) << std::hex << value.rawBits();
        }
        }
        } catch (const ParserException &error) {
            ADD_FAILURE() << "evaluation failed: " << text(error.message());
        }
    }
    EXPECT_GT(compared, int(std::size(cases)) / 2);

    // Source lines and symbols.
    static const QRegularExpression lineRange(
        QStringLiteral("Line (\\d+) of \"(.*)\" starts at address (0x[0-9a-f]+) .* and ends at (0x[0-9a-f]+)"));
    const QRegularExpressionMatch atPc = lineRange.match(gdb(QStringLiteral("info line *$pc")));
    ASSERT_TRUE(atPc.hasMatch()) << text(gdb(QStringLiteral("info line *$pc")));
    QString module;
    Path file;
    int line = -1;
    std::uint32_t lineStart = 0;
    std::uint32_t lineEnd = 0;
    ASSERT_TRUE(debugger.sourceLineForAddress(pc, module, file, line, lineStart, lineEnd));
    EXPECT_EQ(line, atPc.captured(1).toInt());
    EXPECT_TRUE(file.toString().endsWith(QStringLiteral("/prog.c"))) << text(file.toString());
    EXPECT_EQ(lineStart, atPc.captured(3).mid(2).toUInt(&ok, 16));
    EXPECT_EQ(lineEnd + 1, atPc.captured(4).mid(2).toUInt(&ok, 16));
    EXPECT_EQ(text(module), text(elfPath));
    const QRegularExpressionMatch atLine = lineRange.match(gdb(QStringLiteral("info line prog.c:%1").arg(stopLine)));
    ASSERT_TRUE(atLine.hasMatch());
    // gdb starts a line at its first statement row, the debugger at the lowest address of any
    // of its rows; unoptimised code has one range a line and the two agree.
    const std::uint32_t lineAddress = debugger.addressForLine(QString(), file, stopLine);
    if (optimisation == 0) {
        EXPECT_EQ(lineAddress, atLine.captured(3).mid(2).toUInt(&ok, 16));
    } else {
        EXPECT_LE(lineAddress, atLine.captured(3).mid(2).toUInt(&ok, 16));
        EXPECT_EQ(debugger.lineForAddress(lineAddress, module, file), stopLine);
    }

    static const QRegularExpression symbolOffset(QStringLiteral("^(\\S+)(?: \\+ (\\d+))? in section (\\S+)"));
    const QRegularExpressionMatch code = symbolOffset.match(gdb(QStringLiteral("info symbol $pc")).trimmed());
    ASSERT_TRUE(code.hasMatch()) << text(gdb(QStringLiteral("info symbol $pc")));
    QString name;
    std::uint32_t symbolValue = 0;
    debugger.codeSymbolForAddress(pc, name, symbolValue);
    EXPECT_EQ(text(name), text(code.captured(1)));
    EXPECT_EQ(pc - symbolValue, code.captured(2).toUInt());
    const QRegularExpressionMatch dataSymbol = symbolOffset.match(gdb(QStringLiteral("info symbol &counter")).trimmed());
    ASSERT_TRUE(dataSymbol.hasMatch());
    name.clear();
    debugger.dataSymbolForAddress(std::uint32_t(gdbHex(stopped.printed("print/x &counter"), &ok)), name, symbolValue);
    EXPECT_EQ(text(name), text(dataSymbol.captured(1)));
    // An address inside an object is no object's start: gdb names it with an offset, the data
    // lookup answers nothing.
    const QRegularExpressionMatch inside = symbolOffset.match(gdb(QStringLiteral("info symbol &records[1]")).trimmed());
    ASSERT_TRUE(inside.hasMatch());
    EXPECT_EQ(text(inside.captured(1)), "records");
    name.clear();
    debugger.dataSymbolForAddress(std::uint32_t(gdbHex(stopped.printed("print/x &records[1]"), &ok)), name, symbolValue);
    EXPECT_TRUE(name.isEmpty());

    // The locals and arguments the listings report are those gdb lists; the locals listing
    // shows the parameters too, as they are in scope there.
    auto gdbNames = [](const QString &listing) {
        QStringList names;
        for (const QString &entry : listing.split(QLatin1Char('\n'))) {
            const int equals = entry.indexOf(QLatin1String(" = "));
            if (equals > 0 && !entry.startsWith(QLatin1Char(' ')))
                names.append(entry.left(equals));
        }
        names.sort();
        return names;
    };
    auto ourNames = [](const RecordingBuilder &builder) {
        QStringList names;
        for (const RecordingBuilder::Row &row : builder.rows) {
            if (row.depth == 0)
                names.append(row.name);
        }
        names.sort();
        return names;
    };
    RecordingBuilder locals;
    debugger.listLocals(frame, &locals);
    QStringList inScope = gdbNames(gdb(QStringLiteral("info locals")) + gdb(QStringLiteral("info args")));
    inScope.sort();
    EXPECT_EQ(text(ourNames(locals).join(QLatin1Char(','))), text(inScope.join(QLatin1Char(','))));
    // A source position selects the scope of its line even while the frame is elsewhere.
    EvaluationLocation inMain;
    inMain.frame = frame;
    inMain.file = file;
    inMain.line = riscvprogram::lineOf(QString::fromLatin1(debuggerTestProgram), QStringLiteral("counter += work"));
    ExpressionValue scoped;
    try {
        debugger.evaluateValue(inMain, QStringLiteral("local"), scoped);
        ADD_FAILURE() << "local found outside its function";
    } catch (const ParserException &error) {
        EXPECT_EQ(text(error.message()), "local symbol not found");
    }
    EXPECT_TRUE(debugger.evaluateValue(inMain, QStringLiteral("counter"), scoped));
    EXPECT_EQ(scoped.toInt64(), 7);
    RecordingBuilder arguments;
    debugger.listParameters(frame, &arguments);
    EXPECT_EQ(text(ourNames(arguments).join(QLatin1Char(','))),
              text(gdbNames(gdb(QStringLiteral("info args"))).join(QLatin1Char(','))));
}

INSTANTIATE_TEST_SUITE_P(Builds, DebuggerGdbTest,
                         ::testing::Values(std::pair{4, 0}, std::pair{5, 0}, std::pair{4, 2}, std::pair{5, 2}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>> &info) {
                             return "Dwarf" + std::to_string(info.param.first) + "O" + std::to_string(info.param.second);
                         });

} // namespace

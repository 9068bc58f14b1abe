// The expression evaluator over a real program's globals: the image the linker made, loaded
// into a test memory, with no frame selected.
#include "LoadedTestProgram.h"


#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "debug/DwarfExpressionEvaluator.h"
#include "debug/ElfSymbol.h"
#include "debug/MemoryRange.h"
#include "debug/MemoryRangeList.h"
#include "debug/VarInfo.h"


namespace {

// The test parameter goes to load(), so every test runs once per value in the instantiations at
// the end. GoogleTest builds a new fixture object for each run and SetUp loads the program into
// it, which lets tests write to the target memory without restoring it.
class DebuggerEvaluatorTest : public ::testing::TestWithParam<int>, protected LoadedTestProgram
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp keeps GoogleTest from running the test body, so the
        // tests can rely on a loaded program.
        if (!riscvprogram::toolchainInstalled())
            GTEST_SKIP() << "the cross toolchain is not installed";
        ASSERT_TRUE(load(GetParam(), 0));
    }

    // Evaluates an expression that is expected to succeed and returns its raw bits. A parser error
    // is turned into a test failure that names the expression, and the bits of the default value
    // are returned so the remaining checks still run.
    std::uint64_t bits(const char *expression)
    {
        ExpressionValue value;
        try {
            EXPECT_TRUE(debugger.evaluateValue(location, QString::fromLatin1(expression), value)) << expression;
        } catch (const ParserException &error) {
            ADD_FAILURE() << expression << ": " << text(error.message());
        }
        return value.rawBits();
    }
    // The counterpart of bits() for expressions that are expected to fail: it returns the message
    // of the exception. The text in brackets matches none of the expected messages, so an
    // evaluation that wrongly succeeds shows up in the comparison.
    QString failure(const char *expression)
    {
        try {
            ExpressionValue value;
            debugger.evaluateValue(location, QString::fromLatin1(expression), value);
        } catch (const ParserException &error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    }

    // No test changes this location, so every expression is resolved without a frame.
    EvaluationLocation location;
};

// Each failure the user sees carries the evaluator's own text.
TEST_P(DebuggerEvaluatorTest, FailuresNameWhatIsWrong)
{
    // Several rows reach one message by different routes: an index or a dereference on a plain
    // integer and an index on a structure are all "not an array type". Without a frame, "this" is
    // looked up like any other unknown name.
    const std::pair<const char *, const char *> cases[] = {
        {"counter.x", "not a structure type"},
        {"counter->x", "not a structure type"},
        {"origin.nothing", "unknown field"},
        {"cursor->nothing", "unknown field"},
        {"counter[1]", "not an array type"},
        {"origin[1]", "not an array type"},
        {"*counter", "not an array type"},
        {"&@a0", "can't take the address of a register/constant"},
        {"nosuch", "nosuch symbol not found"},
        {"nosuch::other", "nosuch::other symbol not found"},
        {"this", "this symbol not found"},
        {"@nosuch", "unknown register"},
        {"matrix[origin]", "bad index type"},
        {"3 = 4", "bad expression type"},
    };
    for (const auto &[expression, message] : cases)
        EXPECT_EQ(text(failure(expression)), message) << expression;
    // No tree, no value and no exception.
    ExpressionValue value;
    EXPECT_FALSE(debugger.evaluateValue(location, QString(), value));
}

// Division by zero is the user's error; the most negative value divided by -1 wraps as the
// target's arithmetic does. Neither reaches the host as a signal.
TEST_P(DebuggerEvaluatorTest, DivisionNeverTrapsTheHost)
{
    // Integer and floating operands are both covered. Even 1.0 / 0, which would give infinity in
    // IEEE arithmetic, has to be reported as an error.
    for (const char *expression : {"counter / 0", "counter % 0", "negative / 0", "big % 0", "1.0 / 0"})
        EXPECT_EQ(text(failure(expression)), "divide by zero") << expression;
    // The quotient 2147483648 does not fit a 32-bit int and wraps back to 0x80000000, with
    // remainder 0. In C++ the same division is undefined, so the evaluator cannot simply pass it
    // on to the host.
    EXPECT_EQ(bits("((int)0x80000000) / -1") & 0xFFFFFFFFu, 0x80000000u);
    EXPECT_EQ(bits("((int)0x80000000) % -1") & 0xFFFFFFFFu, 0u);
    EXPECT_EQ(bits("(long long)0x8000000000000000 / -1"), 0x8000000000000000u);
}

// A structure lists its members with their types and where they live; bit fields show their
// bits; unions and anonymous members share their storage.
TEST_P(DebuggerEvaluatorTest, StructuresListTheirMembersWithTypesAndPlaces)
{
    RecordingBuilder builder;
    ASSERT_TRUE(debugger.evaluate(location, QStringLiteral("bits"), QStringLiteral("bits"), &builder));
    const std::uint32_t base = std::uint32_t(bits("&bits"));
    auto at = [](std::uint32_t address) { return "0x" + QString::number(address, 16).toStdString(); };
    // The bit ranges count from the least significant bit. Fields a, b and c share the first word:
    // 5 in bits 0-2, 17 in bits 3-7 and 1000 in bits 8-19 make 0x3E88D. Field d has a word of its
    // own at +4, and e starts the next one at +8.
    const std::vector<std::string> expected = {
        "bits|bits|<struct>|flags|" + at(base),
        "  a|bits.a|5|unsigned int|" + at(base) + " <0-2>",
        "  b|bits.b|17|unsigned int|" + at(base) + " <3-7>",
        "  c|bits.c|1000|unsigned int|" + at(base) + " <8-19>",
        "  d|bits.d|-2|int|" + at(base + 4),
        "  e|bits.e|1|unsigned int|" + at(base + 8) + " <0-0>",
    };
    EXPECT_EQ(builder.lines(), expected);

    RecordingBuilder record;
    ASSERT_TRUE(debugger.evaluate(location, QStringLiteral("records[0]"), QStringLiteral("records[0]"), &record));
    // Rows deeper than the direct members are left out, so the contents of where and grid do not
    // have to be spelled out here.
    std::vector<std::string> shapes;
    for (const RecordingBuilder::Row &row : record.rows) {
        if (row.depth <= 1)
            shapes.push_back(text(row.name) + "|" + text(valueText(row.value)) + "|" + text(row.type));
    }
    // The members whole and half come from an anonymous union and appear directly among the
    // record's own. Both show 77 because half reads the low two bytes of the same little-endian
    // word. Pointers are shown in decimal, hence std::to_string.
    const std::vector<std::string> members = {
        "records[0]|<struct>|record", "id|1|int", "where|<struct>|point", "whole|77|int", "half|77|short int",
        "name|\"first\"|char[8]", "grid|<array>|int[2][3]", "next|" + std::to_string(bits("&origin")) + "|point*",
        "label|" + std::to_string(bits("records[0].label")) + "|const char*",
    };
    EXPECT_EQ(shapes, members);
    // Nested elements are found by their full expression. In an int[2][3], element [1][2] is the
    // last of six.
    ASSERT_NE(record.find(QStringLiteral("records[0].grid[1][2]")), nullptr);
    EXPECT_EQ(text(valueText(record.find(QStringLiteral("records[0].grid[1][2]"))->value)), "6");
    EXPECT_EQ(text(record.find(QStringLiteral("records[0].half"))->location),
              text(record.find(QStringLiteral("records[0].whole"))->location));

    RecordingBuilder colour;
    ASSERT_TRUE(debugger.evaluate(location, QStringLiteral("paint"), QStringLiteral("paint"), &colour));
    // An enumeration is a single row without children, showing the enumerator's name instead of
    // its number.
    ASSERT_EQ(colour.rows.size(), 1u);
    EXPECT_EQ(text(colour.rows[0].value.text()), "BLUE");
    EXPECT_EQ(text(colour.rows[0].type), "colour");
}

// A long array lists a bounded number of elements and says how many it left out.
TEST_P(DebuggerEvaluatorTest, LongArraysListABoundedNumberOfElements)
{
    RecordingBuilder builder;
    ASSERT_TRUE(debugger.evaluate(location, QStringLiteral("big_buffer"), QStringLiteral("big_buffer"), &builder));
    const int limit = DwarfExpressionEvaluator::maxListedElements;
    // One row for the array itself, one for each listed element and a closing "..." row. A limit
    // of 100, for example, would give 102 rows and "2900 more elements".
    ASSERT_EQ(builder.rows.size(), std::size_t(limit + 2));
    EXPECT_EQ(text(builder.rows[1].expression), "big_buffer[0]");
    // Row 0 is the array, so element i is found in row i + 1 and the last listed element in row
    // limit.
    EXPECT_EQ(text(builder.rows[std::size_t(limit)].expression), "big_buffer[" + std::to_string(limit - 1) + "]");
    EXPECT_EQ(text(builder.rows.back().name), "...");
    EXPECT_EQ(text(builder.rows.back().value.text()), std::to_string(3000 - limit) + " more elements");
    EXPECT_EQ(builder.rows.front().size, 3000);

    // A display limit of the view's own applies the same way.
    RecordingBuilder limited;
    limited.arrayLimits[QStringLiteral("matrix")] = 5;
    ASSERT_TRUE(debugger.evaluate(location, QStringLiteral("matrix"), QStringLiteral("matrix"), &limited));
    // Here the rows are the matrix and five elements, with no closing row. The elements are listed
    // flat, row by row: four of matrix[0], then matrix[1][0].
    ASSERT_EQ(limited.rows.size(), 6u);
    EXPECT_EQ(text(limited.rows.back().expression), "matrix[1][0]");
}

// The view chooses how a pointer is shown: its value, what it points to, a run of elements or
// the text there.
TEST_P(DebuggerEvaluatorTest, PointersAreShownAsTheViewChooses)
{
    // Lists one pointer in the given display mode. The builder looks up the mode and the count by
    // expression text, so they are stored under exactly the string that is evaluated. Each line is
    // indented by two spaces per level.
    auto rows = [&](const char *expression, int mode, int count = 0) {
        RecordingBuilder builder;
        builder.pointerModes[QString::fromLatin1(expression)] = mode;
        builder.pointerCounts[QString::fromLatin1(expression)] = count;
        EXPECT_TRUE(debugger.evaluate(location, QString::fromLatin1(expression), QString::fromLatin1(expression), &builder));
        std::vector<std::string> lines;
        for (const RecordingBuilder::Row &row : builder.rows)
            lines.push_back(std::string(std::size_t(2 * row.depth), ' ') + text(row.expression) + "="
                            + text(valueText(row.value)) + "|" + text(row.type));
        return lines;
    };
    const std::string origin = std::to_string(bits("&origin"));
    EXPECT_EQ(rows("cursor", VariableListBuilder::PlainValue), (std::vector<std::string>{"cursor=" + origin + "|point*"}));
    // Dereferencing keeps the pointer's value in the first row, but the type loses its star and
    // the members follow with "->" in their expressions.
    EXPECT_EQ(rows("cursor", VariableListBuilder::Dereference),
              (std::vector<std::string>{"cursor=" + origin + "|point", "  cursor->x=3|int", "  cursor->y=-4|short int",
                                        "  cursor->tag=111|char"}));
    // In text mode the string takes the place of the address, and the type reads "char *" although
    // the member was declared const.
    EXPECT_EQ(rows("records[1].label", VariableListBuilder::Text),
              (std::vector<std::string>{"records[1].label=two|char *"}));
    const std::vector<std::string> three = rows("head", VariableListBuilder::Elements, 3);
    // One row for the pointer plus three for each node, the node itself and its two members.
    // Element i therefore starts at row 1 + 3 * i, which is 1, 4 and 7.
    ASSERT_EQ(three.size(), 10u);
    EXPECT_EQ(three[0], "head=" + std::to_string(bits("head")) + "|Node[3]");
    // The elements lie one after the other from where the pointer points.
    EXPECT_EQ(three[1], "  head[0]=<struct>|node");
    EXPECT_EQ(three[2], "    head[0].value=1|int");
    EXPECT_EQ(three[4], "  head[1]=<struct>|node");
    EXPECT_EQ(three[7], "  head[2]=<struct>|node");
}

// The globals view lists the program's external variables, not those private to a unit nor
// anything local; without a frame there are no locals.
TEST_P(DebuggerEvaluatorTest, GlobalsOfTheProgram)
{
    RecordingBuilder globals;
    debugger.listGlobals(nullptr, &globals);
    QStringList names;
    for (const RecordingBuilder::Row &row : globals.rows) {
        // Only top-level rows are variables; a structure member deeper down could carry one of the
        // names that must be missing.
        if (row.depth == 0)
            names.append(row.name);
    }
    for (const char *name : {"counter", "big", "records", "numbers", "big_buffer", "sink", "head"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // Functions such as work and main are external symbols too, but they are no variables and must
    // not be listed.
    for (const char *name : {"shorty", "local", "inner", "count", "work", "main"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(name))) << name;
    EXPECT_EQ(names.count(QStringLiteral("counter")), 1);
    const RecordingBuilder::Row *big = globals.find(QStringLiteral("big"));
    ASSERT_NE(big, nullptr);
    // Compared over all 64 bits, so a read of only the lower word would fail.
    EXPECT_EQ(big->value.rawBits(), 0x123456789abcdefULL);

    RecordingBuilder locals;
    debugger.listLocals(nullptr, &locals);
    EXPECT_TRUE(locals.rows.empty());
}

// Values, casts, sizes and pointer arithmetic of the program's globals.
TEST_P(DebuggerEvaluatorTest, ValuesSizesAndPointerArithmetic)
{
    // Some of these follow from each other: records takes 112 bytes, which divided by 56 gives 2,
    // and 1000 + 17 gives 1017. The cast to unsigned char keeps the last byte of
    // 0x123456789abcdef, 0xef.
    const std::pair<const char *, std::uint64_t> cases[] = {
        {"counter", 7},
        {"sizeof(Node)", 8},
        {"sizeof(TreeNode)", 16},
        {"sizeof(records[1])", 56},
        {"sizeof(records) / sizeof(records[0])", 2},
        {"sizeof(big_buffer)", 3000},
        {"(unsigned char)big", 0xef},
        {"matrix[1][2] * 10 + matrix[2][3]", 82},
        {"*(message + 1)", 'e'},
        {"head->next->next->next", 0},
        {"numbers.header.parent->key", 3},
        {"bits.c + bits.b", 1017},
    };
    // Only the low 32 bits are compared here; the wide globals are checked in full further down.
    for (const auto &[expression, expected] : cases)
        EXPECT_EQ(bits(expression) & 0xFFFFFFFFu, expected) << expression;
    // Pointer arithmetic counts in elements: one record is 56 bytes, and cursor + 2 lies 16 bytes
    // past origin because a point takes 8 bytes.
    EXPECT_EQ(bits("&records[1]") - bits("&records[0]"), 56u);
    EXPECT_EQ(bits("records + 1"), bits("&records[1]"));
    EXPECT_EQ(bits("cursor + 2"), bits("&origin") + 16);
    EXPECT_EQ(bits("message + 3"), bits("&message[3]"));
    EXPECT_EQ(std::int64_t(bits("negative")), -5000000000LL);
    EXPECT_EQ(bits("big"), 0x123456789abcdefULL);
}

// Assignments change only the object's own bytes, bit fields only their own bits; what is no
// object is left alone.
TEST_P(DebuggerEvaluatorTest, AssignmentsWriteTheObjectOnly)
{
    const std::uint32_t bitsAddress = std::uint32_t(bits("&bits"));
    // The value carries its size, 4 bytes, and the result is narrowed to a signed 32-bit number
    // before it is compared with -9.
    debugger.assign(location, QStringLiteral("counter"), ExpressionValue(std::int64_t(-9), 4));
    EXPECT_EQ(std::int32_t(bits("counter")), -9);
    // The field b has five bits, so 30 fits its range of 0 to 31. Its neighbours a and c share the
    // word and must come through the write unchanged.
    debugger.assign(location, QStringLiteral("bits.b"), ExpressionValue(std::uint64_t(30), 4));
    EXPECT_EQ(bits("bits.b"), 30u);
    EXPECT_EQ(bits("bits.a"), 5u);
    EXPECT_EQ(bits("bits.c"), 1000u);
    // Field b fills the upper five bits of the first byte, so a shift alone isolates it: 5 | 30 <<
    // 3 is 0xF5, and 0xF5 >> 3 is 30 again.
    EXPECT_EQ(target.memory.bytes[bitsAddress] >> 3, 30);
    debugger.assign(location, QStringLiteral("records[1].grid[0][2]"), ExpressionValue(std::int64_t(99), 4));
    EXPECT_EQ(bits("records[1].grid[0][2]"), 99u);
    // This element follows directly after grid[0][2] in memory, so a write that is too long would
    // change it.
    EXPECT_EQ(bits("records[1].grid[1][0]"), 10u);
    debugger.assign(location, QStringLiteral("ratio"), ExpressionValue(0.75, 8));
    ExpressionValue ratio;
    ASSERT_TRUE(debugger.evaluateValue(location, QStringLiteral("ratio"), ratio));
    EXPECT_EQ(ratio.toDouble(), 0.75);
    // A result that is no object is not assigned.
    const auto before = target.memory.bytes;
    debugger.assign(location, QStringLiteral("counter + 1"), ExpressionValue(std::int64_t(1), 4));
    debugger.assign(location, QStringLiteral("5"), ExpressionValue(std::int64_t(1), 4));
    EXPECT_EQ(target.memory.bytes, before);
}

// The address of a source line, and the texts when the file or the line has none.
TEST_P(DebuggerEvaluatorTest, AddressesOfSourceLines)
{
    // The line is found by its marker comment, so the test program can gain or lose lines without
    // a change here.
    const int stopLine = riscvprogram::lineOf(QString::fromLatin1(debuggerTestProgram), QStringLiteral("/* stop */"));
    const QString expression = QStringLiteral("addressof(\"prog.c\", %1)").arg(stopLine);
    // The expression gives the bare file name and the direct call the full path; both have to
    // reach the same address.
    EXPECT_EQ(bits(expression.toLatin1().constData()),
              debugger.addressForLine(QString(), Path(directory.filePath(QStringLiteral("prog.c"))), stopLine));
    EXPECT_EQ(text(failure("addressof(\"nosuch.c\", 3)")), "filename not found");
    EXPECT_EQ(text(failure("addressof(\"prog.c\", 1)")), "linenumber not found");
}

// Types too big for the address space are invalid, never allocated or wrapped; the sizes
// multiply out in 64 bits.
TEST_P(DebuggerEvaluatorTest, ImpossibleSizesAreInvalid)
{
    // The product is 2^30 * 4 * 4 = 2^34 bytes, which would become 0 in 32 bits and look harmless.
    // The char array two lines down comes to exactly 2^32 and would wrap to 0 as well.
    EXPECT_EQ(text(failure("sizeof((int[0x40000000][4])counter)")), "invalid type size");
    // The element itself would lie only 20 bytes from the start, but the type is refused before
    // any index is applied.
    EXPECT_EQ(text(failure("((int[0x40000000][4])counter)[1][1]")), "invalid type size");
    EXPECT_EQ(text(failure("sizeof((char[0x10000][0x10000])counter)")), "invalid type size");
    EXPECT_EQ(bits("sizeof((char[3][5])counter)"), 15u);
    // Large but possible: 2^24 elements of 4 bytes are 0x4000000 bytes, so the check must not
    // reject every big array.
    EXPECT_EQ(bits("sizeof((int[0x1000][0x1000])counter)"), 0x4000000u);
    // A cast to an array type reinterprets the storage of matrix, and index 2 then reads its third
    // int.
    EXPECT_EQ(bits("((int[4])matrix)[2]"), 3u);
}

// What the editor, the breakpoint dialogs and the target's helpers ask of the loaded program.
TEST_P(DebuggerEvaluatorTest, SourceSymbolAndImageQueries)
{
    ElfFile &elf = *debugger.programs().front()->elfFile();
    const ElfSymbol *work = elf.findSymbol(QStringLiteral("work"));
    ASSERT_NE(work, nullptr);
    const std::uint32_t start = work->value();
    const Path source(directory.filePath(QStringLiteral("prog.c")));

    // Symbols at and after the start of a function.
    QString name;
    std::uint32_t value = 0;
    // Any address inside the function yields its name and start, whereas symbolAt() accepts the
    // start address alone.
    debugger.codeSymbolForAddress(start + 6, name, value);
    EXPECT_EQ(text(name), "work");
    EXPECT_EQ(value, start);
    EXPECT_TRUE(debugger.symbolAt(start, name));
    EXPECT_FALSE(debugger.symbolAt(start + 2, name));
    // Both outputs get recognisable values first, to show that a failed lookup leaves them
    // untouched.
    name = QStringLiteral("unchanged");
    value = 7;
    debugger.codeSymbolForAddress(0xFFFFFFFF, name, value);
    EXPECT_EQ(text(name), "unchanged");
    EXPECT_EQ(value, 7u);

    // Lines: ascending, each once, the stop line among them; a line starts where its code does.
    QList<int> lines;
    debugger.linesWithCode(QString(), source, lines);
    const int stopLine = riscvprogram::lineOf(QString::fromLatin1(debuggerTestProgram), QStringLiteral("/* stop */"));
    EXPECT_TRUE(lines.contains(stopLine));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // adjacent_find sees only neighbouring duplicates, so it proves that each line occurs once
    // just because the list is sorted.
    EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end());
    const std::uint32_t stopAddress = debugger.addressForLine(QString(), source, stopLine);
    Path file;
    int line = 0;
    EXPECT_TRUE(debugger.sourceLineStartingAt(stopAddress, file, line));
    EXPECT_EQ(line, stopLine);
    QString module;
    std::uint32_t lineStart = 0;
    std::uint32_t lineEnd = 0;
    ASSERT_TRUE(debugger.sourceLineForAddress(stopAddress, module, file, line, lineStart, lineEnd));
    // The check needs an address within the line but past its start, so it runs only when the
    // reported end lies far enough beyond it.
    if (lineEnd > lineStart + 1) {
        EXPECT_FALSE(debugger.sourceLineStartingAt(lineStart + 2, file, line));
    }
    // 0xFFFFFFFF is the answer for no address, given for a line without code as well as for an
    // unknown program. The reverse lookup below reports a missing line as -1.
    EXPECT_EQ(debugger.addressForLine(QString(), source, 1), 0xFFFFFFFFu);
    EXPECT_EQ(debugger.addressForLine(QStringLiteral("/no/such.elf"), source, stopLine), 0xFFFFFFFFu);
    EXPECT_EQ(debugger.lineForAddress(0x10, module, file), -1);
    EXPECT_TRUE(debugger.sourceFileNames(QString()).contains(source.toString()));
    EXPECT_TRUE(debugger.sourceFileNames(QStringLiteral("/no/such.elf")).isEmpty());

    // With true the list holds functions only; with false it includes variables such as counter.
    const QStringList functions = debugger.functionNames(QString(), true);
    EXPECT_TRUE(functions.contains(QStringLiteral("work")));
    EXPECT_TRUE(functions.contains(QStringLiteral("main")));
    EXPECT_FALSE(functions.contains(QStringLiteral("counter")));
    EXPECT_TRUE(debugger.functionNames(QString(), false).contains(QStringLiteral("counter")));

    // Words of the image, and where its code lies.
    std::uint32_t word = 0;
    ASSERT_TRUE(debugger.readProgramWord(start, false, word));
    const std::uint8_t *bytes = elf.peek(start, 4, true, nullptr, 0, true);
    ASSERT_NE(bytes, nullptr);
    // Builds the word in little-endian order. The top byte is widened to unsigned before the
    // shift, because as a promoted int it could be shifted into the sign bit.
    EXPECT_EQ(word, std::uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24));
    // With true only the first two bytes count, and the upper half of the word must come back as
    // zero.
    ASSERT_TRUE(debugger.readProgramWord(start, true, word));
    EXPECT_EQ(word, std::uint32_t(bytes[0] | bytes[1] << 8));
    EXPECT_FALSE(debugger.readProgramWord(0x10, false, word));
    MemoryRangeList ranges;
    debugger.addProgramMemoryRanges(ranges);
    const MemoryRange *code = ranges.findContaining(start);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->access(), MemoryRange::ReadOnly);
    // The ranges cover the program's code; the address of a variable must not fall into any of
    // them.
    EXPECT_EQ(ranges.findContaining(std::uint32_t(bits("&counter"))), nullptr);
    for (int i = 0; i < ranges.count(); ++i)
        EXPECT_LE(ranges.at(i)->low(), ranges.at(i)->high());
}

// Object records: locations from text, values through their types and bit fields, copies.
TEST_P(DebuggerEvaluatorTest, ObjectRecords)
{
    DwarfExpressionEvaluator &evaluator = debugger.riscv();
    const DwarfDebuggingInformationEntry *unsignedInt = evaluator.findType(QStringLiteral("unsigned int"));
    ASSERT_NE(unsignedInt, nullptr);
    const std::uint32_t address = std::uint32_t(bits("&bits"));
    // With bit offset and bit size both 0 the record covers the whole four-byte unit, so its value
    // must equal the word put together from memory.
    VarInfo whole(&evaluator, DebugMarkerType::MemorySpace3, address, unsignedInt, 0, 4, 0, 0, true, 4);
    const std::uint32_t word = std::uint32_t(target.memory.bytes[address]) | target.memory.bytes[address + 1] << 8
                               | target.memory.bytes[address + 2] << 16
                               | std::uint32_t(target.memory.bytes[address + 3]) << 24;
    EXPECT_EQ(whole.value().rawBits(), word);
    // Bit offsets count from the unit's most significant bit, as DW_AT_bit_offset does.
    VarInfo field(&evaluator, DebugMarkerType::MemorySpace3, address, unsignedInt, 0, 4, 24, 5, true, 4);
    EXPECT_EQ(field.value().rawBits(), 17u);
    VarInfo narrow(&evaluator, DebugMarkerType::MemorySpace3, address, unsignedInt, 0, 4, 29, 3, true, 4);
    EXPECT_EQ(narrow.value().rawBits(), 5u);

    VarInfo copy(field);
    EXPECT_TRUE(copy.equals(&field));
    // Both records have the same address, type and unit size, so equals() has to look at the bit
    // position and width too.
    EXPECT_FALSE(copy.equals(&narrow));

    // The location text is read as a number here, while for the register record below it is a name
    // that turns into the register's number.
    whole.setLocationText(QStringLiteral("1234"));
    EXPECT_EQ(whole.address(), 1234u);
    VarInfo reg(&evaluator, 2, 4, true, 4);
    reg.setLocationText(QStringLiteral("a0"));
    EXPECT_EQ(reg.address(), std::uint64_t(evaluator.registerNumber(QStringLiteral("a0"))));
    EXPECT_EQ(text(reg.registerName()), "a0");
    // An unknown register name leaves a negative number as the address, which no real register
    // has.
    reg.setLocationText(QStringLiteral("nosuch"));
    EXPECT_LT(std::int64_t(reg.address()), 0);
}

// Container descriptions the views choose, keyed by what they describe.
const char *const descriptions = R"(<Descriptions>
  <List Name="list" Head="HEAD" Data="((Node *)CURRENT)->value" Next="((Node *)CURRENT)->next"/>
  <List Name="two" Head="HEAD" Length="2" Data="((Node *)CURRENT)->value" Next="((Node *)CURRENT)->next"/>
  <List Name="long" Head="HEAD" Length="1000000" Data="((Node *)CURRENT)->value" Next="((Node *)CURRENT)->next"/>
  <List Name="empty" Head="0" Data="((Node *)CURRENT)->value" Next="((Node *)CURRENT)->next"/>
  <RBTree Name="tree" Head="((TreeNode *)HEAD)->left" Condition="CURRENT != HEAD" Data="((TreeNode *)CURRENT)->key"
          Left="((TreeNode *)CURRENT)->left" Right="((TreeNode *)CURRENT)->right" Parent="((TreeNode *)CURRENT)->parent"/>
  <String Name="text" Data="message" Length="3"/>
  <String Name="none" Data="message" Length="0"/>
  <Expr Name="expr" Expr="HEAD + 4"/>
  <Type Name="unknown" Type="nosuch"/>
  <List Name="bad" Head="HEAD" Data="((Node *)CURRENT)->" Next="0"/>
</Descriptions>
)";

// Adds the parsed descriptions to the loaded program. Tests of the base fixture are not repeated
// for this class, as GoogleTest registers them under the fixture they name.
class DescriptionTest : public DebuggerEvaluatorTest
{
protected:
    void SetUp() override
    {
        DebuggerEvaluatorTest::SetUp();
        // A skip or a failed assertion in the base SetUp returns only from that function, so it
        // has to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(document.parse(descriptions));
        forEachChildElement(*document.root, [&](const XMLElement &element) {
            byName[QString::fromLatin1(element.attribute("Name"))] = &element;
        });
    }

    // The rows of one object listed through the named description.
    std::vector<std::string> listed(const char *expression, const char *description)
    {
        RecordingBuilder builder;
        // The builder finds the description by the expression text. A misspelt description name
        // makes at() throw, which fails the test instead of listing the object without one.
        builder.descriptions[QString::fromLatin1(expression)] = byName.at(QString::fromLatin1(description));
        try {
            EXPECT_TRUE(debugger.evaluate(location, QString::fromLatin1(expression), QString::fromLatin1(expression),
                                          &builder));
        } catch (const ParserException &error) {
            // An error becomes a single row marked with "! ", so callers compare failures and
            // listings in the same way.
            return {"! " + text(error.message())};
        }
        std::vector<std::string> rows;
        for (const RecordingBuilder::Row &row : builder.rows)
            rows.push_back(std::string(std::size_t(2 * row.depth), ' ') + text(row.name) + "=" + text(valueText(row.value)));
        return rows;
    }

    // The map below points into this document's elements, so the document must live as long as the
    // map and may not be parsed again without refilling it.
    XMLDocument document{false};
    std::map<QString, const XMLElement *> byName;
};

TEST_P(DescriptionTest, ListsWalkTheirNodesWithinTheirLimits)
{
    // The walk starts at HEAD, follows Next and ends at the null pointer of the third node; Data
    // gives the value of each row.
    EXPECT_EQ(listed("first", "list"), (std::vector<std::string>{"first=<Node>", "  0=1", "  1=2", "  2=3"}));
    EXPECT_EQ(listed("first", "two"), (std::vector<std::string>{"first=<Node>", "  0=1", "  1=2"}));
    // A Head that evaluates to 0 is an empty list and leaves only the row of the object.
    EXPECT_EQ(listed("first", "empty"), (std::vector<std::string>{"first=<Node>"}));
    // A list that never ends stops at the default limit.
    const std::uint32_t third = std::uint32_t(bits("&third"));
    const std::uint32_t firstAddress = std::uint32_t(bits("&first"));
    // Writes the address of first into the next pointer of third, at offset 4 of the 8-byte node
    // and in little-endian order, which closes the list into a ring.
    for (int i = 0; i < 4; ++i)
        target.memory.bytes[third + 4 + std::uint32_t(i)] = std::uint8_t(firstAddress >> (8 * i));
    const std::vector<std::string> endless = listed("first", "list");
    // The object's row and 256 elements. The ring has three nodes and 255 is divisible by 3, so
    // the last element is the first node again, with value 1.
    ASSERT_EQ(endless.size(), 257u);
    EXPECT_EQ(endless.back(), "  255=1");
    // A Length beyond reason is held to the walk's own step limit.
    const std::vector<std::string> held = listed("first", "long");
    // A Length of 1000000 raises the default limit of 256, yet the walk has to stop after at most
    // 100000 elements plus the object's row.
    EXPECT_GT(held.size(), 257u);
    EXPECT_LE(held.size(), 100001u);
    // The tree of keys 1 to 5 under its header node, in order.
    EXPECT_EQ(listed("numbers", "tree"),
              (std::vector<std::string>{"numbers=<tree>", "  0=1", "  1=2", "  2=3", "  3=4", "  4=5"}));
    // Left links that run in a circle end the walk instead of looping in it.
    auto put = [&](std::uint32_t address, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            target.memory.bytes[address + std::uint32_t(i)] = std::uint8_t(value >> (8 * i));
    };
    const std::uint32_t t4 = std::uint32_t(bits("&t4"));
    const std::uint32_t t5 = std::uint32_t(bits("&t5"));
    // The left pointer lies at offset 4 of a tree node. Each of the two nodes now names the other
    // as its left child, so a search for the leftmost node would never end by itself.
    put(t4 + 4, t5);
    put(t5 + 4, t4);
    const std::vector<std::string> circular = listed("numbers", "tree");
    // The keys 1 to 3 come before the damaged part and must still be listed. After that only the
    // end of the walk is required, not a particular order.
    ASSERT_GE(circular.size(), 4u);
    EXPECT_EQ(circular[3], "  2=3");
    EXPECT_LE(circular.size(), 258u);
}

TEST_P(DescriptionTest, StringsExpressionsAndTypes)
{
    // The text comes from the Data expression, message, and not from the object being listed.
    EXPECT_EQ(listed("origin", "text"), (std::vector<std::string>{"origin=hell"}));
    EXPECT_EQ(listed("origin", "none"), (std::vector<std::string>{"origin="}));
    // HEAD acts as the plain address of the object: adding 4 moves it by four bytes, not by four
    // elements of 8 bytes.
    EXPECT_EQ(listed("origin", "expr"),
              (std::vector<std::string>{"origin=" + std::to_string(bits("&origin") + 4)}));
    // A type without a description leaves the object to its own listing.
    EXPECT_EQ(listed("origin", "unknown"), (std::vector<std::string>{"origin=<struct>", "  x=3", "  y=-4", "  tag=111"}));
    // The Data expression stops after the arrow and cannot be parsed. The error quotes the
    // description's expression, not the object's, so the user can tell which of the two is wrong.
    EXPECT_EQ(listed("first", "bad"), (std::vector<std::string>{"! Expression ((Node *)CURRENT)-> failed"}));
}

// The derived fixture needs an instantiation of its own. The generated names tell the two runs
// apart in the test output, and GoogleTest requires them to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Dwarf, DescriptionTest, ::testing::Values(4, 5),
                         [](const ::testing::TestParamInfo<int> &info) { return "Version" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Dwarf, DebuggerEvaluatorTest, ::testing::Values(4, 5),
                         [](const ::testing::TestParamInfo<int> &info) { return "Version" + std::to_string(info.param); });

} // namespace

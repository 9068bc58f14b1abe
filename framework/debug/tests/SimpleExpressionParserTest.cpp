/*
 * Checks SimpleExpressionParser in two ways: against fixed tables of messages and results, and
 * against constants folded by a RISC-V C compiler. For the second, TargetCompiler writes the
 * expressions as C constants, compiles them to assembly and parses the numbers back by index,
 * while the parser evaluates the same texts. The plain parser has no type knowledge, so casts and
 * sizes are tested through TargetTypesParser, which supplies the target's widths. The compiler
 * comparisons are skipped where that compiler is not installed.
 */
#include "debug/SimpleExpressionParser.h"

#include "debug/BaseType.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

using V = ExpressionValue;

// Casts and sizes of the 32-bit RISC-V target (ILP32), as a debugger's hooks give them.
class TargetTypesParser : public SimpleExpressionParser
{
public:
    // The entries for ranks 2 and 3 are both 4 because int and long have the same width under
    // ILP32. A rank outside the table gives 0.
    static int sizeOfRank(int rank)
    {
        static const int sizes[] = {1, 2, 4, 4, 8};
        return rank >= 0 && rank <= 4 ? sizes[rank] : 0;
    }
    ExpressionValue cast(const BaseType *type, const ExpressionValue &value) override
    {
        const auto *simple = dynamic_cast<const SimpleType *>(type);
        // Types other than SimpleType go to the base class, which has no type knowledge of its own
        // and answers a cast such as (int)1 with an exception.
        if (!simple)
            return SimpleExpressionParser::cast(type, value);
        const int size = sizeOfRank(simple->rank());
        // The inner value cuts the bits to the target width and the outer one gives the result
        // that width and an unsigned kind. For (unsigned char)300 this leaves 44 in one byte.
        if (simple->isUnsigned())
            return V(V(uint64_t(value.rawBits()), size).rawBits(), size);
        // Reading the narrowed value back as signed extends its sign, so (signed char)200 becomes
        // -56. Passing a signed number to the outer value also makes the result's kind Signed.
        return V(V(uint64_t(value.rawBits()), size).toInt64(), size);
    }
    ExpressionValue sizeofType(const BaseType *type) override
    {
        const auto *simple = dynamic_cast<const SimpleType *>(type);
        if (!simple)
            return SimpleExpressionParser::sizeofType(type);
        // The result is an unsigned 4-byte value, as size_t is on this target.
        return V(uint64_t(sizeOfRank(simple->rank())), 4);
    }
};

// Compiles "const <type> vN = (expr);" for the target and reads back the constants the
// compiler folded, so the engine is checked against the C compiler's own answers.
class TargetCompiler
{
public:
    // Empty when the compiler is not on the search path; the tests use that to skip themselves.
    static QString compilerPath()
    {
        return QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
    }

    // expressions: C type and text per constant; returns the 64-bit constants by index.
    static std::map<int, uint64_t> evaluate(const std::vector<std::pair<QString, QString>> &expressions,
                                            QString *error)
    {
        QTemporaryDir dir;
        QString source;
        // The index in the name ties each constant to its expression, so the order in which the
        // compiler emits them does not matter.
        for (size_t i = 0; i < expressions.size(); ++i)
            source += QStringLiteral("const %1 v%2 = (%3);\n").arg(expressions[i].first).arg(i).arg(expressions[i].second);
        QFile file(dir.filePath(QStringLiteral("values.c")));
        if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0 || !file.flush()) {
            *error = QStringLiteral("cannot write source");
            return {};
        }
        // Closed before the compiler starts, so that it reads the complete source.
        file.close();
        QProcess gcc;
        // Stops at assembly, since the folded values can be read there as text and no linking or
        // running is needed. Warnings are off because several expressions overflow or narrow on
        // purpose.
        gcc.start(compilerPath(), {"-march=rv32imac", "-mabi=ilp32", "-O2", "-S", "-w", "-o",
                                   dir.filePath(QStringLiteral("values.s")), file.fileName()});
        // Covers a compiler that cannot be started, takes over a minute, crashes or rejects the
        // source. The caller then gets an empty map, and its check of the size fails with this
        // error text.
        if (!gcc.waitForFinished(60000) || gcc.exitStatus() != QProcess::NormalExit || gcc.exitCode() != 0) {
            *error = QString::fromLocal8Bit(gcc.readAllStandardError());
            return {};
        }
        QFile assembly(dir.filePath(QStringLiteral("values.s")));
        if (!assembly.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("no assembly");
            return {};
        }
        std::map<int, uint64_t> values;
        std::map<int, int> words;
        int current = -1;
        static const QRegularExpression label(QStringLiteral("^v(\\d+):$"));
        static const QRegularExpression word(QStringLiteral("^\\s*\\.word\\s+(-?\\d+)$"));
        for (const QByteArray &raw : assembly.readAll().split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            const QRegularExpressionMatch l = label.match(line);
            if (l.hasMatch()) {
                current = l.captured(1).toInt();
                // Starting from zero matters: a constant emitted as .zero has no .word lines and
                // keeps this value.
                values[current] = 0;
                words[current] = 0;
                continue;
            }
            const QRegularExpressionMatch w = word.match(line);
            // A 64-bit constant takes two words on this 32-bit target, so further words under the
            // same label are ignored.
            if (w.hasMatch() && current >= 0 && words[current] < 2) {
                // Words may be printed as negative numbers. Going through uint32_t keeps a low
                // word of -1 from spreading ones into the upper half.
                const uint64_t part = static_cast<uint32_t>(w.captured(1).toLongLong());
                // The low word comes first and the counter then moves the next one up by 32 bits:
                // words 0 and 1 give 0x100000000, the result of 0xFFFFFFFF + 1.
                values[current] |= part << (32 * words[current]++);
                continue;
            }
            if (line.startsWith(QLatin1String(".zero")) && current >= 0)
                continue;
            // Other directives may stand between a label and its words and leave the constant
            // open. A line without a leading dot, such as another label, closes it so that foreign
            // words are not added.
            if (!line.startsWith(QLatin1Char('.')))
                current = -1;
        }
        return values;
    }
};

// Every integer literal of an engine expression becomes a long long literal in C, since the
// engine reads all integer literals as signed 64-bit values.
QString asLongLongC(const QString &expression)
{
    // The guards on both sides keep the pattern off digits within names and floating-point
    // literals, so 1.5 stays a double. Suffixes are taken along, so 10ul is cast as a whole.
    static const QRegularExpression literal(QStringLiteral("(?<![\\w.])((?:0x[0-9A-Fa-f]+|0b[01]+|\\d+)[uUlL]*)(?![\\w.])"));
    QString result = expression;
    // The cast changes results: 0xFFFFFFFFFFFFFFFF / 2 is 0x7FFFFFFFFFFFFFFF in plain C, where the
    // literal is unsigned, but 0 once the literal is the signed value -1.
    result.replace(literal, QStringLiteral("((long long)\\1)"));
    return result;
}

} // namespace

TEST(SimpleExpressionParser, LookupsFailWithTheirMessages)
{
    // The messages show how names are reported: a leading :: or @ is dropped, while the qualifier
    // in std::max stays.
    struct Case { const char *text; const char *message; };
    const Case cases[] = {
        {"foo", "foo symbol not found"},
        {"std::max", "std::max symbol not found"},
        {"::g", "g symbol not found"},
        {"@r9", "r9 unknown register"},
        {"(int)1", "cannot cast"},
        {"sizeof(int)", "sizeof(typename) not implemented"},
        {"&x", "x symbol not found"},
        {"addressof(\"main.c\", 3)", "addressof not implemented"},
    };
    SimpleExpressionParser parser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parser.evaluate(QString::fromLatin1(c.text));
            ADD_FAILURE() << "no exception";
        } catch (const ParserException &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // The same parser has just thrown for every case, so this also shows that a failed evaluation
    // does not spoil the next one.
    EXPECT_EQ(parser.evaluate(QStringLiteral("1 + 2")).toInt64(), 3);
}

TEST(SimpleExpressionParser, OneCallEvaluations)
{
    // Each result is paired with its expected success flag. Text after a complete expression is
    // ignored, so "1 2" yields 1. For 1.5 the integer call returns the bits of the double while
    // the signed call truncates to 1. Comparisons succeed only as booleans and numbers only as
    // integers.
    struct Case { const char *text; uint64_t integer; bool integerOk; int64_t asSigned; bool signedOk;
                  bool boolean; bool booleanOk; };
    const Case cases[] = {
        {"", 0, false, 0, false, false, false},
        {"1 2", 1, true, 1, true, false, false},
        {"1.5", 0x3FF8000000000000u, true, 1, true, false, false},
        {"-1", ~uint64_t(0), true, -1, true, false, false},
        {"1 == 1", 0, false, 0, false, true, true},
        {"1 > 2", 0, false, 0, false, false, true},
        {"!0", 0, false, 0, false, true, true},
        {"1", 1, true, 1, true, false, false},
        {"0x10 * 4 + 0b11", 67, true, 67, true, false, false},
        {"\"text\"", 0, false, 0, false, false, false},
        {"undefined_name", 0, false, 0, false, false, false},
        {"1 / 0", 0, false, 0, false, false, false},
        {"(", 0, false, 0, false, false, false},
        {"'c'", 0, false, 0, false, false, false},
    };
    SimpleExpressionParser *parser = SimpleExpressionParser::instance();
    // Repeated calls must return the same shared parser.
    ASSERT_EQ(parser, SimpleExpressionParser::instance());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        // The flag is preset to the opposite of the expected value, so a call that forgets to
        // write it fails the test.
        bool ok = !c.integerOk;
        EXPECT_EQ(parser->evaluateInteger(text, &ok), c.integer);
        EXPECT_EQ(ok, c.integerOk);
        ok = !c.signedOk;
        EXPECT_EQ(parser->evaluateSigned(text, &ok), c.asSigned);
        EXPECT_EQ(ok, c.signedOk);
        ok = !c.booleanOk;
        EXPECT_EQ(parser->evaluateBoolean(text, &ok), c.boolean);
        EXPECT_EQ(ok, c.booleanOk);
    }
}

TEST(SimpleExpressionParser, ArithmeticAgreesWithTheTargetCompiler)
{
    if (TargetCompiler::compilerPath().isEmpty())
        GTEST_SKIP() << "riscv64-unknown-elf-gcc not installed";
    // The compiler supplies only the number, so the engine's kind is listed by hand. Comparisons
    // and ! give Boolean, while && and || give Signed. In 5 & 3 == 3 the comparison binds tighter,
    // so the outer & makes it Signed.
    struct Case { const char *text; int kind; };
    const Case cases[] = {
        {"1+2*3", V::Signed}, {"(1+2)*3", V::Signed}, {"10-4-3", V::Signed}, {"-7/2", V::Signed},
        {"-7%2", V::Signed}, {"7%-3", V::Signed}, {"100/7", V::Signed}, {"-5 / 2 * 2 + -5 % 2", V::Signed},
        {"1<<10", V::Signed}, {"1<<40", V::Signed}, {"-8>>1", V::Signed}, {"-1>>60", V::Signed},
        {"0x8000000000000000 >> 63", V::Signed}, {"0xFF & 0x0F", V::Signed}, {"0xF0 | 0x0F", V::Signed},
        {"0xFF ^ 0x0F", V::Signed}, {"~0", V::Signed}, {"~5", V::Signed}, {"-(-3)", V::Signed},
        {"5 && 7", V::Signed}, {"0 || 0", V::Signed}, {"0 && 1", V::Signed}, {"3 || 0", V::Signed},
        {"!0", V::Boolean}, {"!5", V::Boolean}, {"1 == 1", V::Boolean}, {"1 != 1", V::Boolean},
        {"2 < 3", V::Boolean}, {"3 <= 3", V::Boolean}, {"4 > 5", V::Boolean}, {"-1 < 0", V::Boolean},
        {"4 >= 4", V::Boolean}, {"1 < 2 < 3", V::Boolean}, {"5 & 3 == 3", V::Signed},
        {"2 + 3 > 4 == 1", V::Boolean}, {"010 + 0x10 + 0b10", V::Signed}, {"10ul * 3", V::Signed},
        {"0xFFFFFFFFFFFFFFFF", V::Signed}, {"0xFFFFFFFFFFFFFFFF / 2", V::Signed},
        {"-9223372036854775807 - 1", V::Signed}, {"9223372036854775807 / -1", V::Signed},
        {"1000000 * 1000000", V::Signed}, {"0x7FFFFFFF + 1", V::Signed}, {"0xFFFFFFFF + 1", V::Signed},
        {"1 << 31", V::Signed}, {"-2147483648 / -1", V::Signed}, {"7 / 2.0", V::Float},
        {"1.5 + 2.25", V::Float}, {"10 - 0.5 * 3", V::Float},
    };
    std::vector<std::pair<QString, QString>> c;
    for (const Case &k : cases)
        c.emplace_back(QStringLiteral("long long"), asLongLongC(QString::fromLatin1(k.text)));
    QString error;
    const std::map<int, uint64_t> expected = TargetCompiler::evaluate(c, &error);
    // A fatal check, because the lookups by index below would throw on a missing constant.
    ASSERT_EQ(expected.size(), std::size(cases)) << error.toStdString();
    SimpleExpressionParser parser;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const V v = parser.evaluate(QString::fromLatin1(cases[i].text));
        EXPECT_EQ(v.kind(), cases[i].kind);
        // Floating-point cases are compared after truncation on both sides: 7 / 2.0 is 3.5 and
        // counts as 3, since the C constant is a long long.
        EXPECT_EQ(static_cast<uint64_t>(v.toInt64()), expected.at(static_cast<int>(i)));
    }
}

TEST(SimpleExpressionParser, CastsAndSizesAgreeWithTheTargetCompiler)
{
    if (TargetCompiler::compilerPath().isEmpty())
        GTEST_SKIP() << "riscv64-unknown-elf-gcc not installed";
    // The flag selects both the C type that holds the constant and the expected kind of the
    // engine's value. The sizeof cases are unsigned because size_t is.
    struct Case { const char *text; bool isUnsigned; };
    const Case cases[] = {
        {"(unsigned char)300", true}, {"(signed char)200", false}, {"(short)70000", false},
        {"(unsigned short)-1", true}, {"(int)0x1FFFFFFFF", false}, {"(unsigned)0x1FFFFFFFF", true},
        {"(long)0x100000000", false}, {"(unsigned long)-1", true}, {"(long long)-1", false},
        {"(unsigned long long)-1", true}, {"(long int)-1", false}, {"(unsigned long int)4294967297", true},
        {"(signed)-3", false}, {"(unsigned char)(unsigned short)65535", true},
        {"sizeof(char)", true}, {"sizeof(signed char)", true}, {"sizeof(unsigned char)", true},
        {"sizeof(short)", true}, {"sizeof(unsigned short)", true}, {"sizeof(int)", true},
        {"sizeof(unsigned)", true}, {"sizeof(long)", true}, {"sizeof(unsigned long)", true},
        {"sizeof(long int)", true}, {"sizeof(long long)", true}, {"sizeof(unsigned long long)", true},
    };
    std::vector<std::pair<QString, QString>> c;
    // The holding type has the signedness of the cast, so widening to 64 bits matches the engine:
    // (unsigned short)-1 arrives as 65535 and (signed)-3 as a sign-extended -3.
    for (const Case &k : cases)
        c.emplace_back(k.isUnsigned ? QStringLiteral("unsigned long long") : QStringLiteral("long long"),
                       QString::fromLatin1(k.text));
    // The width the compiler gives each cast, against the size of the engine's value.
    for (const Case &k : cases)
        c.emplace_back(QStringLiteral("long long"), QStringLiteral("sizeof(%1)").arg(QString::fromLatin1(k.text)));
    QString error;
    const std::map<int, uint64_t> expected = TargetCompiler::evaluate(c, &error);
    // The list holds the values first and the widths after them, so the width of case i has index
    // i plus the number of cases.
    ASSERT_EQ(expected.size(), 2 * std::size(cases)) << error.toStdString();
    TargetTypesParser parser;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const V v = parser.evaluate(QString::fromLatin1(cases[i].text));
        EXPECT_EQ(v.kind(), cases[i].isUnsigned ? V::Unsigned : V::Signed);
        // Unsigned results are read as raw bits and signed ones through toInt64(), which brings
        // narrow negative values to the 64-bit form of the compiler's constant.
        const uint64_t value = cases[i].isUnsigned ? v.rawBits() : static_cast<uint64_t>(v.toInt64());
        EXPECT_EQ(value, expected.at(static_cast<int>(i)));
        // Widths are compared for casts only; the sizeof cases are checked by value and kind.
        if (QString::fromLatin1(cases[i].text).startsWith(QLatin1Char('('))) {
            EXPECT_EQ(uint64_t(v.size()), expected.at(static_cast<int>(i + std::size(cases))));
        }
    }
}

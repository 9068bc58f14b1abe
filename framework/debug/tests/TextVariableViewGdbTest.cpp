// Values rendered as text by the debugger's walk into the text renderer, compared with what
// gdb-multiarch prints for the same expressions at the same stop, where the two formats agree:
// gdb's " = " is our "=", its braces around arrays are our brackets, and it adds the character
// after a char's number.
#include "StoppedProgram.h"

#include "debug/TextVariableView.h"

namespace {

QString gdbAsOurs(QString text)
{
    static const QRegularExpression character(QStringLiteral(" '(?:[^'\\\\]|\\\\[0-7]{1,3}|\\\\.)+'"));
    text.replace(character, QString());
    text.replace(QLatin1String(" = "), QLatin1String("="));
    return text.trimmed();
}

// gdb writes a pointer in hexadecimal with the symbol it points at; we write its number.
QString gdbPointerAsOurs(const QString &line)
{
    static const QRegularExpression pointer(QStringLiteral("^(\\w+=)0x([0-9a-f]+)( <[^>]*>)?$"));
    const QRegularExpressionMatch match = pointer.match(line);
    return match.hasMatch() ? match.captured(1) + QString::number(match.captured(2).toULongLong(nullptr, 16)) : line;
}

// Our value part with gdb's braces for arrays; the name keeps its brackets.
QString oursAsGdb(const QString &expression, const QString &text)
{
    const QString prefix = expression + QLatin1Char('=');
    if (!text.startsWith(prefix))
        return text;
    QString value = text.mid(prefix.size());
    value.replace(QLatin1Char('['), QLatin1Char('{'));
    value.replace(QLatin1Char(']'), QLatin1Char('}'));
    return prefix + value;
}

// The renderer as the script console's print makes it: decimal, 32 elements, strings shown.
TextVariableView printView(int radix = 10)
{
    return TextVariableView(radix, 32, false, true, true, true, QStringLiteral("%g"), true, false, true);
}

enum Form { Plain, Hex, Decimal, Pointed };

struct Case
{
    const char *expression;
    Form form = Plain;
};

const Case cases[] = {
    // Base types, enumerations and bit fields.
    {"counter"}, {"shorty"}, {"big"}, {"negative"}, {"ratio"}, {"half"}, {"paint"}, {"bits"},
    // Structures, nested ones and members through pointers.
    {"origin"}, {"records[0].where"}, {"records[1].where"}, {"cursor->y"}, {"head->next->value"},
    {"numbers.header.left->key"}, {"records[1].half"},
    // Arrays, a row of a two-dimensional one, and characters as numbers.
    {"matrix[1]"}, {"records[0].grid[1]"}, {"message", Decimal}, {"records[1].name", Decimal},
    // Locals, an inner block's local, arguments.
    {"local"}, {"inner"}, {"copy"}, {"values"}, {"count"}, {"letter"}, {"p->x"},
    // Pointers in hexadecimal and character pointers as their strings.
    {"cursor", Hex}, {"p", Hex}, {"records[0].label", Pointed}, {"records[1].label", Pointed},
};

QString gdbCommand(const Case &c)
{
    const QString expression = QString::fromLatin1(c.expression);
    switch (c.form) {
    case Hex:
        return QStringLiteral("print/x ") + expression;
    case Decimal:
        return QStringLiteral("print/d ") + expression;
    default:
        return QStringLiteral("print ") + expression;
    }
}

class TextVariableViewGdbTest : public ::testing::TestWithParam<int>
{
};

TEST_P(TextVariableViewGdbTest, RenderingsAgreeWithGdb)
{
    if (!StoppedProgram::toolsInstalled())
        GTEST_SKIP() << "the cross toolchain, qemu-system-riscv32 or gdb-multiarch is not installed";
    QStringList commands = {"info locals", "info args"};
    for (const Case &c : cases)
        commands.append(gdbCommand(c));
    StoppedProgram program;
    ASSERT_TRUE(program.start(GetParam(), 0, commands));

    for (const Case &c : cases) {
        const QString expression = QString::fromLatin1(c.expression);
        QString expected = gdbAsOurs(program.printed(gdbCommand(c)));
        SCOPED_TRACE(text(expression) + " (gdb: " + text(expected) + ")");
        ASSERT_FALSE(expected.startsWith(QLatin1String("!!!")));
        // gdb shows where a character pointer points before the string, and quotes it.
        if (c.form == Pointed)
            expected = expected.section(QLatin1Char(' '), 1).remove(QLatin1Char('"'));
        TextVariableView view = printView(c.form == Hex ? 16 : 10);
        try {
            ASSERT_TRUE(program.debugger.evaluate(program.location, expression, expression, &view));
        } catch (const ParserException &error) {
            FAIL() << text(error.message());
        }
        EXPECT_EQ(text(oursAsGdb(expression, view.text())), text(expression + QLatin1Char('=') + expected));
    }

    // All locals of the frame with its arguments, one a line; gdb lists the innermost block
    // first and the arguments apart.
    TextVariableView locals = printView();
    program.debugger.listLocals(program.location.frame, &locals);
    QStringList ours;
    for (const QString &line : locals.text().split(QLatin1Char('\n')))
        ours.append(oursAsGdb(line.section(QLatin1Char('='), 0, 0), line));
    QStringList gdb;
    const QString gdbLocals = program.answer(QStringLiteral("info locals")) + program.answer(QStringLiteral("info args"));
    for (const QString &line : gdbLocals.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            gdb.append(gdbPointerAsOurs(gdbAsOurs(line)));
    }
    ours.sort();
    gdb.sort();
    EXPECT_EQ(text(ours.join(QLatin1Char('\n'))), text(gdb.join(QLatin1Char('\n'))));

    // The call stack's form of the arguments: types, names and values on one line.
    TextVariableView arguments(10, 0, true, true, true, true, QStringLiteral("%g"), true, false, false);
    program.debugger.listParameters(program.location.frame, &arguments);
    QStringList values;
    for (const QString &line : program.answer(QStringLiteral("info args")).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            values.append(gdbPointerAsOurs(gdbAsOurs(line)));
    }
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(text(arguments.text()),
              text(QStringLiteral("int %1, point* %2, char %3").arg(values[0], values[1], values[2])));
}

INSTANTIATE_TEST_SUITE_P(Dwarf, TextVariableViewGdbTest, ::testing::Values(4, 5),
                         [](const ::testing::TestParamInfo<int> &info) { return "Dwarf" + std::to_string(info.param); });

} // namespace

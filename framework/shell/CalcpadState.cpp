/*
 * Runs a stack calculator one word at a time and turns its items into text. processCalcpadWord
 * tries a word as a setting, command, function or operator and hands what is left to pushNumber;
 * Machine does the stack work on the caller's state. Items are plain 64-bit patterns without a
 * type, so the mode and width in force decide whether one reads as float, double or integer. A
 * word that cannot be carried out throws Failure, which processCalcpadWord catches and returns as
 * text.
 */
#include "shell/CalcpadState.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// A word that failed: the text the console prints.
struct Failure {
    QString text;
};

// Works on the caller's state by reference, so pushes and pops take effect at once and a thrown
// Failure does not undo them. That is why checks belong before the first pop.
class Machine
{
public:
    explicit Machine(CalcpadState &state)
        : s(state)
    {
    }

    std::uint64_t pop()
    {
        if (s.stack.empty())
            throw Failure{QStringLiteral("Not enough inputs")};
        const std::uint64_t item = s.stack.back();
        s.stack.pop_back();
        return item;
    }
    void push(std::uint64_t item) { s.stack.push_back(item); }
    // Called before operands are popped: "+" with a single item fails here and leaves that item on
    // the stack.
    void need(size_t count) const
    {
        if (s.stack.size() < count)
            throw Failure{QStringLiteral("Not enough inputs")};
    }
    bool floatWidth() const { return s.width == 32 || s.width == 64; }
    // Reinterprets the bits instead of converting the number: at width 32 the item 0x3F800000
    // reads as 1.0. Width 32 uses the low half of the item and other widths read a double, so
    // callers check floatWidth() first.
    double popFloating()
    {
        const std::uint64_t item = pop();
        if (s.width == 32) {
            float f = 0;
            const auto bits = std::uint32_t(item);
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        double d = 0;
        std::memcpy(&d, &item, sizeof d);
        return d;
    }
    // The reverse of popFloating. At width 32 the value is rounded to float and the upper half of
    // the item is zero: 1.0 becomes 0x3F800000, but 0x3FF0000000000000 at width 64.
    void pushFloating(double value)
    {
        if (s.width == 32) {
            const float f = float(value);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            push(bits);
        } else {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            push(bits);
        }
    }
    // The operation in the current mode: floating point in mode 1, unsigned integers otherwise.
    void arithmetic(const std::function<double(double, double)> &floating,
                    const std::function<std::uint64_t(std::uint64_t, std::uint64_t)> &integer, bool division)
    {
        // Mode 1 needs a width that has a floating-point format, so 8 and 16 are refused before
        // the stack is touched.
        if (s.mode == 1 && !floatWidth())
            throw Failure{QStringLiteral("Bad mode")};
        need(2);
        if (s.mode == 1) {
            // The top item is the right-hand operand, so it is popped first: 7, 2 and "-" give 5.
            const double b = popFloating();
            const double a = popFloating();
            pushFloating(floating(a, b));
            return;
        }
        // Tested before the pops, so both operands survive the failure. Floating point has
        // returned above, where dividing by zero gives an infinity or NaN instead of an error.
        if (division && s.stack.back() == 0)
            throw Failure{QStringLiteral("Division by zero")};
        const std::uint64_t b = pop();
        const std::uint64_t a = pop();
        push(integer(a, b));
    }
    // The one-operand counterpart of arithmetic, with the same choice by mode: 3 and "^2" give 9
    // as a floating-point value or as an integer.
    void unaryMode(const std::function<double(double)> &floating,
                   const std::function<std::uint64_t(std::uint64_t)> &integer)
    {
        if (s.mode == 1 && !floatWidth())
            throw Failure{QStringLiteral("Bad mode")};
        need(1);
        if (s.mode == 1)
            pushFloating(floating(popFloating()));
        else
            push(integer(pop()));
    }
    void floatingFunction(double (*function)(double))
    {
        // Depends on the width and not on the mode. In decimal mode at width 64, "0.0" and "cos"
        // leave the bits of 1.0, which show as 4607182418800017408.
        if (!floatWidth())
            throw Failure{QStringLiteral("Bad width for floating operation")};
        pushFloating(function(popFloating()));
    }
    void floatingConstant(double value)
    {
        if (!floatWidth())
            throw Failure{QStringLiteral("Bad width for floating constant")};
        pushFloating(value);
    }
    void tax(double factor, bool divide)
    {
        if (s.mode != 1 || !floatWidth())
            throw Failure{QStringLiteral("Bad mode")};
        // The factor goes on top and so becomes the right-hand operand. With a rate of 0.25,
        // "+tax" turns 100 into 125 and "-tax" divides 125 by 1.25 to give 100. The integer
        // function can be null because the mode was checked to be 1.
        pushFloating(factor);
        if (divide)
            arithmetic([](double a, double b) { return a / b; }, nullptr, false);
        else
            arithmetic([](double a, double b) { return a * b; }, nullptr, false);
    }

    CalcpadState &s;
};

// Returns false for an empty text, a sign, a digit outside the radix or a value beyond 64 bits.
// Callers must use the value only after true.
bool parseUnsigned(const QString &digits, int radix, std::uint64_t *value)
{
    bool ok = false;
    *value = digits.toULongLong(&ok, radix);
    // Qt accepts a sign and surrounding blanks; the calculator takes digits only.
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return false;
    return ok;
}

// Tries three readings in order: a prefixed integer, a literal with a decimal point, then a number
// in the current mode. The prefixes overrule the mode, so "$ff" pushes 255 in decimal mode as
// well.
void pushNumber(Machine &m, const QString &word)
{
    const struct {
        const char *prefix;
        int radix;
        const char *failure;
    } prefixes[] = {{"$", 16, "Bad hex '%1'"}, {"0x", 16, "Bad hex '%1'"}, {"%", 2, "Bad binary '%1'"},
                    {"#", 10, "Bad decimal '%1'"}};
    for (const auto &prefix : prefixes) {
        const QLatin1String lead(prefix.prefix);
        // A prefix needs something after it; a lone "$" falls through and ends as a bad command.
        // In mode 1 the prefixed digits are taken as raw bits, so "$3f800000" at width 32 enters
        // 1.0.
        if (word.startsWith(lead) && word.size() > lead.size()) {
            std::uint64_t value = 0;
            if (!parseUnsigned(word.mid(lead.size()), prefix.radix, &value))
                throw Failure{QString::fromLatin1(prefix.failure).arg(word)};
            m.push(value);
            return;
        }
    }
    // A leading digit and a point make a floating-point literal even in an integer mode, if the
    // width allows it. ".5" has no leading digit and is accepted in mode 1 only.
    const bool floatingLiteral = !word.isEmpty() && word.at(0).isDigit() && word.contains(QLatin1Char('.'));
    if (floatingLiteral && m.floatWidth()) {
        bool ok = false;
        // Parsed as float at width 32 so that the range is checked for that format: "1.0e39" fails
        // there but is accepted at width 64.
        const double value = m.s.width == 32 ? double(word.toFloat(&ok)) : word.toDouble(&ok);
        if (!ok)
            throw Failure{QStringLiteral("Bad decimal '%1'").arg(word)};
        m.pushFloating(value);
        return;
    }
    if (m.s.mode == 1) {
        bool ok = false;
        const double value = m.s.width == 32 ? double(word.toFloat(&ok)) : word.toDouble(&ok);
        // Unknown words end up here in mode 1, which is why the message speaks of a command and
        // not of a number.
        if (!m.floatWidth() || !ok)
            throw Failure{QStringLiteral("Bad command '%1'").arg(word)};
        m.pushFloating(value);
        return;
    }
    std::uint64_t value = 0;
    // In the integer modes the mode is itself the radix: "10" pushes 16, 10 or 2 in hexadecimal,
    // decimal or binary mode. Unknown words fail here in those modes.
    if (!parseUnsigned(word, m.s.mode, &value))
        throw Failure{QStringLiteral("Bad command '%1'").arg(word)};
    m.push(value);
}

} // namespace

CalcpadWordResult processCalcpadWord(CalcpadState &state, const QString &text)
{
    CalcpadWordResult result;
    // Lowered once, so commands, prefixes and hexadecimal digits can be typed in either case.
    const QString word = text.toLower();
    Machine m(state);
    using U = std::uint64_t;
    try {
        static const QHash<QString, int> modes{{QStringLiteral(":flt"), 1}, {QStringLiteral(":hex"), 16},
                                               {QStringLiteral(":dec"), 10}, {QStringLiteral(":bin"), 2}};
        static const QHash<QString, int> widths{{QStringLiteral(":8"), 8}, {QStringLiteral(":16"), 16},
                                                {QStringLiteral(":32"), 32}, {QStringLiteral(":64"), 64}};
        static const QHash<QString, double (*)(double)> functions{
            {QStringLiteral("sin"), [](double x) { return std::sin(x); }},
            {QStringLiteral("cos"), [](double x) { return std::cos(x); }},
            {QStringLiteral("tan"), [](double x) { return std::tan(x); }},
            {QStringLiteral("asin"), [](double x) { return std::asin(x); }},
            {QStringLiteral("acos"), [](double x) { return std::acos(x); }},
            {QStringLiteral("atan"), [](double x) { return std::atan(x); }},
            {QStringLiteral("sinh"), [](double x) { return std::sinh(x); }},
            {QStringLiteral("cosh"), [](double x) { return std::cosh(x); }},
            {QStringLiteral("tanh"), [](double x) { return std::tanh(x); }},
            {QStringLiteral("exp"), [](double x) { return std::exp(x); }},
            {QStringLiteral("ln"), [](double x) { return std::log(x); }},
            {QStringLiteral("log"), [](double x) { return std::log10(x); }},
        };
        // Names are matched before numbers, so in hexadecimal mode "ac" clears the stack; the
        // number 172 has to be entered as "$ac". Changing mode or width leaves the items as they
        // are and alters how they are read.
        if (modes.contains(word)) {
            state.mode = modes.value(word);
        } else if (widths.contains(word)) {
            state.width = widths.value(word);
        } else if (word == QLatin1String(":disp") || word == QLatin1String(":nodisp")) {
            result.display = word == QLatin1String(":disp") ? 1 : 0;
        } else if (word == QLatin1String("ac")) {
            state.stack.clear();
        } else if (word == QLatin1String("new")) {
            state.stack.clear();
            result.clearConsole = true;
        } else if (word == QLatin1String("cls")) {
            result.clearConsole = true;
        } else if (word == QLatin1String("drop")) {
            // Dropping from an empty stack does nothing, whereas "dup" and "swap" report missing
            // inputs.
            if (!state.stack.empty())
                state.stack.pop_back();
        } else if (word == QLatin1String("dup") || word == QLatin1String("enter")) {
            m.need(1);
            // push takes its item by value, so the copy is made before the vector can grow and
            // move its storage.
            m.push(state.stack.back());
        } else if (word == QLatin1String("swap") || word == QLatin1String("x")) {
            m.need(2);
            std::swap(state.stack[state.stack.size() - 1], state.stack[state.stack.size() - 2]);
        } else if (word == QLatin1String("neg") || word == QLatin1String("chs")) {
            m.push(U(0) - m.pop());
        } else if (word == QLatin1String("not")) {
            m.push(~m.pop());
        } else if (word == QLatin1String("mod")) {
            m.need(2);
            // The divisor is tested while both operands are still on the stack, so a failure keeps
            // them; in decimal mode 17, 5 and "mod" leave 2.
            if (state.stack.back() == 0)
                throw Failure{QStringLiteral("Division by zero")};
            const U b = m.pop();
            const U a = m.pop();
            m.push(a % b);
        } else if (word == QLatin1String("+")) {
            m.arithmetic([](double a, double b) { return a + b; }, [](U a, U b) { return a + b; }, false);
        } else if (word == QLatin1String("-")) {
            m.arithmetic([](double a, double b) { return a - b; }, [](U a, U b) { return a - b; }, false);
        } else if (word == QLatin1String("*")) {
            m.arithmetic([](double a, double b) { return a * b; }, [](U a, U b) { return a * b; }, false);
        } else if (word == QLatin1String("/")) {
            m.arithmetic([](double a, double b) { return a / b; }, [](U a, U b) { return a / b; }, true);
        } else if (word == QLatin1String("^2")) {
            m.unaryMode([](double a) { return a * a; }, [](U a) { return a * a; });
        } else if (word == QLatin1String("^3")) {
            m.unaryMode([](double a) { return a * a * a; }, [](U a) { return a * a * a; });
        } else if (functions.contains(word)) {
            m.floatingFunction(functions.value(word));
        } else if (word == QLatin1String("pi")) {
            m.floatingConstant(M_PI);
        } else if (word == QLatin1String("inf") || word == QLatin1String("+inf")) {
            m.floatingConstant(std::numeric_limits<double>::infinity());
        } else if (word == QLatin1String("-inf")) {
            m.floatingConstant(-std::numeric_limits<double>::infinity());
        } else if (word == QLatin1String("tax")) {
            m.tax(state.taxRate, false);
        } else if (word == QLatin1String("+tax")) {
            m.tax(1 + state.taxRate, false);
        } else if (word == QLatin1String("-tax")) {
            m.tax(1 + state.taxRate, true);
        } else if (word == QLatin1String("=tax")) {
            if (state.mode != 1 || !m.floatWidth())
                throw Failure{QStringLiteral("Bad mode")};
            // The rate is a fraction, not a percentage: 0.25 stands for 25 percent. The popped
            // value stays in the state for the later tax words.
            state.taxRate = m.popFloating();
        } else if (word == QLatin1String("and") || word == QLatin1String("&")) {
            m.need(2);
            const U b = m.pop();
            m.push(m.pop() & b);
        } else if (word == QLatin1String("or") || word == QLatin1String("|")) {
            m.need(2);
            const U b = m.pop();
            m.push(m.pop() | b);
        } else if (word == QLatin1String("xor") || word == QLatin1String("^")) {
            m.need(2);
            const U b = m.pop();
            m.push(m.pop() ^ b);
        } else {
            pushNumber(m, word);
        }
    } catch (const Failure &failure) {
        // A failed word is reported through the result, so no Failure leaves this function.
        result.failure = failure.text;
    }
    return result;
}

// Reads the item by the current mode and width, as popFloating does. Floats show 7 significant
// digits and doubles 13, which hides small rounding errors: 0.1 plus 0.2 at width 64 shows as 0.3.
QString calcpadItemText(const CalcpadState &state, std::uint64_t item)
{
    if (state.mode == 1) {
        if (state.width == 32) {
            float f = 0;
            const auto bits = std::uint32_t(item);
            std::memcpy(&f, &bits, sizeof f);
            return QString::number(double(f), 'g', 7);
        }
        double d = 0;
        std::memcpy(&d, &item, sizeof d);
        return QString::number(d, 'g', 13);
    }
    // The mode serves as the base: 255 shows as ff, 255 or 11111111.
    return QString::number(qulonglong(item), state.mode);
}
